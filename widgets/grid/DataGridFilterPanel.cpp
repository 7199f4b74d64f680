// The filter as a whole: the dataset's filter read and replaced, periods,
// the panel under the rows that shows the filter in words with its on/off
// switch and clear button.

#include "widgets/grid/DataGrid.h"

#include "data/Formats.h"
#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/grid/GridView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace widgets {

// Without a dataset this gives an empty default filter. Callers change a copy and hand the whole
// filter back through setDatasetFilter.
db::Filter DataGrid::currentFilter() const
{
    return dataset() ? dataset()->filter() : db::Filter();
}

void DataGrid::setDatasetFilter(const db::Filter &filter)
{
    // Does nothing while there is no dataset.
    if (db::Dataset *ds = dataset())
        ds->setFilter(filter);
}

void DataGrid::setPeriod(const QString &columnName, db::Period period)
{
    const int c = findColumn(columnName);
    // Uses the column's field when the column is found and has one; otherwise it uses the
    // upper-cased name, so "orderDate" becomes "ORDERDATE".
    const QString field = c >= 0 && !column(c).field.isEmpty() ? column(c).field : columnName.toUpper();
    db::Filter f = currentFilter();
    f.setPeriod(field, period);
    setDatasetFilter(f);
}

void DataGrid::clearFilter()
{
    db::Filter f = currentFilter();
    f.clear();
    // The cleared filter is switched on, so the next condition added takes effect at once.
    f.setActive(true);
    setDatasetFilter(f);
}

void DataGrid::setFilterActive(bool active)
{
    db::Filter f = currentFilter();
    // Returns when nothing changes, so the dataset is not handed a filter equal to its own.
    if (f.isActive() == active)
        return;
    f.setActive(active);
    setDatasetFilter(f);
}

bool DataGrid::isFilterActive() const
{
    return currentFilter().isActive();
}

QString DataGrid::filterPanelText() const
{
    return describeFilter(currentFilter());
}

bool DataGrid::isFilterPanelShown() const
{
    return !m_panel->isHidden();
}

bool DataGrid::columnOffersFilter(int c) const
{
    // A column is offered for filtering only while header filters are on, the index is in range,
    // the column is filterable, it is not an icon column and it has a field.
    if (!m_headerFilters || c < 0 || c >= columnCount())
        return false;
    const GridColumn &col = column(c);
    return col.filterable && !col.iconColumn && !col.field.isEmpty();
}

bool DataGrid::columnHasCondition(int c) const
{
    if (c < 0 || c >= columnCount() || column(c).field.isEmpty() || !dataset())
        return false;
    // True when the dataset's filter holds at least one condition on this column's field.
    return !dataset()->filter().fieldConditions(column(c).field).isEmpty();
}

void DataGrid::updateFilterUi()
{
    if (!m_panel)
        return;
    // The editors are synced first because updatePrompt, near the end, reads their contents.
    syncFilterRow();
    const db::Filter f = currentFilter();
    // Shown while the filter holds a condition, also when it is switched
    // off, so that it can be switched on again.
    const bool show = dataset() && !f.isEmpty();
    m_panelText->setText(describeFilter(f));
    {
        // Signals are blocked so that showing the filter's state does not emit a toggle back from
        // the switch.
        const QSignalBlocker block(m_panelSwitch);
        m_panelSwitch->setChecked(f.isActive());
    }
    // The layout and scrolling steps run only when the panel's visibility actually changes.
    if (m_panel->isHidden() == show) {
        m_panel->setVisible(show);
        // The panel takes its height from the rows' area at once, and the
        // focused row stays in sight above it.
        if (layout())
            layout()->activate();
        if (m_main->currentIndex().isValid())
            m_main->scrollTo(m_main->currentIndex());
    }
    // The headers of all three views repaint so that they pick up the new filter state.
    for (GridView *v : {m_main, m_left, m_right})
        v->horizontalHeader()->viewport()->update();
    updatePrompt();
    m_footer->update();
}

QString DataGrid::describeFilter(const db::Filter &filter) const
{
    // An empty filter is described as an empty string, and the panel text is then empty.
    if (filter.isEmpty())
        return {};
    return describeNode(filter.root(), true);
}

QString DataGrid::describeNode(const db::FilterNode &node, bool root) const
{
    // Groups join the non-empty descriptions of their children with the and or the or word. A
    // nested group with more than one part is put in brackets, but the root is not, so the result
    // reads like "A and (B or C)".
    if (!node.isGroup)
        return describeCondition(node.condition);
    QStringList parts;
    for (const db::FilterNode &child : node.children) {
        const QString part = describeNode(child, false);
        if (!part.isEmpty())
            parts.append(part);
    }
    const QString joined = parts.join(QLatin1Char(' ') + (node.orGroup ? gridOrText() : gridAndText()) + QLatin1Char(' '));
    return !root && parts.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

QString DataGrid::describeCondition(const db::FilterCondition &cond) const
{
    using Op = db::FilterCondition::Op;
    // Finds the first column whose field matches, ignoring case; without a match the raw field
    // name is shown.
    int c = -1;
    for (int i = 0; i < columnCount(); ++i) {
        if (column(i).field.compare(cond.field, Qt::CaseInsensitive) == 0) {
            c = i;
            break;
        }
    }
    const QString caption = c >= 0 ? column(c).caption.trimmed() : cond.field;
    const QString op = gridOperatorText(cond.op);
    switch (cond.op) {
    case Op::InRange: {
        // A range is described by its period name if it has one, then by its display text, then as
        // a single date when it runs from midnight of one day to midnight of the next, and
        // otherwise as "from - to" followed by the operator word.
        if (cond.period != db::Period::None)
            return caption + QLatin1Char(' ') + gridPeriodText(cond.period);
        if (!cond.displayText.isEmpty())
            return caption + QStringLiteral(" = ") + cond.displayText;
        const QDateTime from = cond.range.from;
        const QDateTime to = cond.range.to;
        if (from.isValid() && from == from.date().startOfDay() && to == from.date().addDays(1).startOfDay())
            return caption + QStringLiteral(" = ") + db::formatDate(from.date());
        return caption + QLatin1Char(' ') + db::formatDateTime(from).trimmed() + QStringLiteral(" - ")
               + db::formatDateTime(to).trimmed() + QLatin1Char(' ') + op;
    }
    case Op::IsNull:
    case Op::NotNull:
        return caption + QLatin1Char(' ') + op;
    default:
        break;
    }
    // The value text comes from the condition's display text, then from the model's text for the
    // value, then from the raw value.
    QString value = cond.displayText;
    if (value.isEmpty() && c >= 0)
        value = m_model->textForValue(c, cond.value).trimmed();
    if (value.isEmpty())
        value = cond.value.toString();
    // Begins-with and contains conditions put the quoted value before the operator word; every
    // other operator reads as caption, operator, value.
    if (cond.op == Op::BeginsWith || cond.op == Op::Contains)
        return caption + QStringLiteral(" '") + value + QStringLiteral("' ") + op;
    return caption + QLatin1Char(' ') + op + QLatin1Char(' ') + value;
}

}  // namespace widgets
