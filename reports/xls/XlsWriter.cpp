#include "reports/xls/XlsWriter.h"

#include "reports/xls/XlsError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTime>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cmath>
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

constexpr int MaxRecordData = 8224;
constexpr int MaxCellText = 32767;   // what a spreadsheet cell holds

// Cell formats: the 16 built-in XFs come first (0-14 styles, 15 the default
// cell format), then ours.
enum : quint16 {
    XfDefault = 15,
    XfDate = 16,
    XfDateTime = 17,
    XfTime = 18,
    XfBold = 19,
};
enum : quint16 { FmtDate = 164, FmtDateTime = 165, FmtTime = 166 };
constexpr quint16 FontBold = 5;   // font index 4 does not exist in BIFF

class Buffer {
public:
    QByteArray bytes;

    int size() const { return int(bytes.size()); }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        bytes.append(b, 8);
    }
    void utf16(const QString &s) {
        for (QChar c : s)
            u16(c.unicode());
    }
    void patch32(int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); }
    void patch16(int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); }

    // Records: begin() writes the header, end() fills in the length.
    int begin(quint16 id) {
        const int start = size();
        u16(id);
        u16(0);
        return start;
    }
    void end(int start) { patch16(start + 2, quint16(size() - start - 4)); }
    void record(quint16 id, const QByteArray &data) {
        u16(id);
        u16(quint16(data.size()));
        bytes.append(data);
    }
};

// XLUnicodeString: 16-bit count, flags (always UTF-16 here), characters.
void unicodeString(Buffer &b, const QString &s) {
    b.u16(quint16(s.size()));
    b.u8(0x01);
    b.utf16(s);
}
// ShortXLUnicodeString: 8-bit count.
void shortUnicodeString(Buffer &b, const QString &s) {
    b.u8(quint8(s.size()));
    b.u8(0x01);
    b.utf16(s);
}

void bof(Buffer &b, quint16 type) {
    const int r = b.begin(RecBof);
    b.u16(0x0600);   // BIFF8
    b.u16(type);
    b.u16(0x0DBB);   // build
    b.u16(0x07CC);   // year
    b.u32(0);
    b.u32(0x00000006);   // lowest BIFF version that may read the file
    b.end(r);
}

void font(Buffer &b, bool bold) {
    const int r = b.begin(RecFont);
    b.u16(200);      // 10 pt in twips
    b.u16(0);
    b.u16(0x7FFF);   // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    shortUnicodeString(b, QStringLiteral("Arial"));
    b.end(r);
}

void format(Buffer &b, quint16 index, const QString &code) {
    const int r = b.begin(RecFormat);
    b.u16(index);
    unicodeString(b, code);
    b.end(r);
}

