/*
 * Converts report templates to and from XML. Writer emits a versioned <report> element holding a
 * <page> per page, a <band> per band and one element per object named by its kind, writing most
 * attributes only where they differ from the model's defaults. Reader walks the same structure
 * back, filling missing attributes from those defaults, skipping elements it does not know, and
 * throwing ReportError with the current XML line for malformed values. Enumerations travel as
 * short names through Names tables used in both directions. The file functions wrap these with
 * QFile and QSaveFile, and numberText rounds lengths to two decimals for writing.
 */
#include "reports/engine/TemplateXml.h"

#include "reports/engine/ReportError.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace reports {

namespace {

// Written into every file; the reader refuses files with a higher number, and a missing version
// reads as 0 and is accepted.
constexpr int kFormatVersion = 1;

// Pairs an enumeration value with its name in the file; each table lists every value once, so
// nameOf and Reader::choice undo each other.
template <typename E>
struct Names {
    E value;
    const char *name;
};

constexpr Names<BandKind> kBandKinds[] = {
    {BandKind::ReportTitle, "title"},   {BandKind::PageHeader, "page-header"},
    {BandKind::GroupHeader, "group-header"}, {BandKind::MasterData, "data"},
    {BandKind::GroupFooter, "group-footer"}, {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "page-footer"},
};
constexpr Names<ObjectKind> kObjectKinds[] = {
    {ObjectKind::Text, "text"}, {ObjectKind::Picture, "picture"}, {ObjectKind::Line, "line"},
    {ObjectKind::Rectangle, "rect"}, {ObjectKind::Barcode, "barcode"},
};
constexpr Names<HAlign> kHAligns[] = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
constexpr Names<VAlign> kVAligns[] = {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};
constexpr Names<PictureFit> kFits[] = {
    {PictureFit::KeepAspect, "keep-aspect"}, {PictureFit::Stretch, "stretch"}, {PictureFit::Clip, "clip"}};
constexpr Names<BarcodeType> kBarcodes[] = {
    {BarcodeType::Code128, "code128"}, {BarcodeType::QrCode, "qr"},          {BarcodeType::Code39, "code39"},
    {BarcodeType::Ean13, "ean13"},     {BarcodeType::DataMatrix, "datamatrix"}, {BarcodeType::Pdf417, "pdf417"},
};

// A linear scan; a value that is not in the table gives an empty string.
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value)
{
    for (const auto &entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return QString();
}

// --- writing -----------------------------------------------------------------

class Writer {
public:
    explicit Writer(QByteArray *out) : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    void write(const ReportTemplate &report)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
        text(QStringLiteral("title"), report.title);
        for (const ReportPage &page : report.pages)
            writePage(page);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // An empty default means empty values are not written, and Reader::attr reads a missing
    // attribute back as empty.
    void text(const QString &name, const QString &value, const QString &defaultValue = QString())
    {
        if (value != defaultValue)
            m_xml.writeAttribute(name, value);
    }
    void num(const QString &name, double value, double defaultValue)
    {
        // Values are compared as written, so 10.001 and 10 both give "10" and count as equal.
        // Callers pass -1 as the default where an attribute is to be written for ordinary lengths.
        if (numberText(value) != numberText(defaultValue))
            m_xml.writeAttribute(name, numberText(value));
    }
    void flag(const QString &name, bool value, bool defaultValue)
    {
        if (value != defaultValue)
            m_xml.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void color(const QString &name, const QColor &value, const QColor &defaultValue)
    {
        // An invalid colour is never written, so an unset background leaves no attribute and reads
        // back as invalid.
        if (value.isValid() && value != defaultValue)
            m_xml.writeAttribute(name, colorText(value));
    }

    void writePage(const ReportPage &page)
    {
        const PageSetup defaults;
        m_xml.writeStartElement(QStringLiteral("page"));
        text(QStringLiteral("name"), page.name);
        const PageSetup &s = page.setup;
        text(QStringLiteral("paper"), s.paper, defaults.paper);
        bool known = false;
        // Width and height are written only for paper names the table does not know; for a known
        // paper the reader takes the size from the table.
        paperSize(s.paper, &known);
        if (!known) {
            num(QStringLiteral("width"), s.size.width(), -1);
            num(QStringLiteral("height"), s.size.height(), -1);
        }
        // Only landscape is written; the reader takes a missing orientation as portrait.
        if (s.landscape)
            m_xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        num(QStringLiteral("left"), s.marginLeft, defaults.marginLeft);
        num(QStringLiteral("top"), s.marginTop, defaults.marginTop);
        num(QStringLiteral("right"), s.marginRight, defaults.marginRight);
        num(QStringLiteral("bottom"), s.marginBottom, defaults.marginBottom);
        for (const Band &band : page.bands)
            writeBand(band);
        m_xml.writeEndElement();
    }

    void writeBand(const Band &band)
    {
        const Band defaults;
        m_xml.writeStartElement(QStringLiteral("band"));
        // The kind is always written, since the reader refuses a band without it.
        m_xml.writeAttribute(QStringLiteral("kind"), nameOf(kBandKinds, band.kind));
        text(QStringLiteral("name"), band.name);
        num(QStringLiteral("height"), band.height, -1);
        text(QStringLiteral("dataset"), band.dataset);
        text(QStringLiteral("condition"), band.condition);
        if (band.columns != defaults.columns)
            m_xml.writeAttribute(QStringLiteral("columns"), QString::number(band.columns));
        num(QStringLiteral("column-width"), band.columnWidth, defaults.columnWidth);
        num(QStringLiteral("column-gap"), band.columnGap, defaults.columnGap);
        flag(QStringLiteral("new-page"), band.startNewPage, defaults.startNewPage);
        for (const ReportObject &object : band.objects)
            writeObject(object);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &o)
    {
        const ReportObject d;
        // The element name is the object's kind, which Reader::readBand matches to choose
        // readObject's kind.
        m_xml.writeStartElement(nameOf(kObjectKinds, o.kind));
        text(QStringLiteral("name"), o.name);
        num(QStringLiteral("x"), o.rect.x(), -1);
        num(QStringLiteral("y"), o.rect.y(), -1);
        num(QStringLiteral("width"), o.rect.width(), -1);
        num(QStringLiteral("height"), o.rect.height(), -1);
        // Font attributes belong to texts and barcodes only; other kinds leave them out and read
        // back the defaults.
        const bool hasText = o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode;
        if (hasText) {
            text(QStringLiteral("text"), o.text);
            text(QStringLiteral("font"), o.font.family, d.font.family);
            num(QStringLiteral("size"), o.font.size, d.font.size);
            // Each style flag is written only when it is on.
            flag(QStringLiteral("bold"), o.font.bold, false);
            flag(QStringLiteral("italic"), o.font.italic, false);
            flag(QStringLiteral("underline"), o.font.underline, false);
            color(QStringLiteral("color"), o.font.color, d.font.color);
        }
        if (o.kind == ObjectKind::Text) {
            text(QStringLiteral("align"), nameOf(kHAligns, o.hAlign), nameOf(kHAligns, d.hAlign));
            text(QStringLiteral("valign"), nameOf(kVAligns, o.vAlign), nameOf(kVAligns, d.vAlign));
            flag(QStringLiteral("wrap"), o.wordWrap, d.wordWrap);
            flag(QStringLiteral("stretch"), o.stretch, d.stretch);
            text(QStringLiteral("format"), o.format);
        }
        if (o.kind == ObjectKind::Barcode) {
            // The barcode type is always written, since the reader refuses a barcode without it.
            m_xml.writeAttribute(QStringLiteral("type"), nameOf(kBarcodes, o.barcode));
            flag(QStringLiteral("show-text"), o.showText, d.showText);
        }
        if (o.kind == ObjectKind::Picture) {
            text(QStringLiteral("field"), o.field);
            text(QStringLiteral("file"), o.file);
            text(QStringLiteral("fit"), nameOf(kFits, o.fit), nameOf(kFits, d.fit));
        }
        if (o.kind != ObjectKind::Line)
            color(QStringLiteral("background"), o.background, QColor());
        // Lines and rectangles keep their pen in line-width and line-color; every other kind
        // writes its frame sides as a space-separated list such as "left top right bottom".
        if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle) {
            num(QStringLiteral("line-width"), o.frame.width, d.frame.width);
            color(QStringLiteral("line-color"), o.frame.color, d.frame.color);
        } else {
            QStringList sides;
            if (o.frame.left)
                sides << QStringLiteral("left");
            if (o.frame.top)
                sides << QStringLiteral("top");
            if (o.frame.right)
                sides << QStringLiteral("right");
            if (o.frame.bottom)
                sides << QStringLiteral("bottom");
            text(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
            num(QStringLiteral("frame-width"), o.frame.width, d.frame.width);
            color(QStringLiteral("frame-color"), o.frame.color, d.frame.color);
        }
        // An embedded image is the element's text, base64 encoded.
        if (o.kind == ObjectKind::Picture && !o.imageData.isEmpty())
            m_xml.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

// --- reading -----------------------------------------------------------------

class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    ReportTemplate read()
    {
        ReportTemplate report;
        // The first start element must be <report>; an empty document or one that is not XML fails
        // here.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("belge boş ya da XML değil"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("kök öğe <report> değil"));
        // A missing or non-numeric version gives 0.
        const int version = attr(QStringLiteral("version")).toInt();
        if (version > kFormatVersion)
            fail(QStringLiteral("bu şablon daha yeni bir sürümle yazılmış (biçim %1)").arg(version));
        report.title = attr(QStringLiteral("title"));
        // readNextStartElement returns false at the end of the current element, so this loop
        // visits only the direct children of <report>.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                report.pages << readPage();
            else
                m_xml.skipCurrentElement();
        }
        // readNextStartElement also returns false on a parse error, so the error is checked after
        // the loop rather than inside it.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return report;
    }

private:
    // Marked noreturn so that the value helpers may end with a call to fail and need no return
    // after it. The message carries the line the reader is at.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Rapor şablonu okunamadı (satır %1): %2").arg(m_xml.lineNumber()).arg(what));
    }

    // An attribute present but empty also comes back empty, which num, integer, flag, color and
    // choice treat as missing.
    QString attr(const QString &name, const QString &defaultValue = QString()) const
    {
        const auto attributes = m_xml.attributes();
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : defaultValue;
    }
    double num(const QString &name, double defaultValue) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return defaultValue;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("%1=\"%2\" bir sayı değil").arg(name, text));
        return value;
    }
    int integer(const QString &name, int defaultValue) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return defaultValue;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("%1=\"%2\" bir tam sayı değil").arg(name, text));
        return value;
    }
    bool flag(const QString &name, bool defaultValue) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return defaultValue;
        // Accepts 1 or true and 0 or false; anything else is an error.
        if (text == QLatin1String("1") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("0") || text == QLatin1String("false"))
            return false;
        fail(QStringLiteral("%1=\"%2\" 1 ya da 0 olmalı").arg(name, text));
    }
    QColor color(const QString &name, const QColor &defaultValue) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return defaultValue;
        // A colour in any form QColor::fromString reads is accepted, including the #rrggbb and
        // #aarrggbb forms colorText writes.
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("%1=\"%2\" bir renk değil").arg(name, text));
        return c;
    }
    template <typename E, size_t N>
    E choice(const Names<E> (&table)[N], const QString &name, E defaultValue) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return defaultValue;
        for (const auto &entry : table) {
            // The match is exact and case-sensitive.
            if (text == QLatin1String(entry.name))
                return entry.value;
        }
        fail(QStringLiteral("%1=\"%2\" tanınmıyor").arg(name, text));
    }

    ReportPage readPage()
    {
        ReportPage page;
        page.name = attr(QStringLiteral("name"));
        PageSetup &s = page.setup;
        // A paper name the table knows sets the size from it and ignores width and height; any
        // other name, "Custom" among them, needs both, and a missing one reads as -1 and fails the
        // check below.
        const QString paper = attr(QStringLiteral("paper"), s.paper);
        if (!s.setPaper(paper)) {
            s.paper = paper;
            s.size = QSizeF(num(QStringLiteral("width"), -1), num(QStringLiteral("height"), -1));
            if (s.size.width() <= 0 || s.size.height() <= 0)
                fail(QStringLiteral("\"%1\" kağıdının eni ve boyu verilmeli").arg(paper));
        }
        const QString orientation = attr(QStringLiteral("orientation"), QStringLiteral("portrait"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("orientation=\"%1\" tanınmıyor").arg(orientation));
        s.landscape = orientation == QLatin1String("landscape");
        s.marginLeft = num(QStringLiteral("left"), s.marginLeft);
        s.marginTop = num(QStringLiteral("top"), s.marginTop);
        s.marginRight = num(QStringLiteral("right"), s.marginRight);
        s.marginBottom = num(QStringLiteral("bottom"), s.marginBottom);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("band"))
                page.bands << readBand();
            else
                m_xml.skipCurrentElement();
        }
        return page;
    }

    Band readBand()
    {
        Band band;
        // Checked apart from choice, which would quietly give the default kind for an empty value.
        if (attr(QStringLiteral("kind")).isEmpty())
            fail(QStringLiteral("bandın türü (kind) yok"));
        band.kind = choice(kBandKinds, QStringLiteral("kind"), band.kind);
        band.name = attr(QStringLiteral("name"));
        band.height = num(QStringLiteral("height"), band.height);
        band.dataset = attr(QStringLiteral("dataset"));
        band.condition = attr(QStringLiteral("condition"));
        band.columns = integer(QStringLiteral("columns"), band.columns);
        // Zero or negative column counts are refused.
        if (band.columns < 1)
            fail(QStringLiteral("columns en az 1 olmalı"));
        band.columnWidth = num(QStringLiteral("column-width"), band.columnWidth);
        band.columnGap = num(QStringLiteral("column-gap"), band.columnGap);
        band.startNewPage = flag(QStringLiteral("new-page"), band.startNewPage);
        while (m_xml.readNextStartElement()) {
            bool known = false;
            // Each child element is matched by name against the object kinds; a non-matching one
            // is skipped with its contents.
            for (const auto &entry : kObjectKinds) {
                if (m_xml.name() == QLatin1String(entry.name)) {
                    band.objects << readObject(entry.value);
                    known = true;
                    break;
                }
            }
            if (!known)
                m_xml.skipCurrentElement();
        }
        return band;
    }

    ReportObject readObject(ObjectKind kind)
    {
        ReportObject o;
        o.kind = kind;
        o.name = attr(QStringLiteral("name"));
        // A missing coordinate or size reads as 0.
        o.rect = QRectF(num(QStringLiteral("x"), 0), num(QStringLiteral("y"), 0), num(QStringLiteral("width"), 0),
                        num(QStringLiteral("height"), 0));
        // Every attribute is read whatever the kind; ones that do not belong to the kind are
        // normally absent and leave the defaults.
        o.text = attr(QStringLiteral("text"));
        o.font.family = attr(QStringLiteral("font"), o.font.family);
        o.font.size = num(QStringLiteral("size"), o.font.size);
        // Zero and negative font sizes are refused, also on objects that show no text.
        if (o.font.size <= 0)
            fail(QStringLiteral("yazı boyu (size) sıfırdan büyük olmalı"));
        o.font.bold = flag(QStringLiteral("bold"), false);
        o.font.italic = flag(QStringLiteral("italic"), false);
        o.font.underline = flag(QStringLiteral("underline"), false);
        o.font.color = color(QStringLiteral("color"), o.font.color);
        o.hAlign = choice(kHAligns, QStringLiteral("align"), o.hAlign);
        o.vAlign = choice(kVAligns, QStringLiteral("valign"), o.vAlign);
        o.wordWrap = flag(QStringLiteral("wrap"), o.wordWrap);
        o.stretch = flag(QStringLiteral("stretch"), o.stretch);
        o.format = attr(QStringLiteral("format"));
        // Only barcodes must carry a type.
        if (kind == ObjectKind::Barcode) {
            if (attr(QStringLiteral("type")).isEmpty())
                fail(QStringLiteral("barkodun türü (type) yok"));
            o.barcode = choice(kBarcodes, QStringLiteral("type"), o.barcode);
        }
        o.showText = flag(QStringLiteral("show-text"), o.showText);
        o.field = attr(QStringLiteral("field"));
        o.file = attr(QStringLiteral("file"));
        o.fit = choice(kFits, QStringLiteral("fit"), o.fit);
        o.background = color(QStringLiteral("background"), QColor());
        if (kind == ObjectKind::Line || kind == ObjectKind::Rectangle) {
            o.frame.width = num(QStringLiteral("line-width"), o.frame.width);
            o.frame.color = color(QStringLiteral("line-color"), o.frame.color);
        } else {
            // Unknown side names are errors; "all", which the writer never produces, sets all four
            // sides at once.
            const QStringList sides = attr(QStringLiteral("frame")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &side : sides) {
                if (side == QLatin1String("left"))
                    o.frame.left = true;
                else if (side == QLatin1String("top"))
                    o.frame.top = true;
                else if (side == QLatin1String("right"))
                    o.frame.right = true;
                else if (side == QLatin1String("bottom"))
                    o.frame.bottom = true;
                else if (side == QLatin1String("all"))
                    o.frame.setAll(true);
                else
                    fail(QStringLiteral("frame içinde \"%1\" tanınmıyor").arg(side));
            }
            o.frame.width = num(QStringLiteral("frame-width"), o.frame.width);
            o.frame.color = color(QStringLiteral("frame-color"), o.frame.color);
        }
        // readElementText reads to this element's end tag, skipping any child elements, so
        // readBand's loop carries on at the next object; its text is kept only for pictures.
        const QString content = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (kind == ObjectKind::Picture && !content.isEmpty()) {
            // AbortOnBase64DecodingErrors makes stray characters fail the decoding instead of
            // being dropped.
            const auto decoded = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("resmin gömülü verisi base64 değil"));
            o.imageData = *decoded;
        }
        return o;
    }

    QXmlStreamReader m_xml;
};

}  // namespace

