// The rules the company database keeps by itself: entry and card-return
// state of new stays, the duration, declared defaults, the card state that
// follows visits and vehicle stays (also between two workstations), and
// references that are cleared when a definition row is deleted.
//
// Rows are written with the program's own insert statement, which names
// every column: a value the program does not set arrives as NULL.

#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using testsupport::TestDb;

namespace {

const QDateTime entry(QDate(2024, 3, 14), QTime(9, 15, 0));

class Company {
public:
    explicit Company(TestDb &testDb) : path(testDb.createCompanyDatabase())
    {
        database.setDatabaseName(path);
        database.setUserName(QString::fromLatin1(TestDb::user));
        database.setPassword(QString::fromLatin1(TestDb::password));
        database.open();
        t = std::make_unique<db::Transaction>(&database);
    }

    // The insert statement of the dataset that creates rows of the table.
    QString insertSql(const QString &table) const
    {
        if (table == QLatin1String("ZIYARETCI"))
            return module.Tbl_Ziyaretci_Giris->insertSql();
        if (table == QLatin1String("ARAC"))
            return module.Tbl_Arac_Giris->insertSql();
        if (table == QLatin1String("PDKS"))
            return module.Tbl_Pdks_Giris->insertSql();
        if (table == QLatin1String("ZIYARETCI_KARTI"))
            return module.Tbl_Ziyaretci_Karti->insertSql();
        if (table == QLatin1String("DEPARTMAN"))
            return module.Tbl_Departman->insertSql();
        if (table == QLatin1String("PERSONEL"))
            return module.Tbl_Personel->insertSql();
        qFatal("no insert statement for %s", qPrintable(table));
    }

    qint64 insert(const QString &table, QVariantMap values, db::Transaction *in = nullptr)
    {
        db::Transaction *tr = in ? in : t.get();
        const qint64 id = db::nextGeneratorValue(tr, QStringLiteral("GEN_%1_ID").arg(table));
        values.insert(QStringLiteral("ID"), id);
        db::execute(tr, insertSql(table), values);
        return id;
    }

    qint64 card(const QString &number)
    {
        return insert(QStringLiteral("ZIYARETCI_KARTI"), {{QStringLiteral("KART_NO"), number}});
    }

    QVariant value(const QString &sql, const QVariantMap &params = {}, db::Transaction *in = nullptr)
    {
        db::Query q(in ? in : t.get(), sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }

    QVariant column(const QString &table, qint64 id, const QString &column)
    {
        // Table and column names are the test's own constants.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(column, table), {{QStringLiteral("ID"), id}});
    }

    int cardState(qint64 cardId)
    {
        return column(QStringLiteral("ZIYARETCI_KARTI"), cardId, QStringLiteral("KART_DURUM")).toInt();
    }

    void set(const QString &table, qint64 id, const QString &column, const QVariant &v)
    {
        db::execute(t.get(), QStringLiteral("UPDATE %1 SET %2 = :V WHERE ID = :ID").arg(table, column),
                    {{QStringLiteral("V"), v}, {QStringLiteral("ID"), id}});
    }

    QString path;
    TFrm_DataModule module;
    db::Database database;
    std::unique_ptr<db::Transaction> t;
};

}  // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void stayLifecycle_data();
    void stayLifecycle();
    void declaredDefaults_data();
    void declaredDefaults();
    void definitionRowsInsertedWithNulls();
    void cardStateFollowsStays_data();
    void cardStateFollowsStays();
    void cardHeldElsewhereIsRefusedOnlyWhenTaken();
    void concurrentHandOutOfOneCard();
    void deletingDefinitionsClearsReferences();
};

void TestSchema::stayLifecycle_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("hasCard");
    QTest::newRow("visit") << QStringLiteral("ZIYARETCI") << true;
    QTest::newRow("vehicle") << QStringLiteral("ARAC") << true;
    QTest::newRow("attendance") << QStringLiteral("PDKS") << false;
}

