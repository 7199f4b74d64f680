// The company and user windows on a real catalogue: only what "Tamam" (or
// "Kapat" answered Yes) checks and saves is ever committed, a company is
// never saved without its database nor a database left without its company,
// and the catalogue keeps a user who can log in.

#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "app/giris.h"
#include "data/catalogue/DatabaseError.h"
#include "data/catalogue/DatabaseFiles.h"
#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "data/modules/datamodul_firma.h"
#include "platform/ScriptedPrompter.h"
#include "platform/Paths.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/FbServer.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CatalogueFixture;
using Mode = widgets::ListDetailWindow::Mode;

namespace {

// Fixed time for ScopedFixedClock: with it the first company's database is named 2024_09_15_07 and
// the next one made in the same second 2024_09_15_08, as the tests below expect.
const QDateTime kMorning(QDate(2024, 9, 15), QTime(9, 15, 7));

// Returns a guarded pointer to a window that deletes itself on close, so a test can wait with
// QTRY_VERIFY(w.isNull()) for it to really close; qWait(0) first lets the pending events of show()
// run.
template <class Form>
QPointer<Form> open(Form *form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QTest::qWait(0);
    return QPointer<Form>(form);
}

// Types into a row of the detail page as the operator does (ASCII text).
void type(widgets::ListDetailWindow *w, const QString &row, const QString &text)
{
    // QVERIFY returns from this helper only, recording the failure; selectAll makes the typed keys
    // replace what the row held instead of appending to it.
    QVERIFY(w->cxDBVerticalGrid1->focusRow(row));
    auto *editor = qobject_cast<widgets::TextEditor *>(w->cxDBVerticalGrid1->activeEditor());
    QVERIFY(editor);
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), text);
}

// Both windows use the same editor-row names: Row1 is the company code or the user name, Row2 the
// title or the password.
const QString kCode = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
const QString kTitle = QStringLiteral("cxDBVerticalGrid1DBEditorRow2");
const QString kUserName = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
const QString kPassword = QStringLiteral("cxDBVerticalGrid1DBEditorRow2");

// Lists only *.FDB files, sorted by name, so the comparisons below expect the new databases before
// FIRMA.FDB, which every fixture has.
QStringList databaseFiles(const CatalogueFixture &f)
{
    return QDir(f.databaseFolder()).entryList({QStringLiteral("*.FDB")}, QDir::Files, QDir::Name);
}

// Returns an empty array when the file cannot be opened.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The local files, with a copy that fails on demand.
class FailingFiles : public catalogue::DatabaseFiles {
public:
    // True by default, so the window's first save fails in copy; a test sets it to false to let
    // the next copy go through to the base class.
    bool failCopy = true;
    void copy(const QString &from, const QString &to) override
    {
        // The test expects this text at the start of the message shown to the operator, and the
        // path detail within it.
        if (failCopy)
            throw catalogue::DatabaseError(QStringLiteral("Firma veritabanı oluşturulamadı."),
                                           to + QStringLiteral(": No space left on device"));
        DatabaseFiles::copy(from, to);
    }
};

}  // namespace

class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    void addedCompanyLogsInAtOnce();
    void addedCompanyOnTheServerLogsInAtOnce();
    void nothingLeftBehind_data();
    void nothingLeftBehind();
    void closingGoesThroughTheChecks();
    void noCompanyWithoutDatabaseNorDatabaseWithoutCompany();
    void onlyTheEditedRowIsWritten();
    void changeKeepsItsDatabase();

    void addedUserLogsInPasswordMasked();
    void requiredUserFields_data();
    void requiredUserFields();
    void aUserWhoCanLogInIsKept();
    void pendingDeletesEndWithTheWindow_data();
    void pendingDeletesEndWithTheWindow();
};

