#pragma once
// An error of the report engine: a template that cannot be read, an
// expression that cannot be understood, a dataset or field a template names
// that is not there, a file that cannot be written. The text is Turkish and
// says where the fault lies.

#include <QString>
#include <stdexcept>

namespace reports {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Preparation stopped because the operator cancelled it.
class Cancelled : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

}  // namespace reports
