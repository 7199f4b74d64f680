#pragma once
// A list into a CSV file: the header row of captions, then the rows; fields
// separated by ";" (the separator Turkish spreadsheet settings expect, as
// "," is the decimal comma there), quoted only where needed (a ";", a quote
// or a line break in the value; quotes inside doubled), lines ended by CR LF,
// UTF-8 text.
//
// Values are written so that a spreadsheet program reads them back in their
// type: numbers with "." as decimal point and no thousands separator, dates
// "dd.MM.yyyy", date-times "dd.MM.yyyy HH:mm:ss", times "HH:mm:ss".

#include "reports/tables/TableSource.h"

namespace tables {

struct CsvOptions {
    // A UTF-8 byte order mark first, by which spreadsheet programs know the
    // text is UTF-8 (without it they read Turkish letters in the ANSI code page).
    bool byteOrderMark = true;
};

// Writes the file; an existing file is replaced only once the new one is
// complete. Returns false when the progress callback stopped it (nothing is
// written then). Throws tables::Error when the file cannot be written.
bool writeCsv(const TableSource &source, const QString &path, const Progress &progress = {},
              const CsvOptions &options = {});

// One value as a CSV field (quoted where needed).
QString csvField(const QVariant &value);

}  // namespace tables
