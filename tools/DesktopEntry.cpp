/*
 * Builds the text of a desktop entry that starts <target>/Ziyaretci and installs it together with
 * the program's icon. installDesktopEntry first checks that the program exists, then copies the
 * icon from the resources into the installation folder, creates the applications folder and writes
 * the entry. Both files are written through QSaveFile. The Exec, Path and Icon values pass through
 * the two escaping helpers: the Exec value is quoted as an argument first and then escaped as a
 * string.
 */
#include "tools/DesktopEntry.h"

#include "tools/Kurulum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kurulum {

namespace {

const QString EntryFile = QStringLiteral("ziyaretci-takip.desktop");
const QString IconFile = QStringLiteral("ziyaretci-takip.svg");

// A value of type string: backslash and control characters escaped.
QString escapeString(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

// One argument of Exec: "%" doubled (it starts field codes), quoted when it
// holds a reserved character, and inside the quotes ", `, $ and \ escaped.
QString execArgument(QString argument)
{
    // '%' is doubled before the quoting test and does not itself force quotes, so 100% gives 100%%
    // unquoted.
    argument.replace(QLatin1Char('%'), QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Any reserved character, such as a space, quotes the whole argument, so /opt/a b/Ziyaretci
    // becomes "/opt/a b/Ziyaretci".
    const bool quote = std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return argument;
    QString quoted;
    for (const QChar c : std::as_const(argument)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or commit leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace

QString programFile(const QString &target)
{
    return QDir(target).absoluteFilePath(QStringLiteral("Ziyaretci"));
}

void requireProgram(const QString &target)
{
    const QFileInfo program(programFile(target));
    // The path must be a regular file with execute permission; a folder or a non-executable file
    // is refused.
    if (!program.isFile() || !program.isExecutable())
        throw Failure(QStringLiteral("Menü girdisi başlatacağı programı bulamadı: %1 yok. --target programın "
                                     "klasörünü (Ziyaretci dosyasının bulunduğu klasörü) göstermeli.")
                          .arg(QDir::toNativeSeparators(program.absoluteFilePath())));
}

QString desktopEntry(const QString &target)
{
    // The folder is made absolute so that the entry's paths do not depend on the working directory
    // of whoever reads the entry.
    const QString folder = QDir(target).absolutePath();
    // A backslash that quoting adds to Exec is doubled again by escapeString; Path and Icon need
    // only the string escaping.
    QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=Ziyaretçi Takip"),
        QStringLiteral("GenericName=Ziyaretçi Takip Programı"),
        QStringLiteral("Comment=Ziyaretçi, araç ve personel giriş çıkışlarının takibi"),
        QStringLiteral("Keywords=ziyaretçi;araç;personel;giriş;çıkış;danışma;güvenlik;"),
        QStringLiteral("Exec=") + escapeString(execArgument(programFile(folder))),
        QStringLiteral("Path=") + escapeString(folder),
        QStringLiteral("Icon=") + escapeString(QDir(folder).absoluteFilePath(IconFile)),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;"),
        QStringLiteral("StartupNotify=true"),
        QStringLiteral("StartupWMClass=Ziyaretci"),
    };
    // Every line ends in a newline, including the last one.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList installDesktopEntry(const QString &target, const QString &applicationsFolder)
{
    // The program is checked before anything is written, so a wrong folder leaves neither the icon
    // nor the entry behind.
    requireProgram(target);

    // The icon is read from the program's resources and copied beside the program, which is where
    // the entry's Icon line points.
    QFile icon(QStringLiteral(":/masaustu/") + IconFile);
    if (!icon.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Programın simgesi okunamadı."));
    const QString iconPath = QDir(target).absoluteFilePath(IconFile);
    writeWhole(iconPath, icon.readAll());

    // mkpath also succeeds when the folder already exists, so reinstalling over an existing entry
    // works.
    if (!QDir().mkpath(applicationsFolder))
        throw Failure(QStringLiteral("%1 klasörü oluşturulamadı.").arg(QDir::toNativeSeparators(applicationsFolder)));
    const QString entryPath = QDir(applicationsFolder).absoluteFilePath(EntryFile);
    writeWhole(entryPath, desktopEntry(target).toUtf8());
    return {QStringLiteral("Program simgesi: %1").arg(QDir::toNativeSeparators(iconPath)),
            QStringLiteral("Menü girdisi: %1").arg(QDir::toNativeSeparators(entryPath))};
}

QString applicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

}  // namespace kurulum
