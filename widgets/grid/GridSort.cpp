/*
 * Computes row orders and pairwise comparisons for grid columns from three kinds of key. Each sort
 * reads every row's key once into a vector of (key, row) pairs and orders it with one stable_sort;
 * descending flips the comparator, not the result, so equal keys keep their row order in both
 * directions. Number and Moment keys are (non-empty flag, value) pairs, putting empty cells first
 * ascending and last descending, and Text keys are sort keys from one shared Turkish collator.
 * sortRowsByCell reads numbers and moments straight from CellView fields and hands text to
 * sortRows.
 */
#include "widgets/grid/GridSort.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

namespace widgets {

const QCollator &gridCollator()
{
    // A function-local static is built once and shared by every caller. With numeric mode off,
    // "item10" sorts before "item2".
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Turkish, QLocale::Turkey));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

int compareGridText(const QString &a, const QString &b)
{
    const int c = gridCollator().compare(a, b);
    // Normalised to -1, 0 or 1, since QCollator::compare is only meant by its sign.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

bool isEmptyKey(const QVariant &v)
{
    // Invalid, null, invalid dates and times and empty strings count as empty; a number 0 does
    // not.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QString: return v.toString().isEmpty();
    default: return false;
    }
}

// Milliseconds on one scale for dates, date-times and times. Plain
// arithmetic: QDateTime::toMSecsSinceEpoch asks the time zone for every row.
qint64 momentOf(const QVariant &v)
{
    constexpr qint64 msPerDay = 86400000;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A QDate equals a date-time at midnight of the same day; a QTime lands on day 0, so bare
        // times order among themselves but before any date. Time zones are not consulted.
        return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
    }
    case QMetaType::QDate:
        return v.toDate().toJulianDay() * msPerDay;
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay();
    default:
        return v.toLongLong();
    }
}

double numberOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Non-numeric text such as "abc" and NaN become 0.0, so they sort with the zeros, not with the
    // empty cells.
    return ok && !std::isnan(d) ? d : 0.0;
}

template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

template <typename Key, typename Less>
QVector<int> orderByKeys(std::vector<std::pair<Key, int>> &keys, bool descending, Less less)
{
    // Swapping the arguments rather than reversing the sorted vector keeps ties in row order; a
    // reversal would invert them.
    if (descending)
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const auto &a, const auto &b) { return less(b.first, a.first); });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    QVector<int> order;
    order.reserve(int(keys.size()));
    for (const auto &k : keys)
        order.append(k.second);
    return order;
}

}  // namespace

int compareSortKeys(SortKeyKind kind, const QVariant &a, const QVariant &b)
{
    const bool ea = isEmptyKey(a);
    const bool eb = isEmptyKey(b);
    if (ea || eb)
        return ea == eb ? 0 : (ea ? -1 : 1);
    switch (kind) {
    case SortKeyKind::Number: return threeWay(numberOf(a), numberOf(b));
    case SortKeyKind::Moment: return threeWay(momentOf(a), momentOf(b));
    case SortKeyKind::Text: return compareGridText(a.toString(), b.toString());
    }
    // Reached only for a value outside the enum.
    return 0;
}

QVector<int> sortRows(int count, SortKeyKind kind, bool descending, const std::function<QVariant(int)> &keyOf)
{
    if (count <= 0)
        return {};
    switch (kind) {
    case SortKeyKind::Number: {
        // Empty cells sort before every number.
        std::vector<std::pair<std::pair<bool, double>, int>> keys;
        keys.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            const QVariant v = keyOf(row);
            const bool empty = isEmptyKey(v);
            // false < true puts empties first and all of them carry 0.0, so they stay in row
            // order. Rows 3, empty, 1 give [1, 2, 0] ascending and [0, 2, 1] descending.
            keys.push_back({{!empty, empty ? 0.0 : numberOf(v)}, row});
        }
        return orderByKeys(keys, descending, std::less<>());
    }
    case SortKeyKind::Moment: {
        std::vector<std::pair<std::pair<bool, qint64>, int>> keys;
        keys.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            const QVariant v = keyOf(row);
            const bool empty = isEmptyKey(v);
            keys.push_back({{!empty, empty ? 0 : momentOf(v)}, row});
        }
        return orderByKeys(keys, descending, std::less<>());
    }
    case SortKeyKind::Text: {
        const QCollator &collator = gridCollator();
        std::vector<std::pair<QCollatorSortKey, int>> keys;
        keys.reserve(size_t(count));
        for (int row = 0; row < count; ++row)
            keys.emplace_back(collator.sortKey(keyOf(row).toString()), row);
        return orderByKeys(keys, descending, [](const QCollatorSortKey &a, const QCollatorSortKey &b) {
            return a.compare(b) < 0;
        });
    }
    }
    return {};
}

QVector<int> sortRowsByCell(int count, SortKeyKind kind, bool descending,
                            const std::function<db::CellView(int)> &cellOf)
{
    using Kind = db::CellView::Kind;
    // The same scale as momentOf, so both paths yield the same numbers for the same dates.
    constexpr qint64 msPerDay = 86400000;
    if (count <= 0)
        return {};
    if (kind == SortKeyKind::Number) {
        std::vector<std::pair<std::pair<bool, double>, int>> keys;
        keys.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            const db::CellView c = cellOf(row);
            switch (c.kind) {
            case Kind::Null: keys.push_back({{false, 0.0}, row}); break;
            // NaN becomes 0.0 as in numberOf; integer and boolean cells use their integer field as
            // a double.
            case Kind::Number: keys.push_back({{true, std::isnan(c.number) ? 0.0 : c.number}, row}); break;
            case Kind::Integer:
            case Kind::Boolean: keys.push_back({{true, double(c.integer)}, row}); break;
            // Any other cell kind takes the QVariant path with the same empty and NaN rules as
            // sortRows.
            default: {
                const QVariant v = c.toVariant();
                const bool empty = isEmptyKey(v);
                keys.push_back({{!empty, empty ? 0.0 : numberOf(v)}, row});
            }
            }
        }
        return orderByKeys(keys, descending, std::less<>());
    }
    if (kind == SortKeyKind::Moment) {
        std::vector<std::pair<std::pair<bool, qint64>, int>> keys;
        keys.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            const db::CellView c = cellOf(row);
            switch (c.kind) {
            case Kind::Null: keys.push_back({{false, 0}, row}); break;
            case Kind::Moment:
            // Moment and Time cells give their integer unchanged; Date cells multiply it by
            // msPerDay, as momentOf does for a QDate's Julian day.
            case Kind::Time: keys.push_back({{true, c.integer}, row}); break;
            case Kind::Date: keys.push_back({{true, c.integer * msPerDay}, row}); break;
            default: {
                const QVariant v = c.toVariant();
                const bool empty = isEmptyKey(v);
                keys.push_back({{!empty, empty ? 0 : momentOf(v)}, row});
            }
            }
        }
        return orderByKeys(keys, descending, std::less<>());
    }
    // Text has no cell shortcut: each cell becomes a QVariant and sortRows builds the collation
    // keys.
    return sortRows(count, kind, descending, [&](int row) { return cellOf(row).toVariant(); });
}

}  // namespace widgets
