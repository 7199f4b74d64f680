// The layout store: column order, widths, visibility and sort to and from
// an INI-format file.

#include "widgets/grid/DataGrid.h"

#include "platform/IniFile.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridView.h"

#include <QHeaderView>

namespace widgets {

namespace {

// Turns a sort order into the word stored in the file; None, and any unmatched value, give "None".
const char *sortOrderName(SortOrder order)
{
    switch (order) {
    case SortOrder::Ascending: return "Ascending";
    case SortOrder::Descending: return "Descending";
    case SortOrder::None: break;
    }
    return "None";
}

// Matching ignores case, and any other word reads as None.
SortOrder sortOrderFromName(const QString &name)
{
    if (name.compare(QLatin1String("Ascending"), Qt::CaseInsensitive) == 0)
        return SortOrder::Ascending;
    if (name.compare(QLatin1String("Descending"), Qt::CaseInsensitive) == 0)
        return SortOrder::Descending;
    return SortOrder::None;
}

}  // namespace

QString DataGrid::layoutSection(int c) const
{
    const QString name = column(c).objectName.isEmpty() ? column(c).field : column(c).objectName;
    // For example, a grid named "orders" and a column named "qty" give "orders/qty"; a grid
    // without a name gives just "qty".
    return objectName().isEmpty() ? name : objectName() + QLatin1Char('/') + name;
}

void DataGrid::storeLayout(const QString &path) const
{
    platform::IniFile ini(path);
    const QVector<int> order = visualColumns();
    for (int c = 0; c < columnCount(); ++c) {
        const QString section = layoutSection(c);
        // Index is the column's position in visual order, or -1 when the column is not in that
        // order.
        ini.writeString(section, QStringLiteral("Index"), QString::number(order.indexOf(c)));
        ini.writeString(section, QStringLiteral("Width"), QString::number(columnWidth(c)));
        ini.writeString(section, QStringLiteral("Visible"),
                        isColumnVisible(c) ? QStringLiteral("True") : QStringLiteral("False"));
        // Only the current sort column stores its order; every other column stores None.
        const SortOrder order = m_model->sortColumn() == c ? m_model->sortOrder() : SortOrder::None;
        ini.writeString(section, QStringLiteral("SortOrder"), QLatin1String(sortOrderName(order)));
    }
    ini.save();
}

void DataGrid::restoreLayout(const QString &path)
{
    const platform::IniFile ini(path);
    QVector<QPair<int, int>> positions;  // stored index, column
    bool sortStored = false;
    int sortColumn = -1;
    SortOrder sortOrder = SortOrder::None;
    bool currentSortInFile = false;
    for (int c = 0; c < columnCount(); ++c) {
        const QString section = layoutSection(c);
        if (!ini.hasSection(section))
            continue;
        bool ok = false;
        const int width = ini.readString(section, QStringLiteral("Width")).toInt(&ok);
        // A width is applied only when it is a positive whole number.
        if (ok && width > 0)
            setColumnWidth(c, width);
        if (ini.hasKey(section, QStringLiteral("Visible"))) {
            const QString v = ini.readString(section, QStringLiteral("Visible")).trimmed();
            // Visible is true for "True" in any case or for "1"; any other value hides the column.
            setColumnVisible(c, v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"));
        }
        const int index = ini.readString(section, QStringLiteral("Index")).toInt(&ok);
        if (ok && index >= 0)
            positions.append({index, c});
        if (ini.hasKey(section, QStringLiteral("SortOrder"))) {
            sortStored = true;
            if (c == m_model->sortColumn())
                currentSortInFile = true;
            const SortOrder order = sortOrderFromName(ini.readString(section, QStringLiteral("SortOrder")));
            // The first column, in column order, with a sort other than None sets the sort that is
            // restored.
            if (order != SortOrder::None && sortColumn < 0) {
                sortColumn = c;
                sortOrder = order;
            }
        }
    }
    // Columns are reinserted in ascending stored index, each clamped to the current range. For
    // example, with order [0, 1, 2] and column 2 stored at 0, the order becomes [2, 0, 1].
    // groupedByBand then keeps each band's columns together.
    if (!positions.isEmpty()) {
        std::stable_sort(positions.begin(), positions.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QVector<int> order = visualColumns();
        for (const auto &[index, c] : positions) {
            order.removeOne(c);
            order.insert(qBound(0, index, int(order.size())), c);
        }
        applyVisualOrder(groupedByBand(order));
    }
    // If the file stores any sort, that sort is restored. If every stored sort is None and the
    // current sort column's section stores one, the sort is cleared. A file without sort keys
    // leaves the sort as it is.
    if (sortStored) {
        if (sortColumn >= 0)
            m_model->setSort(sortColumn, sortOrder);
        else if (currentSortInFile)
            m_model->setSort(-1, SortOrder::None);
    }
}

}  // namespace widgets
