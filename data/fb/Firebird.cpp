/*
 * Wraps Firebird's object interface for the program. Error turns status vectors into classified
 * errors with texts for the operator. Database owns an attachment and a shared read-only
 * transaction, and handles losing a connection and making it again. Transaction starts its write
 * transaction only on first use. Query rewrites :NAME parameters to placeholders, prepares the
 * statement, packs parameters into the input message and decodes rows from the output message.
 * Every engine call goes through a Status whose check() raises db::Error and, when a Database is
 * named, marks it lost on connection errors.
 */
#include "data/fb/Firebird.h"

#include "data/fb/Win1254.h"

#include <exception>

#include <ibase.h>
#include <firebird/Interface.h>

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTime>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Firebird;

namespace db {

namespace {

// Each of these three accessors fetches its interface on first use and keeps it in a
// function-local static for the rest of the run.
IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    // The dispatcher picks the provider from the name: Remote for "host:path",
    // the embedded engine for a plain path.
    static IProvider *p = master()->getDispatcher();
    return p;
}

// Engine status codes looked for by makeError, the conversion helpers and classify; the trailing
// comments give their engine names.
constexpr qint64 kArithExcept = 335544321;      // isc_arith_except
constexpr qint64 kConvertError = 335544334;     // isc_convert_error
constexpr qint64 kTransliteration = 335544565;  // isc_transliteration_failed
constexpr qint64 kStringTruncation = 335544914; // isc_string_truncation
constexpr qint64 kNumericOutOfRange = 335544779;// isc_numeric_out_of_range
constexpr qint64 kRandom = 335544382;           // isc_random: a text argument
constexpr qint64 kExcept = 335544517;           // isc_except: a user exception
constexpr qint64 kExcept2 = 335544848;          // isc_except2
constexpr qint64 kNetworkError = 335544721;     // isc_network_error

// The message comes from the engine's formatter, and the code list keeps every isc_arg_gds code in
// order. For a user exception, the text arguments that follow its isc_random codes are gathered so
// that the exception's own message can be shown apart from the engine's wrapping.
Error makeError(IStatus *status)
{
    // The formatted text is bounded by this buffer, which starts empty so nothing stale is read if
    // the formatter writes nothing.
    char buffer[4096];
    buffer[0] = 0;
    util()->formatStatus(buffer, sizeof buffer, status);
    QVector<qint64> codes;
    // Texts that follow a user exception: its name, then its message.
    QStringList exceptionTexts;
    bool inException = false;
    qint64 lastCode = 0;
    const intptr_t *v = status->getErrors();
    // The vector is a run of tagged entries ending in isc_arg_end; most tags carry one value, but
    // isc_arg_cstring carries a length and then a pointer, which is why that branch steps over
    // two.
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        if (kind == isc_arg_cstring) {
            if (inException && lastCode == kRandom)
                exceptionTexts << win1254::decodeMixed(reinterpret_cast<const char *>(v[1]), qsizetype(v[0]));
            v += 2;
            continue;
        }
        if (kind == isc_arg_gds) {
            lastCode = qint64(*v);
            codes.append(lastCode);
            // Text arguments count as exception text only after an isc_except or isc_except2 code
            // and while the codes that follow are isc_random; any other code ends the run.
            if (lastCode == kExcept || lastCode == kExcept2)
                inException = true;
            else if (lastCode != kRandom)
                inException = false;
        } else if (kind == isc_arg_string && inException && lastCode == kRandom) {
            const char *text = reinterpret_cast<const char *>(*v);
            exceptionTexts << win1254::decodeMixed(text, qsizetype(std::strlen(text)));
        }
        ++v;
    }
    // Values quoted in the message (an exception's text) come in the
    // connection's code page, file names in UTF-8.
    Error error(win1254::decodeMixed(buffer, qsizetype(std::strlen(buffer))).trimmed(), codes);
    // With two or more texts the second is taken (the message after the exception's name),
    // otherwise the only one; for example texts ["NAME", "message"] give "message".
    if (!exceptionTexts.isEmpty())
        error.setExceptionText(exceptionTexts.value(exceptionTexts.size() >= 2 ? 1 : 0).trimmed());
    return error;
}

// A status vector of our own for one call sequence; check() turns an error
// into db::Error with the engine's text. With a connection named, a failure
// that means the connection broke marks it lost.
class Status {
public:
    // Each Status gets a fresh status object from the master and disposes it in the destructor, so
    // it lives for one call sequence and cannot be copied.
    explicit Status(Database *database = nullptr)
        : m_raw(master()->getStatus()), m_wrapper(m_raw), m_database(database)
    {
    }
    ~Status() { m_raw->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Overloading unary & lets `&st` be passed straight to interface calls that expect a
    // CheckStatusWrapper*, which records an error instead of throwing.
    CheckStatusWrapper *operator&() { return &m_wrapper; }
    bool failed() const { return m_raw->getState() & IStatus::STATE_ERRORS; }
    void check()
    {
        if (failed()) {
            Error e = makeError(m_raw);
            // Resetting the status before throwing lets a caller that catches the error keep using
            // the same Status for later calls.
            m_raw->init();
            // noteFailure acts only on connection errors: it marks the Database lost and stamps
            // the error with its name and loss flag.
            if (m_database)
                m_database->noteFailure(e);
            throw e;
        }
    }

private:
    IStatus *m_raw;
    CheckStatusWrapper m_wrapper;
    Database *m_database;
};

// Conversion and range errors are built with the engine's own wording and codes, so they classify
// and read like errors the server raises.
Error conversionError(const QVariant &value)
{
    return Error(QStringLiteral("conversion error from string \"%1\"").arg(value.toString()),
                 {kConvertError});
}

Error rangeError()
{
    return Error(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                "-numeric value is out of range"),
                 {kArithExcept, kNumericOutOfRange});
}

// Firebird's dates count days from 17 November 1858; QDate counts Julian days.
constexpr qint64 kDateBase = 2400001;

// Worked through: 17 November 1858 has Julian day 2400001 and encodes as 0, and the next day as 1.
// Times are in tenths of a millisecond: 1.5 s is 1500 ms and encodes as 15000. Decoding divides by
// 10, so anything finer than a millisecond is dropped.
ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kDateBase); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kDateBase); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// QChar counts as text too, so a single character is parsed like a string.
bool isTextVariant(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// A QDateTime or QDate is taken directly. Text is trimmed and tried in the day-first dotted forms
// (with seconds, without seconds, date only), then as ISO with and without milliseconds. Text that
// matches none gives an invalid QDateTime, which callers turn into a conversion error.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    default: break;
    }
    const QString s = v.toString().trimmed();
    for (const char *fmt : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    return dt;
}

// Text used both for parsing and for text parameters. Dates and times are written in ISO-like form
// with milliseconds, and floating values with 17 significant digits so they read back as the same
// double. Byte arrays are taken as UTF-8 and booleans become TRUE or FALSE.
QString variantText(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return v.toString();
    }
}

double toDouble(const QVariant &v)
{
    bool ok = false;
    double d = 0;
    if (isTextVariant(v))
        d = variantText(v).trimmed().toDouble(&ok);
    else
        d = v.toDouble(&ok);
    if (!ok)
        throw conversionError(v);
    return d;
}

// A scaled integer for NUMERIC/DECIMAL parameters (scale <= 0).
qint64 toScaled(const QVariant &v, int scale)
{
    if (scale == 0) {
        const int id = v.metaType().id();
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
            id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort ||
            id == QMetaType::Long || id == QMetaType::Char || id == QMetaType::UChar)
            return v.toLongLong();
        if (id == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        if (isTextVariant(v)) {
            bool ok = false;
            const qint64 n = variantText(v).trimmed().toLongLong(&ok);
            if (ok)
                return n;
        }
    }
    // A value that is not finite or is at or beyond this bound is refused before llround, whose
    // result has to fit a qint64.
    const double d = toDouble(v) * std::pow(10.0, -scale);
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw rangeError();
    return qint64(std::llround(d));
}

