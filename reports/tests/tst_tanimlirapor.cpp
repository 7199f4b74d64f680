// "Rapor Tasarla": the chooser starts in Rapor/ beside the program (made
// when missing) and lists only templates; with no file chosen the designer
// opens an empty report. A field moved in the vehicle template and saved
// moves in the next vehicle print; a template made from an empty report
// prints the visitor list.

#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "reports/DtModulRapor.h"
#include "reports/TanimliRapor.h"
#include "reports/designer/BandPanel.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/designer/FieldList.h"
#include "reports/tests/MemoryDataset.h"
#include "tests/support/CompanyFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace reports;
using namespace reports::design;
using testsupport::CompanyFixture;

namespace {

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    // Texts are trimmed, so padding around list entries does not affect comparisons.
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text().trimmed();
    return texts;
}

void touch(const QString &path)
{
    QFile f(path);
    // QVERIFY returns only from this helper on failure; opening WriteOnly creates or empties the
    // file.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

const PreparedItem *itemOf(const PreparedReport &r, const QString &text)
{
    // Returns the first item on any page whose text matches exactly, or nullptr. The pointer
    // points into r, so it must be taken again after the next print replaces m_shown.
    for (const PreparedPage &page : r.pages)
        for (const PreparedItem &item : page.items)
            if (item.text == text)
                return &item;
    return nullptr;
}

}  // namespace

class TestTanimliRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chooserStartsInRaporAndListsOnlyTemplates();
    void noChoiceOpensAnEmptyReport();
    void movedFieldChangesTheNextVehiclePrint();
    void newTemplateFromAnEmptyReportPrintsTheVisitorList();

private:
    QString reportFile(const QString &name) const { return m_app->filePath(QStringLiteral("Rapor/") + name); }
    // Opens the chooser, chooses a file ("" for none) and presses "Rapor Tasarla".
    void design(const QString &file, const std::function<void(DesignerWindow &)> &work);

    // Built once in initTestCase with the inserted rows; the other members below are rebuilt per
    // test in init.
    std::unique_ptr<CompanyFixture> m_f;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<TFrm_DataModule_Rapor> m_module;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    // The last prepared report handed to the presenter.
    PreparedReport m_shown;
    // Counts designer openings during one design() call.
    int m_designed = 0;
    // A one-row company dataset registered on the module's report in init.
    MemoryDataset m_company{{"FIRMA_KODU", "UNVANI"}, {{"DEMO", QStringLiteral("NUVRA Gıda")}}};
};

void TestTanimliRapor::initTestCase()
{
    m_f = std::make_unique<CompanyFixture>();
    const auto at = [](const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); };
    // One vehicle row and two visitor rows; the exit tables are opened after the inserts.
    m_f->exec("INSERT INTO ARAC (ID, ARAC_PLAKA, ARAC_MARKA, SOFOR_ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
              "VALUES (1, '34 ABC 123', 'Ford', :SOFOR, :GIRIS, :CIKIS, 2)",
              {{"SOFOR", QStringLiteral("Hüseyin Şahin")}, {"GIRIS", at("2024-05-15T07:00")}, {"CIKIS", at("2024-05-15T08:30")}});
    const QString visit = QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, FIRMA_ADI, GIRIS, CIKIS, ZIYARETCI_SAYISI, "
                                         "GIRIS_CIKIS) VALUES (:ID, :AD, :FIRMA, :GIRIS, :CIKIS, 1, 2)");
    m_f->exec(visit, {{"ID", 1}, {"AD", QStringLiteral("Ayşe Yılmaz")}, {"FIRMA", "Kuzey Ltd."},
                      {"GIRIS", at("2024-05-14T09:00")}, {"CIKIS", at("2024-05-14T11:30")}});
    m_f->exec(visit, {{"ID", 2}, {"AD", QStringLiteral("İsmail Öztürk")}, {"FIRMA", QStringLiteral("Güney A.Ş.")},
                      {"GIRIS", at("2024-05-15T10:00")}, {"CIKIS", at("2024-05-15T10:30")}});
    m_f->module()->Tbl_Arac_Cikis->open();
    m_f->module()->Tbl_Ziyaretci_Cikis->open();
}

void TestTanimliRapor::init()
{
    // A fresh application folder for each test, so Rapor/ starts out missing.
    m_app = std::make_unique<QTemporaryDir>();
    platform::setApplicationFolder(m_app->path());
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_module = std::make_unique<TFrm_DataModule_Rapor>();
    // The presenter keeps the prepared report instead of showing it, so tests can inspect item
    // texts and positions.
    m_module->setPresenter([this](const PreparedReport &prepared, QWidget *) { m_shown = prepared; });
    // The logged-in company, as the catalogue would give it.
    m_module->frxReport1.datasets().insert(QLatin1String(kCompanyDataset), &m_company);
}

