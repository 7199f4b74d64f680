// Text in the Turkish code page and date-times as the engine keeps them:
// the decoding table against Qt's own codec and a real WIN1254 column,
// refusal of text the code page cannot hold, wall clocks that read back and
// write back unchanged whatever the time zone does, and the rows of a
// dropped list handed back.

#include "data/dataset/Dataset.h"
#include "data/dataset/RowStore.h"
#include "data/fb/Firebird.h"
#include "data/fb/Win1254.h"
#include "tests/support/TestDb.h"

#include <QStringDecoder>
#include <QtTest>
#include <ctime>
#include <memory>

using namespace db;
using testsupport::TestDb;

namespace {

// Sets the process's time zone for the life of the object.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray &zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

}  // namespace

class TestCodePage : public QObject {
    Q_OBJECT

private:
    TestDb m_tdb;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;

    std::unique_ptr<Dataset> list()
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("Tbl_T"), m_tr.get());
        ds->setSelectSql(QStringLiteral("select * from T order by ID"));
        ds->setRefreshSql(QStringLiteral("select * from T where ID = :OLD_ID"));
        ds->setInsertSql(QStringLiteral("insert into T (ID, V, TS, MEMO) values (:ID, :V, :TS, :MEMO)"));
        ds->setUpdateSql(QStringLiteral("update T set V = :V, TS = :TS, MEMO = :MEMO where ID = :OLD_ID"));
        ds->setUpdateTable(QStringLiteral("T"), QStringLiteral("ID"), QString());
        return ds;
    }

    qint64 count()
    {
        Query q(m_tr.get(), QStringLiteral("select count(*) from T"));
        q.exec();
        q.next();
        return q.value(0).toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tdb.isValid());
        const QString path = m_tdb.createDatabase(QStringLiteral("CP.FDB"), QString());
        m_db = std::make_unique<Database>();
        m_db->setDatabaseName(path);
        m_db->setUserName(QString::fromLatin1(TestDb::user));
        m_db->setPassword(QString::fromLatin1(TestDb::password));
        m_db->open();
        m_tr = std::make_unique<Transaction>(m_db.get());
        execute(m_tr.get(), QStringLiteral("create table T (ID integer not null primary key, V varchar(300), "
                                           "TS timestamp, MEMO blob sub_type text)"));
        m_tr->commit();
    }

    void cleanup()
    {
        m_tr->rollback();
        execute(m_tr.get(), QStringLiteral("delete from T"));
        m_tr->commit();
    }

    void cleanupTestCase()
    {
        m_tr.reset();
        m_db.reset();
    }

    // Every byte means what Qt's codec says it means, encodes back to itself,
    // and survives a trip through a WIN1254 column one byte a character.
    void everyByteRoundTrips()
    {
        QStringDecoder qt("windows-1254");
        QVERIFY(qt.isValid());
        QString all;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString expected = qt(QByteArrayView(&byte, 1));
            const QString ours = win1254::decode(&byte, 1);
            QVERIFY2(ours == expected, qPrintable(QStringLiteral("byte %1").arg(b, 2, 16)));
            QByteArray back;
            QCOMPARE(win1254::encode(ours, back), qsizetype(-1));
            QCOMPARE(back, QByteArray(1, byte));
            if (b > 0)
                all += ours;
        }

        execute(m_tr.get(), QStringLiteral("insert into T (ID, V, MEMO) values (1, :V, :V)"), {{"V", all}});
        Query q(m_tr.get(), QStringLiteral("select V, MEMO, octet_length(V) from T"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), all);
        QCOMPARE(q.value(1).toString(), all);
        QCOMPARE(q.value(2).toLongLong(), 255);
        m_tr->commit();
        auto ds = list();
        ds->open();
        QCOMPARE(ds->value(QStringLiteral("V")).toString(), all);
        QCOMPARE(ds->value(QStringLiteral("MEMO")).toString(), all);
        QCOMPARE(ds->displayText(0, ds->fieldIndex(QStringLiteral("V"))), all);
    }

    // Text the code page cannot hold stops before it is sent, naming the
    // field and the character; text it can hold goes through.
    void refusesWhatTheCodePageCannotHold()
    {
        struct Case {
            const char *name;
            const char *column;
            QString text;
            QString refused;   // empty: stored as it is
        };
        const QList<Case> cases{
            {"Turkish letters and the euro", "V", QStringLiteral("İĞÜŞÇÖ ığüşçö ı € “tırnak”"), {}},
            {"Cyrillic", "V", QStringLiteral("Şahin Алексей"), QStringLiteral("А")},
            {"a character outside the basic plane", "V", QStringLiteral("Ali 😀"), QStringLiteral("😀")},
            {"Cyrillic in a memo", "MEMO", QStringLiteral("not: Жук"), QStringLiteral("Ж")},
        };
        int id = 0;
        for (const Case &c : cases) {
            ++id;
            try {
                execute(m_tr.get(), QStringLiteral("insert into T (ID, %1) values (:ID, :%1)").arg(QLatin1String(c.column)),
                        {{"ID", id}, {c.column, c.text}});
                QVERIFY2(c.refused.isEmpty(), c.name);
                Query q(m_tr.get(), QStringLiteral("select %1 from T where ID = :ID").arg(QLatin1String(c.column)));
                q.bindValue(QStringLiteral("ID"), id);
                q.exec();
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toString(), c.text);
            } catch (const Error &e) {
                QVERIFY2(!c.refused.isEmpty(), qPrintable(e.message()));
                QCOMPARE(e.kind(), ErrorKind::TextNotInCodePage);
                QCOMPARE(e.field(), QString::fromLatin1(c.column));
                QCOMPARE(e.character(), c.refused);
                QVERIFY2(e.headline().contains(c.refused), qPrintable(e.headline()));
            }
        }
        QCOMPARE(count(), 1);
    }

    // A stored date-time shows, filters and writes back as the wall clock the
    // engine holds, also in a zone whose clock jumps (the hour a spring
    // change skips does not exist as a local time there).
    void wallClockSurvivesTheTimeZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Turkey, no clock changes") << QByteArray("Europe/Istanbul") << "2021-03-28 02:30:00"
                                                  << "28.03.2021 02:30 ";
        QTest::newRow("Turkey, before 2016 it had summer time")
            << QByteArray("Europe/Istanbul") << "2015-03-29 03:30:00" << "29.03.2015 03:30 ";
        QTest::newRow("Berlin, the hour spring skips") << QByteArray("Europe/Berlin") << "2021-03-28 02:30:00"
                                                       << "28.03.2021 02:30 ";
        QTest::newRow("Berlin, the hour autumn repeats") << QByteArray("Europe/Berlin") << "2021-10-31 02:30:00"
                                                         << "31.10.2021 02:30 ";
        QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin") << "2021-07-01 23:59:59.9990"
                                        << "01.07.2021 23:59 ";
    }

    void wallClockSurvivesTheTimeZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ZoneScope scope(zone);
        execute(m_tr.get(), QStringLiteral("insert into T (ID, V, TS) values (1, 'a', timestamp '%1')").arg(stored));
        m_tr->commit();

        auto ds = list();
        ds->open();
        const int ts = ds->fieldIndex(QStringLiteral("TS"));
        QCOMPARE(ds->displayText(0, ts), shown);
        // The update is guarded by the value read: it must match the row exactly.
        ds->edit();
        ds->setValue(QStringLiteral("V"), QStringLiteral("b"));
        ds->post();
        m_tr->commit();
        Query q(m_tr.get(), QStringLiteral("select V, cast(TS as varchar(30)) from T"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("b"));
        QVERIFY2(q.value(1).toString().startsWith(stored.left(19)), qPrintable(q.value(1).toString()));
        m_tr->commit();
        ds->close();
    }

    // A dropped list's storage is gone, not kept for the next one.
    void droppedRowsAreHandedBack()
    {
        RowStore store;
        QVector<ColumnInfo> columns(3);
        columns[0].type = FieldType::Integer;
        columns[1].type = FieldType::Text;
        columns[2].type = FieldType::DateTime;
        store.reset(columns);
        const QDateTime moment(QDate(2024, 5, 1), QTime(9, 15));
        for (int i = 0; i < 100000; ++i)
            store.append({i, QStringLiteral("Departman %1").arg(i % 20), moment});
        QCOMPARE(store.value(99999, 1).toString(), QStringLiteral("Departman 19"));
        QCOMPARE(store.value(5, 2).toDateTime(), moment);
        // 8-byte slots and twenty shared texts: far below a QVariant a value.
        QVERIFY2(store.bytesHeld() < 100000 * 32, qPrintable(QString::number(store.bytesHeld())));
        store.clear();
        QCOMPARE(store.rowCount(), 0);
        QCOMPARE(store.bytesHeld(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
