#pragma once
// Errors of the spreadsheet files: those of every table file.

#include "reports/tables/TableError.h"

namespace xls {

using Error = tables::Error;

}  // namespace xls
