#pragma once
// What the benches share: their output, failing, and company databases made
// from the schema script.

#include "data/fb/Firebird.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTextStream>
#include <cstdlib>

namespace bench {

inline const QString user = QStringLiteral("SYSDBA");
inline const QString password = QStringLiteral("quoxbrine");

inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

[[noreturn]] inline void die(const QString &text)
{
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << text << Qt::endl;
    std::exit(1);
}

// A new company database with the schema applied.
inline void createCompanyDatabase(const QString &file)
{
    db::Database::createDatabase(file, user, password);
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), user, QStringLiteral("-password"),
                                           password, QStringLiteral("-i"),
                                           QStringLiteral(ZT_SCHEMA_SOURCE_DIR "/data.sql"), file});
    if (!isql.waitForFinished(300000) || isql.exitCode() != 0 || !isql.readAllStandardError().trimmed().isEmpty())
        die(QStringLiteral("data.sql could not be applied to %1").arg(file));
}

}  // namespace bench
