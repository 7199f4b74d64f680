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

    // Opens a new mail in the desktop's mail program with a file attached;
    // false (and the reason in `error`) when no mail program took it.
    virtual bool sendMail(const QString &subject, const QString &attachment, QString *error) = 0;

    bool openWebAddress(const QString &address) { return openUrl(webUrl(address)); }
    bool openMail(const QString &address, const QString &subject) { return openUrl(mailtoUrl(address, subject)); }

    // The shell in use (the desktop's unless a test installed another).
    static Shell &instance();
    // Installs a shell (not owned); nullptr restores the desktop's.
    static void setInstance(Shell *shell);
};

// The real one: QDesktopServices, and xdg-email for mails with attachments
// (a mailto address cannot carry a file).
class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl &url) override;
    bool sendMail(const QString &subject, const QString &attachment, QString *error) override;
};

// For tests: records the addresses and mails instead of opening them.
class RecordingShell : public Shell {
public:
    struct Mail {
        QString subject;
        QString attachment;
    };
    QList<QUrl> opened;
    QList<Mail> mails;
    bool result = true;
    bool openUrl(const QUrl &url) override { opened.append(url); return result; }
    bool sendMail(const QString &subject, const QString &attachment, QString *error) override
    {
        mails.append({subject, attachment});
        if (!result && error)
            *error = QStringLiteral("kayıt: e-posta programı yok");
        return result;
    }
};

}  // namespace platform
