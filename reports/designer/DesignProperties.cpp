/*
 * Validates values that the property panel edits and converts them to and from the fields of
 * objects, bands and pages. For each subject, a has-function decides which property names apply to
 * its kind. The value and setter functions call it first, so an unsupported name yields an invalid
 * QVariant or is ignored. Setters parse their input through shared helpers, which throw
 * ReportError with a Turkish message before anything is assigned. Page setters work on a copy and
 * commit it only when the margins still leave a printable area.
 */
#include "reports/designer/DesignProperties.h"

#include "reports/engine/Expression.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"

#include <QImage>
#include <cmath>

namespace reports::design {

namespace {

// Failures in the helpers below reach the panel as a ReportError carrying the Turkish reason.
[[noreturn]] void refuse(const QString &why)
{
    throw ReportError(why);
}

double number(const QVariant &value, const QString &what)
{
    QString text = value.toString().trimmed();
    // A decimal comma is accepted, so "12,5" becomes 12.5; text that does not parse, or a
    // non-finite result, is refused.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok || !std::isfinite(n))
        refuse(QStringLiteral("%1 için \"%2\" bir sayı değil.").arg(what, value.toString()));
    return n;
}

double notNegative(const QVariant &value, const QString &what)
{
    const double n = number(value, what);
    if (n < 0)
        refuse(QStringLiteral("%1 eksi olamaz.").arg(what));
    return n;
}

double positive(const QVariant &value, const QString &what)
{
    const double n = number(value, what);
    if (n <= 0)
        refuse(QStringLiteral("%1 sıfırdan büyük olmalı.").arg(what));
    return n;
}

QString requiredName(const QVariant &value, const QString &refusal)
{
    const QString name = value.toString().trimmed();
    if (name.isEmpty())
        refuse(refusal);
    return name;
}

bool flag(const QVariant &value)
{
    // Anything that does not convert to a nonzero integer counts as no, including non-numeric
    // text.
    return value.toInt() != 0;
}

// Empty text gives an invalid colour (none), unless a colour is required.
QColor colorOf(const QVariant &value, const QString &what, bool required)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        if (required)
            refuse(QStringLiteral("%1 boş olamaz (#rrggbb).").arg(what));
        return QColor();
    }
    // Text that QColor::fromString cannot read, such as a misspelt name, is refused instead of
    // being stored as an invalid colour.
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        refuse(QStringLiteral("%1 için \"%2\" bir renk değil (#rrggbb ya da renk adı).").arg(what, text));
    return c;
}

template <typename E>
E choice(const QVariant &value, int count, const QString &what)
{
    // The value must convert to an integer index in [0, count): with count 3, the values 0 to 2
    // pass and −1 or 3 is refused. The enum is built straight from that index, so this range check
    // is what keeps it among the enum's values.
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0 || n >= count)
        refuse(QStringLiteral("%1 için \"%2\" seçeneklerden biri değil.").arg(what, value.toString()));
    return E(n);
}

}  // namespace

QString fieldExpression(const QString &dataset, const QString &field)
{
    // Example: dataset Ds and field A give Ds."A".
    return QStringLiteral("%1.\"%2\"").arg(dataset, field);
}

QString fieldText(const QString &dataset, const QString &field)
{
    // The brackets make the expression print inside a text, and objectValue reads such a text back
    // as its field.
    return QLatin1Char('[') + fieldExpression(dataset, field) + QLatin1Char(']');
}

QString bandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandKind::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandKind::GroupHeader: return QStringLiteral("Grup Başı");
    case BandKind::MasterData: return QStringLiteral("Veri");
    case BandKind::GroupFooter: return QStringLiteral("Grup Sonu");
    case BandKind::Summary: return QStringLiteral("Rapor Özeti");
    case BandKind::PageFooter: return QStringLiteral("Sayfa Altlığı");
    }
    // Reached only for a value outside the listed kinds.
    return QString();
}

QList<BandKind> bandKinds()
{
    // Seven kinds, the same count setBandValue accepts for the kind choice.
    return {BandKind::ReportTitle, BandKind::PageHeader, BandKind::GroupHeader, BandKind::MasterData,
            BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter};
}

// --- objects -------------------------------------------------------------------------

