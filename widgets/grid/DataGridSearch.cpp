// Incremental search: the operator types in a column of a list and the
// focus moves to the first row whose text begins with what was typed.

#include "widgets/grid/DataGrid.h"

#include "data/dataset/Dataset.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridView.h"

namespace widgets {

void DataGrid::incrementalSearch(const QString &typed)
{
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return;
    const QModelIndex current = m_main->currentIndex();
    const int c = current.isValid() && isFocusableColumn(current.column()) ? current.column() : firstFocusableColumn();
    const int n = m_model->rowCount();
    if (c < 0 || n == 0)
        return;
    const QString candidate = m_searchText + typed;
    const QString folded = db::foldText(candidate);
    // No row above the current match begins with the shorter text, so none
    // of them can begin with the longer one.
    const int start = !m_searchText.isEmpty() && current.isValid() ? current.row() : 0;
    for (int v = start; v < n; ++v) {
        if (db::foldText(m_model->cellText(m_model->datasetRow(v), c)).startsWith(folded)) {
            m_searchText = candidate;
            m_main->setCurrentIndex(m_model->index(v, c));
            return;
        }
    }
    // No row begins so: the key is not taken.
}

}  // namespace widgets
