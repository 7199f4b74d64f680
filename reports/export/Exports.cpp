/*
 * Writes a prepared report as PDF, images, HTML, ODT, plain text, CSV or XLS, and lists these
 * formats for the export choosers. PDF and images render the pages through the page renderer. HTML
 * places one absolutely positioned element per item. Plain text and ODT use the page table built
 * by pageTable(), and CSV and XLS pass a PageTableSource to the table writers. Output goes through
 * AtomicFile, with commit() called only after the content is complete. Progress is reported per
 * page, and a false answer from the callback throws Cancelled.
 */
#include "reports/export/Exports.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TextLayout.h"
#include "reports/export/PageTable.h"
#include "reports/export/PageTableSource.h"
#include "reports/tables/AtomicFile.h"
#include "reports/tables/CsvWriter.h"
#include "reports/xls/TableXls.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <cmath>

#ifndef ZT_VERSION
// An empty version makes creatorName() return the bare name with no version appended.
#define ZT_VERSION ""
#endif

namespace reports {

namespace {

// The path is shown with native separators in the ReportError message.
[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw ReportError(QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(path), reason));
}

// The callback is optional. It is called with the finished count, and a false answer aborts by
// throwing Cancelled.
void step(const Progress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw Cancelled();
}

QString htmlEscape(const QString &text)
{
    // Escaping must come first; otherwise the inserted <br> would itself be escaped into visible
    // text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString mm(double value)
{
    // Always two decimals: 12.5 becomes "12.50mm".
    return QString::number(value, 'f', 2) + QLatin1String("mm");
}

QString cssColor(const QColor &c)
{
    // HexRgb drops the alpha channel, so a translucent colour is written as opaque.
    return c.name(QColor::HexRgb);
}

// The PNG is embedded as base64, so the HTML needs no companion image files.
QString pngDataUrl(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString frameCss(const ReportObject &o)
{
    QString css;
    // The frame width is in points. One border string is shared by every side that is switched on.
    const QString border = QStringLiteral("%1pt solid %2").arg(o.frame.width).arg(cssColor(o.frame.color));
    if (o.frame.left)
        css += QStringLiteral("border-left:%1;").arg(border);
    if (o.frame.top)
        css += QStringLiteral("border-top:%1;").arg(border);
    if (o.frame.right)
        css += QStringLiteral("border-right:%1;").arg(border);
    if (o.frame.bottom)
        css += QStringLiteral("border-bottom:%1;").arg(border);
    if (o.background.isValid())
        css += QStringLiteral("background:%1;").arg(cssColor(o.background));
    return css;
}

QString htmlItem(const PreparedItem &item)
{
    const ReportObject &o = *item.object;
    // Item rectangles are in millimetres relative to the page, matching the absolutely positioned
    // page div.
    const QRectF &r = item.rect;
    const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                            .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
    switch (o.kind) {
    case ObjectKind::Text: {
        QString css = box + frameCss(o);
        css += QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;color:%3;")
                   .arg(o.font.family)
                   .arg(o.font.size)
                   .arg(cssColor(o.font.color));
        if (o.font.bold)
            css += QStringLiteral("font-weight:bold;");
        if (o.font.italic)
            css += QStringLiteral("font-style:italic;");
        if (o.font.underline)
            css += QStringLiteral("text-decoration:underline;");
        css += QStringLiteral("text-align:%1;").arg(o.hAlign == HAlign::Center ? QStringLiteral("center")
                                                     : o.hAlign == HAlign::Right ? QStringLiteral("right")
                                                                                 : QStringLiteral("left"));
        // Both modes keep newlines and runs of spaces; only pre-wrap also wraps long lines.
        css += o.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
        // A flex column is used so justify-content can place the span at the vertical centre or
        // the bottom.
        if (o.vAlign != VAlign::Top)
            css += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                       .arg(o.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("flex-end"));
        return QStringLiteral("<div class=\"o\" style=\"%1\"><span>%2</span></div>\n").arg(css, htmlEscape(item.text));
    }
    case ObjectKind::Picture: {
        QImage image;
        image.loadFromData(item.image);
        // Data that does not decode as an image still produces an empty box carrying the frame and
        // background.
        if (image.isNull())
            return QStringLiteral("<div class=\"o\" style=\"%1%2\"></div>\n").arg(box, frameCss(o));
        // Stretch maps to fill and Clip maps to none anchored at the top left; any other fit maps
        // to contain, centred.
        const QString fit = o.fit == PictureFit::Stretch ? QStringLiteral("fill")
                            : o.fit == PictureFit::Clip   ? QStringLiteral("none")
                                                          : QStringLiteral("contain");
        return QStringLiteral("<img class=\"o\" style=\"%1%2object-fit:%3;object-position:%4\" src=\"%5\" alt=\"\">\n")
            .arg(box, frameCss(o), fit, o.fit == PictureFit::Clip ? QStringLiteral("left top") : QStringLiteral("center"),
                 pngDataUrl(image));
    }
    case ObjectKind::Barcode: {
        // The bars as a picture of the object at 300 dpi.
        PreparedPage single;
        single.size = r.size();
        PreparedItem moved = item;
        moved.rect.moveTopLeft(QPointF(0, 0));
        single.items << moved;
        return QStringLiteral("<img class=\"o\" style=\"%1\" src=\"%2\" alt=\"%3\">\n")
            .arg(box, pngDataUrl(renderPageImage(single, 300)), htmlEscape(item.text));
    }
    case ObjectKind::Line: {
        const QPointF a = r.topLeft();
        const QPointF b = r.bottomRight();
        // The SVG box spans both ends, with each side at least 0.3 mm so a straight line still has
        // a box. For example, (10,20)–(50,20) gives a 40 × 0.3 box with the line from (0,0) to
        // (40,0). The viewBox is in millimetres, so the stroke width converts points to
        // millimetres: 1 pt ≈ 0.353. overflow:visible keeps a stroke on the box edge from being
        // cut.
        const double minX = std::min(a.x(), b.x()), minY = std::min(a.y(), b.y());
        const double w = std::max(std::abs(b.x() - a.x()), 0.3), h = std::max(std::abs(b.y() - a.y()), 0.3);
        return QStringLiteral("<svg class=\"o\" style=\"left:%1;top:%2;width:%3;height:%4;overflow:visible\" "
                              "viewBox=\"0 0 %5 %6\"><line x1=\"%7\" y1=\"%8\" x2=\"%9\" y2=\"%10\" stroke=\"%11\" "
                              "stroke-width=\"%12\"/></svg>\n")
            .arg(mm(minX), mm(minY), mm(w), mm(h))
            .arg(w)
            .arg(h)
            .arg(a.x() - minX)
            .arg(a.y() - minY)
            .arg(b.x() - minX)
            .arg(b.y() - minY)
            .arg(cssColor(o.frame.color))
            .arg(o.frame.width * 25.4 / 72.0);
    }
    case ObjectKind::Rectangle: {
        // border-box keeps the border inside the rectangle instead of growing it outward.
        QString css = box + QStringLiteral("border:%1pt solid %2;box-sizing:border-box;")
                                .arg(o.frame.width)
                                .arg(cssColor(o.frame.color));
        if (o.background.isValid())
            css += QStringLiteral("background:%1;").arg(cssColor(o.background));
        return QStringLiteral("<div class=\"o\" style=\"%1\"></div>\n").arg(css);
    }
    }
    return QString();
}

// Trailing empty cells left out of a row.
int usedCells(const TableRow &row)
{
    // For example, cells "a", "", "" give 1, and an all-empty row gives 0.
    int n = int(row.cells.size());
    while (n > 0 && row.cells[n - 1].text.isEmpty())
        --n;
    return n;
}

}  // namespace

QString creatorName()
{
    const QString version = QStringLiteral(ZT_VERSION);
    return version.isEmpty() ? QStringLiteral("Ziyaretçi Takip") : QStringLiteral("Ziyaretçi Takip %1").arg(version);
}

void writePdf(const PreparedReport &report, const QString &path, const Progress &progress)
{
    // The inner block ends the painter and destroys the writer before the last progress step and
    // commit(), so the committed file holds the finished PDF.
    tables::AtomicFile file(path);
    {
        QPdfWriter writer(file.device());
        writer.setCreator(creatorName());
        writer.setTitle(report.title);
        // At 1200 dpi, dotsPerMm is about 47.24, and renderPage() scales millimetres by it. Each
        // later page sets its own layout before newPage(), so pages may differ in size.
        writer.setResolution(1200);
        if (!report.pages.isEmpty())
            writer.setPageLayout(pageLayout(report.pages.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(path, QStringLiteral("PDF başlatılamadı"));
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < report.pages.size(); ++i) {
            step(progress, i, int(report.pages.size()));
            if (i > 0) {
                writer.setPageLayout(pageLayout(report.pages[i]));
                writer.newPage();
            }
            renderPage(painter, report.pages[i], dotsPerMm);
        }
        painter.end();
    }
    step(progress, int(report.pages.size()), int(report.pages.size()));
    file.commit();
}

QString imagePagePath(const QString &path, int index)
{
    // The first page keeps the path as given. Later pages add a number: "out.png" at index 1
    // becomes "out_2.png". completeBaseName() keeps inner dots, as in "a.b".
    if (index == 0)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_%1").arg(index + 1) + suffix);
}

QStringList writeImages(const PreparedReport &report, const QString &path, const QByteArray &format, double dpi,
                        const Progress &progress)
{
    // The format is checked before any page is rendered or any file is opened.
    if (!QImageWriter::supportedImageFormats().contains(format))
        throw ReportError(QStringLiteral("%1 biçiminde resim yazılamıyor: bu bilgisayarda %1 desteği yok "
                                         "(qt6-image-formats-plugins paketi).")
                              .arg(QString::fromLatin1(format).toUpper()));
    // Each page's file is complete or absent; pages before a failure stay.
    QStringList written;
    for (int i = 0; i < report.pages.size(); ++i) {
        step(progress, i, int(report.pages.size()));
        const QString pagePath = imagePagePath(path, i);
        tables::AtomicFile file(pagePath);
        const QImage image = renderPageImage(report.pages[i], dpi);
        QImageWriter writer(file.device(), format);
        if (format == "tiff" || format == "tif")
            writer.setCompression(1);   // LZW
        if (format == "jpeg" || format == "jpg")
            writer.setQuality(90);
        // A failure throws before commit(), so earlier pages stay written, but the list of written
        // paths is not returned.
        if (!writer.write(image))
            cannotWrite(pagePath, writer.errorString());
        file.commit();
        written << pagePath;
    }
    return written;
}

void writeHtml(const PreparedReport &report, const QString &path, const Progress &progress)
{
    QString html;
    // The padding comes from the text layout constants, so HTML text sits as far from its box
    // edges as in the renderer. For print, the grey background goes away and each page ends with a
    // page break.
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"generator\" content=\"%1\">\n<title>%2</title>\n<style>\n"
                           "body{background:#808080;margin:0;padding:8mm 0}\n"
                           ".p{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden}\n"
                           ".o{position:absolute;box-sizing:border-box;overflow:hidden;margin:0;"
                           "padding:%3 %4;line-height:1.15}\n"
                           "img.o,svg.o{padding:0}\n"
                           "@media print{body{background:none;padding:0}.p{margin:0;page-break-after:always}}\n"
                           "</style>\n</head>\n<body>\n")
                .arg(creatorName().toHtmlEscaped(), report.title.toHtmlEscaped(), mm(text::kPaddingY),
                     mm(text::kPaddingX));
    for (int i = 0; i < report.pages.size(); ++i) {
        step(progress, i, int(report.pages.size()));
        const PreparedPage &page = report.pages[i];
        html += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n").arg(mm(page.size.width()), mm(page.size.height()));
        for (const PreparedItem &item : page.items)
            html += htmlItem(item);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The whole document is built in memory and written in a single call.
    tables::AtomicFile file(path);
    file.write(html.toUtf8());
    file.commit();
}

bool writeCsv(const PreparedReport &report, const QString &path, const Progress &progress)
{
    // CSV takes the printed texts, while XLS below takes typed values. Both return false when
    // cancelled.
    return tables::writeCsv(PageTableSource(report, PageTableSource::Values::Printed), path, progress);
}

bool writeXls(const PreparedReport &report, const QString &path, const Progress &progress)
{
    return xls::writeTable(PageTableSource(report, PageTableSource::Values::Typed), path, progress);
}

void writeText(const PreparedReport &report, const QString &path)
{
    constexpr double kMmPerChar = 25.4 / 10.0;   // ten characters an inch, as a dot-matrix printer
    // Each cell's column is its left edge, relative to the leftmost column, at ten characters an
    // inch: a cell 25.4 mm right of the origin starts at column 10.
    const PageTable table = pageTable(report);
    double origin = table.columnLefts.isEmpty() ? 0 : table.columnLefts.first();
    QString out;
    for (int p = 0; p < table.pages.size(); ++p) {
        // Pages are separated by a form feed.
        if (p > 0)
            out += QLatin1Char('\f');
        for (const TableRow &row : table.pages[p]) {
            QString line;
            for (int c = 0; c < usedCells(row); ++c) {
                const TableCell &cell = row.cells[c];
                if (cell.text.isEmpty())
                    continue;
                const int column = std::max(0, int(std::lround((cell.left - origin) / kMmPerChar)));
                // When the line has already reached or passed the cell's column, a single space
                // separates the texts instead of padding, so cells never overwrite each other.
                if (!line.isEmpty() && line.size() >= column)
                    line += QLatin1Char(' ');
                else
                    line = line.leftJustified(column, QLatin1Char(' '));
                line += QString(cell.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            // Rows with no text leave no line.
            if (!line.isEmpty())
                out += line + QLatin1Char('\n');
        }
    }
    tables::AtomicFile file(path);
    file.write(out.toUtf8());
    file.commit();
}

void writeOdt(const PreparedReport &report, const QString &path)
{
    const PageTable table = pageTable(report);
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, report.title);
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Liberation Sans")});
    plain.setFontPointSize(9);
    for (int p = 0; p < table.pages.size(); ++p) {
        const QVector<TableRow> &rows = table.pages[p];
        if (p > 0) {
            QTextBlockFormat pageBreak;
            pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(pageBreak);
        }
        // An empty page still gets its page-break block but no table.
        if (rows.isEmpty() || table.columnLefts.isEmpty())
            continue;
        QTextTableFormat format;
        format.setBorder(0.5);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        // Each page gets one table with a column for every table column. A row with fewer cells
        // leaves its remaining cells empty.
        QTextTable *t = cursor.insertTable(int(rows.size()), int(table.columnLefts.size()), format);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].cells.size(); ++c) {
                QTextCursor cell = t->cellAt(r, c).firstCursorPosition();
                cell.insertText(rows[r].cells[c].text, plain);
            }
        }
        // The cursor moves past the table, so the next page break is inserted after it.
        cursor.movePosition(QTextCursor::End);
    }
    // The document is written to memory first, so a writer failure throws before the target file
    // is opened.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document))
        cannotWrite(path, QStringLiteral("OpenDocument yazıcısı belgeyi yazamadı"));
    tables::AtomicFile file(path);
    file.write(buffer.data());
    file.commit();
}

QString ExportFormat::filter() const
{
    // For example, "PDF Belgesi (*.pdf)|*.pdf".
    return QStringLiteral("%1 (*.%2)|*.%2").arg(caption, suffix);
}

const QVector<ExportFormat> &exportFormats()
{
    // The table writers answer a cancel with false; the others throw Cancelled.
    auto cancellable = [](bool (*write)(const PreparedReport &, const QString &, const Progress &)) {
        return [write](const PreparedReport &r, const QString &path, const Progress &progress) {
            if (!write(r, path, progress))
                throw Cancelled();
        };
    };
    // Image exports are always rendered at 150 dpi.
    auto images = [](const char *format) {
        return [format](const PreparedReport &r, const QString &path, const Progress &progress) {
            writeImages(r, path, QByteArray(format), 150, progress);
        };
    };
    // Built once, on the first call. The ODT and plain-text entries ignore progress. JPEG and TIFF
    // use the writer formats "jpeg" and "tiff" but the suffixes "jpg" and "tif".
    static const QVector<ExportFormat> formats{
        {QStringLiteral("pdf"), QStringLiteral("PDF Belgesi"), QStringLiteral("pdf"), writePdf},
        {QStringLiteral("html"), QStringLiteral("HTML Belgesi"), QStringLiteral("html"), writeHtml},
        {QStringLiteral("odt"), QStringLiteral("OpenDocument Metin Belgesi"), QStringLiteral("odt"),
         [](const PreparedReport &r, const QString &path, const Progress &) { writeOdt(r, path); }},
        {QStringLiteral("xls"), QStringLiteral("Microsoft Excel Belgesi"), QStringLiteral("xls"), cancellable(writeXls)},
        {QStringLiteral("csv"), QStringLiteral("CSV Dosyası"), QStringLiteral("csv"), cancellable(writeCsv)},
        {QStringLiteral("txt"), QStringLiteral("Düz Metin"), QStringLiteral("txt"),
         [](const PreparedReport &r, const QString &path, const Progress &) { writeText(r, path); }},
        {QStringLiteral("png"), QStringLiteral("PNG Resmi"), QStringLiteral("png"), images("png")},
        {QStringLiteral("jpeg"), QStringLiteral("JPEG Resmi"), QStringLiteral("jpg"), images("jpeg")},
        {QStringLiteral("bmp"), QStringLiteral("BMP Resmi"), QStringLiteral("bmp"), images("bmp")},
        {QStringLiteral("tiff"), QStringLiteral("TIFF Resmi"), QStringLiteral("tif"), images("tiff")},
    };
    return formats;
}

const ExportFormat *exportFormat(const QString &id)
{
    // A linear search by id. It returns nullptr for an unknown id, and a found pointer refers into
    // the static list, so it stays valid for the rest of the run.
    for (const ExportFormat &f : exportFormats()) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

}  // namespace reports
