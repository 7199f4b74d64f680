// Two desks on one company database, in one process: the company data
// module is this desk, a second raw connection is the other desk. Stale
// writes are guarded, units of work end, errors say what happened in
// Turkish, a lost connection is made again by the next action, and lists
// learn what either desk changed without reading every row again.

#include "data/dataset/ChangeLog.h"
#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "data/modules/datamodul_firma.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/OtherDesk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using testsupport::CompanyFixture;
using testsupport::OtherDesk;
using testsupport::TestDb;

namespace {

// Every visit enters at this one fixed time, so rows differ only in what each test changes later.
const QDateTime kEntry(QDate(2024, 5, 6), QTime(9, 0));
// The exit time the other desk writes. This desk's own exit attempt adds 60 seconds to it, so a
// write from this desk that got through would show as a different CIKIS.
const QDateTime kTheirExit(QDate(2024, 5, 6), QTime(10, 30));

// Inserts one visit through the fixture's connection with only ID, name and entry time set. As the
// list checks below read it, such a row appears in Tbl_Ziyaretci_Giris until an exit (CIKIS with
// GIRIS_CIKIS = 2) is written.
void addVisit(CompanyFixture &f, int id, const QString &name)
{
    f.exec(QStringLiteral("insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS) values (:ID, :N, :G)"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("N"), name}, {QStringLiteral("G"), kEntry}});
}

// Returns the id of the connection (attachment) that the given transaction runs on. unitsOfWorkEnd
// uses it to pick this desk's rows out of MON$TRANSACTIONS. RDB$DATABASE has exactly one row, so
// the single next() lands on it.
qint64 attachmentOf(db::Transaction *tr)
{
    db::Query q(tr, QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
    q.exec();
    q.next();
    return q.value(0).toLongLong();
}

// Runs the action and returns the db::Error it throws. If nothing is thrown, it returns an Error
// whose message is "no error"; staleWritesAreGuarded compares against that text to prove success.
// Exceptions of any other type are not caught and fail the test.
db::Error errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const db::Error &e) {
        return e;
    }
    return db::Error(QStringLiteral("no error"));
}

// A list's rows by key, every value as text: what the operator sees,
// whatever the order.
QMap<qint64, QStringList> contentOf(const db::Dataset &list)
{
    // Keyed by ID, so the row order does not matter. Two rows with the same ID would collapse into
    // one entry here, which is why sameAsReread checks for duplicate keys separately.
    QMap<qint64, QStringList> rows;
    for (int r = 0; r < list.recordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < list.fieldNames().size(); ++c)
            values << list.value(r, c).toString();
        rows.insert(list.value(r, QStringLiteral("ID")).toLongLong(), values);
    }
    return rows;
}

// What reading the list again from scratch shows.
QMap<qint64, QStringList> rereadOf(const db::Dataset &list)
{
    // Builds a new dataset on the same transaction with the same select and filter, and opens it
    // from nothing. This gives the baseline that every refresh of the real list must equal.
    db::Dataset copy(QStringLiteral("Tbl_Copy"), list.transaction());
    copy.setSelectSql(list.selectSql());
    copy.setFilter(list.filter());
    copy.open();
    return contentOf(copy);
}

}  // namespace

// Qt Test runs each private slot as one test. A slot ending in _data supplies the rows for the
// slot of the same name, and each row runs that slot once with a fresh CompanyFixture.
class TestDesks : public QObject {
    Q_OBJECT

private slots:
    void staleWritesAreGuarded_data();
    void staleWritesAreGuarded();
    void unitsOfWorkEnd();
    void errorsForTheOperator();
    void lostConnectionIsMadeAgainByTheNextAction();
    void failedRereadKeepsTheRows();
    void listsLearnWhatChanged();
    void changedRowsAreFoundWhereverTheyAreListed();
};

// Each row names what the other desk does first ("theirs"), what this desk then tries on its older
// copy ("mine"), and whether the commit must fail with ChangedElsewhere.
void TestDesks::staleWritesAreGuarded_data()
{
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<bool>("refused");

    const QString exit = QStringLiteral("exit");
    // Writing only what changed keeps their exit.
    QTest::newRow("photograph after their exit") << exit << "photo" << false;
    QTest::newRow("correction after their exit") << exit << "correct" << false;
    // The same transition twice, or a row that is gone: refused.
    QTest::newRow("exit after their exit") << exit << "exit" << true;
    QTest::newRow("deleting what they closed") << exit << "delete" << true;
    QTest::newRow("correcting what they deleted") << "delete" << "correct" << true;
    QTest::newRow("deleting what they deleted") << "delete" << "delete" << true;
    QTest::newRow("renaming what they renamed") << "rename" << "rename" << true;
}

