/*
 * Turns the text objects of all prepared pages into a grid. A first pass collects every text's
 * left edge across the whole report and merges nearby edges into shared column starts. A second
 * pass sorts each page's texts by top, groups them into rows and drops each text into the nearest
 * column. Columns are the same on every page; rows belong to one page, and a page without texts
 * gives no rows.
 */
#include "reports/export/PageTable.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

constexpr double kRowTolerance = 1.0;      // mm: tops closer than this share a row
constexpr double kColumnTolerance = 1.5;   // mm: left edges closer than this share a column

bool isTableText(const PreparedItem &item)
{
    // Only text objects with something visible count; blank texts would otherwise create columns
    // and rows of their own.
    return item.object && item.object->kind == ObjectKind::Text && !item.text.trimmed().isEmpty();
}

int columnOf(const QVector<double> &lefts, double x)
{
    // Finds the first column start at or after x minus the tolerance, then also tries the next
    // start and keeps whichever is nearer. With starts [10, 30], x = 29 gives column 1; x = 50
    // runs past the end and is clamped to column 1.
    const auto it = std::lower_bound(lefts.begin(), lefts.end(), x - kColumnTolerance);
    int best = std::clamp(int(it - lefts.begin()), 0, int(lefts.size()) - 1);
    if (best + 1 < lefts.size() && std::abs(lefts[best + 1] - x) < std::abs(lefts[best] - x))
        ++best;
    return best;
}

}  // namespace

PageTable pageTable(const PreparedReport &report)
{
    PageTable table;
    QVector<double> lefts;
    for (const PreparedPage &page : report.pages) {
        for (const PreparedItem &item : page.items) {
            if (isTableText(item))
                lefts << item.rect.left();
        }
    }
    std::sort(lefts.begin(), lefts.end());
    for (double x : lefts) {
        // A start is compared with the last kept column, not with the previous edge, so drift
        // cannot chain. Edges 10, 11, 12 give columns 10 and 12.
        if (table.columnLefts.isEmpty() || x - table.columnLefts.last() > kColumnTolerance)
            table.columnLefts << x;
    }
    const int columns = int(table.columnLefts.size());

    for (const PreparedPage &page : report.pages) {
        QVector<const PreparedItem *> items;
        for (const PreparedItem &item : page.items) {
            if (isTableText(item))
                items << &item;
        }
        // Stable, so texts with equal tops keep their order from the page.
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top();
        });
        QVector<TableRow> rows;
        double rowTop = 0;
        for (const PreparedItem *item : items) {
            // A new row begins once a top is a full millimetre below the row's first top, not
            // below the previous text.
            if (rows.isEmpty() || item->rect.top() - rowTop >= kRowTolerance) {
                rows.append(TableRow{QVector<TableCell>(columns)});
                rowTop = item->rect.top();
            }
            TableCell &cell = rows.last().cells[columnOf(table.columnLefts, item->rect.left())];
            if (cell.text.isEmpty()) {
                cell.text = item->text;
                cell.value = item->value;
                cell.left = item->rect.left();
            } else {
                // Two texts in one cell: keep them in their order across the page.
                const bool before = item->rect.left() < cell.left;
                cell.text = before ? item->text + QLatin1Char(' ') + cell.text : cell.text + QLatin1Char(' ') + item->text;
                // A merged cell no longer holds one expression, so its typed value is dropped.
                cell.value = QVariant();
                cell.left = std::min(cell.left, item->rect.left());
            }
        }
        table.pages << rows;
    }
    return table;
}

}  // namespace reports
