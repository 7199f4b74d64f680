// The two data modules on real databases made from the schema scripts, and
// the installation tool that makes those databases for a new site.

#include "data/fb/Firebird.h"
#include "data/filter/Filter.h"
#include "data/modules/DataModul.h"
#include "data/modules/datamodul_firma.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::TestDb;

namespace {

// Points a module's existing connection at a file and opens it; an open failure throws db::Error
// out of the calling test.
void attach(db::Database *database, const QString &path)
{
    database->setDatabaseName(path);
    database->open();
}

// Only direct children are collected; datasets nested deeper are not checked.
QList<db::Dataset *> datasetsOf(QObject *module)
{
    return module->findChildren<db::Dataset *>(Qt::FindDirectChildrenOnly);
}

// Every statement a dataset carries must be accepted by the database and
// hit the row it names: refresh (nothing yet), insert, update, delete of one
// row with a key no other row has.
void runStatements(db::Dataset *ds, db::Transaction *t)
{
    // No row has ID 999999, so the refresh must find nothing. The insert then creates that row, so
    // the update and the delete after it each hit exactly one row. Every parameter other than
    // OLD_ID and ID stays unbound and so goes in as NULL.
    const int key = 999999;
    if (!ds->refreshSql().isEmpty()) {
        db::Query q(t, ds->refreshSql());
        // Both key names are bound whatever the statement uses, since binding a name the statement
        // lacks is ignored.
        q.bindValue(QStringLiteral("OLD_ID"), key);
        q.bindValue(QStringLiteral("ID"), key);
        q.exec();
        QVERIFY2(!q.next(), qPrintable(ds->name()));
    }
    // The order matters: the insert creates the row that the update changes and the delete
    // removes.
    const QStringList statements{ds->insertSql(), ds->updateSql(), ds->deleteSql()};
    for (const QString &sql : statements) {
        if (sql.isEmpty())
            continue;
        db::Query q(t, sql);
        q.bindValue(QStringLiteral("OLD_ID"), key);
        q.bindValue(QStringLiteral("ID"), key);
        q.exec();
        QVERIFY2(q.rowsAffected() == 1, qPrintable(ds->name() + QLatin1Char('\n') + sql));
    }
}

// All test writes go through the scratch transaction, which is rolled back at the end, so the
// database keeps only what the datasets' own open() calls did.
void checkEveryDataset(QObject *module, db::Database *database)
{
    db::Transaction scratch(database);
    int opened = 0;
    // Windows bind their grids to a data source named after the dataset.
    for (db::DataSource *source : module->findChildren<db::DataSource *>(Qt::FindDirectChildrenOnly)) {
        // Drops the first three characters of the source's name and prefixes Tbl_. For example, a
        // source named xxxPersonel must point at Tbl_Personel.
        const QString dataset = QStringLiteral("Tbl_") + source->objectName().mid(3);
        QVERIFY2(source->dataset() && source->dataset()->name() == dataset, qPrintable(source->objectName()));
    }
    for (db::Dataset *ds : datasetsOf(module)) {
        if (ds->selectSql().isEmpty())
            continue;   // the report datasets get their select from a template
        try {
            ds->open();
            runStatements(ds, &scratch);
        } catch (const db::Error &e) {
            QFAIL(qPrintable(ds->name() + QStringLiteral(": ") + e.message()));
        }
        QVERIFY2(ds->isActive(), qPrintable(ds->name()));
        ++opened;
    }
    scratch.rollback();
    // At least one dataset must have its own select and be opened.
    QVERIFY(opened > 0);
}

QString toolPath()
{
    // Looks for the tool in a bin folder beside the test executable's folder.
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/ziyaretci-kurulum"));
    return QFileInfo(exe).absoluteFilePath();
}

struct ToolRun {
    // Stays -1 when the tool fails to start, runs past the time limit or does not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// `password`: the first user's, given through the environment.
ToolRun runTool(const QStringList &arguments, const QString &password = QString())
{
    QProcess p;
    if (!password.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZIYARETCI_SIFRE"), password);
        p.setProcessEnvironment(environment);
    }
    p.start(toolPath(), arguments);
    p.closeWriteChannel();  // a password asked for on standard input finds none
    ToolRun r;
    // Allows the tool up to 120000 ms, two minutes.
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        r.err = p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the SHA-1 of the whole file, or an empty array when the file cannot be opened.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

}  // namespace

class TestModules : public QObject {
    Q_OBJECT

private slots:
    void everyDatasetOpensOnFreshDatabases();
    void visitCycleThroughTheCompanyModule();
    void staffVisitsFollowDepartmentAndStaff();
    void companiesAndUsersShareOneGenerator();
    void installationToolMakesALoginableSite();
    void installationToolDemoData();
};

void TestModules::everyDatasetOpensOnFreshDatabases()
{
    TestDb testDb;
    TFrm_DataModule_Firma catalogue;
    TFrm_DataModule company;
    // Constructing each module sets a global pointer to that instance.
    QCOMPARE(Frm_DataModule_Firma, &catalogue);
    QCOMPARE(Frm_DataModule, &company);
    // Constructing a module does not connect it.
    QVERIFY(!catalogue.IBDatabase->isConnected());
    QVERIFY(!company.Database->isConnected());

    attach(catalogue.IBDatabase, testDb.createCatalogDatabase());
    checkEveryDataset(&catalogue, catalogue.IBDatabase);
    attach(company.Database, testDb.createCompanyDatabase());
    checkEveryDataset(&company, company.Database);
}

void TestModules::visitCycleThroughTheCompanyModule()
{
    TestDb testDb;
    TFrm_DataModule m;
    attach(m.Database, testDb.createCompanyDatabase());

    // A card defined in the card window: free and in use without typing either.
    m.Tbl_Ziyaretci_Karti->open();
    // Only KART_NO is typed. KART_DURUM 0 and AKTIF_PASIF 1, checked below, are filled in without
    // being set here.
    m.Tbl_Ziyaretci_Karti->insert();
    m.Tbl_Ziyaretci_Karti->setValue(QStringLiteral("KART_NO"), QStringLiteral("05"));
    m.Tbl_Ziyaretci_Karti->post();
    // Transaction1 serves the card window, and the entries go through Transaction. Committing
    // makes the card visible to the entry datasets.
    m.Transaction1->commitRetaining();
    const QVariant card = m.Tbl_Ziyaretci_Karti->value(QStringLiteral("ID"));
    QCOMPARE(m.Tbl_Ziyaretci_Karti->value(QStringLiteral("KART_DURUM")).toInt(), 0);
    QCOMPARE(m.Tbl_Ziyaretci_Karti->value(QStringLiteral("AKTIF_PASIF")).toInt(), 1);

    // Tbl_ZK_Liste lists free cards; the new card is the only one.
    m.Tbl_ZK_Liste->open();
    QCOMPARE(m.Tbl_ZK_Liste->recordCount(), 1);

    // New entry: inside, card not handed back, one visitor.
    m.Tbl_Ziyaretci_Giris->open();
    m.Tbl_Ziyaretci_Cikis->open();
    m.Tbl_Ziyaretci_Giris->insert();
    // On a fresh database the new entry's ID, filled in at insert(), is 1.
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("ID")).toInt(), 1);
    const QDateTime giris(QDate::currentDate(), QTime(8, 0));
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("GIRIS"), giris);
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ZIYARETCI_KART_ID"), card);
    // An empty string is stored as NULL, as the isNull check below shows.
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QString());
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("FIRMA_ADI"), QStringLiteral("Çağlayan Gıda"));
    m.Tbl_Ziyaretci_Giris->post();
    m.Transaction->commitRetaining();
    // Both lists are refreshed because one row moves between them according to GIRIS_CIKIS: 1
    // means inside, 2 means left.
    m.Tbl_Ziyaretci_Cikis->fullRefresh();
    m.Tbl_Ziyaretci_Giris->fullRefresh();
    QCOMPARE(m.Tbl_Ziyaretci_Giris->recordCount(), 1);
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("GIRIS_CIKIS")).toInt(), 1);
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("ZIYARETCI_KARTI_TESLIMI")).toInt(), 1);
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("ZIYARETCI_SAYISI")).toInt(), 1);
    // KART_NO was never set on the entry; it comes from the card the entry refers to.
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("KART_NO")).toString(), QStringLiteral("05"));
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("FIRMA_ADI")).toString(), QStringLiteral("Çağlayan Gıda"));
    QVERIFY(m.Tbl_Ziyaretci_Giris->isNull(QStringLiteral("ADI_SOYADI")));
    m.Tbl_ZK_Liste->fullRefresh();
    QCOMPARE(m.Tbl_ZK_Liste->recordCount(), 0);   // the card is out

    // Exit: the re-read row carries the duration.
    m.Tbl_Ziyaretci_Giris->edit();
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("CIKIS"), giris.addSecs(90 * 60));
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
    m.Tbl_Ziyaretci_Giris->post();
    // post() re-reads the row, so SURE, derived from GIRIS and CIKIS, is present. 90 minutes give
    // 1.5, and the display format renders it as 1.50 Saat.
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("SURE")).toDouble(), 1.5);
    QCOMPARE(m.Tbl_Ziyaretci_Giris->displayText(QStringLiteral("SURE")), QStringLiteral("1.50 Saat"));
    m.Tbl_Ziyaretci_Giris->edit();
    // Setting GIRIS_CIKIS to 2 moves the entry to the exits list.
    m.Tbl_Ziyaretci_Giris->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
    m.Tbl_Ziyaretci_Giris->post();
    m.Transaction->commitRetaining();
    m.Tbl_Ziyaretci_Cikis->fullRefresh();
    m.Tbl_Ziyaretci_Giris->fullRefresh();
    QCOMPARE(m.Tbl_Ziyaretci_Giris->recordCount(), 0);
    QCOMPARE(m.Tbl_Ziyaretci_Cikis->recordCount(), 1);
    QCOMPARE(m.Tbl_Ziyaretci_Cikis->displayText(QStringLiteral("SURE")), QStringLiteral("1.50 Saat"));
    m.Tbl_ZK_Liste->fullRefresh();
    QCOMPARE(m.Tbl_ZK_Liste->recordCount(), 1);   // handed back

    // Exit cancelled from the list of those who left.
    m.Tbl_Ziyaretci_Cikis->edit();
    m.Tbl_Ziyaretci_Cikis->setValue(QStringLiteral("CIKIS"), QVariant());
    m.Tbl_Ziyaretci_Cikis->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
    m.Tbl_Ziyaretci_Cikis->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
    m.Tbl_Ziyaretci_Cikis->apply();
    m.Transaction->commitRetaining();
    m.Tbl_Ziyaretci_Cikis->fullRefresh();
    m.Tbl_Ziyaretci_Giris->fullRefresh();
    QCOMPARE(m.Tbl_Ziyaretci_Cikis->recordCount(), 0);
    QCOMPARE(m.Tbl_Ziyaretci_Giris->recordCount(), 1);
    // With CIKIS cleared, SURE is NULL again, while GIRIS is unchanged.
    QVERIFY(m.Tbl_Ziyaretci_Giris->isNull(QStringLiteral("SURE")));
    QCOMPARE(m.Tbl_Ziyaretci_Giris->value(QStringLiteral("GIRIS")).toDateTime(), giris);
    m.Tbl_ZK_Liste->fullRefresh();
    // Marking the card as not handed back puts it out of the free list again.
    QCOMPARE(m.Tbl_ZK_Liste->recordCount(), 0);

    // The definition window's rollback leaves the entries alone.
    m.Tbl_Ziyaretci_Karti->insert();
    m.Tbl_Ziyaretci_Karti->post();
    // Rolling back Transaction1 discards the unsaved card but not the entries committed through
    // Transaction.
    m.Transaction1->rollbackRetaining();
    m.Tbl_Ziyaretci_Giris->fullRefresh();
    QCOMPARE(m.Tbl_Ziyaretci_Giris->recordCount(), 1);
}

