#pragma once
// The database of a new company: a copy of the empty template
// Bos_Data/DATA.FDB of the database folder, named after the moment it is made
// (year_hour_minute_second, 13 characters) with ".FDB". An existing company
// database is never overwritten: when the name is taken, the next free
// second's name is used.
//
// When the database folder lies on a Firebird server ("host:/path",
// "host/port:/path"), the server makes the database from the company schema
// script instead: its files belong to the server, and no copy made here
// could reach them.

#include <QDateTime>
#include <QString>

namespace db {
class Database;
}

namespace catalogue {

class DatabaseFiles;

// year_hour_minute_second of a moment: "2008_10_29_22" for 10:29:22 in 2008.
QString companyFileBase(const QDateTime &moment);
// The company database a DATA_YOL names in a database folder (".FDB", the
// extension the login opens).
QString companyDatabaseFile(const QString &databaseFolder, const QString &dataYol);
// The empty template of a database folder.
QString templateDatabaseFile(const QString &databaseFolder);

struct MadeDatabase {
    QString dataYol;   // the name without folder and extension
    QString name;      // the database name the login opens
    bool isValid() const { return !dataYol.isEmpty(); }
};

class CompanyDatabaseMaker {
public:
    // `connection` is the catalogue's: a database made on a server is made
    // with its login.
    CompanyDatabaseMaker(const QString &databaseFolder, DatabaseFiles &files, const db::Database &connection);

    // Makes the database; throws catalogue::DatabaseError when it cannot
    // (nothing is left behind then).
    MadeDatabase make(const QDateTime &moment);
    // Removes a database made by make() whose company could not be saved.
    // Never raises: a database that cannot be removed is left as it is.
    void discard(const MadeDatabase &made) noexcept;

    // The company schema script the server's databases are made from.
    static QString companySchema();

private:
    MadeDatabase copyTemplate(const QDateTime &moment);
    MadeDatabase makeOnServer(const QDateTime &moment);
    bool attaches(const QString &name) const;

    QString m_folder;
    DatabaseFiles &m_files;
    QString m_user;
    QString m_password;
};

}  // namespace catalogue
