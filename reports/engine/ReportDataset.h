#pragma once
// The rows a template reads under a dataset name ("Fr_Rapor_Ust"): the
// report engine sees data only through this, so any list can be printed.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;

    virtual QStringList fieldNames() const = 0;
    // Case-insensitive; -1 when there is no such field.
    virtual int fieldIndex(const QString &field) const = 0;
    virtual int rowCount() const = 0;
    // The row that references outside a band over this dataset read (a
    // company header reads the logged-in company's row); -1 when none.
    virtual int currentRow() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The value as the list shows it (its own display formats); expressions
    // that are a bare field reference print this when the object has no format.
    virtual QString displayText(int row, int field) const = 0;
};

}  // namespace reports
