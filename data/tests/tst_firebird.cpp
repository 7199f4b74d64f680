// The Firebird access layer against real embedded databases.

#include "data/fb/Firebird.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using namespace db;
using testsupport::TestDb;

namespace {

// Gives one column to each field type the layer maps. C as CHAR(10) and V as VARCHAR(20) have
// fixed widths that the length cases in badValuesRaiseErrors overflow. ID is the key that every
// insert must supply.
const char *kTypesTable =
    "CREATE TABLE T_TYPES ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " S SMALLINT, I INTEGER, B BIGINT,"
    " N NUMERIC(18,4), N2 NUMERIC(9,2),"
    " D DOUBLE PRECISION, F FLOAT,"
    " C CHAR(10), V VARCHAR(20),"
    " DT DATE, TM TIME, TS TIMESTAMP,"
    " MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY,"
    " FLAG BOOLEAN)";

// Counts rows through the given transaction. The table text is appended as it stands, so a caller
// can add a WHERE clause to it, as closingTheConnectionCommits does. A single next() is enough
// because COUNT(*) yields exactly one row.
qint64 countRows(Transaction *tr, const QString &table)
{
    Query q(tr, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.exec();
    q.next();
    return q.value(0).toLongLong();
}

}  // namespace

// One connection and one long-lived transaction are shared by all slots. initTestCase builds the
// schema once, and cleanup rolls the shared transaction back after each slot, so every slot starts
// with empty T_TYPES and T_LOCK. Slots that need isolation or a second attachment make their own
// Transaction or Database.
class TestFirebird : public QObject {
    Q_OBJECT

private:
    // Supplies the test folder and the credentials; m_path names the database that the layer
    // itself creates in that folder.
    TestDb m_tdb;
    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;

    // Opens a new attachment with the test credentials. A failing open() throws db::Error (see
    // engineErrorsCarryFirebirdText), so a returned Database is connected.
    std::unique_ptr<Database> connect(const QString &path)
    {
        auto db = std::make_unique<Database>();
        db->setDatabaseName(path);
        db->setUserName(QString::fromLatin1(TestDb::user));
        db->setPassword(QString::fromLatin1(TestDb::password));
        db->open();
        return db;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tdb.isValid());
        // The layer's own creation: WIN1254 by default, dialect 3.
        m_path = QDir(m_tdb.folder()).filePath(QStringLiteral("LAYER.FDB"));
        // Uses the layer's own createDatabase rather than a TestDb helper, so that
        // createdDatabaseIsWin1254Dialect3 checks the layer's defaults.
        Database::createDatabase(m_path, QString::fromLatin1(TestDb::user), QString::fromLatin1(TestDb::password));
        m_db = connect(m_path);
        m_tr = std::make_unique<Transaction>(m_db.get());
        execute(m_tr.get(), QString::fromLatin1(kTypesTable));
        execute(m_tr.get(), QStringLiteral("CREATE TABLE T_LOCK (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20))"));
        execute(m_tr.get(), QStringLiteral("CREATE SEQUENCE GEN_T"));
        // ":X" in a PSQL body is a variable, not a parameter of the statement.
        execute(m_tr.get(), QStringLiteral("CREATE PROCEDURE P_DOUBLE (X INTEGER) RETURNS (Y BIGINT) AS "
                                           "BEGIN Y = :X * 2; SUSPEND; END"));
        // Commits the schema so that the separate attachments opened by later slots see the
        // tables, the sequence and the procedure.
        m_tr->commit();
    }

    // Runs after each slot, including slots that already committed or rolled back, so the shared
    // transaction is already inactive in those cases.
    void cleanup()
    {
        // A failed test leaves nothing behind for the next one.
        m_tr->rollback();
    }

    void cleanupTestCase()
    {
        // Releases the transaction before the Database it runs on.
        m_tr.reset();
        m_db.reset();
    }

