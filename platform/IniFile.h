#pragma once
// The settings files (Ayarlar\Db_Ayar.ini, Ayarlar\Acilis.ini): Windows-style
// INI text in the Turkish Windows code page (1254).
//
// Sections in brackets, one "key=value" per line; section and key names are
// matched without regard to case, as Windows does, and may hold Turkish
// letters and blanks ("Veri Tabanı Yol"). Lines the program does not touch
// (comments, other sections and keys) are written back as they were read.
// Files are written with CRLF line ends; LF-only files read as well.
//
// QSettings is no help here: it escapes non-ASCII key names.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    // Reads the file if it exists; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }
    // Reads the file again, dropping changes not saved. False when it could
    // not be read (the contents are then empty).
    bool reload();

    // The value of a key; `defaultValue` when the section or key is missing.
    // Blanks around the value and one pair of enclosing quotes are dropped.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Sets a key, adding the section and key at their ends when missing.
    // Held in memory until save(). Line breaks in the value become blanks.
    void writeString(const QString &section, const QString &key, const QString &value);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void removeSection(const QString &section);
    void removeKey(const QString &section, const QString &key);

    // Writes the file, creating its folder when needed. Throws
    // std::runtime_error (UTF-8 text) when it cannot be written, so that the
    // caller's handler stops and the general error box says why. With
    // `permissions`, the file gets exactly those (a file holding a password
    // is for its owner only); otherwise the system's default for new files.
    void save(QFileDevice::Permissions permissions = {}) const;

    // The file's bytes as save() would write them.
    QByteArray toBytes() const;
    void fromBytes(const QByteArray &bytes);

    static QString decode(const QByteArray &bytes);   // Windows-1254 -> text
    static QByteArray encode(const QString &text);    // text -> Windows-1254

private:
    struct Line {
        QString text;      // as read (without line end), or as written
        QString section;   // for section lines: the name
        QString key;       // for key lines: the name, trimmed
        bool isSection = false;
        bool isKey = false;
    };
    static Line parseLine(const QString &text);
    int sectionLine(const QString &section) const;          // index of "[section]" or -1
    int sectionEnd(int sectionLineIndex) const;             // index after its last line
    int keyLine(const QString &section, const QString &key) const;

    QString m_fileName;
    QList<Line> m_lines;
};

}  // namespace platform
