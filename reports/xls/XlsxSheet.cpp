/*
 * Reads the first worksheet of an .xlsx package with libgsf and Qt's XML stream reader into a
 * CellSheet of texts. openXlsxSheet follows the package relationships to the workbook part, takes
 * the date system and the first sheet's relationship id from it, then loads the shared strings and
 * the styles (reduced to what each cell format shows) before parsing the sheet. Every part goes
 * through readAll with size limits. A missing workbook or sheet part, an oversized part, a bad
 * reference or an XML error makes the whole file unreadable (nullptr).
 */
#include "reports/xls/XlsxSheet.h"

#include "reports/xls/CellSheet.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-open-pkg-utils.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace xls {

namespace {

// Transitional and strict relationship namespaces.
const char *const RelationshipBases[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
};

// The deleter for the GObject-based gsf inputs held in InputPtr; a null pointer is skipped.
struct Unref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
using InputPtr = std::unique_ptr<GsfInput, Unref>;

// A part of the workbook may unpack to no more than this: far beyond any
// staff list, far below what would exhaust the desk's memory.
constexpr gsf_off_t MaxPartSize = 256LL * 1024 * 1024;
// Deflate packs at most about 1:1032, so a part cannot really unpack to more
// than this many times the whole file's size.
constexpr gsf_off_t MaxPackingRatio = 1100;

// What a zip part unpacks to, read in pieces. The size the zip declares is
// not trusted: a part that claims more than the file can hold, or more than
// the limit, or that ends before its declared size, is unreadable (nullopt).
std::optional<QByteArray> readAll(GsfInput *in, gsf_off_t fileSize) {
    const gsf_off_t size = gsf_input_size(in);
    // For example, a 10 KB file allows each part at most 11,000 KB, whatever the zip claims;
    // larger files are capped by MaxPartSize instead.
    if (size < 0 || size > MaxPartSize || size > fileSize * MaxPackingRatio)
        return std::nullopt;
    QByteArray bytes;
    constexpr gsf_off_t Piece = 64 * 1024;
    for (gsf_off_t done = 0; done < size;) {
        const gsf_off_t n = std::min(Piece, size - done);
        // A null read means the part ended early or failed, which rejects the part rather than
        // returning a short text.
        const guint8 *data = gsf_input_read(in, size_t(n), nullptr);
        if (!data)
            return std::nullopt;
        bytes.append(reinterpret_cast<const char *>(data), qsizetype(n));
        done += n;
    }
    return bytes;
}

InputPtr openRelationByType(GsfInput *part, const char *kind) {
    // The transitional namespace is tried before the strict one, and the first relationship found
    // wins.
    for (const char *base : RelationshipBases) {
        const QByteArray type = QByteArray(base) + kind;
        if (GsfInput *in = gsf_open_pkg_open_rel_by_type(part, type.constData(), nullptr))
            return InputPtr(in);
    }
    return nullptr;
}

// Only "1" and "true" are true; any other text, including an empty one, is false.
bool isTrue(QStringView v) { return v == u"1" || v == u"true"; }

QString relationshipId(const QXmlStreamAttributes &attributes) {
    // Any namespace containing "relationships" is accepted, so the id is found under either
    // namespace form.
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == u"id" && a.namespaceUri().contains(u"relationships"))
            return a.value().toString();
    return QString();
}

// Text of a rich-text holder (<si>, <is>): its <t> runs, without the
// phonetic guides (<rPh>).
QString richText(QXmlStreamReader &xml) {
    QString text;
    int phonetic = 0;
    // The holder's own start tag has been read already, hence depth 1, and the loop stops at its
    // end tag. readElementText consumes a whole <t>, so only other elements change the depth, and
    // a <t> inside <rPh> is only counted, not read.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"rPh") {
                ++phonetic;
                ++depth;
            } else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText();
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"rPh")
                --phonetic;
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

enum class Shown { Number, Date, Time };

// What a number format shows: dates (days, months, years), times of day, or
// plain numbers. Quoted text, escaped characters and [..] sections (colours,
// locales) do not count; elapsed hours "[h]" do.
Shown formatShows(const QString &code) {
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            // A quoted literal is skipped whole; an unclosed quote ends the scan with what was
            // seen so far.
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Escape, padding and fill codes skip the character that follows them.
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                break;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            // A bracket holding only h, m or s letters is elapsed time, as in "[h]" or "[mm]".
            // Others, such as "[Red]", are ignored.
            if (!inner.isEmpty() && (inner.at(0) == u'h' || inner.at(0) == u'm' || inner.at(0) == u's')
                && inner.count(inner.at(0)) == inner.size())
                time = true;
            i = close;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    // "m" is a month unless hours or seconds appear. So "hh:mm" and "mm:ss" are times, "mm.yyyy"
    // and "m" alone are dates, and "General" is a number.
    if (date || (month && !time))
        return Shown::Date;
    if (time)
        return Shown::Time;
    return Shown::Number;
}

