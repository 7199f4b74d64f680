// The default templates: each reads back and saves byte for byte, and each
// prints the real list it is made for (the data module's datasets on a
// company database) with the company's title, its groups and totals and the
// page count.

#include "data/modules/DataModul.h"
#include "reports/DtModulRapor.h"
#include "reports/engine/Builder.h"
#include "reports/engine/DataSourceDataset.h"
#include "reports/engine/TemplateXml.h"
#include "reports/tests/MemoryDataset.h"
#include "tests/support/CompanyFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace reports;
using testsupport::CompanyFixture;

namespace {

// Resolves a template file name against ZT_TEMPLATE_DIR, a directory set at build time, so these
// tests load the template files themselves rather than copies of them.
QString templatePath(const QString &name)
{
    return QDir(QStringLiteral(ZT_TEMPLATE_DIR)).filePath(name);
}

// Collects the text of every item on every prepared page, page by page and then in item order.
// Items with empty text are dropped, so the order check in printRealLists compares only printed
// words and the searched list has no gaps.
QStringList allTexts(const PreparedReport &r)
{
    QStringList out;
    for (const PreparedPage &page : r.pages) {
        for (const PreparedItem &item : page.items) {
            if (!item.text.isEmpty())
                out << item.text;
        }
    }
    return out;
}

}  // namespace

// initTestCase fills the fixture database once, and every later slot reads that shared data. Both
// printing tests go through print, which binds one list and the in-memory company row to a
// template.
class TestTemplates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readAndSaveIdentically_data();
    void readAndSaveIdentically();
    void printRealLists_data();
    void printRealLists();
    void badgesEightToAPage();

private:
    // Prints a template with two bindings: the given data source as the dataset named by
    // kListDataset, and m_company as the one named by kCompanyDataset.
    PreparedReport print(const QString &templateFile, db::DataSource *source);

    // Created in initTestCase rather than in the constructor. QtTest runs initTestCase before any
    // other slot, and every other slot dereferences this pointer.
    std::unique_ptr<CompanyFixture> m_f;
    // One company row with the columns FIRMA_KODU and UNVANI. Both printing tests look for its
    // UNVANI text among the printed items.
    MemoryDataset m_company{{"FIRMA_KODU", "UNVANI"}, {{"DEMO", QStringLiteral("NUVRA Gıda Sanayi A.Ş.")}}};
};

