// The login: the password's radix-64 form, the login check against a real
// catalogue, and the remembered login of Acilis.ini.

#include "app/Password.h"
#include "app/giris.h"
#include "app/AnaForm.h"
#include "data/fb/Firebird.h"
#include "data/modules/datamodul_firma.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void radixTable_data();
    // Checks each row in both directions and checks the length rule (bits + 5) / 6: 3 bytes give
    // (24 + 5) / 6 = 4 characters, 1 byte gives (8 + 5) / 6 = 2, and 0 bytes give 0.
    void radixTable();
    void radixRoundTrip();
    void decodeStopsOutsideAlphabet();

    void initTestCase();
    void cleanupTestCase();
    void check_data();
    void check();
    void companyDatabaseNameFindsAnyCase();

    void rememberOnAndOff();
    void animsaInSmallLetters();
    void cancelLeavesAcilisUntouched();
    void loginCompletesWhenAcilisCannotBeWritten();
    void missingSettingsFileIsNamed();
    void companyCodeStaysAsTyped();

private:
    // The program's folder in `dir`, its settings naming the test databases' folder.
    void installIn(const QTemporaryDir &dir);

    testsupport::TestDb m_db;
    QString m_catalogue;
    TFrm_DataModule_Firma *m_module = nullptr;
};

void TestLogin::radixTable_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("OM9Z");
    QTest::newRow("one byte, padded with zero bits") << QByteArray("a") << QStringLiteral("OG");
    QTest::newRow("all ones") << QByteArray("\xff\xff\xff", 3) << QStringLiteral("////");
    QTest::newRow("zero byte") << QByteArray("\0", 1) << QStringLiteral("00");
}

void TestLogin::radixTable()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, encoded);
    QCOMPARE(QString::fromLatin1(encodePasswordBytes(plain)), encoded);
    QCOMPARE(decodePasswordBytes(encoded.toLatin1()), plain);
    QCOMPARE(encoded.size(), (plain.size() * 8 + 5) / 6);
}

void TestLogin::radixRoundTrip()
{
    // A fixed seed makes any failing byte string come back on every run.
    QRandomGenerator rng(20081231);
    for (int round = 0; round < 500; ++round) {
        // rng.bounded(0, 40) excludes 40, so lengths run from 0 to 39 and include the empty array.
        // The uninitialised bytes are all overwritten by the loop below.
        QByteArray bytes(int(rng.bounded(0, 40)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(rng.bounded(0, 256));
        QCOMPARE(decodePasswordBytes(encodePasswordBytes(bytes)), bytes);
    }
    // Turkish letters survive through the settings files' code page.
    QCOMPARE(DecodePassword(EncodePassword(QStringLiteral("Şifre_ığüöçİ"))), QStringLiteral("Şifre_ığüöçİ"));
}

void TestLogin::decodeStopsOutsideAlphabet()
{
    // "OM9Z" is "abc"; a blank ends decoding, the rest is ignored.
    QCOMPARE(DecodePassword(QStringLiteral("OM9Z OM9Z")), QStringLiteral("abc"));
    // "*" ends decoding after "OM". Those two characters carry 12 bits, which is enough for one
    // whole byte, "a"; the 4 bits left over are dropped.
    QCOMPARE(DecodePassword(QStringLiteral("OM*9Z")), QStringLiteral("a"));
}

void TestLogin::initTestCase()
{
    // Builds the company catalogue once for all the login tests; m_catalogue keeps its name so the
    // module can be pointed back at it.
    m_catalogue = m_db.createCatalogDatabase();
    db::Database database;
    database.setDatabaseName(m_catalogue);
    database.setPassword(QString::fromLatin1(testsupport::TestDb::password));
    database.open();
    db::Transaction t(&database);
    // "B2 " keeps its trailing blank so the check rows can show that company codes must match
    // exactly. DATA_YOL holds the base name of each company's database file.
    const char *rows[][3] = {{"FIRMA_TANIM", "A1", "2024_09_15_07"}, {"FIRMA_TANIM", "B2 ", "2024_09_15_08"}};
    // One counter numbers both tables: the companies get IDs 1 and 2 and the users get 3 to 5.
    int id = 1;
    for (const auto &row : rows)
        db::execute(&t, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (:ID, :K, :D)"),
                    {{QStringLiteral("ID"), id++}, {QStringLiteral("K"), QString::fromLatin1(row[1])},
                     {QStringLiteral("D"), QString::fromLatin1(row[2])}});
    // "ayse" appears twice with different passwords, so the check rows can show which of the two
    // matching rows is used.
    const char *users[][2] = {{"ali", "gizli"}, {"ayse", "birinci"}, {"ayse", "ikinci"}};
    for (const auto &user : users)
        db::execute(&t, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE) values (:ID, :U, :S)"),
                    {{QStringLiteral("ID"), id++}, {QStringLiteral("U"), QString::fromLatin1(user[0])},
                     {QStringLiteral("S"), QString::fromLatin1(user[1])}});
    // The rows are committed before the module below opens its own connection, so that connection
    // can see them.
    t.commit();
    database.close();

    // Parented to the test object, so it lives as long as the test object does. Every check row
    // shares this module and its open catalogue connection.
    m_module = new TFrm_DataModule_Firma(this);
    m_module->IBDatabase->setDatabaseName(m_catalogue);
    m_module->IBDatabase->open();
}

void TestLogin::cleanupTestCase()
{
    m_module->IBDatabase->close();
}

void TestLogin::check_data()
{
    // The expected result is held as an int because the column is int; check() casts the enum the
    // same way before comparing.
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    using R = login::CheckResult;
    QTest::newRow("accepted") << "A1" << "ali" << "gizli" << int(R::Accepted);
    // Company codes are compared case-sensitively and with blanks counted: neither "a1" nor "B2"
    // finds a company.
    QTest::newRow("company in small letters") << "a1" << "ali" << "gizli" << int(R::CompanyNotFound);
    QTest::newRow("company blanks count") << "B2" << "ali" << "gizli" << int(R::CompanyNotFound);
    QTest::newRow("company with its blank") << "B2 " << "ali" << "gizli" << int(R::Accepted);
    QTest::newRow("empty user") << "A1" << "" << "gizli" << int(R::MissingCredentials);
    QTest::newRow("empty password") << "A1" << "ali" << "" << int(R::MissingCredentials);
    // The user name is matched exactly, so a trailing blank or capital letters give WrongUser, not
    // WrongPassword.
    QTest::newRow("user with trailing blank") << "A1" << "ali " << "gizli" << int(R::WrongUser);
    QTest::newRow("user in capitals") << "A1" << "ALI" << "gizli" << int(R::WrongUser);
    QTest::newRow("wrong password") << "A1" << "ali" << "Gizli" << int(R::WrongPassword);
    QTest::newRow("two users, first row's password") << "A1" << "ayse" << "birinci" << int(R::Accepted);
    // Only the password of the first row found for "ayse" is accepted; the second row's password
    // is rejected.
    QTest::newRow("two users, second row's password") << "A1" << "ayse" << "ikinci" << int(R::WrongPassword);
}

void TestLogin::check()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, result);
    QCOMPARE(int(login::checkLogin(*m_module, company, user, password)), result);
    // After an accepted login, the module's company table is left positioned on the company that
    // matched, with its code stored as typed.
    if (result == int(login::CheckResult::Accepted))
        QCOMPARE(m_module->Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString(), company);
}

