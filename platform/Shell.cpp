#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
DesktopShell g_desktopShell;
Shell *g_shell = nullptr;
}  // namespace

QUrl webUrl(const QString &address)
{
    return QUrl::fromUserInput(address.trimmed());
}

QUrl mailtoUrl(const QString &address, const QString &subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    // Built by hand: QUrlQuery writes an empty value as "body" without "=",
    // and blanks must be %20 (mail programs do not all read "+" as a blank).
    url.setQuery(QStringLiteral("subject=%1&body=").arg(QString::fromLatin1(QUrl::toPercentEncoding(subject))),
                 QUrl::StrictMode);
    return url;
}

Shell &Shell::instance()
{
    return g_shell ? *g_shell : g_desktopShell;
}

void Shell::setInstance(Shell *shell)
{
    g_shell = shell;
}

bool DesktopShell::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::sendMail(const QString &subject, const QString &attachment, QString *error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("xdg-email bulunamadı (xdg-utils paketi).");
        return false;
    }
    // Some mail programs keep xdg-email waiting until their window closes:
    // a quick refusal is reported, a mail program still starting is left to run.
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(program, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"),
                             attachment});
    if (!process->waitForStarted()) {
        if (error)
            *error = process->errorString();
        process->deleteLater();
        return false;
    }
    if (!process->waitForFinished(3000))
        return true;
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        return true;
    if (error) {
        // xdg-email lists every program it tried; its exit code says it in short.
        switch (process->exitCode()) {
        case 2:
            *error = QStringLiteral("eklenecek dosya okunamadı.");
            break;
        case 3:
            *error = QStringLiteral("bu bilgisayarda tanımlı bir e-posta programı yok.");
            break;
        case 4:
            *error = QStringLiteral("e-posta programı başlatılamadı.");
            break;
        default: {
            const QStringList lines = QString::fromLocal8Bit(process->readAllStandardError()).trimmed().split(u'\n');
            *error = lines.last().trimmed().isEmpty() ? QStringLiteral("xdg-email %1 koduyla bitti.").arg(process->exitCode())
                                                      : lines.last().trimmed();
        }
        }
    }
    return false;
}

}  // namespace platform