// One visit is read into the inside list, so this desk holds a copy. The other desk then exits,
// deletes or renames that visit and commits. This desk edits its stale copy inside a unit of work
// and commits.
void TestDesks::staleWritesAreGuarded()
{
    QFETCH(QString, theirs);
    QFETCH(QString, mine);
    QFETCH(bool, refused);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ece Su"));
    db::Dataset *list = dm->Tbl_Ziyaretci_Giris;
    list->open();

    // A second, independent connection to the same database file; its run() statements are
    // committed unless told otherwise.
    OtherDesk other(f.databasePath());
    // Their exit also sets a note and the card return. A write from this desk that sent every
    // field back would wipe those, which the two not-refused rows check for.
    if (theirs == QLatin1String("exit"))
        other.run(QStringLiteral("update ZIYARETCI set CIKIS = :T, GIRIS_CIKIS = 2, ZIYARETCI_KARTI_TESLIMI = 2, "
                                 "ACIKLAMA = 'their note' where ID = 1"),
                  {{QStringLiteral("T"), kTheirExit}});
    else if (theirs == QLatin1String("delete"))
        other.run(QStringLiteral("delete from ZIYARETCI where ID = 1"));
    else
        other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Their Name' where ID = 1"));

    // This desk still shows the visit inside, as it read it.
    const db::Error error = errorOf([&] {
        // The unit works on the list's own transaction and is told about the list, so the list's
        // edits belong to it. Leaving the lambda destroys the unit, whether commit ran or threw.
        db::UnitOfWork work(list->transaction(), {list});
        if (mine == QLatin1String("photo")) {
            // The explicit length 8 is the two escaped bytes plus the six characters of " photo".
            list->setValue(QStringLiteral("RESIM"), QByteArray("\xff\xd8 photo", 8));
        } else if (mine == QLatin1String("correct")) {
            list->setValue(QStringLiteral("TEL"), QStringLiteral("555"));
        } else if (mine == QLatin1String("rename")) {
            list->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("My Name"));
        } else if (mine == QLatin1String("exit")) {
            // expect() records a value the stored row must still hold when this desk writes. The
            // other desk's exit already set GIRIS_CIKIS to 2, so the "exit after their exit" row
            // is refused even though the new values would be legal on their own.
            list->expect(QStringLiteral("GIRIS_CIKIS"), 1);
            list->setValue(QStringLiteral("CIKIS"), kTheirExit.addSecs(60));
            list->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
            list->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        } else {
            // Deleting a row that the other desk deleted, or closed with an exit, must also be
            // refused.
            list->deleteRecord();
        }
        // Throws on a conflict; errorOf catches the exception and the checks below run on the
        // returned error.
        work.commit();
    });

    // In the not-refused rows an error of some other kind would still pass this line. The message
    // check further down catches that case.
    QCOMPARE(error.kind() == db::ErrorKind::ChangedElsewhere, refused);
    // Whatever the outcome, the list must be back in Browse and the transaction ended, so nothing
    // stays half-written.
    QCOMPARE(list->state(), db::Dataset::State::Browse);
    QVERIFY(!list->transaction()->isActive());
    const QVariantMap id{{QStringLiteral("ID"), 1}};
    if (refused) {
        QCOMPARE(error.headline(), QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş."));
        // Nothing of this desk's was written; its list shows the database.
        if (theirs == QLatin1String("exit")) {
            QCOMPARE(other.scalar(QStringLiteral("select CIKIS from ZIYARETCI where ID = :ID"), id).toDateTime(),
                     kTheirExit);
            QCOMPARE(other.scalar(QStringLiteral("select ACIKLAMA from ZIYARETCI where ID = :ID"), id).toString(),
                     QStringLiteral("their note"));
            // After a refusal the list is read again. The visit now has an exit, so the inside
            // list is empty.
            QCOMPARE(list->recordCount(), 0);  // no longer inside
        } else if (theirs == QLatin1String("delete")) {
            QCOMPARE(other.scalar(QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 0);
            QCOMPARE(list->recordCount(), 0);
        } else {
            // The rename case leaves the row in the list, now showing the other desk's name, not
            // this desk's attempt.
            QCOMPARE(list->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Their Name"));
        }
    } else {
        // Compares against the text errorOf gives when nothing was thrown.
        QCOMPARE(error.message(), QStringLiteral("no error"));
        // Their exit, time and note are all still there.
        QCOMPARE(other.scalar(QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = :ID"), id).toInt(), 2);
        QCOMPARE(other.scalar(QStringLiteral("select CIKIS from ZIYARETCI where ID = :ID"), id).toDateTime(),
                 kTheirExit);
        QCOMPARE(other.scalar(QStringLiteral("select ACIKLAMA from ZIYARETCI where ID = :ID"), id).toString(),
                 QStringLiteral("their note"));
        QCOMPARE(other.scalar(QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = :ID"), id)
                     .toInt(),
                 2);
    }
}

// The other connection watches this desk through the MON$ monitoring tables. Outside a unit of
// work this desk must hold no write transaction, and reading its lists must not pin old record
// versions.
void TestDesks::unitsOfWorkEnd()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ali"));
    addVisit(f, 2, QStringLiteral("Banu"));
    db::Dataset *list = dm->Tbl_Ziyaretci_Giris;
    list->open();
    // Row index 1; the later checks on ADI_SOYADI and on ID 2 treat it as the second visit.
    list->setCurrentRow(1);
    OtherDesk other(f.databasePath());
    const qint64 me = attachmentOf(dm->Transaction);
    const QVariantMap mine{{QStringLiteral("A"), me}};
    // Counts this desk's transactions that are not read-only; each call queries afresh from the
    // other desk.
    const auto myWriteTransactions = [&] {
        return other
            .scalar(QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = :A "
                                   "and MON$READ_ONLY = 0"),
                    mine)
            .toInt();
    };
    QCOMPARE(myWriteTransactions(), 0);  // reading the list started none

    // A unit that completes: committed for good, the list keeps its rows and place.
    qint64 firstUnit = 0;
    {
        // A unit that posts and commits. CURRENT_TRANSACTION is read inside the unit to capture
        // this unit's own transaction number.
        db::UnitOfWork work(dm->Transaction, {list});
        list->setValue(QStringLiteral("TEL"), QStringLiteral("111"));
        list->post();
        db::Query q(dm->Transaction, QStringLiteral("select CURRENT_TRANSACTION from RDB$DATABASE"));
        q.exec();
        q.next();
        firstUnit = q.value(0).toLongLong();
        work.commit();
    }
    QVERIFY(!dm->Transaction->isActive());
    QCOMPARE(myWriteTransactions(), 0);
    QCOMPARE(list->recordCount(), 2);
    QCOMPARE(list->currentRow(), 1);
    // The lists' reads hold nothing back: the oldest active transaction
    // moves past this desk's first unit.
    QVERIFY(other.scalar(QStringLiteral("select MON$OLDEST_ACTIVE from MON$DATABASE")).toLongLong() > firstUnit);
    // Exactly one read-only transaction in the isolation modes named by the query belongs to this
    // attachment: the one the lists read through.
    QCOMPARE(other
                 .scalar(QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = :A "
                                        "and MON$READ_ONLY = 1 and MON$ISOLATION_MODE in (2, 3)"),
                         mine)
                 .toInt(),
             1);

    // A unit that fails (the other desk holds the row) leaves nothing
    // pending: the edit is dropped, the row read again, the transaction ended.
    other.run(QStringLiteral("update ZIYARETCI set TEL = 'theirs' where ID = 2"), {}, true);
    const db::Error conflict = errorOf([&] {
        db::UnitOfWork work(dm->Transaction, {list});
        // A different column from the one the other desk changed still conflicts, because the
        // whole row is held.
        list->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("never"));
        work.commit();
    });
    QCOMPARE(conflict.kind(), db::ErrorKind::LockConflict);
    QCOMPARE(list->state(), db::Dataset::State::Browse);
    // The failed edit is dropped and the row re-read, so it shows the stored name again.
    QCOMPARE(list->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Banu"));
    QVERIFY(!dm->Transaction->isActive());
    // Ends the other desk's held transaction so the later units can write.
    other.release();

    // A unit left without commit (a handler that stops early) as well.
    {
        // No commit: destroying the unit must throw away this rename, not keep it pending.
        db::UnitOfWork work(dm->Transaction, {list});
        list->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("never either"));
    }
    // The next unit's commit carries only its own change.
    list->setCurrentRow(0);
    {
        db::UnitOfWork work(dm->Transaction, {list});
        list->setValue(QStringLiteral("TEL"), QStringLiteral("222"));
        work.commit();
    }
    // The abandoned rename of ID 2 did not leak into the next commit; only the TEL change on ID 1
    // was written.
    QCOMPARE(other.scalar(QStringLiteral("select ADI_SOYADI from ZIYARETCI where ID = 2")).toString(),
             QStringLiteral("Banu"));
    QCOMPARE(other.scalar(QStringLiteral("select TEL from ZIYARETCI where ID = 1")).toString(), QStringLiteral("222"));
}

// Each case provokes one failure and checks four things: its kind, the start of the Turkish
// headline, a phrase from the engine text in the detail, and that the engine text stays out of the
// headline. The list must be in Browse after each case.
void TestDesks::errorsForTheOperator()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ali"));
    // Card 7 is given to visit 1, so a second visit taking card 7 raises the schema exception
    // E_ZIYARETCI_KARTI_DOLU that the second case expects.
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO) values (7, 'K7')"));
    f.exec(QStringLiteral("update ZIYARETCI set ZIYARETCI_KART_ID = 7 where ID = 1"));
    db::Dataset *list = dm->Tbl_Ziyaretci_Giris;
    list->open();
    OtherDesk other(f.databasePath());

    // A 16384-byte file of 'x' with a database file name; opening it must fail as "not a valid
    // database".
    const QString junk = QDir(f.db().folder()).filePath(QStringLiteral("JUNK.FDB"));
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(16384, 'x'));
    file.close();
    // Opens a fresh Database on the given file with the test password. Failures come out as
    // db::Error, and the object is gone when the lambda returns.
    const auto openFile = [](const QString &name) {
        db::Database database;
        database.setDatabaseName(name);
        database.setPassword(QString::fromLatin1(TestDb::password));
        database.open();
    };
    // Each post is its own unit: one field set, then committed.
    const auto post = [&](const char *field, const QVariant &value) {
        db::UnitOfWork work(dm->Transaction, {list});
        list->setValue(QLatin1String(field), value);
        work.commit();
    };

    struct Case {
        const char *name;
        std::function<void()> action;
        db::ErrorKind kind;
        QString headline;  // the start of what the operator reads
        QString detail;    // part of the engine's text, kept as the detail
    };
    // Cases run in array order and share state. The first leaves the other desk holding row 1; the
    // second releases that hold before inserting.
    const Case cases[] = {
        {"row held by another desk",
         [&] {
             other.run(QStringLiteral("update ZIYARETCI set TEL = '1' where ID = 1"), {}, true);
             post("TEL", QStringLiteral("2"));
         },
         db::ErrorKind::LockConflict,
         QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin."),
         QStringLiteral("update conflicts with concurrent update")},
        {"exception of our schema: its own words",
         [&] {
             other.release();
             other.run(QStringLiteral("insert into ZIYARETCI (ID, GIRIS, ZIYARETCI_KART_ID) values (2, :G, 7)"),
                       {{QStringLiteral("G"), kEntry}});
         },
         db::ErrorKind::SchemaException, QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide."),
         QStringLiteral("E_ZIYARETCI_KARTI_DOLU")},
        {"text too long: the field's caption and limit",
         [&] {
             list->setDisplayLabel(QStringLiteral("TEL"), QStringLiteral("Telefon"));
             // 31 characters, one more than the 30 the expected headline names; the caption set
             // just above appears quoted in the headline.
             post("TEL", QString(31, QLatin1Char('5')));
         },
         db::ErrorKind::TextTooLong, QStringLiteral("\"Telefon\" en fazla 30 karakter olabilir."),
         QStringLiteral("string right truncation")},
        {"a character the Turkish code page cannot hold: refused before it is sent, naming the field",
         [&] {
             list->setDisplayLabel(QStringLiteral("ADI_SOYADI"), QStringLiteral("Adı Soyadı"));
             // The first character is outside the WIN1254 code page. The headline quotes the first
             // offending character and the field's caption, and the detail names the code page and
             // column.
             post("ADI_SOYADI", QStringLiteral("Алексей Şahin"));
         },
         db::ErrorKind::TextNotInCodePage,
         QStringLiteral("\"Adı Soyadı\", veritabanının Türkçe kod sayfasında olmayan bir karakter içeriyor (\"А\")"),
         QStringLiteral("is not in WIN1254 (ADI_SOYADI)")},
        {"no such file", [&] { openFile(QDir(f.db().folder()).filePath(QStringLiteral("YOK.FDB"))); },
         db::ErrorKind::DatabaseMissing, QStringLiteral("Veritabanı dosyası açılamadı ("),
         QStringLiteral("No such file")},
        {"not a database", [&] { openFile(junk); }, db::ErrorKind::DatabaseMissing,
         QStringLiteral("Veritabanı dosyası açılamadı ("), QStringLiteral("not a valid database")},
    };
    for (const Case &c : cases) {
        const db::Error e = errorOf(c.action);
        QVERIFY2(e.kind() == c.kind, c.name);
        QVERIFY2(e.headline().startsWith(c.headline), qPrintable(e.headline()));
        QVERIFY2(e.detail().contains(c.detail), qPrintable(e.detail()));
        QVERIFY2(!e.headline().contains(c.detail), c.name);  // the engine's words are not the headline
        QCOMPARE(list->state(), db::Dataset::State::Browse);
    }

    // Another program has the file open with its own embedded engine: only a
    // server lets several desks share it.
    const QString other2 = f.db().createCompanyDatabase(QStringLiteral("OTHER.FDB"));
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // isql runs quietly as a separate process opening the file.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-password"), QString::fromLatin1(TestDb::password), other2});
    QVERIFY(isql.waitForStarted());
    // Waits until isql has answered "ready", so the file is surely open before this desk tries.
    // Each wait lasts at most 5000 ms, and the loop also ends when no more output comes.
    isql.write("select 'ready' from rdb$database;\n");
    QByteArray seen;
    while (!seen.contains("ready") && isql.waitForReadyRead(5000))
        seen += isql.readAll();
    // Opening the file isql holds must fail as DatabaseInUse.
    const db::Error inUse = errorOf([&] { openFile(other2); });
    // Quits isql and waits for it, so the process does not outlive the test.
    isql.write("quit;\n");
    isql.closeWriteChannel();
    isql.waitForFinished();
    QCOMPARE(inUse.kind(), db::ErrorKind::DatabaseInUse);
    QVERIFY2(inUse.headline().contains(QStringLiteral("Firebird sunucusu")), qPrintable(inUse.headline()));
    QVERIFY(inUse.headline().contains(QStringLiteral("\"Several desks\"")));
    QVERIFY(inUse.detail().contains(QStringLiteral("Database already opened with engine instance")));
}

