#pragma once
// A prepared report through the lists' output port, for the table writers
// (CSV, .xls): the page table's first row becomes the header row, the other
// rows follow page after page, columns as wide as they stand on paper.

#include "reports/engine/Prepared.h"
#include "reports/export/PageTable.h"
#include "reports/tables/TableSource.h"

namespace reports {

class PageTableSource : public tables::TableSource {
public:
    enum class Values {
        Printed,   // every cell the text as printed ("1,234.50 Saat")
        Typed,     // a cell that prints one value gives that value (dates as dates, numbers as numbers)
    };
    PageTableSource(const PreparedReport &report, Values values);

    QVector<tables::TableColumn> columns() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;

private:
    QVariant cellValue(const TableCell &cell) const;

    PageTable m_table;
    Values m_values;
    const TableRow *m_header = nullptr;
    QVector<const TableRow *> m_rows;
};

}  // namespace reports
