#pragma once
// Loading staff members from a spreadsheet into `PERSONEL`: one new staff row
// per spreadsheet row of a range, seven fields taken from the columns the
// operator names.

#include <QString>
#include <array>

class QWidget;

namespace db {
class Dataset;
}
namespace xls {
class XlsReader;
}

namespace reports {

constexpr int StaffFieldCount = 7;
// Spreadsheet column (1 = column A) of each field of StaffImport::fields();
// -1 leaves the field out.
using StaffColumns = std::array<int, StaffFieldCount>;

class StaffImport {
public:
    // The staff dataset (`Tbl_Personel`: "select * from personel", update table
    // PERSONEL, key from GEN_PERSONEL_ID); the commit goes to its transaction.
    explicit StaffImport(db::Dataset *personel);

    // SICIL_NO, PERSONEL_ADI, UNVANI, CINSIYET, KAT, ODA, DAHILI: the order of
    // the window's column editors.
    static const std::array<QString, StaffFieldCount> &fields();

    // Opens the dataset when closed, adds and posts one row for each
    // spreadsheet row firstRow..lastRow (none when lastRow < firstRow), then
    // commits the dataset's transaction. Cells are stored as the
    // reader gives their text; empty ones become NULL. Returns the rows added.
    //
    // On a failure (a cell that cannot be read, a value the column refuses)
    // the row being built is dropped and the error goes on; rows posted before
    // it stay in the transaction, uncommitted.
    int importRows(const xls::XlsReader &sheet, const StaffColumns &columns, int firstRow, int lastRow);

    // The whole "Excel'den Aktar" command: the first-row check, the open
    // dialog, reading the chosen workbook, the import, the closing message
    // and a full refresh of the dataset. Returns true when the import ran to
    // its end (the window then closes); false when it stopped before the
    // import (check failed, dialog cancelled). Errors are thrown.
    bool run(QWidget *parent, const StaffColumns &columns, int firstRow, int lastRow);

private:
    db::Dataset *m_personel;
};

}  // namespace reports