// Adds two companies in a row through Firma Ekle (cxButton1) and Tamam (cxButton5) with no message
// at all. It then checks that each got its own database copied from the template, that another
// connection already sees the saved DATA_YOL, and that the login accepts the new company and opens
// its database.
void TestAdmin::addedCompanyLogsInAtOnce()
{
    CatalogueFixture f;
    f.addUser(QStringLiteral("ali"), QStringLiteral("gizli"));
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    QCOMPARE(w->databaseFolder(), f.databaseFolder());

    // Both saves fall in the same fixed second, so the second name has to step past the first: 07,
    // then 08.
    for (const char *code : {"A1", "B2"}) {   // two companies in one second
        w->cxButton1->click();
        QCOMPARE(w->mode(), Mode::Add);
        QCOMPARE(w->cxPageControl1->currentWidget(), w->cxTabSheet2);
        type(w, kCode, QLatin1String(code));
        type(w, kTitle, QStringLiteral("Acme Ltd"));
        w->cxButton5->click();
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
    }
    QCOMPARE(prompter.count(), 0);
    QCOMPARE(databaseFiles(f), (QStringList{QStringLiteral("2024_09_15_07.FDB"), QStringLiteral("2024_09_15_08.FDB"),
                                            QStringLiteral("FIRMA.FDB")}));
    // Byte-for-byte equal to the template file, because the local maker makes the database by
    // copying it.
    QCOMPARE(contents(QDir(f.databaseFolder()).filePath(QStringLiteral("2024_09_15_07.FDB"))),
             contents(f.templateFile()));
    // otherDesk reads through a connection of its own, so the value is there only once the save
    // has been committed.
    QCOMPARE(f.otherDesk().scalar(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'B2'")).toString(),
             QStringLiteral("2024_09_15_08"));
    QCOMPARE(w->cxGrid1->cellText(0, QStringLiteral("DATA_YOL")), QStringLiteral("2024_09_15_07"));

    // The login finds the company at once and opens its database.
    QCOMPARE(login::checkLogin(*f.module(), QStringLiteral("A1"), QStringLiteral("ali"), QStringLiteral("gizli")),
             login::CheckResult::Accepted);
    // checkLogin left Tbl_Firmalar on the company it found; its DATA_YOL, together with the
    // folder, gives the path opened here.
    db::Database company;
    company.setDatabaseName(login::companyDatabaseName(
        f.databaseFolder(), f.module()->Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString()));
    company.setPassword(QString::fromLatin1(testsupport::TestDb::password));
    company.open();
    QCOMPARE(company.databaseName(), QDir(f.databaseFolder()).filePath(QStringLiteral("2024_09_15_07.FDB")));
    company.close();
    // Kapat with nothing pending closes at once, and the guarded pointer turns null when the
    // window is deleted.
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());
}

// The same add against a Firebird server install: the server's folder is read at show, the new
// database is made from the company schema, and a name already taken on the server is skipped.
void TestAdmin::addedCompanyOnTheServerLogsInAtOnce()
{
    QTemporaryDir dir;
    testsupport::FbServer server;
    server.start();
    const testsupport::FbServer::Installation site = server.install(dir.filePath(QStringLiteral("masa")));
    platform::setApplicationFolder(site.target);
    TFrm_DataModule_Firma module(nullptr);
    module.IBDatabase->setDatabaseName(site.catalogueDatabase);
    module.IBDatabase->open();
    // This second's name is taken on the server already.
    server.createCompanyDatabase(QStringLiteral("2024_09_15_07.FDB"));

    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Firma_Tanimlari(&module, catalogue::DatabaseFiles::local()));
    QCOMPARE(w->databaseFolder(), site.databaseFolder);
    w->cxButton1->click();
    type(w, kCode, QStringLiteral("S1"));
    w->cxButton5->click();
    QCOMPARE(prompter.count(), 0);
    QCOMPARE(w->mode(), Mode::Browse);

    QCOMPARE(login::checkLogin(module, QStringLiteral("S1"), site.userName, site.password),
             login::CheckResult::Accepted);
    const QString dataYol = module.Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString();
    // With 07 taken on the server, the maker goes on to 08.
    QCOMPARE(dataYol, QStringLiteral("2024_09_15_08"));
    db::Database company;
    company.setDatabaseName(login::companyDatabaseName(site.databaseFolder, dataYol));
    company.setPassword(server.sysdbaPassword());
    company.open();
    {
        // The server made it from the company schema: its tables and procedures are there.
        db::Transaction t(&company);
        // Column 0 counts the non-system procedures and column 1 the rows of ZIYARETCI, which a
        // fresh database does not have.
        db::Query q(&t, QStringLiteral("select (select count(*) from RDB$PROCEDURES where RDB$SYSTEM_FLAG = 0), "
                                       "(select count(*) from ZIYARETCI) from RDB$DATABASE"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() > 0);
        QCOMPARE(q.value(1).toInt(), 0);
        q.close();
        t.commit();
    }
    company.close();
    QVERIFY(QFile::exists(QDir(server.databaseFolder()).filePath(QStringLiteral("2024_09_15_08.FDB"))));
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());

    // A folder the server does not have: said so, nothing made.
    catalogue::CompanyDatabaseMaker maker(server.databaseName(dir.filePath(QStringLiteral("yok"))),
                                          catalogue::DatabaseFiles::local(), *module.IBDatabase);
    // make itself throws DatabaseError, before any company row is involved.
    QVERIFY_THROWS_EXCEPTION(catalogue::DatabaseError, maker.make(kMorning));
}

