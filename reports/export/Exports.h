#pragma once
// Writing prepared pages to files. Every writer produces a complete file or
// none (a temporary file renamed at the end): a failure or a cancel leaves
// the file that was there before. A file that cannot be written throws
// tables::Error, any other fault ReportError (both Turkish, with the
// reason); a cancel throws Cancelled (the table writers answer false).

#include "reports/engine/Prepared.h"
#include "reports/engine/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace reports {

// PDF with real text (searchable, copyable), our program named as its creator.
void writePdf(const PreparedReport &report, const QString &path, const Progress &progress = {});

// One picture per page: "name.png", then "name_2.png", "name_3.png" ...
// `format` is png, jpeg, bmp or tiff. Returns the files written; each is
// complete, and a failure or cancel leaves the pages before it.
QStringList writeImages(const PreparedReport &report, const QString &path, const QByteArray &format, double dpi = 150,
                        const Progress &progress = {});
// The file of page `index` (0-based) for an image export to `path`.
QString imagePagePath(const QString &path, int index);

// One HTML file: each page as a sheet, objects where they print, pictures as PNG inside the file.
void writeHtml(const PreparedReport &report, const QString &path, const Progress &progress = {});

// The pages' texts as rows and columns (see PageTable.h), the first row as header:
bool writeCsv(const PreparedReport &report, const QString &path, const Progress &progress = {});  // texts as printed
bool writeXls(const PreparedReport &report, const QString &path, const Progress &progress = {});  // values in their types
void writeText(const PreparedReport &report, const QString &path);       // plain text, columns kept, a form feed between pages
void writeOdt(const PreparedReport &report, const QString &path);        // OpenDocument text, a table per page

// What the preview's export offers, in its order.
struct ExportFormat {
    QString id;          // "pdf"
    QString caption;     // "PDF Belgesi"
    QString suffix;      // "pdf"
    std::function<void(const PreparedReport &, const QString &path, const Progress &)> write;

    // The save dialog's filter: "PDF Belgesi (*.pdf)|*.pdf".
    QString filter() const;
};
const QVector<ExportFormat> &exportFormats();
const ExportFormat *exportFormat(const QString &id);

// The program's name and version as documents name their creator.
QString creatorName();

}  // namespace reports