// A negative scale on an integer type means NUMERIC/DECIMAL, blob subtype 1 is text (Memo), and
// any type code not listed gives Unknown.
FieldType fieldTypeOf(unsigned type, int subType, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Numeric;
    case SQL_TEXT:
    case SQL_VARYING: return FieldType::Text;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// Where one message field lies in the buffer and how to decode it; offsets come from the metadata,
// so the buffer layout is never computed here.
struct FieldLayout {
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

QVector<FieldLayout> layoutOf(IMessageMetadata *meta)
{
    QVector<FieldLayout> out;
    if (!meta)
        return out;
    Status st;
    const unsigned n = meta->getCount(&st);
    st.check();
    out.resize(int(n));
    for (unsigned i = 0; i < n; ++i) {
        FieldLayout &f = out[int(i)];
        // Clearing the low bit drops Firebird's nullable flag from the type code, so the SQL_*
        // comparisons match nullable and non-nullable columns alike; nullness is read from the
        // separate indicator at nullOffset.
        f.type = meta->getType(&st, i) & ~1u;
        f.subType = meta->getSubType(&st, i);
        f.length = meta->getLength(&st, i);
        f.scale = meta->getScale(&st, i);
        f.charset = meta->getCharSet(&st, i);
        f.offset = meta->getOffset(&st, i);
        f.nullOffset = meta->getNullOffset(&st, i);
        st.check();
    }
    return out;
}

// Character sets by the engine's ids.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;

// UNICODE_FSS and UTF8 columns both carry UTF-8 bytes.
bool isUtf8(unsigned charset)
{
    return charset == kCharsetUtf8 || charset == kCharsetUnicodeFss;
}

// Bytes one character may take in a column's character set (UTF8 4,
// UNICODE_FSS 3, the single-byte sets 1).
int bytesPerCharacter(unsigned charset)
{
    // Turns a byte length into a character count: a UTF8 VARCHAR(10) reports length 40 and holds
    // 10 characters, while a WIN1254 VARCHAR(10) reports 10.
    switch (charset) {
    case kCharsetUtf8: return 4;
    case kCharsetUnicodeFss: return 3;
    default: return 1;
    }
}

// Every other character set, OCTETS included, is decoded as the WIN1254 code page.
QString decodeText(unsigned charset, const char *bytes, qsizetype size)
{
    if (isUtf8(charset))
        return QString::fromUtf8(bytes, size);
    return win1254::decode(bytes, size);
}

// The bytes of a text value for a parameter of character set `charset`;
// a character the code page cannot hold is refused, naming `field`.
QByteArray encodeText(unsigned charset, const QVariant &value, const QString &field)
{
    // Only a byte array bound to an OCTETS column passes through untouched; any other value is
    // turned into text first.
    if (charset == kCharsetOctets && value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = variantText(value);
    if (isUtf8(charset))
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    // A non-negative result is the index of the first character the code page cannot hold. That
    // character is reported with the field name, together with its low surrogate when it starts a
    // pair, so the message shows a whole character.
    const qsizetype bad = win1254::encode(text, bytes);
    if (bad >= 0) {
        const bool pair = text[bad].isHighSurrogate() && bad + 1 < text.size();
        throw Error::textNotInCodePage(field, text.mid(bad, pair ? 2 : 1));
    }
    return bytes;
}

// Read-write, read committed, record versions, no wait: a write that meets a lock fails at once
// with a lock conflict instead of waiting.
const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                              isc_tpb_rec_version, isc_tpb_nowait};

// Letters and digits in the Unicode sense, so a Turkish letter counts as part of a name.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Rewrites ":NAME" to "?" outside literals, quoted identifiers and comments;
// `positions` receives the upper-case name of every placeholder in order.
// Inside PSQL (an EXECUTE BLOCK's body, a procedure or trigger being defined)
// ":NAME" is a variable of the block, not a parameter.
QString rewriteParameters(const QString &sql, QStringList &positions)
{
    // Only the first 40 characters are examined, upper-cased and with white space runs made
    // single, so "execute   block" is still recognised.
    const QString head = sql.trimmed().left(40).toUpper().simplified();
    static const char *const ddl[] = {"CREATE", "ALTER", "RECREATE", "DROP", "DECLARE", "COMMENT", "GRANT", "REVOKE"};
    // Definitions pass through unchanged because their bodies use :NAME for PSQL variables. The
    // check after the word keeps a statement that starts with a longer identifier from matching.
    for (const char *word : ddl)
        if (head.startsWith(QLatin1String(word)) &&
            (head.size() == int(qstrlen(word)) || !isIdentifierChar(head[int(qstrlen(word))])))
            return sql;
    const bool block = head.startsWith(QLatin1String("EXECUTE BLOCK"));

    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Literals and quoted identifiers are copied whole, so ':X' inside a string stays text; an
        // unterminated one runs to the end of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Doubled quotes inside stay part of the literal.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const int end = qMin(j + 1, n);
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Comments are copied as they are, so a :NAME inside one never becomes a placeholder.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the statement.
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentifierChar(sql[i + 1]) &&
                   !(i > 0 && (isIdentifierChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':')))) {
            // A colon starts a parameter only when a name character follows and the character
            // before it is neither part of a name nor another colon. Example: "WHERE ID = :id AND
            // P = :Id" becomes "WHERE ID = ? AND P = ?" with positions ID, ID.
            int j = i + 1;
            while (j < n && isIdentifierChar(sql[j]))
                ++j;
            positions.append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else if (isIdentifierChar(c)) {
            // Whole words are consumed at once, so only a complete AS is matched and never the
            // letters inside a longer name such as ALIAS.
            int j = i;
            while (j < n && isIdentifierChar(sql[j]))
                ++j;
            // In an EXECUTE BLOCK, the first AS outside parentheses starts the body, which is
            // copied untouched. The depth count keeps CAST(x AS INTEGER) in the parameter list
            // from ending the scan. Example: "EXECUTE BLOCK (P INTEGER = :P) AS ... :V" rewrites
            // only :P.
            if (block && depth == 0 && j - i == 2 && sql.mid(i, 2).toUpper() == QLatin1String("AS")) {
                out += QStringView(sql).mid(i);  // the block's body
                break;
            }
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else {
            // Depth never drops below zero, so a stray closing parenthesis cannot make a later AS
            // look nested.
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                depth = qMax(0, depth - 1);
            out += c;
            ++i;
        }
    }
    return out;
}

// The eight bytes of a blob id as held in the message, kept as an opaque key that readBlob turns
// back into an ISC_QUAD.
QByteArray quadToBytes(const ISC_QUAD &q)
{
    return QByteArray(reinterpret_cast<const char *>(&q), int(sizeof q));
}

}  // namespace

// ---------------------------------------------------------------- Error

Error::Error(const QString &message, QVector<qint64> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_codes(std::move(codes)),
      m_kind(classify(m_codes))
{
}

// The kind is set directly because this error carries no engine codes, and classify would
// otherwise give Other.
Error Error::changedElsewhere(const QString &table, const QVariant &key)
{
    Error e(QStringLiteral("%1 %2: the row was changed or deleted by another connection; no row was written")
                .arg(table, key.toString()));
    e.m_kind = ErrorKind::ChangedElsewhere;
    return e;
}

// Uses the engine's truncation wording and codes so classify yields TextTooLong, and keeps field
// and limit for headline(). Example: limit 10 and actual 12 give "expected length 10, actual 12
// (FIELD)".
Error Error::textTooLong(const QString &field, int limit, int actual)
{
    Error e(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                           "-string right truncation\n"
                           "-expected length %1, actual %2 (%3)")
                .arg(limit)
                .arg(actual)
                .arg(field),
            {kArithExcept, kStringTruncation});
    e.m_field = field;
    e.m_limit = limit;
    return e;
}

