// Two desks sharing one company database through a Firebird server, each a
// program of its own running the windows' code: what one desk does must never
// silently undo or overwrite the other's work, a command that did nothing
// never says it did, errors reach the operator in Turkish words, and a desk
// carries on after the server restarts.

#include "data/fb/Firebird.h"
#include "tests/desks/DeskProcess.h"
#include "tests/support/FbServer.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using desks::DeskProcess;
using desks::Reply;
using testsupport::FbServer;
using testsupport::TestDb;

namespace {

const QDateTime kNoon(QDate(2024, 5, 15), QTime(12, 0));
const QString kChanged = QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.");
const QString kLocked = QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin.");
const QString kCardElsewhere = QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide.");
const QString kCardTaken = QStringLiteral("Ziyaretçi Kartı Teslim Alındı.");
const QString kTitle = QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3");  // the general error box's caption
// What a reply says is on top: the entry form, or no modal window.
const QString kEntryForm = QStringLiteral("Frm_Ziyaretci_Giris");
const QString kNoWindow = QStringLiteral("none");

QString iso(const QDateTime &t)
{
    return t.toString(Qt::ISODate);
}

// Words of the engine's own messages that an operator must not be left with.
bool isEngineText(const QString &headline)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(error|deadlock|conflict|concurrent|exception|transaction|database|statement|"
                       "connection|lock|I/O|arithmetic|truncation|SQLSTATE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return english.match(headline).hasMatch();
}

// Every box of the reply speaks Turkish in its headline.
void verifyTurkish(const Reply &reply)
{
    for (const desks::Message &m : reply.messages)
        QVERIFY2(!isEngineText(m.headline()), qPrintable(m.text));
}

QString field(const char *text)
{
    return QString::fromUtf8(text);
}
QString field(const QString &text)
{
    return text;
}
QString field(int number)
{
    return QString::number(number);
}

QString describe(const Reply &r)
{
    return QStringLiteral("messages [%1] top %2 lines [%3]")
        .arg(r.headlines().join(QStringLiteral(" | ")), r.top, r.lines.join(QStringLiteral(" | ")));
}

}  // namespace

class TestDesks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outOfDateListDoesNotUndoAnotherDesksWork_data();
    void outOfDateListDoesNotUndoAnotherDesksWork();
    void secondExitOfAStayIsRefused();
    void commandOnARowDeletedElsewhere_data();
    void commandOnARowDeletedElsewhere();
    void failedCommandLeavesNothingPending_data();
    void failedCommandLeavesNothingPending();
    void exitCancellationWithTheCardElsewhere();
    void deskCarriesOnAfterTheServerRestarts_data();
    void deskCarriesOnAfterTheServerRestarts();
    void failedRefreshKeepsTheRowsRead();
    void errorsAreTurkish_data();
    void errorsAreTurkish();

private:
    // A visit inside with a card, or one that left (card kept or handed back).
    void inside(int id, const QString &name, const QVariant &card);
    void left(int id, const QString &name, const QVariant &card, int cardReturn);
    QVariant column(int id, const char *field);
    int count(const QString &sql);
    void exec(const QString &sql, const QVariantMap &params = {});
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    // A desk started and logged in, its clock at `clock`.
    std::unique_ptr<DeskProcess> desk(const QString &name, const QDateTime &clock = kNoon,
                                      const QString &installation = QString());
    Reply send(DeskProcess &desk, const QStringList &command);
    // A command and its fields: say(*a, "focus", "giris", 10).
    template <class... Fields>
    Reply say(DeskProcess &desk, const char *verb, const Fields &...fields)
    {
        return send(desk, {QString::fromUtf8(verb), field(fields)...});
    }

    std::unique_ptr<FbServer> m_server;
    FbServer::Installation m_site;
    QTemporaryDir m_work;
    std::unique_ptr<DeskProcess> a;
    std::unique_ptr<DeskProcess> b;
    QString m_failure;  // of the test's own database work
};

void TestDesks::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_server = std::make_unique<FbServer>();
    m_server->start();
    m_site = m_server->install(m_work.filePath(QStringLiteral("kurulum")));
}

