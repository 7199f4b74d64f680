#pragma once
// Opening a web address in the browser and a new mail in the mail program,
// behind a seam so that tests can see what would have been opened.

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// "www.example.com" -> "http://www.example.com"; full addresses as they are.
QUrl webUrl(const QString &address);
// mailto:address?subject=...&body= with the subject percent-encoded (UTF-8).
QUrl mailtoUrl(const QString &address, const QString &subject);

class Shell {
public:
    virtual ~Shell() = default;
    // Hands the address to the desktop; false when nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;

    bool openWebAddress(const QString &address) { return openUrl(webUrl(address)); }
    bool openMail(const QString &address, const QString &subject) { return openUrl(mailtoUrl(address, subject)); }

    // The shell in use (the desktop's unless a test installed another).
    static Shell &instance();
    // Installs a shell (not owned); nullptr restores the desktop's.
    static void setInstance(Shell *shell);
};

// The real one: QDesktopServices.
class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl &url) override;
};

// For tests: records the addresses instead of opening them.
class RecordingShell : public Shell {
public:
    QList<QUrl> opened;
    bool result = true;
    bool openUrl(const QUrl &url) override { opened.append(url); return result; }
};

}  // namespace platform