void TestModules::staffVisitsFollowDepartmentAndStaff()
{
    TestDb testDb;
    const QString path = testDb.createCompanyDatabase();
    // Departments 1 and 2. Staff 10 and 11 are in department 1, staff 20 in department 2. Visits
    // 100 and 101 belong to staff 10, visit 200 to staff 20, and staff 11 has none.
    TestDb::runIsql(path, QStringLiteral(
        "INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (1, 'Muhasebe');\n"
        "INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (2, 'Uretim');\n"
        "INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID) VALUES (10, 'Ali', 1);\n"
        "INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID) VALUES (11, 'Veli', 1);\n"
        "INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID) VALUES (20, 'Ayse', 2);\n"
        "INSERT INTO ZIYARETCI (ID, ADI_SOYADI, PERSONEL_ID, GIRIS) VALUES (100, 'Ziyaretci A', 10, CURRENT_TIMESTAMP);\n"
        "INSERT INTO ZIYARETCI (ID, ADI_SOYADI, PERSONEL_ID, GIRIS) VALUES (101, 'Ziyaretci B', 10, CURRENT_TIMESTAMP);\n"
        "INSERT INTO ZIYARETCI (ID, ADI_SOYADI, PERSONEL_ID, GIRIS) VALUES (200, 'Ziyaretci C', 20, CURRENT_TIMESTAMP);\n"
        "COMMIT;\n"));
    TFrm_DataModule m;
    attach(m.Database, path);
    m.Tbl_Departman_Liste->open();
    m.Tbl_Personel_Liste->open();
    m.Tbl_ZC_Liste->open();

    // Master-detail chain: locating a department limits the staff list to its members, and
    // locating a staff member limits the visit list to theirs.
    QVERIFY(m.Tbl_Departman_Liste->locate(QStringLiteral("ID"), 1));
    QCOMPARE(m.Tbl_Personel_Liste->recordCount(), 2);
    QVERIFY(m.Tbl_Personel_Liste->locate(QStringLiteral("ID"), 10));
    QCOMPARE(m.Tbl_ZC_Liste->recordCount(), 2);
    QCOMPARE(m.Tbl_ZC_Liste->value(QStringLiteral("PERSONEL_ADI")).toString(), QStringLiteral("Ali"));
    QVERIFY(m.Tbl_Personel_Liste->locate(QStringLiteral("ID"), 11));
    QCOMPARE(m.Tbl_ZC_Liste->recordCount(), 0);

    QVERIFY(m.Tbl_Departman_Liste->locate(QStringLiteral("ID"), 2));
    // Moving to department 2 leaves staff 20 current, so the visit list follows with visit 200
    // alone.
    QCOMPARE(m.Tbl_Personel_Liste->recordCount(), 1);
    QCOMPARE(m.Tbl_ZC_Liste->recordCount(), 1);
    QCOMPARE(m.Tbl_ZC_Liste->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Ziyaretci C"));

    // A visit changed elsewhere and re-read by itself: the refresh statement
    // keeps the staff condition and finds the row.
    {
        // A separate attachment commits the change, so only a refresh of Tbl_ZC_Liste can show it.
        db::Database other;
        attach(&other, path);
        db::Transaction t(&other);
        db::execute(&t, QStringLiteral("UPDATE ZIYARETCI SET ADI_SOYADI = 'Yeni Ad' WHERE ID = 200"));
        t.commit();
    }
    // refresh() re-reads the current row (ID 200) through the dataset's refresh statement.
    m.Tbl_ZC_Liste->refresh();
    QCOMPARE(m.Tbl_ZC_Liste->value(QStringLiteral("ID")).toInt(), 200);
    QCOMPARE(m.Tbl_ZC_Liste->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Yeni Ad"));
}

void TestModules::companiesAndUsersShareOneGenerator()
{
    TestDb testDb;
    TFrm_DataModule_Firma m;
    attach(m.IBDatabase, testDb.createCatalogDatabase());
    m.Tbl_Firma_Tanim->open();
    m.Tbl_Kullanici->open();

    m.Tbl_Firma_Tanim->insert();
    m.Tbl_Firma_Tanim->setValue(QStringLiteral("FIRMA_KODU"), QStringLiteral("A1"));
    m.Tbl_Firma_Tanim->setValue(QStringLiteral("UNVANI"), QStringLiteral("Işıklar Ticaret Ltd. Şti."));
    m.Tbl_Firma_Tanim->post();
    m.Tbl_Kullanici->insert();
    m.Tbl_Kullanici->setValue(QStringLiteral("KULLANICI_ADI"), QStringLiteral("güvenlik"));
    m.Tbl_Kullanici->setValue(QStringLiteral("SIFRE"), QStringLiteral("Şifre1"));
    m.Tbl_Kullanici->post();
    // Companies and users draw IDs from one generator, so a user inserted right after a company
    // gets the next value.
    QCOMPARE(m.Tbl_Kullanici->value(QStringLiteral("ID")).toInt(),
             m.Tbl_Firma_Tanim->value(QStringLiteral("ID")).toInt() + 1);
    // Commits so that the login datasets opened next read the new rows.
    m.IBTransaction->commitRetaining();

    // What the login reads.
    m.Tbl_Firmalar->open();
    m.Tbl_Kullanicilar->open();
    QVERIFY(m.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("A1")));
    QCOMPARE(m.Tbl_Firmalar->value(QStringLiteral("UNVANI")).toString(), QStringLiteral("Işıklar Ticaret Ltd. Şti."));
    QVERIFY(m.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("güvenlik")));
    QCOMPARE(m.Tbl_Kullanicilar->value(QStringLiteral("SIFRE")).toString(), QStringLiteral("Şifre1"));
}

