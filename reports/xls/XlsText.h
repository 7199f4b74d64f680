#pragma once
// Spreadsheet values as text, the same for every kind of workbook read.

#include <QString>

namespace xls {

namespace text {
// A number as its digits ("1001", "12.5", "1.5E20").
QString number(double value);
// A day serial of the 1900 date system (or 1904 when date1904) as text: a
// time-of-day format shows "HH:mm:ss" only; a date or date-time format shows
// "dd.MM.yyyy", followed by the time when it is not midnight.
enum class DateKind { Date, Time, DateTime };
QString dateSerial(double serial, DateKind kind, bool date1904 = false);
}  // namespace text

}  // namespace xls