void TestSchema::stayLifecycle()
{
    QFETCH(QString, table);
    QFETCH(bool, hasCard);
    TestDb testDb;
    Company c(testDb);

    const qint64 id = c.insert(table, {{QStringLiteral("GIRIS"), entry}});
    QCOMPARE(c.column(table, id, QStringLiteral("GIRIS_CIKIS")).toInt(), 1);
    if (hasCard)
        QCOMPARE(c.column(table, id, QStringLiteral("ZIYARETCI_KARTI_TESLIMI")).toInt(), 1);
    QVERIFY(c.column(table, id, QStringLiteral("SURE")).isNull());

    // Exit 90 minutes later: exactly one and a half hours.
    c.set(table, id, QStringLiteral("CIKIS"), entry.addSecs(90 * 60));
    QCOMPARE(c.column(table, id, QStringLiteral("SURE")).toDouble(), 1.5);
    // To the second, not rounded to minutes.
    c.set(table, id, QStringLiteral("CIKIS"), entry.addSecs(2 * 3600 + 15 * 60 + 36));
    QCOMPARE(c.column(table, id, QStringLiteral("SURE")).toDouble(), 2.26);
    // A corrected entry time recomputes it too.
    c.set(table, id, QStringLiteral("GIRIS"), entry.addSecs(36));
    QCOMPARE(c.column(table, id, QStringLiteral("SURE")).toDouble(), 2.25);

    // Exit cancelled: inside again, no duration.
    c.set(table, id, QStringLiteral("CIKIS"), QVariant());
    QVERIFY(c.column(table, id, QStringLiteral("SURE")).isNull());

    // A value the program gives is kept.
    const qint64 left = c.insert(table, {{QStringLiteral("GIRIS"), entry},
                                         {QStringLiteral("CIKIS"), entry.addSecs(45 * 60)},
                                         {QStringLiteral("GIRIS_CIKIS"), 2}});
    QCOMPARE(c.column(table, left, QStringLiteral("GIRIS_CIKIS")).toInt(), 2);
    QCOMPARE(c.column(table, left, QStringLiteral("SURE")).toDouble(), 0.75);
}

void TestSchema::declaredDefaults_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("expected");
    QTest::newRow("visitors in a party") << "ZIYARETCI" << "ZIYARETCI_SAYISI" << 1;
    QTest::newRow("visit inside") << "ZIYARETCI" << "GIRIS_CIKIS" << 1;
    QTest::newRow("visit card not back") << "ZIYARETCI" << "ZIYARETCI_KARTI_TESLIMI" << 1;
    QTest::newRow("vehicle inside") << "ARAC" << "GIRIS_CIKIS" << 1;
    QTest::newRow("vehicle card not back") << "ARAC" << "ZIYARETCI_KARTI_TESLIMI" << 1;
    QTest::newRow("attendance inside") << "PDKS" << "GIRIS_CIKIS" << 1;
    QTest::newRow("card free") << "ZIYARETCI_KARTI" << "KART_DURUM" << 0;
    QTest::newRow("card in use") << "ZIYARETCI_KARTI" << "AKTIF_PASIF" << 1;
    QTest::newRow("staff active") << "PERSONEL" << "AKTIF_PASIF" << 1;
    QTest::newRow("visitor not black-listed") << "ZIYARETCI_ARSIV" << "KARA_LISTE" << 0;
    QTest::newRow("vehicle not black-listed") << "ARAC_ARSIV" << "KARA_LISTE" << 0;
}

void TestSchema::declaredDefaults()
{
    // Declared defaults are what a new row of the windows' datasets starts
    // with; a row inserted without the column takes them as well.
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, expected);
    TestDb testDb;
    Company c(testDb);
    const QVariant source = c.value(
        QStringLiteral("SELECT COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) FROM RDB$RELATION_FIELDS RF "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"),
        {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}});
    QCOMPARE(source.toString().simplified().toUpper(), QStringLiteral("DEFAULT %1").arg(expected));

    db::execute(c.t.get(), QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(table));
    QCOMPARE(c.column(table, 1, column).toInt(), expected);
}

void TestSchema::definitionRowsInsertedWithNulls()
{
    // A card written with every column but the number empty must still be
    // offered for a visit (free and in use).
    TestDb testDb;
    Company c(testDb);
    const qint64 card = c.card(QStringLiteral("7"));
    QCOMPARE(c.cardState(card), 0);
    QCOMPARE(c.column(QStringLiteral("ZIYARETCI_KARTI"), card, QStringLiteral("AKTIF_PASIF")).toInt(), 1);
}

void TestSchema::cardStateFollowsStays_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("visit") << QStringLiteral("ZIYARETCI");
    QTest::newRow("vehicle") << QStringLiteral("ARAC");
}

