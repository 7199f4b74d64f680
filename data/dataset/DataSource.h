#pragma once
// A data source names the dataset a view shows; a view bound to a data
// source follows when the source is pointed at another dataset.

#include "data/dataset/Dataset.h"

#include <QObject>
#include <QPointer>

namespace db {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString &name, Dataset *dataset = nullptr, QObject *parent = nullptr)
        : QObject(parent), m_dataset(dataset)
    {
        setObjectName(name);
    }
    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset)
    {
        if (m_dataset == dataset)
            return;
        m_dataset = dataset;
        emit datasetChanged(dataset);
    }

signals:
    void datasetChanged(db::Dataset *dataset);

private:
    QPointer<Dataset> m_dataset;
};

}  // namespace db