// Each row ends an add without saving.
void TestAdmin::nothingLeftBehind_data()
{
    QTest::addColumn<bool>("typeCode");
    QTest::addColumn<int>("closeWith");   // 6 "İptal", 4 "Kapat"
    QTest::addColumn<int>("answer");      // to the save question; -1: none asked
    // İptal asks nothing, and Kapat with nothing typed asks nothing; Kapat after typing a code
    // asks the save question captioned Onay, answered No here.
    QTest::newRow("add, İptal") << true << 6 << -1;
    QTest::newRow("add, nothing typed, Kapat") << false << 4 << -1;
    QTest::newRow("add, code typed, Kapat, No") << true << 4 << int(ui::Answer::No);
}

void TestAdmin::nothingLeftBehind()
{
    QFETCH(bool, typeCode);
    QFETCH(int, closeWith);
    QFETCH(int, answer);
    CatalogueFixture f;
    ui::ScriptedPrompter prompter;
    // Only a row that expects the question queues an answer; the count check below then holds the
    // run to exactly one question or none.
    if (answer >= 0)
        prompter.queueAnswer(ui::Answer(answer));
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    w->cxButton1->click();
    if (typeCode)
        type(w, kCode, QStringLiteral("A1"));
    (closeWith == 6 ? w->cxButton6 : w->cxButton4)->click();
    QCOMPARE(prompter.count(), answer >= 0 ? 1 : 0);
    if (answer >= 0)
        QCOMPARE(prompter.last().caption, QStringLiteral("Onay"));
    // Kapat ends the window; after İptal the window stays open and is closed with Kapat, which
    // then has nothing to ask.
    if (closeWith == 4)
        QTRY_VERIFY(w.isNull());
    else
        w->cxButton4->click();

    // A later commit of the catalogue's transaction finds nothing pending.
    QVERIFY(!f.module()->IBTransaction->isActive());
    f.module()->IBTransaction->commit();
    // No company row and no database file besides FIRMA.FDB: the add left nothing behind.
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM")), 0);
    QCOMPARE(databaseFiles(f), QStringList{QStringLiteral("FIRMA.FDB")});
}

// Kapat answered Yes saves through the same required-field check as Tamam: without a code the
// window stays in Add and saves nothing, and with a code it closes and the company gets its
// database.
void TestAdmin::closingGoesThroughTheChecks()
{
    CatalogueFixture f;
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    w->cxButton1->click();
    type(w, kTitle, QStringLiteral("Kodsuz Ltd"));
    prompter.queueAnswer(ui::Answer::Yes);
    w->cxButton4->click();
    // The save question comes first, then the required-field message with the application title
    // and no icon.
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                                            QStringLiteral("Firma Kodu boş bırakılamaz")}));
    QCOMPARE(prompter.last().caption, ui::applicationTitle());
    QCOMPARE(prompter.last().icon, ui::Icon::None);
    QVERIFY(!w.isNull());
    QCOMPARE(w->mode(), Mode::Add);
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM")), 0);

    type(w, kCode, QStringLiteral("K1"));
    prompter.queueAnswer(ui::Answer::Yes);
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());
    // Saved on close, with the first name of the fixed second.
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM"), QStringLiteral("FIRMA_KODU = 'K1' and DATA_YOL = '2024_09_15_07'")),
             1);
    QCOMPARE(databaseFiles(f), (QStringList{QStringLiteral("2024_09_15_07.FDB"), QStringLiteral("FIRMA.FDB")}));
}