void TestLogin::companyDatabaseNameFindsAnyCase()
{
    QTemporaryDir dir;
    // Creates an empty file whose extension has mixed case. The temporary QFile is destroyed, and
    // so closed, at the end of this statement.
    QFile(dir.filePath(QStringLiteral("2008_10_29_22.Fdb"))).open(QIODevice::WriteOnly);
    // An existing file is found whatever the case of its extension, and its name is returned as it
    // is spelt on disk.
    QCOMPARE(login::companyDatabaseName(dir.path(), QStringLiteral("2008_10_29_22")),
             dir.filePath(QStringLiteral("2008_10_29_22.Fdb")));
    // A new company's file, and names that go to a server, take ".FDB".
    QCOMPARE(login::companyDatabaseName(dir.path(), QStringLiteral("2024_01_01_00")),
             dir.path() + QStringLiteral("/2024_01_01_00.FDB"));
    // A folder that is not local (here "host:path") is joined with "/" and ".FDB" as it stands.
    QCOMPARE(login::companyDatabaseName(QStringLiteral("server:/data"), QStringLiteral("X")),
             QStringLiteral("server:/data/X.FDB"));
}

void TestLogin::rememberOnAndOff()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Acilis.ini"));
    login::RememberedLogin in{true, QStringLiteral("A1"), QStringLiteral("ali"), QStringLiteral("abc")};
    login::writeRememberedLogin(path, in);
    platform::IniFile ini(path);
    // The flag is written as the text "True" or "False", and the password in its encoded form:
    // "abc" becomes "OM9Z".
    QCOMPARE(ini.readString(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QStringLiteral("True"));
    QCOMPARE(ini.readString(QStringLiteral("ACILIS"), QStringLiteral("SIFRE")), QStringLiteral("OM9Z"));
    const login::RememberedLogin out = login::readRememberedLogin(path);
    QVERIFY(out.remember);
    QCOMPARE(out.company, in.company);
    QCOMPARE(out.user, in.user);
    QCOMPARE(out.password, in.password);

    // With remembering off, the same data is written again, but the values must not be kept.
    login::writeRememberedLogin(path, {false, QStringLiteral("A1"), QStringLiteral("ali"), QStringLiteral("abc")});
    ini.reload();
    QCOMPARE(ini.readString(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QStringLiteral("False"));
    for (const char *key : {"FIRMA", "KULLANICI", "SIFRE"}) {
        QVERIFY(ini.hasKey(QStringLiteral("ACILIS"), QLatin1String(key)));
        // The "?" default tells a missing key apart from a present but empty one: each key must
        // still exist, with an empty value.
        QCOMPARE(ini.readString(QStringLiteral("ACILIS"), QLatin1String(key), QStringLiteral("?")), QString());
    }
}

void TestLogin::animsaInSmallLetters()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Acilis.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written directly, in CRLF form, to control the exact spelling of ANIMSA.
    f.write("[ACILIS]\r\nANIMSA=true\r\nFIRMA=A1\r\nKULLANICI=ali\r\nSIFRE=OM9Z\r\n");
    f.close();
    const login::RememberedLogin out = login::readRememberedLogin(path);
    // Only "True" as written counts as remembering; "true" does not. The other fields are still
    // read, and the password is decoded.
    QVERIFY(!out.remember);
    QCOMPARE(out.company, QStringLiteral("A1"));
    QCOMPARE(out.user, QStringLiteral("ali"));
    QCOMPARE(out.password, QStringLiteral("abc"));
}

