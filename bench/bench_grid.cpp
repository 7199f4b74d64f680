// bench_grid [--cache DIR] [--sizes 100000,1000000] [--window 100000]
//
// Times the data grid over a list of N visits held in memory: showing it
// (first paint, rows in the designed order by exit time), sorting by a text
// column with Turkish collation and by a date, typing into the filter row
// (each key a new filter handed to the dataset), scrolling to the end, and
// the memory the process holds at each step. Target: a typed filter over
// 100,000 rows in under 100 ms.
//
// Then the same typing in the real visitor list window, key by key into the
// filter row's editor, over the list of those who left with "Tümü" shown:
// each key until the window has painted, with the footer's count and the
// filter panel checked after every key. Target: under 100 ms a key.
//
// Filled databases are kept in the cache folder (default /tmp/zt-bench-grid).

#include "data/dataset/Dataset.h"
#include "bench/BenchSupport.h"
#include "data/fb/Firebird.h"
#include "data/Formats.h"
#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

using bench::die;
using bench::out;
using bench::residentMegabytes;
using bench::password;
using bench::user;

qint64 timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.elapsed();
}

// Paints what is on screen now, as the event loop would.
void paintNow(QWidget *w)
{
    QCoreApplication::processEvents();
    w->repaint();
    QCoreApplication::processEvents();
}