bool objectHas(ObjectKind kind, const QString &p)
{
    // Name, position and size apply to every object kind; these lists are built once, on the first
    // call.
    static const QStringList common{key::name, key::x, key::y, key::width, key::height};
    static const QStringList textual{key::text, key::font, key::size, key::bold, key::italic, key::underline, key::color};
    static const QStringList framed{key::background, key::frameLeft, key::frameTop, key::frameRight,
                                    key::frameBottom, key::frameWidth, key::frameColor};
    if (common.contains(p))
        return true;
    switch (kind) {
    case ObjectKind::Text:
        return textual.contains(p) || framed.contains(p) || p == key::field || p == key::align || p == key::valign ||
               p == key::wrap || p == key::stretch || p == key::format;
    case ObjectKind::Barcode:
        return textual.contains(p) || framed.contains(p) || p == key::barcode || p == key::showText;
    case ObjectKind::Picture:
        return framed.contains(p) || p == key::field || p == key::file || p == key::fit || p == key::image;
    case ObjectKind::Rectangle:
        // Rectangles and lines use the frame's pen (and, for rectangles, a fill) but none of the
        // per-side frame flags.
        return p == key::background || p == key::frameWidth || p == key::frameColor;
    case ObjectKind::Line:
        return p == key::frameWidth || p == key::frameColor;
    }
    return false;
}

QVariant objectValue(const ReportObject &o, const QString &p)
{
    if (!objectHas(o.kind, p))
        return {};
    if (p == key::name) return o.name;
    if (p == key::x) return o.rect.x();
    if (p == key::y) return o.rect.y();
    if (p == key::width) return o.rect.width();
    if (p == key::height) return o.rect.height();
    if (p == key::text) return o.text;
    if (p == key::field) {
        // A picture keeps its field apart from any text.
        if (o.kind == ObjectKind::Picture)
            return o.field;
        // The one field a text prints, when it prints nothing else.
        try {
            // A text qualifies only when its whole template is one field expression: "[Ds."A"]"
            // gives Ds."A", while any other text, or one that fails to parse, gives empty.
            const TextTemplate t = TextTemplate::parse(o.text);
            const Expression *e = t.single();
            return e && e->isField() ? e->source().trimmed() : QString();
        } catch (const ReportError &) {
            return QString();
        }
    }
    if (p == key::font) return o.font.family;
    if (p == key::size) return o.font.size;
    // Flags and choices go out as ints, the same 1/0 and index values the setters accept.
    if (p == key::bold) return int(o.font.bold);
    if (p == key::italic) return int(o.font.italic);
    if (p == key::underline) return int(o.font.underline);
    if (p == key::color) return colorText(o.font.color);
    if (p == key::align) return int(o.hAlign);
    if (p == key::valign) return int(o.vAlign);
    if (p == key::wrap) return int(o.wordWrap);
    if (p == key::stretch) return int(o.stretch);
    if (p == key::format) return o.format;
    if (p == key::background) return colorText(o.background);
    if (p == key::frameLeft) return int(o.frame.left);
    if (p == key::frameTop) return int(o.frame.top);
    if (p == key::frameRight) return int(o.frame.right);
    if (p == key::frameBottom) return int(o.frame.bottom);
    if (p == key::frameWidth) return o.frame.width;
    if (p == key::frameColor) return colorText(o.frame.color);
    if (p == key::file) return o.file;
    if (p == key::fit) return int(o.fit);
    if (p == key::image) return o.imageData;
    if (p == key::barcode) return int(o.barcode);
    if (p == key::showText) return int(o.showText);
    return {};
}

