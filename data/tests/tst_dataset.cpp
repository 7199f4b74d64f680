// The dataset against a real embedded database with a small schema of its
// own: a visit list joined to departments, declared defaults (column and
// domain), a generator and a trigger that fills a computed column.

#include "data/dataset/Dataset.h"
#include "data/dataset/SqlShape.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace db;
using testsupport::TestDb;

namespace {

// The schema every test runs on, executed in this order by initTestCase: the domain must exist
// before VISIT uses it for FLAG. The trigger fills SURE with the hours from GIRIS to CIKIS, and
// NULL while CIKIS is NULL; 90 minutes gives 1.5. KIND's default doubles its inner quotes, so it
// reads back as YENİ 'A'.
const QStringList kSchema{
    QStringLiteral("CREATE DOMAIN D_FLAG AS SMALLINT DEFAULT 0"),
    QStringLiteral("CREATE TABLE DEPT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(50))"),
    QStringLiteral("CREATE TABLE VISIT ("
                   " ID INTEGER NOT NULL PRIMARY KEY,"
                   " NAME VARCHAR(50),"
                   " DEPT_ID INTEGER,"
                   " GIRIS TIMESTAMP,"
                   " CIKIS TIMESTAMP,"
                   " STATE SMALLINT DEFAULT 1,"
                   " PARTY INTEGER DEFAULT 1,"
                   " KIND VARCHAR(20) DEFAULT 'YENİ ''A''',"
                   " FLAG D_FLAG,"
                   " SURE NUMERIC(18,4),"
                   " NOTE BLOB SUB_TYPE TEXT,"
                   " PHOTO BLOB SUB_TYPE BINARY)"),
    QStringLiteral("CREATE SEQUENCE GEN_VISIT_ID"),
    QStringLiteral("CREATE TRIGGER VISIT_SURE FOR VISIT BEFORE INSERT OR UPDATE AS BEGIN "
                   " IF (NEW.CIKIS IS NULL) THEN NEW.SURE = NULL; "
                   " ELSE NEW.SURE = DATEDIFF(SECOND FROM NEW.GIRIS TO NEW.CIKIS) / 3600.0; END"),
};

// Ends in a newline so that visits() can append a condition and an order as the select's tail.
// DEPT_NAME is the first column, which openReadsRowsWithoutStartingTheTransaction checks.
const QString kVisitSelect = QStringLiteral(
    "select dept.name as dept_name,\n"
    "visit.*\n"
    "from visit\n"
    "   left outer join dept on (visit.dept_id = dept.id)\n");

// Only VISIT's own columns, not the joined DEPT_NAME. insertSql and updateSql split this on ", "
// exactly, so the separator must stay as written.
const QString kVisitColumns = QStringLiteral("ID, NAME, DEPT_ID, GIRIS, CIKIS, STATE, PARTY, KIND, FLAG, SURE, NOTE, PHOTO");

// Gives each column a parameter of the same name, in the same order: "ID, NAME" becomes "(ID,
// NAME) VALUES (:ID, :NAME)".
QString insertSql()
{
    QStringList params;
    for (const QString &c : kVisitColumns.split(QStringLiteral(", ")))
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO VISIT (%1) VALUES (%2)").arg(kVisitColumns, params.join(QStringLiteral(", ")));
}

// Every column but the key is set, and the row is found by :OLD_ID, its key as it was read.
QString updateSql()
{
    QStringList sets;
    for (const QString &c : kVisitColumns.split(QStringLiteral(", ")))
        if (c != QLatin1String("ID"))
            sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE VISIT SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = :OLD_ID");
}

}  // namespace

// All tests share one database file, one connection m_db and one transaction m_tr. cleanup rolls
// m_tr back and empties both tables through a transaction of its own, so each test starts from
// empty tables whatever the previous one left.
class TestDataset : public QObject {
    Q_OBJECT

private:
    TestDb m_tdb;
    // Kept so that connect() can attach to the same file again for tests that need a second
    // connection.
    QString m_path;
    // Empty until companyListsTakeTodaysRange first creates the company database; its later data
    // rows reuse that database.
    QString m_companyPath;
    std::unique_ptr<Database> m_db;
    // Most tests post through this transaction. They commit it themselves where another connection
    // must see their rows.
    std::unique_ptr<Transaction> m_tr;

    // Each call makes a new attachment. The lock-conflict and closing tests need an attachment
    // other than m_db.
    std::unique_ptr<Database> connect()
    {
        auto db = std::make_unique<Database>();
        db->setDatabaseName(m_path);
        db->setUserName(QString::fromLatin1(TestDb::user));
        db->setPassword(QString::fromLatin1(TestDb::password));
        db->open();
        return db;
    }