// One company code is refused by a check constraint on the catalogue, so the test can make the
// save fail after the database has been made.
void TestAdmin::noCompanyWithoutDatabaseNorDatabaseWithoutCompany()
{
    CatalogueFixture f;
    // The catalogue of this site refuses one code, as a rule of its own would.
    f.otherDesk().run(QStringLiteral("alter table FIRMA_TANIM add constraint CK_KOD check (FIRMA_KODU <> 'RED')"));
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    FailingFiles files;
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), files));
    w->cxButton1->click();
    type(w, kCode, QStringLiteral("RED"));

    // The copy fails (a full disk): told why, nothing saved, still editing.
    w->cxButton5->click();
    QCOMPARE(prompter.count(), 1);
    QVERIFY2(prompter.last().text.startsWith(QStringLiteral("Firma veritabanı oluşturulamadı.")),
             qPrintable(prompter.last().text));
    QVERIFY(prompter.last().text.contains(QStringLiteral("No space left on device")));
    QCOMPARE(w->mode(), Mode::Add);

    // The copy works but the catalogue refuses the company: its new database
    // is removed again.
    files.failCopy = false;
    w->cxButton5->click();
    QCOMPARE(prompter.count(), 2);
    QCOMPARE(w->mode(), Mode::Add);
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM")), 0);
    QCOMPARE(databaseFiles(f), QStringList{QStringLiteral("FIRMA.FDB")});
    // saveFailed blanked DATA_YOL, so the next attempt makes its own database.
    QVERIFY(w->dataset()->value(QStringLiteral("DATA_YOL")).isNull());

    type(w, kCode, QStringLiteral("OK"));
    w->cxButton5->click();
    QCOMPARE(prompter.count(), 2);
    // The refused company's database was removed, so its name is free again and the accepted
    // company takes 2024_09_15_07.
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM"), QStringLiteral("DATA_YOL = '2024_09_15_07'")), 1);
    QCOMPARE(databaseFiles(f), (QStringList{QStringLiteral("2024_09_15_07.FDB"), QStringLiteral("FIRMA.FDB")}));
    w->cxButton4->click();
}

// While a new company is being added, the list's add and change buttons are off and a click on
// another row does not move the dataset, so the save writes only the new row and leaves the
// existing one untouched.
void TestAdmin::onlyTheEditedRowIsWritten()
{
    CatalogueFixture f;
    f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2020_01_01_00"));
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    w->cxButton1->click();
    const QVariant newKey = w->dataset()->value(QStringLiteral("ID"));

    // While adding, the list waits: another "Firma Ekle" or a click on the
    // existing company changes nothing.
    QVERIFY(!w->cxButton1->isEnabled());
    QVERIFY(!w->cxButton2->isEnabled());
    w->cxPageControl1->setCurrentWidget(w->cxTabSheet1);
    QTableView *rows = w->cxGrid1->view();
    // Clicks the second column of the first grid row.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 1)).center());
    QCOMPARE(w->dataset()->value(QStringLiteral("ID")), newKey);
    w->cxPageControl1->setCurrentWidget(w->cxTabSheet2);
    type(w, kCode, QStringLiteral("YENI"));
    w->cxButton5->click();

    QCOMPARE(prompter.count(), 0);
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM")), 2);
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM"), QStringLiteral("FIRMA_KODU = 'ESKI' and DATA_YOL = '2020_01_01_00'")), 1);
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM"), QStringLiteral("FIRMA_KODU = 'YENI' and DATA_YOL = '2024_09_15_07'")), 1);
    QCOMPARE(databaseFiles(f), (QStringList{QStringLiteral("2024_09_15_07.FDB"), QStringLiteral("FIRMA.FDB")}));
    w->cxButton4->click();
}

