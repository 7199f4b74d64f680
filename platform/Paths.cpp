/*
 * Resolves the program's folders and files against one base folder: the executable's, or one a
 * test has set. Each folder and file helper builds its path from applicationFolder() through
 * pathJoin(), so one override moves them all together. readDatabaseFolder() reads the database
 * folder from a Db_Ayar.ini through IniFile each time it is called.
 */
#include "platform/Paths.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString g_applicationFolder;
}  // namespace

QString applicationFolder()
{
    // An empty override means none, so setApplicationFolder("") falls back to the executable's
    // folder.
    return g_applicationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_applicationFolder;
}

void setApplicationFolder(const QString &folder)
{
    g_applicationFolder = folder;
}

QString applicationFile(const QString &name)
{
    return pathJoin(applicationFolder(), name);
}

QString settingsFolder()
{
    return pathJoin(applicationFolder(), QStringLiteral("Ayarlar"));
}

QString reportFolder()
{
    return pathJoin(applicationFolder(), QStringLiteral("Rapor"));
}

QString readDatabaseFolder(const QString &dbAyarIniPath)
{
    const IniFile ini(dbAyarIniPath);
    return ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol"));
}

QString readDatabaseFolder()
{
    return readDatabaseFolder(settingsFile(QStringLiteral("Db_Ayar.ini")));
}

QString settingsFile(const QString &name)
{
    return pathJoin(settingsFolder(), name);
}

QString reportFile(const QString &name)
{
    return pathJoin(reportFolder(), name);
}

QString pathJoin(const QStringList &parts)
{
    QString result;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (result.isEmpty()) {
            result = part;
            continue;
        }
        // Trailing slashes are trimmed but a lone root is not: pathJoin("/", "x") keeps "/" and,
        // as it already ends with "/", gives "/x".
        while (result.size() > 1 && result.endsWith(u'/'))
            result.chop(1);
        // Example: {"a/", "/b", "c"} gives "a/" first, then "a" + "/" + "b", then "a/b/c".
        QString p = part;
        while (p.startsWith(u'/'))
            p.remove(0, 1);
        // A part made only of slashes adds nothing.
        if (p.isEmpty())
            continue;
        if (!result.endsWith(u'/'))
            result += u'/';
        result += p;
    }
    return result;
}

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace platform