// A unit is underway when this desk's connection is killed. The commit reports the loss once, and
// the broken unit can only be rolled back. The next unit reconnects both this database and the
// catalogue, then re-reads the lists.
void TestDesks::lostConnectionIsMadeAgainByTheNextAction()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ali"));
    // A separate TestDb for the catalogue, so two independent connections must both be restored.
    TestDb catalogueDb;
    TFrm_DataModule_Firma catalogue;
    catalogue.IBDatabase->setDatabaseName(catalogueDb.createCatalogDatabase());
    catalogue.IBDatabase->open();
    catalogue.Tbl_Firmalar->open();
    db::Dataset *list = dm->Tbl_Ziyaretci_Giris;
    list->open();
    OtherDesk other(f.databasePath());

    // A unit is running (an exit posted, a form open) when the server goes.
    auto work = std::make_unique<db::UnitOfWork>(dm->Transaction, QList<db::Dataset *>{list});
    list->setValue(QStringLiteral("TEL"), QStringLiteral("posted"));
    // The edit reaches the server inside the transaction but is never committed, so the lost
    // connection takes it with it.
    list->post();
    // Ends this desk's connection from outside; every check after this expects it gone.
    other.kill(dm->Transaction);
    // Committed by the other desk, so the re-read after reconnecting must show it.
    other.run(QStringLiteral("insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS) values (2, 'Banu', :G)"),
              {{QStringLiteral("G"), kEntry}});

    const db::Error lost = errorOf([&] { work->commit(); });
    QCOMPARE(lost.kind(), db::ErrorKind::ConnectionLost);
    QVERIFY(lost.headline().startsWith(QStringLiteral("Veritabanı bağlantısı koptu")));
    QVERIFY(dm->Database->isLost());
    QVERIFY(dm->Transaction->isBroken());
    // Told once: the same loss met again before the next action stays quiet.
    QVERIFY(!lost.alreadyShown());
    lost.markShown();
    // Constructing the Query alone already meets the lost connection and throws.
    const db::Error again = errorOf([&] { db::Query(dm->Transaction, QStringLiteral("select 1 from RDB$DATABASE")); });
    QCOMPARE(again.kind(), db::ErrorKind::ConnectionLost);
    QVERIFY(again.alreadyShown());
    // The broken unit cannot be carried on in a new transaction; rolling it
    // back never fails and leaves the list browsing.
    QVERIFY_THROWS_EXCEPTION(db::Error, work->commit());
    // Destroying the unit rolls it back. That clears the broken state and leaves the list
    // browsing.
    work.reset();
    QVERIFY(!dm->Transaction->isBroken());
    QCOMPARE(list->state(), db::Dataset::State::Browse);

    // The catalogue shares the server: it is found gone too and made again.
    other.kill(catalogue.IBTransaction);
    {
        // Starting the next unit is the action that reconnects: after its constructor neither
        // database reports lost.
        db::UnitOfWork next(dm->Transaction, {list});
        QVERIFY(!dm->Database->isLost());
        QVERIFY(!catalogue.IBDatabase->isLost());
        // The lists were read again: the other desk's visit is there, the
        // lost change is not.
        QCOMPARE(list->recordCount(), 2);
        QVERIFY(list->locate(QStringLiteral("ID"), 1));
        // The value posted before the loss was never committed, so TEL is empty again.
        QVERIFY(list->isNull(QStringLiteral("TEL")));
        list->setValue(QStringLiteral("TEL"), QStringLiteral("after"));
        next.commit();
    }
    QCOMPARE(other.scalar(QStringLiteral("select TEL from ZIYARETCI where ID = 1")).toString(), QStringLiteral("after"));
    // The catalogue list can still be read whole over its new connection.
    catalogue.Tbl_Firmalar->fullRefresh();
    catalogue.IBDatabase->close();
}

