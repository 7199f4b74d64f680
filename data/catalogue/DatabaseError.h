#pragma once
// A company database that could not be made or found: what the operator is
// told (the headline) and why, in the words of the file system or the
// database engine (the detail).

#include "platform/OperatorError.h"

#include <stdexcept>

namespace catalogue {

class DatabaseError : public std::runtime_error, public ui::OperatorError {
public:
    DatabaseError(const QString &headline, const QString &detail)
        : std::runtime_error((headline + QLatin1Char('\n') + detail).toStdString()), m_headline(headline),
          m_detail(detail)
    {
    }
    QString headline() const override { return m_headline; }
    QString detail() const override { return m_detail; }

private:
    QString m_headline;
    QString m_detail;
};

}  // namespace catalogue
