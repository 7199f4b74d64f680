#include "data/catalogue/DatabaseFiles.h"

#include "data/catalogue/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace catalogue {

namespace {

[[noreturn]] void refuse(const QString &to, const QString &why)
{
    throw DatabaseError(QStringLiteral("Firma veritabanı oluşturulamadı."),
                        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), why));
}

}  // namespace

bool DatabaseFiles::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

void DatabaseFiles::copy(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Boş firma veritabanı (şablon) okunamadı; firma veritabanı oluşturulamadı."),
                            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), source.errorString()));
    const QFileInfo target(to);
    if (!target.dir().exists())
        refuse(to, QStringLiteral("Veritabanı klasörü bulunamadı."));
    if (target.exists())
        refuse(to, QStringLiteral("Bu adda bir dosya zaten var."));

    QTemporaryFile part(target.dir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open())
        refuse(to, part.errorString());
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (part.write(block) != block.size())
            refuse(to, part.errorString());
    }
    if (source.error() != QFileDevice::NoError)
        refuse(to, source.errorString());
    // On the disk before it carries its name: a power cut must not leave a
    // company database that is only partly there.
    if (!part.flush() || ::fsync(part.handle()) != 0)
        refuse(to, part.errorString());
    part.setPermissions(source.permissions());
    // The rename refuses an existing name: a company database another desk
    // made in the meantime is never replaced.
    if (!part.rename(to))
        refuse(to, target.exists() ? QStringLiteral("Bu adda bir dosya zaten var.") : part.errorString());
    part.setAutoRemove(false);
}

bool DatabaseFiles::remove(const QString &path)
{
    return QFile::remove(path);
}

DatabaseFiles &DatabaseFiles::local()
{
    static DatabaseFiles files;
    return files;
}

}  // namespace catalogue
