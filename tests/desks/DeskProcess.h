#pragma once
// A desk program (zt_desk) started by a test or a bench, and its replies.
//
//   desks::DeskProcess a(QStringLiteral("A"), site.target, tmp.path());
//   a.start();
//   a.send({"login", site.companyCode, site.userName, site.password});
//   auto r = a.send({"run", "z_cikisClick"});
//   QCOMPARE(r.top, "Frm_Ziyaretci_Giris");

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace desks {

struct Message {
    QString icon;      // "information", "warning", "error", "question"
    QString caption;
    QString text;      // with its detail lines, if any
    // The first line: what the operator reads first.
    QString headline() const { return text.section(QLatin1Char('\n'), 0, 0); }
};

struct Reply {
    QVector<Message> messages;  // boxes shown while the command ran
    QString top;                // objectName of the modal window on top, or "none"
    QStringList lines;          // everything else ("giris\t1,2", "err\t...")
    bool complete = false;      // the reply ended with "." in time

    QStringList headlines() const;
    // The rest of the first line starting with `key` and a tab ("" when none).
    QString value(const QString &key) const;
    QStringList errors() const;  // "err" lines: the command could not be given
};

class DeskProcess {
public:
    // `installation` is the folder an installation was made in (its
    // Ayarlar/Db_Ayar.ini); the desk gets a program folder of its own under
    // `workFolder`, as each workstation has.
    DeskProcess(const QString &name, const QString &installation, const QString &workFolder);
    ~DeskProcess();
    DeskProcess(const DeskProcess &) = delete;
    DeskProcess &operator=(const DeskProcess &) = delete;

    QString name() const { return m_name; }
    QString folder() const { return m_folder; }
    void start();
    // Sends a command (fields joined by tabs) and waits for its reply.
    Reply send(const QStringList &fields, int timeoutMs = 120000);
    // Sends without waiting; lines then come with readLine().
    void post(const QStringList &fields);
    // The next line of output; false when none came in time.
    bool readLine(QString &line, int timeoutMs);
    // Ends the desk at once, as a machine switched off would.
    void kill();
    bool isRunning() const;
    qint64 pid() const;

    static QString program();

private:
    QString m_name;
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
};

}  // namespace desks
