#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

TestDb::TestDb() = default;

QString TestDb::schemaDir()
{
    const QByteArray env = qgetenv("ZT_SCHEMA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(ZT_SCHEMA_DIR_DEFAULT);
}

QString TestDb::runIsql(const QString &database, const QString &scriptText)
{
    QProcess isql;
    QStringList args{QStringLiteral("-q"), QStringLiteral("-user"), QString::fromLatin1(user),
                     QStringLiteral("-password"), QString::fromLatin1(password)};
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
    if (isql.exitCode() != 0 || err.contains(QLatin1String("Statement failed")) ||
        err.contains(QLatin1String("SQLSTATE")))
        throw std::runtime_error(("isql-fb failed: " + err + out).toStdString());
    return out;
}

QString TestDb::createDatabase(const QString &fileName, const QString &scriptPath)
{
    const QString path = QDir(folder()).filePath(fileName);
    runIsql(QString(), QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                      "DEFAULT CHARACTER SET WIN1254;\n")
                          .arg(path, QString::fromLatin1(user), QString::fromLatin1(password)));
    if (!scriptPath.isEmpty()) {
        QFile f(scriptPath);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("schema script missing: " + scriptPath).toStdString());
        runIsql(path, QString::fromUtf8(f.readAll()));
    }
    return path;
}

QString TestDb::createCompanyDatabase(const QString &fileName)
{
    return createDatabase(fileName, QDir(schemaDir()).filePath(QStringLiteral("data.sql")));
}

QString TestDb::createCatalogDatabase(const QString &fileName)
{
    return createDatabase(fileName, QDir(schemaDir()).filePath(QStringLiteral("firma.sql")));
}

}  // namespace testsupport
