#pragma once
// Errors of the spreadsheet files: those of every table file.

#include "reports/tables/TableError.h"

#include <QFileInfo>

namespace xls {

using Error = tables::Error;

// "Dosya okunamadı: <file name>", with what went wrong after it when there
// is more to say than that the file is no readable workbook.
inline Error unreadableFile(const QString &path, const QString &detail = QString())
{
    const QString message = QStringLiteral("Dosya okunamadı: %1").arg(QFileInfo(path).fileName());
    return Error(detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

}  // namespace xls
