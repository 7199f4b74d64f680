/*
 * Builds an Excel 97-2003 workbook stream in memory and writes it into an OLE2 container through
 * libgsf. Callers add sheets and cells, and each cell is encoded at once into its sheet's byte
 * array. Texts go into a shared string list with a hash that removes repeats, and custom number
 * formats go into a list that maps to cell formats from index 20 on. write() lays out the globals,
 * then each sheet's head, cells and tail, and patches the sheet offsets before handing the pieces
 * to a sink. stream() collects those pieces, and save() pipes them into the container's Workbook
 * stream.
 */
#include "reports/xls/BiffWorkbook.h"

#include "reports/tables/AtomicFile.h"
#include "reports/xls/XlsError.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace xls {

namespace {

// BIFF8 record identifiers.
enum : quint16 {
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecWindow2 = 0x023E,
    RecBof = 0x0809,
};

// Largest data part of one record; writeSst opens a CONTINUE record before a string piece would
// pass it.
constexpr int MaxRecordData = 8224;

// Number formats: ours start where the built-in ones end.
enum : quint16 { FmtDate = 164, FmtDateTime = 165, FmtTime = 166, FmtCustom = 167 };
// write() emits four plain fonts, which take indices 0 to 3, and then the bold one, which takes
// index 5.
constexpr quint16 FontBold = 5;        // font index 4 does not exist in BIFF
// A custom code at position k of m_formats gets cell format 20+k and number format 167+k.
constexpr quint16 FirstCustomXf = 20;  // after the 16 built-in XFs and our four

// Records are written in place and their lengths patched afterwards, so an offset from begin()
// stays valid only for this Buffer.
class Buffer {
public:
    QByteArray bytes;

    int size() const { return int(bytes.size()); }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // Overwrites bytes already written; at plus the value's size must lie inside bytes.
    void patch32(int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); }
    void patch16(int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); }

    // Records: begin() writes the header, end() fills in the length.
    int begin(quint16 id)
    {
        // The length is written as 0 for end() to fill in, and the returned offset is what end()
        // needs.
        const int start = size();
        u16(id);
        u16(0);
        return start;
    }
    // The length counts only the data after the 4-byte header: a record begun at 100, with the
    // size now 110, gets 6.
    void end(int start) { patch16(start + 2, quint16(size() - start - 4)); }
    // For data known in full, such as the empty EOF records.
    void record(quint16 id, const QByteArray &data)
    {
        u16(id);
        u16(quint16(data.size()));
        bytes.append(data);
    }
};

// XLUnicodeString: 16-bit count, flags (always UTF-16 here), characters.
void unicodeString(Buffer &b, const QString &s)
{
    // The count is in UTF-16 units and flag 0x01 marks uncompressed 16-bit characters, so the
    // string takes 3 + 2·size bytes.
    b.u16(quint16(s.size()));
    b.u8(0x01);
    b.utf16(s);
}
// ShortXLUnicodeString: 8-bit count.
void shortUnicodeString(Buffer &b, const QString &s)
{
    // Sheet names reach this cut to 31 units by addSheet, well inside the 8-bit count.
    b.u8(quint8(s.size()));
    b.u8(0x01);
    b.utf16(s);
}

// write() passes type 0x0005 for the globals and 0x0010 for each worksheet.
void bof(Buffer &b, quint16 type)
{
    const int r = b.begin(RecBof);
    b.u16(0x0600);   // BIFF8
    b.u16(type);
    b.u16(0x0DBB);   // build
    b.u16(0x07CC);   // year
    b.u32(0);
    b.u32(0x00000006);   // lowest BIFF version that may read the file
    b.end(r);
}

void font(Buffer &b, bool bold)
{
    const int r = b.begin(RecFont);
    b.u16(200);      // 10 pt in twips
    b.u16(0);
    b.u16(0x7FFF);   // automatic colour
    // The weight is 700 for bold and 400 for normal.
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    shortUnicodeString(b, QStringLiteral("Arial"));
    b.end(r);
}

void format(Buffer &b, quint16 index, const QString &code)
{
    const int r = b.begin(RecFormat);
    b.u16(index);
    unicodeString(b, code);
    b.end(r);
}