Error Error::textNotInCodePage(const QString &field, const QString &character)
{
    // The first code point, so a character given as a surrogate pair reports its full value rather
    // than the high half; an empty character gives 0.
    const uint code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    Error e(QStringLiteral("Cannot transliterate character between character sets\n"
                           "-U+%1 (%2) is not in WIN1254 (%3)")
                .arg(code, 4, 16, QLatin1Char('0'))
                .arg(character, field),
            {kTransliteration});
    e.m_kind = ErrorKind::TextNotInCodePage;
    e.m_field = field;
    e.m_character = character;
    return e;
}

// Codes are tested in a fixed order, so when a vector holds several known codes the first group
// that matches wins. Connection loss comes before everything, then an engine in use, a missing
// database, a user exception, truncation and last lock conflicts; anything else is Other.
ErrorKind Error::classify(const QVector<qint64> &codes)
{
    // The whole vector counts: the code that matters is not always first.
    static const qint64 lost[] = {
        335544856,  // isc_att_shutdown: connection shutdown
        335544726,  // isc_net_read_err
        335544727,  // isc_net_write_err
        335544741,  // isc_lost_db_connection
        335544648,  // isc_conn_lost
        335544528,  // isc_shutdown: database shut down
        335544971,  // isc_net_server_shutdown
        kNetworkError,
    };
    const auto has = [&codes](qint64 c) { return codes.contains(c); };
    for (qint64 c : lost)
        if (has(c))
            return ErrorKind::ConnectionLost;
    if (has(335545107))  // "Database already opened with engine instance, incompatible with current"
        return ErrorKind::DatabaseInUse;
    // The second test needs both of its codes; either one alone is not taken as a missing
    // database.
    if (has(335544323) || (has(335544344) && has(335544734)))  // not a database; I/O error on open
        return ErrorKind::DatabaseMissing;
    if (has(kExcept) || has(kExcept2))
        return ErrorKind::SchemaException;
    if (has(kStringTruncation))
        return ErrorKind::TextTooLong;
    // deadlock, update conflict, concurrent transaction, lock conflict on no-wait
    if (has(335544336) || has(335544451) || has(335544878) || has(335544345))
        return ErrorKind::LockConflict;
    return ErrorKind::Other;
}

// The database name is added in parentheses only where the kind's text refers to a file, and each
// hint follows on its own line.
QString Error::headline() const
{
    const QString file = m_databaseName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_databaseName);
    QString text;
    switch (m_kind) {
    case ErrorKind::LockConflict:
        text = QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin.");
        break;
    case ErrorKind::ChangedElsewhere:
        text = QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.");
        break;
    case ErrorKind::SchemaException:
        // A user exception shows its own message when makeError found one, otherwise a general
        // refusal.
        text = m_exceptionText.isEmpty() ? QStringLiteral("Veritabanı bu işlemi kabul etmedi.") : m_exceptionText;
        break;
    case ErrorKind::TextTooLong:
        // With a caption and a limit both are named; with only a limit, the limit is named; with
        // neither, a general text is used.
        if (!m_fieldCaption.isEmpty() && m_limit > 0)
            text = QStringLiteral("\"%1\" en fazla %2 karakter olabilir.").arg(m_fieldCaption).arg(m_limit);
        else if (m_limit > 0)
            text = QStringLiteral("Yazılan metin çok uzun: en fazla %1 karakter olabilir.").arg(m_limit);
        else
            text = QStringLiteral("Yazılan metin, alanına sığmayacak kadar uzun.");
        break;
    case ErrorKind::TextNotInCodePage: {
        const QString what = m_fieldCaption.isEmpty() ? QStringLiteral("Yazılan metin")
                                                      : QStringLiteral("\"%1\"").arg(m_fieldCaption);
        text = QStringLiteral("%1, veritabanının Türkçe kod sayfasında olmayan bir karakter içeriyor (\"%2\"); "
                              "bu karakter kaydedilemez. Karakteri silin ya da başka bir harfle yazın.")
                   .arg(what, m_character);
        break;
    }
    case ErrorKind::DatabaseInUse:
        text = QStringLiteral("Veritabanı%1 bu bilgisayarda başka bir program tarafından açılmış.\n"
                              "Bir veritabanını birden çok masa (bilgisayar ya da program) kullanacaksa bir "
                              "Firebird sunucusu gerekir: README dosyasının \"Several desks\" bölümü sunucunun "
                              "nasıl başlatılacağını ve Ayarlar/Db_Ayar.ini dosyasına ne yazılacağını anlatır.")
                   .arg(file);
        break;
    case ErrorKind::DatabaseMissing:
        text = QStringLiteral("Veritabanı dosyası açılamadı%1: dosya yok ya da bir Firebird veritabanı değil.")
                   .arg(file);
        break;
    case ErrorKind::ConnectionLost:
        text = QStringLiteral("Veritabanı bağlantısı koptu; işlem yapılamadı. "
                              "Bir sonraki işlemde yeniden bağlanılacak.");
        break;
    case ErrorKind::ServerUnreachable:
        text = QStringLiteral("Veritabanı sunucusuna bağlanılamadı%1. "
                              "Sunucunun çalıştığını ve ağ bağlantısını denetleyin.")
                   .arg(file);
        break;
    case ErrorKind::Other:
        text = QStringLiteral("Veritabanı işlemi yapılamadı.");
        break;
    }
    for (const QString &hint : m_hints)
        text += QLatin1Char('\n') + hint;
    return text;
}

// ---------------------------------------------------------------- Database

namespace {

// Every connection of the program, so that a lost one and its companions
// can be made again together.
QList<Database *> &allDatabases()
{
    // Holds every existing Database: constructors add themselves and destructors remove
    // themselves, so the list never holds a destroyed object.
    static QList<Database *> list;
    return list;
}

// Read-only, read committed, record versions, no wait: a list read this way
// sees what others committed and holds back no old record version.
const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_nowait};

// Builds the attach or create parameter block: user, password, the WIN1254 connection character
// set and dialect 3, plus a default character set only when one is given. Insert errors are left
// in the status and raised after the builder is disposed.
QByteArray buildDpb(const QString &user, const QString &password, const QString &dbCharset)
{
    Status st;
    IXpbBuilder *dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1254");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (!dbCharset.isEmpty())
        dpb->insertString(&st, isc_dpb_set_db_charset, dbCharset.toUtf8().constData());
    QByteArray bytes;
    // The buffer is copied out before dispose, which frees the builder and its own buffer.
    if (!st.failed())
        bytes = QByteArray(reinterpret_cast<const char *>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    dpb->dispose();
    st.check();
    return bytes;
}

// Attaches to `name`; an error names the database, and "no answer" at this
// point means the server could not be reached.
IAttachment *attach(const QString &name, const QString &user, const QString &password)
{
    const QByteArray dpb = buildDpb(user, password, QString());
    Status st;
    IAttachment *att = provider()->attachDatabase(&st, name.toUtf8().constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char *>(dpb.constData()));
    try {
        st.check();
    } catch (Error &e) {
        e.setDatabaseName(name);
        // Only the network-error code turns a lost connection into ServerUnreachable here: at
        // attach time there was no connection to lose.
        if (e.kind() == ErrorKind::ConnectionLost && e.hasCode(kNetworkError))
            e.setKind(ErrorKind::ServerUnreachable);
        throw e;
    }
    return att;
}

}  // namespace

// Registered on construction so reconnectLost can reach every connection.
Database::Database(QObject *parent) : QObject(parent)
{
    allDatabases().append(this);
}