Shown builtInFormatShows(int id) {
    // Built-in format ids, used when no numFmt element redefines the id; any id outside these
    // ranges shows a plain number.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Shown::Time;
    return Shown::Number;
}

QVector<Shown> readStyles(const QByteArray &xmlText) {
    QHash<int, QString> custom;
    QVector<int> formats;
    QXmlStreamReader xml(xmlText);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt") {
                // numFmt definitions are collected wherever they stand; a later one with the same
                // id replaces the earlier one.
                custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                // Only an <xf> inside <cellXfs> counts, since a cell's s attribute indexes that
                // list; the <xf> elements of <cellStyleXfs> would shift the indices.
                formats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    QVector<Shown> shown;
    shown.reserve(formats.size());
    for (int id : formats)
        shown.append(custom.contains(id) ? formatShows(custom.value(id)) : builtInFormatShows(id));
    return shown;
}

QStringList readSharedStrings(const QByteArray &xmlText) {
    QStringList strings;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        // A shared string's index is the position of its <si>, which cells of type "s" refer to.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.append(richText(xml));
    }
    return strings;
}

bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "BC12" -> column 55, row 12; a part missing stays 0. False for anything
// else, and for a reference beyond the largest sheet (XFD1048576): counting
// stops there, long before a number could overflow.
bool parseReference(QStringView ref, int *row, int *column) {
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    for (; i < ref.size() && isAsciiLetter(ref.at(i)); ++i) {
        // Letters count in base 26 from A = 1, so "BC" gives 2 * 26 + 3 = 55; case is ignored.
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Checking after every letter or digit stops the count once it passes the sheet's limits,
        // long before qint64 could overflow.
        if (c > CellSheet::MaxColumns)
            return false;
    }
    for (; i < ref.size() && isAsciiDigit(ref.at(i)); ++i) {
        r = r * 10 + (ref.at(i).unicode() - '0');
        if (r > CellSheet::MaxRows)
            return false;
    }
    // Anything left after the digits, as in "A1B" or "$A$1", makes the reference invalid.
    if (i != ref.size())
        return false;
    *column = int(c);
    *row = int(r);
    return true;
}

// The number of a <row r="..."> (0 when the attribute is missing); false when
// it is no row of a sheet.
bool parseRowNumber(QStringView text, int *row) {
    if (text.isEmpty()) {
        *row = 0;
        return true;
    }
    // At most seven digits and nothing else, so toInt cannot overflow. The number must also be a
    // row that CellSheet::isCell accepts.
    if (text.size() > 7 || !std::all_of(text.begin(), text.end(), isAsciiDigit))
        return false;
    const int r = text.toInt();
    if (!CellSheet::isCell(r, 1))
        return false;
    *row = r;
    return true;
}

class XlsxSheet : public CellSheet {
public:
    bool load(const QByteArray &sheetXml, const QStringList &strings, const QVector<Shown> &styles,
              bool date1904) {
        QXmlStreamReader xml(sheetXml);
        int row = 0, column = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"row") {
                int r = 0;
                if (!parseRowNumber(xml.attributes().value(QLatin1String("r")), &r))
                    return false;
                // A <row> without r follows the previous row: after row 3 it is row 4. Column
                // counting restarts with each row.
                row = r > 0 ? r : row + 1;
                column = 0;
            } else if (xml.name() == u"c") {
                const QXmlStreamAttributes a = xml.attributes();
                int r = 0, c = 0;
                if (!parseReference(a.value(QLatin1String("r")), &r, &c))
                    return false;
                // A cell without r takes the current row (at least 1) and the column after the
                // previous cell, so three bare <c> elements in a row give columns 1, 2 and 3.
                row = r > 0 ? r : std::max(row, 1);
                column = c > 0 ? c : column + 1;
                if (!isCell(row, column))
                    return false;
                const QString type = a.value(QLatin1String("t")).toString();
                // A missing s reads as 0 and takes the first cell format. An index outside the
                // styles, or a missing styles part, shows a plain number.
                const int style = a.value(QLatin1String("s")).toInt();
                const Shown shown = style >= 0 && style < styles.size() ? styles.at(style) : Shown::Number;
                const QString value = cellText(xml, type, shown, strings, date1904);
                // An XML error found while reading the cell stops the load at once instead of
                // storing a partial value.
                if (xml.hasError())
                    return false;
                setCell(row, column, value);
            }
        }
        return !xml.hasError();
    }

