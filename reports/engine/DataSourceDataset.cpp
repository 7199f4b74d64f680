/*
 * Adapts a data source to the report dataset interface by forwarding each query to the dataset the
 * source stands on at that moment. Every accessor goes through dataset() first and, when that
 * gives null, answers empty: no field names, index -1, zero rows, current row -1, an invalid
 * QVariant or empty text. m_source is a QPointer, so a destroyed source reads as null.
 */
#include "reports/engine/DataSourceDataset.h"

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"

namespace reports {

DataSourceDataset::DataSourceDataset(db::DataSource *source) : m_source(source) {}

db::DataSource *DataSourceDataset::source() const
{
    return m_source;
}

void DataSourceDataset::setSource(db::DataSource *source)
{
    m_source = source;
}

db::Dataset *DataSourceDataset::dataset() const
{
    db::Dataset *ds = m_source ? m_source->dataset() : nullptr;
    // A dataset that exists but is not active counts as none, so every accessor gives its empty
    // answer.
    return ds && ds->isActive() ? ds : nullptr;
}

QStringList DataSourceDataset::fieldNames() const
{
    db::Dataset *ds = dataset();
    return ds ? ds->fieldNames() : QStringList();
}

int DataSourceDataset::fieldIndex(const QString &field) const
{
    db::Dataset *ds = dataset();
    return ds ? ds->fieldIndex(field) : -1;
}

int DataSourceDataset::rowCount() const
{
    db::Dataset *ds = dataset();
    return ds ? ds->recordCount() : 0;
}

int DataSourceDataset::currentRow() const
{
    db::Dataset *ds = dataset();
    return ds ? ds->currentRow() : -1;
}

QVariant DataSourceDataset::value(int row, int field) const
{
    db::Dataset *ds = dataset();
    return ds ? ds->value(row, field) : QVariant();
}

QString DataSourceDataset::displayText(int row, int field) const
{
    db::Dataset *ds = dataset();
    return ds ? ds->displayText(row, field) : QString();
}

}  // namespace reports
