#pragma once
// A private Firebird server for tests and benches that need several
// connections to one database, as several desks sharing a server have.
//
// The server is the system's SuperServer program (/usr/sbin/firebird, package
// firebird3.0-server) run in the foreground with a folder of its own: its
// firebird.conf, security database with its own SYSDBA password, a copy of
// the character-set plugin, lock and temporary folders, and the databases.
// It listens on 127.0.0.1 only, on a free port other than the default 3050,
// and no system service is involved. It dies with the process that started it.
//
//   testsupport::FbServer server;       // folder and security database made
//   server.start();
//   auto site = server.install(QDir(tmp).filePath("desk"));
//   ... site.companyDatabase is "127.0.0.1/<port>:/.../db/<name>.FDB"
//   server.restart();                   // the desks lose their connections
//
// Failures throw std::runtime_error with what the server or the tool said.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace testsupport {

class FbServer {
public:
    // The SYSDBA password of the server; the program's own one by default,
    // since the program logs in with it.
    explicit FbServer(const QString &sysdbaPassword = QString());
    ~FbServer();
    FbServer(const FbServer &) = delete;
    FbServer &operator=(const FbServer &) = delete;

    // Starts the server and waits until it accepts connections. The port is
    // chosen at the first start and kept for later ones.
    void start();
    // Asks the server to end (SIGTERM: it closes its connections, which the
    // clients see as "connection shutdown"); kills it when it lingers.
    void stop();
    // Ends the server at once (SIGKILL): the clients see a broken connection.
    void kill();
    // Stops and starts again on the same port and folder.
    void restart();
    bool isRunning() const;

    int port() const { return m_port; }
    QString sysdbaPassword() const { return m_password; }
    // The server's own folder (FIREBIRD): configuration, security database, log.
    QString folder() const { return m_dir.path(); }
    // The folder on disk where its databases lie.
    QString databaseFolder() const;
    // A path on this machine as a database name that goes through the server:
    // "127.0.0.1/<port>:<path>".
    QString databaseName(const QString &path) const;
    // A new company database on the server (data.sql applied), in its
    // database folder; returns its name through the server.
    QString createCompanyDatabase(const QString &fileName);
    // What the server wrote to its standard output and error.
    QString output() const;

    // An installation of the program whose databases lie on this server:
    // ziyaretci-kurulum run with the server's database folder, a first
    // company and a first user.
    struct Installation {
        QString target;              // the program's folder (Ayarlar/Db_Ayar.ini)
        QString databaseFolder;      // as Db_Ayar.ini names it: through the server
        QString catalogueDatabase;   // FIRMA.FDB through the server
        QString companyDatabase;     // the first company's database through the server
        QString companyCode;
        QString userName;
        QString password;
    };
    Installation install(const QString &target, const QString &companyCode = QStringLiteral("MERKEZ"),
                         const QString &userName = QStringLiteral("güvenlik"),
                         const QString &password = QStringLiteral("Kapı-1"));

    // The installation program beside the other programs of the build.
    static QString installationTool();

private:
    void writeConfiguration();
    void copyPlugins();
    void createSecurityDatabase();
    void launch();
    bool waitUntilListening(int timeoutMs);

    QString m_password;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_started = false;  // the port is settled once the server listened on it
    std::unique_ptr<QProcess> m_process;
};

}  // namespace testsupport