void TestTemplates::initTestCase()
{
    m_f = std::make_unique<CompanyFixture>();
    CompanyFixture &f = *m_f;
    // Turns ISO text such as "2024-05-14T09:00" into the QDateTime bound to GIRIS and CIKIS.
    // Seconds are left out, so they are zero.
    auto at = [](const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); };
    f.exec("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (1, 'Muhasebe')");
    const QString staff = QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, UNVANI, DEPARTMAN_ID, AKTIF_PASIF, "
                                         "SICIL_NO) VALUES (:ID, :AD, :UNVAN, 1, :AKTIF, :SICIL)");
    // Both staff belong to department 1. ID 1 is active with sicil 1001 and ID 2 is passive with
    // 1002, so the staff row expects both "Aktif" and "Pasif".
    f.exec(staff, {{"ID", 1}, {"AD", QStringLiteral("Şule Çınar")}, {"UNVAN", "Uzman"}, {"AKTIF", 1}, {"SICIL", "1001"}});
    f.exec(staff, {{"ID", 2}, {"AD", QStringLiteral("Oğuz Işık")}, {"UNVAN", QStringLiteral("Şef")}, {"AKTIF", 0}, {"SICIL", "1002"}});
    // Only the first visit uses this card. The day-grouped list therefore expects "007" right
    // after that visitor's firm, and the other visits bind a null card.
    f.exec("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO) VALUES (1, '007')");
    // Two visits on 14 May, one on 15 May, all left; nine inside for the badges.
    const QString visit = QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, FIRMA_ADI, PERSONEL_ID, DEPARTMAN_ID, "
                                         "ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_SAYISI, GIRIS_CIKIS) "
                                         "VALUES (:ID, :AD, :FIRMA, 1, 1, :KART, :GIRIS, :CIKIS, :SAYI, :DURUM)");
    // Stays from 09:00 to 11:30, which is printed as "2.50 Saat". Its SAYI of 2 plus the next
    // visit's 1 gives the 14 May total of 2 visits and 3 visitors. Across the three departed
    // visits the totals become 3 visits and 4 visitors.
    f.exec(visit, {{"ID", 1}, {"AD", QStringLiteral("Ayşe Yılmaz")}, {"FIRMA", "Kuzey Ltd."}, {"KART", 1},
                   {"GIRIS", at("2024-05-14T09:00")}, {"CIKIS", at("2024-05-14T11:30")}, {"SAYI", 2}, {"DURUM", 2}});
    f.exec(visit, {{"ID", 2}, {"AD", QStringLiteral("İsmail Öztürk")}, {"FIRMA", QStringLiteral("Güney A.Ş.")}, {"KART", QVariant()},
                   {"GIRIS", at("2024-05-14T10:00")}, {"CIKIS", at("2024-05-14T10:30")}, {"SAYI", 1}, {"DURUM", 2}});
    f.exec(visit, {{"ID", 3}, {"AD", QStringLiteral("Çağla Ünal")}, {"FIRMA", QVariant()}, {"KART", QVariant()},
                   {"GIRIS", at("2024-05-15T08:15")}, {"CIKIS", at("2024-05-15T09:15")}, {"SAYI", 1}, {"DURUM", 2}});
    // Nine open visits with IDs 101 to 109, DURUM 1 and no exit time. With SAYI 1 each they give
    // "Toplam ziyaret: 9, toplam ziyaretçi: 9". Nine badges split 8 + 1 over two pages.
    for (int i = 1; i <= 9; ++i)
        f.exec(visit, {{"ID", 100 + i}, {"AD", QStringLiteral("İçerideki %1").arg(i)}, {"FIRMA", QVariant()},
                       {"KART", QVariant()}, {"GIRIS", at("2024-05-15T09:00")}, {"CIKIS", QVariant()}, {"SAYI", 1},
                       {"DURUM", 1}});
    // 07:00 to 08:30 gives the "1.50 Saat" the vehicle row expects.
    f.exec("INSERT INTO ARAC (ID, ARAC_PLAKA, ARAC_MARKA, SOFOR_ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
           "VALUES (1, '34 ABC 123', 'Ford', :SOFOR, :GIRIS, :CIKIS, 2)",
           {{"SOFOR", QStringLiteral("Hüseyin Şahin")}, {"GIRIS", at("2024-05-15T07:00")}, {"CIKIS", at("2024-05-15T08:30")}});
    const QString attendance = QStringLiteral("INSERT INTO PDKS (ID, PERSONEL_ID, GIRIS, CIKIS, GIRIS_CIKIS) "
                                              "VALUES (:ID, :P, :GIRIS, :CIKIS, 2)");
    // Person 1 gets 2 hours plus 1.5 hours (3.50) and person 2 gets 15 minutes (0.25). The grand
    // total is 3 records and 3.75 hours.
    f.exec(attendance, {{"ID", 1}, {"P", 1}, {"GIRIS", at("2024-05-14T08:00")}, {"CIKIS", at("2024-05-14T10:00")}});
    f.exec(attendance, {{"ID", 2}, {"P", 1}, {"GIRIS", at("2024-05-15T08:00")}, {"CIKIS", at("2024-05-15T09:30")}});
    f.exec(attendance, {{"ID", 3}, {"P", 2}, {"GIRIS", at("2024-05-15T08:00")}, {"CIKIS", at("2024-05-15T08:15")}});
    TFrm_DataModule *m = f.module();
    // Opened only after every insert above, so each dataset's query sees all the rows. The tests
    // take these rows through data sources looked up by object name.
    for (db::Dataset *ds : {m->Tbl_Ziyaretci_Giris, m->Tbl_Ziyaretci_Cikis, m->Tbl_Arac_Cikis, m->Tbl_Pdks_Cikis,
                            m->Tbl_Departman_Liste, m->Tbl_Personel_Liste})
        ds->open();
}

