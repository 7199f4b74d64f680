#pragma once
// A report dataset over a data source of the data modules: the rows of the
// dataset the source stands on at that moment, as its filter leaves them, in
// the dataset's own order; blob fields are read when a template asks for them.

#include "reports/engine/ReportDataset.h"

#include <QPointer>

namespace db {
class Dataset;
class DataSource;
}

namespace reports {

class DataSourceDataset : public ReportDataset {
public:
    explicit DataSourceDataset(db::DataSource *source = nullptr);

    db::DataSource *source() const;
    void setSource(db::DataSource *source);

    QStringList fieldNames() const override;
    int fieldIndex(const QString &field) const override;
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;

private:
    db::Dataset *dataset() const;   // null when the source stands on nothing open
    QPointer<db::DataSource> m_source;
};

}  // namespace reports
