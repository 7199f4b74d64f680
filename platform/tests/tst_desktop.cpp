// Desktop services: the mail link the login window opens, the folders beside
// the executable, and the keyboard where no X display is available.

#include "platform/Keyboard.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <QGuiApplication>
#include <QUrlQuery>
#include <QtTest>

using namespace platform;

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void mailLink()
    {
        const QUrl url = mailtoUrl("destek@example.com", "NUVRA Ziyaretci Takip Programı 1.0.4 & ?");
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:destek@example.com?subject=NUVRA%20Ziyaretci%20Takip%20Program%C4%B1%201.0.4%20%26%20%3F&body="));
        // What a mail program reads back from it.
        const QUrlQuery query(QUrl(url.toString(QUrl::FullyEncoded)));
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("NUVRA Ziyaretci Takip Programı 1.0.4 & ?"));
        QVERIFY(query.hasQueryItem("body"));
        QCOMPARE(query.queryItemValue("body"), QString());

        RecordingShell shell;
        Shell::setInstance(&shell);
        QVERIFY(Shell::instance().openWebAddress("www.example.com.tr"));
        QVERIFY(Shell::instance().openMail("destek@example.com", "Konu"));
        Shell::setInstance(nullptr);
        QCOMPARE(shell.opened.size(), 2);
        QCOMPARE(shell.opened[0].toString(), QStringLiteral("http://www.example.com.tr"));
        QCOMPARE(shell.opened[1].scheme(), QStringLiteral("mailto"));
    }

    void folders()
    {
        QCOMPARE(pathJoin("/srv/zt/", "/Ayarlar", "", "Acilis.ini"), QStringLiteral("/srv/zt/Ayarlar/Acilis.ini"));
        QCOMPARE(pathJoin("/", "FIRMA.FDB"), QStringLiteral("/FIRMA.FDB"));
        QCOMPARE(pathJoin("", "a"), QStringLiteral("a"));

        QCOMPARE(applicationFolder(), QCoreApplication::applicationDirPath());
        setApplicationFolder("/opt/ziyaretci");
        QCOMPARE(settingsFile("Db_Ayar.ini"), QStringLiteral("/opt/ziyaretci/Ayarlar/Db_Ayar.ini"));
        QCOMPARE(reportFile("Ziyaretci_Raporu.fr3"), QStringLiteral("/opt/ziyaretci/Rapor/Ziyaretci_Raporu.fr3"));
        QCOMPARE(applicationFile("Resim_Yok.jpeg"), QStringLiteral("/opt/ziyaretci/Resim_Yok.jpeg"));
        setApplicationFolder({});
        QCOMPARE(settingsFolder(), QCoreApplication::applicationDirPath() + "/Ayarlar");
    }

    // Without an X display Caps Lock reads as off and switching it is a
    // harmless no-op (handing Xkb a null display would crash).
    void keyboardWithoutX()
    {
        if (QGuiApplication::platformName() == u"xcb")
            QSKIP("running on X");
        Keyboard &keyboard = Keyboard::instance();
        QVERIFY(dynamic_cast<SystemKeyboard *>(&keyboard));
        keyboard.setCapsLockOn();
        QVERIFY(!keyboard.capsLockOn());
        QVERIFY(!keyboard.shiftHeld());

        FakeKeyboard fake;
        Keyboard::setInstance(&fake);
        QVERIFY(&Keyboard::instance() == &fake);
        Keyboard::setInstance(nullptr);
        QVERIFY(&Keyboard::instance() == &keyboard);
    }

    // Run by hand on X (xvfb-run with QT_QPA_PLATFORM=xcb): Caps Lock really switches.
    void keyboardOnX()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X display");
        SystemKeyboard keyboard;
        keyboard.setCapsLockOn();
        QVERIFY(keyboard.capsLockOn());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
