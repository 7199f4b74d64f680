#pragma once
// A file that is written completely or not at all. The bytes go to a
// temporary file beside the target; commit() puts it in the target's place
// in one step, so an existing file is replaced only by a complete new one.
// Without commit() (an error, a cancelled export) the temporary file is
// removed and the target stays as it was.
//
//     tables::AtomicFile file(path);     // throws tables::Error
//     file.write(bytes);                 // throws tables::Error
//     file.commit();                     // throws tables::Error
//
// Errors read "Dosya oluşturulamadı: <path>" followed by the reason in
// Turkish (folder missing, no right to write, disk full, ...).

#include <QString>
#include <cstdio>
#include <memory>

class QIODevice;
class QSaveFile;

namespace tables {

class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    QString path() const { return m_path; }

    void write(const QByteArray &bytes);
    // A stdio stream on the temporary file, for libraries that write through
    // one (it is closed by commit() or the destructor; do not fclose it).
    FILE *stdioStream();
    // The temporary file as a device, for Qt writers that take one (PDF,
    // pictures); what they could not write shows at commit().
    QIODevice *device();
    void commit();

    // The error for this file with the reason an errno value stands for.
    [[noreturn]] void fail(int errorNumber) const;

private:
    QString reason(int errorNumber) const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    FILE *m_stream = nullptr;
};

}  // namespace tables