void TestLogin::installIn(const QTemporaryDir &dir)
{
    // The application folder must be set first, because settingsFile resolves names under it.
    platform::setApplicationFolder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    platform::IniFile dbAyar(platform::settingsFile(QStringLiteral("Db_Ayar.ini")));
    // Points the program at the test databases' folder, where the catalogue made in initTestCase
    // lies.
    dbAyar.writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol"), m_db.folder());
    dbAyar.save();
}

void TestLogin::cancelLeavesAcilisUntouched()
{
    QTemporaryDir dir;
    installIn(dir);
    const QString acilis = platform::settingsFile(QStringLiteral("Acilis.ini"));
    QFile f(acilis);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[ACILIS]\r\nANIMSA=True\r\nFIRMA=A1\r\nKULLANICI=ali\r\nSIFRE=OM9Z\r\n");
    f.close();
    // Snapshots the file byte for byte so the test can prove that cancelling rewrote nothing.
    const QByteArray before = [&] { QFile r(acilis); r.open(QIODevice::ReadOnly); return r.readAll(); }();

    ui::ScriptedPrompter prompter;
    TFrm_Giris window;
    window.FormShow();
    // The two companies inserted in initTestCase fill the drop-down.
    QCOMPARE(window.cxComboBox1->count(), 2);
    QCOMPARE(window.cxComboBox1->currentText(), QStringLiteral("A1"));
    // The remembered values are loaded into the window, and the password appears decoded.
    QVERIFY(window.cb1->isChecked());
    QCOMPARE(window.cxTextEdit2->text(), QStringLiteral("abc"));
    // The cancel button rejects the dialog.
    window.cxButton2Click();
    QCOMPARE(window.result(), int(QDialog::Rejected));
    // A close box that the window manager draws anyway cancels the same way.
    TFrm_Giris closed;
    closed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&closed));
    // Closing through close() must also reject the dialog and hide the window.
    QVERIFY(closed.close());
    QVERIFY(!closed.isVisible());
    QCOMPARE(closed.result(), int(QDialog::Rejected));

    const QByteArray after = [&] { QFile r(acilis); r.open(QIODevice::ReadOnly); return r.readAll(); }();
    QCOMPARE(after, before);
    // Neither way of cancelling may show any message.
    QCOMPARE(prompter.count(), 0);
}

