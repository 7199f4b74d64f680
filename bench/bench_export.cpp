// bench_export [--cache DIR] [--rows 100000]
//
// "Excel'e Aktar" of the visitors who left over N visits: the list as the
// window has it (the real columns, sorted by exit time) written to an .xls
// workbook through the grid's output port, against writing the very same
// cells with the bare record writer. Target: within 1.5x of the bare
// writer. Also prints rows per second and the file's size.
//
// The filled database is kept in the cache folder (default
// /tmp/zt-bench-grid, shared with bench_grid).

#include "bench/BenchSupport.h"
#include "data/modules/DataModul.h"
#include "reports/GridTable.h"
#include "reports/xls/BiffWorkbook.h"
#include "reports/xls/CellValue.h"
#include "reports/xls/TableXls.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <variant>

namespace {

using bench::die;
using bench::out;

// One cell as the bare writer takes it, converted before the clock runs.
struct Cell {
    std::variant<double, QString> value;
    quint16 style;
};

// The cells the export writes, read from the same source with the same
// conversions, in order: header, rows, sheet after sheet.
struct Prepared {
    QVector<tables::TableColumn> columns;
    QVector<QVector<Cell>> rows;   // empty cells left out as the export leaves them
    QVector<quint16> numberStyles;
    QStringList formatCodes;
};

Prepared prepare(const tables::TableSource &source)
{
    Prepared p;
    p.columns = source.columns();
    xls::BiffWorkbook styles;
    for (const tables::TableColumn &c : p.columns) {
        const QString code = xls::excelNumberFormat(c.numberFormat);
        p.numberStyles.append(code.isEmpty() ? quint16(xls::BiffWorkbook::General) : styles.numberStyle(code));
        if (!code.isEmpty())
            p.formatCodes.append(code);
    }
    p.rows.resize(source.rowCount());
    for (int r = 0; r < source.rowCount(); ++r) {
        QVector<Cell> &row = p.rows[r];
        row.resize(p.columns.size(), Cell{QString(), 0xFFFF});
        for (int c = 0; c < p.columns.size(); ++c) {
            const QVariant v = source.value(r, c);
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::QDateTime: {
                double serial = 0;
                xls::BiffWorkbook::dateSerial(v.toDateTime().date(), &serial);
                row[c] = {serial + xls::BiffWorkbook::timeFraction(v.toDateTime().time()), xls::BiffWorkbook::DateTime};
                break;
            }
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                row[c] = {v.toDouble(), p.numberStyles[c]};
                break;
            default:
                if (!v.toString().isEmpty())
                    row[c] = {v.toString(), xls::BiffWorkbook::General};
            }
        }
    }
    return p;
}

void writeBare(const Prepared &p, const QString &path)
{
    xls::BiffWorkbook book;
    for (const QString &code : p.formatCodes)
        book.numberStyle(code);
    int r = 0;
    const int total = int(p.rows.size());
    do {
        book.addSheet(QStringLiteral("Sayfa%1").arg(book.sheetCount() + 1));
        for (int c = 0; c < p.columns.size(); ++c) {
            book.setColumnWidth(c, xls::columnCharacters(p.columns[c].width));
            book.text(0, c, p.columns[c].caption, xls::BiffWorkbook::Bold);
        }
        const int end = std::min(total, r + xls::RowsPerSheet);
        for (int sheetRow = 1; r < end; ++r, ++sheetRow) {
            const QVector<Cell> &row = p.rows[r];
            for (int c = 0; c < row.size(); ++c) {
                const Cell &cell = row[c];
                if (cell.style == 0xFFFF)
                    continue;
                if (const double *n = std::get_if<double>(&cell.value))
                    book.number(sheetRow, c, *n, cell.style);
                else
                    book.text(sheetRow, c, std::get<QString>(cell.value), cell.style);
            }
        }
    } while (r < total);
    book.save(path);
}

double bestOf(int runs, const std::function<void()> &run)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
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
    QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Visits in the list."), QStringLiteral("n"),
                                  QStringLiteral("100000"));
    parser.addOption(cacheOption);
    parser.addOption(rowsOption);
    parser.process(app);

    bool ok = false;
    const int visits = parser.value(rowsOption).toInt(&ok);
    if (!ok || visits <= 0)
        die(QStringLiteral("bad row count %1").arg(parser.value(rowsOption)));
    const QString file = bench::visitsDatabase(parser.value(cacheOption), visits);

    TFrm_DataModule module;
    module.Database->setDatabaseName(file);
    module.Database->open();
    db::Dataset *list = module.Tbl_Ziyaretci_Cikis;
    list->open();

    widgets::DataGrid grid;
    grid.setColumns(ziyaretcilerDesign(&module).lower.columns);
    grid.setDataset(list);
    grid.resize(1000, 600);
    if (grid.rowCount() != visits)
        die(QStringLiteral("the list holds %1 rows, not %2").arg(grid.rowCount()).arg(visits));

    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("liste.xls"));
    const QString bare = dir.filePath(QStringLiteral("bare.xls"));
    const reports::GridTable table(grid);
    const Prepared cells = prepare(table);

    // Taken in turns, so that both see the same load of a shared machine;
    // the best run of each counts.
    constexpr int Runs = 5;
    double exportMs = 1e18, bareMs = 1e18;
    for (int i = 0; i < Runs; ++i) {
        exportMs = std::min(exportMs, bestOf(1, [&] { xls::writeTable(table, exported); }));
        bareMs = std::min(bareMs, bestOf(1, [&] { writeBare(cells, bare); }));
    }
    const double ratio = exportMs / bareMs;
    // The share of the export that is reading the list through the port.
    const double readMs = bestOf(Runs, [&] {
        qsizetype seen = 0;
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < cells.columns.size(); ++c)
                seen += table.value(r, c).isNull() ? 0 : 1;
        if (seen < 0)
            die(QStringLiteral("never"));
    });

    out() << QStringLiteral("rows                      %1 (%2 columns, %3 sheets)")
                 .arg(visits)
                 .arg(cells.columns.size())
                 .arg((visits + xls::RowsPerSheet - 1) / xls::RowsPerSheet)
          << Qt::endl;
    out() << QStringLiteral("export through the grid   %1 ms (best of %2)").arg(exportMs, 0, 'f', 0).arg(Runs) << Qt::endl;
    out() << QStringLiteral("bare record writer        %1 ms").arg(bareMs, 0, 'f', 0) << Qt::endl;
    out() << QStringLiteral("  of the export: reading  %1 ms (the grid's values through the port)").arg(readMs, 0, 'f', 0)
          << Qt::endl;
    out() << QStringLiteral("export / bare             %1x (target <= 1.5x) %2")
                 .arg(ratio, 0, 'f', 2)
                 .arg(ratio <= 1.5 ? QStringLiteral("ok") : QStringLiteral("OVER"))
          << Qt::endl;
    out() << QStringLiteral("rows per second           %1").arg(visits / (exportMs / 1000.0), 0, 'f', 0) << Qt::endl;
    out() << QStringLiteral("file size                 %1 MB (bare %2 MB)")
                 .arg(QFileInfo(exported).size() / 1048576.0, 0, 'f', 1)
                 .arg(QFileInfo(bare).size() / 1048576.0, 0, 'f', 1)
          << Qt::endl;
    grid.setDataset(nullptr);
    list->close();
    module.Database->close();
    return ratio <= 1.5 ? 0 : 1;
}