    void createdDatabaseIsWin1254Dialect3()
    {
        // RDB$DATABASE holds the default character set and MON$DATABASE the dialect. Each has
        // exactly one row, so the cross join returns one row.
        Query q(m_tr.get(), QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME), MON$SQL_DIALECT "
                                           "FROM RDB$DATABASE CROSS JOIN MON$DATABASE"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("WIN1254"));
        QCOMPARE(q.value(1).toLongLong(), 3);
    }

    // Writes three rows (every type set, every column NULL but ID, one large binary blob), checks
    // the column metadata the query reports, then reads the rows back in ID order.
    void typesRoundTrip()
    {
        const QString turkish = QStringLiteral("İğüşçöı ĞÜŞÇÖI");
        const QString memo = QStringLiteral("Açıklama: ölçü, şeker, İzmir\nikinci satır");
        QByteArray bin;
        for (int i = 0; i < 256; ++i)
            bin.append(char(i));
        // Fills the bytes with (i * 7) & 0xff, so dropped or reordered segments change the
        // content. For example, byte 37 gets 259 & 0xff = 3.
        QByteArray big(200 * 1024, '\0');  // several segments
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 7) & 0xff);
        // The 123 ms part checks that the fraction of a second survives the TIMESTAMP round trip.
        const QDateTime ts(QDate(2008, 12, 31), QTime(23, 59, 58, 123));

        Query ins(m_tr.get(), QStringLiteral(
                                  "INSERT INTO T_TYPES (ID, S, I, B, N, N2, D, F, C, V, DT, TM, TS, MEMO, BIN, FLAG) "
                                  "VALUES (:ID, :S, :I, :B, :N, :N2, :D, :F, :C, :V, :DT, :TM, :TS, :MEMO, :BIN, :FLAG)"));
        ins.bindValue(QStringLiteral("id"), 1);  // names are case-insensitive
        ins.bindValue(QStringLiteral("S"), -32768);
        ins.bindValue(QStringLiteral("I"), 2147483647);
        ins.bindValue(QStringLiteral("B"), Q_INT64_C(9000000000000000000));
        // N is bound from a double and N2 from a decimal string; both must land in scaled NUMERIC
        // columns and read back as the same value.
        ins.bindValue(QStringLiteral("N"), 1234.5678);
        ins.bindValue(QStringLiteral("N2"), QStringLiteral("-12.34"));
        ins.bindValue(QStringLiteral("D"), 1.0 / 3.0);
        ins.bindValue(QStringLiteral("F"), 2.5);
        ins.bindValue(QStringLiteral("C"), QStringLiteral("Şık"));
        ins.bindValue(QStringLiteral("V"), turkish);
        ins.bindValue(QStringLiteral("DT"), QDate(2024, 2, 29));
        ins.bindValue(QStringLiteral("TM"), QTime(7, 5, 9));
        ins.bindValue(QStringLiteral("TS"), ts);
        ins.bindValue(QStringLiteral("MEMO"), memo);
        ins.bindValue(QStringLiteral("BIN"), bin);
        ins.bindValue(QStringLiteral("FLAG"), true);
        ins.exec();
        QCOMPARE(ins.rowsAffected(), 1);
        // Unbinds every parameter. Unbound parameters go in as NULL (see the "unbound is NULL"
        // case), so row 2 carries only its ID.
        ins.clearBindings();
        ins.bindValue(QStringLiteral("ID"), 2);  // everything else NULL
        ins.exec();
        ins.clearBindings();
        ins.bindValue(QStringLiteral("ID"), 3);
        ins.bindValue(QStringLiteral("BIN"), big);
        ins.exec();

        Query sel(m_tr.get(), QStringLiteral("SELECT ID, S, I, B, N, N2, D, F, C, V, DT, TM, TS, MEMO, BIN, FLAG, "
                                             "OCTET_LENGTH(V) AS V_BYTES, OCTET_LENGTH(MEMO) AS MEMO_BYTES, "
                                             "ID * 2 AS TWICE FROM T_TYPES ORDER BY ID"));
        // What the layer reports about each column.
        const QVector<ColumnInfo> &cols = sel.columns();
        // Lists the expected types of the 16 table columns in select order; the three computed
        // columns after them are not checked here. DOUBLE PRECISION and FLOAT report Numeric, like
        // the scaled columns, and CHAR and VARCHAR both report Text.
        const QVector<FieldType> expected{FieldType::Integer, FieldType::Integer, FieldType::Integer,
                                          FieldType::Integer, FieldType::Numeric, FieldType::Numeric,
                                          FieldType::Numeric, FieldType::Numeric, FieldType::Text,
                                          FieldType::Text,    FieldType::Date,    FieldType::Time,
                                          FieldType::DateTime, FieldType::Memo,   FieldType::Blob,
                                          FieldType::Boolean};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(cols[i].type, expected[i]);
            QCOMPARE(cols[i].relation, QStringLiteral("T_TYPES"));
        }
        QCOMPARE(cols[9].name, QStringLiteral("V"));
        QCOMPARE(cols[9].field, QStringLiteral("V"));
        // Scale is negative, as the engine reports it: NUMERIC(18,4) gives -4.
        QCOMPARE(cols[4].scale, -4);
        // Index 18 is TWICE: the 16 table columns are followed by V_BYTES at 16, MEMO_BYTES at 17
        // and TWICE at 18. Being computed, it has no relation.
        QCOMPARE(cols[18].name, QStringLiteral("TWICE"));
        QVERIFY(cols[18].relation.isEmpty());
        // Lookup by column name ignores case: "memo" finds MEMO at index 13.
        QCOMPARE(sel.columnIndex(QStringLiteral("memo")), 13);

        sel.exec();
        QVERIFY(sel.next());
        QCOMPARE(sel.value(QStringLiteral("S")).toLongLong(), -32768);
        QCOMPARE(sel.value(QStringLiteral("I")).toLongLong(), 2147483647);
        QCOMPARE(sel.value(QStringLiteral("B")).toLongLong(), Q_INT64_C(9000000000000000000));
        QCOMPARE(sel.value(QStringLiteral("N")).toDouble(), 1234.5678);
        QCOMPARE(sel.value(QStringLiteral("N2")).toDouble(), -12.34);
        QCOMPARE(sel.value(QStringLiteral("D")).toDouble(), 1.0 / 3.0);
        QCOMPARE(sel.value(QStringLiteral("F")).toDouble(), 2.5);
        QCOMPARE(sel.value(QStringLiteral("C")).toString(), QStringLiteral("Şık"));  // blanks trimmed
        QCOMPARE(sel.value(QStringLiteral("V")).toString(), turkish);
        // Stored in the column's single-byte Turkish code page, not as UTF-8 bytes.
        QCOMPARE(sel.value(QStringLiteral("V_BYTES")).toLongLong(), turkish.size());
        // The memo's octet length likewise equals its character count, newline included.
        QCOMPARE(sel.value(QStringLiteral("MEMO_BYTES")).toLongLong(), memo.size());
        QCOMPARE(sel.value(QStringLiteral("DT")).toDate(), QDate(2024, 2, 29));
        QCOMPARE(sel.value(QStringLiteral("TM")).toTime(), QTime(7, 5, 9));
        QCOMPARE(sel.value(QStringLiteral("TS")).toDateTime(), ts);
        QCOMPARE(sel.value(QStringLiteral("MEMO")).toString(), memo);
        QCOMPARE(sel.value(QStringLiteral("MEMO")).metaType().id(), QMetaType::QString);
        QCOMPARE(sel.value(QStringLiteral("BIN")).toByteArray(), bin);
        QCOMPARE(sel.value(QStringLiteral("BIN")).metaType().id(), QMetaType::QByteArray);
        QCOMPARE(sel.value(QStringLiteral("FLAG")).toBool(), true);

        QVERIFY(sel.next());
        // Columns 1 to 15 are all nullable and unset in row 2; column 0 is the ID that was bound.
        for (int i = 1; i < 16; ++i)
            QVERIFY2(sel.value(i).isNull(), qPrintable(cols[i].name));
        // A NULL blob has no blob id, so blobId returns an empty array.
        QVERIFY(sel.blobId(14).isEmpty());

        QVERIFY(sel.next());
        QCOMPARE(sel.value(QStringLiteral("BIN")).toByteArray(), big);
        // Only three rows were inserted, so a fourth next() fails.
        QVERIFY(!sel.next());
        m_tr->rollback();
    }

    // Each row gives the SQL, the parameter names the layer must find in it, the values to bind,
    // and the single integer the query returns. That integer is a count for most rows and a
    // computed value for the procedure and block rows. The rows queried are IDs 10, 11 and 12,
    // which namedParameters inserts.
    void namedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<qint64>("expected");  // rows counted

        // :X appears twice but is listed once. With X = 10 the query matches IDs 10 and 11, so the
        // count is 2.
        QTest::newRow("repeated name") << QStringLiteral("SELECT COUNT(*) FROM T_LOCK WHERE ID = :X OR ID = :X + 1")
                                       << QStringList{QStringLiteral("X")} << QVariantMap{{"X", 10}} << qint64(2);
        // OLD_ID is parsed like any other name. ID 10 with V 'on' matches one row.
        QTest::newRow(":OLD_ID is a plain name")
            << QStringLiteral("SELECT COUNT(*) FROM T_LOCK WHERE ID = :OLD_ID AND V = :V")
            << QStringList{QStringLiteral("OLD_ID"), QStringLiteral("V")}
            << QVariantMap{{"OLD_ID", 10}, {"V", QStringLiteral("on")}} << qint64(1);
        // ':b' inside the quoted literal is not a parameter. V = 'a:b' matches ID 11 and P = 10
        // matches ID 10, so the count is 2.
        QTest::newRow("colon in a literal")
            << QStringLiteral("SELECT COUNT(*) FROM T_LOCK WHERE V = 'a:b' OR ID = :P")
            << QStringList{QStringLiteral("P")} << QVariantMap{{"P", 10}} << qint64(2);
        // The doubled quote does not end the literal, so :NOT stays text. V matches ID 12 and P =
        // 11 matches ID 11, so the count is 2.
        QTest::newRow("quoted literal with doubled quote")
            << QStringLiteral("SELECT COUNT(*) FROM T_LOCK WHERE V = 'it''s :NOT' OR ID = :P")
            << QStringList{QStringLiteral("P")} << QVariantMap{{"P", 11}} << qint64(2);
        // Names inside line and block comments are skipped; only P = 12 matches, giving 1.
        QTest::newRow("comments")
            << QStringLiteral("SELECT COUNT(*) FROM T_LOCK -- :NOT_A\n WHERE /* :NOT_B */ ID = :P")
            << QStringList{QStringLiteral("P")} << QVariantMap{{"P", 12}} << qint64(1);
        // The procedure returns 21 * 2 = 42 in Y; the value is not a count.
        QTest::newRow("procedure") << QStringLiteral("SELECT Y FROM P_DOUBLE(:P)") << QStringList{QStringLiteral("P")}
                                   << QVariantMap{{"P", 21}} << qint64(42);
        QTest::newRow("execute block")
            << QStringLiteral("EXECUTE BLOCK (P INTEGER = :P) RETURNS (N BIGINT) AS DECLARE I INTEGER; "
                              "BEGIN I = :P; N = :I * 3; SUSPEND; END")
            << QStringList{QStringLiteral("P")} << QVariantMap{{"P", 5}} << qint64(15);
        // With nothing bound, :P is NULL, so the condition holds for all three rows.
        QTest::newRow("unbound is NULL")
            << QStringLiteral("SELECT COUNT(*) FROM T_LOCK WHERE :P IS NULL") << QStringList{QStringLiteral("P")}
            << QVariantMap{} << qint64(3);
    }

    void namedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QVariantMap, values);
        QFETCH(qint64, expected);
        // The values for IDs 11 and 12 contain colons inside text that must never be read as
        // parameters.
        execute(m_tr.get(), QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (10, 'on')"));
        execute(m_tr.get(), QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (11, 'a:b')"));
        execute(m_tr.get(), QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (12, 'it''s :NOT')"));
        Query q(m_tr.get(), sql);
        // Parameter names are known right after preparation, before any binding or exec.
        QCOMPARE(q.parameterNames(), names);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            q.bindValue(it.key(), it.value());
        q.bindValue(QStringLiteral("UNKNOWN"), 1);  // ignored
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), expected);
        m_tr->rollback();
    }

    void badValuesRaiseErrors_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // Too long for VARCHAR(20): 21 characters reach the server, 100
        // overrun the parameter's own buffer (80 bytes in UTF8).
        QTest::newRow("21 characters") << "V" << QVariant(QString(21, QLatin1Char('x')));
        QTest::newRow("100 characters") << "V" << QVariant(QString(100, QLatin1Char('x')));
        // Each U+015F takes two bytes in UTF-8, so 21 of them are 42 bytes. The check must still
        // count 21 characters against the limit of 20.
        QTest::newRow("21 Turkish letters") << "V" << QVariant(QString(21, QChar(0x015F)));
        // Eleven characters for CHAR(10).
        QTest::newRow("char too long") << "C" << QVariant(QStringLiteral("ABCDEFGHIJK"));
        // 40000 is above the SMALLINT maximum of 32767.
        QTest::newRow("smallint overflow") << "S" << QVariant(40000);
        QTest::newRow("not a number") << "I" << QVariant(QStringLiteral("abc"));
        QTest::newRow("not a date") << "TS" << QVariant(QStringLiteral("yesterday"));
    }

    // Every case inserts row 50 with one bad value and expects db::Error carrying text and status
    // codes. It then expects no row to be written, and the same prepared statement to succeed once
    // VAL is NULL.
    void badValuesRaiseErrors()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        Query ins(m_tr.get(), QStringLiteral("INSERT INTO T_TYPES (ID, %1) VALUES (:ID, :VAL)").arg(column));
        ins.bindValue(QStringLiteral("ID"), 50);
        ins.bindValue(QStringLiteral("VAL"), value);
        try {
            ins.exec();
            QFAIL("no error");
        } catch (const Error &e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(!e.codes().isEmpty());
        }
        // Even inside the same transaction, the failed insert leaves no row behind.
        QCOMPARE(countRows(m_tr.get(), QStringLiteral("T_TYPES")), 0);
        // The statement stays usable.
        ins.bindValue(QStringLiteral("VAL"), QVariant());
        ins.exec();
        QCOMPARE(countRows(m_tr.get(), QStringLiteral("T_TYPES")), 1);
        m_tr->rollback();
    }

    void engineErrorsCarryFirebirdText()
    {
        try {
            // The syntax error surfaces while the constructor prepares the statement, so reaching
            // the QFAIL means the constructor did not throw.
            Query q(m_tr.get(), QStringLiteral("SELEC * FROM T_TYPES"));
            QFAIL("prepared");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QLatin1String("Token unknown")), qPrintable(e.message()));
            QVERIFY(e.hasCode(335544569));  // isc_dsql_error
        }
        // Opening a file that does not exist throws and leaves the object disconnected.
        Database missing;
        missing.setDatabaseName(QDir(m_tdb.folder()).filePath(QStringLiteral("NONE.FDB")));
        QVERIFY_THROWS_EXCEPTION(Error, missing.open());
        QVERIFY(!missing.isConnected());
        m_tr->rollback();
    }

    void generatorValues()
    {
        const qint64 a = nextGeneratorValue(m_tr.get(), QStringLiteral("GEN_T"));
        // The lower-case name reaches the same sequence, so it yields a + 1.
        const qint64 b = nextGeneratorValue(m_tr.get(), QStringLiteral("gen_t"));
        QCOMPARE(b, a + 1);
        m_tr->rollback();
        // Generators are outside transactions: a rollback gives nothing back.
        QCOMPARE(nextGeneratorValue(m_tr.get(), QStringLiteral("GEN_T")), b + 1);
        QVERIFY_THROWS_EXCEPTION(Error, nextGeneratorValue(m_tr.get(), QStringLiteral("NO_SUCH_GEN")));
        m_tr->rollback();
    }

    void lazyBlobRead()
    {
        // This execute overload binds named parameters from the name/value list before running the
        // statement.
        execute(m_tr.get(), QStringLiteral("INSERT INTO T_TYPES (ID, BIN, MEMO) VALUES (1, :B, :M)"),
                {{"B", QByteArray("\x00\x01jpeg", 6)}, {"M", QStringLiteral("çay")}});
        Query q(m_tr.get(), QStringLiteral("SELECT BIN, MEMO FROM T_TYPES"));
        q.exec();
        QVERIFY(q.next());
        const QByteArray bin = q.blobId(0);
        const QByteArray memo = q.blobId(1);
        // A blob id is the engine's 8-byte blob identifier, not the content.
        QCOMPARE(bin.size(), 8);
        QVERIFY(!q.next());
        // Ends the unit of work but keeps the transaction open. readBlob then fetches content by
        // id through the transaction alone, with no cursor involved.
        m_tr->commitRetaining();
        QCOMPARE(Query::readBlob(m_tr.get(), bin), QByteArray("\x00\x01jpeg", 6));
        // A memo's bytes are in the connection's code page.
        QCOMPARE(Query::readBlob(m_tr.get(), memo), QByteArray("\xE7" "ay"));
        // memoText turns the raw memo bytes into text, using the column's description.
        QCOMPARE(memoText(q.columns().at(1), Query::readBlob(m_tr.get(), memo)), QStringLiteral("çay"));
        // commitRetaining made the row permanent, and cleanup's rollback cannot undo it, so the
        // row is deleted and committed here.
        execute(m_tr.get(), QStringLiteral("DELETE FROM T_TYPES"));
        m_tr->commit();
    }

    void transactions()
    {
        // A Transaction starts only with its first statement, so it is inactive until then.
        Transaction t1(m_db.get());
        Transaction t2(m_db.get());
        QVERIFY(!t1.isActive());
        execute(&t1, QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (1, 'one')"));
        QVERIFY(t1.isActive());
        // Read committed: the other transaction does not see uncommitted work.
        QCOMPARE(countRows(&t2, QStringLiteral("T_LOCK")), 0);
        t1.commitRetaining();
        QVERIFY(t1.isActive());
        QCOMPARE(countRows(&t2, QStringLiteral("T_LOCK")), 1);

        execute(&t1, QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (2, 'two')"));
        // Undoes the insert of ID 2 but keeps t1 active; ID 1, committed before, remains.
        t1.rollbackRetaining();
        QVERIFY(t1.isActive());
        QCOMPARE(countRows(&t1, QStringLiteral("T_LOCK")), 1);

        // A prepared statement outlives the transaction it was prepared in;
        // a read between units of work starts none.
        Query q(&t1, QStringLiteral("SELECT COUNT(*) FROM T_LOCK"));
        t1.commit();
        QVERIFY(!t1.isActive());
        q.exec();
        QVERIFY(!t1.isActive());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 1);
        // ID 1 was committed, so it is removed and committed explicitly. Committing t2 ends its
        // read.
        execute(&t1, QStringLiteral("DELETE FROM T_LOCK"));
        t1.commit();
        t2.commit();
    }

    void closingTheConnectionCommits()
    {
        auto db = connect(m_path);
        auto *tr = new Transaction(db.get(), db.get());
        execute(tr, QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (7, 'kept')"));
        // aboutToClose must fire exactly once for one close().
        QSignalSpy closing(db.get(), &Database::aboutToClose);
        db->close();
        QCOMPARE(closing.count(), 1);
        // The insert of ID 7 is found after reopening, so close() committed the pending work
        // rather than rolling it back.
        QVERIFY(!tr->isActive());
        // After reopening, the same Transaction object can start a new unit of work on the
        // connection.
        db->open();
        QCOMPARE(countRows(tr, QStringLiteral("T_LOCK WHERE ID = 7")), 1);
        execute(tr, QStringLiteral("DELETE FROM T_LOCK"));
        // Destroying the connection with work pending commits it too.
        db.reset();
        // The check runs on the shared connection, a different attachment, so it only sees
        // committed work.
        Transaction check(m_db.get());
        QCOMPARE(countRows(&check, QStringLiteral("T_LOCK")), 0);
    }

    void destructionOrderIsSafe()
    {
        // Connection first, then the statement and transaction that used it.
        auto db = connect(m_path);
        auto tr = std::make_unique<Transaction>(db.get());
        auto q = std::make_unique<Query>(tr.get(), QStringLiteral("SELECT ID FROM T_LOCK"));
        q->exec();  // cursor left open
        // Destroying the connection under a live transaction and an open cursor must not bring the
        // test down. Afterwards the transaction reports inactive and handle() throws.
        db.reset();
        QVERIFY(!tr->isActive());
        QVERIFY_THROWS_EXCEPTION(Error, tr->handle());
        // The query and then the transaction are destroyed after their connection is already gone.
        q.reset();
        tr.reset();

        // Transaction first, with an open cursor.
        db = connect(m_path);
        tr = std::make_unique<Transaction>(db.get());
        q = std::make_unique<Query>(tr.get(), QStringLiteral("SELECT ID FROM T_LOCK"));
        q->exec();
        // Destroying the transaction under an open cursor makes the next exec on that query throw
        // instead of running.
        tr.reset();
        QVERIFY_THROWS_EXCEPTION(Error, q->exec());
        q.reset();
        db->close();
    }

    void lockConflictFailsAtOnce()
    {
        execute(m_tr.get(), QStringLiteral("INSERT INTO T_LOCK (ID, V) VALUES (1, 'start')"));
        // Committed so that both attachments see row 1.
        m_tr->commit();

        // A second attachment, so the conflict is between two connections rather than two
        // transactions of one.
        auto other = connect(m_path);
        Transaction mine(m_db.get());
        Transaction theirs(other.get());
        // mine now holds the row's update until it commits.
        execute(&mine, QStringLiteral("UPDATE T_LOCK SET V = 'mine' WHERE ID = 1"));

        QElapsedTimer timer;
        timer.start();
        try {
            execute(&theirs, QStringLiteral("UPDATE T_LOCK SET V = :V WHERE ID = 1"),
                    {{"V", QStringLiteral("theirs")}});
            QFAIL("no conflict");
        } catch (const Error &e) {
            QVERIFY(e.isLockConflict());
            // Either of the two texts the engine may give for this conflict is accepted.
            QVERIFY2(e.message().contains(QLatin1String("update conflicts with concurrent update")) ||
                         e.message().contains(QLatin1String("deadlock")),
                     qPrintable(e.message()));
        }
        // Failing in under two seconds shows that theirs did not wait for mine, which ends only at
        // the commit below.
        QVERIFY(timer.elapsed() < 2000);

        mine.commit();
        // Nothing lost: the first change stands and the second can now be made.
        Transaction check(other.get());
        Query q(&check, QStringLiteral("SELECT V FROM T_LOCK WHERE ID = 1"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("mine"));
        // Closes the cursor before check runs another statement.
        q.close();
        // After mine commits, theirs retries the update and succeeds, so the lock conflict did not
        // end that transaction.
        execute(&theirs, QStringLiteral("UPDATE T_LOCK SET V = 'theirs' WHERE ID = 1"));
        theirs.commit();
        execute(&check, QStringLiteral("DELETE FROM T_LOCK"));
        check.commit();
    }
};

QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
