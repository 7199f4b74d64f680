#include "reports/xls/XlsReader.h"

#include "reports/xls/XlsError.h"
#include "reports/xls/XlsxSheet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

#include <cmath>

namespace xls {

namespace text {

QString number(double value) {
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    const double magnitude = std::fabs(value);
    if (std::floor(value) == value && magnitude < 1e15)
        return QString::number(qint64(value));
    // Fixed notation with 15 significant digits between 0.00001 and 10^15,
    // scientific outside, the exponent written "E15" / "E-7".
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        const int before = int(std::floor(std::log10(magnitude))) + 1;
        QString s = QString::number(value, 'f', std::clamp(15 - before, 0, 20));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    QString s = QString::number(value, 'E', 14);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    QString mantissa = s.left(e);
    const int exponent = s.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

QString dateSerial(double serial, DateKind kind, bool date1904) {
    const qint64 ms = std::llround(serial * 86400000.0);
    qint64 days = ms / 86400000;
    qint64 msOfDay = ms % 86400000;
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serials before 01.03.1900 count from 31.12.1899 (Excel's 1900
        // calendar has a 29 February that never was).
        date = QDate(1899, 12, 30).addDays(days < 61 ? days + 1 : days);
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msOfDay));
    const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
    if (kind == DateKind::Time)
        return timeText;
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (msOfDay < 1000)
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

}  // namespace text

namespace {

QString unreadable(const QString &path) {
    return QStringLiteral("Dosya okunamadı: %1").arg(QFileInfo(path).fileName());
}

// FreeXL reads the whole workbook on open; cells are then looked up by index.
class FreeXlSheet : public XlsReader::Sheet {
public:
    ~FreeXlSheet() override {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(const QString &path) {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            return false;
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            return false;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
            return false;
        if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK)
            return false;
        return freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) == FREEXL_OK;
    }

    int rowCount() const override { return int(m_rows); }
    int columnCount() const override { return int(m_columns); }

    QString text(int row, int column) const override {
        if (row > int(m_rows) || column > int(m_columns))
            return QString();
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row - 1), (unsigned short)(column - 1), &v) != FREEXL_OK)
            return QString();
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return text::number(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"))
                .toString(QStringLiteral("dd.MM.yyyy"));
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"))
                .toString(QStringLiteral("HH:mm:ss"));
        default:
            return QString();
        }
    }

private:
    const void *m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
};

}  // namespace

XlsReader::XlsReader(const QString &path) : m_path(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(unreadable(path));
    const QByteArray magic = file.read(8);
    file.close();

    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        auto sheet = std::make_unique<FreeXlSheet>();
        if (sheet->open(path))
            m_sheet = std::move(sheet);
    } else if (magic.startsWith("PK\x03\x04")) {
        m_sheet = openXlsxSheet(path);
    }
    if (!m_sheet)
        throw Error(unreadable(path));
}

XlsReader::~XlsReader() = default;

QString XlsReader::path() const { return m_path; }
int XlsReader::rowCount() const { return m_sheet->rowCount(); }
int XlsReader::columnCount() const { return m_sheet->columnCount(); }

QString XlsReader::text(int row, int column) const {
    if (row < 1 || column < 1)
        throw Error(QStringLiteral("Hücre okunamadı: satır %1, kolon %2").arg(row).arg(column));
    return m_sheet->text(row, column);
}

}  // namespace xls