// Unregistered first so no later reconnection pass reaches this object while it is being
// destroyed; a failed close is only logged because a destructor must not throw.
Database::~Database()
{
    allDatabases().removeAll(this);
    try {
        close();
    } catch (const Error &e) {
        qWarning("closing the database failed: %s", qPrintable(e.message()));
    }
    // Any transaction still registered is cut loose from this Database, so its own destructor
    // neither commits through it nor unregisters from a destroyed object.
    for (Transaction *t : std::as_const(m_transactions)) {
        // Only after a failed close: the handle dies with the attachment.
        if (t->m_handle)
            t->m_handle->release();
        t->m_handle = nullptr;
        t->m_database = nullptr;
    }
    m_transactions.clear();
    dropConnectionHandles();
}

// Releases without ending anything; used when the server side is already gone or the connection is
// being given up.
void Database::dropConnectionHandles()
{
    if (m_readTransaction) {
        m_readTransaction->release();
        m_readTransaction = nullptr;
    }
    if (m_attachment) {
        m_attachment->release();
        m_attachment = nullptr;
    }
}

// Every use of the attachment passes here, so a lost connection raises the same lost-connection
// error everywhere until it is made again.
IAttachment *Database::attachment() const
{
    if (m_lost)
        throw lostError();
    if (!m_attachment)
        throw Error(QStringLiteral("Database %1 is not connected").arg(m_name));
    return m_attachment;
}

// Carries the connection-shutdown code so it classifies as ConnectionLost, and shares the flag of
// the current loss.
Error Database::lostError() const
{
    Error e(QStringLiteral("connection shutdown (%1: the connection was lost and has not been made again yet)")
                .arg(m_name),
            {335544856});
    e.setDatabaseName(m_name);
    e.shareShownFlag(m_lossShown);
    return e;
}

// Started on first need and kept until the connection closes or is lost; Status(this) lets a
// failure here mark the connection lost.
ITransaction *Database::readTransaction()
{
    if (!m_readTransaction) {
        IAttachment *att = attachment();
        Status st(this);
        ITransaction *tr = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
        st.check();
        m_readTransaction = tr;
    }
    return m_readTransaction;
}

// The info reply is a run of items, each a tag byte, a two-byte little-endian length and that many
// value bytes; for example a tag, then 04 00, then four value bytes. Reaching isc_info_end or the
// buffer's end without the item raises.
qint64 Database::oldestActiveTransaction()
{
    IAttachment *att = attachment();
    const unsigned char items[] = {isc_info_oldest_active, isc_info_end};
    unsigned char buffer[64] = {};
    Status st(this);
    att->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
    st.check();
    const unsigned char *p = buffer;
    while (p < buffer + sizeof buffer && *p != isc_info_end) {
        const unsigned char item = *p++;
        const int length = int(isc_portable_integer(p, 2));
        p += 2;
        if (item == isc_info_oldest_active)
            return isc_portable_integer(p, short(length));
        p += length;
    }
    throw Error(QStringLiteral("%1: the oldest active transaction was not reported").arg(m_name));
}

// A successful commit or rollback also releases the handle in Firebird's interface, so only a
// failed one leaves a reference to release here. Errors are not raised, and the handle is dropped
// either way.
void Database::endReadTransaction(bool commit)
{
    if (!m_readTransaction)
        return;
    Status st;
    if (commit)
        m_readTransaction->commit(&st);
    else
        m_readTransaction->rollback(&st);
    if (st.failed())
        m_readTransaction->release();
    m_readTransaction = nullptr;
}

// Does nothing when already attached; each successful attach clears the lost mark.
void Database::open()
{
    if (m_attachment)
        return;
    if (m_name.isEmpty())
        throw Error(QStringLiteral("Database name is not set"));
    m_attachment = attach(m_name, m_user, m_password);
    m_lost = false;
    // The generation goes up on every attach, here and in reconnect.
    ++m_generation;
}

