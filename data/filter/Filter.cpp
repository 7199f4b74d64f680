/*
 * Turns grid filter settings into row tests. Calendar periods become half-open date ranges, taken
 * from the installed db::Clock and the first day of the week. Text is folded by Turkish case rules
 * before it is compared. PreparedCondition does the work of a condition's value once: it folds the
 * value's text, parses it as a date and a number, and turns the range into wall-clock
 * milliseconds. It then tests cells given either as QVariant or as CellView, and the CellView path
 * falls back to the QVariant path for cases it does not handle itself. Filter edits a root AND
 * group one column at a time, and PreparedFilter turns that tree into column indexes and prepared
 * conditions.
 */
#include "data/filter/Filter.h"

#include "data/Formats.h"
#include "data/fb/Win1254.h"
#include "data/filter/Clock.h"

#include <QCollator>
#include <QLocale>
#include <cmath>
#include <optional>

namespace db {

// --- periods ----------------------------------------------------------------

bool operator==(const DateRange &a, const DateRange &b)
{
    return a.from == b.from && a.to == b.to;
}

DateRange periodRange(Period period, const QDateTime &now, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate d = now.date();
    if (!d.isValid())
        return {};
    // The number of days back to the start of the week. On a Wednesday (3) with Monday (1) first,
    // (3 - 1 + 7) % 7 = 2. With Sunday (7) first, (3 - 7 + 7) % 7 = 3.
    const int back = (d.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate weekStart = d.addDays(-back);
    const QDate monthStart(d.year(), d.month(), 1);
    auto range = [](const QDate &from, const QDate &to) {
        // startOfDay, not QTime(0, 0): a day may begin later where the
        // clocks jump forward at midnight.
        return DateRange{from.startOfDay(), to.startOfDay()};
    };
    // Each period is a half-open range of day starts, so Today on a Wednesday is [Wednesday 00:00,
    // Thursday 00:00). QDate arithmetic carries month and year boundaries, as for LastMonth in
    // January.
    switch (period) {
    case Period::None:
        return {};
    case Period::Today:
        return range(d, d.addDays(1));
    case Period::Yesterday:
        return range(d.addDays(-1), d);
    case Period::ThisWeek:
        return range(weekStart, weekStart.addDays(7));
    case Period::LastWeek:
        return range(weekStart.addDays(-7), weekStart);
    case Period::ThisMonth:
        return range(monthStart, monthStart.addMonths(1));
    case Period::LastMonth:
        return range(monthStart.addMonths(-1), monthStart);
    case Period::ThisYear:
        return range(QDate(d.year(), 1, 1), QDate(d.year() + 1, 1, 1));
    }
    // Reached only for a value outside the enum.
    return {};
}

DateRange periodRange(Period period)
{
    // Uses whatever clock is installed, so a test with a FixedClock gets fixed ranges.
    return periodRange(period, Clock::now(), firstDayOfWeek());
}

QString periodWord(Period period)
{
    switch (period) {
    case Period::None: return {};
    case Period::Today: return QStringLiteral("bugün");
    case Period::Yesterday: return QStringLiteral("dün");
    case Period::ThisWeek: return QStringLiteral("bu hafta");
    case Period::LastWeek: return QStringLiteral("geçen hafta");
    case Period::ThisMonth: return QStringLiteral("bu ay");
    case Period::LastMonth: return QStringLiteral("geçen ay");
    case Period::ThisYear: return QStringLiteral("bu yıl");
    }
    return {};
}

FilterCondition periodCondition(const QString &field, Period period)
{
    FilterCondition c;
    // Upper-cased to match the dataset's field names. The range below is fixed at this call, so
    // the condition keeps its range until it is built again.
    c.field = field.toUpper();
    c.op = FilterCondition::Op::InRange;
    c.period = period;
    c.range = periodRange(period);
    return c;
}

// --- values -----------------------------------------------------------------

QString foldText(const QString &text)
{
    QString s = text;
    s.replace(QChar(0x0049), QChar(0x0131));  // I -> ı
    s.replace(QChar(0x0130), QChar(0x0069));  // İ -> i
    return s.toLower();
}

namespace {

// A non-null empty string is not blank here. Only an invalid or null variant, an invalid date or
// time, or a null QString counts as empty.
bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // Read in place: this runs for every cell a filter looks at.
    switch (v.typeId()) {
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(v.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate *>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(v.constData())->isValid();
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    default: return false;
    }
}

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDateType(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// A date without a time of day: QDate, or a date typed as "31.12.2008".
bool isDateOnly(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return true;
    // Only the length is checked. "31.12.2008" is 10 characters and "31.12.2008 14:05" is 16.
    // compareTo applies this only after the text has parsed as a date.
    return v.typeId() == QMetaType::QString && v.toString().trimmed().size() <= 10;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A number typed or stored as text; the grid hands values over in either form.
std::optional<double> toNumber(const QVariant &v)
{
    // Bool is not a number type here, so it is handled by the next check as 1 or 0.
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isText(v)) {
        QString t = v.toString().trimmed();
        t.remove(u',');  // thousands separator of the program's number format
        bool ok = false;
        // The C locale makes '.' the decimal point after the commas are removed, so "1,234.5"
        // reads as 1234.5. Text that fails to parse gives nullopt.
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// The text a value shows, for BeginsWith / Contains on non-text columns.
QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    // Trimmed, as the CellView path trims momentText, so that both paths see the same text for a
    // moment.
    case QMetaType::QDateTime: return formatDateTime(v.toDateTime()).trimmed();
    case QMetaType::QDate: return formatDate(v.toDate());
    case QMetaType::QTime: return formatTime(v.toTime());
    // 'g' with 15 significant digits drops trailing zeros, so 2.50 reads "2.5" and 0.1 reads
    // "0.1".
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

const QCollator &turkishCollator()
{
    // Built once on first use and shared by every comparison after that.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Turkish, QLocale::Turkey));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

template <typename T>
int threeWay(const T &a, const T &b)
{
    // Needs only operator<. Values that are unordered either way, such as a NaN, compare as 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One UTF-16 unit folded as foldText folds it (lowering is per character
// and keeps the length once İ is replaced). Surrogates are left to foldText.
inline bool foldUnit(char16_t c, char16_t &out)
{
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z')
            out = c == u'I' ? char16_t(0x0131) : char16_t(c + 0x20);
        else
            out = c;
        return true;
    }
    if (c == 0x0130) {
        out = u'i';
        return true;
    }
    if (QChar::isSurrogate(c))
        return false;
    out = char16_t(QChar::toLower(char32_t(c)));
    return true;
}

bool hasSurrogates(const QString &text)
{
    for (QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// The text of a cell for folding: text cells as they are, without a copy.
const QString &cellText(const QVariant &v, QString &holder)
{
    // The reference points into the variant when it holds a QString, and into holder otherwise. It
    // is valid only while both of them live.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    holder = textOf(v);
    return holder;
}

}  // namespace

namespace {

constexpr qint64 kMsPerDay = 86400000;

qint64 wallClockMs(const QDateTime &t)
{
    // Julian day × 86400000 plus the milliseconds of the day, with no time zone offset. For
    // example, day 2 at 00:00:01 gives 172800000 + 1000 = 172801000. CellView moments use the same
    // scale.
    return t.date().toJulianDay() * kMsPerDay + t.time().msecsSinceStartOfDay();
}

// Each byte of the code page folded as foldUnit folds its character.
struct ByteFold {
    // One folded UTF-16 unit per code-page byte. A byte whose character foldUnit rejects keeps 0.
    char16_t folded[256];
    ByteFold()
    {
        for (int b = 0; b < 256; ++b) {
            char16_t out = 0;
            foldUnit(win1254::toUnicode(static_cast<unsigned char>(b)), out);
            folded[b] = out;
        }
    }
};

const ByteFold &byteFold()
{
    // Built once on first use.
    static const ByteFold fold;
    return fold;
}

}  // namespace

QVariant CellView::toVariant() const
{
    switch (kind) {
    case Kind::Null: return {};
    case Kind::Integer: return qlonglong(integer);
    case Kind::Number: return number;
    case Kind::Moment:
        // The inverse of wallClockMs: the quotient is the Julian day and the remainder is the
        // milliseconds of the day.
        return QDateTime(QDate::fromJulianDay(integer / kMsPerDay),
                         QTime::fromMSecsSinceStartOfDay(int(integer % kMsPerDay)));
    case Kind::Date: return QDate::fromJulianDay(integer);
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(integer));
    case Kind::Boolean: return integer != 0;
    case Kind::Text:
        // Empty text with no bytes becomes a non-null empty string, so isEmptyValue does not treat
        // it as a blank cell.
        if (!bytes)
            return QStringLiteral("");
        return utf8 ? QString::fromUtf8(bytes, size) : win1254::decode(bytes, size);
    case Kind::Variant: return variant;
    }
    return {};
}

QString CellView::momentText() const
{
    return kind == Kind::Moment ? formatMoment(integer) : QString();
}

QDateTime toDateTime(const QVariant &value)
{
    if (isEmptyValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        // The formats are tried from the longest to the shortest. Each must match the whole text,
        // so "31.12.2008" fails the first two and matches the third.
        for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
            if (dt.isValid())
                return dt;
        }
        return QDateTime::fromString(t, Qt::ISODate);
    }
    default:
        return {};
    }
}

bool FilterCondition::matches(const QVariant &fieldValue) const
{
    return PreparedCondition(*this).matches(fieldValue);
}

PreparedCondition::PreparedCondition(const FilterCondition &condition)
    : m_op(condition.op), m_range(condition.range), m_value(condition.value)
{
    // The range is also kept as wall-clock milliseconds, so the CellView path can compare moments
    // and dates as integers.
    m_rangeValid = m_range.from.isValid() && m_range.to.isValid();
    if (m_rangeValid) {
        m_rangeFrom = wallClockMs(m_range.from);
        m_rangeTo = wallClockMs(m_range.to);
    }
    m_valueEmpty = isEmptyValue(m_value);
    // With an empty value, the fields below keep their defaults, and matches decides from
    // m_valueEmpty alone.
    if (m_valueEmpty)
        return;
    m_valueIsDate = isDateType(m_value);
    m_valueIsTime = m_value.typeId() == QMetaType::QTime;
    m_valueIsNumeric = isNumberType(m_value) || m_value.typeId() == QMetaType::Bool;
    m_valueDateOnly = isDateOnly(m_value);
    m_valueMoment = toDateTime(m_value);
    m_valueNumber = toNumber(m_value);
    m_valueText = foldText(textOf(m_value));
    // Records whether the folded value has any surrogates. When it has none, each code unit of a
    // cell can be folded and compared on its own.
    m_valueTextPlain = !hasSurrogates(m_valueText);
}

// Folds unit by unit into m_scratch, reusing its capacity. Calls on one object share that buffer,
// so the returned text lasts only until the next call.
const QString &PreparedCondition::foldedCell(const QVariant &fieldValue) const
{
    QString holder;
    const QString &text = cellText(fieldValue, holder);
    const qsizetype n = text.size();
    if (n == 0) {
        // foldText on a null text gives a null text again, and resize would not.
        m_scratch = foldText(text);  // keeps a null text null
        return m_scratch;
    }
    m_scratch.resize(n);
    char16_t *out = reinterpret_cast<char16_t *>(m_scratch.data());
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (!foldUnit(in[i], out[i])) {
            // A surrogate was found, so the whole string is folded again with foldText.
            m_scratch = foldText(text);
            return m_scratch;
        }
    }
    return m_scratch;
}

// Orders a non-empty cell against the value: dates as dates, numbers
// numerically, anything else as Turkish text without regard to case.
int PreparedCondition::compareTo(const QVariant &a) const
{
    // If either side has a date type, the other side is parsed with toDateTime. For example, a
    // QDate value and a cell holding a QDateTime at 14:05 on that day compare as 0.
    if (isDateType(a) || m_valueIsDate) {
        const QDateTime da = toDateTime(a);
        if (da.isValid() && m_valueMoment.isValid()) {
            // A plain date on either side means "that day": times do not count.
            if (isDateOnly(a) || m_valueDateOnly)
                return threeWay(da.date(), m_valueMoment.date());
            return threeWay(da, m_valueMoment);
        }
    }
    if (a.typeId() == QMetaType::QTime && m_valueIsTime)
        return threeWay(a.toTime(), m_value.toTime());
    // Numbers and numeric text meet here. A text cell "1,234" against the value 1234 compares as
    // 0.
    if (isNumberType(a) || m_valueIsNumeric || a.typeId() == QMetaType::Bool) {
        const auto na = toNumber(a);
        if (na && m_valueNumber)
            return threeWay(*na, *m_valueNumber);
    }
    const QString &ta = foldedCell(a);
    // Equal folded texts are decided without asking the collator.
    if (ta == m_valueText)
        return 0;
    const int c = turkishCollator().compare(ta, m_valueText);
    // The collator may call different strings equal (ignorable characters);
    // keep them apart so that Equal stays exact.
    return c != 0 ? c : (ta < m_valueText ? -1 : 1);
}

bool PreparedCondition::matches(const QVariant &fieldValue) const
{
    using Op = FilterCondition::Op;
    const bool empty = isEmptyValue(fieldValue);
    switch (m_op) {
    case Op::IsNull:
        return empty;
    case Op::NotNull:
        return !empty;
    case Op::InRange:
        // Text cells are parsed with toDateTime. An empty cell, or one that does not parse, is
        // never in range.
        return !empty && m_range.contains(toDateTime(fieldValue));
    default:
        break;
    }

    // "= (empty)" picked in a column's drop-down means blank cells.
    if (m_valueEmpty) {
        if (m_op == Op::Equal)
            return empty;
        if (m_op == Op::NotEqual)
            return !empty;
        if (m_op == Op::BeginsWith || m_op == Op::Contains)
            return true;  // nothing typed yet narrows nothing
        // Less, Greater and the like against an empty value match nothing.
        return false;
    }
    if (empty)
        return m_op == Op::NotEqual;  // a blank cell is not the value asked for

    switch (m_op) {
    case Op::Equal: return compareTo(fieldValue) == 0;
    case Op::NotEqual: return compareTo(fieldValue) != 0;
    case Op::Less: return compareTo(fieldValue) < 0;
    case Op::LessOrEqual: return compareTo(fieldValue) <= 0;
    case Op::Greater: return compareTo(fieldValue) > 0;
    case Op::GreaterOrEqual: return compareTo(fieldValue) >= 0;
    case Op::BeginsWith: {
        // What the filter row types, on every key: compare only the prefix,
        // folding as far as it goes, and give up at the first difference.
        QString holder;
        const QString &text = cellText(fieldValue, holder);
        const qsizetype n = m_valueText.size();
        // An empty cell, or a value that has surrogates, takes the full foldText path.
        if (text.isEmpty() || !m_valueTextPlain)
            return foldText(text).startsWith(m_valueText);
        // In the unit-by-unit path, folding keeps the length, so a cell shorter than the value
        // cannot start with it.
        if (text.size() < n)
            return false;
        const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *want = reinterpret_cast<const char16_t *>(m_valueText.constData());
        for (qsizetype i = 0; i < n; ++i) {
            char16_t folded;
            if (!foldUnit(in[i], folded))
                return foldText(text).startsWith(m_valueText);
            if (folded != want[i])
                return false;
        }
        return true;
    }
    case Op::Contains: return foldedCell(fieldValue).contains(m_valueText);
    default: return false;
    }
}

bool PreparedCondition::beginsOrContains(const char *bytes, qsizetype size) const
{
    // Callers pass only code-page text, a BeginsWith or Contains operation, and a value without
    // surrogates. Each byte decodes to one UTF-16 unit, so byte i lines up with unit i of the
    // value.
    const char16_t *fold = byteFold().folded;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    const qsizetype n = m_valueText.size();
    const char16_t *want = reinterpret_cast<const char16_t *>(m_valueText.constData());
    if (m_op == FilterCondition::Op::BeginsWith) {
        if (size < n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (fold[in[i]] != want[i])
                return false;
        return true;
    }
    // Contains folds the whole cell into m_scratch and then searches it.
    m_scratch.resize(size);
    char16_t *out = reinterpret_cast<char16_t *>(m_scratch.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = fold[in[i]];
    return QStringView(m_scratch).contains(m_valueText);
}

bool PreparedCondition::matches(const CellView &cell) const
{
    using Op = FilterCondition::Op;
    using Kind = CellView::Kind;
    if (cell.kind == Kind::Variant)
        return matches(cell.variant);
    if (cell.kind == Kind::Null)
        return matches(QVariant());
    // Every kind except Null and Variant counts as a non-blank cell here.
    switch (m_op) {
    case Op::IsNull:
        return false;
    case Op::NotNull:
        return true;
    case Op::InRange:
        if (m_rangeValid && cell.kind == Kind::Moment)
            return m_rangeFrom <= cell.integer && cell.integer < m_rangeTo;
        if (m_rangeValid && cell.kind == Kind::Date)
            return m_rangeFrom <= cell.integer * kMsPerDay && cell.integer * kMsPerDay < m_rangeTo;
        // An invalid range, or a cell of another kind, takes the QVariant path.
        return matches(cell.toVariant());
    default:
        break;
    }
    // These answers match what the QVariant path gives for a non-blank cell against an empty
    // value.
    if (m_valueEmpty) {
        // A stored value is never blank (empty text is not NULL).
        if (m_op == Op::Equal)
            return false;
        if (m_op == Op::NotEqual)
            return true;
        return m_op == Op::BeginsWith || m_op == Op::Contains;
    }
    const bool textOp = m_op == Op::BeginsWith || m_op == Op::Contains;
    if (textOp && cell.kind == Kind::Text && !cell.utf8 && m_valueTextPlain)
        return beginsOrContains(cell.bytes, cell.size);
    // The trimmed list text is what textOf gives for the same moment in the QVariant path.
    if (textOp && cell.kind == Kind::Moment)
        return matches(QVariant(cell.momentText().trimmed()));
    const bool numeric = cell.kind == Kind::Integer || cell.kind == Kind::Number || cell.kind == Kind::Boolean;
    if (numeric && !textOp && m_valueNumber) {
        // Integer and Boolean cells are compared as doubles, as toNumber does in the QVariant
        // path.
        const double n = cell.kind == Kind::Number ? cell.number : double(cell.integer);
        const int c = threeWay(n, *m_valueNumber);
        switch (m_op) {
        case Op::Equal: return c == 0;
        case Op::NotEqual: return c != 0;
        case Op::Less: return c < 0;
        case Op::LessOrEqual: return c <= 0;
        case Op::Greater: return c > 0;
        case Op::GreaterOrEqual: return c >= 0;
        default: break;
        }
    }
    // Every case not handled above, including numbers under a text operation, goes through the
    // QVariant path.
    return matches(cell.toVariant());
}

PreparedFilter::PreparedFilter(const Filter &filter, const std::function<int(const QString &)> &columnOf)
    : m_inForce(filter.isInForce())
{
    // When the filter is not in force, m_root keeps its default and matches returns true without
    // looking at it.
    if (m_inForce)
        m_root = prepare(filter.root(), columnOf);
}

PreparedFilter::Node PreparedFilter::prepare(const FilterNode &node,
                                             const std::function<int(const QString &)> &columnOf)
{
    Node out;
    out.isGroup = node.isGroup;
    out.orGroup = node.orGroup;
    if (!node.isGroup) {
        // The column lookup is done once per condition. A field with no column gives -1, and
        // matchesNode then tests an empty value.
        out.column = columnOf(node.condition.field);
        out.condition = PreparedCondition(node.condition);
        return out;
    }
    out.children.reserve(node.children.size());
    for (const FilterNode &child : node.children)
        out.children.push_back(prepare(child, columnOf));
    return out;
}

// --- tree -------------------------------------------------------------------

bool FilterNode::matches(const std::function<QVariant(const QString &)> &valueOf) const
{
    if (!isGroup)
        return condition.matches(valueOf(condition.field));
    // A group with no children lets every row through.
    if (children.isEmpty())
        return true;
    for (const FilterNode &child : children) {
        const bool m = child.matches(valueOf);
        if (orGroup && m)
            return true;
        if (!orGroup && !m)
            return false;
    }
    // Reached only when no child ended the loop early: an OR group in which nothing matched, or an
    // AND group in which everything matched.
    return !orGroup;
}

namespace {

bool sameField(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A root-level node that belongs to one column: a condition on it, or a
// group made only of conditions on it (what setFieldConditions builds).
bool nodeIsForField(const FilterNode &node, const QString &field)
{
    if (!node.isGroup)
        return sameField(node.condition.field, field);
    // An empty group belongs to no field, so setFieldConditions never removes it.
    if (node.children.isEmpty())
        return false;
    for (const FilterNode &child : node.children)
        if (child.isGroup || !sameField(child.condition.field, field))
            return false;
    return true;
}

}  // namespace

Filter::Filter()
{
    // The root is a group from the start, and the other members only change its children.
    m_root.isGroup = true;
}

void Filter::clear()
{
    m_root.children.clear();
}

void Filter::addCondition(const FilterCondition &c)
{
    FilterNode node;
    node.condition = c;
    m_root.children.append(node);
}

void Filter::addGroup(const FilterNode &group)
{
    m_root.children.append(group);
}

void Filter::setPeriod(const QString &field, Period period)
{
    clear();
    if (period != Period::None)
        addCondition(periodCondition(field, period));
    // The filter becomes active even when the period is None, which leaves it with no conditions.
    m_active = true;
}

void Filter::setFieldConditions(const QString &field, const QVector<FilterCondition> &conditions, bool orGroup)
{
    // The column's conditions keep their place among the others.
    int position = -1;
    // The scan runs backwards, so removeAt does not shift indexes that are still to be visited.
    // position ends as the lowest index removed. With nodes for the field at 1 and 3, it ends as
    // 1, and the new node goes back there.
    for (int i = m_root.children.size() - 1; i >= 0; --i) {
        if (nodeIsForField(m_root.children[i], field)) {
            m_root.children.removeAt(i);
            position = i;
        }
    }
    if (conditions.isEmpty())
        return;
    FilterNode node;
    // A single condition becomes a leaf, and orGroup is not used for it. Two or more become a
    // group of leaves.
    if (conditions.size() == 1) {
        node.condition = conditions.first();
    } else {
        node.isGroup = true;
        node.orGroup = orGroup;
        for (const FilterCondition &c : conditions) {
            FilterNode child;
            child.condition = c;
            node.children.append(child);
        }
    }
    if (position < 0)
        m_root.children.append(node);
    else
        m_root.children.insert(position, node);
}

void Filter::removeField(const QString &field)
{
    setFieldConditions(field, {});
}

QVector<FilterCondition> Filter::fieldConditions(const QString &field) const
{
    QVector<FilterCondition> result;
    // The conditions are returned flat, without saying whether their group was OR or AND.
    for (const FilterNode &node : m_root.children) {
        if (!nodeIsForField(node, field))
            continue;
        if (!node.isGroup)
            result.append(node.condition);
        else
            for (const FilterNode &child : node.children)
                result.append(child.condition);
    }
    return result;
}

bool Filter::matches(const std::function<QVariant(const QString &)> &valueOf) const
{
    return !isInForce() || m_root.matches(valueOf);
}

QVector<FilterCondition> Filter::rangeConditions() const
{
    QVector<FilterCondition> result;
    // With an OR root, no single condition has to hold, so nothing is handed over. Conditions
    // inside nested groups are skipped as well.
    if (!isInForce() || m_root.orGroup)
        return result;
    for (const FilterNode &node : m_root.children)
        if (!node.isGroup && node.condition.op == FilterCondition::Op::InRange)
            result.append(node.condition);
    return result;
}

bool Filter::operator==(const Filter &other) const
{
    // Both the tree and the active flag must match. Conditions also compare their displayText.
    return m_active == other.m_active && m_root == other.m_root;
}

bool operator==(const FilterNode &a, const FilterNode &b)
{
    if (a.isGroup != b.isGroup)
        return false;
    if (!a.isGroup)
        return a.condition == b.condition;
    return a.orGroup == b.orGroup && a.children == b.children;
}

bool operator==(const FilterCondition &a, const FilterCondition &b)
{
    return a.field == b.field && a.op == b.op && a.value == b.value && a.period == b.period
        && a.range == b.range && a.displayText == b.displayText;
}

}  // namespace db