    // A visit list like the program's: inside visits (STATE = 1), editable.
    std::unique_ptr<Dataset> visits(Transaction *tr, const QString &condition = QStringLiteral("WHERE VISIT.STATE=1"),
                                    const QString &order = QString())
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("Tbl_Visit"), tr);
        ds->setSelectSql(kVisitSelect + condition + QLatin1Char('\n') + order);
        // The refresh statement repeats the list's condition ANDed with the key; mid(6) drops
        // "WHERE ". A posted row that no longer meets the condition is then not found again, as
        // postedRowLeavingTheConditionKeepsItsValues shows. Lists whose tail is only an order, or
        // empty, refresh by key alone.
        if (condition.startsWith(QLatin1String("WHERE ")))
            ds->setRefreshSql(kVisitSelect + QStringLiteral("WHERE (") + condition.mid(6) +
                              QStringLiteral("\n) and (VISIT.ID = :OLD_ID)"));
        else
            ds->setRefreshSql(kVisitSelect + QStringLiteral("WHERE VISIT.ID = :OLD_ID"));
        ds->setInsertSql(insertSql());
        ds->setUpdateSql(updateSql());
        ds->setDeleteSql(QStringLiteral("DELETE FROM VISIT WHERE ID = :OLD_ID"));
        // ID takes the next GEN_VISIT_ID value when a row is inserted. A cancelled row does not
        // give its value back, as insertTakesDefaultsAndKey shows.
        ds->setUpdateTable(QStringLiteral("VISIT"), QStringLiteral("ID"), QStringLiteral("GEN_VISIT_ID"));
        // Shows SURE 1.5 as "1.50 Saat".
        ds->setDisplayFormat(QStringLiteral("SURE"), QStringLiteral(",0.00 Saat"));
        return ds;
    }

    // Writes straight through m_tr, around any dataset. GIRIS is fixed at 8:00, a null cikis
    // leaves the visit without an exit, and state 1 is the inside state that visits() lists by
    // default. The row stays uncommitted until the test commits m_tr.
    void addVisit(int id, const QString &name, const QVariant &cikis = QVariant(), int state = 1,
                  const QVariant &dept = QVariant())
    {
        execute(m_tr.get(),
                QStringLiteral("INSERT INTO VISIT (ID, NAME, GIRIS, CIKIS, STATE, DEPT_ID) VALUES (:ID, :N, :G, :C, :S, :D)"),
                {{"ID", id}, {"N", name}, {"G", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}, {"C", cikis},
                 {"S", state}, {"D", dept}});
    }

    // Reads the first column of the first row as an integer, with parameters bound by name. Tests
    // use it to check the database itself rather than a list's copy of it.
    qint64 scalar(Transaction *tr, const QString &sql, const QVariantMap &params = {})
    {
        Query q(tr, sql);
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }

    // The IDs in list order. recordCount counts only the rows a filter lets through, so after
    // setFilter this gives just the visible ones.
    QList<qint64> ids(const Dataset &ds)
    {
        QList<qint64> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, QStringLiteral("ID")).toLongLong();
        return out;
    }

