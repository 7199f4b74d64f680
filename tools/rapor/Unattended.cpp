/*
 * Writes one list of a company to a file without a window. run checks the list and period names,
 * has every area register itself, creates the three data modules and logs in through them. It then
 * opens the chosen pane's dataset with a period filter and hands it to writePdf or writeTable.
 * logIn and writePdf reach the modules through the global Frm_DataModule_Firma, Frm_DataModule and
 * Frm_DataModule_Rapor pointers, and run creates the modules just before logIn. Each problem
 * leaves as a Failure carrying the exit code for its kind.
 */
#include "tools/rapor/Unattended.h"

#include "app/Areas.h"
#include "app/giris.h"
#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "data/modules/datamodul_firma.h"
#include "platform/Paths.h"
#include "reports/DtModulRapor.h"
#include "reports/engine/ReportError.h"
#include "reports/export/Exports.h"
#include "reports/GridTable.h"
#include "reports/tables/CsvWriter.h"
#include "reports/tables/TableError.h"
#include "reports/xls/TableXls.h"
#include "widgets/grid/DataGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rapor {

namespace {

// Pairs a --donem word with the period it selects.
struct PeriodWord {
    const char *word;
    db::Period period;
};

// "tumu" maps to Period::None, meaning no narrowing. The order here is the order shown in help and
// error text.
constexpr PeriodWord kPeriods[] = {
    {"bugun", db::Period::Today},       {"dun", db::Period::Yesterday},    {"bu-hafta", db::Period::ThisWeek},
    {"gecen-hafta", db::Period::LastWeek}, {"bu-ay", db::Period::ThisMonth}, {"gecen-ay", db::Period::LastMonth},
    {"bu-yil", db::Period::ThisYear},   {"tumu", db::Period::None},
};

// The lists of every area the program has or will have; an area's lists
// are written once the area registers them (areas::registerUnattendedList).
constexpr const char *kLists[] = {"ziyaretci-giris", "ziyaretci-cikis", "yaka-karti", "arac-giris",
                                  "arac-cikis",      "personel",        "pdks-giris", "pdks-cikis"};

// Looks through the upper pane's buttons, then the lower pane's, then the camera buttons, and
// returns the first with that object name. The pointer points into design and is valid only while
// design lives.
const widgets::ListButtonDesign *findButton(const widgets::ListWindowDesign &design, const QString &objectName)
{
    for (const QVector<widgets::ListButtonDesign> *buttons :
         {&design.upper.buttons, &design.lower.buttons, &design.cameraButtons}) {
        for (const widgets::ListButtonDesign &b : *buttons) {
            if (b.objectName == objectName)
                return &b;
        }
    }
    return nullptr;
}

// The company's database open, as the login window leaves it.
void logIn(const Request &r)
{
    // run sets the application folder before calling this.
    const QString settings = platform::settingsFile(QStringLiteral("Db_Ayar.ini"));
    if (!QFileInfo::exists(settings))
        throw Failure(DatabaseFault, QStringLiteral("Ayar dosyası bulunamadı: %1").arg(QDir::toNativeSeparators(settings)));
    // A settings file with no folder line gives an empty string and is refused as a database
    // fault, not as a login refusal.
    const QString folder = platform::readDatabaseFolder(settings);
    if (folder.isEmpty())
        throw Failure(DatabaseFault, QStringLiteral("%1 dosyasında veritabanı klasörü (Veri Tabanı Yol) yok.")
                                         .arg(QDir::toNativeSeparators(settings)));
    TFrm_DataModule_Firma *catalogue = Frm_DataModule_Firma;
    try {
        // The catalogue is always FIRMA.FDB directly in that folder, joined with '/'.
        catalogue->IBDatabase->setDatabaseName(folder + QStringLiteral("/FIRMA.FDB"));
        catalogue->IBDatabase->open();
    } catch (const db::Error &e) {
        throw Failure(DatabaseFault, QStringLiteral("Firma kataloğu açılamadı: %1").arg(e.message()));
    }
    login::CheckResult result;
    try {
        // Open errors and read errors get different messages but the same exit code,
        // DatabaseFault.
        result = login::checkLogin(*catalogue, r.company, r.user, r.password);
    } catch (const db::Error &e) {
        throw Failure(DatabaseFault, QStringLiteral("Firma kataloğu okunamadı: %1").arg(e.message()));
    }
    // Each refusal maps to LoginRefused; only Accepted goes on.
    switch (result) {
    case login::CheckResult::CompanyNotFound:
        throw Failure(LoginRefused, QStringLiteral("\"%1\" kodlu bir firma yok.").arg(r.company));
    case login::CheckResult::MissingCredentials:
        throw Failure(LoginRefused, QStringLiteral("Kullanıcı adı ve şifre gerekli (şifre standart girdinin ilk satırında)."));
    case login::CheckResult::WrongUser:
        throw Failure(LoginRefused, QStringLiteral("Yanlış Kullanıcı Adı"));
    case login::CheckResult::WrongPassword:
        throw Failure(LoginRefused, QStringLiteral("Yanlış Şifre"));
    case login::CheckResult::Accepted:
        break;
    }
    try {
        // After an accepted check, DATA_YOL is read from the current row of Tbl_Firmalar and
        // joined to the folder to name the company's database.
        Frm_DataModule->Database->setDatabaseName(login::companyDatabaseName(
            folder, catalogue->Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString()));
        Frm_DataModule->Database->open();
    } catch (const db::Error &e) {
        throw Failure(DatabaseFault, QStringLiteral("Firmanın veritabanı açılamadı: %1").arg(e.message()));
    }
}

QString writePdf(const widgets::ListWindowDesign &design, const widgets::ListPaneDesign &pane,
                 const areas::UnattendedList &list, const QString &file)
{
    // The template is the one bound to the list's print button in the window design. A missing
    // button or an empty template name is an OutputFault before any file is written.
    const widgets::ListButtonDesign *button = findButton(design, list.printButton);
    if (!button || button->reportTemplate.isEmpty())
        throw Failure(OutputFault, QStringLiteral("\"%1\" listesinin yazdırma şablonu tanımlı değil.").arg(list.name));
    const QString path = platform::reportFile(button->reportTemplate);
    TFrm_DataModule_Rapor *module = Frm_DataModule_Rapor;
    // prepare works on the datasets bound here, which is the pane run has already opened and
    // filtered.
    module->bindDatasets(pane.dataSource);
    try {
        // A file nobody would read is no answer for a scheduled job: a
        // missing template is an error here, not an empty report.
        if (!module->loadTemplate(path))
            throw Failure(OutputFault, QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(path)));
        const reports::PreparedReport &prepared = module->prepare();
        reports::writePdf(prepared, file);
        // Example result: "/srv/out/liste.pdf: 2 sayfa, 37 satır". The row count comes from the
        // dataset, not from the report.
        return QStringLiteral("%1: %2 sayfa, %3 satır").arg(QDir::toNativeSeparators(file)).arg(prepared.pageCount()).arg(
            pane.dataset->recordCount());
    } catch (const reports::ReportError &e) {
        // Report errors and table errors both become OutputFault with their own message.
        throw Failure(OutputFault, e.message());
    } catch (const tables::Error &e) {
        throw Failure(OutputFault, e.message());
    }
}

