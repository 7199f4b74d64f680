#pragma once
// Reads the first worksheet of a spreadsheet file: Excel 97-2003 workbooks
// (.xls, through FreeXL, in a child process of its own) and Excel 2007+
// workbooks (.xlsx). The kind is taken from the file's content, not from its
// name.
//
// Cells are addressed as the spreadsheet numbers them: row 1 and column 1
// (column A) first. Each value comes back as the text a spreadsheet value
// reads as in this program:
//   - whole numbers without decimals ("1001"), others with "." as the
//     decimal separator and up to 15 significant digits ("12.5");
//   - dates "dd.MM.yyyy", date-times "dd.MM.yyyy HH:mm:ss" (a date-time at
//     midnight as its date alone), times "HH:mm:ss";
//   - booleans "True" / "False" from .xlsx; FreeXL hands .xls booleans
//     over as the numbers 1 / 0;
//   - text exactly as stored (no trimming);
//   - an empty cell, or one outside the used area, as an empty text.

#include "reports/xls/XlsText.h"

#include <QString>
#include <memory>

namespace xls {

class XlsReader {
public:
    // Opens the file; throws xls::Error ("Dosya okunamadı: <name>") when it is
    // missing or not a readable workbook.
    explicit XlsReader(const QString &path);
    ~XlsReader();
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    QString path() const;
    // The used area of the first worksheet: last row and last column that
    // hold a cell (0 for an empty sheet).
    int rowCount() const;
    int columnCount() const;
    // Throws xls::Error for a row or column below 1.
    QString text(int row, int column) const;

    // Interface of a worksheet source; one per file kind.
    class Sheet {
    public:
        virtual ~Sheet() = default;
        virtual int rowCount() const = 0;
        virtual int columnCount() const = 0;
        virtual QString text(int row, int column) const = 0;  // 1-based, in range
    };

private:
    QString m_path;
    std::unique_ptr<Sheet> m_sheet;
};


}  // namespace xls
