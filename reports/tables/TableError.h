#pragma once
// Errors of table and spreadsheet files: a file that cannot be written or
// read, a cell outside what the format can hold. The message is for the
// operator, in Turkish.

#include <QString>
#include <stdexcept>

namespace tables {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // The text for the operator (what() holds the same text in UTF-8).
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace tables