void TestDesks::init()
{
    const QString company = m_site.companyDatabase;
    // The desks of the test before were killed: the server rolls their work
    // back as it notices, which may take a moment.
    QDeadlineTimer deadline(20000);
    for (;;) {
        try {
            for (const char *sql : {"DELETE FROM ZIYARETCI", "DELETE FROM ZIYARETCI_KARTI", "DELETE FROM ZIYARETCI_ARSIV"})
                TestDb::exec(company, QString::fromLatin1(sql));
            break;
        } catch (const db::Error &e) {
            if (!e.isLockConflict() || deadline.hasExpired())
                QFAIL(qPrintable(e.message()));
            QTest::qWait(100);
        }
    }
    for (int card = 1; card <= 3; ++card)
        exec(QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) VALUES (:ID, :NO, 0, 1)"),
             {{QStringLiteral("ID"), card}, {QStringLiteral("NO"), QStringLiteral("K%1").arg(card)}});
    exec(QStringLiteral("INSERT INTO ZIYARETCI_ARSIV (ID, ADI_SOYADI, FIRMA_ADI) "
                        "VALUES (1, 'Arşivdeki Ziyaretçi', 'Eski Firma')"));
    QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
}

void TestDesks::cleanup()
{
    a.reset();
    b.reset();
    if (!m_server->isRunning())
        m_server->start();
    const QString failure = m_failure;
    m_failure.clear();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesks::inside(int id, const QString &name, const QVariant &card)
{
    exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, GIRIS, GIRIS_CIKIS, ZIYARETCI_KART_ID) "
                        "VALUES (:ID, :AD, :GIRIS, 1, :KART)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("AD"), name},
          {QStringLiteral("GIRIS"), kNoon.addSecs(-3600)},
          {QStringLiteral("KART"), card}});
}

void TestDesks::left(int id, const QString &name, const QVariant &card, int cardReturn)
{
    exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS, ZIYARETCI_KART_ID, "
                        "ZIYARETCI_KARTI_TESLIMI) VALUES (:ID, :AD, :GIRIS, :CIKIS, 2, :KART, :TESLIM)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("AD"), name},
          {QStringLiteral("GIRIS"), kNoon.addSecs(-7200)},
          {QStringLiteral("CIKIS"), kNoon.addSecs(-3600)},
          {QStringLiteral("KART"), card},
          {QStringLiteral("TESLIM"), cardReturn}});
}

// The test's own connection: a failure is kept and fails the test in
// cleanup(), since an exception would end the whole run.
void TestDesks::exec(const QString &sql, const QVariantMap &params)
{
    try {
        TestDb::exec(m_site.companyDatabase, sql, params);
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
    }
}

QVariant TestDesks::scalar(const QString &sql, const QVariantMap &params)
{
    try {
        return TestDb::scalar(m_site.companyDatabase, sql, params);
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
        return QVariant();
    }
}

QVariant TestDesks::column(int id, const char *field)
{
    return scalar(QStringLiteral("SELECT %1 FROM ZIYARETCI WHERE ID = :ID").arg(QLatin1String(field)),
                  {{QStringLiteral("ID"), id}});
}

int TestDesks::count(const QString &sql)
{
    return scalar(sql).toInt();
}

std::unique_ptr<DeskProcess> TestDesks::desk(const QString &name, const QDateTime &clock, const QString &installation)
{
    auto d = std::make_unique<DeskProcess>(name, installation.isEmpty() ? m_site.target : installation,
                                           m_work.path());
    d->start();
    send(*d, {QStringLiteral("clock"), iso(clock)});
    return d;
}

Reply TestDesks::send(DeskProcess &desk, const QStringList &command)
{
    const Reply r = desk.send(command);
    if (!r.complete)
        qWarning("desk %s did not answer %s", qPrintable(desk.name()), qPrintable(command.join(QLatin1Char(' '))));
    return r;
}

namespace {

QStringList login(const FbServer::Installation &site)
{
    return {QStringLiteral("login"), site.companyCode, site.userName, site.password};
}

}  // namespace

// ---------------------------------------------------------------------------
// A desk whose list still shows what another desk has since changed acts on
// its old row: only what its own action changes may be written, so the other
// desk's exit (or exit cancellation) stands.

void TestDesks::outOfDateListDoesNotUndoAnotherDesksWork_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("photograph after another desk's exit") << QStringLiteral("photo");
    QTest::newRow("entry corrected after another desk's exit") << QStringLiteral("correct");
    QTest::newRow("card taken back after another desk's exit cancellation") << QStringLiteral("cardReturn");
}

