#pragma once
// Real databases for tests, made from the project's schema scripts with
// isql-fb in a temporary folder that lives as long as the object.

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace testsupport {

class TestDb {
public:
    TestDb();
    bool isValid() const { return m_dir.isValid(); }
    QString folder() const { return m_dir.path(); }

    // Creates an empty dialect-3 database (default character set WIN1254) and
    // applies the script; returns the file's path. Fails the calling test
    // (throws std::runtime_error) when isql-fb reports an error.
    QString createDatabase(const QString &fileName, const QString &scriptPath);
    // The same for any database name (a path, or a name through a server).
    static void createDatabaseAt(const QString &database, const QString &scriptPath);
    // The company database (data.sql) and the catalogue (firma.sql).
    QString createCompanyDatabase(const QString &fileName = QStringLiteral("DATA.FDB"));
    QString createCatalogDatabase(const QString &fileName = QStringLiteral("FIRMA.FDB"));

    static QString schemaDir();
    // Runs a statement on a database (a local file or a name through a
    // server) in a connection and transaction of its own, committed at once:
    // another workstation, as far as the program's connections see it.
    static void exec(const QString &database, const QString &sql, const QVariantMap &params = {});
    // The first column of the first row of a select, read the same way.
    static QVariant scalar(const QString &database, const QString &sql, const QVariantMap &params = {});
    // Runs isql-fb with the script text on an existing database; returns its output.
    static QString runIsql(const QString &database, const QString &scriptText);

    static constexpr const char *user = "SYSDBA";
    static constexpr const char *password = "quoxbrine";

private:
    QTemporaryDir m_dir;
};

}  // namespace testsupport
