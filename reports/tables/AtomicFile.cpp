/*
 * Writes through a QSaveFile, so the target changes only on commit, and can also write through a
 * stdio stream that shares the same temporary file. commit() closes that stream first, so its
 * buffered bytes reach the temporary file before the QSaveFile puts it in place. Failures become a
 * tables::Error whose reason comes from the errno value and the state of the folder and file.
 */
#include "reports/tables/AtomicFile.h"

#include "reports/tables/TableError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tables {

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    // Never written in place: a failure must not leave half a file.
    m_file->setDirectWriteFallback(false);
    // errno is cleared so that fail() gets 0, not a value left from earlier, when open() fails
    // without setting it.
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly))
        fail(errno);
}

AtomicFile::~AtomicFile()
{
    if (m_stream)
        std::fclose(m_stream);
    if (m_file->isOpen())
        m_file->cancelWriting();   // the temporary file goes with the QSaveFile
}

void AtomicFile::write(const QByteArray &bytes)
{
    errno = 0;
    if (m_file->write(bytes) != bytes.size())
        fail(errno);
}

FILE *AtomicFile::stdioStream()
{
    if (m_stream)
        return m_stream;
    // A duplicate descriptor lets fclose() close the stream without closing the QSaveFile's own
    // handle.
    const int fd = ::dup(m_file->handle());
    if (fd < 0 || !(m_stream = ::fdopen(fd, "wb"))) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fail(error);
    }
    return m_stream;
}

QIODevice *AtomicFile::device()
{
    return m_file.get();
}

void AtomicFile::commit()
{
    if (m_stream) {
        FILE *stream = m_stream;
        m_stream = nullptr;
        errno = 0;
        // The errno left by the stream's writes is captured before fclose can overwrite it, and
        // the message prefers it over the fclose error.
        const bool failed = std::ferror(stream) != 0;
        const int writeError = errno;
        if (std::fclose(stream) != 0 || failed) {
            const int error = writeError ? writeError : errno;
            m_file->cancelWriting();
            fail(error);
        }
    }
    errno = 0;
    if (!m_file->commit())
        fail(errno);
}

QString AtomicFile::reason(int errorNumber) const
{
    const QFileInfo target(m_path);
    const QFileInfo folder(target.absolutePath());
    // The checks run from the most specific cause down to errno's own text, and to the QSaveFile's
    // error string when errno is 0.
    if (!folder.exists())
        return QStringLiteral("Klasör bulunamadı: %1").arg(QDir::toNativeSeparators(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("Bu adda bir klasör var.");
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Diskte yeterli yer yok.");
    case EROFS:
        return QStringLiteral("Disk yalnızca okunabilir; dosya yazılamaz.");
    default:
        break;
    }
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Dosya salt okunur ya da başka bir program onu kullanıyor.");
    if (!folder.isWritable() || errorNumber == EACCES || errorNumber == EPERM)
        return QStringLiteral("Bu klasöre yazma izniniz yok.");
    if (errorNumber != 0)
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    return m_file->errorString();
}

void AtomicFile::fail(int errorNumber) const
{
    throw Error(QStringLiteral("Dosya oluşturulamadı: %1\n%2")
                    .arg(QDir::toNativeSeparators(m_path), reason(errorNumber)));
}

}  // namespace tables
