// The drop-downs in the column headers: the distinct values shown in a
// column, and the condition chosen from them.

#include "widgets/grid/DataGrid.h"

#include "data/Formats.h"
#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/FilterPopup.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridSort.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/grid/GridView.h"

#include <QCollator>
#include <algorithm>

namespace widgets {

void DataGrid::setHeaderFiltersEnabled(bool enabled)
{
    // Only stores the setting and repaints the headers; columnOffersFilter reads the setting.
    m_headerFilters = enabled;
    for (GridView *v : {m_main, m_left, m_right})
        v->horizontalHeader()->viewport()->update();
}

// Reads every record and keeps one entry for each distinct trimmed cell text, skipping empty
// texts. Date and time values, but not pure times, fall to their day, with the date as text and a
// QDate as key; a value that gives no valid moment is skipped.
QVector<DataGrid::DistinctValue> DataGrid::distinctValues(int c) const
{
    QVector<DistinctValue> values;
    db::Dataset *ds = dataset();
    // The result is empty without a dataset, for a column that is not offered, or for a column
    // with no field index.
    if (!ds || !columnOffersFilter(c) || m_model->fieldIndex(c) < 0)
        return values;
    const SortKeyKind kind = m_model->sortKind(c);
    const int n = ds->recordCount();
    QHash<QString, int> seen;
    for (int row = 0; row < n; ++row) {
        const QVariant value = m_model->cellValue(row, c);
        QString text;
        QVariant key = value;
        if (kind == SortKeyKind::Moment && value.typeId() != QMetaType::QTime) {
            // Dates are offered by day.
            const QDateTime moment = db::toDateTime(value);
            if (!moment.isValid())
                continue;
            key = moment.date();
            text = db::formatDate(moment.date());
        } else {
            text = m_model->cellText(row, c).trimmed();
        }
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text, int(values.size()));
        values.append({text, key});
    }
    // Text columns sort by compareGridText on their texts; other kinds sort by compareSortKeys on
    // their keys. The sort is stable, so equal entries keep the order of their rows.
    std::stable_sort(values.begin(), values.end(), [kind](const DistinctValue &a, const DistinctValue &b) {
        if (kind == SortKeyKind::Text)
            return compareGridText(a.text, b.text) < 0;
        return compareSortKeys(kind, a.value, b.value) < 0;
    });
    return values;
}

QStringList DataGrid::headerFilterValues(const QString &columnName) const
{
    const int c = findColumn(columnName);
    if (!columnOffersFilter(c))
        return {};
    // The "All" entry always comes first, ahead of the column's distinct values.
    QStringList list{gridText(GridText::All)};
    for (const DistinctValue &v : distinctValues(c))
        list.append(v.text);
    return list;
}

void DataGrid::applyHeaderFilter(const QString &columnName, const QString &text)
{
    const int c = findColumn(columnName);
    if (!columnOffersFilter(c) || !dataset())
        return;
    const GridColumn &col = column(c);
    db::Filter f = currentFilter();
    // "All" removes the field's conditions but, unlike a choice, leaves the active state as it is.
    if (text == gridText(GridText::All)) {
        f.removeField(col.field);
    } else {
        // The text is looked up again among the current distinct values; text that no longer
        // occurs changes nothing.
        const QVector<DistinctValue> values = distinctValues(c);
        auto it = std::find_if(values.cbegin(), values.cend(), [&](const DistinctValue &v) { return v.text == text; });
        if (it == values.cend())
            return;
        db::FilterCondition cond;
        cond.field = col.field;
        cond.displayText = it->text;
        // A day key becomes the range from that day's start up to the next day's start, so every
        // time on that day matches. Any other key becomes an equal condition.
        if (it->value.typeId() == QMetaType::QDate) {
            const QDate day = it->value.toDate();
            cond.op = db::FilterCondition::Op::InRange;
            cond.range = {day.startOfDay(), day.addDays(1).startOfDay()};
        } else {
            cond.op = db::FilterCondition::Op::Equal;
            cond.value = it->value;
        }
        f.setFieldConditions(col.field, {cond});
        f.setActive(true);
    }
    setDatasetFilter(f);
}

void DataGrid::showHeaderFilterPopup(int logical, const QPoint &globalPos)
{
    if (!columnOffersFilter(logical))
        return;
    // The column is named by its objectName, or by its field when it has none, which is the same
    // name layoutSection uses.
    const QString name = column(logical).objectName.isEmpty() ? column(logical).field : column(logical).objectName;
    auto *popup = new FilterPopup(headerFilterValues(name), this);
    connect(popup, &FilterPopup::chosen, this,
            [this, name](const QString &text) { ui::guarded([&] { applyHeaderFilter(name, text); }); });
    popup->popUp(globalPos);
}

}  // namespace widgets
