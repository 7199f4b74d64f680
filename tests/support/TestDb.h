#pragma once
// Real databases for tests, made from the project's schema scripts with
// isql-fb in a temporary folder that lives as long as the object.

#include <QString>
#include <QTemporaryDir>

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
    // The company database (data.sql) and the catalogue (firma.sql).
    QString createCompanyDatabase(const QString &fileName = QStringLiteral("DATA.FDB"));
    QString createCatalogDatabase(const QString &fileName = QStringLiteral("FIRMA.FDB"));

    static QString schemaDir();
    // Runs isql-fb with the script text on an existing database; returns its output.
    static QString runIsql(const QString &database, const QString &scriptText);

    static constexpr const char *user = "SYSDBA";
    static constexpr const char *password = "quoxbrine";

private:
    QTemporaryDir m_dir;
};

}  // namespace testsupport
