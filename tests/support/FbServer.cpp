/*
 * Sets up and runs a private Firebird server process for tests. The constructor fills a temporary
 * folder with configuration, copied plugin files and a security database made by the embedded
 * isql. start() then launches /usr/sbin/firebird with FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP
 * pointing into that folder, and polls /proc until that very process listens on the chosen port.
 * The port lives both in m_port and in firebird.conf, so whenever start() picks a new one it
 * rewrites the configuration before the next launch. stop(), kill() and restart() act on the one
 * QProcess held in m_process, and install() runs the installation tool against the server's
 * database folder.
 */
#include "tests/support/FbServer.h"

#include "data/fb/Firebird.h"
#include "tests/support/TestDb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Checked for being executable before anything else is made, and launched with no arguments:
// everything it needs comes from the environment and the folder's configuration files.
const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");

// Every failure in this file ends here, so callers see one exception type carrying the message;
// [[noreturn]] lets the helpers below end without a return after calling it.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// The first of the paths that exists.
QString firstExisting(const QStringList &candidates, const QString &what)
{
    // The first candidate that exists wins, so a file beside the library is preferred over one
    // under /etc (see copyPlugins).
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    // Reached only when none exists; the message lists every path tried, e.g. "fbintl.conf not
    // found (looked at A, B)".
    fail(QStringLiteral("%1 not found (looked at %2)").arg(what, candidates.join(QStringLiteral(", "))));
}

// The client library's own folder (…/firebird/3.0), whatever the multiarch name.
QString firebirdLibraryFolder()
{
    // Every subfolder of /usr/lib is tried as an architecture name, e.g.
    // /usr/lib/x86_64-linux-gnu/firebird/3.0, and the plain /usr/lib/firebird/3.0 comes last.
    QStringList candidates;
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << lib.filePath(arch + QStringLiteral("/firebird/3.0"));
    candidates << QStringLiteral("/usr/lib/firebird/3.0");
    // A folder counts only when it holds the character-set plugin itself, the file copyPlugins
    // copies first.
    for (const QString &dir : candidates) {
        if (QFileInfo::exists(dir + QStringLiteral("/intl/libfbintl.so")))
            return dir;
    }
    fail(QStringLiteral("Firebird's intl/libfbintl.so not found (package firebird3.0-server-core)"));
}

// A port nobody listens on now; the kernel hands out one from its free range.
int freePort()
{
    // Binding to port 0 asks the kernel to pick a port, and getsockname reads back which one it
    // bound. The socket is closed before returning, so the port is free again but can be taken by
    // another program before the server binds it, which start() handles.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        fail(QStringLiteral("no socket for choosing a port"));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    // port stays 0 when bind or getsockname failed, since a bound port is never 0.
    if (port == 0)
        fail(QStringLiteral("no free port on 127.0.0.1"));
    return port;
}

// Whether process `pid` itself listens on the port: another program that got
// the port first would accept connections as well, and the server, unable to
// bind, would wait on without a word.
bool listensOn(qint64 pid, int port)
{
    // /proc/net/tcp writes the local address as hex IP, a colon and four uppercase hex digits of
    // the port, e.g. port 3050 becomes ":0BEA". Matching only this suffix accepts any local
    // address, IPv4 or IPv6.
    const QString local = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    QStringList inodes;
    // Either table may be missing, e.g. without IPv6; one that cannot be opened is skipped.
    for (const char *name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile table(QString::fromLatin1(name));
        if (!table.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = table.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // simplified() drops the leading spaces and collapses runs, so field 1 is
            // local_address, field 3 the state and field 9 the inode; the header line fails the
            // state test.
            const QList<QByteArray> f = line.simplified().split(' ');
            // sl local_address rem_address st ... inode (10th field); 0A = LISTEN
            if (f.size() > 9 && QString::fromLatin1(f[1]).endsWith(local) && f[3] == "0A")
                inodes << QStringLiteral("socket:[%1]").arg(QString::fromLatin1(f[9]));
        }
    }
    // No listening socket on the port at all, so there is no need to look at the process.
    if (inodes.isEmpty())
        return false;
    // Each entry in /proc/<pid>/fd is a link, and a socket's target reads "socket:[inode]";
    // section(-1) keeps only the text after the last slash, so only a socket this process holds
    // can match.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        if (inodes.contains(QFileInfo(fds.filePath(fd)).symLinkTarget().section(QLatin1Char('/'), -1)))
            return true;
    }
    return false;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure, like a failed open; Truncate lets a rewrite for a new
    // port replace the old content.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("%1 could not be written").arg(path));
}