void TestLogin::loginCompletesWhenAcilisCannotBeWritten()
{
    QTemporaryDir dir;
    installIn(dir);
    // Company "A1" names this file in the catalogue. The folder is shared between tests, so the
    // file is created only if it is absent.
    if (!QFileInfo::exists(QDir(m_db.folder()).filePath(QStringLiteral("2024_09_15_07.FDB"))))
        m_db.createCompanyDatabase(QStringLiteral("2024_09_15_07.FDB"));
    // A name the program cannot write a file under, whoever runs it.
    const QString acilis = platform::settingsFile(QStringLiteral("Acilis.ini"));
    // A directory at the settings file's path makes writing Acilis.ini fail whatever the file
    // permissions are.
    QVERIFY(QDir().mkpath(acilis));

    ui::ScriptedPrompter prompter;
    {
        TFrm_Giris window;
        window.FormShow();
        window.cxComboBox1->setEditText(QStringLiteral("A1"));
        window.cxTextEdit1->setText(QStringLiteral("ali"));
        window.cxTextEdit2->setText(QStringLiteral("gizli"));
        window.cb1->setChecked(true);
        QVERIFY(ui::guarded([&] { window.cxButton1Click(); }));
        // Logged in all the same, once, and told what was not remembered.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(FRMANAFORM);
        const QWidgetList windows = QApplication::topLevelWidgets();
        // The main window must have been created exactly once.
        QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWidget *w) { return w->inherits("TFRMANAFORM"); }),
                 1);
        // Exactly one message is shown, a warning that the login could not be remembered.
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.last().text.startsWith(QStringLiteral("Giriş bilgileri hatırlanamadı.")));
        QCOMPARE(prompter.last().icon, ui::Icon::Warning);
    }
    // The main window outlives the login window, so it is deleted here by hand.
    delete FRMANAFORM;

    // Written where it can be: readable by its owner only (it holds a password).
    QVERIFY(QDir(acilis).removeRecursively());
    login::writeRememberedLogin(acilis, {true, QStringLiteral("A1"), QStringLiteral("ali"), QStringLiteral("gizli")});
    // The User bits are masked out because Qt sets them for the current user, who is the owner
    // here. What remains must be exactly owner read and write.
    QCOMPARE(QFile::permissions(acilis) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // Clears the folder so later tests do not resolve paths under a deleted temporary directory.
    platform::setApplicationFolder(QString());
}

void TestLogin::missingSettingsFileIsNamed()
{
    // No Db_Ayar.ini: the catalogue cannot be found, and the operator is told
    // which settings file to look at, with the engine's text under it.
    QTemporaryDir dir;
    // The folder is empty, with no Ayarlar/Db_Ayar.ini, so there is no database folder and the
    // catalogue cannot be found.
    platform::setApplicationFolder(dir.path());
    ui::ScriptedPrompter prompter;
    {
        TFrm_Giris window;
        window.FormShow();
        // No catalogue means no company codes are offered.
        QCOMPARE(window.cxComboBox1->count(), 0);
    }
    QCOMPARE(prompter.texts().size(), 1);
    const QString text = prompter.last().text;
    // With no folder setting, the catalogue's name is FIRMA.FDB under an empty folder, so the name
    // shown is "/FIRMA.FDB".
    QVERIFY2(text.startsWith(QStringLiteral("Veritabanı dosyası açılamadı (/FIRMA.FDB)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Ayarlar/Db_Ayar.ini dosyası bulunamadı")));
    QVERIFY(text.contains(QStringLiteral("No such file")));
    platform::setApplicationFolder(QString());
    // Points the module at the test catalogue again and reopens it, leaving it as initTestCase did
    // for the slots that follow.
    m_module->IBDatabase->setDatabaseName(m_catalogue);
    m_module->IBDatabase->open();
}

// The company box neither completes nor corrects what is typed: the code is
// compared exactly, so "ACME" must not log into ACME-2 nor "demo" into DEMO.
void TestLogin::companyCodeStaysAsTyped()
{
    // The folder is still cleared, so showing the window raises the catalogue error. The prompter
    // takes that error box, so it does not block the test.
    ui::ScriptedPrompter prompter;   // no settings here: the catalogue error box
    TFrm_Giris window;
    window.show();
    // The window must be active so that focus changes and simulated key presses reach it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    QComboBox *box = window.cxComboBox1;
    // Replaces the catalogue's codes with codes that differ only by a suffix, by case or by a
    // prefix.
    box->clear();
    box->addItems({QStringLiteral("ACME-2"), QStringLiteral("ACME"), QStringLiteral("DEMO")});

    // Each text is either a prefix, a wrong case or a code with a trailing blank of an offered
    // code, or is itself a code while a longer code with that prefix exists. None may be completed
    // or corrected into another code.
    for (const QString typed : {QStringLiteral("ACME"), QStringLiteral("dem"), QStringLiteral("demo"),
                                QStringLiteral("DEMO "), QStringLiteral("AC")}) {
        // Empties the edit text first so the typed characters are not added to the previous
        // round's text.
        box->setEditText(QString());
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), typed);
        QCOMPARE(box->currentText(), typed);
        // Enter moves on to the user name; leaving the box keeps the text.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QVERIFY(window.cxTextEdit1->hasFocus());
        QCOMPARE(box->currentText(), typed);
    }
    // The drop-down still offers the codes.
    QCOMPARE(box->count(), 3);
    box->setCurrentIndex(0);
    QCOMPARE(box->currentText(), QStringLiteral("ACME-2"));
    // Closes the window through cancel, so the login is never attempted.
    window.cxButton2Click();
}

// Generates main(). It creates a QApplication, which the widget tests need.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
