/*
 * Makes and queries test databases two ways: isql-fb, run as a child process with SYSDBA's
 * credentials in its environment, creates databases and applies schema scripts, while exec() and
 * scalar() open a db::Database connection of their own for each call. createDatabaseAt() first
 * creates the empty database with isql unattached, then feeds the whole script to a second isql
 * run on it.
 */
#include "tests/support/TestDb.h"

#include "data/fb/Firebird.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

TestDb::TestDb() = default;

QString TestDb::schemaDir()
{
    // ZT_SCHEMA_DIR in the environment overrides the path fixed at build time.
    const QByteArray env = qgetenv("ZT_SCHEMA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(ZT_SCHEMA_DIR_DEFAULT);
}

QString TestDb::runIsql(const QString &database, const QString &scriptText)
{
    QProcess isql;
    // The password reaches isql through its environment, not its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QString::fromLatin1(user));
    env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromLatin1(password));
    isql.setProcessEnvironment(env);
    QStringList args{QStringLiteral("-q")};
    // With an empty name isql starts unattached, as the CREATE DATABASE script needs.
    if (!database.isEmpty())
        args << database;
    isql.start(QStringLiteral("isql-fb"), args);
    if (!isql.waitForStarted())
        throw std::runtime_error("isql-fb could not be started");
    isql.write(scriptText.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    const QString out = QString::fromUtf8(isql.readAllStandardOutput());
    const QString err = QString::fromUtf8(isql.readAllStandardError());
    // The exit code is not the only test: any "Statement failed" or SQLSTATE in the error text
    // also throws, with both outputs in the message.
    if (isql.exitCode() != 0 || err.contains(QLatin1String("Statement failed")) ||
        err.contains(QLatin1String("SQLSTATE")))
        throw std::runtime_error(("isql-fb failed: " + err + out).toStdString());
    return out;
}

QString TestDb::createDatabase(const QString &fileName, const QString &scriptPath)
{
    const QString path = QDir(folder()).filePath(fileName);
    createDatabaseAt(path, scriptPath);
    return path;
}

void TestDb::createDatabaseAt(const QString &database, const QString &scriptPath)
{
    // The credentials are written into the statement as well.
    runIsql(QString(), QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                      "DEFAULT CHARACTER SET WIN1254;\n")
                          .arg(database, QString::fromLatin1(user), QString::fromLatin1(password)));
    // An empty script path leaves just the empty database.
    if (!scriptPath.isEmpty()) {
        QFile f(scriptPath);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("schema script missing: " + scriptPath).toStdString());
        // The script runs attached to the new database, as a single isql run.
        runIsql(database, QString::fromUtf8(f.readAll()));
    }
}

QString TestDb::createCompanyDatabase(const QString &fileName)
{
    return createDatabase(fileName, QDir(schemaDir()).filePath(QStringLiteral("data.sql")));
}

void TestDb::exec(const QString &database, const QString &sql, const QVariantMap &params)
{
    db::Database connection;
    connection.setDatabaseName(database);
    connection.setPassword(QString::fromLatin1(password));
    connection.open();
    {
        db::Transaction t(&connection);
        db::execute(&t, sql, params);
        t.commit();
    }
    connection.close();
}

QVariant TestDb::scalar(const QString &database, const QString &sql, const QVariantMap &params)
{
    db::Database connection;
    connection.setDatabaseName(database);
    connection.setPassword(QString::fromLatin1(password));
    connection.open();
    // Stays an invalid QVariant when the select returns no row.
    QVariant result;
    {
        db::Transaction t(&connection);
        db::Query q(&t, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        if (q.next())
            result = q.value(0);
        q.close();
        t.commit();
    }
    connection.close();
    return result;
}

QString TestDb::createCatalogDatabase(const QString &fileName)
{
    return createDatabase(fileName, QDir(schemaDir()).filePath(QStringLiteral("firma.sql")));
}

}  // namespace testsupport