// Firma Değiştir on an empty list shows the nothingToChange text as an information message. On an
// existing company the DATA_YOL row cannot take focus, and a renamed company keeps its database.
void TestAdmin::changeKeepsItsDatabase()
{
    CatalogueFixture f;
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    w->cxButton2->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Değiştirilecek firma kaydı bulunamadı !")});
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Information);
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());

    f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2020_01_01_00"));
    w = open(new TFrm_Firma_Tanimlari(f.module(), catalogue::DatabaseFiles::local()));
    w->cxButton2->click();
    QCOMPARE(w->mode(), Mode::Change);
    QVERIFY(!w->cxDBVerticalGrid1->row(QStringLiteral("cxDBVerticalGrid1DBEditorRow3"))->canFocus());
    type(w, kCode, QStringLiteral("YENI"));
    w->cxButton5->click();
    QCOMPARE(f.count(QStringLiteral("FIRMA_TANIM"), QStringLiteral("FIRMA_KODU = 'YENI' and DATA_YOL = '2020_01_01_00'")), 1);
    // prepareSave makes a database only in Add mode, so FIRMA.FDB remains the only file.
    QCOMPARE(databaseFiles(f), QStringList{QStringLiteral("FIRMA.FDB")});
    w->cxButton4->click();
}

// The password is typed into a Password-echo editor and appears as the same mask in the list and
// on the detail page; the saved user can log in, and the user name is matched case-sensitively.
void TestAdmin::addedUserLogsInPasswordMasked()
{
    CatalogueFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("admin"));
    f.addCompany(QStringLiteral("A1"), QStringLiteral("2020_01_01_00"));
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Kullanici(f.module(), nullptr));
    w->cxButton1->click();
    type(w, kUserName, QStringLiteral("veli"));
    type(w, kPassword, QStringLiteral("Kapi-1"));
    auto *editor = qobject_cast<widgets::TextEditor *>(w->cxDBVerticalGrid1->activeEditor());
    QCOMPARE(editor->lineEdit()->echoMode(), QLineEdit::Password);
    w->cxButton5->click();
    QCOMPARE(prompter.count(), 0);

    QVERIFY(w->dataset()->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("veli")));
    // maskedText gives one character per password character (6 for Kapi-1), none of them a typed
    // one.
    const QString mask = widgets::maskedText(QStringLiteral("Kapi-1"));
    QCOMPARE(mask.size(), 6);
    QVERIFY(!mask.contains(QLatin1Char('K')));
    QCOMPARE(w->cxGrid1->cellText(w->cxGrid1->viewRow(w->dataset()->currentRow()), QStringLiteral("SIFRE")), mask);
    QCOMPARE(w->cxDBVerticalGrid1->displayText(kPassword), mask);

    using R = login::CheckResult;
    QCOMPARE(login::checkLogin(*f.module(), QStringLiteral("A1"), QStringLiteral("veli"), QStringLiteral("Kapi-1")),
             R::Accepted);
    QCOMPARE(login::checkLogin(*f.module(), QStringLiteral("A1"), QStringLiteral("VELI"), QStringLiteral("Kapi-1")),
             R::WrongUser);
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());
}

// Each row leaves one required field empty and names the message expected.
void TestAdmin::requiredUserFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << "" << "gizli" << "Kullanıcı Adı boş bırakılamaz";
    QTest::newRow("no password") << "veli" << "" << "Şifre boş bırakılamaz";
}

// A refused save keeps the window in Add and the table at its one user; İptal (cxButton6) then
// drops the new row so that Kapat can close the window.
void TestAdmin::requiredUserFields()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    CatalogueFixture f;
    f.addUser(QStringLiteral("admin"), QStringLiteral("admin"));
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Kullanici(f.module(), nullptr));
    w->cxButton1->click();
    if (!name.isEmpty())
        type(w, kUserName, name);
    if (!password.isEmpty())
        type(w, kPassword, password);
    w->cxButton5->click();
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(w->mode(), Mode::Add);
    QCOMPARE(f.count(QStringLiteral("KULLANICI")), 1);
    w->cxButton6->click();
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(f.count(QStringLiteral("KULLANICI")), 1);
}

