#pragma once
// Our template file format: XML as described in reports/TEMPLATE-FORMAT.md.
// Writing is canonical (attributes in a fixed order, defaults left out), so
// a file we wrote reads back and writes again byte for byte.

#include "reports/engine/Template.h"

#include <QByteArray>
#include <QString>

namespace reports {

// Throws ReportError naming the line and the fault.
ReportTemplate readTemplate(const QByteArray &xml);
QByteArray writeTemplate(const ReportTemplate &report);

// Files: reading throws ReportError when the file cannot be opened or read;
// saving writes a temporary file and renames it, so a failure leaves the old
// file as it was (ReportError with the reason).
ReportTemplate loadTemplateFile(const QString &path);
void saveTemplateFile(const ReportTemplate &report, const QString &path);

// A length, size or width as a file writes it: at most two decimals, no
// trailing zeros ("12.5", "0"); and a colour ("#rrggbb", "#aarrggbb" when
// not opaque). The designer shows values the same way.
QString numberText(double value);
QString colorText(const QColor &color);

// Names used in the files, for the designer's choosers.
QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);
QString barcodeTypeName(BarcodeType type);

}  // namespace reports
