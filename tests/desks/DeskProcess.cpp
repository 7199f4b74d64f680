/*
 * Runs one desk program as a child process in a folder of its own and reads back its replies. The
 * constructor builds that folder with a copy of the settings file and the placeholder picture, and
 * start() launches the program headless with the folder as its argument. send() writes one
 * tab-joined command and collects lines until the "." that ends a reply, sorting out the "msg" and
 * "top" lines from the rest. readLine() keeps unread output in m_buffer between calls. kill(),
 * also run by the destructor, ends the process at once.
 */
#include "tests/desks/DeskProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>

namespace desks {

namespace {

// Reverses escaped: a backslash followed by n or t gives a newline or a tab, and any other escaped
// character is kept, so two backslashes give one. A lone backslash at the very end stays as it is.
QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar c = text[++i];
            out += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('t') ? QChar(u'\t') : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

void copyInto(const QString &from, const QString &to)
{
    // The old copy is removed first, since QFile::copy does not overwrite an existing file. A
    // failed copy throws.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(QStringLiteral("%1 could not be copied to %2").arg(from, to).toStdString());
}

}  // namespace

QStringList Reply::headlines() const
{
    QStringList result;
    for (const Message &m : messages)
        result << m.headline();
    return result;
}

QString Reply::value(const QString &key) const
{
    // The key may hold a tab itself: key "dsstate\tcikis" matches "dsstate\tcikis\tBrowse" and
    // gives "Browse". A missing line and an empty value both give "".
    const QString prefix = key + QLatin1Char('\t');
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

QStringList Reply::errors() const
{
    QStringList result;
    for (const QString &line : lines) {
        // mid(4) drops the "err" and its tab.
        if (line.startsWith(QLatin1String("err\t")))
            result << line.mid(4);
    }
    return result;
}

QString DeskProcess::program()
{
    return QStringLiteral(ZT_DESK_PROGRAM);
}

DeskProcess::DeskProcess(const QString &name, const QString &installation, const QString &workFolder)
    : m_name(name), m_folder(QDir(workFolder).filePath(name))
{
    QDir().mkpath(m_folder + QStringLiteral("/Ayarlar"));
    copyInto(QDir(installation).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")),
             m_folder + QStringLiteral("/Ayarlar/Db_Ayar.ini"));
    copyInto(QStringLiteral(ZT_BIN_DIR "/Resim_Yok.jpeg"), m_folder + QStringLiteral("/Resim_Yok.jpeg"));
}

DeskProcess::~DeskProcess()
{
    kill();
}

void DeskProcess::start()
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windows run with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A desk must not outlive the test that drives it.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start(program(), {m_folder});
    if (!m_process->waitForStarted())
        throw std::runtime_error(QStringLiteral("%1 could not be started").arg(program()).toStdString());
    // Output left over from an earlier run is dropped so it is not read as this run's reply.
    m_buffer.clear();
}

void DeskProcess::post(const QStringList &fields)
{
    m_process->write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    // Waits at most 5 seconds for the command to leave; send's own deadline covers the reply.
    m_process->waitForBytesWritten(5000);
}

bool DeskProcess::readLine(QString &line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            return true;
        }
        // Once the process has ended, its remaining output is read. A last line with no newline is
        // never returned, and the call reports false.
        if (!m_process || m_process->state() == QProcess::NotRunning) {
            if (m_process)
                m_buffer += m_process->readAllStandardOutput();
            if (m_buffer.indexOf('\n') >= 0)
                continue;
            return false;
        }
        if (deadline.hasExpired())
            return false;
        // Waits in slices of at most 100 ms, so the process state and the deadline are checked
        // again regularly.
        if (m_process->bytesAvailable() == 0)
            m_process->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 100)));
        m_buffer += m_process->readAllStandardOutput();
    }
}

Reply DeskProcess::send(const QStringList &fields, int timeoutMs)
{
    post(fields);
    Reply reply;
    QDeadlineTimer deadline(timeoutMs);
    QString line;
    // One deadline bounds the whole reply, not each line. When it runs out, complete stays false
    // and the lines read so far are returned.
    while (readLine(line, int(qMax<qint64>(0, deadline.remainingTime())))) {
        if (line == QLatin1String(".")) {
            reply.complete = true;
            break;
        }
        const QStringList parts = line.split(QLatin1Char('\t'));
        // A "msg" line needs its icon, caption and text fields; a shorter one goes into lines.
        if (parts.value(0) == QLatin1String("msg") && parts.size() >= 4)
            reply.messages.append({parts[1], unescaped(parts[2]), unescaped(parts.mid(3).join(QLatin1Char('\t')))});
        else if (parts.value(0) == QLatin1String("top"))
            reply.top = parts.value(1);
        else
            reply.lines << line;
    }
    return reply;
}

void DeskProcess::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // kill() sends SIGKILL; then waits up to 10 seconds for the process to end before it is
        // released.
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_process.reset();
}

bool DeskProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 DeskProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

}  // namespace desks
