/*
 * Keeps an INI file as a list of parsed lines, each with its text plus, where it has one, its
 * section or key name. Lookups scan that list: sectionLine finds the first matching header,
 * sectionEnd the next header, and keyLine searches between them. Edits replace, insert or erase
 * single lines, so lines the program does not touch keep their text. reload and fromBytes rebuild
 * the list from Windows-1254 bytes, and toBytes and save turn it back into bytes with CRLF line
 * ends.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace platform {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    // The result is dropped, so a missing file simply starts with no lines.
    reload();
}

QString IniFile::decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1254");
    return decoder.decode(bytes);
}

QByteArray IniFile::encode(const QString &text)
{
    QStringEncoder encoder("windows-1254");
    return encoder.encode(text);
}

bool IniFile::reload()
{
    // Cleared first, so a file that cannot be opened leaves the contents empty rather than stale.
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    fromBytes(file.readAll());
    return true;
}

IniFile::Line IniFile::parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    // The name is the text between '[' and the first ']', or the rest of the line when ']' is
    // missing. Example: "[ Genel ] ;x" has ']' at 8, so mid(1, 7) trimmed gives "Genel".
    if (t.startsWith(u'[')) {
        const int close = t.indexOf(u']');
        line.isSection = true;
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.isEmpty() && !t.startsWith(u';')) {
        const int eq = t.indexOf(u'=');
        // eq > 0 means a line starting with '=' has no name and is kept as plain text.
        if (eq > 0) {
            line.isKey = true;
            line.key = t.left(eq).trimmed();
        }
    }
    return line;
}

void IniFile::fromBytes(const QByteArray &bytes)
{
    m_lines.clear();
    QString text = decode(bytes);
    // Only CRLF pairs are folded into LF, so a lone CR stays inside its line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // Example: "a\r\nb\r\n" splits into "a", "b" and "", and the last one is dropped. An empty
    // file splits into a single "", which is dropped too, leaving no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    for (const QString &l : lines)
        m_lines.append(parseLine(l));
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Line &l : m_lines)
        text += l.text + QStringLiteral("\r\n");
    return encode(text);
}

int IniFile::sectionLine(const QString &section) const
{
    // The first match wins; a later section with the same name is never reached by lookups.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && sameName(m_lines[i].section, section))
            return i;
    return -1;
}

int IniFile::sectionEnd(int sectionLineIndex) const
{
    int i = sectionLineIndex + 1;
    // The result is the next header's index or the line count. Lines before the first header
    // belong to no section.
    while (i < m_lines.size() && !m_lines[i].isSection)
        ++i;
    return i;
}

int IniFile::keyLine(const QString &section, const QString &key) const
{
    const int s = sectionLine(section);
    if (s < 0)
        return -1;
    const int end = sectionEnd(s);
    // Only the first matching section is searched, and within it the first matching key wins.
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].isKey && sameName(m_lines[i].key, key))
            return i;
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = keyLine(section, key);
    if (i < 0)
        return defaultValue;
    const QString &t = m_lines[i].text;
    // Everything after the first '=' is the value, so later '=' signs stay. Example: `Yol =
    // "C:\a=b" ` gives C:\a=b.
    QString value = t.mid(t.indexOf(u'=') + 1).trimmed();
    // Quotes are stripped only when the value is at least two characters long and starts and ends
    // with the same quote, so a lone `"` stays.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &rawValue)
{
    // A line break would end the value and start a line of its own.
    QString value = rawValue;
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const int k = keyLine(section, key);
    if (k >= 0) {
        // The key keeps the spelling it had in the file.
        m_lines[k].text = m_lines[k].key + u'=' + value;
        return;
    }
    // Parsed so that later lookups see it as a key line; the key is trimmed first.
    Line line = parseLine(key.trimmed() + u'=' + value);
    int s = sectionLine(section);
    if (s < 0) {
        // A missing section is appended with its header at the end of the file, with no blank line
        // before it.
        m_lines.append(parseLine(u'[' + section + u']'));
        m_lines.append(line);
        return;
    }
    // After the section's last non-empty line, so a blank line that
    // separates it from the next section stays where it is.
    int pos = sectionEnd(s);
    while (pos > s + 1 && m_lines[pos - 1].text.trimmed().isEmpty())
        --pos;
    m_lines.insert(pos, line);
}

bool IniFile::hasSection(const QString &section) const
{
    return sectionLine(section) >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return keyLine(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList result;
    // Each name is listed once, in the spelling and order of its first appearance.
    for (const Line &l : m_lines)
        if (l.isSection && !result.contains(l.section, Qt::CaseInsensitive))
            result << l.section;
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    const int s = sectionLine(section);
    if (s < 0)
        return result;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].isKey && !result.contains(m_lines[i].key, Qt::CaseInsensitive))
            result << m_lines[i].key;
    return result;
}

void IniFile::removeSection(const QString &section)
{
    int s;
    // Repeats so that every section with that name is removed, each one up to the next header.
    while ((s = sectionLine(section)) >= 0)
        m_lines.erase(m_lines.begin() + s, m_lines.begin() + sectionEnd(s));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    int k;
    // Repeats until no match is left in the first matching section; a later section with the same
    // name is not searched.
    while ((k = keyLine(section, key)) >= 0)
        m_lines.removeAt(k);
}

void IniFile::save(QFileDevice::Permissions permissions) const
{
    const QFileInfo info(m_fileName);
    // Throws with the native path and the reason in the message.
    auto fail = [&](const QString &reason) {
        const QString message = QStringLiteral("%1 dosyasına yazılamadı: %2")
                                    .arg(QDir::toNativeSeparators(m_fileName), reason);
        throw std::runtime_error(message.toUtf8().toStdString());
    };
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("klasör oluşturulamadı"));
    // Written through a temporary file and renamed into place, so that a
    // full disk or a crash never leaves half a settings file behind.
    QSaveFile file(m_fileName);
    file.setDirectWriteFallback(true);  // a folder we may write the file in but not create files in
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // Set before the bytes go in, so the contents are never readable by others.
    if (permissions && !file.setPermissions(permissions))
        fail(file.errorString());
    file.write(toBytes());
    // The write's result is not checked here; commit fails if a write failed, and the old file is
    // then left in place.
    if (!file.commit())
        fail(file.errorString());
}

}  // namespace platform
