#pragma once
// Errors of the spreadsheet files: a workbook that cannot be read, a file
// that cannot be written, a cell outside what the format can hold.

#include <QString>
#include <stdexcept>

namespace xls {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // The text for the operator (what() holds the same text in UTF-8).
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace xls
