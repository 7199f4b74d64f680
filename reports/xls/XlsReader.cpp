/*
 * Picks the sheet reader from the file's first eight bytes and forwards the cell queries to it.
 */
#include "reports/xls/XlsReader.h"

#include "reports/xls/ChildProcessSheet.h"
#include "reports/xls/XlsError.h"
#include "reports/xls/XlsxSheet.h"

#include <QFile>

namespace xls {

XlsReader::XlsReader(const QString &path) : m_path(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadableFile(path);
    const QByteArray magic = file.read(8);
    file.close();

    // The first signature goes to the child-process reader and a zip header ("PK\x03\x04") to the
    // .xlsx reader. Any other content leaves m_sheet null and is refused below.
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        m_sheet = readXlsInChildProcess(path);
    } else if (magic.startsWith("PK\x03\x04")) {
        m_sheet = openXlsxSheet(path);
    }
    if (!m_sheet)
        throw unreadableFile(path);
}

XlsReader::~XlsReader() = default;

QString XlsReader::path() const { return m_path; }
int XlsReader::rowCount() const { return m_sheet->rowCount(); }
int XlsReader::columnCount() const { return m_sheet->columnCount(); }

QString XlsReader::text(int row, int column) const {
    // Only the lower bound is checked here; larger rows and columns are passed to the sheet as
    // they are.
    if (row < 1 || column < 1)
        throw Error(QStringLiteral("Hücre okunamadı: satır %1, kolon %2").arg(row).arg(column));
    return m_sheet->text(row, column);
}

}  // namespace xls