// Starting with no user, Kapat is refused both over the empty list and over an empty new row. Once
// one user is saved, deleting that user is refused after the confirmation, and the window then
// closes with the user kept.
void TestAdmin::aUserWhoCanLogInIsKept()
{
    CatalogueFixture f;
    ui::ScriptedPrompter prompter;
    const QString refusal = QStringLiteral("Kullanıcı ekleyiniz");

    // No user yet: the window is not left without one, neither by closing
    // nor by closing over a new row left empty.
    auto w = open(new TFrm_Kullanici(f.module(), nullptr));
    w->cxButton4->click();
    QCOMPARE(prompter.texts(), QStringList{refusal});
    w->cxButton1->click();
    w->cxButton4->click();
    QCOMPARE(prompter.texts(), (QStringList{refusal, refusal}));
    QVERIFY(!w.isNull());
    QCOMPARE(f.count(QStringLiteral("KULLANICI")), 0);

    w->cxButton1->click();
    type(w, kUserName, QStringLiteral("ilk"));
    type(w, kPassword, QStringLiteral("bir"));
    w->cxButton5->click();

    // The only one who can log in is not deleted.
    prompter.queueAnswer(ui::Answer::Yes);
    w->cxButton3->click();
    // mid(2) skips the two earlier refusals: the delete question comes first, then the refusal
    // from mayDelete.
    QCOMPARE(prompter.texts().mid(2), (QStringList{QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), refusal}));
    QCOMPARE(w->dataset()->recordCount(), 1);
    w->cxButton4->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(f.count(QStringLiteral("KULLANICI"), QStringLiteral("KULLANICI_ADI = 'ilk' and SIFRE = 'bir'")), 1);
}

// A deletion stays in the window's transaction until the window saves: a later Tamam, or Kapat
// answered Yes, commits it; İptal on the next change, or Kapat answered No, drops it.
void TestAdmin::pendingDeletesEndWithTheWindow_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("another user changed, Tamam") << "change-ok" << true;
    QTest::newRow("another user changed, İptal") << "change-cancel" << false;
    QTest::newRow("Kapat, Yes") << "close-yes" << true;
    QTest::newRow("Kapat, No") << "close-no" << false;
}

void TestAdmin::pendingDeletesEndWithTheWindow()
{
    QFETCH(QString, ending);
    QFETCH(bool, deleted);
    CatalogueFixture f;
    f.addUser(QStringLiteral("ayse"), QStringLiteral("bir"));
    f.addUser(QStringLiteral("veli"), QStringLiteral("iki"));
    f.addCompany(QStringLiteral("A1"), QStringLiteral("2020_01_01_00"));
    ui::ScriptedPrompter prompter;
    auto w = open(new TFrm_Kullanici(f.module(), nullptr));
    QVERIFY(w->dataset()->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ayse")));
    prompter.queueAnswer(ui::Answer::Yes);
    // Yes confirms the deletion of ayse: the window's dataset now has one row, while the table
    // still has two.
    w->cxButton3->click();
    QCOMPARE(w->dataset()->recordCount(), 1);
    // Not yet for other desks.
    QCOMPARE(f.count(QStringLiteral("KULLANICI")), 2);

    if (ending.startsWith(QLatin1String("change"))) {
        w->cxButton2->click();  // the other user
        type(w, kPassword, QStringLiteral("yeni"));
        (ending == QLatin1String("change-ok") ? w->cxButton5 : w->cxButton6)->click();
        // Only the delete question was asked; the change itself asks nothing.
        QCOMPARE(prompter.count(), 1);
        w->cxButton4->click();
    } else {
        prompter.queueAnswer(ending == QLatin1String("close-yes") ? ui::Answer::Yes : ui::Answer::No);
        w->cxButton4->click();
        QCOMPARE(prompter.last().text, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"));
    }
    QTRY_VERIFY(w.isNull());
    // However the window ended, the catalogue's transaction is no longer active.
    QVERIFY(!f.module()->IBTransaction->isActive());
    QCOMPARE(f.count(QStringLiteral("KULLANICI"), QStringLiteral("KULLANICI_ADI = 'ayse'")), deleted ? 0 : 1);
    // The new password is stored only when the change was saved with Tamam.
    QCOMPARE(f.count(QStringLiteral("KULLANICI"), QStringLiteral("SIFRE = 'yeni'")), ending == QLatin1String("change-ok") ? 1 : 0);
    // Other desks stop accepting the user as soon as the window saved.
    QCOMPARE(login::checkLogin(*f.module(), QStringLiteral("A1"), QStringLiteral("ayse"), QStringLiteral("bir")),
             deleted ? login::CheckResult::WrongUser : login::CheckResult::Accepted);
}

QTEST_MAIN(TestAdmin)
#include "tst_admin.moc"