// A lost connection with no attachment only announces the close, forgets its transactions' broken
// state and clears the lost mark, since nothing remains to end on the server.
void Database::close()
{
    if (!m_attachment) {
        if (m_lost) {
            // Nothing left on the server to end: the connection is simply given up.
            emit aboutToClose();
            for (Transaction *t : std::as_const(m_transactions))
                t->m_broken = false;
            m_lost = false;
        }
        return;
    }
    emit aboutToClose();
    // Pending work of the connection is kept: a transaction still active is
    // committed, not rolled back. Every transaction is finished and the connection detached even when
    // one commit fails; the first failure is reported afterwards.
    std::exception_ptr failure;
    // Each registered transaction is committed through detachFromDatabase. Failures are collected
    // rather than raised, so the remaining transactions still end.
    for (Transaction *t : std::as_const(m_transactions)) {
        try {
            t->detachFromDatabase();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // The read transaction only reads, so committing it just ends it.
    endReadTransaction(true);
    Status st;
    // A successful detach releases the attachment. A failed one leaves a reference that is dropped
    // here, and its error is raised only when no transaction failed first.
    m_attachment->detach(&st);
    if (st.failed()) {
        // The attachment is unusable either way; drop our reference.
        m_attachment->release();
        m_attachment = nullptr;
        if (!failure) {
            try {
                st.check();
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    m_attachment = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

// Called from Status::check for every error of a named Database. The first connection error marks
// the connection lost, and each such error gets the database name and this loss's flag.
void Database::noteFailure(Error &error)
{
    if (error.kind() != ErrorKind::ConnectionLost)
        return;
    if (!m_lost)
        markLost();
    error.setDatabaseName(m_name);
    error.shareShownFlag(m_lossShown);
}

// A fresh shown flag starts each loss, so the errors of one loss share a flag and the next loss
// starts unshown. Listeners of connectionLost run only after every handle is dropped.
void Database::markLost()
{
    // Everything the attachment owned died with it: our handles may only be
    // released. A transaction that was running is broken until rolled back.
    m_lost = true;
    m_lossShown = std::make_shared<bool>(false);
    for (Transaction *t : std::as_const(m_transactions))
        t->connectionLost();
    dropConnectionHandles();
    emit connectionLost();
}

namespace {
// Atomic, so stopReconnecting may be called from any thread.
std::atomic<bool> g_reconnectStopped{false};
}  // namespace

void Database::stopReconnecting()
{
    g_reconnectStopped = true;
}

// Only a lost connection is remade. On success the restored signal runs its handlers, which may
// report failures through noteRestoreFailure; the first of these is raised afterwards, with the
// connection already back.
void Database::reconnect()
{
    if (!m_lost || g_reconnectStopped)
        return;
    try {
        m_attachment = attach(m_name, m_user, m_password);
    } catch (Error &e) {
        // Still lost; this attempt is a new event for the operator.
        m_lossShown = std::make_shared<bool>(false);
        e.shareShownFlag(m_lossShown);
        throw;
    }
    m_lost = false;
    ++m_generation;
    // Cleared before the signal so only failures of this restore are raised.
    m_restoreFailure.reset();
    emit restored();
    if (m_restoreFailure) {
        const Error failure = *m_restoreFailure;
        m_restoreFailure.reset();
        throw failure;
    }
}

// Keeps the first failure of one restore and ignores the rest.
void Database::noteRestoreFailure(const Error &error)
{
    if (!m_restoreFailure)
        m_restoreFailure = std::make_unique<Error>(error);
}

// Does nothing unless some connection is already known to be lost. Then every other live
// connection is pinged, so a silent loss is found now, and every lost one is reconnected. All are
// tried, and the first failure is raised at the end.
void Database::reconnectLost()
{
    if (g_reconnectStopped)
        return;
    // A copy, because reconnecting emits signals whose handlers may create or destroy connections;
    // the contains() check below skips any destroyed meanwhile.
    const QList<Database *> all = allDatabases();
    bool anyLost = false;
    for (Database *db : all)
        anyLost = anyLost || db->isLost();
    if (!anyLost)
        return;
    // The others may have lost their server too without having noticed yet.
    for (Database *db : all) {
        // Lost or never-opened connections are not pinged. A failed ping marks the connection lost
        // through Status(db), and the error itself is dropped.
        if (db->isLost() || !db->m_attachment)
            continue;
        Status st(db);
        db->m_attachment->ping(&st);
        try {
            st.check();
        } catch (const Error &) {
            // Marked lost by the check when the connection is gone.
        }
    }
    std::exception_ptr failure;
    for (Database *db : all) {
        if (!db->isLost() || !allDatabases().contains(db))
            continue;
        try {
            db->reconnect();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Creates the database with the given default character set and detaches at once. The attachment
// is released by hand only when the detach fails, since a successful detach releases it.
void Database::createDatabase(const QString &name, const QString &user, const QString &password,
                              const QString &defaultCharset)
{
    const QByteArray dpb = buildDpb(user, password, defaultCharset);
    Status st;
    IAttachment *att = provider()->createDatabase(&st, name.toUtf8().constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char *>(dpb.constData()));
    st.check();
    att->detach(&st);
    if (st.failed()) {
        att->release();
        st.check();
    }
}

// A successful drop releases the attachment. On failure, the attachment is detached with a
// separate status so the drop error is the one raised.
void Database::dropDatabase(const QString &name, const QString &user, const QString &password)
{
    const QByteArray dpb = buildDpb(user, password, QString());
    Status st;
    IAttachment *att = provider()->attachDatabase(&st, name.toUtf8().constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char *>(dpb.constData()));
    st.check();
    att->dropDatabase(&st);
    if (st.failed()) {
        Status detached;
        att->detach(&detached);
        st.check();
    }
}

// Examples: "srv:/data/a.fdb" has its colon at 3 and is a server name; "C:/a.fdb" (colon at 1) and
// "/a:b.fdb" are local; a name without a colon is local.
bool isServerName(const QString &name)
{
    // "/path" is local; "C:/path" would be local on Windows, a one-letter
    // host is not a server anyone names.
    if (name.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon > 1;
}

// serverOf("srv:/data/a.fdb") gives "srv" and pathOf gives "/data/a.fdb"; for a local name
// serverOf is empty and pathOf returns the name unchanged.
QString serverOf(const QString &name)
{
    return isServerName(name) ? name.left(name.indexOf(QLatin1Char(':'))) : QString();
}

QString pathOf(const QString &name)
{
    return isServerName(name) ? name.mid(name.indexOf(QLatin1Char(':')) + 1) : name;
}

// Registering twice keeps one entry, so each transaction is ended once on close.
void Database::registerTransaction(Transaction *t)
{
    if (!m_transactions.contains(t))
        m_transactions.append(t);
}

void Database::unregisterTransaction(Transaction *t)
{
    m_transactions.removeAll(t);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database *database, QObject *parent) : QObject(parent), m_database(database)
{
    // Registered so the Database can end it on close and mark it broken when the connection is
    // lost.
    if (m_database)
        m_database->registerTransaction(this);
}

Transaction::~Transaction()
{
    // A transaction still running when its owner goes away is committed, like
    // one still running when the connection closes.
    if (m_handle) {
        try {
            commit();
        } catch (const Error &e) {
            qWarning("committing a transaction at its end failed: %s", qPrintable(e.message()));
            // A failed commit still holds the handle; it is rolled back, or only released when
            // that fails too.
            if (m_handle) {
                Status st;
                m_handle->rollback(&st);
                if (st.failed())
                    m_handle->release();
                m_handle = nullptr;
            }
        }
    }
    if (m_database)
        m_database->unregisterTransaction(this);
}

void Transaction::requireUsable() const
{
    if (!m_database)
        throw Error(QStringLiteral("Transaction has no database"));
    // The work of a broken transaction is gone; carrying on in a new one
    // would write the rest of it without the part that was lost.
    if (m_broken)
        throw m_database->lostError();
}

// The first write starts the transaction here.
ITransaction *Transaction::handle()
{
    if (!m_handle)
        start();
    return m_handle;
}

// While a write transaction runs, reads use it and so see its uncommitted work; otherwise they use
// the connection's shared read-only transaction, without starting a write transaction.
ITransaction *Transaction::readHandle()
{
    if (m_handle)
        return m_handle;
    requireUsable();
    return m_database->readTransaction();
}

void Transaction::start()
{
    if (m_handle)
        return;
    requireUsable();
    IAttachment *att = m_database->attachment();
    Status st(m_database);
    ITransaction *tr = att->startTransaction(&st, sizeof kTpb, kTpb);
    st.check();
    m_handle = tr;
}

void Transaction::commit()
{
    // With nothing started there is nothing to commit, but a broken transaction still raises the
    // lost-connection error, so lost work never looks committed.
    if (!m_handle) {
        requireUsable();
        return;
    }
    Status st(m_database);
    m_handle->commit(&st);
    st.check();  // on failure the transaction stays active (or is broken when the connection went)
    m_handle = nullptr;
    emit committed();
}

// A broken transaction has no handle; rolling it back only clears the mark, which lets the next
// action start afresh.
void Transaction::rollback()
{
    if (m_broken) {
        // The server has already thrown the work away with the connection.
        m_broken = false;
        emit rolledBack();
        return;
    }
    end(false);
}

// Starts a transaction if none runs, then commits while keeping the same transaction open;
// rollbackRetaining does the same with a rollback.
void Transaction::commitRetaining()
{
    ITransaction *tr = handle();
    Status st(m_database);
    tr->commitRetaining(&st);
    st.check();
    emit committed();
}

void Transaction::rollbackRetaining()
{
    ITransaction *tr = handle();
    Status st(m_database);
    tr->rollbackRetaining(&st);
    st.check();
    emit rolledBack();
}

void Transaction::detachFromDatabase()
{
    end(true);
}

// Called from markLost for each registered transaction. Only one that was running becomes broken;
// an idle one stays usable once the connection is made again.
void Transaction::connectionLost()
{
    if (!m_handle)
        return;
    m_handle->release();
    m_handle = nullptr;
    m_broken = true;
}

// Ends the transaction for good. A handle whose end failed (lost connection)
// cannot be used again, so it is dropped either way; a failed rollback is
// not reported (the server discards the work of a connection that broke).
void Transaction::end(bool commit)
{
    // On a failed end the handle is released and the broken mark cleared. A failed commit is then
    // raised. A failed rollback passes through check only so that a connection error marks the
    // connection lost, and is then swallowed. The signal is emitted only when nothing was raised.
    if (!m_handle)
        return;
    Status st(m_database);
    if (commit)
        m_handle->commit(&st);
    else
        m_handle->rollback(&st);
    if (st.failed()) {
        m_handle->release();
        m_handle = nullptr;
        m_broken = false;
        if (commit)
            st.check();
        try {
            st.check();  // marks the connection lost when that is why
        } catch (const Error &) {
        }
    }
    m_handle = nullptr;
    if (commit)
        emit committed();
    else
        emit rolledBack();
}

// ---------------------------------------------------------------- Query

namespace {

// A value of type T at `p` in a message buffer (not necessarily aligned).
template <typename T>
T loadAs(const unsigned char *p)
{
    // memcpy avoids an unaligned load, since fields sit at whatever offsets the engine chose.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A text field of a message: its bytes, CHAR's trailing blanks trimmed.
RawValue rawText(const FieldLayout &f, const unsigned char *p)
{
    // The result points into the message buffer and holds only until the next fetch or exec
    // overwrites it. VARCHAR starts with a two-byte length; CHAR's padding of blanks or NULs is
    // cut, so "AB  " in a CHAR(4) gives size 2.
    RawValue r;
    r.kind = RawValue::Kind::Text;
    r.utf8 = isUtf8(f.charset);
    if (f.type == SQL_VARYING) {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        r.bytes = reinterpret_cast<const char *>(p + sizeof len);
        r.size = len;
    } else {
        int len = int(f.length);
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == 0))
            --len;
        r.bytes = reinterpret_cast<const char *>(p);
        r.size = len;
    }
    return r;
}

}  // namespace

// Decodes memo bytes obtained separately with the column's character set, as read() does for a
// memo column.
QString memoText(const ColumnInfo &column, const QByteArray &bytes)
{
    return decodeText(unsigned(column.charset), bytes.constData(), bytes.size());
}

// Holds the prepared statement, both message buffers and their layouts, the mapping of
// placeholders to names, and the state of the current execution.
struct Query::Impl {
    QPointer<Transaction> transaction;
    IAttachment *attachment = nullptr;
    IStatement *statement = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    IResultSet *cursor = nullptr;
    unsigned statementType = 0;
    bool reads = false;  // a plain select: runs in the read-only transaction between units of work
    bool hasCursor = false;

    // Example: ":A, :B, :A" gives names A, B and positionName 0, 1, 0, so one bound value fills
    // both A placeholders.
    QStringList names;          // distinct, in order of first use
    QVector<int> positionName;  // placeholder -> index into names
    QVector<QVariant> values;   // per distinct name

    QVector<FieldLayout> inFields;
    QVector<FieldLayout> outFields;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned char> outBuffer;
    QVector<ColumnInfo> columns;
    QHash<QString, int> columnByName;

    ITransaction *execTransaction = nullptr;  // the transaction of the running exec()
    bool hasRow = false;
    bool singletonPending = false;  // execute() filled the output once
    // Stays -1 for a cursor and when the engine cannot give a count.
    int affected = -1;

    // Cleared when the connection closes: the engine then frees everything
    // the attachment owned, and our handles may only be released, not used.
    std::shared_ptr<bool> connected = std::make_shared<bool>(true);
    // Disconnected in ~Impl. Each lambda holds its own copy of the flag, so one that fires during
    // destruction touches no freed memory.
    QList<QMetaObject::Connection> closeWatch;

    ~Impl()
    {
        for (const QMetaObject::Connection &c : std::as_const(closeWatch))
            QObject::disconnect(c);
        releaseAll();
    }

    // While connected the cursor is closed on the server, which also releases it on success;
    // otherwise only the reference is released.
    void closeCursor()
    {
        if (!cursor)
            return;
        if (*connected) {
            Status st;
            cursor->close(&st);
            // A cursor whose transaction has already ended is gone on the
            // server; only our reference remains to be dropped.
            if (st.failed())
                cursor->release();
        } else {
            cursor->release();
        }
        cursor = nullptr;
    }

    // The statement follows the same pattern: free() releases it on success, and release() only
    // drops the reference.
    void releaseAll()
    {
        closeCursor();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        inMeta = outMeta = nullptr;
        if (statement) {
            Status st;
            if (*connected)
                statement->free(&st);
            if (!*connected || st.failed())
                statement->release();
            statement = nullptr;
        }
    }

    // attachment() raises the lost-connection error itself, so the throw below is reached only for
    // a connection that was closed rather than lost.
    void requireConnection() const
    {
        if (*connected)
            return;
        // Lost rather than closed: the same error as every other use of it.
        if (transaction && transaction->database() && transaction->database()->isLost())
            transaction->database()->attachment();
        throw Error(QStringLiteral("The statement's connection has been closed"));
    }

    void fillInput();
    void writeParameter(int pos, const QVariant &value);
    QVariant read(int column) const;
};

// Rewrites the SQL, collects distinct parameter names, prepares the text and builds the column
// list from the output metadata. Any failure raises, and the already built Impl releases what was
// acquired so far.
Query::Query(Transaction *transaction, const QString &sql) : m_sql(sql), d(std::make_unique<Impl>())
{
    if (!transaction)
        throw Error(QStringLiteral("Query without a transaction"));
    d->transaction = transaction;
    QStringList positions;
    const QString rewritten = rewriteParameters(sql, positions);
    for (const QString &name : std::as_const(positions)) {
        int idx = int(d->names.indexOf(name));
        if (idx < 0) {
            idx = int(d->names.size());
            d->names.append(name);
        }
        d->positionName.append(idx);
    }
    d->values.resize(d->names.size());

    // Preparing reads nothing: any transaction of the connection will do, so
    // preparing never starts a unit of work.
    Database *db = transaction->database();
    ITransaction *tr = transaction->readHandle();
    d->attachment = db->attachment();
    // Either signal makes the handles unusable, so both clear the flag; exec, and next with an
    // open cursor, then raise instead of touching the statement.
    for (auto signal : {&Database::aboutToClose, &Database::connectionLost})
        d->closeWatch << QObject::connect(db, signal, [flag = d->connected] { *flag = false; });
    // The statement's text travels in the connection's code page too.
    QByteArray text;
    // A character outside the code page in the SQL itself is refused before anything is sent.
    const qsizetype bad = win1254::encode(rewritten, text);
    if (bad >= 0)
        throw Error::textNotInCodePage(QStringLiteral("SQL"), rewritten.mid(bad, 1));
    Status st(db);
    // Prepared in dialect 3, with the metadata fetched as part of the prepare.
    d->statement = d->attachment->prepare(&st, tr, unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                          IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    d->statementType = d->statement->getType(&st);
    // A select that locks its rows writes (the engine reports it as a plain select).
    static const QRegularExpression withLock(QStringLiteral("\\bWITH\\s+LOCK\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    d->reads = d->statementType == isc_info_sql_stmt_select && !rewritten.contains(withLock);
    d->hasCursor = d->statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR;
    d->inMeta = d->statement->getInputMetadata(&st);
    st.check();
    d->outMeta = d->statement->getOutputMetadata(&st);
    st.check();

    d->inFields = layoutOf(d->inMeta);
    // Values are written by position, so the engine's parameter count must equal the number of
    // placeholders found.
    if (d->inFields.size() != d->positionName.size())
        throw Error(QStringLiteral("Parameter count mismatch in statement: %1").arg(sql));
    d->inBuffer.assign(d->inMeta ? d->inMeta->getMessageLength(&st) : 0, 0);
    st.check();

    d->outFields = layoutOf(d->outMeta);
    const unsigned outLength = d->outMeta ? d->outMeta->getMessageLength(&st) : 0;
    st.check();
    d->outBuffer.assign(outLength, 0);
    for (int i = 0; i < d->outFields.size(); ++i) {
        const FieldLayout &f = d->outFields[i];
        ColumnInfo c;
        const auto name = [](const char *n) { return win1254::decodeMixed(n, qsizetype(std::strlen(n))); };
        // Column names are upper-cased aliases; with a duplicate alias, lookup by name finds the
        // first column.
        c.name = name(d->outMeta->getAlias(&st, unsigned(i))).toUpper();
        c.relation = name(d->outMeta->getRelation(&st, unsigned(i)));
        c.field = name(d->outMeta->getField(&st, unsigned(i)));
        st.check();
        c.type = fieldTypeOf(f.type, f.subType, f.scale);
        c.length = int(f.length);
        if (c.type == FieldType::Text)
            c.charLength = int(f.length) / bytesPerCharacter(f.charset);
        c.scale = f.scale;
        c.charset = int(f.charset);
        if (!d->columnByName.contains(c.name))
            d->columnByName.insert(c.name, i);
        d->columns.append(c);
    }
}

Query::~Query() = default;

QStringList Query::parameterNames() const { return d->names; }

bool Query::hasParameter(const QString &name) const { return d->names.contains(name.toUpper()); }

// Names match case-insensitively, and a name the statement does not use is ignored. A value stays
// bound across exec() calls until it is rebound or cleared.
void Query::bindValue(const QString &name, const QVariant &value)
{
    const int idx = int(d->names.indexOf(name.toUpper()));
    if (idx >= 0)
        d->values[idx] = value;
}

// Invalid QVariants, so every parameter then goes in as NULL.
void Query::clearBindings()
{
    for (QVariant &v : d->values)
        v = QVariant();
}

void Query::Impl::writeParameter(int pos, const QVariant &value)
{
    const FieldLayout &f = inFields[pos];
    unsigned char *buf = inBuffer.data();
    auto *nullInd = reinterpret_cast<short *>(buf + f.nullOffset);
    // Invalid and null variants both become NULL through an indicator of -1; the value area stays
    // as fillInput zeroed it.
    if (!value.isValid() || value.isNull()) {
        *nullInd = -1;
        return;
    }
    *nullInd = 0;
    unsigned char *p = buf + f.offset;
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        // The parameter's name stands in for the field in error messages.
        const QString field = names.value(positionName.value(pos));
        const QByteArray bytes = encodeText(f.charset, value, field);
        // Lengths are in bytes of the connection's character set (one per
        // character in the code page, up to 4 in UTF8); the column holds
        // that many characters.
        const int limit = int(f.length) / bytesPerCharacter(f.charset);
        // Both bytes and characters are checked. Example: "çok" in a UTF8 VARCHAR(3) is 4 bytes (ç
        // takes two) and 3 characters; the length of 12 gives a limit of 3, so it fits.
        const int characters = isUtf8(f.charset) ? int(QString::fromUtf8(bytes).toUcs4().size()) : int(bytes.size());
        if (unsigned(bytes.size()) > f.length || characters > limit)
            throw Error::textTooLong(field, limit, characters);
        if (f.type == SQL_VARYING) {
            const ISC_USHORT len = ISC_USHORT(bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, bytes.constData(), size_t(bytes.size()));
        } else {
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
            // CHAR values are padded with blanks to the column's full length.
            std::memset(p + bytes.size(), ' ', f.length - unsigned(bytes.size()));
        }
        break;
    }
    case SQL_SHORT: {
        const qint64 n = toScaled(value, f.scale);
        // The range is checked after scaling: 400.00 into a SMALLINT-based NUMERIC of scale -2 is
        // 40000, above 32767, and is refused.
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            throw rangeError();
        const qint16 v = qint16(n);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_LONG: {
        const qint64 n = toScaled(value, f.scale);
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw rangeError();
        const qint32 v = qint32(n);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_INT64: {
        // No range check here: toScaled has already refused anything that cannot fit a qint64.
        const qint64 v = toScaled(value, f.scale);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_FLOAT: {
        const float v = float(toDouble(value));
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double v = toDouble(value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            throw conversionError(value);
        ISC_TIMESTAMP ts;
        ts.timestamp_date = encodeDate(dt.date());
        ts.timestamp_time = encodeTime(dt.time());
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    case SQL_TYPE_DATE: {
        // A QDate is taken as it is; anything else goes through toDateTime and keeps only its
        // date, so a time part is dropped.
        const QDate date = value.metaType().id() == QMetaType::QDate ? value.toDate() : toDateTime(value).date();
        if (!date.isValid())
            throw conversionError(value);
        const ISC_DATE v = encodeDate(date);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_TYPE_TIME: {
        // A QTime or the time of a QDateTime is taken directly; text must be an ISO time such as
        // 14:30 or 14:30:15.250.
        QTime t;
        if (value.metaType().id() == QMetaType::QTime)
            t = value.toTime();
        else if (value.metaType().id() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else
            t = QTime::fromString(variantText(value).trimmed(), Qt::ISODateWithMs);
        if (!t.isValid())
            throw conversionError(value);
        const ISC_TIME v = encodeTime(t);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_BOOLEAN: {
        // Non-text values use QVariant::toBool; text is true only for TRUE, T or 1 in any case,
        // and false for everything else.
        bool b = value.toBool();
        if (isTextVariant(value)) {
            const QString s = variantText(value).trimmed().toUpper();
            b = s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("T");
        }
        const FB_BOOLEAN v = b ? FB_TRUE : FB_FALSE;
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case SQL_BLOB: {
        // A memo's text in the code page (refused like any text), a
        // picture's bytes as they are.
        const QByteArray bytes = f.subType == 1 ? encodeText(f.charset, value, names.value(positionName.value(pos)))
                                 : value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                                                  : variantText(value).toUtf8();
        ISC_QUAD id;
        Status st(transaction ? transaction->database() : nullptr);
        // Created in the transaction of the running exec, which is why exec sets execTransaction
        // before filling the input.
        IBlob *blob = attachment->createBlob(&st, execTransaction, &id, 0, nullptr);
        st.check();
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        // Written in segments of at most 32768 bytes. On a failed write the blob is cancelled
        // (released when even that fails) and the error raised.
        while (left > 0 && !st.failed()) {
            const unsigned chunk = unsigned(qMin<qsizetype>(left, 32768));
            blob->putSegment(&st, chunk, data);
            data += chunk;
            left -= chunk;
        }
        if (st.failed()) {
            Status st2;
            blob->cancel(&st2);
            if (st2.failed())
                blob->release();
            st.check();
        }
        // A successful close releases the blob; its id then goes into the message.
        blob->close(&st);
        if (st.failed()) {
            blob->release();
            st.check();
        }
        std::memcpy(p, &id, sizeof id);
        break;
    }
    case SQL_NULL:
        break;
    default:
        throw Error(QStringLiteral("Unsupported parameter type %1").arg(f.type));
    }
}

void Query::Impl::fillInput()
{
    // The whole buffer is zeroed first so nothing from an earlier execution is left in padding or
    // unset fields; each placeholder then gets the value bound to its name.
    std::fill(inBuffer.begin(), inBuffer.end(), 0);
    for (int pos = 0; pos < positionName.size(); ++pos)
        writeParameter(pos, values[positionName[pos]]);
}

// Every exec starts clean: an open cursor is closed and row state reset, so a query can run again
// with new bindings.
void Query::exec()
{
    if (!d->transaction)
        throw Error(QStringLiteral("The query's transaction no longer exists"));
    d->requireConnection();
    d->closeCursor();
    d->hasRow = false;
    d->singletonPending = false;
    d->affected = -1;
    // A plain select reads: outside a unit of work it goes to the
    // connection's read-only transaction. Anything else writes.
    ITransaction *tr = d->reads ? d->transaction->readHandle() : d->transaction->handle();
    d->execTransaction = tr;
    d->fillInput();
    Status st(d->transaction->database());
    void *in = d->inBuffer.empty() ? nullptr : d->inBuffer.data();
    if (d->hasCursor) {
        // A cursor's rows come through next(). A statement without a cursor (an insert, an EXECUTE
        // PROCEDURE, a RETURNING clause) writes its single output row into outBuffer now, and the
        // first next() hands it out.
        d->cursor = d->statement->openCursor(&st, tr, d->inMeta, in, d->outMeta, 0);
        st.check();
    } else {
        const bool hasOutput = !d->outFields.isEmpty();
        d->statement->execute(&st, tr, d->inMeta, in, hasOutput ? d->outMeta : nullptr,
                              hasOutput ? d->outBuffer.data() : nullptr);
        st.check();
        d->singletonPending = hasOutput;
        d->affected = int(d->statement->getAffectedRecords(&st));
        // A failed count leaves affected at -1; the statement itself has already succeeded.
        if (st.failed())
            d->affected = -1;
    }
}

// After a singleton exec, next() is true once and then false. For a cursor each call fetches one
// row into outBuffer, and reaching the end closes the cursor, so later calls return false without
// reaching the server.
bool Query::next()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        d->hasRow = true;
        return true;
    }
    if (!d->cursor) {
        d->hasRow = false;
        return false;
    }
    d->requireConnection();
    Status st(d->transaction ? d->transaction->database() : nullptr);
    const int rc = d->cursor->fetchNext(&st, d->outBuffer.data());
    st.check();
    if (rc == IStatus::RESULT_OK) {
        d->hasRow = true;
        return true;
    }
    d->hasRow = false;
    // The end of the rows: free the server's cursor at once.
    d->closeCursor();
    return false;
}

void Query::close()
{
    d->closeCursor();
    d->hasRow = false;
    d->singletonPending = false;
}

int Query::columnCount() const { return int(d->columns.size()); }

const QVector<ColumnInfo> &Query::columns() const { return d->columns; }

// Case-insensitive; -1 when no column has the name.
int Query::columnIndex(const QString &name) const { return d->columnByName.value(name.toUpper(), -1); }

// Gives an invalid QVariant when there is no row, the index is out of range or the column is NULL.
// Integers with a negative scale come back as double: 1234 at scale -2 reads as 12.34.
QVariant Query::Impl::read(int column) const
{
    if (!hasRow || column < 0 || column >= outFields.size())
        return QVariant();
    const FieldLayout &f = outFields[column];
    const unsigned char *buf = outBuffer.data();
    short ind;
    std::memcpy(&ind, buf + f.nullOffset, sizeof ind);
    if (ind)
        return QVariant();
    const unsigned char *p = buf + f.offset;
    auto scaled = [&f](qint64 n) -> QVariant {
        if (f.scale == 0)
            return QVariant(qlonglong(n));
        return QVariant(double(n) / std::pow(10.0, -f.scale));
    };
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const RawValue r = rawText(f, p);
        return decodeText(f.charset, r.bytes, r.size);
    }
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        return decodeDate(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        return decodeTime(v);
    }
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // A blob column is read in full on every call, through the query's transaction.
        const QByteArray bytes = Query::readBlob(transaction, quadToBytes(id));
        if (f.subType == 1)
            return decodeText(f.charset, bytes.constData(), bytes.size());
        return bytes;
    }
    default:
        return QVariant();
    }
}

QVariant Query::value(int column) const { return d->read(column); }

// Like read() but without copying or decoding: text stays as bytes in the buffer, dates and times
// as integers, and a blob as its id. No row, a bad index or NULL gives the default RawValue.
RawValue Query::raw(int column) const
{
    RawValue r;
    if (!d->hasRow || column < 0 || column >= d->outFields.size())
        return r;
    const FieldLayout &f = d->outFields[column];
    const unsigned char *buf = d->outBuffer.data();
    short ind;
    std::memcpy(&ind, buf + f.nullOffset, sizeof ind);
    if (ind)
        return r;
    const unsigned char *p = buf + f.offset;
    using Kind = RawValue::Kind;
    auto integer = [&](qint64 n) {
        if (f.scale == 0) {
            r.kind = Kind::Integer;
            r.integer = n;
        } else {
            r.kind = Kind::Number;
            r.number = double(n) / std::pow(10.0, -f.scale);
        }
    };
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return rawText(f, p);
    case SQL_SHORT:
        integer(loadAs<qint16>(p));
        break;
    case SQL_LONG:
        integer(loadAs<qint32>(p));
        break;
    case SQL_INT64:
        integer(loadAs<qint64>(p));
        break;
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        r.kind = Kind::Number;
        r.number = double(v);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        r.kind = Kind::Number;
        r.number = v;
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        r.kind = Kind::Moment;
        // A moment as milliseconds from Julian day 0: the engine's day plus kDateBase, times
        // kMsPerDay, plus the time in milliseconds. Example: date 0 and time 15000 give 2400001 ×
        // kMsPerDay + 1500.
        r.integer = (qint64(ts.timestamp_date) + kDateBase) * kMsPerDay + qint64(ts.timestamp_time / 10);
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        r.kind = Kind::Date;
        // Dates become Julian day numbers; times become milliseconds since midnight.
        r.integer = qint64(v) + kDateBase;
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        r.kind = Kind::Time;
        r.integer = qint64(v / 10);
        break;
    }
    case SQL_BOOLEAN:
        r.kind = Kind::Boolean;
        r.integer = *p ? 1 : 0;
        break;
    case SQL_BLOB:
        r.kind = Kind::BlobId;
        // The id's eight bytes are kept raw in the integer; the static_assert guarantees they fit.
        std::memcpy(&r.integer, p, sizeof r.integer);
        static_assert(sizeof(ISC_QUAD) == sizeof(qint64));
        break;
    default:
        break;
    }
    return r;
}

QVariant Query::value(const QString &name) const { return d->read(columnIndex(name)); }

// Empty when there is no row, the column is not a blob or its value is NULL; otherwise the
// eight-byte id that readBlob accepts.
QByteArray Query::blobId(int column) const
{
    if (!d->hasRow || column < 0 || column >= d->outFields.size())
        return QByteArray();
    const FieldLayout &f = d->outFields[column];
    if (f.type != SQL_BLOB)
        return QByteArray();
    short ind;
    std::memcpy(&ind, d->outBuffer.data() + f.nullOffset, sizeof ind);
    if (ind)
        return QByteArray();
    ISC_QUAD id;
    std::memcpy(&id, d->outBuffer.data() + f.offset, sizeof id);
    return quadToBytes(id);
}

int Query::rowsAffected() const { return d->affected; }

// An id that is not exactly eight bytes, such as the empty one for NULL, reads as empty. Reads go
// through readHandle, so inside a running transaction its own new blobs are visible.
QByteArray Query::readBlob(Transaction *transaction, const QByteArray &blobId)
{
    if (blobId.size() != int(sizeof(ISC_QUAD)))
        return QByteArray();
    if (!transaction)
        throw Error(QStringLiteral("Blob read without a transaction"));
    ISC_QUAD id;
    std::memcpy(&id, blobId.constData(), sizeof id);
    ITransaction *tr = transaction->readHandle();
    IAttachment *att = transaction->database()->attachment();
    Status st(transaction->database());
    IBlob *blob = att->openBlob(&st, tr, &id, 0, nullptr);
    st.check();
    QByteArray out;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was larger than the buffer and the rest comes in later
        // calls, so both results append and continue.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            out.append(chunk, qsizetype(got));
            continue;
        }
        break;  // RESULT_NO_DATA at the end, RESULT_ERROR with the status set
    }
    // On a read error the blob is closed with a separate status (released when that fails too), so
    // the read error is the one raised.
    if (st.failed()) {
        Status st2;
        blob->close(&st2);
        if (st2.failed())
            blob->release();
        st.check();
    }
    blob->close(&st);
    if (st.failed()) {
        blob->release();
        st.check();
    }
    return out;
}

// ---------------------------------------------------------------- helpers

qint64 nextGeneratorValue(Transaction *transaction, const QString &generator)
{
    // A name of ASCII letters, digits, _ and $ that starts with a letter is used upper-cased; any
    // other is quoted with inner quotes doubled. Example: gen_visit becomes GEN_VISIT, and my gen
    // becomes "my gen".
    QString name = generator.trimmed();
    bool simple = !name.isEmpty() && name[0].isLetter();
    for (QChar c : std::as_const(name))
        simple = simple && c.unicode() < 128 && isIdentifierChar(c);
    // Generator names come from the program's own configuration; quote any
    // other form so the text can never become more than a name.
    const QString ident = simple ? name.toUpper() : QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    // GEN_ID(name, 1) increments the generator and returns the new value; the increment is not
    // undone by a rollback.
    Query q(transaction, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(ident));
    q.exec();
    if (!q.next())
        throw Error(QStringLiteral("Generator %1 returned no value").arg(generator));
    return q.value(0).toLongLong();
}

// Runs a statement once with named parameters. A key the statement does not use is ignored by
// bindValue, and any cursor is closed at once.
void execute(Transaction *transaction, const QString &sql, const QVariantMap &params)
{
    Query q(transaction, sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    q.close();
}

}  // namespace db