// style picks a style format with no parent or a cell format under style 0. The used-attributes
// byte flags the number format and the font only when they differ from index 0: the Date format
// (font 0, format 164) gets 0x04, and Bold (font 5, format 0) gets 0x08.
void xf(Buffer &b, quint16 fontIndex, quint16 formatIndex, bool style)
{
    const int r = b.begin(RecXf);
    b.u16(fontIndex);
    b.u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001);   // locked; a style has no parent, a cell format has style 0
    b.u8(0x20);                        // aligned to the bottom
    b.u8(0);
    b.u8(0);
    quint8 used = 0;
    if (!style) {
        if (formatIndex != 0)
            used |= 0x04;
        if (fontIndex != 0)
            used |= 0x08;
    }
    b.u8(used);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);   // automatic pattern colours
    b.end(r);
}

// The shared string table, split over CONTINUE records as BIFF8 wants:
// a string's header never breaks, and a string that continues in the next
// record starts it with a fresh flags byte.
struct SstBucket {
    // Offset of the string's header from the start of the whole stream; this holds because the
    // globals Buffer starts the stream.
    quint32 streamPos;
    // Offset of the same byte from the start of its SST or CONTINUE record, header included.
    quint16 recordOffset;
};

// Returns where every bucketSize-th string starts, for EXTSST. room() is the data space left in
// the current record, and next() closes that record and opens a CONTINUE.
QVector<SstBucket> writeSst(Buffer &b, const QStringList &strings, quint32 references, int bucketSize)
{
    QVector<SstBucket> buckets;
    int record = b.begin(RecSst);
    b.u32(references);
    b.u32(quint32(strings.size()));
    auto room = [&] { return MaxRecordData - (b.size() - record - 4); };
    auto next = [&] {
        b.end(record);
        record = b.begin(RecContinue);
    };
    for (int i = 0; i < strings.size(); ++i) {
        const QString &s = strings.at(i);
        // Keeps the 3-byte header and at least one character in the same record, so a header never
        // splits.
        if (room() < 3 + 2)
            next();
        if (i % bucketSize == 0)
            buckets.append({quint32(b.size()), quint16(b.size() - record)});
        b.u16(quint16(s.size()));
        b.u8(0x01);
        int done = 0;
        while (done < s.size()) {
            // Counts whole characters only: with 7 bytes left, 3 fit and the odd byte stays
            // unused.
            int fits = room() / 2;
            if (fits == 0) {
                next();
                // The continued piece's flags byte uses one byte of the new record's room before
                // fits is counted.
                b.u8(0x01);
                fits = room() / 2;
            }
            const int n = std::min<int>(fits, int(s.size()) - done);
            b.utf16(s.mid(done, n));
            done += n;
        }
    }
    b.end(record);
    return buckets;
}

void ensureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Appends little-endian values to a sheet's cell records without a Buffer's
// bookkeeping: cells are the bulk of a workbook.
inline void put16(char *&p, quint16 v)
{
    qToLittleEndian(v, p);
    p += 2;
}

}  // namespace

BiffWorkbook::BiffWorkbook() = default;

// Linear search: the first code gives 20, a second distinct code 21, and a repeat of the first
// gives 20 again.
quint16 BiffWorkbook::numberStyle(const QString &formatCode)
{
    const qsizetype found = m_formats.indexOf(formatCode);
    if (found >= 0)
        return quint16(FirstCustomXf + found);
    m_formats.append(formatCode);
    return quint16(FirstCustomXf + m_formats.size() - 1);
}

void BiffWorkbook::addSheet(const QString &name)
{
    QString clean = name;
    for (QChar c : QStringLiteral(":\\/?*[]"))
        clean.replace(c, QLatin1Char('_'));
    // The cut comes after the replacement, so the name ends with at most 31 UTF-16 units.
    clean = clean.left(31);
    if (clean.isEmpty())
        clean = QStringLiteral("Sayfa%1").arg(m_sheets.size() + 1);
    Sheet sheet;
    sheet.name = clean;
    m_sheets.append(sheet);
}

void BiffWorkbook::setColumnWidth(int column, double characters)
{
    // A width before any sheet opens a default-named sheet, just as a first cell does.
    if (m_sheets.isEmpty())
        addSheet(QString());
    // Out-of-range columns and non-positive widths are dropped. The cap at 255 keeps
    // characters·256 within 16 bits in write().
    if (column >= 0 && column < MaxColumns && characters > 0)
        m_sheets.last().widths.append({column, std::min(255.0, characters)});
}