// A refresh that fails partway must leave the list as it was: same rows, same current row, same
// values.
void TestDesks::failedRereadKeepsTheRows()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ali"));
    addVisit(f, 2, QStringLiteral("Banu"));
    // A list whose reading fails on a row the other desk writes.
    db::Dataset list(QStringLiteral("Tbl_Probe"), dm->Transaction);
    // The PAY column divides by ZIYARETCI_SAYISI, so one row holding 0 makes reading the list
    // fail.
    list.setSelectSql(QStringLiteral("select ID, ADI_SOYADI, 10 / ZIYARETCI_SAYISI as PAY from ZIYARETCI"));
    list.open();
    list.setCurrentRow(1);
    OtherDesk other(f.databasePath());
    // Committed by the other desk, so the next read meets the division by zero on visit 2.
    other.run(QStringLiteral("update ZIYARETCI set ZIYARETCI_SAYISI = 0 where ID = 2"));

    // The refresh throws, and the headline ends by saying the last rows read are still shown.
    const db::Error e = errorOf([&] { list.fullRefresh(); });
    QVERIFY(e.headline().endsWith(QStringLiteral("Liste yenilenemedi; son okunan kayıtlar gösteriliyor.")));
    QCOMPARE(list.recordCount(), 2);
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(list.value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Banu"));
}