void TestSchema::cardStateFollowsStays()
{
    QFETCH(QString, table);
    TestDb testDb;
    Company c(testDb);
    const qint64 card1 = c.card(QStringLiteral("1"));
    const qint64 card2 = c.card(QStringLiteral("2"));
    const QString kart = QStringLiteral("ZIYARETCI_KART_ID");
    const QString teslim = QStringLiteral("ZIYARETCI_KARTI_TESLIMI");

    const qint64 stay = c.insert(table, {{QStringLiteral("GIRIS"), entry}, {kart, card1}});
    QCOMPARE(c.cardState(card1), 1);   // inside with the card

    c.set(table, stay, teslim, 2);       // exit, card handed back
    QCOMPARE(c.cardState(card1), 0);
    c.set(table, stay, teslim, 1);       // exit cancelled
    QCOMPARE(c.cardState(card1), 1);

    c.set(table, stay, kart, card2);     // entry corrected to another card
    QCOMPARE(c.cardState(card1), 0);
    QCOMPARE(c.cardState(card2), 1);

    // A stay entered with the card already handed back holds nothing.
    c.insert(table, {{QStringLiteral("GIRIS"), entry}, {kart, card1}, {teslim, 2}});
    QCOMPARE(c.cardState(card1), 0);

    db::execute(c.t.get(), QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(table), {{QStringLiteral("ID"), stay}});
    QCOMPARE(c.cardState(card2), 0);
}

void TestSchema::cardHeldElsewhereIsRefusedOnlyWhenTaken()
{
    TestDb testDb;
    Company c(testDb);
    const qint64 card = c.card(QStringLiteral("1"));
    const qint64 other = c.card(QStringLiteral("2"));
    const QString kart = QStringLiteral("ZIYARETCI_KART_ID");
    const QString teslim = QStringLiteral("ZIYARETCI_KARTI_TESLIMI");
    const QString z = QStringLiteral("ZIYARETCI");
    const QString a = QStringLiteral("ARAC");

    const qint64 visit = c.insert(z, {{QStringLiteral("GIRIS"), entry}, {kart, card}});

    // Handing the same card to a new visitor or a vehicle is refused with a
    // message the operator can act on; nothing is written.
    for (const QString &table : {z, a}) {
        try {
            c.insert(table, {{QStringLiteral("GIRIS"), entry}, {kart, card}});
            QFAIL("a card that is out was handed out again");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide.")),
                     qPrintable(e.message()));
        }
        QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ZIYARETCI_KART_ID = :K").arg(table),
                         {{QStringLiteral("K"), card}})
                     .toInt(),
                 table == z ? 1 : 0);
    }

    // Choosing it for another stay is refused as well.
    const qint64 vehicle = c.insert(a, {{QStringLiteral("GIRIS"), entry}, {kart, other}});
    QVERIFY_THROWS_EXCEPTION(db::Error, c.set(a, vehicle, kart, card));
    QCOMPARE(c.column(a, vehicle, kart).toLongLong(), other);

    // The visitor leaves with the card handed back; the vehicle takes it.
    c.set(z, visit, teslim, 2);
    c.set(a, vehicle, kart, card);
    QCOMPARE(c.cardState(card), 1);
    QCOMPARE(c.cardState(other), 0);

    // Cancelling the visitor's exit would take the card out again while the
    // vehicle holds it: refused the same way, nothing changes.
    QVERIFY_THROWS_EXCEPTION(db::Error, c.set(z, visit, teslim, 1));
    QCOMPARE(c.column(z, visit, teslim).toInt(), 2);
    QCOMPARE(c.cardState(card), 1);

    // Once the vehicle has handed it back, the visit may have it again.
    c.set(a, vehicle, teslim, 2);
    QCOMPARE(c.cardState(card), 0);
    c.set(z, visit, teslim, 1);
    QCOMPARE(c.cardState(card), 1);
}

