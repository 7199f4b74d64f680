// ziyaretci-kurulum --menu: the desktop entry that starts the program of an
// installation folder, checked by desktop-file-validate, for folder names
// that need the format's quoting; refusals leave nothing behind.

#include "tests/support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Folder of the built tools, fixed at compile time by the ZT_BIN_DIR macro; each test appends the
// tool's own name to it.
const QString Bin = QStringLiteral(ZT_BIN_DIR);

using testsupport::ToolResult;

// Starts a program with the system environment. A non-empty dataHome becomes XDG_DATA_HOME, so the
// tool writes its entry under the test's folder, where entryPath later looks. An empty one leaves
// XDG_DATA_HOME as inherited, which is how desktop-file-validate is started.
ToolResult run(const QString &program, const QStringList &args, const QString &dataHome = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // The first user's password, where the installation makes one.
    env.insert(QStringLiteral("ZIYARETCI_SIFRE"), QStringLiteral("admin"));
    // The third argument, which tst_rapor fills with a password for standard input, stays empty
    // here because the password travels in ZIYARETCI_SIFRE instead.
    return testsupport::runTool(program, args, {}, env);
}

// The program of an installation: only its place and mode matter here.
void putProgram(const QString &folder)
{
    // QVERIFY returns only from this helper on failure, so the calling test records the failure
    // but keeps running its later steps.
    QVERIFY(QDir().mkpath(folder));
    QFile program(QDir(folder).filePath(QStringLiteral("Ziyaretci")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // The owner execute bit is the mode that matters; the content is only a shell line.
    QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
}

// An installation as ziyaretci-kurulum leaves it (its settings), without databases.
void putSettings(const QString &folder)
{
    // The file is closed, and so flushed, when the QFile leaves scope, before the caller starts
    // the tool. Its database path points at a folder the test never makes.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Ayarlar")));
    QFile settings(folder + QStringLiteral("/Ayarlar/Db_Ayar.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[DB_YOL]\r\nVeri Taban\xFD Yol=/yok\r\n");
}

// Returns what follows "key=" on the first line starting with it, or an empty string when no line
// does. The required '=' keeps "Name[tr]=" from matching "Name". Because lines are split only on
// '\n', a CRLF file would leave a trailing '\r' in the result.
QString line(const QString &text, const QString &key)
{
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (l.startsWith(key + QLatin1Char('=')))
            return l.mid(key.size() + 1);
    return {};
}

}  // namespace

// All rows share m_dir, but each row keeps its own installation folder and data home, named after
// its data tag.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void entryStartsTheProgramOfTheFolder_data();
    void entryStartsTheProgramOfTheFolder();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();

private:
    QTemporaryDir m_dir;
};

void TestDesktopEntry::entryStartsTheProgramOfTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("installed");
    // For example, the plain row expects Exec to be m_dir's path followed by "/kurulum/Ziyaretci".
    QTest::addColumn<QString>("exec");  // the Exec value after the folder's path

    // Exec is quoted where a character is reserved; inside the quotes $, `,
    // " and \ are escaped, "%" is doubled, and the string's own escaping
    // doubles every backslash.
    QTest::newRow("plain, installation made with it") << "kurulum" << false << "/kurulum/Ziyaretci";
    QTest::newRow("Turkish letters and a blank") << "Ziyaretçi Takip" << true << "/Ziyaretçi Takip/Ziyaretci\"";
    // Tracing '$': inside the quotes it becomes \$, and the string escaping doubles that backslash
    // to \\$, which is "\\\\$" in C++ source. '%' simply becomes "%%".
    QTest::newRow("characters the format reserves")
        << "a$b `c` \"d\" 100%" << true << "/a\\\\$b \\\\`c\\\\` \\\\\"d\\\\\" 100%%/Ziyaretci\"";
}

void TestDesktopEntry::entryStartsTheProgramOfTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, installed);
    QFETCH(QString, exec);

    // A separate data home per row means one row never sees another row's entry file.
    const QString target = m_dir.filePath(folder);
    const QString dataHome = m_dir.filePath(QStringLiteral("share-") + QTest::currentDataTag());
    putProgram(target);
    if (installed)
        putSettings(target);
    // A fresh folder needs the company and user options to make its installation. An installed
    // folder gets only --menu, because refusalsWriteNothing shows those options are refused there.
    QStringList args{"--target", target, "--menu"};
    if (!installed)
        args << "--firma" << "DEMO" << "--kullanici" << "admin";
    const ToolResult r = run(Bin + QStringLiteral("/ziyaretci-kurulum"), args, dataHome);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // On a fresh folder the installation is made too.
    QVERIFY(QFile::exists(target + QStringLiteral("/Veritabani/FIRMA.FDB")) != installed);

    const QString entryPath = dataHome + QStringLiteral("/applications/ziyaretci-takip.desktop");
    // The entry passes only on exit code 0 with no output on either stream, so warnings from the
    // validator also fail the test.
    const ToolResult valid = run(QStringLiteral("desktop-file-validate"), {entryPath});
    QVERIFY2(valid.code == 0 && valid.out.isEmpty() && valid.err.isEmpty(), qPrintable(valid.out + valid.err));

    QFile entryFile(entryPath);
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    // Name stays the same whatever the folder is called.
    QCOMPARE(line(entry, QStringLiteral("Name")), QStringLiteral("Ziyaretçi Takip"));
    // The quote is chosen from the expected value: an expected Exec ending in '"' means the whole
    // value must also open with one.
    const QString quote = exec.endsWith(QLatin1Char('"')) ? QStringLiteral("\"") : QString();
    QCOMPARE(line(entry, QStringLiteral("Exec")), quote + m_dir.path() + exec);
    const QString icon = line(entry, QStringLiteral("Icon"));
    // The icon file must sit directly in the installation folder.
    QCOMPARE(QFileInfo(icon).absolutePath(), QFileInfo(target).absoluteFilePath());
    QFile iconFile(icon);
    QVERIFY(iconFile.open(QIODevice::ReadOnly));
    // Reading its start proves the icon exists and is SVG text.
    QVERIFY(iconFile.readAll().startsWith("<svg"));
}

void TestDesktopEntry::refusalsWriteNothing_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("says");

    // Settings are present but the program is not, so the message names the missing program.
    QTest::newRow("no program in the folder") << false << QStringList() << "Ziyaretci";
    QTest::newRow("database options on an installation")
        << true << QStringList{"--firma", "YENI"} << "kurulum zaten var";
}

void TestDesktopEntry::refusalsWriteNothing()
{
    QFETCH(bool, program);
    QFETCH(QStringList, extra);
    QFETCH(QString, says);

    const QString target = m_dir.filePath(QStringLiteral("red-") + QTest::currentDataTag());
    const QString dataHome = target + QStringLiteral("-share");
    QVERIFY(QDir().mkpath(target));
    putSettings(target);
    if (program)
        putProgram(target);
    const ToolResult r = run(Bin + QStringLiteral("/ziyaretci-kurulum"), QStringList{"--target", target, "--menu"} + extra,
                             dataHome);
    // Both refusals exit with code 1.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    // Nothing may be left behind: no data home, no icon beside the program, and no database
    // folder.
    QVERIFY(!QFile::exists(dataHome));
    QVERIFY(!QFile::exists(target + QStringLiteral("/ziyaretci-takip.svg")));
    QVERIFY(!QFile::exists(target + QStringLiteral("/Veritabani")));
}

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktop_entry.moc"