void copyFile(const QString &from, const QString &to)
{
    // A real copy: the server looks for the plugin's configuration beside the
    // file it loads, and a symbolic link would lead it to the system's folder.
    QFile::remove(to);
    // The old copy is removed first because QFile::copy does not overwrite an existing file;
    // canonicalFilePath resolves links in the source, so the real file's bytes are copied.
    if (!QFile::copy(QFileInfo(from).canonicalFilePath(), to))
        fail(QStringLiteral("%1 could not be copied to %2").arg(from, to));
}

}  // namespace

// An empty password falls back to TestDb::password, the one the test databases are made with;
// QTemporaryDir replaces the XXXXXX with a unique suffix.
FbServer::FbServer(const QString &sysdbaPassword)
    : m_password(sysdbaPassword.isEmpty() ? QString::fromLatin1(TestDb::password) : sysdbaPassword),
      m_dir(QDir::temp().filePath(QStringLiteral("zt-fbserver-XXXXXX")))
{
    if (!m_dir.isValid())
        fail(QStringLiteral("no folder for the Firebird server"));
    if (!QFileInfo(kServerProgram).isExecutable())
        fail(QStringLiteral("%1 is missing (package firebird3.0-server)").arg(kServerProgram));
    const QDir dir(folder());
    // lock and tmp are named in the environment of every run, intl receives the plugin copy, and
    // db holds the databases.
    for (const char *sub : {"intl", "lock", "tmp", "db"})
        dir.mkpath(QString::fromLatin1(sub));
    m_port = freePort();
    writeConfiguration();
    // The configuration and plugin copies are made before createSecurityDatabase, whose embedded
    // engine runs with FIREBIRD set to this folder.
    copyPlugins();
    createSecurityDatabase();
}

FbServer::~FbServer()
{
    // The folder goes with the object; the server must be gone before it.
    if (isRunning())
        kill();
}

QString FbServer::databaseFolder() const
{
    return QDir(folder()).filePath(QStringLiteral("db"));
}