// Reset signals count whole re-reads; everything else must come from the change log row by row.
// Each refresh is compared with a read from scratch. Only a department rename and a log cleared
// past the list's last read may reset a list.
void TestDesks::listsLearnWhatChanged()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    f.exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (1, 'Satış')"));
    const QStringList names{QStringLiteral("Ali"), QStringLiteral("Banu"), QStringLiteral("Can"),
                            QStringLiteral("Derya"), QStringLiteral("Ece"), QStringLiteral("Filiz"),
                            QStringLiteral("Gül")};
    for (int id = 1; id <= names.size(); ++id)
        addVisit(f, id, names[id - 1]);
    // Every visit names department 1, so renaming it later changes every row's view.
    f.exec(QStringLiteral("update ZIYARETCI set DEPARTMAN_ID = 1"));
    // IDs 5 to 7 are given an exit, so at the start inside holds 1 to 4 and left holds 5 to 7.
    f.exec(QStringLiteral("update ZIYARETCI set CIKIS = :C, GIRIS_CIKIS = 2 where ID > 4"),
           {{QStringLiteral("C"), kTheirExit}});
    db::Dataset *inside = dm->Tbl_Ziyaretci_Giris;
    db::Dataset *left = dm->Tbl_Ziyaretci_Cikis;
    inside->open();
    left->open();
    QSignalSpy insideResets(inside, &db::Dataset::reset);
    QSignalSpy leftResets(left, &db::Dataset::reset);

    // The other desk changes, moves, deletes and adds visits, and holds one
    // change uncommitted while this desk saves.
    OtherDesk other(f.databasePath());
    // Worked through: 1 renamed stays inside, 2 exits and moves to left, 6 is deleted from left, 8
    // is added already exited, and 4's change is held uncommitted. That gives inside {1, 3, 4} and
    // left {2, 5, 7, 8}.
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Deniz' where ID = 1"));
    other.run(QStringLiteral("update ZIYARETCI set CIKIS = :C, GIRIS_CIKIS = 2 where ID = 2"),
              {{QStringLiteral("C"), kTheirExit}});
    other.run(QStringLiteral("delete from ZIYARETCI where ID = 6"));
    other.run(QStringLiteral("insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
                             "values (8, 'Hale', :G, :C, 2)"),
              {{QStringLiteral("G"), kEntry}, {QStringLiteral("C"), kTheirExit}});
    other.run(QStringLiteral("update ZIYARETCI set TEL = '555' where ID = 4"), {}, true);
    {
        // This desk saves visit 3 while the other desk holds visit 4; different rows, so no
        // conflict.
        db::UnitOfWork work(dm->Transaction, {inside});
        QVERIFY(inside->locate(QStringLiteral("ID"), 3));
        inside->setValue(QStringLiteral("TEL"), QStringLiteral("222"));
        work.commit();
    }
    inside->fullRefresh();
    left->fullRefresh();
    QCOMPARE(contentOf(*inside), rereadOf(*inside));
    QCOMPARE(contentOf(*left), rereadOf(*left));
    QCOMPARE(contentOf(*inside).keys(), (QList<qint64>{1, 3, 4}));
    QCOMPARE(contentOf(*left).keys(), (QList<qint64>{2, 5, 7, 8}));
    // The refresh kept the current row on the visit just edited, not on an index.
    QCOMPARE(inside->value(QStringLiteral("ID")).toLongLong(), 3);   // the current row stays on its visit
    // Only the changed rows were read: neither list was read again whole.
    QCOMPARE(insideResets.count(), 0);
    QCOMPARE(leftResets.count(), 0);

    // The change held meanwhile shows once it is committed.
    other.commit();
    inside->fullRefresh();
    QCOMPARE(contentOf(*inside), rereadOf(*inside));
    QVERIFY(inside->locate(QStringLiteral("ID"), 4));
    QCOMPARE(inside->value(QStringLiteral("TEL")).toString(), QStringLiteral("555"));
    QCOMPARE(insideResets.count(), 0);

    // A department renamed changes every row that names it: read everything.
    other.run(QStringLiteral("update DEPARTMAN set DEPARTMAN_ADI = 'Pazarlama' where ID = 1"));
    left->fullRefresh();
    QCOMPARE(contentOf(*left), rereadOf(*left));
    QCOMPARE(leftResets.count(), 1);

    // The log cleared past what a list read (another desk logging in): the
    // list reads everything once, then follows the log again.
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Ayla' where ID = 5"));
    // Clears the log with a limit of 0; the query below confirms no entry lies under the
    // GEN_DEGISIKLIK_SINIR value. The list's last-read position now lies before what the log
    // keeps, so its next refresh must read everything.
    db::ChangeLog::clearOld(dm->Database, 0);
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from DEGISIKLIK where ISLEM_NO < "
                                     "gen_id(GEN_DEGISIKLIK_SINIR, 0)")).toInt(), 0);
    left->fullRefresh();
    QCOMPARE(contentOf(*left), rereadOf(*left));
    QCOMPARE(leftResets.count(), 2);
    // After that single reset the list follows the log again, so the count stays at 2.
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Aylin' where ID = 5"));
    left->fullRefresh();
    QCOMPARE(contentOf(*left), rereadOf(*left));
    QCOMPARE(leftResets.count(), 2);
}