void TestDesks::outOfDateListDoesNotUndoAnotherDesksWork()
{
    QFETCH(QString, action);
    const bool cardReturn = action == QLatin1String("cardReturn");
    if (cardReturn)
        left(10, QStringLiteral("Ayşe Yılmaz"), 1, 1);
    else
        inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"), kNoon.addSecs(600));
    QVERIFY(send(*a, login(m_site)).complete);
    QVERIFY(send(*b, login(m_site)).complete);

    // B changes the visit; A's list still shows it as it was.
    if (cardReturn) {
        say(*b, "focus", "cikis", 10);
        say(*b, "run", "z_cikis_iptalClick");
        QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 1);
    } else {
        say(*b, "focus", "giris", 10);
        QCOMPARE(say(*b, "run", "z_cikisClick").top, kEntryForm);
        QCOMPARE(say(*b, "tamam").top, kNoWindow);
        QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 2);
    }
    const QVariant bState = column(10, "GIRIS_CIKIS");
    const QVariant bExit = column(10, "CIKIS");
    const QVariant bCardReturn = column(10, "ZIYARETCI_KARTI_TESLIMI");

    Reply r = say(*a, "focus", cardReturn ? "cikis" : "giris", 10);
    QVERIFY2(r.errors().isEmpty(), qPrintable(describe(r)));  // the old row is still listed
    if (action == QLatin1String("photo")) {
        // The photograph is A's only change: it is stored beside B's exit.
        r = say(*a, "photo");
        QVERIFY2(r.headlines() == QStringList{QStringLiteral("Fotograf Kaydedildi.")}, qPrintable(describe(r)));
        QVERIFY(!column(10, "RESIM").toByteArray().isEmpty());
    } else if (action == QLatin1String("correct")) {
        r = say(*a, "run", "z_giris_duzenleClick");
        if (r.top == kEntryForm) {
            say(*a, "set", "FIRMA_ADI", "Düzeltilmiş Firma");
            r = say(*a, "tamam");
            if (r.top != kNoWindow)
                say(*a, "iptal");
        }
    } else {
        r = say(*a, "run", "z_kart_teslimiClick");
    }
    verifyTurkish(r);

    // B's work stands: the visit did not come back inside (or go out again),
    // its exit time is B's, and its card is where B left it.
    QCOMPARE(column(10, "GIRIS_CIKIS"), bState);
    QCOMPARE(column(10, "CIKIS"), bExit);
    if (!cardReturn) {
        QCOMPARE(column(10, "ZIYARETCI_KARTI_TESLIMI"), bCardReturn);
        QCOMPARE(count(QStringLiteral("SELECT KART_DURUM FROM ZIYARETCI_KARTI WHERE ID = 1")), 0);
    }
}

// ---------------------------------------------------------------------------

void TestDesks::secondExitOfAStayIsRefused()
{
    inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"), kNoon.addSecs(300));
    send(*a, login(m_site));
    send(*b, login(m_site));

    say(*a, "focus", "giris", 10);
    QCOMPARE(say(*a, "run", "z_cikisClick").top, kEntryForm);

    // B's exit form does not open on the row A holds.
    say(*b, "focus", "giris", 10);
    Reply r = say(*b, "run", "z_cikisClick");
    QVERIFY2(r.headlines() == QStringList{kLocked}, qPrintable(describe(r)));
    QCOMPARE(r.messages.first().caption, kTitle);
    QCOMPARE(r.top, kNoWindow);

    say(*a, "set", "ACIKLAMA", "A masasının notu");
    QCOMPARE(say(*a, "tamam").top, kNoWindow);

    // Tried again on B's old list, after A saved: refused, nothing written.
    r = say(*b, "focus", "giris", 10);
    if (r.errors().isEmpty()) {
        r = say(*b, "run", "z_cikisClick");
        QVERIFY2(r.headlines() == QStringList{kChanged}, qPrintable(describe(r)));
        QCOMPARE(r.top, kNoWindow);
    }
    QCOMPARE(column(10, "CIKIS").toDateTime(), kNoon);
    QCOMPARE(column(10, "ACIKLAMA").toString(), QStringLiteral("A masasının notu"));
    QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 2);
}

// ---------------------------------------------------------------------------

void TestDesks::commandOnARowDeletedElsewhere_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("visitLeft");
    QTest::newRow("exit") << QStringLiteral("z_cikisClick") << false;
    QTest::newRow("card return") << QStringLiteral("z_kart_teslimiClick") << true;
    QTest::newRow("exit cancellation") << QStringLiteral("z_cikis_iptalClick") << true;
}