void TestSchema::concurrentHandOutOfOneCard()
{
    TestDb testDb;
    Company first(testDb);
    const qint64 card = first.card(QStringLiteral("1"));
    first.t->commit();

    // A second workstation on the same database.
    db::Database secondDb;
    secondDb.setDatabaseName(first.path);
    secondDb.setUserName(QString::fromLatin1(TestDb::user));
    secondDb.setPassword(QString::fromLatin1(TestDb::password));
    secondDb.open();
    db::Transaction second(&secondDb);

    const QVariantMap visit{{QStringLiteral("GIRIS"), entry}, {QStringLiteral("ZIYARETCI_KART_ID"), card},
                            {QStringLiteral("ADI_SOYADI"), QStringLiteral("Birinci")}};
    const qint64 firstVisit = first.insert(QStringLiteral("ZIYARETCI"), visit);

    // Both saw the card free; the second hand-out fails at once.
    QVariantMap secondVisit = visit;
    secondVisit.insert(QStringLiteral("ADI_SOYADI"), QStringLiteral("İkinci"));
    QElapsedTimer timer;
    timer.start();
    try {
        first.insert(QStringLiteral("ZIYARETCI"), secondVisit, &second);
        QFAIL("two workstations handed out the same card");
    } catch (const db::Error &e) {
        QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
    }
    QVERIFY(timer.elapsed() < 5000);
    second.rollback();

    first.t->commit();
    // Once the first is committed, the second is told why.
    QVERIFY_THROWS_EXCEPTION(db::Error, first.insert(QStringLiteral("ZIYARETCI"), secondVisit, &second));
    second.rollback();

    // Nothing lost: the first visit holds the card, the second left no row.
    QCOMPARE(first.value(QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI")).toInt(), 1);
    QCOMPARE(first.column(QStringLiteral("ZIYARETCI"), firstVisit, QStringLiteral("ADI_SOYADI")).toString(),
             QStringLiteral("Birinci"));
    QCOMPARE(first.cardState(card), 1);

    // Handing back and taking a card on two workstations: the card row
    // is held by the first until it commits.
    first.set(QStringLiteral("ZIYARETCI"), firstVisit, QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
    QVERIFY_THROWS_EXCEPTION(db::Error, first.insert(QStringLiteral("ARAC"),
                                                     {{QStringLiteral("GIRIS"), entry},
                                                      {QStringLiteral("ZIYARETCI_KART_ID"), card}},
                                                     &second));
    second.rollback();
    first.t->commit();
    first.insert(QStringLiteral("ARAC"), {{QStringLiteral("GIRIS"), entry}, {QStringLiteral("ZIYARETCI_KART_ID"), card}},
                 &second);
    second.commit();
    QCOMPARE(first.cardState(card), 1);
}

void TestSchema::deletingDefinitionsClearsReferences()
{
    TestDb testDb;
    Company c(testDb);
    const qint64 dep = c.insert(QStringLiteral("DEPARTMAN"), {{QStringLiteral("DEPARTMAN_ADI"), QStringLiteral("Muhasebe")}});
    const qint64 staff = c.insert(QStringLiteral("PERSONEL"), {{QStringLiteral("PERSONEL_ADI"), QStringLiteral("Şule")},
                                                               {QStringLiteral("DEPARTMAN_ID"), dep}});
    const qint64 card = c.card(QStringLiteral("9"));
    const qint64 visit = c.insert(QStringLiteral("ZIYARETCI"), {{QStringLiteral("GIRIS"), entry},
                                                                {QStringLiteral("DEPARTMAN_ID"), dep},
                                                                {QStringLiteral("PERSONEL_ID"), staff},
                                                                {QStringLiteral("ZIYARETCI_KART_ID"), card}});
    const qint64 vehicle = c.insert(QStringLiteral("ARAC"), {{QStringLiteral("GIRIS"), entry},
                                                             {QStringLiteral("ZIYARETCI_KART_ID"), card},
                                                             {QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2}});
    const qint64 attendance = c.insert(QStringLiteral("PDKS"), {{QStringLiteral("GIRIS"), entry},
                                                                {QStringLiteral("PERSONEL_ID"), staff}});

    for (const char *table : {"DEPARTMAN", "PERSONEL", "ZIYARETCI_KARTI"})
        db::execute(c.t.get(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));

    const struct {
        const char *table;
        qint64 id;
        const char *column;
    } references[] = {
        {"ZIYARETCI", visit, "DEPARTMAN_ID"},
        {"ZIYARETCI", visit, "PERSONEL_ID"},
        {"ZIYARETCI", visit, "ZIYARETCI_KART_ID"},
        {"ARAC", vehicle, "ZIYARETCI_KART_ID"},
        {"PDKS", attendance, "PERSONEL_ID"},
    };
    for (const auto &r : references)
        QVERIFY2(c.column(QLatin1String(r.table), r.id, QLatin1String(r.column)).isNull(), r.column);
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI")).toInt(), 1);
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM ARAC")).toInt(), 1);
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM PDKS")).toInt(), 1);

    // A staff member whose department is deleted stays, without department.
    TestDb testDb2;
    Company c2(testDb2);
    const qint64 dep2 = c2.insert(QStringLiteral("DEPARTMAN"), {{QStringLiteral("DEPARTMAN_ADI"), QStringLiteral("Üretim")}});
    const qint64 staff2 = c2.insert(QStringLiteral("PERSONEL"), {{QStringLiteral("PERSONEL_ADI"), QStringLiteral("Işık")},
                                                                 {QStringLiteral("DEPARTMAN_ID"), dep2}});
    db::execute(c2.t.get(), QStringLiteral("DELETE FROM DEPARTMAN"));
    QCOMPARE(c2.column(QStringLiteral("PERSONEL"), staff2, QStringLiteral("PERSONEL_ADI")).toString(), QStringLiteral("Işık"));
    QVERIFY(c2.column(QStringLiteral("PERSONEL"), staff2, QStringLiteral("DEPARTMAN_ID")).isNull());
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