// Keys as the list shows them, in its order.
QList<qint64> keysOf(const db::Dataset &list)
{
    QList<qint64> keys;
    for (int r = 0; r < list.recordCount(); ++r)
        keys << list.value(r, QStringLiteral("ID")).toLongLong();
    return keys;
}

// Rows are added in a scrambled key order and the list keeps that order. Rows that join the list
// since the last read are appended in the order they arrive, rows that leave drop out, and the
// current row keeps its visit. No step here may reset a list.
void TestDesks::changedRowsAreFoundWhereverTheyAreListed()
{
    // Visits stored out of key order: the list reads them that way.
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    // Advances the generator by 100, so any key it hands out later stays clear of the explicit IDs
    // 1 to 8.
    f.scalar(QStringLiteral("select gen_id(GEN_ZIYARETCI_ID, 100) from RDB$DATABASE"));
    // Inserted as 5, 2, 8, 1, 7, 3; all but 3 are given an exit, so left starts as {5, 2, 8, 1, 7}
    // and inside holds 3.
    const QList<int> stored{5, 2, 8, 1, 7, 3};
    for (int id : stored) {
        addVisit(f, id, QStringLiteral("Ziyaretçi %1").arg(id));
        if (id != 3)
            f.exec(QStringLiteral("update ZIYARETCI set CIKIS = :C, GIRIS_CIKIS = 2 where ID = :ID"),
                   {{QStringLiteral("C"), kTheirExit}, {QStringLiteral("ID"), id}});
    }
    // A picture on the first left row, changed later to check that blob values are refreshed too.
    f.exec(QStringLiteral("update ZIYARETCI set RESIM = :R where ID = 5"), {{QStringLiteral("R"), QByteArray("eski")}});
    db::Dataset *inside = dm->Tbl_Ziyaretci_Giris;
    db::Dataset *left = dm->Tbl_Ziyaretci_Cikis;
    inside->open();
    left->open();
    QCOMPARE(keysOf(*left), (QList<qint64>{5, 2, 8, 1, 7}));
    QCOMPARE(left->value(0, QStringLiteral("RESIM")).toByteArray(), QByteArray("eski"));
    QSignalSpy leftResets(left, &db::Dataset::reset);
    QSignalSpy insideResets(inside, &db::Dataset::reset);
    // Both conditions are needed: contentOf collapses duplicate keys, so a row listed twice could
    // otherwise pass.
    const auto sameAsReread = [](const db::Dataset &list) {
        const QList<qint64> keys = keysOf(list);
        return QSet<qint64>(keys.cbegin(), keys.cend()).size() == keys.size() && contentOf(list) == rereadOf(list);
    };
    const auto exit = [](OtherDesk &desk, int id) {
        desk.run(QStringLiteral("update ZIYARETCI set CIKIS = :C, GIRIS_CIKIS = 2 where ID = :ID"),
                 {{QStringLiteral("C"), kTheirExit}, {QStringLiteral("ID"), id}});
    };
    const auto comeBack = [](OtherDesk &desk, int id) {
        desk.run(QStringLiteral("update ZIYARETCI set CIKIS = null, GIRIS_CIKIS = 1 where ID = :ID"),
                 {{QStringLiteral("ID"), id}});
    };

    OtherDesk other(f.databasePath());
    // The current row is 7, in the middle, with changes on both sides of it.
    QVERIFY(left->locate(QStringLiteral("ID"), 7));
    // Rows leave, change and come in, on either side of the current one.
    comeBack(other, 2);
    other.run(QStringLiteral("delete from ZIYARETCI where ID = 8"));
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Deniz' where ID = 1"));
    other.run(QStringLiteral("update ZIYARETCI set RESIM = :R where ID = 5"),
              {{QStringLiteral("R"), QByteArray("yeni")}});
    exit(other, 3);
    addVisit(f, 4, QStringLiteral("Ziyaretçi 4"));
    exit(other, 4);
    left->fullRefresh();
    QVERIFY(sameAsReread(*left));
    QCOMPARE(keysOf(*left), (QList<qint64>{5, 1, 7, 3, 4}));
    QCOMPARE(left->value(QStringLiteral("ID")).toLongLong(), 7);
    QCOMPARE(left->value(0, QStringLiteral("RESIM")).toByteArray(), QByteArray("yeni"));

    // A row gone comes back, a row come in since the read changes and goes.
    exit(other, 2);
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Ece' where ID = 4"));
    comeBack(other, 3);
    left->fullRefresh();
    QVERIFY(sameAsReread(*left));
    QCOMPARE(keysOf(*left), (QList<qint64>{5, 1, 7, 4, 2}));
    // 4 leaves and 2 is renamed in place: {5, 1, 7, 2}.
    comeBack(other, 4);
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Filiz' where ID = 2"));
    left->fullRefresh();
    QVERIFY(sameAsReread(*left));
    QCOMPARE(keysOf(*left), (QList<qint64>{5, 1, 7, 2}));

    // A row this desk inserted amid the list, then rows after it changed.
    inside->fullRefresh();
    QVERIFY(inside->recordCount() >= 2);
    // The new row goes in after the current first row, so it must sit at index 1 once committed.
    inside->first();
    {
        db::UnitOfWork work(dm->Transaction, {inside});
        inside->insert();
        inside->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Gül"));
        inside->setValue(QStringLiteral("GIRIS"), kEntry);
        work.commit();
    }
    // Read after commit, so the list now carries the key stored for the new row.
    const qint64 added = inside->value(QStringLiteral("ID")).toLongLong();
    QCOMPARE(keysOf(*inside).indexOf(added), 1);
    // The other desk changes a row after the inserted one and the inserted row itself. The refresh
    // must find both where they sit and keep the current row on the insert.
    const qint64 last = keysOf(*inside).last();
    other.run(QStringLiteral("update ZIYARETCI set ADI_SOYADI = 'Hale' where ID = :ID"),
              {{QStringLiteral("ID"), last}});
    other.run(QStringLiteral("update ZIYARETCI set TEL = '555' where ID = :ID"), {{QStringLiteral("ID"), added}});
    inside->fullRefresh();
    QVERIFY(sameAsReread(*inside));
    QCOMPARE(inside->value(QStringLiteral("ID")).toLongLong(), added);
    // An exit for the inserted row removes it from the inside list.
    exit(other, int(added));
    inside->fullRefresh();
    QVERIFY(sameAsReread(*inside));
    QVERIFY(!keysOf(*inside).contains(added));

    // Every step above followed the log: no list was read again whole.
    QCOMPARE(leftResets.count(), 0);
    QCOMPARE(insideResets.count(), 0);
}

// Runs the tests with a non-GUI application object, as needed for a process without a display.
QTEST_GUILESS_MAIN(TestDesks)
#include "tst_desks.moc"
