#pragma once
// The first worksheet of an Excel 2007+ workbook (.xlsx: zipped XML parts).

#include "reports/xls/XlsReader.h"

#include <memory>

namespace xls {

// nullptr when the file is not a readable .xlsx workbook.
std::unique_ptr<XlsReader::Sheet> openXlsxSheet(const QString &path);

}  // namespace xls