void TestDesks::commandOnARowDeletedElsewhere()
{
    QFETCH(QString, handler);
    QFETCH(bool, visitLeft);
    if (visitLeft)
        left(10, QStringLiteral("Ayşe Yılmaz"), 1, 1);
    else
        inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"));
    send(*a, login(m_site));
    send(*b, login(m_site));

    // B deletes the visit (only a visit inside can be deleted: one that
    // left is brought back inside first).
    if (visitLeft) {
        say(*b, "focus", "cikis", 10);
        say(*b, "run", "z_cikis_iptalClick");
    }
    say(*b, "focus", "giris", 10);
    say(*b, "answer", "yes");
    say(*b, "run", "z_giris_silClick");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI")), 0);

    Reply r = say(*a, "focus", visitLeft ? "cikis" : "giris", 10);
    QVERIFY2(r.errors().isEmpty(), qPrintable(describe(r)));
    r = say(*a, "run", handler);
    QVERIFY2(r.headlines() == QStringList{kChanged}, qPrintable(describe(r)));
    QCOMPARE(r.messages.first().caption, kTitle);
    QCOMPARE(r.top, kNoWindow);
    QVERIFY(!r.headlines().contains(kCardTaken));
    // Nothing written, nothing brought back; A's lists no longer show it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI")), 0);
    r = say(*a, "state");
    QVERIFY2(!r.value(QStringLiteral("giris")).split(QLatin1Char(',')).contains(QStringLiteral("10")) &&
                 !r.value(QStringLiteral("cikis")).split(QLatin1Char(',')).contains(QStringLiteral("10")),
             qPrintable(describe(r)));
}

// ---------------------------------------------------------------------------
// A command that failed leaves nothing behind: no edit waits in the list to
// be written by the next row click and made permanent by the next commit.

void TestDesks::failedCommandLeavesNothingPending_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("card return on a row another desk holds") << QStringLiteral("locked");
    QTest::newRow("exit cancellation with the card elsewhere") << QStringLiteral("card");
}

void TestDesks::failedCommandLeavesNothingPending()
{
    QFETCH(QString, failure);
    const bool locked = failure == QLatin1String("locked");
    // 10 is the visit the command fails on; 12 another visit that left.
    left(10, QStringLiteral("Ayşe Yılmaz"), 1, locked ? 1 : 2);
    left(12, QStringLiteral("Can Demir"), 3, 1);
    if (!locked)
        inside(11, QStringLiteral("Zeynep Kaya"), 1);  // card K1 went to another visitor
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"), kNoon.addSecs(900));
    send(*a, login(m_site));
    send(*b, login(m_site));

    if (locked) {
        // B brings the visit back and opens its exit: B holds the row.
        say(*b, "focus", "cikis", 10);
        say(*b, "run", "z_cikis_iptalClick");
        say(*b, "focus", "giris", 10);
        QCOMPARE(say(*b, "run", "z_cikisClick").top, kEntryForm);
    }
    say(*a, "focus", "cikis", 10);
    Reply r = say(*a, "run", locked ? "z_kart_teslimiClick" : "z_cikis_iptalClick");
    QCOMPARE(r.messages.size(), 1);
    QCOMPARE(r.messages.first().icon, QStringLiteral("error"));
    verifyTurkish(r);
    r = say(*a, "state");
    QCOMPARE(r.value(QStringLiteral("dsstate\tcikis")), QStringLiteral("Browse"));

    // The other desk finishes its work; A clicks another row and commits
    // something else.
    if (locked) {
        say(*b, "set", "ZIYARETCI_KARTI_TESLIMI", 1);
        QCOMPARE(say(*b, "tamam").top, kNoWindow);
    } else {
        say(*b, "focus", "giris", 11);
        say(*b, "run", "z_cikisClick");
        QCOMPARE(say(*b, "tamam").top, kNoWindow);
    }
    const QVariant exitTime = column(10, "CIKIS");
    const QVariant cardReturn = column(10, "ZIYARETCI_KARTI_TESLIMI");
    r = say(*a, "focus", "cikis", 12);
    QVERIFY2(r.errors().isEmpty() && r.messages.isEmpty(), qPrintable(describe(r)));
    r = say(*a, "run", "z_kart_teslimiClick");
    QCOMPARE(r.headlines(), QStringList{kCardTaken});

    // What A saw fail never happened.
    QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 2);
    QCOMPARE(column(10, "CIKIS"), exitTime);
    QCOMPARE(column(10, "ZIYARETCI_KARTI_TESLIMI"), cardReturn);
    if (locked)
        QCOMPARE(exitTime.toDateTime(), kNoon.addSecs(900));  // B's exit time
    QCOMPARE(column(12, "ZIYARETCI_KARTI_TESLIMI").toInt(), 2);
}