QVector<widgets::GridColumn> columns()
{
    using widgets::Band;
    using widgets::GridColumn;
    return {
        GridColumn::iconOnly(QStringLiteral("cxGridDBBandedTableView1Column1"), QIcon()),
        GridColumn::text(QStringLiteral("cxGridDBBandedTableView1Column5"), QStringLiteral("Çıkış Zamanı"),
                         QStringLiteral("CIKIS"), 110, Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        GridColumn::text(QStringLiteral("colAd"), QStringLiteral("Ziyaretçi Adı Soyadı"), QStringLiteral("ADI_SOYADI"), 150),
        GridColumn::text(QStringLiteral("colTel"), QStringLiteral("Telefon"), QStringLiteral("TEL"), 90),
        GridColumn::text(QStringLiteral("colFirma"), QStringLiteral("Firma Adı"), QStringLiteral("FIRMA_ADI"), 120),
        GridColumn::text(QStringLiteral("colKimlik"), QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"), 90),
        GridColumn::text(QStringLiteral("colTeslim"), QStringLiteral("Ziyaretçi Kartı Teslimi"),
                         QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 120)
            .withValues({{2, QStringLiteral("Teslim Edildi")}, {1, QStringLiteral("Teslim Edilmedi")}}),
        GridColumn::text(QStringLiteral("colSayi"), QStringLiteral("Ziyaretçi"), QStringLiteral("ZIYARETCI_SAYISI"), 60),
        GridColumn::text(QStringLiteral("colGiris"), QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 110, Band::Right),
        GridColumn::text(QStringLiteral("colSure"), QStringLiteral("Süre"), QStringLiteral("SURE"), 80, Band::Right)
            .withFormat(QStringLiteral(",0.00 Saat")),
    };
}

void run(const QString &file, int visits)
{
    out() << "\n== " << visits << " rows ==" << Qt::endl;
    out() << QStringLiteral("memory at start          %1 MB").arg(residentMegabytes(), 0, 'f', 1) << Qt::endl;
    db::Database database;
    database.setDatabaseName(file);
    database.setUserName(user);
    database.setPassword(password);
    database.open();
    db::Transaction t(&database);
    db::Dataset ds(QStringLiteral("Tbl_Ziyaretci_Cikis"), &t);
    ds.setSelectSql(QStringLiteral("select ziyaretci.* from ziyaretci where giris_cikis=2"));
    out() << QStringLiteral("dataset open             %1 ms").arg(timed([&] { ds.open(); })) << Qt::endl;
    out() << QStringLiteral("memory with rows read    %1 MB").arg(residentMegabytes(), 0, 'f', 1) << Qt::endl;
    // The dataset's own share of a typed filter, with no grid attached.
    {
        db::Filter f;
        db::FilterCondition c;
        c.field = QStringLiteral("ADI_SOYADI");
        c.op = db::FilterCondition::Op::BeginsWith;
        c.value = QStringLiteral("ş");
        f.addCondition(c);
        out() << QStringLiteral("dataset filter alone     %1 ms").arg(timed([&] { ds.setFilter(f); })) << Qt::endl;
        ds.setFilter(db::Filter());
    }

    widgets::DataGrid grid;
    grid.setColumns(columns());
    grid.setFilterRowVisible(true, QStringLiteral("Arama ve Filtreleme için tıklayınız ..."));
    grid.setFooterVisible(true);
    grid.setFooterSummary(QStringLiteral("cxGridDBBandedTableView1Column5"));
    grid.resize(1000, 600);
    out() << QStringLiteral("show (order by date)     %1 ms").arg(timed([&] {
        grid.setDataset(&ds);
        grid.show();
        paintNow(&grid);
    })) << Qt::endl;
    out() << QStringLiteral("memory with grid shown   %1 MB").arg(residentMegabytes(), 0, 'f', 1) << Qt::endl;

    out() << QStringLiteral("sort by name (collation) %1 ms").arg(timed([&] {
        grid.sortBy(QStringLiteral("colAd"), widgets::SortOrder::Ascending);
        paintNow(&grid);
    })) << Qt::endl;
    out() << QStringLiteral("memory after text sort   %1 MB").arg(residentMegabytes(), 0, 'f', 1) << Qt::endl;
    out() << QStringLiteral("sort by entry time       %1 ms").arg(timed([&] {
        grid.sortBy(QStringLiteral("colGiris"), widgets::SortOrder::Descending);
        paintNow(&grid);
    })) << Qt::endl;
    out() << QStringLiteral("scroll to the last row   %1 ms").arg(timed([&] {
        grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
        paintNow(&grid);
    })) << Qt::endl;

    // The operator types "şu" into the name filter, then "Firma 12" into the firm filter.
    const QStringList nameKeys{QStringLiteral("ş"), QStringLiteral("şu")};
    for (const QString &text : nameKeys) {
        const qint64 ms = timed([&] {
            grid.setFilterRowText(QStringLiteral("colAd"), text);
            paintNow(&grid);
        });
        out() << QStringLiteral("typed filter \"%1\"%2 %3 ms, %4 rows")
                     .arg(text, QString(13 - text.size(), QLatin1Char(' ')))
                     .arg(ms)
                     .arg(grid.rowCount())
                 << Qt::endl;
    }
    grid.setFilterRowText(QStringLiteral("colAd"), QString());
    const qint64 firm = timed([&] {
        grid.setFilterRowText(QStringLiteral("colFirma"), QStringLiteral("firma 12"));
        paintNow(&grid);
    });
    out() << QStringLiteral("typed filter \"firma 12\"   %1 ms, %2 rows").arg(firm).arg(grid.rowCount()) << Qt::endl;
    out() << QStringLiteral("clear filter             %1 ms").arg(timed([&] {
        grid.clearFilter();
        paintNow(&grid);
    })) << Qt::endl;
    out() << QStringLiteral("memory at the end        %1 MB").arg(residentMegabytes(), 0, 'f', 1) << Qt::endl;
    grid.setDataset(nullptr);
    ds.close();
    t.commit();
    database.close();
}

// The operator types into the name filter of the visitor list window's list
// of those who left, with "Tümü" shown.
void typeInTheWindow(const QString &file, int visits)
{
    out() << "\n== the visitor list window, " << visits << " visits who left, \"Tümü\" ==" << Qt::endl;
    ui::ScriptedPrompter prompter;   // an error box must not wait for a click
    QTemporaryDir appDir;
    platform::setApplicationFolder(appDir.path());
    QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), appDir.filePath(QStringLiteral("Resim_Yok.jpeg")));
    auto *module = new TFrm_DataModule(nullptr);
    Frm_DataModule = module;
    module->Database->setDatabaseName(file);
    module->Database->setUserName(user);
    module->Database->setPassword(password);
    module->Database->open();

    auto *w = new TFrm_Ziyaretciler;
    Frm_Ziyaretciler = w;
    w->resize(1366, 700);
    w->show();
    w->FormShow();
    widgets::DataGrid *grid = w->cxGrid2;
    out() << QStringLiteral("\"Tümü\" shown             %1 ms, %2 rows").arg(timed([&] {
        grid->setPeriod(QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn), db::Period::None);
        paintNow(w);
    })).arg(grid->rowCount()) << Qt::endl;
    const int nameColumn = grid->findColumn(QStringLiteral("ADI_SOYADI"));
    auto *editor = grid->findChild<QLineEdit *>(grid->column(nameColumn).objectName + QStringLiteral("_filter"));
    if (!editor)
        die(QStringLiteral("no filter row editor for the name"));
    QApplication::setActiveWindow(w);
    editor->setFocus();

    qint64 slowest = 0;
    bool allShown = true;
    const QString typed = QStringLiteral("şule");
    for (const QChar key : typed) {
        const qint64 ms = timed([&] {
            // A key as the keyboard sends it (Turkish letters have no Qt key code).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
            paintNow(w);
        });
        slowest = qMax(slowest, ms);
        // What the operator reads right after the key: the count under the
        // list and the filter in the panel.
        const QString count = grid->footerText();
        const bool shown = count == db::formatNumber(double(grid->rowCount()), QStringLiteral(",0")) &&
                           grid->isFilterPanelShown() && grid->filterPanelText().contains(editor->text());
        allShown = allShown && shown;
        out() << QStringLiteral("key \"%1\" (\"%2\")%3 %4 ms, %5 rows, footer %6, panel \"%7\"")
                     .arg(key)
                     .arg(editor->text())
                     .arg(QString(qMax(0, 8 - editor->text().size()), QLatin1Char(' ')))
                     .arg(ms)
                     .arg(grid->rowCount())
                     .arg(count, grid->filterPanelText())
              << Qt::endl;
    }
    out() << QStringLiteral("goal 5: slowest key in the window %1 ms (floor 100) %2; footer and panel after "
                            "every key: %3")
                 .arg(slowest)
                 .arg(slowest < 100 ? QStringLiteral("ok") : QStringLiteral("OVER"),
                      allShown ? QStringLiteral("ok") : QStringLiteral("MISSING"))
          << Qt::endl;

    w->FormCloseQuery();
    delete w;
    module->Database->close();
    delete module;
    Frm_DataModule = nullptr;
    platform::setApplicationFolder(QString());
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption cacheOption = bench::visitsCacheOption();
    QCommandLineOption sizesOption(QStringLiteral("sizes"), QStringLiteral("Row counts, comma separated."),
                                   QStringLiteral("list"), QStringLiteral("100000,1000000"));
    QCommandLineOption windowOption(QStringLiteral("window"),
                                    QStringLiteral("Visits of the database typed on in the window (0: none)."),
                                    QStringLiteral("n"), QStringLiteral("100000"));
    parser.addOption(cacheOption);
    parser.addOption(sizesOption);
    parser.addOption(windowOption);
    parser.process(app);

    for (const QString &size : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int visits = size.trimmed().toInt(&ok);
        if (!ok || visits <= 0)
            die(QStringLiteral("bad size %1").arg(size));
        const QString file = bench::visitsDatabase(parser.value(cacheOption), visits);
        run(file, visits);
    }
    const int windowVisits = parser.value(windowOption).toInt();
    if (windowVisits > 0)
        typeInTheWindow(bench::visitsDatabase(parser.value(cacheOption), windowVisits), windowVisits);
    return 0;
}
