/*
 * Keeps the field names and rows as given and answers the ReportDataset queries from them. Field
 * lookup ignores case, a row or field out of range gives a null QVariant, and display text comes
 * from reports::displayValue.
 */
#pragma once
// A report dataset held in memory, for tests of the report engine.

#include "reports/engine/DisplayFormat.h"
#include "reports/engine/ReportDataset.h"

#include <QVector>

class MemoryDataset : public reports::ReportDataset {
public:
    MemoryDataset(QStringList fields, QVector<QVariantList> rows = {}) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    void append(const QVariantList &row) { m_rows << row; }
    void setCurrentRow(int row) { m_current = row; }

    QStringList fieldNames() const override { return m_fields; }
    int fieldIndex(const QString &field) const override
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    int rowCount() const override { return int(m_rows.size()); }
    // A current row at or past the end reads as -1, so an empty dataset has no current row.
    int currentRow() const override { return m_current < rowCount() ? m_current : -1; }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }
    QString displayText(int row, int field) const override { return reports::displayValue(value(row, field)); }

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    int m_current = 0;
};