void xf(Buffer &b, quint16 fontIndex, quint16 formatIndex, bool style) {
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

// Excel counts 1 = 01.01.1900 and keeps a 29.02.1900 that never was, so
// from 01.03.1900 on its serial is the plain day count since 30.12.1899.
// Days before 1900 have no serial; the caller writes them as text.
bool dateSerial(const QDate &date, double *serial) {
    static const QDate base(1899, 12, 30);
    qint64 days = base.daysTo(date);
    if (days < 61)
        --days;
    if (days < 1)
        return false;
    *serial = double(days);
    return true;
}

double timeFraction(const QTime &time) { return time.msecsSinceStartOfDay() / 86400000.0; }

// The shared string table, split over CONTINUE records as BIFF8 wants:
// a string's header never breaks, and a string that continues in the next
// record starts it with a fresh flags byte.
struct SstBucket {
    quint32 streamPos;
    quint16 recordOffset;
};

QVector<SstBucket> writeSst(Buffer &b, const QStringList &strings, quint32 references, int bucketSize) {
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
        if (room() < 3 + 2)
            next();
        if (i % bucketSize == 0)
            buckets.append({quint32(b.size()), quint16(b.size() - record)});
        b.u16(quint16(s.size()));
        b.u8(0x01);
        int done = 0;
        while (done < s.size()) {
            int fits = room() / 2;
            if (fits == 0) {
                next();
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

void ensureGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

}  // namespace

void XlsWriter::setSheetName(const QString &name) {
    // Characters a sheet name may not hold, and its length limit.
    QString clean = name;
    for (QChar c : QStringLiteral(":\\/?*[]"))
        clean.replace(c, QLatin1Char('_'));
    clean = clean.left(31);
    m_sheetName = clean.isEmpty() ? QStringLiteral("Sayfa1") : clean;
}

void XlsWriter::setCell(int row, int column, const QVariant &value) {
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw Error(QStringLiteral("Excel 97-2003 çalışma sayfası en fazla %1 satır ve %2 kolon alabilir "
                                   "(satır %3, kolon %4).")
                        .arg(MaxRows)
                        .arg(MaxColumns)
                        .arg(row + 1)
                        .arg(column + 1));
    Cell &c = m_cells[key(row, column)];
    c.value = value;
}

void XlsWriter::setHeader(const QStringList &captions) {
    for (int i = 0; i < captions.size(); ++i) {
        setCell(0, i, captions.at(i));
        m_cells[key(0, i)].bold = true;
    }
}

void XlsWriter::setColumnWidth(int column, double characters) {
    if (column >= 0 && column < MaxColumns && characters > 0)
        m_widths[column] = characters;
}

QVariant XlsWriter::cell(int row, int column) const {
    return m_cells.value(key(row, column)).value;
}

int XlsWriter::rowCount() const {
    return m_cells.isEmpty() ? 0 : int(m_cells.lastKey() >> 8) + 1;
}

int XlsWriter::columnCount() const {
    int n = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        n = std::max(n, int(it.key() & 0xFF) + 1);
    return n;
}

QByteArray XlsWriter::workbookStream() const {
    // Turn every value into what BIFF stores: a number with its format, a
    // boolean, or an index into the shared strings.
    struct Out {
        quint16 row, column, xf;
        enum { Number, Text, Bool } kind;
        double number;
        quint32 sst;
        bool flag;
    };
    QVector<Out> cells;
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    quint32 references = 0;
    int firstRow = -1, lastRow = -1, firstCol = MaxColumns, lastCol = -1;

    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const QVariant &v = it.value().value;
        if (v.isNull() || !v.isValid())
            continue;
        Out o{quint16(it.key() >> 8), quint16(it.key() & 0xFF), XfDefault, Out::Number, 0, 0, false};
        QString text;
        bool isText = false;
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            o.kind = Out::Bool;
            o.flag = v.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            o.number = v.toDouble();
            if (!std::isfinite(o.number))
                continue;
            break;
        case QMetaType::QDate:
            if (dateSerial(v.toDate(), &o.number)) {
                o.xf = XfDate;
            } else {
                isText = true;
                text = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            }
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dateSerial(dt.date(), &o.number)) {
                o.number += timeFraction(dt.time());
                o.xf = XfDateTime;
            } else {
                isText = true;
                text = dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            }
            break;
        }
        case QMetaType::QTime:
            if (!v.toTime().isValid())
                continue;
            o.number = timeFraction(v.toTime());
            o.xf = XfTime;
            break;
        case QMetaType::QByteArray:
            // Pictures and other binary columns have no place in a cell.
            continue;
        default:
            isText = true;
            text = v.toString();
            break;
        }
        if (isText) {
            if (text.isEmpty())
                continue;
            text.truncate(MaxCellText);
            o.kind = Out::Text;
            auto found = stringIndex.constFind(text);
            if (found == stringIndex.cend()) {
                found = stringIndex.insert(text, quint32(strings.size()));
                strings.append(text);
            }
            o.sst = found.value();
            ++references;
            if (it.value().bold)
                o.xf = XfBold;
        }
        cells.append(o);
        if (firstRow < 0)
            firstRow = o.row;
        lastRow = o.row;
        firstCol = std::min<int>(firstCol, o.column);
        lastCol = std::max<int>(lastCol, o.column);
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
        const int r = g.begin(RecWindow1);
        g.u16(360);
        g.u16(270);
        g.u16(14940);
        g.u16(9150);
        g.u16(0x0038);   // horizontal and vertical scroll bars, sheet tabs
        g.u16(0);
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
    for (int i = 0; i < 15; ++i)
        xf(g, 0, 0, true);
    xf(g, 0, 0, false);              // 15
    xf(g, 0, FmtDate, false);        // 16
    xf(g, 0, FmtDateTime, false);    // 17
    xf(g, 0, FmtTime, false);        // 18
    xf(g, FontBold, 0, false);       // 19
    {
        const int r = g.begin(RecStyle);
        g.u16(0x8000);   // built-in style on XF 0
        g.u8(0);         // "Normal"
        g.u8(0xFF);
        g.end(r);
    }
    int sheetOffsetAt;
    {
        const int r = g.begin(RecBoundSheet);
        sheetOffsetAt = g.size();
        g.u32(0);   // patched once the globals' length is known
        g.u8(0);    // visible
        g.u8(0);    // worksheet
        shortUnicodeString(g, m_sheetName);
        g.end(r);
    }
    const int bucketSize = std::max(8, int((strings.size() + 127) / 128));
    const QVector<SstBucket> buckets = writeSst(g, strings, references, bucketSize);
    {
        const int r = g.begin(RecExtSst);
        g.u16(quint16(bucketSize));
        for (const SstBucket &bk : buckets) {
            g.u32(bk.streamPos);
            g.u16(bk.recordOffset);
            g.u16(0);
        }
        g.end(r);
    }
    g.record(RecEof, {});
    g.patch32(sheetOffsetAt, quint32(g.size()));

    // --- the worksheet ------------------------------------------------------
    Buffer s = g;
    bof(s, 0x0010);
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it) {
        const int r = s.begin(RecColInfo);
        s.u16(quint16(it.key()));
        s.u16(quint16(it.key()));
        s.u16(quint16(std::min(255.0, it.value()) * 256));
        s.u16(XfDefault);
        s.u16(0);
        s.u16(0);
        s.end(r);
    }
    {
        const int r = s.begin(RecDimensions);
        s.u32(cells.isEmpty() ? 0 : quint32(firstRow));
        s.u32(cells.isEmpty() ? 0 : quint32(lastRow + 1));
        s.u16(cells.isEmpty() ? 0 : quint16(firstCol));
        s.u16(cells.isEmpty() ? 0 : quint16(lastCol + 1));
        s.u16(0);
        s.end(r);
    }
    for (const Out &o : cells) {
        switch (o.kind) {
        case Out::Number: {
            const int r = s.begin(RecNumber);
            s.u16(o.row);
            s.u16(o.column);
            s.u16(o.xf);
            s.f64(o.number);
            s.end(r);
            break;
        }
        case Out::Text: {
            const int r = s.begin(RecLabelSst);
            s.u16(o.row);
            s.u16(o.column);
            s.u16(o.xf);
            s.u32(o.sst);
            s.end(r);
            break;
        }
        case Out::Bool: {
            const int r = s.begin(RecBoolErr);
            s.u16(o.row);
            s.u16(o.column);
            s.u16(o.xf);
            s.u8(o.flag ? 1 : 0);
            s.u8(0);
            s.end(r);
            break;
        }
        }
    }
    {
        const int r = s.begin(RecWindow2);
        s.u16(0x06B6);   // grid, headers, zeros, outline symbols; selected and shown
        s.u16(0);
        s.u16(0);
        s.u16(64);
        s.u16(0);
        s.u16(0);
        s.u16(0);
        s.u32(0);
        s.end(r);
    }
    s.record(RecEof, {});
    // Older readers expect the workbook in the container's regular sectors,
    // which holds for streams of 4096 bytes and more.
    if (s.size() < 4096)
        s.bytes.append(QByteArray(4096 - s.size(), '\0'));
    return s.bytes;
}

