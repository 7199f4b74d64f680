// A new company's database: named after the moment to the second, the next
// free second when the name is taken, a whole byte copy of the template or
// nothing at all.

#include "data/catalogue/CompanyDatabaseMaker.h"
#include "data/catalogue/DatabaseError.h"
#include "data/catalogue/DatabaseFiles.h"
#include "data/fb/Firebird.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using catalogue::CompanyDatabaseMaker;
using catalogue::DatabaseError;
using catalogue::DatabaseFiles;

namespace {

// A maker for a local folder: the catalogue's connection serves only a
// folder on a server.
CompanyDatabaseMaker makerFor(const QString &folder, catalogue::DatabaseFiles &files)
{
    static db::Database unused;
    return CompanyDatabaseMaker(folder, files, unused);
}

// Names taken by other companies, and copies that go no further than this
// (recorded, never made).
class NamesOnly : public DatabaseFiles {
public:
    QSet<QString> taken;
    QStringList copies;
    bool exists(const QString &path) const override { return taken.contains(QFileInfo(path).fileName()); }
    void copy(const QString &, const QString &to) override { copies << QFileInfo(to).fileName(); }
};

// The real file system, except that a name another desk takes just after
// it was first looked at does not show that first time.
class TakenMeanwhile : public DatabaseFiles {
public:
    QString hidden;
    bool exists(const QString &path) const override
    {
        if (QFileInfo(path).fileName() == hidden && !m_lookedAt) {
            m_lookedAt = true;
            return false;
        }
        return DatabaseFiles::exists(path);
    }

private:
    mutable bool m_lookedAt = false;
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void nextFreeSecond_data();
    void nextFreeSecond();
    void copyIsWholeAndNeverOverwrites();
    void failuresLeaveNothing();
};

void TestCatalogue::nextFreeSecond_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("made");
    const QDateTime morning(QDate(2024, 9, 15), QTime(9, 15, 7));
    QTest::newRow("free") << morning << QStringList() << "2024_09_15_07";
    QTest::newRow("taken: next second") << morning << QStringList{"2024_09_15_07.FDB"} << "2024_09_15_08";
    QTest::newRow("two taken") << morning << QStringList{"2024_09_15_07.FDB", "2024_09_15_08.FDB"} << "2024_09_15_09";
    QTest::newRow("afternoon, 24-hour clock") << QDateTime(QDate(2008, 3, 1), QTime(22, 10, 29)) << QStringList()
                                              << "2008_22_10_29";
    QTest::newRow("last second of the year")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << QStringList{"2024_23_59_59.FDB"} << "2025_00_00_00";
}

void TestCatalogue::nextFreeSecond()
{
    QFETCH(QDateTime, moment);
    QFETCH(QStringList, taken);
    QFETCH(QString, made);
    NamesOnly files;
    files.taken = QSet<QString>(taken.begin(), taken.end());
    const catalogue::MadeDatabase result = makerFor(QStringLiteral("/veri"), files).make(moment);
    QCOMPARE(result.dataYol, made);
    QCOMPARE(result.dataYol.size(), 13);
    QCOMPARE(result.name, QStringLiteral("/veri/") + made + QStringLiteral(".FDB"));
    QCOMPARE(files.copies, QStringList{made + QStringLiteral(".FDB")});
}

void TestCatalogue::copyIsWholeAndNeverOverwrites()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Bos_Data")));
    QByteArray bytes(3 << 20, Qt::Uninitialized);  // more than one block of the copy
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    write(catalogue::templateDatabaseFile(dir.path()), bytes);
    const QDateTime moment(QDate(2024, 9, 15), QTime(9, 15, 7));

    // Two companies in one second get two files, each the template's bytes.
    CompanyDatabaseMaker maker = makerFor(dir.path(), DatabaseFiles::local());
    const catalogue::MadeDatabase first = maker.make(moment);
    const catalogue::MadeDatabase second = maker.make(moment);
    QCOMPARE(first.name, dir.filePath(QStringLiteral("2024_09_15_07.FDB")));
    QCOMPARE(second.name, dir.filePath(QStringLiteral("2024_09_15_08.FDB")));
    QCOMPARE(contents(first.name), bytes);
    QCOMPARE(contents(second.name), bytes);

    // A name another desk took after it was looked at: that company's file
    // stays as it is, and the next second is taken.
    write(first.name, "another company");
    TakenMeanwhile racing;
    racing.hidden = QStringLiteral("2024_09_15_07.FDB");
    QFile::remove(second.name);
    const catalogue::MadeDatabase third = makerFor(dir.path(), racing).make(moment);
    QCOMPARE(third.dataYol, QStringLiteral("2024_09_15_08"));
    QCOMPARE(contents(first.name), QByteArray("another company"));
    QCOMPARE(contents(third.name), bytes);

    maker.discard(third);
    QVERIFY(!QFile::exists(third.name));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("2024_09_15_07.FDB")});
}

void TestCatalogue::failuresLeaveNothing()
{
    QTemporaryDir dir;
    const auto refused = [](const std::function<void()> &make, const QString &headline, const QString &reason) {
        try {
            make();
        } catch (const DatabaseError &e) {
            return e.headline().startsWith(headline) && e.detail().contains(QDir::toNativeSeparators(reason));
        }
        return false;
    };
    // No template: the operator is told which file is missing.
    QVERIFY(refused([&] { makerFor(dir.path(), DatabaseFiles::local()).make(QDateTime::currentDateTime()); },
                    QStringLiteral("Boş firma veritabanı (şablon) okunamadı"), QStringLiteral("Bos_Data/DATA.FDB")));
    // A database folder that is gone.
    write(dir.filePath(QStringLiteral("DATA.FDB")), "template");
    QVERIFY(refused([&] {
        DatabaseFiles::local().copy(dir.filePath(QStringLiteral("DATA.FDB")), dir.filePath(QStringLiteral("yok/A.FDB")));
    }, QStringLiteral("Firma veritabanı oluşturulamadı."), QStringLiteral("Veritabanı klasörü bulunamadı.")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("DATA.FDB")});
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