void setObjectValue(ReportObject &o, const QString &p, const QVariant &v)
{
    if (!objectHas(o.kind, p))
        return;
    if (p == key::name) {
        o.name = requiredName(v, QStringLiteral("Nesnenin adı boş olamaz."));
    } else if (p == key::x) {
        // moveLeft and moveTop keep the size, while setWidth and setHeight keep the top-left
        // corner; negative values are refused for all four.
        o.rect.moveLeft(notNegative(v, QStringLiteral("Sol")));
    } else if (p == key::y) {
        o.rect.moveTop(notNegative(v, QStringLiteral("Üst")));
    } else if (p == key::width) {
        o.rect.setWidth(notNegative(v, QStringLiteral("Genişlik")));
    } else if (p == key::height) {
        o.rect.setHeight(notNegative(v, QStringLiteral("Yükseklik")));
    } else if (p == key::text) {
        o.text = v.toString();
    } else if (p == key::field) {
        // An empty value clears the field; any other value must parse as a field reference, or the
        // parse or the check throws before the object changes.
        const QString expression = v.toString().trimmed();
        if (!expression.isEmpty()) {
            const Expression e = Expression::parse(expression);
            if (!e.isField())
                refuse(QStringLiteral("\"%1\" bir veri alanı değil (Veri_Kumesi.\"ALAN\").").arg(expression));
        }
        if (o.kind == ObjectKind::Picture)
            o.field = expression;
        else
            o.text = expression.isEmpty() ? QString() : QLatin1Char('[') + expression + QLatin1Char(']');
    } else if (p == key::font) {
        o.font.family = requiredName(v, QStringLiteral("Yazı tipi boş olamaz."));
    } else if (p == key::size) {
        // A font size must be above zero, while widths and frame widths may be zero.
        o.font.size = positive(v, QStringLiteral("Yazı boyu"));
    } else if (p == key::bold) {
        o.font.bold = flag(v);
    } else if (p == key::italic) {
        o.font.italic = flag(v);
    } else if (p == key::underline) {
        o.font.underline = flag(v);
    } else if (p == key::color) {
        // The font colour may not be empty, while an empty background below clears to an invalid
        // colour, meaning no fill.
        o.font.color = colorOf(v, QStringLiteral("Yazı rengi"), true);
    } else if (p == key::align) {
        o.hAlign = choice<HAlign>(v, 3, QStringLiteral("Yatay hizalama"));
    } else if (p == key::valign) {
        o.vAlign = choice<VAlign>(v, 3, QStringLiteral("Dikey hizalama"));
    } else if (p == key::wrap) {
        o.wordWrap = flag(v);
    } else if (p == key::stretch) {
        o.stretch = flag(v);
    } else if (p == key::format) {
        o.format = v.toString();
    } else if (p == key::background) {
        o.background = colorOf(v, QStringLiteral("Arka plan rengi"), false);
    } else if (p == key::frameLeft) {
        o.frame.left = flag(v);
    } else if (p == key::frameTop) {
        o.frame.top = flag(v);
    } else if (p == key::frameRight) {
        o.frame.right = flag(v);
    } else if (p == key::frameBottom) {
        o.frame.bottom = flag(v);
    } else if (p == key::frameWidth) {
        o.frame.width = notNegative(v, QStringLiteral("Çizgi kalınlığı"));
    } else if (p == key::frameColor) {
        // The frame colour may not be empty either.
        o.frame.color = colorOf(v, QStringLiteral("Çizgi rengi"), true);
    } else if (p == key::file) {
        o.file = v.toString().trimmed();
    } else if (p == key::fit) {
        o.fit = choice<PictureFit>(v, 3, QStringLiteral("Resim yerleşimi"));
    } else if (p == key::image) {
        const QByteArray bytes = v.toByteArray();
        // Non-empty bytes must decode as an image through QImage; empty bytes remove the embedded
        // picture.
        if (!bytes.isEmpty() && QImage::fromData(bytes).isNull())
            refuse(QStringLiteral("Seçilen dosya okunabilen bir resim değil."));
        o.imageData = bytes;
    } else if (p == key::barcode) {
        // Six barcode types are accepted, by index.
        o.barcode = choice<BarcodeType>(v, 6, QStringLiteral("Barkod türü"));
    } else if (p == key::showText) {
        o.showText = flag(v);
    }
}

// --- bands ---------------------------------------------------------------------------

bool bandHas(BandKind kind, const QString &p)
{
    // Every band kind has name, kind and height. Only data bands also get dataset and column
    // settings, and only group headers get a condition and a page break.
    if (p == key::name || p == key::kind || p == key::height)
        return true;
    if (kind == BandKind::MasterData)
        return p == key::dataset || p == key::columns || p == key::columnWidth || p == key::columnGap;
    if (kind == BandKind::GroupHeader)
        return p == key::condition || p == key::newPage;
    return false;
}

QVariant bandValue(const Band &b, const QString &p)
{
    if (!bandHas(b.kind, p))
        return {};
    if (p == key::name) return b.name;
    if (p == key::kind) return int(b.kind);
    if (p == key::height) return b.height;
    if (p == key::dataset) return b.dataset;
    if (p == key::condition) return b.condition;
    if (p == key::columns) return b.columns;
    if (p == key::columnWidth) return b.columnWidth;
    if (p == key::columnGap) return b.columnGap;
    if (p == key::newPage) return int(b.startNewPage);
    return {};
}