// As "Excel'e Aktar" writes it: the list's grid with its stored layout
// (visible columns in their order), values in their types.
QString writeTable(const widgets::ListPaneDesign &pane, const areas::UnattendedList &list, Output output,
                   const QString &file)
{
    // A grid made only for export and never shown; it reads the dataset that run opened.
    widgets::DataGrid grid;
    grid.setObjectName(pane.gridName);   // the stored layout names its columns under the grid's name
    grid.setMode(widgets::DataGrid::Mode::List);
    grid.setColumns(pane.columns);
    // A data source is used when the pane has one; otherwise the grid reads the dataset directly.
    if (pane.dataSource)
        grid.setDataSource(pane.dataSource);
    else
        grid.setDataset(pane.dataset);
    // With no layout file, or one not yet saved, the grid keeps the design's columns in design
    // order.
    const QString layout = list.layoutFile.isEmpty() ? QString() : platform::settingsFile(list.layoutFile);
    if (!layout.isEmpty() && QFileInfo::exists(layout))
        grid.restoreLayout(layout);
    // GridTable reads from the grid, so the restored column order and visibility decide what is
    // written.
    const reports::GridTable table(grid);
    try {
        // Any output other than Xls is written as CSV; run has already sent Pdf to writePdf.
        if (output == Output::Xls)
            xls::writeTable(table, file);
        else
            tables::writeCsv(table, file);
    } catch (const tables::Error &e) {
        throw Failure(OutputFault, e.message());
    }
    return QStringLiteral("%1: %2 satır").arg(QDir::toNativeSeparators(file)).arg(table.rowCount());
}

}  // namespace

