/*
 * Makes the database file of a new company under a time-stamp name. A plain folder gets a copy of
 * its template through DatabaseFiles; a server name gets an empty database created through the
 * Firebird layer and filled by the schema script read from the program's resources. Both paths
 * walk forward one second at a time, at most kSecondsTried names, skipping taken ones, and throw
 * DatabaseError with kCannotMake when every name is taken or a step fails. The login copied from
 * the catalogue connection at construction serves every server call, and discard undoes a make.
 */
#include "data/catalogue/CompanyDatabaseMaker.h"

#include "data/catalogue/DatabaseError.h"
#include "data/catalogue/DatabaseFiles.h"
#include "data/fb/Firebird.h"
#include "data/fb/SqlScript.h"

#include <QFile>

namespace catalogue {

namespace {

// How far past a taken name the next free second is looked for.
constexpr int kSecondsTried = 3600;

const QString kCannotMake = QStringLiteral("Firma veritabanı oluşturulamadı.");

// The message names the folder and the base name of the first moment tried, not the last one.
QString allTried(const QString &folder, const QDateTime &moment)
{
    return QStringLiteral("%1 klasöründe %2 sonrasındaki bir saatin bütün adları kullanılmış.")
        .arg(folder, companyFileBase(moment));
}

// What the engine said, with the lines our layer added under it.
QString engineText(const QString &name, const db::Error &e)
{
    // The first line is "name: message", followed by one line for each hint the error carries.
    QStringList lines{QStringLiteral("%1: %2").arg(name, e.message())};
    lines << e.hints();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString companyFileBase(const QDateTime &moment)
{
    // Month and day are not in the name, so for example 5 March 2024 at 09:07:03 gives
    // "2024_09_07_03".
    return moment.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

QString companyDatabaseFile(const QString &databaseFolder, const QString &dataYol)
{
    // For example folder "C:/Db" and "2024_09_07_03" give "C:/Db/2024_09_07_03.FDB".
    return databaseFolder + QLatin1Char('/') + dataYol + QStringLiteral(".FDB");
}

QString templateDatabaseFile(const QString &databaseFolder)
{
    return databaseFolder + QStringLiteral("/Bos_Data/DATA.FDB");
}

CompanyDatabaseMaker::CompanyDatabaseMaker(const QString &databaseFolder, DatabaseFiles &files,
                                           const db::Database &connection)
    : m_folder(databaseFolder), m_files(files), m_user(connection.userName()), m_password(connection.password())
{
}

MadeDatabase CompanyDatabaseMaker::make(const QDateTime &moment)
{
    return db::isServerName(m_folder) ? makeOnServer(moment) : copyTemplate(moment);
}

MadeDatabase CompanyDatabaseMaker::copyTemplate(const QDateTime &moment)
{
    for (int second = 0; second < kSecondsTried; ++second) {
        MadeDatabase made;
        made.dataYol = companyFileBase(moment.addSecs(second));
        made.name = companyDatabaseFile(m_folder, made.dataYol);
        // The check before copying skips names already taken; the catch below covers a name taken
        // between this check and the copy.
        if (m_files.exists(made.name))
            continue;
        try {
            m_files.copy(templateDatabaseFile(m_folder), made.name);
        } catch (const DatabaseError &) {
            if (m_files.exists(made.name))
                continue;  // another desk took the name in the meantime
            throw;
        }
        return made;
    }
    throw DatabaseError(kCannotMake, allTried(m_folder, moment));
}

MadeDatabase CompanyDatabaseMaker::makeOnServer(const QDateTime &moment)
{
    // The script is read before any database is created, so a missing resource throws while
    // nothing has been made yet.
    const QString script = companySchema();
    for (int second = 0; second < kSecondsTried; ++second) {
        MadeDatabase made;
        made.dataYol = companyFileBase(moment.addSecs(second));
        made.name = companyDatabaseFile(m_folder, made.dataYol);
        try {
            // The server refuses to create over an existing file.
            db::Database::createDatabase(made.name, m_user, m_password);
        } catch (const db::Error &e) {
            // A failed create counts as a taken name only when the connection held and the name
            // opens with this login; a lost connection or an unopenable name ends the attempt with
            // the engine's text.
            if (!e.isConnectionLost() && attaches(made.name))
                continue;  // a company database of that name is there already
            throw DatabaseError(kCannotMake, engineText(made.name, e));
        }
        try {
            db::Database database;
            database.setDatabaseName(made.name);
            database.setUserName(m_user);
            database.setPassword(m_password);
            database.open();
            db::runScript(&database, script);
            database.close();
        } catch (const db::Error &e) {
            // The database just created is dropped before throwing, so a failed script leaves
            // nothing under that name when the drop succeeds.
            discard(made);
            throw DatabaseError(kCannotMake, engineText(made.name, e));
        }
        return made;
    }
    throw DatabaseError(kCannotMake, allTried(m_folder, moment));
}

bool CompanyDatabaseMaker::attaches(const QString &name) const
{
    // True only when both open and close succeed with the catalogue login; any db::Error gives
    // false.
    try {
        db::Database database;
        database.setDatabaseName(name);
        database.setUserName(m_user);
        database.setPassword(m_password);
        database.open();
        database.close();
        return true;
    } catch (const db::Error &) {
        return false;
    }
}

void CompanyDatabaseMaker::discard(const MadeDatabase &made) noexcept
{
    // A default MadeDatabase has an empty dataYol, so discarding it does nothing.
    if (!made.isValid())
        return;
    if (!db::isServerName(made.name)) {
        m_files.remove(made.name);
        return;
    }
    try {
        db::Database::dropDatabase(made.name, m_user, m_password);
    } catch (...) {
        // Left as it is: the name stays taken, and the next company gets the next second.
    }
}

QString CompanyDatabaseMaker::companySchema()
{
    // The schema comes from the program's resources and is read whole as UTF-8.
    QFile file(QStringLiteral(":/schema/data.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(kCannotMake, QStringLiteral("Firma şeması (data.sql) programda bulunamadı."));
    return QString::fromUtf8(file.readAll());
}

}  // namespace catalogue