void setBandValue(Band &b, const QString &p, const QVariant &v)
{
    if (!bandHas(b.kind, p))
        return;
    if (p == key::name) {
        b.name = requiredName(v, QStringLiteral("Bandın adı boş olamaz."));
    } else if (p == key::kind) {
        // Changing the kind changes which properties bandHas reports from then on; the old kind's
        // fields keep their values.
        b.kind = choice<BandKind>(v, 7, QStringLiteral("Bant türü"));
    } else if (p == key::height) {
        b.height = notNegative(v, QStringLiteral("Bant yüksekliği"));
    } else if (p == key::dataset) {
        b.dataset = v.toString().trimmed();
    } else if (p == key::condition) {
        const QString condition = v.toString().trimmed();
        if (!condition.isEmpty())
            Expression::parse(condition);   // a condition that cannot be read is refused here, not at print
        b.condition = condition;
    } else if (p == key::columns) {
        const double n = number(v, QStringLiteral("Sütun sayısı"));
        // The input is read as a number first, so "2,0" passes as 2, while 0, 2.5 or −1 is
        // refused.
        if (n < 1 || n != std::floor(n))
            refuse(QStringLiteral("Sütun sayısı 1 ya da daha büyük bir tam sayı olmalı."));
        b.columns = int(n);
    } else if (p == key::columnWidth) {
        // A column width of zero lets the layout split the printable width evenly among the
        // columns.
        b.columnWidth = notNegative(v, QStringLiteral("Sütun genişliği"));
    } else if (p == key::columnGap) {
        b.columnGap = notNegative(v, QStringLiteral("Sütun aralığı"));
    } else if (p == key::newPage) {
        b.startNewPage = flag(v);
    }
}

// --- pages ---------------------------------------------------------------------------

bool pageHas(const PageSetup &setup, const QString &p)
{
    static const QStringList always{key::title,       key::name,      key::paper,       key::orientation,
                                    key::marginLeft, key::marginTop, key::marginRight, key::marginBottom};
    if (always.contains(p))
        return true;
    // Width and height show only for a paper that paperSize does not know, so a known paper's size
    // cannot be typed over.
    if (p == key::width || p == key::height) {
        bool known = false;
        paperSize(setup.paper, &known);
        return !known;
    }
    return false;
}

QVariant pageValue(const ReportTemplate &report, int index, const QString &p)
{
    // An index outside the report's pages gives an invalid value, just as an unsupported property
    // does.
    if (index < 0 || index >= report.pages.size())
        return {};
    const ReportPage &page = report.pages.at(index);
    const PageSetup &s = page.setup;
    if (!pageHas(s, p))
        return {};
    // The title belongs to the report, so every page shows and edits the same title.
    if (p == key::title) return report.title;
    if (p == key::name) return page.name;
    if (p == key::paper) return s.paper;
    if (p == key::orientation) return int(s.landscape);
    if (p == key::marginLeft) return s.marginLeft;
    if (p == key::marginTop) return s.marginTop;
    if (p == key::marginRight) return s.marginRight;
    if (p == key::marginBottom) return s.marginBottom;
    if (p == key::width) return s.size.width();
    if (p == key::height) return s.size.height();
    return {};
}

void setPageValue(ReportTemplate &report, int index, const QString &p, const QVariant &v)
{
    if (index < 0 || index >= report.pages.size())
        return;
    ReportPage &page = report.pages[index];
    // Edits go to a copy, so a refused size or margin leaves the page as it was.
    PageSetup s = page.setup;
    if (!pageHas(s, p))
        return;
    // Title and name do not affect the printable area, so they return before the check below.
    if (p == key::title) {
        report.title = v.toString();
        return;
    }
    if (p == key::name) {
        page.name = v.toString().trimmed();
        return;
    }
    if (p == key::paper) {
        const QString name = requiredName(v, QStringLiteral("Kağıt boş olamaz."));
        if (!s.setPaper(name))
            s.paper = name;   // a paper of its own: its width and height stay until changed
    } else if (p == key::orientation) {
        s.landscape = flag(v);
    } else if (p == key::marginLeft) {
        s.marginLeft = notNegative(v, QStringLiteral("Sol kenar boşluğu"));
    } else if (p == key::marginTop) {
        s.marginTop = notNegative(v, QStringLiteral("Üst kenar boşluğu"));
    } else if (p == key::marginRight) {
        s.marginRight = notNegative(v, QStringLiteral("Sağ kenar boşluğu"));
    } else if (p == key::marginBottom) {
        s.marginBottom = notNegative(v, QStringLiteral("Alt kenar boşluğu"));
    } else if (p == key::width) {
        s.size.setWidth(positive(v, QStringLiteral("Kağıt genişliği")));
    } else if (p == key::height) {
        s.size.setHeight(positive(v, QStringLiteral("Kağıt yüksekliği")));
    }
    const QRectF printable = s.printableRect();
    // A zero or negative printable width or height is refused, so the margins must leave room on
    // the paper in both directions.
    if (printable.width() <= 0 || printable.height() <= 0)
        refuse(QStringLiteral("Kenar boşlukları kağıttan büyük olamaz."));
    page.setup = s;
}

}  // namespace reports::design