// ---------------------------------------------------------------------------

void TestDesks::exitCancellationWithTheCardElsewhere()
{
    left(10, QStringLiteral("Ayşe Yılmaz"), 1, 2);  // left with card K1 handed back
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"));
    send(*a, login(m_site));
    send(*b, login(m_site));

    // B gives K1 to a new visitor through the entry form.
    QCOMPARE(say(*b, "run", "z_giris_ekleClick").top, kEntryForm);
    say(*b, "set", "ZIYARETCI_KART_ID", 1);
    say(*b, "set", "ADI_SOYADI", "Zeynep Kaya");
    QCOMPARE(say(*b, "tamam").top, kNoWindow);

    say(*a, "focus", "cikis", 10);
    const Reply r = say(*a, "run", "z_cikis_iptalClick");
    QVERIFY2(r.headlines() == QStringList{kCardElsewhere}, qPrintable(describe(r)));

    // One visitor inside with K1, the cancelled visit still gone.
    QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 2);
    QCOMPARE(column(10, "ZIYARETCI_KARTI_TESLIMI").toInt(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI WHERE ZIYARETCI_KART_ID = 1 AND GIRIS_CIKIS = 1")), 1);
}

// ---------------------------------------------------------------------------
// The server goes away under both desks: the lost connection is reported
// once, an open form can still be left, and the next action works again.

void TestDesks::deskCarriesOnAfterTheServerRestarts_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("server stopped and started") << false;
    QTest::newRow("server killed and started") << true;
}

void TestDesks::deskCarriesOnAfterTheServerRestarts()
{
    QFETCH(bool, killed);
    inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
    inside(11, QStringLiteral("Can Demir"), 2);
    a = desk(QStringLiteral("A"));
    b = desk(QStringLiteral("B"), kNoon.addSecs(600));
    send(*a, login(m_site));
    send(*b, login(m_site));

    // A's exit form is open, its exit posted, when the server goes.
    say(*a, "focus", "giris", 10);
    QCOMPARE(say(*a, "run", "z_cikisClick").top, kEntryForm);
    if (killed)
        m_server->kill();
    else
        m_server->stop();
    m_server->start();

    Reply r = say(*a, "tamam");
    QCOMPARE(r.messages.size(), 1);
    verifyTurkish(r);
    r = say(*a, "iptal");
    QCOMPARE(r.top, kNoWindow);  // "İ&ptal" always closes the form
    int boxes = int(r.messages.size());

    // The next actions reconnect; nothing of the lost exit was kept.
    r = say(*a, "show");
    boxes += int(r.messages.size());
    QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 1);
    say(*a, "focus", "giris", 10);
    r = say(*a, "run", "z_cikisClick");
    boxes += int(r.messages.size());
    QCOMPARE(r.top, kEntryForm);
    r = say(*a, "tamam");
    QVERIFY2(r.messages.isEmpty() && r.top == kNoWindow, qPrintable(describe(r)));
    QCOMPARE(boxes, 0);  // reported once, by the first action
    QCOMPARE(column(10, "GIRIS_CIKIS").toInt(), 2);

    // B, idle meanwhile: its first action reports the loss (once), then it works.
    r = say(*b, "focus", "giris", 11);
    r = say(*b, "run", "z_cikisClick");
    QVERIFY2(r.messages.size() <= 1, qPrintable(describe(r)));
    verifyTurkish(r);
    if (r.top != kEntryForm) {
        say(*b, "focus", "giris", 11);
        r = say(*b, "run", "z_cikisClick");
        QVERIFY2(r.messages.isEmpty(), qPrintable(describe(r)));
    }
    QCOMPARE(r.top, kEntryForm);
    QCOMPARE(say(*b, "tamam").top, kNoWindow);
    QCOMPARE(column(11, "CIKIS").toDateTime(), kNoon.addSecs(600));
    r = say(*b, "state");
    QCOMPARE(r.value(QStringLiteral("giris")), QString());  // both visits left, as B's lists show
}