private slots:
    // The schema is committed once here for every test; each test's rows are removed in cleanup.
    void initTestCase()
    {
        QVERIFY(m_tdb.isValid());
        m_path = m_tdb.createDatabase(QStringLiteral("DS.FDB"), QString());
        m_db = connect();
        m_tr = std::make_unique<Transaction>(m_db.get());
        for (const QString &ddl : kSchema)
            execute(m_tr.get(), ddl);
        m_tr->commit();
    }

    // The rollback comes first, so nothing a failed test left pending in m_tr survives. The
    // deletes then commit on their own transaction.
    void cleanup()
    {
        m_tr->rollback();
        Transaction t(m_db.get());
        execute(&t, QStringLiteral("DELETE FROM VISIT"));
        execute(&t, QStringLiteral("DELETE FROM DEPT"));
        t.commit();
    }

    void cleanupTestCase()
    {
        m_tr.reset();
        m_db.reset();
    }

    // Of the two rows, only the one with STATE 1 is listed. Opening leaves the transaction
    // inactive and emits one reset. Field names match without regard to case ("giris"), and an
    // unknown field throws. After close there are no rows, the current row is -1 and the state is
    // Inactive.
    void openReadsRowsWithoutStartingTheTransaction()
    {
        addVisit(1, QStringLiteral("Ayşe"));
        addVisit(2, QStringLiteral("Left"), QDateTime::currentDateTime(), 2);
        m_tr->commit();
        QVERIFY(!m_tr->isActive());
        auto ds = visits(m_tr.get());
        QSignalSpy resets(ds.get(), &Dataset::reset);
        ds->open();
        // Lists are read outside any unit of work.
        QVERIFY(!m_tr->isActive());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->currentRow(), 0);
        QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("Ayşe"));
        QCOMPARE(ds->fieldNames().first(), QStringLiteral("DEPT_NAME"));
        QCOMPARE(ds->fieldType(QStringLiteral("giris")), FieldType::DateTime);
        QVERIFY_THROWS_EXCEPTION(Error, ds->value(QStringLiteral("NO_SUCH_FIELD")));
        ds->close();
        QCOMPARE(ds->recordCount(), 0);
        QCOMPARE(ds->currentRow(), -1);
        QCOMPARE(ds->state(), Dataset::State::Inactive);
    }

    // nextGeneratorValue itself uses one value, so the inserted row's key is before + 1. The
    // cancelled row keeps that value, and append gets before + 2. The stored check 110 is STATE 1
    // × 100 + PARTY 1 × 10 + FLAG 0: the column and domain defaults were all written.
    void insertTakesDefaultsAndKey()
    {
        auto ds = visits(m_tr.get());
        ds->open();
        const qint64 before = nextGeneratorValue(m_tr.get(), QStringLiteral("GEN_VISIT_ID"));
        ds->insert();
        QCOMPARE(ds->state(), Dataset::State::Insert);
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), before + 1);
        QCOMPARE(ds->value(QStringLiteral("STATE")).toLongLong(), 1);
        QCOMPARE(ds->value(QStringLiteral("PARTY")).toLongLong(), 1);
        QCOMPARE(ds->value(QStringLiteral("KIND")).toString(), QStringLiteral("YENİ 'A'"));
        QCOMPARE(ds->value(QStringLiteral("FLAG")).toLongLong(), 0);  // from the domain
        QVERIFY(ds->isNull(QStringLiteral("DEPT_NAME")));             // joined column: no default
        // A cancelled new row has used its key.
        ds->cancel();
        QCOMPARE(ds->recordCount(), 0);
        ds->append();
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), before + 2);
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("Mehmet"));
        ds->post();
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT STATE * 100 + PARTY * 10 + FLAG FROM VISIT WHERE ID = :ID"),
                        {{"ID", before + 2}}),
                 110);
    }

    // SURE stays null while typing and is filled only when the post reads the row back after the
    // trigger has run: 90 minutes gives 1.5. An empty name is written as NULL both on insert and
    // on a later edit.
    void postRereadsTriggerValuesAndFormats()
    {
        auto ds = visits(m_tr.get());
        ds->open();
        ds->insert();
        const QDateTime in(QDate(2024, 3, 5), QTime(9, 7));
        ds->setValue(QStringLiteral("GIRIS"), in);
        ds->setValue(QStringLiteral("CIKIS"), in.addSecs(90 * 60));
        ds->setValue(QStringLiteral("NAME"), QString());  // empty text is stored as NULL
        ds->setValue(QStringLiteral("NOTE"), QStringLiteral("Not: çiçek"));
        QVERIFY(ds->isNull(QStringLiteral("SURE")));
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("SURE")).toDouble(), 1.5);
        QCOMPARE(ds->displayText(QStringLiteral("SURE")), QStringLiteral("1.50 Saat"));
        QCOMPARE(ds->displayText(QStringLiteral("GIRIS")), QStringLiteral("05.03.2024 09:07 "));
        QCOMPARE(ds->value(QStringLiteral("NOTE")).toString(), QStringLiteral("Not: çiçek"));
        const QVariant id = ds->value(QStringLiteral("ID"));
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE ID = :ID AND NAME IS NULL"),
                        {{"ID", id}}),
                 1);

        // Editing: typing into a browsed row starts the edit; empty text again NULL.
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("Zeynep"));
        QCOMPARE(ds->state(), Dataset::State::Edit);
        ds->post();
        ds->setValue(QStringLiteral("NAME"), QLatin1String(""));
        ds->post();
        QVERIFY(ds->isNull(QStringLiteral("NAME")));
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE NAME IS NULL")), 1);
    }

    // STATE 2 takes row 1 out of the refresh condition. post then keeps the values it sent, and
    // only fullRefresh drops the row, leaving {2}.
    void postedRowLeavingTheConditionKeepsItsValues()
    {
        addVisit(1, QStringLiteral("A"));
        addVisit(2, QStringLiteral("B"));
        auto ds = visits(m_tr.get());
        ds->open();
        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        ds->edit();
        ds->setValue(QStringLiteral("STATE"), 2);
        ds->setValue(QStringLiteral("CIKIS"), QDateTime(QDate(2020, 1, 1), QTime(9, 30)));
        ds->post();  // the refresh statement no longer finds it
        QCOMPARE(ds->value(QStringLiteral("STATE")).toLongLong(), 2);
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 1);
        ds->fullRefresh();
        QCOMPARE(ids(*ds), QList<qint64>{2});
    }

    // 60 characters into VARCHAR(50) fail on post. The state stays Edit with the typed text kept.
    // insert tries to post that edit first, so it throws before any new row is added. cancel
    // brings back the name as read, "A".
    void failedPostKeepsTheEdit()
    {
        addVisit(1, QStringLiteral("A"));
        auto ds = visits(m_tr.get());
        ds->open();
        ds->setValue(QStringLiteral("NAME"), QString(60, QLatin1Char('x')));  // VARCHAR(50)
        QVERIFY_THROWS_EXCEPTION(Error, ds->post());
        QCOMPARE(ds->state(), Dataset::State::Edit);
        QCOMPARE(ds->value(QStringLiteral("NAME")).toString().size(), 60);
        // A new row posts the edit first, and is not begun when that fails.
        QVERIFY_THROWS_EXCEPTION(Error, ds->insert());
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->state(), Dataset::State::Edit);
        ds->cancel();
        QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("A"));
    }

    // setValue on a browsed row starts an edit, and next() posts it before moving; one
    // currentRowChanged is emitted. next() on the last row stays there. Deleting the last of three
    // rows leaves two, with the current row moved to index 1, and removes the row from the table.
    void navigationPostsAndSignalsStayQuiet()
    {
        for (int i = 1; i <= 3; ++i)
            addVisit(i, QStringLiteral("V%1").arg(i));
        auto ds = visits(m_tr.get());
        ds->open();
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("edited"));
        QSignalSpy moved(ds.get(), &Dataset::currentRowChanged);
        ds->next();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->currentRow(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE NAME = 'edited'")), 1);
        ds->last();
        ds->next();  // stays on the last row
        QCOMPARE(ds->currentRow(), 2);
        ds->first();
        QCOMPARE(ds->currentRow(), 0);
        QVERIFY(!ds->locate(QStringLiteral("NAME"), QStringLiteral("nobody")));
        QVERIFY(ds->locate(QStringLiteral("NAME"), QStringLiteral("V3")));
        QCOMPARE(ds->currentRow(), 2);

        QSignalSpy removed(ds.get(), &Dataset::rowRemoved);
        ds->deleteRecord();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(ds->recordCount(), 2);
        QCOMPARE(ds->currentRow(), 1);
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT")), 2);
    }

    // Setting the name to the value it already has does not leave a pending change. refresh
    // re-reads only the current row, so row 0 shows the other connection's "A!" while row 1 still
    // shows the "B" read at open.
    void refreshRereadsTheCurrentRowOnly()
    {
        addVisit(1, QStringLiteral("A"));
        addVisit(2, QStringLiteral("B"));
        m_tr->commit();
        auto ds = visits(m_tr.get());
        ds->open();
        Transaction other(m_db.get());
        execute(&other, QStringLiteral("UPDATE VISIT SET NAME = NAME || '!'"));
        other.commit();
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("A"));  // unchanged value: dropped
        ds->refresh();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("A!"));
        QCOMPARE(ds->value(1, QStringLiteral("NAME")).toString(), QStringLiteral("B"));
    }

    // The IDs are 10, 20, 30 and 40, and 30 is at index 2. Another connection adds ID 5, which
    // sorts first, so after fullRefresh the same row 30 is found at index 3. Once 30 is deleted
    // the index stays at 3, which now holds 40 (5, 10, 20, 40).
    void fullRefreshKeepsTheCurrentRow()
    {
        for (int i = 1; i <= 4; ++i)
            addVisit(i * 10, QStringLiteral("V%1").arg(i));
        m_tr->commit();
        auto ds = visits(m_tr.get(), QStringLiteral("WHERE VISIT.STATE=1"), QStringLiteral("ORDER BY VISIT.ID"));
        ds->open();
        QVERIFY(ds->locate(QStringLiteral("ID"), 30));
        Transaction other(m_db.get());
        execute(&other, QStringLiteral("INSERT INTO VISIT (ID, NAME, STATE) VALUES (5, 'first', 1)"));
        other.commit();
        ds->fullRefresh();
        QCOMPARE(ds->recordCount(), 5);
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 30);
        QCOMPARE(ds->currentRow(), 3);
        // Gone: the position stays.
        execute(&other, QStringLiteral("DELETE FROM VISIT WHERE ID = 30"));
        other.commit();
        ds->fullRefresh();
        QCOMPARE(ds->currentRow(), 3);
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 40);
    }

    // commitRetaining and rollbackRetaining both leave the list open. The rollback removes the
    // second, uncommitted insert from the table, while the list keeps it until fullRefresh leaves
    // one row. Reopening after close reads that one row again.
    void retainingCommitAndRollback()
    {
        auto ds = visits(m_tr.get());
        ds->open();
        ds->insert();
        ds->setValue(QStringLiteral("PHOTO"), QByteArray("\xff\xd8jpeg", 6));
        ds->post();
        m_tr->commitRetaining();
        QVERIFY(ds->isActive());
        QCOMPARE(ds->value(QStringLiteral("PHOTO")).toByteArray(), QByteArray("\xff\xd8jpeg", 6));

        ds->insert();
        const QVariant id = ds->value(QStringLiteral("ID"));
        ds->post();
        m_tr->rollbackRetaining();
        QVERIFY(ds->isActive());
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE ID = :ID"), {{"ID", id}}), 0);
        ds->fullRefresh();
        QCOMPARE(ds->recordCount(), 1);
        ds->close();
        ds->open();  // reopen reuses the prepared statements
        QCOMPARE(ds->recordCount(), 1);
    }

    // Every photo is 50000 bytes plus one digit, so row ID 1's picture is 50001 bytes long.
    // Another connection changes the third memo, and the sweep transaction's read may clean up the
    // old version. For that reason either memo text is accepted. A binary blob shows no display
    // text. Editing row ID 1, the current row, writes its picture back at its full length.
    void blobsAreReadWhenAskedFor()
    {
        QByteArray photo(50000, 'p');
        for (int i = 1; i <= 3; ++i)
            execute(m_tr.get(), QStringLiteral("INSERT INTO VISIT (ID, STATE, NOTE, PHOTO) VALUES (:ID, 1, :N, :P)"),
                    {{"ID", i}, {"N", QStringLiteral("not %1").arg(i)}, {"P", photo + QByteArray::number(i)}});
        m_tr->commit();
        auto ds = visits(m_tr.get(), QStringLiteral("WHERE VISIT.STATE=1"), QStringLiteral("ORDER BY VISIT.ID"));
        ds->open();
        // Another workstation replaces a memo before this list has shown it.
        Transaction other(m_db.get());
        execute(&other, QStringLiteral("UPDATE VISIT SET NOTE = 'changed' WHERE ID = 3"));
        other.commit();
        m_tr->commitRetaining();
        {
            Transaction sweep(m_db.get());
            scalar(&sweep, QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE NOTE IS NOT NULL"));
        }
        // The row read earlier still shows a memo: the one it was read with,
        // or the new one when the old has been swept away.
        const QString note = ds->value(2, QStringLiteral("NOTE")).toString();
        QVERIFY2(note == QLatin1String("not 3") || note == QLatin1String("changed"), qPrintable(note));
        QCOMPARE(ds->value(1, QStringLiteral("NOTE")).toString(), QStringLiteral("not 2"));
        QCOMPARE(ds->value(1, QStringLiteral("PHOTO")).toByteArray(), photo + "2");
        QVERIFY(ds->displayText(1, ds->fieldIndex(QStringLiteral("PHOTO"))).isEmpty());
        // The edit of row 1 writes its unread picture back unchanged.
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("x"));
        ds->post();
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT OCTET_LENGTH(PHOTO) FROM VISIT WHERE ID = 1")),
                 photo.size() + 1);
    }

    // The detail's :ID comes from the master's current row. The departments are read by ID, so the
    // detail first shows visits 1 and 2. Moving the master to department 2 re-reads the detail
    // with one reset. fullRefresh of the master re-reads the detail once more, and closing the
    // master leaves the detail with no rows.
    void masterDetail()
    {
        execute(m_tr.get(), QStringLiteral("INSERT INTO DEPT (ID, NAME) VALUES (1, 'Muhasebe')"));
        execute(m_tr.get(), QStringLiteral("INSERT INTO DEPT (ID, NAME) VALUES (2, 'İnsan Kaynakları')"));
        addVisit(1, QStringLiteral("a"), {}, 1, 1);
        addVisit(2, QStringLiteral("b"), {}, 1, 1);
        addVisit(3, QStringLiteral("c"), {}, 1, 2);
        Dataset depts(QStringLiteral("Tbl_Dept"), m_tr.get());
        depts.setSelectSql(QStringLiteral("select * from dept order by id"));
        auto detail = visits(m_tr.get(), QStringLiteral("WHERE VISIT.DEPT_ID = :ID"), QStringLiteral("ORDER BY VISIT.ID"));
        detail->setMaster(&depts);
        depts.open();
        detail->open();
        QCOMPARE(ids(*detail), (QList<qint64>{1, 2}));
        QCOMPARE(detail->value(QStringLiteral("DEPT_NAME")).toString(), QStringLiteral("Muhasebe"));
        QSignalSpy resets(detail.get(), &Dataset::reset);
        depts.next();
        QCOMPARE(ids(*detail), QList<qint64>{3});
        QCOMPARE(resets.count(), 1);
        // A re-read of the master re-reads the detail, once.
        addVisit(4, QStringLiteral("d"), {}, 1, 2);
        depts.fullRefresh();
        QCOMPARE(ids(*detail), (QList<qint64>{3, 4}));
        QCOMPARE(resets.count(), 2);
        depts.close();
        QCOMPARE(detail->recordCount(), 0);  // no master row: :ID is NULL
    }

    // IDs 1, 3 and 5 are "Işık", and 2 and 4 are "ılgın". "ILGIN" matches 2 and 4 only under
    // Turkish case folding. Row index 3 is ID 4, and it stays current once the filter shows {2,
    // 4}. Without a date range, setFilter works in memory and the select is not changed.
    void filterCountsInMemory()
    {
        for (int i = 1; i <= 5; ++i)
            addVisit(i, i % 2 ? QStringLiteral("Işık %1").arg(i) : QStringLiteral("ılgın %1").arg(i));
        auto ds = visits(m_tr.get(), QStringLiteral("WHERE VISIT.STATE=1"), QStringLiteral("ORDER BY VISIT.ID"));
        ds->open();
        ds->setCurrentRow(3);
        Filter f;
        FilterCondition c;
        c.field = QStringLiteral("NAME");
        c.op = FilterCondition::Op::BeginsWith;
        c.value = QStringLiteral("ILGIN");  // Turkish folding: ILGIN = ılgın
        f.addCondition(c);
        QSignalSpy about(ds.get(), &Dataset::aboutToReset);
        QSignalSpy filterChanged(ds.get(), &Dataset::filterChanged);
        const QString selectBefore = ds->effectiveSelectSql();
        ds->setFilter(f);
        QCOMPARE(about.count(), 1);
        QCOMPARE(filterChanged.count(), 1);
        QCOMPARE(ds->effectiveSelectSql(), selectBefore);  // no date range: not read again
        QCOMPARE(ids(*ds), (QList<qint64>{2, 4}));
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 4);  // the current row stayed

        // A posted change that fails the filter leaves the visible rows.
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("Ahmet"));
        ds->post();
        QCOMPARE(ids(*ds), QList<qint64>{2});
        QCOMPARE(ds->currentRow(), 0);
        // A new row is shown while typed, whatever the filter says.
        ds->append();
        QCOMPARE(ds->recordCount(), 2);
        ds->cancel();
        ds->clearFilter();
        QCOMPARE(ids(*ds), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(ds->filter().isInForce(), false);
    }

    // pushed says whether the range is written into the select (the __RANGE_FROM0 parameter
    // appears). A union is not narrowed in the database. Either way the test expects the same rows
    // as filtering in memory.
    void rangesGoToTheDatabase_data()
    {
        QTest::addColumn<QString>("condition");  // the select's tail
        QTest::addColumn<bool>("pushed");
        QTest::newRow("where") << "WHERE VISIT.STATE=2" << true;
        QTest::newRow("where and order") << "WHERE VISIT.STATE=2 ORDER BY VISIT.CIKIS DESC" << true;
        QTest::newRow("order only") << "ORDER BY VISIT.ID" << true;
        QTest::newRow("no condition") << "" << true;
        QTest::newRow("or condition") << "WHERE VISIT.STATE=2 OR VISIT.ID=1 -- a comment" << true;
        QTest::newRow("union") << "WHERE VISIT.STATE=2 UNION ALL " + kVisitSelect + "WHERE VISIT.ID=1" << false;
    }

    // The clock is fixed, so the periods are computed from one known moment. Each exit time gets a
    // visit with state 2 named "n…" and one with state 1 named "m…". One more state-2 visit has no
    // exit at all; with a null CIKIS it falls outside every range.
    void rangesGoToTheDatabase()
    {
        QFETCH(QString, condition);
        QFETCH(bool, pushed);
        const QDateTime now(QDate(2024, 6, 12), QTime(15, 0));  // a Wednesday
        ScopedFixedClock clock(now);
        const QDate today = now.date();
        const QList<QDateTime> exits{
            today.startOfDay(), QDateTime(today, QTime(23, 59, 59)), QDateTime(today.addDays(-1), QTime(23, 59)),
            today.addDays(1).startOfDay(), QDateTime(today.addDays(-2), QTime(12, 0)),
            QDateTime(today.addMonths(-1), QTime(10, 0)), QDateTime(today.addYears(-1), QTime(10, 0))};
        int id = 0;
        for (const QDateTime &t : exits) {
            addVisit(++id, QStringLiteral("n%1").arg(id), t, 2);
            addVisit(++id, QStringLiteral("m%1").arg(id), t, 1);
        }
        addVisit(++id, QStringLiteral("no exit"), QVariant(), 2);

        auto ds = visits(m_tr.get(), condition);
        ds->open();
        const int all = ds->recordCount();
        // Weeks start on Monday. For each period, expected is built by clearing the filter and
        // matching every row in memory. The filtered list, and the same list after fullRefresh,
        // must then give the same IDs in the same order.
        for (Period p : {Period::Today, Period::Yesterday, Period::ThisWeek, Period::LastMonth, Period::ThisYear}) {
            Filter f;
            FilterCondition c;
            c.field = QStringLiteral("CIKIS");
            c.op = FilterCondition::Op::InRange;
            c.period = p;
            c.range = periodRange(p, now, Qt::Monday);
            f.addCondition(c);
            FilterCondition name;
            name.field = QStringLiteral("NAME");
            name.op = FilterCondition::Op::BeginsWith;
            name.value = QStringLiteral("N");
            f.addCondition(name);

            // What filtering every row in memory gives, in the select's order.
            QList<qint64> expected;
            ds->clearFilter();
            QCOMPARE(ds->recordCount(), all);
            for (int r = 0; r < all; ++r)
                if (f.matches([&](const QString &field) { return ds->value(r, field); }))
                    expected << ds->value(r, QStringLiteral("ID")).toLongLong();

            ds->setFilter(f);
            QCOMPARE(ids(*ds), expected);
            QCOMPARE(ds->effectiveSelectSql().contains(QLatin1String("__RANGE_FROM0")), pushed);
            // Full refresh keeps the range in force.
            ds->fullRefresh();
            QCOMPARE(ids(*ds), expected);
            QCOMPARE(ds->effectiveSelectSql().contains(QLatin1String("__RANGE_FROM0")), pushed);
        }
        // Back to everything: read again without the range.
        ds->clearFilter();
        QCOMPARE(ds->recordCount(), all);
        QVERIFY(!ds->effectiveSelectSql().contains(QLatin1String("__RANGE")));
    }

    // safe is whether analyseSelect accepts the select as one whose conditions can be narrowed.
    // qualifier is the prefix for a relation's columns: its alias, or the name as written when
    // there is no alias, including quotes. A relation joined to itself gets none.
    void selectShapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("qualifier");
        QTest::newRow("alias") << "SELECT V.* FROM VISIT V LEFT JOIN DEPT D ON D.ID = V.DEPT_ID" << true << "VISIT" << "V";
        QTest::newRow("as alias") << "select * from visit as vv where vv.id > 0" << true << "VISIT" << "vv";
        QTest::newRow("joined") << kVisitSelect << true << "DEPT" << "dept";
        QTest::newRow("self join") << "SELECT A.ID FROM VISIT A JOIN VISIT B ON A.ID = B.ID" << true << "VISIT" << "";
        QTest::newRow("quoted") << "SELECT * FROM \"VISIT\"" << true << "VISIT" << "\"VISIT\"";
        QTest::newRow("group by") << "SELECT DEPT_ID, COUNT(*) FROM VISIT GROUP BY DEPT_ID" << false << "" << "";
        QTest::newRow("aggregate") << "SELECT MAX(CIKIS) FROM VISIT" << false << "" << "";
        QTest::newRow("first") << "SELECT FIRST 10 * FROM VISIT" << false << "" << "";
        QTest::newRow("rows") << "SELECT * FROM VISIT ROWS 5" << false << "" << "";
        QTest::newRow("cte") << "WITH X AS (SELECT * FROM VISIT) SELECT * FROM X" << false << "" << "";
    }

    void selectShapes()
    {
        QFETCH(QString, sql);
        QFETCH(bool, safe);
        QFETCH(QString, relation);
        QFETCH(QString, qualifier);
        const SqlShape shape = analyseSelect(sql);
        QCOMPARE(shape.safe, safe);
        if (safe)
            QCOMPARE(shape.qualifierFor(relation), qualifier);
    }

    // The three lists of stays that have left, as the program's company database runs them:
    // different joins, lower- and upper-case conditions, and an ORDER BY after the WHERE.
    void companyListsTakeTodaysRange_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("select");
        const QString visitor = QStringLiteral(
            "select departman.departman_adi, personel.personel_adi,\n"
            "ziyaretci_karti.kart_no, \n"
            "ziyaretci.*\n"
            "from ziyaretci\n"
            "   left outer join departman on (ziyaretci.departman_id = departman.id)\n"
            "   left outer join personel on (ziyaretci.personel_id = personel.id)\n"
            "   left outer join ziyaretci_karti on (ziyaretci.ziyaretci_kart_id = ziyaretci_karti.id)\n"
            "where giris_cikis=2");
        const QString vehicle = QStringLiteral(
            "select ziyaretci_karti.kart_no, \n"
            "arac.*\n"
            "from arac\n"
            "   left outer join ziyaretci_karti on (arac.ziyaretci_kart_id = ziyaretci_karti.id)\n"
            "WHERE GIRIS_CIKIS=2");
        const QString attendance = QStringLiteral(
            "select \n"
            "    pdks.*,\n"
            "    personel.sicil_no,  \n"
            "    personel.personel_adi,\n"
            "    personel.unvani\n"
            "from pdks\n"
            "   left outer join personel on (pdks.personel_id = personel.id)\n"
            "WHERE PDKS.GIRIS_CIKIS=2\n"
            "ORDER BY personel.personel_adi ");
        QTest::newRow("visitors") << "ZIYARETCI" << visitor;
        QTest::newRow("vehicles") << "ARAC" << vehicle;
        QTest::newRow("attendance") << "PDKS" << attendance;
    }

    void companyListsTakeTodaysRange()
    {
        QFETCH(QString, table);
        QFETCH(QString, select);
        // The company database is made once and shared by all three rows. The test is skipped when
        // it cannot be made.
        if (m_companyPath.isEmpty()) {
            try {
                m_companyPath = m_tdb.createCompanyDatabase();
            } catch (const std::exception &e) {
                QSKIP(e.what());
            }
        }
        Database db;
        db.setDatabaseName(m_companyPath);
        db.setPassword(QString::fromLatin1(TestDb::password));
        db.open();
        Transaction tr(&db);
        const QDateTime now = QDateTime::currentDateTime();
        // The three exits are now, a day ago and a year ago, each one hour after its entry. Only
        // ID 1 falls in today, and its SURE reads 1.0.
        const QList<QDateTime> exits{now, now.addDays(-1), now.addYears(-1)};
        int id = 0;
        for (const QDateTime &out : exits)
            execute(&tr, QStringLiteral("INSERT INTO %1 (ID, GIRIS, CIKIS, GIRIS_CIKIS) VALUES (:ID, :G, :C, 2)").arg(table),
                    {{"ID", ++id}, {"G", out.addSecs(-3600)}, {"C", out}});

        // The inserted rows are never committed. The guard rolls them back however the test ends.
        auto cleanUp = qScopeGuard([&] { tr.rollback(); });
        Dataset ds(QStringLiteral("Tbl_Cikis"), &tr);
        ds.setSelectSql(select);
        Filter f;
        FilterCondition c;
        c.field = QStringLiteral("CIKIS");
        c.op = FilterCondition::Op::InRange;
        c.period = Period::Today;
        c.range = periodRange(Period::Today, now, Qt::Monday);
        f.addCondition(c);
        // The filter is set before open, so the first read already carries :__RANGE_TO0 and
        // returns one row. clearFilter reads all three again.
        ds.setFilter(f);  // before opening: the first read is already narrowed
        ds.open();
        QVERIFY2(ds.effectiveSelectSql().contains(QLatin1String(":__RANGE_TO0")), qPrintable(ds.effectiveSelectSql()));
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.value(QStringLiteral("ID")).toLongLong(), 1);
        QCOMPARE(ds.value(QStringLiteral("SURE")).toDouble(), 1.0);
        ds.clearFilter();
        QCOMPARE(ds.recordCount(), 3);
    }

    // Ours is posted but not committed, so their post of the same row meets a lock conflict. The
    // conflict comes back within two seconds rather than after a wait.
    void lockConflictBetweenTwoConnections()
    {
        addVisit(1, QStringLiteral("start"));
        m_tr->commit();
        auto otherDb = connect();
        Transaction theirs(otherDb.get());
        auto mine = visits(m_tr.get());
        auto other = visits(&theirs);
        mine->open();
        other->open();
        mine->setValue(QStringLiteral("NAME"), QStringLiteral("mine"));
        // The pending change keeps the row locked for the other connection until m_tr commits.
        mine->post();  // not committed yet

        other->setValue(QStringLiteral("NAME"), QStringLiteral("theirs"));
        QElapsedTimer timer;
        timer.start();
        try {
            other->post();
            QFAIL("no conflict");
        } catch (const Error &e) {
            QVERIFY(e.isLockConflict());
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(timer.elapsed() < 2000);
        // Their edit waits to be posted again.
        QCOMPARE(other->state(), Dataset::State::Edit);
        QCOMPARE(other->value(QStringLiteral("NAME")).toString(), QStringLiteral("theirs"));
        // Once ours is committed, theirs was typed over a name that is no
        // longer there: refused, nothing written, their row shows ours.
        m_tr->commit();
        // Their update is guarded by the name they read, "start". Once ours is committed that
        // guard fails: nothing is written, the edit ends, and their row is re-read to show "mine".
        QVERIFY_THROWS_EXCEPTION(Error, other->post());
        QCOMPARE(other->state(), Dataset::State::Browse);
        QCOMPARE(other->value(QStringLiteral("NAME")).toString(), QStringLiteral("mine"));
        theirs.commit();
        QCOMPARE(scalar(m_tr.get(), QStringLiteral("SELECT COUNT(*) FROM VISIT WHERE NAME = 'mine'")), 1);
    }

    // The transaction is created as db's child. Closing db commits the posted change and closes
    // the dataset. Reopening db and then the dataset prepares its statements again, and the
    // defaults are read again for the new attachment. Destroying db also leaves the dataset
    // inactive.
    void closingTheConnectionClosesDatasets()
    {
        addVisit(1, QStringLiteral("a"));
        m_tr->commit();
        auto db = connect();
        auto *tr = new Transaction(db.get(), db.get());
        auto ds = visits(tr);
        ds->open();
        ds->setValue(QStringLiteral("NAME"), QStringLiteral("kept"));
        ds->post();
        db->close();  // commits the posted change
        QVERIFY(!ds->isActive());
        db->open();
        ds->open();   // statements prepared again on the new attachment
        QCOMPARE(ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("kept"));
        // Defaults are read again for the new attachment (the transaction is
        // the connection's child here, as in the data modules).
        ds->append();
        QCOMPARE(ds->value(QStringLiteral("STATE")).toLongLong(), 1);
        QCOMPARE(ds->value(QStringLiteral("KIND")).toString(), QStringLiteral("YENİ 'A'"));
        ds->cancel();
        db.reset();
        QVERIFY(!ds->isActive());
    }
};

// QtTest runs initTestCase once, then each private slot in declared order with cleanup after each
// one, and cleanupTestCase at the end, all without a GUI.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