void TestTanimliRapor::cleanup()
{
    // Every prompt must have been scripted; an unscripted one fails the test that caused it.
    QCOMPARE(m_prompter->unexpectedCount(), 0);
    m_module.reset();
    m_prompter.reset();
    // Clears the application folder so nothing keeps pointing at the replaced temporary folder.
    platform::setApplicationFolder(QString());
}

void TestTanimliRapor::design(const QString &file, const std::function<void(DesignerWindow &)> &work)
{
    m_designed = 0;
    // The designer hook runs during the button click below, so work runs on a DesignerWindow built
    // for this module before design() returns, and m_designed is 1 right after the click.
    m_module->setDesigner([&](TFrm_DataModule_Rapor &module, QWidget *parent) {
        ++m_designed;
        DesignerWindow designer(module, parent);
        work(designer);
    });
    TFRMTANIMLIRAPOR w(*m_module);
    w.show();
    // An empty name means no selection; otherwise the name must match exactly one list entry.
    if (!file.isEmpty()) {
        const auto found = w.FileListBox1->findItems(file, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        w.FileListBox1->setCurrentItem(found.first());
    }
    QTest::mouseClick(w.cxButton1, Qt::LeftButton);
    QCOMPARE(m_designed, 1);
}

void TestTanimliRapor::chooserStartsInRaporAndListsOnlyTemplates()
{
    QVERIFY(!QDir(m_app->filePath("Rapor")).exists());
    TFRMTANIMLIRAPOR w(*m_module);
    QCOMPARE(w.size(), QSize(441, 323));
    QCOMPARE(w.windowTitle(), "Rapor Tasarla");
    // Showing the window makes the missing Rapor folder.
    w.show();
    // A missing Rapor folder is made, and the chooser opens on it.
    QVERIFY(QDir(m_app->filePath("Rapor")).exists());
    QCOMPARE(w.folder(), QDir::cleanPath(m_app->filePath("Rapor")));
    QCOMPARE(w.Label1->text(), platform::displayPath(w.folder()));
    QCOMPARE(w.FileListBox1->count(), 0);
    QVERIFY(w.Edit1->isHidden());
    QCOMPARE(w.Edit1->text(), "*.fr3");
    // The drive box holds a root that the current folder path starts with.
    QVERIFY(w.folder().startsWith(w.DriveComboBox1->currentData().toString()));

    // Only names ending in .fr3, in any case, are listed; the .txt file, the .fr3.yedek file, the
    // bare "fr3" and files in subfolders are not.
    for (const char *name : {"a.fr3", "B.FR3", "notlar.txt", "a.fr3.yedek", "fr3"})
        touch(reportFile(name));
    QVERIFY(QDir().mkpath(reportFile("Eski")));
    touch(reportFile("Eski/c.fr3"));
    // Setting the same folder again re-reads its files.
    w.setFolder(w.folder());
    QCOMPARE(itemTexts(w.FileListBox1), (QStringList{"a.fr3", "B.FR3"}));
    // Choosing a file puts its name in the hidden edit field.
    w.FileListBox1->setCurrentRow(1);
    QCOMPARE(w.Edit1->text(), "B.FR3");

    // The folder list runs from the drive down to Rapor, then its subfolders.
    const QStringList folders = itemTexts(w.DirectoryListBox1);
    QCOMPARE(folders.last(), "Eski");
    QCOMPARE(folders.at(folders.size() - 2), "Rapor");
    // Activating the last entry (Eski) enters that folder; its file list replaces the old one and
    // the edit field returns to the mask.
    emit w.DirectoryListBox1->itemActivated(w.DirectoryListBox1->item(int(folders.size()) - 1));
    QCOMPARE(w.folder(), QDir::cleanPath(reportFile("Eski")));
    QCOMPARE(itemTexts(w.FileListBox1), QStringList{"c.fr3"});
    QCOMPARE(w.Edit1->text(), "*.fr3");   // the choice belonged to the other folder
}

void TestTanimliRapor::noChoiceOpensAnEmptyReport()
{
    QVERIFY(QDir().mkpath(m_app->filePath("Rapor")));
    QFile::copy(QStringLiteral(ZT_TEMPLATE_DIR "/Yaka_Karti.fr3"), reportFile("Yaka_Karti.fr3"));
    bool wasEmpty = false;
    design(QString(), [&](DesignerWindow &designer) {
        const DesignDocument &doc = designer.document();
        QVERIFY(!designer.hasFile());
        // With no file the path is the mask inside Rapor/.
        QCOMPARE(designer.filePath(), reportFile("*.fr3"));
        // One page of the designer's defaults: A4 portrait, 10 mm margins, no bands.
        QCOMPARE(doc.reportTemplate().pages.size(), 1);
        QCOMPARE(doc.page().setup, TFrm_DataModule_Rapor::newPageDefaults().setup);
        QCOMPARE(doc.page().setup.paper, "A4");
        QVERIFY(!doc.page().setup.landscape);
        // A4 is 210 × 297 mm; with 10 mm margins on each side the printable area is 190 × 277 mm
        // starting at (10, 10).
        QCOMPARE(doc.page().setup.printableRect(), QRectF(10, 10, 190, 277));
        QVERIFY(doc.page().bands.isEmpty());
        QVERIFY(!doc.isModified());
        wasEmpty = true;
    });
    QVERIFY(wasEmpty);

    design(QStringLiteral("Yaka_Karti.fr3"), [&](DesignerWindow &designer) {
        QVERIFY(designer.hasFile());
        QCOMPARE(designer.document().reportTemplate().title, "Ziyaretçi Yaka Kartı");
    });
}

void TestTanimliRapor::movedFieldChangesTheNextVehiclePrint()
{
    QVERIFY(QDir().mkpath(m_app->filePath("Rapor")));
    QVERIFY(QFile::copy(QStringLiteral(ZT_TEMPLATE_DIR "/Arac_Raporu.fr3"), reportFile("Arac_Raporu.fr3")));
    db::DataSource *vehicles = m_f->module()->Ds_Arac_Cikis;
    // Printing first gives the plate's original left edge.
    m_module->print(QLatin1String(kVehicleTemplate), vehicles);
    const PreparedItem *plate = itemOf(m_shown, "34 ABC 123");
    QVERIFY(plate);
    const double before = plate->rect.left();

    design(QStringLiteral("Arac_Raporu.fr3"), [&](DesignerWindow &designer) {
        // The printed list's fields are offered.
        QVERIFY(designer.fieldList()->fieldExpressions().contains(R"(Fr_Rapor_Ust."ARAC_PLAKA")"));
        DesignDocument &doc = designer.document();
        // Band index 2 and the object named Alan3 come from the vehicle template copied above.
        const QVector<ReportObject> &cells = doc.page().bands.at(2).objects;
        const auto cell = std::find_if(cells.begin(), cells.end(), [](const ReportObject &o) { return o.name == "Alan3"; });
        QVERIFY(cell != cells.end());
        doc.select({ObjectRef{2, int(cell - cells.begin())}});
        // Dragging by 12 along x and saving writes the template back, so the next print must place
        // the plate at before + 12.
        doc.dragSelection(QPointF(12, 0));
        QVERIFY(designer.save());
    });

    m_module->print(QLatin1String(kVehicleTemplate), vehicles);
    plate = itemOf(m_shown, "34 ABC 123");
    QVERIFY(plate);
    QCOMPARE(plate->rect.left(), before + 12);
    // No prompt is expected, because the template already had a file name.
    QCOMPARE(m_prompter->count(), 0);
}

void TestTanimliRapor::newTemplateFromAnEmptyReportPrintsTheVisitorList()
{
    db::DataSource *visitors = m_f->module()->Ds_Ziyaretci_Cikis;
    // The visitor list printed once (no template yet: nothing to show) binds its data for the designer.
    m_module->print(QLatin1String(kVisitorTemplate), visitors);
    // With no visitor template on disk the print shows nothing, but it leaves the visitor data
    // bound for the designer.
    QVERIFY(m_shown.isEmpty());

    // The save prompt proposes Yeni_Rapor.fr3, but the answer is the visitor template's name, so
    // the next visitor print finds the new file.
    m_prompter->queueFileName(reportFile(QLatin1String(kVisitorTemplate)));
    design(QString(), [&](DesignerWindow &designer) {
        const auto kinds = designer.bandPanel()->btBantEkle->menu()->actions();
        // Adding a "Veri" band gives band 0; activating each field adds it to the band in focus,
        // so it ends up with two objects.
        const auto data = std::find_if(kinds.begin(), kinds.end(), [](QAction *a) { return a->text() == "Veri"; });
        QVERIFY(data != kinds.end());
        (*data)->trigger();
        // Fields put into the band in focus from the field list.
        FieldList *fields = designer.fieldList();
        for (const char *name : {"ADI_SOYADI", "FIRMA_ADI"}) {
            const auto items = fields->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(items.size(), 1);
            emit fields->itemActivated(items.first(), 0);
        }
        QCOMPARE(designer.document().page().bands.at(0).objects.size(), 2);
        QVERIFY(designer.save());   // a new report: asks for its name
    });
    const ui::ScriptedPrompter::Asked asked = m_prompter->asked().last();
    QCOMPARE(asked.kind, ui::ScriptedPrompter::Asked::Kind::SaveFile);
    QCOMPARE(asked.proposed, reportFile("Yeni_Rapor.fr3"));

    m_module->print(QLatin1String(kVisitorTemplate), visitors);
    QStringList texts;
    for (const PreparedItem &item : m_shown.pages.value(0).items)
        texts << item.text;
    // Each visitor's name and then company, with the rows in ID order.
    QCOMPARE(texts, (QStringList{"Ayşe Yılmaz", "Kuzey Ltd.", "İsmail Öztürk", "Güney A.Ş."}));
}

QTEST_MAIN(TestTanimliRapor)
#include "tst_tanimlirapor.moc"
