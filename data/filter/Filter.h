#pragma once
// Filter conditions that a grid hands to a dataset, and the calendar periods
// ("bugün", "dün", ...) that narrow a list to a date range.
//
// A filter is a tree: a root group (AND) of conditions and nested groups.
// Text comparisons are case-insensitive and Turkish-aware (i/İ, ı/I).

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace db {

enum class Period { None, Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear };

// A half-open range of moments: from <= t < to.
struct DateRange {
    QDateTime from;
    QDateTime to;
    bool contains(const QDateTime &t) const { return t.isValid() && from <= t && t < to; }
};
bool operator==(const DateRange &a, const DateRange &b);

// The date column of a row as a moment: QDateTime as it is, QDate at its
// midnight, a text in the list format ("31.12.2008 14:05") or ISO form;
// an invalid QDateTime for empty values and anything else.
QDateTime toDateTime(const QVariant &value);

// The range of a period at the moment `now`; weeks start on `firstDayOfWeek`.
DateRange periodRange(Period period, const QDateTime &now, Qt::DayOfWeek firstDayOfWeek);
// The same at this moment of db::Clock, with the operator's first day of the week.
DateRange periodRange(Period period);
// The word the filter panel shows for a period: "bugün", "dün", "bu hafta", ...
QString periodWord(Period period);

// Case folding for comparisons: Turkish rules (I -> ı, İ -> i), then lower case.
QString foldText(const QString &text);

// A value as a dataset keeps it, for testing many rows without making a
// QVariant of each: numbers, wall-clock moments and code-page text as they
// are stored; anything else (a picture, a value being edited) as a QVariant.
struct CellView {
    enum class Kind { Null, Integer, Number, Moment, Date, Time, Boolean, Text, Variant };
    Kind kind = Kind::Null;
    qint64 integer = 0;   // Integer; Moment: wall-clock ms from Julian day 0; Date: Julian day; Time: ms; Boolean
    double number = 0;    // Number
    const char *bytes = nullptr;  // Text: Windows-1254 bytes, or UTF-8 with utf8 set
    qsizetype size = 0;
    bool utf8 = false;
    QVariant variant;     // Variant

    // The same value as a QVariant (a QDateTime, a QString, ...).
    QVariant toVariant() const;
    // The text a moment shows in the lists ("31.12.2008 14:05 "), made
    // without a QDateTime; empty for other kinds.
    QString momentText() const;
};

struct FilterCondition {
    enum class Op {
        Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual,
        BeginsWith,   // text starts with the value (what the filter row types)
        Contains,
        IsNull, NotNull,
        InRange,      // date column within [range.from, range.to); empty dates never match
    };
    QString field;          // dataset field name, upper case
    Op op = Op::Equal;
    QVariant value;
    Period period = Period::None;  // set with InRange when the range is a calendar period
    DateRange range;
    QString displayText;    // the value as the grid shows it (for the filter panel)

    bool matches(const QVariant &fieldValue) const;
};

// The condition a period item sets: InRange on `field` over the period's range
// at this moment of db::Clock, with an empty value and display text.
FilterCondition periodCondition(const QString &field, Period period);

struct FilterNode {
    bool isGroup = false;
    bool orGroup = false;           // groups: OR instead of AND
    FilterCondition condition;      // when !isGroup
    QVector<FilterNode> children;   // when isGroup

    bool matches(const std::function<QVariant(const QString &)> &valueOf) const;
};

class Filter {
public:
    Filter();

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isEmpty() const { return m_root.children.isEmpty(); }
    // Active and holding at least one condition.
    bool isInForce() const { return m_active && !isEmpty(); }

    const FilterNode &root() const { return m_root; }
    FilterNode &root() { return m_root; }

    void clear();                                   // removes every condition
    void addCondition(const FilterCondition &c);    // appended to the root (AND)
    void addGroup(const FilterNode &group);
    // What a period item does: clears every condition (the filter row's text
    // too), adds the period's condition on `field` unless the period is None
    // ("Tümü"), and makes the filter active.
    void setPeriod(const QString &field, Period period);
    // Replaces the root-level conditions on `field` (used by the filter row
    // and the column header drop-downs, one condition set per column).
    void setFieldConditions(const QString &field, const QVector<FilterCondition> &conditions, bool orGroup = false);
    void removeField(const QString &field);
    QVector<FilterCondition> fieldConditions(const QString &field) const;

    bool matches(const std::function<QVariant(const QString &)> &valueOf) const;

    // Root-level InRange conditions on date fields that a database can answer
    // itself (the root is an AND, so each of them must hold for every row).
    QVector<FilterCondition> rangeConditions() const;

    bool operator==(const Filter &other) const;

private:
    bool m_active = true;
    FilterNode m_root;
};

// A condition made ready for testing many values: its value is folded,
// parsed as a date and as a number once, and cell text is folded into a
// reused buffer instead of new strings. Decides exactly as
// FilterCondition::matches (which is built on it).
class PreparedCondition {
public:
    PreparedCondition() = default;
    explicit PreparedCondition(const FilterCondition &condition);

    bool matches(const QVariant &fieldValue) const;
    // The same answer for a stored value; the common cases (text typed into
    // the filter row, periods, empty cells, numbers) without a QVariant.
    bool matches(const CellView &cell) const;

private:
    int compareTo(const QVariant &fieldValue) const;
    bool beginsOrContains(const char *bytes, qsizetype size) const;
    const QString &foldedCell(const QVariant &fieldValue) const;

    FilterCondition::Op m_op = FilterCondition::Op::Equal;
    DateRange m_range;
    QVariant m_value;
    bool m_valueEmpty = true;
    bool m_valueIsDate = false;      // QDateTime or QDate
    bool m_valueIsTime = false;
    bool m_valueIsNumeric = false;   // a number type or a bool
    bool m_valueDateOnly = false;
    QDateTime m_valueMoment;         // toDateTime(value)
    std::optional<double> m_valueNumber;
    qint64 m_rangeFrom = 0;          // the range as wall-clock ms (CellView moments)
    qint64 m_rangeTo = 0;
    bool m_rangeValid = false;
    QString m_valueText;             // the value's text, folded
    bool m_valueTextPlain = true;    // no surrogates: folds unit by unit
    mutable QString m_scratch;       // a cell's folded text
};

// A filter made ready for the rows of one set of columns: field names are
// resolved to column indexes and conditions prepared once, not per row.
class PreparedFilter {
public:
    PreparedFilter() = default;  // lets every row through
    // `columnOf` gives a field's column, -1 when there is none (its
    // conditions then see an empty value, as with Filter::matches).
    PreparedFilter(const Filter &filter, const std::function<int(const QString &)> &columnOf);

    bool isInForce() const { return m_inForce; }

    // `cellAt(column)` gives the row's value in a column (a QVariant or a
    // reference to one). Same answer as Filter::matches on the same row.
    template <typename CellAt>
    bool matches(const CellAt &cellAt) const
    {
        return !m_inForce || matchesNode(m_root, cellAt);
    }

private:
    struct Node {
        bool isGroup = false;
        bool orGroup = false;
        int column = -1;
        PreparedCondition condition;
        std::vector<Node> children;
    };
    static Node prepare(const FilterNode &node, const std::function<int(const QString &)> &columnOf);

    template <typename CellAt>
    static bool matchesNode(const Node &node, const CellAt &cellAt)
    {
        if (!node.isGroup) {
            if (node.column < 0)
                return node.condition.matches(QVariant());
            return node.condition.matches(cellAt(node.column));
        }
        if (node.children.empty())
            return true;
        for (const Node &child : node.children) {
            const bool m = matchesNode(child, cellAt);
            if (node.orGroup && m)
                return true;
            if (!node.orGroup && !m)
                return false;
        }
        return !node.orGroup;
    }

    Node m_root;
    bool m_inForce = false;
};

bool operator==(const FilterNode &a, const FilterNode &b);
bool operator==(const FilterCondition &a, const FilterCondition &b);

}  // namespace db
