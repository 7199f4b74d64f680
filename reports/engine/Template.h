#pragma once
// A report template as an editable object model: pages (paper, orientation,
// margins) holding bands (report title, page header, group headers, master
// data over a named dataset, group footers, summary, page footer), and bands
// holding objects (text with expressions, picture, line, rectangle,
// barcode). Every length is in millimetres, font sizes and line widths in
// points. The model knows nothing of files or windows: TemplateXml reads and
// writes it, the Builder prepares pages from it, a designer edits it.

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace reports {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec &) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// The sides of an object's frame, drawn with one width and colour.
struct FrameSpec {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.5;   // points
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const FrameSpec &) const = default;
};

enum class ObjectKind { Text, Picture, Line, Rectangle, Barcode };

// How a picture fills its rectangle.
enum class PictureFit {
    KeepAspect,   // as large as fits, proportions kept, centred
    Stretch,      // fills the rectangle
    Clip,         // natural size at 96 dpi from the top-left corner, clipped
};

enum class BarcodeType { Code128, QrCode, Code39, Ean13, DataMatrix, Pdf417 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;   // mm, from the band's top-left corner

    // Text: literal text with [expressions]; barcode: its data, the same way.
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;     // grows downwards to hold its whole text; the band grows with it
    QString format;           // display format of the values of its expressions
    QColor background;        // invalid: none
    FrameSpec frame;          // text, picture, barcode: its frame; line and rectangle: the pen

    // Picture: a blob field expression (Fr_Rapor_Ust."RESIM"), else or as
    // fallback a file (relative paths from the template's folder, then the
    // executable's), else the embedded image.
    QString field;
    QString file;
    QByteArray imageData;
    PictureFit fit = PictureFit::KeepAspect;

    // Barcode.
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;     // human-readable text under a linear code

    // Rectangle: fill colour in `background`, pen in `frame` (width, colour).
    // Line: from the rectangle's top-left to its bottom-right corner.

    bool operator==(const ReportObject &) const = default;
};

enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;        // mm; text objects that stretch may make a printed band taller
    QString dataset;           // master data: the dataset whose rows it prints, once per row
    QString condition;         // group header: an expression; a new group starts when its value changes
    int columns = 1;           // master data: rows side by side across the page, then down
    double columnWidth = 0;    // mm; 0: the printable width shared out among the columns
    double columnGap = 0;      // mm between columns
    bool startNewPage = false; // group header: each group after the first begins a new page
    QVector<ReportObject> objects;

    bool operator==(const Band &) const = default;
};

struct PageSetup {
    QString paper = QStringLiteral("A4");   // A3, A4, A5, B5, Letter, Legal; "Custom" uses size
    QSizeF size = QSizeF(210, 297);        // mm, portrait; the paper's size unless custom
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    // The sheet as printed (landscape swaps width and height).
    QSizeF pageSize() const;
    // The area inside the margins, in page coordinates.
    QRectF printableRect() const;
    // Sets paper and size together; false for an unknown paper name.
    bool setPaper(const QString &name);

    bool operator==(const PageSetup &) const = default;
};

struct ReportPage {
    QString name;
    PageSetup setup;
    QVector<Band> bands;

    bool operator==(const ReportPage &) const = default;
};

struct ReportTemplate {
    QString title;        // the document's title (PDF metadata, preview caption)
    QVector<ReportPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
    bool operator==(const ReportTemplate &) const = default;
};

// Paper sizes known by name, portrait, in mm.
QSizeF paperSize(const QString &name, bool *known = nullptr);
QStringList paperNames();

// What a new page of the designer starts with: A4 portrait, 10 mm margins.
ReportPage defaultPage(const QString &name = QStringLiteral("Sayfa1"));
// What a new text object starts with: Arial 10 point.
FontSpec defaultFont();

}  // namespace reports
