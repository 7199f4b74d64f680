#include "platform/Shell.h"

#include <QDesktopServices>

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

}  // namespace platform