// Parses XML held in memory; errors name the line but not a file.
ReportTemplate readTemplate(const QByteArray &xml)
{
    return Reader(xml).read();
}

QByteArray writeTemplate(const ReportTemplate &report)
{
    QByteArray out;
    Writer(&out).write(report);
    return out;
}

// Opening, reading and parsing errors each become a ReportError whose message starts with the
// path.
ReportTemplate loadTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Rapor şablonu açılamadı: %1\n%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1\n%2").arg(path, file.errorString()));
    try {
        return readTemplate(bytes);
    } catch (const ReportError &e) {
        // The parse message is rethrown with the file's path in front of it.
        throw ReportError(QStringLiteral("%1\n%2").arg(path, e.message()));
    }
}

void saveTemplateFile(const ReportTemplate &report, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves the old file as it was.
    QSaveFile file(path);
    const QByteArray bytes = writeTemplate(report);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(QStringLiteral("Rapor şablonu kaydedilemedi: %1\n%2").arg(path, file.errorString()));
}

// Rounds to two decimals and drops trailing zeros and a trailing dot: 215.9 gives "215.90" then
// "215.9", and 10 gives "10".
QString numberText(double value)
{
    double rounded = std::round(value * 100.0) / 100.0;
    // A negative value that rounds to zero gives -0.0, which equals 0; assigning 0 makes it print
    // as "0".
    if (rounded == 0)
        rounded = 0;  // no "-0"
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString colorText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    // Opaque colours are written as #rrggbb, translucent ones as #aarrggbb; an invalid colour
    // gives an empty string.
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

// These names come from the same tables the file uses, so they match what the XML holds.
QString bandKindName(BandKind kind)
{
    return nameOf(kBandKinds, kind);
}

QString objectKindName(ObjectKind kind)
{
    return nameOf(kObjectKinds, kind);
}

QString barcodeTypeName(BarcodeType type)
{
    return nameOf(kBarcodes, type);
}

}  // namespace reports