void TestTemplates::readAndSaveIdentically_data()
{
    QTest::addColumn<QString>("file");
    // One row per template constant. The row tag is the file name itself, so a failure names the
    // file.
    for (const char *name : {reports::kVisitorTemplate, reports::kBadgeTemplate, reports::kVehicleTemplate,
                             reports::kStaffTemplate, reports::kAttendanceTemplate})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTemplates::readAndSaveIdentically()
{
    QFETCH(QString, file);
    QFile in(templatePath(file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The raw bytes are kept for the comparison below: the template is parsed and written back,
    // and must come out byte for byte. Any change in attribute order, spacing or number text in
    // writeTemplate fails here.
    const QByteArray original = in.readAll();
    const ReportTemplate report = readTemplate(original);
    QVERIFY(!report.pages.isEmpty());
    QCOMPARE(writeTemplate(report), original);
}

PreparedReport TestTemplates::print(const QString &templateFile, db::DataSource *source)
{
    // The map stores addresses: list is a local of this call and m_company a member, and both are
    // handed to buildReport here.
    DataSourceDataset list(source);
    DatasetMap datasets;
    datasets.insert(QLatin1String(kListDataset), &list);
    datasets.insert(QLatin1String(kCompanyDataset), &m_company);
    // The template file is loaded anew on each call and held by a shared_ptr, which is the form
    // passed to buildReport.
    auto report = std::make_shared<ReportTemplate>(loadTemplateFile(templatePath(templateFile)));
    BuildOptions options;
    // The templates look for the placeholder beside the program: "../Resim_Yok.jpeg" from Rapor/.
    options.pictureFolders << QFileInfo(QStringLiteral(ZT_PLACEHOLDER_JPEG)).absolutePath() + QStringLiteral("/Rapor");
    // The prepared report is returned by value; the caller only reads its pages and items.
    return buildReport(report, datasets, options);
}

void TestTemplates::printRealLists_data()
{
    // Each row gives a template file, the object name of a data source in the module, and texts
    // that must appear in this order.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("visitors who left, grouped by day")
        << QString(kVisitorTemplate) << "Ds_Ziyaretci_Cikis"
        << QStringList{"ZİYARETÇİ LİSTESİ", "14.05.2024 Salı", "Ayşe Yılmaz", "Kuzey Ltd.", "007", "2.50 Saat",
                       "Günün ziyaretleri: 2, ziyaretçi: 3", "15.05.2024 Çarşamba", "Çağla Ünal",
                       "Günün ziyaretleri: 1, ziyaretçi: 1", "Toplam ziyaret: 3, toplam ziyaretçi: 4"};
    // Only the nine open visits, listed first to last, and their total.
    QTest::newRow("visitors inside") << QString(kVisitorTemplate) << "Ds_Ziyaretci_Giris"
                                     << QStringList{"İçerideki 1", "İçerideki 9", "Toplam ziyaret: 9, toplam ziyaretçi: 9"};
    QTest::newRow("vehicles") << QString(kVehicleTemplate) << "Ds_Arac_Cikis"
                              << QStringList{"ARAÇ LİSTESİ", "34 ABC 123", "Hüseyin Şahin", "1.50 Saat", "Toplam araç: 1"};
    QTest::newRow("staff") << QString(kStaffTemplate) << "Ds_Personel_Liste"
                           << QStringList{"PERSONEL LİSTESİ", "1001", "Şule Çınar", "Aktif", "Pasif", "Toplam personel: 2"};
    QTest::newRow("attendance, hours per person")
        << QString(kAttendanceTemplate) << "Ds_Pdks_Cikis"
        << QStringList{"1002 - Oğuz Işık", "Toplam süre: 0.25 Saat", "1001 - Şule Çınar", "Toplam süre: 3.50 Saat",
                       "Kayıt: 3, toplam süre: 3.75 Saat"};
}

void TestTemplates::printRealLists()
{
    QFETCH(QString, file);
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    // Finds the data source by object name among the module's children. A wrong name gives null,
    // and QVERIFY stops the row.
    auto *source = m_f->module()->findChild<db::DataSource *>(list);
    QVERIFY(source);
    // Without a current department the staff list would follow whatever row the department dataset
    // is on. first() selects department 1, which both staff rows use.
    if (list == QLatin1String("Ds_Personel_Liste")) {
        // The staff list follows the department chosen above it.
        m_f->module()->Tbl_Departman_Liste->first();
    }
    const PreparedReport r = print(file, source);
    const QStringList texts = allTexts(r);
    // Each list fits on one page, which is why the footer text is expected as exactly "Sayfa 1 /
    // 1".
    QCOMPARE(r.pages.size(), 1);
    QVERIFY(texts.contains(QStringLiteral("NUVRA Gıda Sanayi A.Ş.")));
    QVERIFY(texts.contains(QStringLiteral("Sayfa 1 / 1")));
    // Checks that expected is a subsequence of texts. at holds the index of the last match, and
    // the next search starts after it. For example, with texts [A, B, C] and expected [A, C], A is
    // found at 0 and C is searched from 1 and found at 2. A missing text gives -1, which is never
    // greater than at. A text expected twice needs two printed copies.
    int at = -1;
    for (const QString &text : expected) {
        const int found = int(texts.indexOf(text, at + 1));
        QVERIFY2(found > at, qPrintable(QStringLiteral("\"%1\" missing or out of order in: %2").arg(text, texts.join(" | "))));
        at = found;
    }
}

void TestTemplates::badgesEightToAPage()
{
    // The badge template prints the visitors still inside, so the nine open visits fill two pages.
    const PreparedReport r = print(QLatin1String(kBadgeTemplate), m_f->module()->Ds_Ziyaretci_Giris);
    QCOMPARE(r.pages.size(), 2);
    // Counts a page's items by the kind of template object that produced them. It reads
    // item.object for every item.
    auto count = [](const PreparedPage &page, ObjectKind kind) {
        return std::count_if(page.items.begin(), page.items.end(),
                             [kind](const PreparedItem &item) { return item.object->kind == kind; });
    };
    QCOMPARE(count(r.pages[0], ObjectKind::Barcode), 8);
    QCOMPARE(count(r.pages[1], ObjectKind::Barcode), 1);
    // Takes the first barcode and the first picture in item order on page one, which belong to the
    // first badge.
    const PreparedItem *code = nullptr;
    const PreparedItem *photo = nullptr;
    for (const PreparedItem &item : r.pages[0].items) {
        if (!code && item.object->kind == ObjectKind::Barcode)
            code = &item;
        if (!photo && item.object->kind == ObjectKind::Picture)
            photo = &item;
    }
    // The first badge's code ends in 000101, the ID of the first open visit padded to six digits.
    QCOMPARE(code->text, QStringLiteral("ZYR-000101"));
    // Without a photograph the badge shows the placeholder beside the program.
    QVERIFY(photo);
    QFile placeholder(QStringLiteral(ZT_PLACEHOLDER_JPEG));
    QVERIFY(placeholder.open(QIODevice::ReadOnly));
    // The picture bytes must equal the placeholder file exactly, so the image is embedded as read,
    // not decoded and re-encoded.
    QCOMPARE(photo->image, placeholder.readAll());
    QVERIFY(allTexts(r).contains(QStringLiteral("NUVRA Gıda Sanayi A.Ş.")));
}

// Runs every private slot in declaration order, initTestCase first, so the fixture data exists
// before any test uses it.
QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