void XlsWriter::save(const QString &path) const {
    const QByteArray stream = workbookStream();
    ensureGsf();

    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](const QString &reason) {
        throw Error(QStringLiteral("Dosya oluşturulamadı: %1\n%2").arg(shown, reason));
    };

    GError *err = nullptr;
    GsfOutput *sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!sink) {
        // The library names its temporary file before the reason; the
        // operator only needs the reason.
        QString reason = err ? QString::fromUtf8(err->message) : QString();
        if (err)
            g_error_free(err);
        const qsizetype colon = reason.lastIndexOf(QStringLiteral(": "));
        if (colon >= 0)
            reason = reason.mid(colon + 2);
        fail(reason);
    }
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    GsfOutput *book = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = book && gsf_output_write(book, size_t(stream.size()),
                                       reinterpret_cast<const guint8 *>(stream.constData()));
    QString reason;
    if (book) {
        if (!gsf_output_close(book) && ok) {
            ok = false;
            if (const GError *e = gsf_output_error(book))
                reason = QString::fromUtf8(e->message);
        }
        g_object_unref(book);
    }
    if (!gsf_output_close(GSF_OUTPUT(ole)) && ok) {
        ok = false;
        if (const GError *e = gsf_output_error(GSF_OUTPUT(ole)))
            reason = QString::fromUtf8(e->message);
    }
    g_object_unref(ole);
    if (!ok)
        fail(reason);
}

}  // namespace xls
