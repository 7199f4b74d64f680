#include "data/filter/Filter.h"

#include "data/Formats.h"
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
    const int back = (d.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate weekStart = d.addDays(-back);
    const QDate monthStart(d.year(), d.month(), 1);
    auto range = [](const QDate &from, const QDate &to) {
        // startOfDay, not QTime(0, 0): a day may begin later where the
        // clocks jump forward at midnight.
        return DateRange{from.startOfDay(), to.startOfDay()};
    };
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
    return {};
}

DateRange periodRange(Period period)
{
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

bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QString: return v.toString().isNull();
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
    return v.typeId() == QMetaType::QString && v.toString().trimmed().size() <= 10;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A number typed or stored as text; the grid hands values over in either form.
std::optional<double> toNumber(const QVariant &v)
{
    if (isNumberType(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isText(v)) {
        QString t = v.toString().trimmed();
        t.remove(u',');  // thousands separator of the program's number format
        bool ok = false;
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
    case QMetaType::QDateTime: return formatDateTime(v.toDateTime()).trimmed();
    case QMetaType::QDate: return formatDate(v.toDate());
    case QMetaType::QTime: return formatTime(v.toTime());
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

const QCollator &turkishCollator()
{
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
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders two non-empty values: dates as dates, numbers numerically, anything
// else as Turkish text without regard to case.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (isDateType(a) || isDateType(b)) {
        const QDateTime da = toDateTime(a);
        const QDateTime dbt = toDateTime(b);
        if (da.isValid() && dbt.isValid()) {
            // A plain date on either side means "that day": times do not count.
            if (isDateOnly(a) || isDateOnly(b))
                return threeWay(da.date(), dbt.date());
            return threeWay(da, dbt);
        }
    }
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    if (isNumberType(a) || isNumberType(b) || a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const auto na = toNumber(a);
        const auto nb = toNumber(b);
        if (na && nb)
            return threeWay(*na, *nb);
    }
    const QString ta = foldText(textOf(a));
    const QString tb = foldText(textOf(b));
    if (ta == tb)
        return 0;
    const int c = turkishCollator().compare(ta, tb);
    // The collator may call different strings equal (ignorable characters);
    // keep them apart so that Equal stays exact.
    return c != 0 ? c : (ta < tb ? -1 : 1);
}

}  // namespace

QDateTime toDateTime(const QVariant &value)
{
    if (isEmptyValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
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
    const bool empty = isEmptyValue(fieldValue);
    switch (op) {
    case Op::IsNull:
        return empty;
    case Op::NotNull:
        return !empty;
    case Op::InRange:
        return !empty && range.contains(toDateTime(fieldValue));
    default:
        break;
    }

    // "= (empty)" picked in a column's drop-down means blank cells.
    if (isEmptyValue(value)) {
        if (op == Op::Equal)
            return empty;
        if (op == Op::NotEqual)
            return !empty;
        if (op == Op::BeginsWith || op == Op::Contains)
            return true;  // nothing typed yet narrows nothing
        return false;
    }
    if (empty)
        return op == Op::NotEqual;  // a blank cell is not the value asked for

    switch (op) {
    case Op::Equal: return compareValues(fieldValue, value) == 0;
    case Op::NotEqual: return compareValues(fieldValue, value) != 0;
    case Op::Less: return compareValues(fieldValue, value) < 0;
    case Op::LessOrEqual: return compareValues(fieldValue, value) <= 0;
    case Op::Greater: return compareValues(fieldValue, value) > 0;
    case Op::GreaterOrEqual: return compareValues(fieldValue, value) >= 0;
    case Op::BeginsWith: return foldText(textOf(fieldValue)).startsWith(foldText(textOf(value)));
    case Op::Contains: return foldText(textOf(fieldValue)).contains(foldText(textOf(value)));
    default: return false;
    }
}

// --- tree -------------------------------------------------------------------

bool FilterNode::matches(const std::function<QVariant(const QString &)> &valueOf) const
{
    if (!isGroup)
        return condition.matches(valueOf(condition.field));
    if (children.isEmpty())
        return true;
    for (const FilterNode &child : children) {
        const bool m = child.matches(valueOf);
        if (orGroup && m)
            return true;
        if (!orGroup && !m)
            return false;
    }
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
    m_active = true;
}

void Filter::setFieldConditions(const QString &field, const QVector<FilterCondition> &conditions, bool orGroup)
{
    // The column's conditions keep their place among the others.
    int position = -1;
    for (int i = m_root.children.size() - 1; i >= 0; --i) {
        if (nodeIsForField(m_root.children[i], field)) {
            m_root.children.removeAt(i);
            position = i;
        }
    }
    if (conditions.isEmpty())
        return;
    FilterNode node;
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
    if (!isInForce() || m_root.orGroup)
        return result;
    for (const FilterNode &node : m_root.children)
        if (!node.isGroup && node.condition.op == FilterCondition::Op::InRange)
            result.append(node.condition);
    return result;
}

bool Filter::operator==(const Filter &other) const
{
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
