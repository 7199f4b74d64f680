#pragma once
// The rows of a db::Dataset as a table model, in the grid's sort order.
//
// The model holds no copies of the data: every cell is asked of the dataset
// when a view paints it. What it keeps per row is the sort permutation (view
// row -> dataset row and back), two integers a row. Only the rows that pass
// the dataset's own filter exist here; the grid never filters by itself.

#include "data/dataset/Dataset.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/grid/GridSort.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVector>

namespace widgets {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);
    ~DatasetModel() override;

    void setDataset(db::Dataset *dataset);
    db::Dataset *dataset() const { return m_dataset; }

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int c) const { return m_columns.at(c); }
    // A column by objectName, else by field (both without regard to case); -1 when none.
    int findColumn(const QString &objectNameOrField) const;
    // The dataset's field index of a column, -1 for the icon column or an unknown field.
    int fieldIndex(int column) const;
    db::FieldType fieldType(int column) const;

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Position mapping through the sort order.
    int datasetRow(int viewRow) const;
    int viewRow(int datasetRow) const;

    // What a cell shows, and the value it stores, by dataset row.
    QString cellText(int datasetRow, int column) const;
    QVariant cellValue(int datasetRow, int column) const;
    // The text of a stored value in a column (value list, look-up, format).
    QString textForValue(int column, const QVariant &value) const;
    // Look-up columns: the rows of the look-up dataset as (key, text).
    QVector<ValueText> lookupItems(int column) const;

    // Sorting: by the displayed text for text, value-list and look-up
    // columns, by the value for numbers and dates. None = dataset order.
    void setSort(int column, SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    SortOrder sortOrder() const { return m_sortOrder; }
    SortKeyKind sortKind(int column) const;
    void sort(int column, Qt::SortOrder order) override;

    // True while the model follows a change of the dataset's rows; the grid
    // does not push view positions into the dataset meanwhile.
    bool isFollowingDataset() const { return m_following > 0; }
    // Between the dataset's aboutToReset and reset: positions mean nothing.
    bool isResetting() const { return m_inReset; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes through the dataset (which puts the row in edit state); a
    // database error is shown in the general error box and gives false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Equality of stored values as the grid sees them (5 == "5", null == "").
    static QString keyOf(const QVariant &value);

signals:
    // The dataset's rows were read again (open, close, filter, full refresh).
    void rowsReset();
    void sortChanged();

private:
    void connectDataset();
    void resolveFields();
    void rebuildOrder();
    void rebuildInverse();
    QVariant sortKey(int datasetRow) const;
    int compareDatasetRows(int a, int b) const;
    int insertPosition(int datasetRow) const;
    void reposition(int datasetRow);
    void resortKeepingPersistent(const std::function<void()> &change);
    QVariant toFieldValue(int column, const QVariant &editorValue) const;
    void invalidateLookups(db::Dataset *lookup);
    const QHash<QString, QString> &lookupTable(int column) const;

    void onAboutToReset();
    void onReset();
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onStateChanged(db::Dataset::State state);

    QPointer<db::Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_lookupConnections;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    QVector<db::FieldType> m_fieldType;
    bool m_editable = false;
    int m_rowCount = 0;
    bool m_inReset = false;
    int m_following = 0;

    int m_sortColumn = -1;
    SortOrder m_sortOrder = SortOrder::None;
    QVector<int> m_order;    // view row -> dataset row; empty while in dataset order
    QVector<int> m_inverse;  // dataset row -> view row
    QSet<int> m_pendingReposition;

    mutable QHash<int, QHash<QString, QString>> m_lookupCache;  // column -> key -> text
};

}  // namespace widgets