// Built afresh from kLists on each call. It holds lists whose areas may not be registered, which
// run tells apart.
QStringList listNames()
{
    QStringList names;
    for (const char *name : kLists)
        names << QLatin1String(name);
    return names;
}

QStringList periodWords()
{
    QStringList words;
    for (const PeriodWord &p : kPeriods)
        words << QLatin1String(p.word);
    return words;
}

// Exact, case-sensitive match. On no match, *period is left unchanged and false is returned.
bool periodOf(const QString &word, db::Period *period)
{
    for (const PeriodWord &p : kPeriods) {
        if (word == QLatin1String(p.word)) {
            *period = p.period;
            return true;
        }
    }
    return false;
}

QString run(const Request &r)
{
    // Unknown names are refused before any area or database is touched, and the message lists
    // every valid one.
    if (!listNames().contains(r.list))
        throw Failure(Usage, QStringLiteral("Bilinmeyen liste: \"%1\". Listeler: %2").arg(r.list, listNames().join(QStringLiteral(", "))));
    areas::registerAllAreas();
    // A known name with no registered list gives null.
    const areas::UnattendedList *list = areas::unattendedList(r.list);
    if (!list)
        throw Failure(Usage, QStringLiteral("\"%1\" listesi bu sürümde henüz yazılamıyor: programda bu bölüm yok.").arg(r.list));
    db::Period period = db::Period::None;
    // A period on a list without a period field is a usage error, checked before the period word
    // itself.
    if (!r.period.isEmpty() && list->periodField.isEmpty())
        throw Failure(Usage, QStringLiteral("\"%1\" listesi döneme göre daraltılamaz.").arg(r.list));
    if (!r.period.isEmpty() && !periodOf(r.period, &period))
        throw Failure(Usage, QStringLiteral("Bilinmeyen dönem: \"%1\". Dönemler: %2").arg(r.period, periodWords().join(QStringLiteral(", "))));

    platform::setApplicationFolder(r.installation);
    // The modules the login window makes, in its order.
    new TFrm_DataModule_Firma(QCoreApplication::instance());
    new TFrm_DataModule(QCoreApplication::instance());
    new TFrm_DataModule_Rapor(QCoreApplication::instance());
    logIn(r);

    // prepare is optional for each list.
    if (list->prepare)
        list->prepare();
    const widgets::ListWindowDesign design = list->design();
    // lowerList picks which pane of the window design is written.
    const widgets::ListPaneDesign &pane = list->lowerList ? design.lower : design.upper;
    // The period the window opens with, unless another is asked for.
    if (r.period.isEmpty() && !pane.todayColumn.isEmpty())
        period = db::Period::Today;
    // Example: a pane with a todayColumn and no --donem opens with Today, while "--donem tumu"
    // makes period None and so overrides it.
    db::Filter filter;
    filter.setPeriod(list->periodField, period);
    try {
        // The filter is set before opening, so the dataset is read with it from the start.
        pane.dataset->setFilter(filter);
        pane.dataset->open();
    } catch (const db::Error &e) {
        throw Failure(DatabaseFault, QStringLiteral("Liste okunamadı: %1").arg(e.message()));
    }

    if (r.output == Output::Pdf)
        return writePdf(design, pane, *list, r.file);
    return writeTable(pane, *list, r.output, r.file);
}

}  // namespace rapor