private:
    // Reads the <c> element to its end and turns its value into text.
    static QString cellText(QXmlStreamReader &xml, const QString &type, Shown shown, const QStringList &strings,
                            bool date1904) {
        QString raw;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    raw = xml.readElementText();
                } else if (xml.name() == u"is") {
                    inlineText = richText(xml);
                    hasInline = true;
                } else {
                    // Other children, such as the <f> formula, are skipped whole, so only the
                    // cached <v> value is used.
                    xml.skipCurrentElement();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // An inline string normally carries <is>; a bare <v> is used when it is missing.
        if (type == u"inlineStr")
            return hasInline ? inlineText : raw;
        if (type == u"s") {
            bool ok = false;
            const int index = raw.toInt(&ok);
            // A bad or out-of-range shared-string index gives an empty text, not an error.
            return ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
        }
        if (type == u"str" || type == u"e")
            return raw;
        if (type == u"b")
            return raw.isEmpty() ? QString() : (isTrue(raw) ? QStringLiteral("True") : QStringLiteral("False"));
        if (type == u"d") {
            // Only the first 19 characters are parsed, which drops fractions of a second and
            // zones. An unparsable value is returned as written.
            const QDateTime dt = QDateTime::fromString(raw.left(19), Qt::ISODate);
            if (!dt.isValid())
                return raw;
            if (shown == Shown::Time)
                return dt.time().toString(QStringLiteral("HH:mm:ss"));
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        if (raw.isEmpty())
            return QString();
        bool ok = false;
        const double number = raw.toDouble(&ok);
        if (!ok)
            return raw;
        switch (shown) {
        case Shown::Date:
            // A date format goes through the DateTime kind, so a time of day still shows unless it
            // is midnight.
            return text::dateSerial(number, text::DateKind::DateTime, date1904);
        case Shown::Time:
            return text::dateSerial(number, text::DateKind::Time, date1904);
        case Shown::Number:
            break;
        }
        return text::number(number);
    }
};

}  // namespace

std::unique_ptr<XlsReader::Sheet> openXlsxSheet(const QString &path) {
    static std::once_flag once;
    // gsf_init runs once per process, even when several threads open files at the same time.
    std::call_once(once, [] { gsf_init(); });

    // QFile::encodeName gives the path in the file system's encoding for the C library.
    InputPtr file(gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr));
    if (!file)
        return nullptr;
    const gsf_off_t fileSize = gsf_input_size(file.get());
    InputPtr zip(reinterpret_cast<GsfInput *>(gsf_infile_zip_new(file.get(), nullptr)));
    if (!zip)
        return nullptr;
    InputPtr workbook = openRelationByType(zip.get(), "officeDocument");
    if (!workbook)
        return nullptr;

    // The first <sheet> of the workbook is the first tab.
    QString sheetId;
    bool date1904 = false;
    {
        const std::optional<QByteArray> workbookXml = readAll(workbook.get(), fileSize);
        if (!workbookXml)
            return nullptr;
        QXmlStreamReader xml(*workbookXml);
        // The loop stops at the first <sheet>, which is the first tab; a workbookPr seen before it
        // sets the 1904 date system.
        while (!xml.atEnd() && sheetId.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr")
                date1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
            else if (xml.name() == u"sheet")
                sheetId = relationshipId(xml.attributes());
        }
    }
    if (sheetId.isEmpty())
        return nullptr;
    InputPtr sheetPart(gsf_open_pkg_open_rel_by_id(workbook.get(), sheetId.toUtf8().constData(), nullptr));
    if (!sheetPart)
        return nullptr;

    QStringList strings;
    // Shared strings and styles are optional: a workbook without them reads with no strings and
    // plain numbers, but a present part that cannot be read rejects the file.
    if (InputPtr shared = openRelationByType(workbook.get(), "sharedStrings")) {
        const std::optional<QByteArray> xml = readAll(shared.get(), fileSize);
        if (!xml)
            return nullptr;
        strings = readSharedStrings(*xml);
    }
    QVector<Shown> styles;
    if (InputPtr stylePart = openRelationByType(workbook.get(), "styles")) {
        const std::optional<QByteArray> xml = readAll(stylePart.get(), fileSize);
        if (!xml)
            return nullptr;
        styles = readStyles(*xml);
    }

    const std::optional<QByteArray> sheetXml = readAll(sheetPart.get(), fileSize);
    auto sheet = std::make_unique<XlsxSheet>();
    if (!sheetXml || !sheet->load(*sheetXml, strings, styles, date1904))
        return nullptr;
    return sheet;
}

}  // namespace xls