void BiffWorkbook::checkCell(int row, int column)
{
    // Rows run from 0 to 65535 and columns from 0 to 255; the message shows them 1-based.
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw Error(QStringLiteral("Excel 97-2003 çalışma sayfası en fazla %1 satır ve %2 kolon alabilir "
                                   "(satır %3, kolon %4).")
                        .arg(MaxRows)
                        .arg(MaxColumns)
                        .arg(row + 1)
                        .arg(column + 1));
}

// Each cell must come strictly after the previous one: after (2,5), the cell (2,3) throws and
// (3,0) passes. The used range grows with each accepted cell.
BiffWorkbook::Sheet &BiffWorkbook::cellSheet(int row, int column)
{
    if (m_sheets.isEmpty())
        addSheet(QString());
    Sheet &s = m_sheets.last();
    checkCell(row, column);
    if (row < s.lastCellRow || (row == s.lastCellRow && column <= s.lastCellColumn))
        throw Error(QStringLiteral("Hücreler satır satır, soldan sağa yazılmalı (satır %1, kolon %2).")
                        .arg(row + 1)
                        .arg(column + 1));
    s.lastCellRow = row;
    s.lastCellColumn = column;
    // Rows only grow, so the first cell fixes firstRow and each cell sets lastRow. Columns can
    // fall back across rows, hence min and max.
    if (s.firstRow < 0)
        s.firstRow = row;
    s.lastRow = row;
    s.firstColumn = std::min(s.firstColumn, column);
    s.lastColumn = std::max(s.lastColumn, column);
    return s;
}

// Length counts the 6 bytes of row, column and format plus the value, as in 14 for NUMBER with its
// 8-byte double.
void BiffWorkbook::cellHeader(Sheet &sheet, quint16 record, quint16 length, int row, int column, quint16 style)
{
    const qsizetype at = sheet.cells.size();
    // Grows the array once and writes the 10 header bytes in place.
    sheet.cells.resize(at + 4 + 6);
    char *p = sheet.cells.data() + at;
    put16(p, record);
    put16(p, length);
    put16(p, quint16(row));
    put16(p, quint16(column));
    put16(p, style);
}

void BiffWorkbook::number(int row, int column, double value, quint16 style)
{
    Sheet &s = cellSheet(row, column);
    cellHeader(s, RecNumber, 14, row, column, style);
    char b[8];
    qToLittleEndian(value, b);
    s.cells.append(b, 8);
}

void BiffWorkbook::text(int row, int column, const QString &value, quint16 style)
{
    Sheet &s = cellSheet(row, column);
    // The cut comes before the lookup, so long texts that share their first 32767 units share one
    // string.
    const QString cut = value.size() > MaxText ? value.left(MaxText) : value;
    auto found = m_stringIndex.constFind(cut);
    if (found == m_stringIndex.cend()) {
        found = m_stringIndex.insert(cut, quint32(m_strings.size()));
        m_strings.append(cut);
    }
    // Counts every LABELSST, repeats included; the SST header carries this total as well as the
    // unique count.
    ++m_stringReferences;
    cellHeader(s, RecLabelSst, 10, row, column, style);
    char b[4];
    // The value is the string's 0-based position in m_strings.
    qToLittleEndian(found.value(), b);
    s.cells.append(b, 4);
}

void BiffWorkbook::boolean(int row, int column, bool value, quint16 style)
{
    Sheet &s = cellSheet(row, column);
    cellHeader(s, RecBoolErr, 8, row, column, style);
    // The second byte 0 marks a boolean value rather than an error code.
    s.cells.append(char(value ? 1 : 0));
    s.cells.append(char(0));
}

bool BiffWorkbook::dateSerial(const QDate &date, double *serial)
{
    // Excel counts 1 = 01.01.1900 and keeps a 29.02.1900 that never was, so
    // from 01.03.1900 on its serial is the plain day count since 30.12.1899.
    static const QDate base(1899, 12, 30);
    if (!date.isValid())
        return false;
    qint64 days = base.daysTo(date);
    // Before 01.03.1900 the count drops by one: 28.02.1900 is 60 days after the base and gets 59,
    // and 01.01.1900 gets 1.
    if (days < 61)
        --days;
    // 31.12.1899 ends at 0, and earlier dates end below 0.
    if (days < 1)
        return false;
    *serial = double(days);
    return true;
}

