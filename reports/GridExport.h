#pragma once
// "Excel'e Aktar" of the lists: the list as its grid shows it into an Excel
// 97-2003 workbook (see xls::writeTable and reports::GridTable).
//
// The operator chooses the file in the save dialog ("Microsoft Excel Belgesi
// (*.xls)"); its extension becomes ".xls" whatever was typed. When that turns
// the chosen name into the name of another existing file ("rapor.txt" into
// an existing "rapor.xls") the operator is asked before it is replaced; a
// file chosen in the dialog itself was confirmed there. A cancelled dialog,
// a "Hayır" or "İptal" in the progress window write nothing. No message
// follows a written file; one that cannot be written raises xls::Error, with
// the reason in Turkish, and the target stays as it was.

#include <QString>

class QWidget;

namespace widgets {
class DataGrid;
}

namespace reports {

void exportGrid(QWidget *parent, const widgets::DataGrid *grid);

// The name the workbook is written under: the chosen one with its extension
// replaced by ".xls" ("rapor.txt" -> "rapor.xls", "rapor" -> "rapor.xls";
// "rapor.XLS" stays, being an .xls name already).
QString xlsFileName(const QString &chosen);

}  // namespace reports
