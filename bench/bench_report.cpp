// bench_report [--rows 10000] [--repeat 3]
//
// Prepares a visitor list of N rows (250 visits a day) with the default
// template "Ziyaretci_Raporu.fr3" and writes it to a PDF, then has Qt write
// the same texts at the same places in the same fonts to a PDF directly.
// Prints the times (best of the repeats), their ratio and pages per second
// beside the floors: within 2x of Qt alone, under 3 s in all.

#include "data/Formats.h"
#include "reports/engine/Builder.h"
#include "reports/engine/DisplayFormat.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/TemplateXml.h"
#include "reports/engine/TextLayout.h"
#include "reports/export/Exports.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One stream on stdout, made on the first call, carries every line of the summary; each line ends
// with Qt::endl, which flushes it.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The visitor list's columns as the data module gives them.
class VisitorList : public reports::ReportDataset {
public:
    explicit VisitorList(int rows)
    {
        const QStringList first{"Ayşe", "Mehmet", "Zeynep", "Ahmet", "Elif", "Mustafa", "Şule", "İsmail", "Çağla", "Oğuz"};
        const QStringList last{"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Öztürk", "Aydın", "Arslan", "Doğan", "Kılıç"};
        const QStringList companies{"Kuzey Lojistik Ltd.", "Güney Gıda A.Ş.", "Doğu İnşaat", "Batı Danışmanlık",
                                    "Merkez Bilişim", ""};
        const QStringList staff{"Şule Çınar", "Oğuz Işık", "Emre Koç", "Deniz Aksoy"};
        const QStringList departments{"Muhasebe", "Bilgi İşlem", "Satın Alma", "İnsan Kaynakları"};
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 0; i < rows; ++i) {
            // Rows fill two-minute slots from 08:00, 250 to a day: row 249 starts at 08:00 plus
            // 29880 s, that is 16:18, and row 250 at 08:00 on the next day.
            const QDateTime in = start.addDays(i / 250).addSecs((i % 250) * 120);
            // Stays run from 30 minutes up to 190 minutes, since i % 17 adds at most 16 times 600
            // s.
            const QDateTime out = in.addSecs(1800 + (i % 17) * 600);
            // Entries follow the order of m_fields. The last name changes every ten rows, so row
            // 11 is "Mehmet Kaya"; every sixth row has an empty company, KART_NO is padded to
            // three digits ("007" for row 7), and SURE is in hours, 0.6667 for a 2400 s stay.
            m_rows.append({in, out, first[i % 10] + ' ' + last[(i / 10) % 10], companies[i % 6],
                           QStringLiteral("%1").arg(10000000000LL + i * 7919LL), departments[i % 4], staff[i % 4],
                           QStringLiteral("Toplantı"), QStringLiteral("%1").arg(i % 40, 3, 10, QLatin1Char('0')),
                           1 + i % 3, in.secsTo(out) / 3600.0});
        }
    }
    QStringList fieldNames() const override { return m_fields; }
    int fieldIndex(const QString &field) const override
    {
        // The asked name is upper-cased, so "giris" finds column 0; an unknown name gives -1.
        return int(m_fields.indexOf(field.toUpper()));
    }
    int rowCount() const override { return int(m_rows.size()); }
    // The current row is the first one, or -1 when the list is empty.
    int currentRow() const override { return m_rows.isEmpty() ? -1 : 0; }
    QVariant value(int row, int field) const override { return m_rows[row][field]; }
    QString displayText(int row, int field) const override
    {
        // Column 10 is SURE, shown through ",0.00 Saat": 0.6667 rounds to "0.67 Saat". Every other
        // column goes through reports::displayValue.
        return field == 10 ? db::formatNumber(m_rows[row][field].toDouble(), QStringLiteral(",0.00 Saat"))
                           : reports::displayValue(m_rows[row][field]);
    }

private:
    const QStringList m_fields{"GIRIS", "CIKIS", "ADI_SOYADI", "FIRMA_ADI", "KIMLIK_NO", "DEPARTMAN_ADI",
                               "PERSONEL_ADI", "ZIYARET_SEBEBI", "KART_NO", "ZIYARETCI_SAYISI", "SURE"};
    QVector<QVariantList> m_rows;
};

// One row and one column that returns the same title for any row and field asked.
class Company : public reports::ReportDataset {
public:
    QStringList fieldNames() const override { return {"UNVANI"}; }
    int fieldIndex(const QString &field) const override { return field.toUpper() == "UNVANI" ? 0 : -1; }
    int rowCount() const override { return 1; }
    int currentRow() const override { return 0; }
    QVariant value(int, int) const override { return QStringLiteral("NUVRA Gıda Sanayi A.Ş."); }
    QString displayText(int row, int field) const override { return value(row, field).toString(); }
};