void TestModules::installationToolMakesALoginableSite()
{
    if (!QFileInfo::exists(toolPath()))
        QSKIP("ziyaretci-kurulum is not built in this build folder (tools/ left out)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Folder names with spaces and Turkish letters exercise path handling in the tool and in the
    // settings file.
    const QString target = dir.filePath(QStringLiteral("Ziyaretçi Takip"));
    const QString dbFolder = dir.filePath(QStringLiteral("Veri Tabanı"));

    // The first user's password reaches the tool through ZIYARETCI_SIFRE.
    const ToolRun run = runTool({QStringLiteral("--target"), target, QStringLiteral("--db-folder"), dbFolder,
                                 QStringLiteral("--firma"), QStringLiteral("A1"), QStringLiteral("--kullanici"),
                                 QStringLiteral("Işıl")},
                                QStringLiteral("gizli şifre"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    // The settings file, in Windows-1254, names the database folder.
    QFile ini(QDir(target).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The settings file is decoded as Windows-1254 with CRLF line ends, so the dotless ı in the
    // folder name must survive that code page.
    QStringDecoder decoder("windows-1254");
    const QString iniText = decoder.decode(ini.readAll());
    QVERIFY2(iniText.contains(QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=") + dbFolder + QStringLiteral("\r\n")),
             qPrintable(iniText));

    // Login: the catalogue lists the company and knows the user.
    TFrm_DataModule_Firma catalogue;
    attach(catalogue.IBDatabase, dbFolder + QStringLiteral("/FIRMA.FDB"));
    catalogue.Tbl_Firmalar->open();
    catalogue.Tbl_Kullanicilar->open();
    QVERIFY(catalogue.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("A1")));
    QVERIFY(catalogue.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Işıl")));
    QCOMPARE(catalogue.Tbl_Kullanicilar->value(QStringLiteral("SIFRE")).toString(), QStringLiteral("gizli şifre"));
    const QString dataYol = catalogue.Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString();
    // DATA_YOL must have the shape NNNN_NN_NN_NN, four digits and then three groups of two digits;
    // it names the company's database file.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}$")).match(dataYol).hasMatch(),
             qPrintable(dataYol));

    // The company's database is a copy of the template and opens.
    const QString companyFile = dbFolder + QLatin1Char('/') + dataYol + QStringLiteral(".FDB");
    const QString templateFile = dbFolder + QStringLiteral("/Bos_Data/DATA.FDB");
    // A byte-identical copy has the same SHA-1 as the template.
    QCOMPARE(fileHash(companyFile), fileHash(templateFile));
    TFrm_DataModule company;
    attach(company.Database, companyFile);
    company.Tbl_Ziyaretci_Giris->open();
    QCOMPARE(company.Tbl_Ziyaretci_Giris->recordCount(), 0);
    // Both connections are closed before the tool runs again on the same files.
    company.Database->close();
    catalogue.IBDatabase->close();

    // A second run over the same site refuses and leaves the files alone.
    const QByteArray before = fileHash(dbFolder + QStringLiteral("/FIRMA.FDB"));
    const ToolRun again = runTool({QStringLiteral("--target"), target, QStringLiteral("--db-folder"), dbFolder,
                                   QStringLiteral("--firma"), QStringLiteral("B2")});
    // The second run must exit nonzero and name FIRMA.FDB with "zaten var". FIRMA.FDB must keep
    // its hash, and the folder must still hold exactly two .FDB files: the catalogue and the
    // company database.
    QVERIFY(again.exitCode > 0);
    QVERIFY2(again.err.contains(QStringLiteral("FIRMA.FDB")) && again.err.contains(QStringLiteral("zaten var")),
             qPrintable(again.err));
    QCOMPARE(fileHash(dbFolder + QStringLiteral("/FIRMA.FDB")), before);
    QCOMPARE(QDir(dbFolder).entryList({QStringLiteral("*.FDB")}, QDir::Files).size(), 2);

    // Incomplete options are refused before anything is made.
    const QString other = dir.filePath(QStringLiteral("other"));
    // Gives a user name without --firma and with no password in the environment or on standard
    // input. The tool must refuse without creating the target folder.
    const ToolRun halfUser = runTool({QStringLiteral("--target"), other, QStringLiteral("--kullanici"), QStringLiteral("x")});
    QVERIFY(halfUser.exitCode > 0);
    QVERIFY(!QFileInfo::exists(other));
}

void TestModules::installationToolDemoData()
{
    if (!QFileInfo::exists(toolPath()))
        QSKIP("ziyaretci-kurulum is not built in this build folder (tools/ left out)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Without --db-folder, the databases are expected in Veritabani under the target.
    const ToolRun run = runTool({QStringLiteral("--target"), dir.path(), QStringLiteral("--firma"),
                                 QStringLiteral("DEMO"), QStringLiteral("--demo")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString dbFolder = dir.filePath(QStringLiteral("Veritabani"));

    TFrm_DataModule_Firma catalogue;
    attach(catalogue.IBDatabase, dbFolder + QStringLiteral("/FIRMA.FDB"));
    catalogue.Tbl_Firmalar->open();
    QVERIFY(catalogue.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO")));
    TFrm_DataModule m;
    attach(m.Database, dbFolder + QLatin1Char('/') + catalogue.Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString()
                            + QStringLiteral(".FDB"));

    for (db::Dataset *ds : {m.Tbl_Ziyaretci_Giris, m.Tbl_Ziyaretci_Cikis, m.Tbl_Arac_Giris, m.Tbl_Arac_Cikis,
                            m.Tbl_Pdks_Giris, m.Tbl_Pdks_Cikis, m.Tbl_Departman, m.Tbl_Personel,
                            m.Tbl_Ziyaretci_Karti, m.Tbl_Ziyaretci_Arsiv, m.Tbl_Arac_Arsiv, m.Tbl_ZK_Liste}) {
        ds->open();
        QVERIFY2(ds->recordCount() > 0, qPrintable(ds->name()));
    }

    // Every period of the lists of those who left has rows.
    for (db::Period period : {db::Period::Today, db::Period::Yesterday, db::Period::LastMonth}) {
        db::FilterCondition c;
        c.field = QStringLiteral("CIKIS");
        c.op = db::FilterCondition::Op::InRange;
        c.period = period;
        // Builds the period's date range relative to now, with weeks starting on Monday.
        c.range = db::periodRange(period, QDateTime::currentDateTime(), Qt::Monday);
        db::Filter f;
        f.addCondition(c);
        // Applying the filter narrows recordCount to exits within the period.
        m.Tbl_Ziyaretci_Cikis->setFilter(f);
        QVERIFY2(m.Tbl_Ziyaretci_Cikis->recordCount() > 0, qPrintable(db::periodWord(period)));
    }

    // Photographs are JPEG files; the cards held by stays are out.
    int photos = 0;
    for (int row = 0; row < m.Tbl_Ziyaretci_Giris->recordCount(); ++row) {
        const QByteArray jpeg = m.Tbl_Ziyaretci_Giris->value(row, QStringLiteral("RESIM")).toByteArray();
        if (jpeg.isEmpty())
            continue;
        QImage image;
        QVERIFY(image.loadFromData(jpeg, "JPEG"));
        QVERIFY(!image.isNull());
        ++photos;
        // A visit with a photograph must also have a card.
        QVERIFY(!m.Tbl_Ziyaretci_Giris->value(row, QStringLiteral("KART_NO")).isNull());
    }
    QVERIFY(photos > 0);
    db::Transaction t(m.Database);
    // Counts cards whose KART_DURUM disagrees with whether a visit or a vehicle still holds them,
    // that is, has ZIYARETCI_KARTI_TESLIMI = 1. IS DISTINCT FROM also counts a NULL status as a
    // disagreement, so zero means every card's status matches.
    db::Query q(&t, QStringLiteral(
        "SELECT COUNT(*) FROM ZIYARETCI_KARTI K WHERE K.KART_DURUM IS DISTINCT FROM "
        "IIF(EXISTS(SELECT 1 FROM ZIYARETCI Z WHERE Z.ZIYARETCI_KART_ID = K.ID AND Z.ZIYARETCI_KARTI_TESLIMI = 1) "
        "OR EXISTS(SELECT 1 FROM ARAC A WHERE A.ZIYARETCI_KART_ID = K.ID AND A.ZIYARETCI_KARTI_TESLIMI = 1), 1, 0)"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