double BiffWorkbook::timeFraction(const QTime &time)
{
    // The share of a 24-hour day: 12:00:00 gives 0.5. Added to a date serial, it gives a DateTime
    // value.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// All heads and tails are built before the first piece goes out, because the sheet offsets in the
// globals need their sizes.
void BiffWorkbook::write(const std::function<void(const QByteArray &)> &put) const
{
    // Works on a copy, so an empty workbook still gets one sheet in the stream without changing
    // the object.
    QVector<Sheet> sheets = m_sheets;
    if (sheets.isEmpty()) {
        Sheet empty;
        empty.name = QStringLiteral("Sayfa1");
        sheets.append(empty);
    }

    // --- workbook globals ---------------------------------------------------
    Buffer g;
    bof(g, 0x0005);
    {
        const int r = g.begin(RecCodePage);
        g.u16(1200);   // strings are UTF-16
        g.end(r);
    }
    {
        // Window position and size, flags, the active and first visible tab, one selected tab, and
        // the tab bar ratio.
        const int r = g.begin(RecWindow1);
        g.u16(360);
        g.u16(270);
        g.u16(14940);
        g.u16(9150);
        g.u16(0x0038);   // horizontal and vertical scroll bars, sheet tabs
        g.u16(0);        // first sheet shown
        g.u16(0);
        g.u16(1);
        g.u16(600);
        g.end(r);
    }
    {
        const int r = g.begin(RecDateMode);
        g.u16(0);   // 1900 date system
        g.end(r);
    }
    for (int i = 0; i < 4; ++i)
        font(g, false);
    font(g, true);   // index 5
    format(g, FmtDate, QStringLiteral("dd.mm.yyyy"));
    format(g, FmtDateTime, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    format(g, FmtTime, QStringLiteral("hh:mm:ss"));
    for (int i = 0; i < m_formats.size(); ++i)
        format(g, quint16(FmtCustom + i), m_formats.at(i));
    // The index of a cell format is its position among the XF records. This order fixes the Style
    // values 15 to 19 and the indices numberStyle returns.
    for (int i = 0; i < 15; ++i)
        xf(g, 0, 0, true);
    xf(g, 0, 0, false);              // 15 General
    xf(g, 0, FmtDate, false);        // 16 Date
    xf(g, 0, FmtDateTime, false);    // 17 DateTime
    xf(g, 0, FmtTime, false);        // 18 Time
    xf(g, FontBold, 0, false);       // 19 Bold
    // One cell format per code, in m_formats order, so format 20+k uses number format 167+k.
    for (int i = 0; i < m_formats.size(); ++i)
        xf(g, 0, quint16(FmtCustom + i), false);
    {
        const int r = g.begin(RecStyle);
        g.u16(0x8000);   // built-in style on XF 0
        g.u8(0);         // "Normal"
        g.u8(0xFF);
        g.end(r);
    }
    QVector<int> sheetOffsetAt;
    for (const Sheet &sheet : sheets) {
        const int r = g.begin(RecBoundSheet);
        // Position of the offset field inside g, patched once every sheet's size is known.
        sheetOffsetAt.append(g.size());
        g.u32(0);   // patched once the sheets' places are known
        g.u8(0);    // visible
        g.u8(0);    // worksheet
        shortUnicodeString(g, sheet.name);
        g.end(r);
    }
    // Holds EXTSST to about 128 buckets of at least 8 strings each: 100 strings give 8, and 5000
    // give 40.
    const int bucketSize = std::max(8, int((m_strings.size() + 127) / 128));
    // Written after BOUNDSHEET, and g is only patched afterwards, so the bucket positions stay
    // true.
    const QVector<SstBucket> buckets = writeSst(g, m_strings, m_stringReferences, bucketSize);
    {
        const int r = g.begin(RecExtSst);
        // Each bucket entry is the stream position, the offset within its record and a reserved
        // zero.
        g.u16(quint16(bucketSize));
        for (const SstBucket &bk : buckets) {
            g.u32(bk.streamPos);
            g.u16(bk.recordOffset);
            g.u16(0);
        }
        g.end(r);
    }
    g.record(RecEof, {});

    // --- the worksheets: each one's records before and after its cells -----
    QVector<QByteArray> heads, tails;
    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet &sheet = sheets.at(i);
        Buffer h;
        bof(h, 0x0010);
        for (const auto &[column, characters] : sheet.widths) {
            const int r = h.begin(RecColInfo);
            h.u16(quint16(column));
            h.u16(quint16(column));
            // Width is in 1/256 of a character, so 20 characters give 5120.
            h.u16(quint16(characters * 256));
            // The column's cell format is General.
            h.u16(General);
            h.u16(0);
            h.u16(0);
            h.end(r);
        }
        {
            // firstRow stays -1 until a cell is written.
            const bool empty = sheet.firstRow < 0;
            const int r = h.begin(RecDimensions);
            h.u32(empty ? 0 : quint32(sheet.firstRow));
            // The last row and column are stored one past the end: cells in rows 0 to 9 give 0 and
            // 10.
            h.u32(empty ? 0 : quint32(sheet.lastRow + 1));
            h.u16(empty ? 0 : quint16(sheet.firstColumn));
            h.u16(empty ? 0 : quint16(sheet.lastColumn + 1));
            h.u16(0);
            h.end(r);
        }
        heads.append(h.bytes);
        Buffer t;
        {
            const int r = t.begin(RecWindow2);
            // grid, headers, zeros, outline symbols; the first sheet selected and shown
            t.u16(i == 0 ? 0x06B6 : 0x00B6);
            t.u16(0);
            t.u16(0);
            // The first visible row and column are 0, the gridline colour index is 64, and the
            // zoom fields are 0.
            t.u16(64);
            t.u16(0);
            t.u16(0);
            t.u16(0);
            t.u32(0);
            t.end(r);
        }
        t.record(RecEof, {});
        tails.append(t.bytes);
    }
    // Sheets follow the globals directly, so with 3000 bytes of globals and a 500-byte first
    // sheet, the offsets are 3000 and 3500. After the loop, offset is the stream's full length,
    // which the padding test uses.
    quint32 offset = quint32(g.size());
    for (int i = 0; i < sheets.size(); ++i) {
        g.patch32(sheetOffsetAt.at(i), offset);
        offset += quint32(heads.at(i).size() + sheets.at(i).cells.size() + tails.at(i).size());
    }

    put(g.bytes);
    for (int i = 0; i < sheets.size(); ++i) {
        put(heads.at(i));
        put(sheets.at(i).cells);
        put(tails.at(i));
    }
    // Older readers expect the workbook in the container's regular sectors,
    // which holds for streams of 4096 bytes and more.
    if (offset < 4096)
        put(QByteArray(4096 - offset, '\0'));
}

// Joins the pieces, so the result holds a full copy of every sheet's cells.
QByteArray BiffWorkbook::stream() const
{
    QByteArray bytes;
    write([&bytes](const QByteArray &piece) { bytes.append(piece); });
    return bytes;
}

void BiffWorkbook::save(const QString &path) const
{
    ensureGsf();
    tables::AtomicFile file(path);
    FILE *stdio = file.stdioStream();
    // TRUE keeps the FILE open when gsf closes its output, leaving that stream to AtomicFile.
    GsfOutput *sink = gsf_output_stdio_new_FILE(QFile::encodeName(path).constData(), stdio, TRUE);
    if (!sink)
        file.fail(errno);
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    GsfOutput *book = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = book != nullptr;
    int writeError = 0;
    // Once a write fails, later pieces are skipped. errno is cleared first, so writeError holds
    // only what this write set.
    write([&](const QByteArray &piece) {
        if (!ok || piece.isEmpty())
            return;
        errno = 0;
        ok = gsf_output_write(book, size_t(piece.size()), reinterpret_cast<const guint8 *>(piece.constData()));
        if (!ok)
            writeError = errno;
    });
    if (book) {
        // Both closes run even after a failed write, and their results fold into ok.
        ok = gsf_output_close(book) && ok;
        g_object_unref(book);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    // ferror catches stdio errors that gsf did not report. writeError is preferred over errno,
    // which later calls may have changed.
    if (!ok || std::ferror(stdio))
        file.fail(writeError ? writeError : errno);
    // Reached only when every step succeeded or file.fail did not end the call.
    file.commit();
}

}  // namespace xls