QString FbServer::databaseName(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

QString FbServer::createCompanyDatabase(const QString &fileName)
{
    // The database is made through the server, so start() must have been called; data.sql is
    // applied after the empty database is created.
    const QString name = databaseName(QDir(databaseFolder()).filePath(fileName));
    TestDb::createDatabaseAt(name, QDir(TestDb::schemaDir()).filePath(QStringLiteral("data.sql")));
    return name;
}

QString FbServer::output() const
{
    // Both output streams of every launch are appended to this one file (see launch); the result
    // is empty when it cannot be opened.
    QFile log(QDir(folder()).filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void FbServer::writeConfiguration()
{
    const QDir dir(folder());
    const QString security = dir.filePath(QStringLiteral("security3.fdb"));
    // Only the settings the folder needs: the port and loopback address the server binds, and the
    // security database by full path. databases.conf adds the alias security.db for the same file.
    writeFile(dir.filePath(QStringLiteral("firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "SecurityDatabase = %2\n")
                  .arg(m_port)
                  .arg(security)
                  .toLocal8Bit());
    writeFile(dir.filePath(QStringLiteral("databases.conf")),
              QStringLiteral("security.db = %1\n").arg(security).toLocal8Bit());
}

void FbServer::copyPlugins()
{
    const QDir dir(folder());
    // Each file goes to the same relative place in this folder as in the system's library folder,
    // since FIREBIRD points the server here instead.
    const QString lib = firebirdLibraryFolder();
    copyFile(lib + QStringLiteral("/intl/libfbintl.so"), dir.filePath(QStringLiteral("intl/libfbintl.so")));
    // fbintl.conf may lie beside the library or under /etc; the first one found is used.
    copyFile(firstExisting({lib + QStringLiteral("/intl/fbintl.conf"), QStringLiteral("/etc/firebird/3.0/fbintl.conf")},
                           QStringLiteral("fbintl.conf")),
             dir.filePath(QStringLiteral("intl/fbintl.conf")));
    copyFile(firstExisting({lib + QStringLiteral("/firebird.msg")}, QStringLiteral("firebird.msg")),
             dir.filePath(QStringLiteral("firebird.msg")));
    copyFile(firstExisting({lib + QStringLiteral("/plugins.conf")}, QStringLiteral("plugins.conf")),
             dir.filePath(QStringLiteral("plugins.conf")));
}

void FbServer::createSecurityDatabase()
{
    const QDir dir(folder());
    const QString securitySql = firstExisting({QStringLiteral("/usr/share/firebird/3.0/security.sql")},
                                              QStringLiteral("security.sql (package firebird3.0-server)"));
    // The embedded engine makes the file: no server yet, no password needed.
    // The password travels on standard input, never on a command line.
    QString password = m_password;
    // Doubles single quotes so the password stays one SQL string literal, e.g. it's becomes it''s.
    password.replace(QLatin1Char('\''), QStringLiteral("''"));
    // create database makes the file, input runs the system's security.sql into it, and the Srp
    // user SYSDBA gets this server's password.
    const QString script = QStringLiteral("create database '%1';\n"
                                          "input '%2';\n"
                                          "create or alter user SYSDBA password '%3' using plugin Srp;\n"
                                          "commit;\n")
                               .arg(dir.filePath(QStringLiteral("security3.fdb")), securitySql, password);
    QProcess isql;
    // The same three variables launch() sets, so the embedded engine uses this folder's
    // configuration, lock and temporary files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), folder());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), dir.filePath(QStringLiteral("tmp")));
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted())
        fail(QStringLiteral("isql-fb could not be started"));
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    const QString err = QString::fromLocal8Bit(isql.readAllStandardError());
    // Besides the exit code, the error text is searched for a failed statement and the file must
    // exist before the server can be started.
    if (isql.exitCode() != 0 || err.contains(QLatin1String("Statement failed")) ||
        !QFileInfo::exists(dir.filePath(QStringLiteral("security3.fdb"))))
        fail(QStringLiteral("the server's security database could not be made: %1").arg(err));
}

void FbServer::start()
{
    // A call while the server runs does nothing.
    if (isRunning())
        return;
    // The port is chosen at the first start; should another program take it
    // before the server binds it, the first start moves on to another one.
    const int attempts = m_started ? 1 : 5;
    for (int attempt = 1;; ++attempt) {
        launch();
        // Up to 20 seconds per try; waitUntilListening returns false early when the process ends.
        if (waitUntilListening(20000)) {
            m_started = true;
            return;
        }
        // Read before kill(), which resets m_process, so the message can tell a server that ended
        // from one still running but not listening.
        const bool died = !isRunning();
        kill();
        // e.g. at the first start the fifth failure throws, with the server's log from output()
        // appended.
        if (attempt >= attempts)
            fail(QStringLiteral("the Firebird server did not come up on port %1%2:\n%3")
                     .arg(m_port)
                     .arg(died ? QStringLiteral(" (it ended)") : QStringLiteral(" (taken by another program?)"))
                     .arg(output()));
        // The new port is written into firebird.conf before the next launch, since the server
        // takes its port from there.
        m_port = freePort();
        writeConfiguration();
    }
}

void FbServer::launch()
{
    const QDir dir(folder());
    // A fresh QProcess for each launch; kill() or stop() drops the previous one.
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), folder());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), dir.filePath(QStringLiteral("tmp")));
    m_process->setProcessEnvironment(env);
    m_process->setProgram(kServerProgram);
    // Append, so the log of a failed attempt survives a retry and output() shows all of them.
    m_process->setStandardOutputFile(dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process->setStandardErrorFile(dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // A test that crashes must not leave its server running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start();
    if (!m_process->waitForStarted())
        fail(QStringLiteral("%1 could not be started: %2").arg(kServerProgram, m_process->errorString()));
}

bool FbServer::waitUntilListening(int timeoutMs)
{
    // Polls every 50 ms until the deadline; 20000 ms allows about 400 checks.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!isRunning())
            return false;
        // Checks the server's own pid, not just that something listens on the port, for the reason
        // given at listensOn.
        if (listensOn(m_process->processId(), m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void FbServer::stop()
{
    if (!isRunning())
        return;
    // SIGTERM on Unix; the server gets 15 seconds to close its connections before kill() takes
    // over.
    m_process->terminate();
    if (!m_process->waitForFinished(15000))
        kill();
    // Dropping the QProcess makes isRunning() false and leaves launch() to make a new one.
    m_process.reset();
}

void FbServer::kill()
{
    // Nothing to do when no process was launched or it was already dropped.
    if (!m_process)
        return;
    // A process that has already ended is only dropped, not signalled.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(15000);
    }
    m_process.reset();
}

void FbServer::restart()
{
    // stop() leaves m_started and m_port as they are, so start() reuses the port with a single
    // attempt.
    stop();
    start();
}

bool FbServer::isRunning() const
{
    // False both with no QProcess and with one whose program has ended.
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString FbServer::installationTool()
{
    // ZT_BIN_DIR is a macro given at compile time; the tool is looked for there, not on PATH.
    return QDir(QStringLiteral(ZT_BIN_DIR)).filePath(QStringLiteral("ziyaretci-kurulum"));
}

FbServer::Installation FbServer::install(const QString &target, const QString &companyCode, const QString &userName,
                                         const QString &password)
{
    Installation site;
    site.target = target;
    site.databaseFolder = databaseName(databaseFolder());
    site.catalogueDatabase = site.databaseFolder + QStringLiteral("/FIRMA.FDB");
    site.companyCode = companyCode;
    site.userName = userName;
    site.password = password;

    const QString tool = installationTool();
    if (!QFileInfo(tool).isExecutable())
        fail(QStringLiteral("%1 is not built").arg(tool));
    QProcess run;
    run.start(tool, {QStringLiteral("--target"), target, QStringLiteral("--db-folder"), site.databaseFolder,
                     QStringLiteral("--firma"), companyCode, QStringLiteral("--kullanici"), userName});
    if (!run.waitForStarted())
        fail(QStringLiteral("%1 could not be started").arg(tool));
    // The first user's password goes on standard input, not on the command line.
    run.write(password.toUtf8() + '\n');
    run.closeWriteChannel();
    // Waits up to five minutes; a timeout, a crash or a non-zero exit code all throw with what the
    // tool printed.
    if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        fail(QStringLiteral("ziyaretci-kurulum failed: %1%2")
                 .arg(QString::fromUtf8(run.readAllStandardError()), QString::fromUtf8(run.readAllStandardOutput())));

    // Opens the catalogue through the server with the SYSDBA password to learn which file the tool
    // made for the company.
    db::Database catalogue;
    catalogue.setDatabaseName(site.catalogueDatabase);
    catalogue.setPassword(m_password);
    catalogue.open();
    {
        db::Transaction t(&catalogue);
        db::Query q(&t, QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :KOD"));
        q.bindValue(QStringLiteral("KOD"), companyCode);
        q.exec();
        // No row for the code means the tool recorded no such company.
        if (!q.next())
            fail(QStringLiteral("the installation lists no company %1").arg(companyCode));
        // The stored DATA_YOL value is joined to the server's folder and given .FDB, e.g. X gives
        // "<databaseFolder>/X.FDB".
        site.companyDatabase = site.databaseFolder + QLatin1Char('/') + q.value(0).toString() + QStringLiteral(".FDB");
        q.close();
        t.commit();
    }
    catalogue.close();
    return site;
}

}  // namespace testsupport
