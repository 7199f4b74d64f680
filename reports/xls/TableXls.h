#pragma once
// A list into an Excel 97-2003 workbook: the header row of captions (bold),
// then the rows, each value in its own type (dates as dates with a date
// format, numbers as numbers with the list's number format, text as
// Unicode text), column widths as on screen.
//
// A sheet holds 65,536 rows; a longer list goes on in further sheets of the
// same workbook ("Sayfa1", "Sayfa2", ...), each starting with the header row,
// so no row is lost.

#include "reports/tables/TableSource.h"

namespace xls {

// Data rows of one sheet, below its header row.
constexpr int RowsPerSheet = 65535;

// Writes the workbook; an existing file is replaced only once the new one is
// complete. Returns false when the progress callback stopped it (nothing is
// written then). Throws xls::Error when the file cannot be written.
bool writeTable(const tables::TableSource &source, const QString &path, const tables::Progress &progress = {});

// The width in characters of the default font of a column shown `pixels` wide.
double columnCharacters(int pixels);

}  // namespace xls
