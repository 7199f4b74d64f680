#pragma once
// Folders beside the executable: Ayarlar (settings) and Rapor (report
// templates), and the placeholder picture Resim_Yok.jpeg.
//
// Paths are kept with "/" inside the program (Qt accepts it everywhere);
// displayPath() gives the platform's own form for showing to the operator.

#include <QString>
#include <QStringList>

namespace platform {

// The executable's folder, unless a test set another.
QString applicationFolder();
// Overrides the executable's folder (tests); an empty text restores it.
void setApplicationFolder(const QString &folder);

QString applicationFile(const QString &name);  // <exe>/<name>, e.g. Resim_Yok.jpeg
QString settingsFolder();   // <exe>/Ayarlar
QString reportFolder();     // <exe>/Rapor
QString settingsFile(const QString &name);  // <exe>/Ayarlar/<name>
QString reportFile(const QString &name);    // <exe>/Rapor/<name>

// The database folder named by a Db_Ayar.ini ([DB_YOL] "Veri Tabanı Yol"),
// read now; empty when the file or the key is missing.
QString readDatabaseFolder(const QString &dbAyarIniPath);
// The same for this program's Ayarlar/Db_Ayar.ini.
QString readDatabaseFolder();

// Joins path parts with single separators: pathJoin("a/", "/b", "c") = "a/b/c".
// Empty parts are skipped; a leading "/" of the first part is kept.
QString pathJoin(const QStringList &parts);
template <typename... Parts>
QString pathJoin(const QString &first, const Parts &...rest)
{
    return pathJoin(QStringList{first, QString(rest)...});
}

// A path as the platform writes it ("\" on Windows), for messages only.
QString displayPath(const QString &path);

}  // namespace platform