void TestDesks::failedRefreshKeepsTheRowsRead()
{
    inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
    left(11, QStringLiteral("Can Demir"), 2, 2);
    a = desk(QStringLiteral("A"));
    send(*a, login(m_site));
    const Reply before = say(*a, "state");
    QCOMPARE(before.value(QStringLiteral("giris")), QStringLiteral("10"));
    QCOMPARE(before.value(QStringLiteral("cikis")), QStringLiteral("11"));

    // This week's exits are read from the database: the read fails.
    m_server->stop();
    Reply r = say(*a, "run", "z_cikis_bu_haftaClick");
    QCOMPARE(r.messages.size(), 1);
    verifyTurkish(r);
    r = say(*a, "state");
    // The rows last read stay: an empty list would read as "nobody inside".
    QCOMPARE(r.value(QStringLiteral("giris")), QStringLiteral("10"));
    QCOMPARE(r.value(QStringLiteral("cikis")), QStringLiteral("11"));

    m_server->start();
    r = say(*a, "show");
    r = say(*a, "show");
    QVERIFY2(r.messages.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(say(*a, "state").value(QStringLiteral("giris")), QStringLiteral("10"));
}

// ---------------------------------------------------------------------------
// What the operator reads for the errors a shared database gives: Turkish
// words to act on, the engine's own text at most as a detail line.

void TestDesks::errorsAreTurkish_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("words");  // the box says each of them
    QTest::newRow("exception of our own schema")
        << QStringLiteral("schema") << QStringList{kCardElsewhere};
    QTest::newRow("text too long") << QStringLiteral("long") << QStringList{QStringLiteral("Adı Soyadı"), QStringLiteral("100")};
    QTest::newRow("embedded database held by another program")
        << QStringLiteral("embedded") << QStringList{QStringLiteral("Firebird")};
    QTest::newRow("settings file missing") << QStringLiteral("noSettings") << QStringList{QStringLiteral("Db_Ayar.ini")};
    QTest::newRow("catalogue file missing") << QStringLiteral("noCatalogue") << QStringList{QStringLiteral("FIRMA.FDB")};
}

void TestDesks::errorsAreTurkish()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, words);
    QTemporaryDir elsewhere;  // another installation, or an empty database folder
    Reply r;
    if (situation == QLatin1String("schema")) {
        // Correcting an entry offers every card: one held by another visitor
        // is refused by the database's own rule.
        inside(10, QStringLiteral("Ayşe Yılmaz"), 1);
        inside(11, QStringLiteral("Can Demir"), 2);
        a = desk(QStringLiteral("A"));
        send(*a, login(m_site));
        say(*a, "focus", "giris", 11);
        say(*a, "run", "z_giris_duzenleClick");
        say(*a, "set", "ZIYARETCI_KART_ID", 1);
        r = say(*a, "tamam");
    } else if (situation == QLatin1String("long")) {
        a = desk(QStringLiteral("A"));
        send(*a, login(m_site));
        say(*a, "run", "z_giris_ekleClick");
        say(*a, "set", "ADI_SOYADI", QString(101, QLatin1Char('x')));
        r = say(*a, "tamam");
    } else if (situation == QLatin1String("embedded")) {
        // Two desks on one database file with no server: the second cannot open it.
        QProcess tool;
        tool.start(FbServer::installationTool(), {QStringLiteral("--target"), elsewhere.path(), QStringLiteral("--firma"),
                                                  m_site.companyCode, QStringLiteral("--kullanici"), m_site.userName});
        tool.write(m_site.password.toUtf8() + '\n');
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(300000) && tool.exitCode() == 0);
        a = desk(QStringLiteral("A"), kNoon, elsewhere.path());
        b = desk(QStringLiteral("B"), kNoon, elsewhere.path());
        QVERIFY(send(*a, login(m_site)).messages.isEmpty());
        r = send(*b, login(m_site));
    } else {
        a = std::make_unique<DeskProcess>(QStringLiteral("A"), m_site.target, m_work.path());
        const QString settings = a->folder() + QStringLiteral("/Ayarlar/Db_Ayar.ini");
        QFile::remove(settings);
        if (situation == QLatin1String("noCatalogue")) {
            // The settings name a database folder that holds no catalogue.
            QFile ini(settings);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[DB_YOL]\r\nVeri Taban\xfd Yol=") + elsewhere.path().toLocal8Bit() + "\r\n");
        }
        a->start();
        send(*a, {QStringLiteral("clock"), iso(kNoon)});
        r = send(*a, login(m_site));
    }
    QVERIFY2(!r.messages.isEmpty(), qPrintable(describe(r)));
    const desks::Message &m = r.messages.first();
    for (const QString &word : words)
        QVERIFY2(m.text.contains(word), qPrintable(m.text));
    QVERIFY2(!isEngineText(m.headline()), qPrintable(m.text));
}

QTEST_GUILESS_MAIN(TestDesks)
#include "tst_desks.moc"