// The same texts at the same places, drawn by Qt alone.
void writeTextsDirectly(const reports::PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    // Every page takes the layout of the first prepared page.
    writer.setPageLayout(reports::pageLayout(report.pages.first()));
    QPainter painter(&writer);
    // At 1200 dpi this is about 47.24 dots per millimetre; the scale below turns positions given
    // in millimetres times kUnitsPerMm into device dots.
    const double dotsPerMm = writer.resolution() / 25.4;
    bool first = true;
    for (const reports::PreparedPage &page : report.pages) {
        // QPdfWriter starts with a page open, so a new page is needed only before the second and
        // later pages.
        if (!first)
            writer.newPage();
        first = false;
        // Save and restore around each page keep the scale from compounding from page to page.
        painter.save();
        painter.scale(dotsPerMm / reports::text::kUnitsPerMm, dotsPerMm / reports::text::kUnitsPerMm);
        for (const reports::PreparedItem &item : page.items) {
            if (item.text.isEmpty())
                continue;
            painter.setFont(reports::text::font(item.object->font));
            // Each text is drawn with its baseline on the bottom edge of its rectangle, at its
            // left edge; empty texts are skipped above.
            painter.drawText(QPointF(item.rect.x() * reports::text::kUnitsPerMm, item.rect.bottom() * reports::text::kUnitsPerMm),
                             item.text);
        }
        painter.restore();
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    // Without a platform set by the caller, the offscreen one lets the bench run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_report"));
    QCommandLineParser parser;
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Rows of the list."), QStringLiteral("N"),
                                     QStringLiteral("10000"));
    const QCommandLineOption repeatOpt(QStringLiteral("repeat"), QStringLiteral("Runs; the best counts."), QStringLiteral("K"),
                                       QStringLiteral("3"));
    parser.addHelpOption();
    parser.addOptions({rowsOpt, repeatOpt});
    parser.process(app);
    // A value that is not a number reads as 0 rows; repeats are raised to at least one.
    const int rows = parser.value(rowsOpt).toInt();
    const int repeat = std::max(1, parser.value(repeatOpt).toInt());

    VisitorList list(rows);
    Company company;
    reports::DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    datasets.insert(QStringLiteral("Fr_Firma"), &company);
    auto report = std::make_shared<const reports::ReportTemplate>(
        reports::loadTemplateFile(QStringLiteral(ZT_TEMPLATE_DIR "/Ziyaretci_Raporu.fr3")));
    // Each run overwrites the same two files in this folder, which is removed when it goes out of
    // scope.
    QTemporaryDir dir;

    qint64 bestPrepare = -1, bestWrite = -1, bestQt = -1;
    int pages = 0;
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer timer;
        timer.start();
        const reports::PreparedReport prepared = reports::buildReport(report, datasets);
        // restart returns the time since the last start and restarts, so prepare, write and the Qt
        // pass are each timed alone.
        const qint64 prepare = timer.restart();
        reports::writePdf(prepared, dir.filePath(QStringLiteral("rapor.pdf")));
        const qint64 write = timer.restart();
        writeTextsDirectly(prepared, dir.filePath(QStringLiteral("qt.pdf")));
        const qint64 qt = timer.elapsed();
        pages = prepared.pageCount();
        // The best run is the one with the smallest prepare plus write, and both are taken from
        // that run so they add up to the printed total. The Qt time is picked on its own, and
        // pages comes from the last run.
        if (bestPrepare < 0 || prepare + write < bestPrepare + bestWrite) {
            bestPrepare = prepare;
            bestWrite = write;
        }
        if (bestQt < 0 || qt < bestQt)
            bestQt = qt;
    }
    const qint64 total = bestPrepare + bestWrite;
    // The divisor is at least 1 ms, so a Qt pass under a millisecond cannot divide by zero; 1800
    // ms against 1000 ms gives 1.80.
    const double ratio = double(total) / double(std::max<qint64>(1, bestQt));
    out() << QStringLiteral("%1 rows, %2 pages (best of %3)").arg(rows).arg(pages).arg(repeat) << Qt::endl;
    out() << QStringLiteral("  prepare                %1 ms").arg(bestPrepare, 6) << Qt::endl;
    out() << QStringLiteral("  write PDF              %1 ms").arg(bestWrite, 6) << Qt::endl;
    out() << QStringLiteral("  prepare + PDF          %1 ms   floor 3000 ms   %2").arg(total, 6).arg(total <= 3000 ? "ok" : "OVER")
          << Qt::endl;
    out() << QStringLiteral("  Qt texts to PDF alone  %1 ms").arg(bestQt, 6) << Qt::endl;
    out() << QStringLiteral("  ratio                  %1 x    floor 2.00 x    %2")
                 .arg(ratio, 6, 'f', 2)
                 .arg(ratio <= 2.0 ? "ok" : "OVER")
          << Qt::endl;
    // Pages per second are counted over prepare plus write: 400 pages in 1600 ms give 250.0.
    out() << QStringLiteral("  pages per second       %1").arg(pages * 1000.0 / std::max<qint64>(1, total), 6, 'f', 1) << Qt::endl;
    // The exit code is 0 either way; "OVER" shows only in the printed lines.
    return 0;
}
