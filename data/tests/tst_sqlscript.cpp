// Schema scripts run through our own connection: split as isql splits them,
// and the company schema made this way is the one isql makes.

#include "data/fb/Firebird.h"
#include "data/fb/SqlScript.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using testsupport::TestDb;

namespace {

// Everything the schema defines, one line per item, in a fixed order.
QStringList metadata(const QString &path)
{
    // Opens its own connection to the file at `path` with the test password, so it can read a
    // database that another connection made and has since closed.
    db::Database database;
    database.setDatabaseName(path);
    database.setPassword(QString::fromLatin1(TestDb::password));
    database.open();
    QStringList lines;
    {
        db::Transaction t(&database);
        // Each query yields one text column and ends in "order by 1", so the list does not depend
        // on the order in which the items were created. Constraint names starting INTEG_ are left
        // out of the comparison.
        const char *queries[] = {
            "select trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME) || ' ' || f.RDB$FIELD_TYPE || '/' || "
            "coalesce(f.RDB$FIELD_SUB_TYPE, 0) || '/' || coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) || '/' || "
            "coalesce(f.RDB$FIELD_SCALE, 0) || '/' || coalesce(rf.RDB$NULL_FLAG, 0) || '/' || "
            "coalesce(cast(rf.RDB$DEFAULT_SOURCE as varchar(200)), '') "
            "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where coalesce(rf.RDB$SYSTEM_FLAG, 0) = 0 order by 1",
            "select trim(RDB$INDEX_NAME) || ' ' || trim(RDB$RELATION_NAME) || ' ' || coalesce(RDB$UNIQUE_FLAG, 0) "
            "from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
            "select trim(RDB$CONSTRAINT_NAME) || ' ' || trim(RDB$CONSTRAINT_TYPE) from RDB$RELATION_CONSTRAINTS "
            "where RDB$CONSTRAINT_NAME not starting 'INTEG_' order by 1",
            "select trim(RDB$CONSTRAINT_NAME) || ' ' || trim(RDB$DELETE_RULE) from RDB$REF_CONSTRAINTS order by 1",
            "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
            "select trim(RDB$EXCEPTION_NAME) || ' ' || RDB$MESSAGE from RDB$EXCEPTIONS order by 1",
            "select trim(RDB$PROCEDURE_NAME) || ' ' || coalesce(RDB$PROCEDURE_INPUTS, 0) || '/' || "
            "coalesce(RDB$PROCEDURE_OUTPUTS, 0) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
            "select trim(RDB$TRIGGER_NAME) || ' ' || trim(RDB$RELATION_NAME) || ' ' || RDB$TRIGGER_TYPE || ' ' || "
            "RDB$TRIGGER_SEQUENCE || ' ' || coalesce(RDB$TRIGGER_INACTIVE, 0) "
            "from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
            "select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE",
        };
        // All queries run in one transaction, and their rows are appended in query order, so
        // comparing two lists compares every category in turn.
        for (const char *sql : queries) {
            db::Query q(&t, QString::fromLatin1(sql));
            q.exec();
            while (q.next())
                lines << q.value(0).toString();
            // Each query is closed before the next one is made on the same transaction.
            q.close();
        }
        t.commit();
    }
    database.close();
    return lines;
}

}  // namespace

// QTest runs each private slot as a test, and feeds splitting() once per row that splitting_data()
// adds.
class TestSqlScript : public QObject {
    Q_OBJECT

private slots:
    void splitting_data();
    void splitting();
    void companySchemaAsIsqlMakesIt();
    void failingStatementIsNamed();
};

// Each row pairs a script with the statements scriptStatements must return. Terminators inside
// comments, quoted names and strings do not split, and a comment stays with the statement that
// follows it.
void TestSqlScript::splitting_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "SET SQL DIALECT 3;\nCREATE TABLE A (X INTEGER);\n\nCOMMIT;\n"
                           << QStringList{"SET SQL DIALECT 3", "CREATE TABLE A (X INTEGER)", "COMMIT"};
    QTest::newRow("terminators in text, names and comments")
        << "/* a; b */ INSERT INTO \"T;\" VALUES ('x;''y'); -- c; d\nSELECT 1 FROM R;"
        << QStringList{"/* a; b */ INSERT INTO \"T;\" VALUES ('x;''y')", "-- c; d\nSELECT 1 FROM R"};
    QTest::newRow("SET TERM")
        << "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\n/* ^ */ SET TERM ; ^\nCOMMIT;"
        << QStringList{"CREATE PROCEDURE P AS BEGIN EXIT; END", "COMMIT"};
    QTest::newRow("comments only") << "/* nothing; */\n-- here;\n" << QStringList();
}

void TestSqlScript::splitting()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // The whole list is compared, so both order and count count.
    QCOMPARE(db::scriptStatements(script), statements);
}

// Builds the company schema twice, once through TestDb::createCompanyDatabase (byIsql) and once by
// running data.sql through runScript on an empty database. It then requires the two metadata lists
// to be equal.
void TestSqlScript::companySchemaAsIsqlMakesIt()
{
    TestDb testDb;
    const QString byIsql = testDb.createCompanyDatabase(QStringLiteral("ISQL.FDB"));
    const QString ours = QDir(testDb.folder()).filePath(QStringLiteral("OURS.FDB"));
    db::Database::createDatabase(ours, QString::fromLatin1(TestDb::user), QString::fromLatin1(TestDb::password));
    QFile script(QDir(TestDb::schemaDir()).filePath(QStringLiteral("data.sql")));
    QVERIFY(script.open(QIODevice::ReadOnly));
    db::Database database;
    database.setDatabaseName(ours);
    database.setPassword(QString::fromLatin1(TestDb::password));
    database.open();
    db::runScript(&database, QString::fromUtf8(script.readAll()));
    // Closed before metadata() opens the same file again through a connection of its own.
    database.close();

    const QStringList expected = metadata(byIsql);
    // Two empty or nearly empty lists would compare equal, so the reference must actually hold the
    // schema.
    QVERIFY(expected.size() > 100);
    QCOMPARE(metadata(ours), expected);
}

// The second of three statements fails because table A already exists.
void TestSqlScript::failingStatementIsNamed()
{
    TestDb testDb;
    const QString path = testDb.createDatabase(QStringLiteral("X.FDB"), QString());
    db::Database database;
    database.setDatabaseName(path);
    database.setPassword(QString::fromLatin1(TestDb::password));
    database.open();
    const QString script = QStringLiteral("CREATE TABLE A (X INTEGER);\nCREATE TABLE A (Y INTEGER);\nCREATE TABLE B (Z INTEGER);");
    try {
        db::runScript(&database, script);
        QFAIL("the script ran");
    } catch (const db::Error &e) {
        // The hint must name the failing statement by its 1-based position and its text. If the
        // check fails, every hint is printed.
        QVERIFY2(e.hints().join(QLatin1Char('\n')).contains(QStringLiteral("2. komutu: CREATE TABLE A (Y INTEGER)")),
                 qPrintable(e.hints().join(QLatin1Char('\n'))));
    }
    // What ran before stays; nothing after the failure runs.
    db::Transaction t(&database);
    // A count of 1 means the first statement's table A was kept and table B was never created.
    db::Query q(&t, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('A', 'B')"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.close();
    t.commit();
    // A setting the runner does not follow is refused, not skipped.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::runScript(&database, QStringLiteral("SET NAMES UTF8;")));
    database.close();
}

// Builds a main() with a GUI-less application. The .moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
