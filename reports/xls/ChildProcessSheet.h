#pragma once
// The first worksheet of an Excel 97-2003 workbook, read by the program
// "ziyaretci-xls-okuyucu" beside the executable in a process of its own: the
// FreeXL library that reads these files can crash on damaged workbooks, and
// a crash there must not end the program with the operator's work.

#include "reports/xls/XlsReader.h"

#include <memory>

namespace xls {

// The cells, or nullptr when the file is no readable workbook: the reader
// crashed, failed, took longer than a minute, or handed back more than a
// sane amount or something malformed. Throws xls::Error when the reader
// program cannot be started.
std::unique_ptr<XlsReader::Sheet> readXlsInChildProcess(const QString &path);

// The reader program: beside the executable unless set (tests set it).
QString xlsReaderProgram();
void setXlsReaderProgram(const QString &program);

}  // namespace xls
