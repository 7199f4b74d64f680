// ziyaretci-rapor on a demo installation made by ziyaretci-kurulum: the
// visitor lists written to PDF name their visitors, the period as the window
// opens or as asked, and every refusal in Turkish with its exit code.

#include "data/fb/Firebird.h"
#include "tests/support/RunTool.h"
#include "tests/support/XlsBook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Compile-time folder of the built tools.
const QString Bin = QStringLiteral(ZT_BIN_DIR);

using testsupport::ToolResult;

// Extracts the PDF's text with pdftotext, keeping its layout and writing to standard output ("-"),
// and waits up to 60 s. If pdftotext cannot start or fails, the result is empty, so every contains
// check on it fails.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// initTestCase builds one demo installation that every later slot shares. names() reads its
// database directly, and rapor() runs the tool on it, so each list the tool writes is compared
// with a count taken straight from the data.
class TestRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void visitorsInsideToPdf();
    void periodAsTheWindowOpensOrAsAsked();
    void spreadsheetAsTheGridShows();
    void vehicleLists();
    void staffList();
    void attendanceLists();
    void refusals_data();
    void refusals();

private:
    // select is the SELECT part without a WHERE clause; names() appends " WHERE " and the given
    // condition itself.
    QStringList names(const QString &where, const QString &select = QStringLiteral("SELECT ADI_SOYADI FROM ZIYARETCI"));
    // password is written to the tool's standard input; an empty array sends nothing.
    ToolResult rapor(const QStringList &args, const QByteArray &password = "admin\n");

    QTemporaryDir m_dir;
    // The installation folder made in initTestCase, shared by every test.
    QString m_install;
};

// The installation is made with --demo so that visitors, vehicles and staff exist, and the user's
// password is passed on standard input.
void TestRapor::initTestCase()
{
    m_install = m_dir.filePath(QStringLiteral("kurulum"));
    const ToolResult made = testsupport::runTool(QDir(Bin).filePath(QStringLiteral("ziyaretci-kurulum")),
                                {"--target", m_install, "--demo", "--firma", "DEMO", "--unvan", "Demo Gıda A.Ş.",
                                 "--kullanici", "admin"},
                                "admin\n");
    QVERIFY2(made.code == 0, qPrintable(made.err));
    // The installation carries the default templates.
    for (const char *name : {"Ziyaretci_Raporu.fr3", "Yaka_Karti.fr3", "Arac_Raporu.fr3", "Personel_Raporu.fr3",
                             "Pdks_Raporu.fr3"})
        QVERIFY(QFile::exists(m_install + "/Rapor/" + name));
    // The same settings without templates, and settings naming no database folder.
    QVERIFY(QDir().mkpath(m_dir.filePath("sablonsuz/Ayarlar")));
    // The "sablonsuz" folder copies the working settings but has no Rapor folder, so the refusal
    // rows can reach the template step and fail there.
    QVERIFY(QFile::copy(m_install + "/Ayarlar/Db_Ayar.ini", m_dir.filePath("sablonsuz/Ayarlar/Db_Ayar.ini")));
    // The "bozuk" folder's settings point at a database folder that does not exist.
    QVERIFY(QDir().mkpath(m_dir.filePath("bozuk/Ayarlar")));
    QFile settings(m_dir.filePath("bozuk/Ayarlar/Db_Ayar.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[DB_YOL]\r\nVeri Taban\xFD Yol=/yok/klasor\r\n");   // Windows-1254, as the program writes it
}

// Reads column 0 of select + " WHERE " + where from the single year database. For example,
// names("GIRIS_CIKIS = 1") runs "SELECT ADI_SOYADI FROM ZIYARETCI WHERE GIRIS_CIKIS = 1".
QStringList TestRapor::names(const QString &where, const QString &select)
{
    const QString folder = m_install + QStringLiteral("/Veritabani");
    const QStringList files = QDir(folder).entryList({"20*.FDB"});
    // No match or several "20*.FDB" files give an empty list, which the callers' non-empty checks
    // then reject.
    if (files.size() != 1)
        return {};
    db::Database database;
    database.setDatabaseName(QDir(folder).filePath(files.first()));
    database.setPassword(QStringLiteral("quoxbrine"));
    database.open();
    QStringList out;
    {
        // The inner block ends the transaction and query before the database is closed. The query
        // is closed and the transaction committed in that order, before the block ends.
        db::Transaction t(&database);
        db::Query q(&t, select + QStringLiteral(" WHERE ") + where);
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        q.close();
        t.commit();
    }
    database.close();
    return out;
}

// The fixed installation, company and user options come first and args follow. The refusal rows
// repeat --kullanici, --firma or --kurulum after them and expect the later value to apply.
ToolResult TestRapor::rapor(const QStringList &args, const QByteArray &password)
{
    return testsupport::runTool(QDir(Bin).filePath(QStringLiteral("ziyaretci-rapor")),
                   QStringList{"--kurulum", m_install, "--firma", "DEMO", "--kullanici", "admin"} + args, password);
}

void TestRapor::visitorsInsideToPdf()
{
    // GIRIS_CIKIS = 1 selects the visitors still inside, who make up the ziyaretci-giris list.
    const QStringList inside = names(QStringLiteral("GIRIS_CIKIS = 1"));
    QVERIFY(!inside.isEmpty());
    const QString pdf = m_dir.filePath(QStringLiteral("icerdekiler.pdf"));
    const ToolResult r = rapor({"--liste", "ziyaretci-giris", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The tool reports its row count on standard output; for example, 3 visitors inside must print
    // "3 satır".
    QVERIFY(r.out.contains(QStringLiteral("%1 satır").arg(inside.size())));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Demo Gıda A.Ş.")));
    QVERIFY(text.contains(QStringLiteral("ZİYARETÇİ LİSTESİ")));
    for (const QString &name : inside)
        QVERIFY2(text.contains(name), qPrintable(name + "\n" + text));

    const QString badges = m_dir.filePath(QStringLiteral("kartlar.pdf"));
    const ToolResult b = rapor({"--liste", "yaka-karti", "--pdf", badges});
    QVERIFY2(b.code == 0, qPrintable(b.err));
    // The badge PDF is checked only for the first visitor inside.
    QVERIFY(pdfText(badges).contains(inside.first()));
}

void TestRapor::periodAsTheWindowOpensOrAsAsked()
{
    const QString pdf = m_dir.filePath(QStringLiteral("cikanlar.pdf"));
    // Exits dated today are what the window shows when it opens. Requiring some older exits as
    // well (all > today) makes the default period and "tumu" give different counts.
    const int today = int(names(QStringLiteral("GIRIS_CIKIS = 2 AND CIKIS >= CURRENT_DATE AND CIKIS < CURRENT_DATE + 1")).size());
    const int all = int(names(QStringLiteral("GIRIS_CIKIS = 2")).size());
    QVERIFY(today > 0 && all > today);
    const ToolResult opened = rapor({"--liste", "ziyaretci-cikis", "--pdf", pdf});
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    // The leading space keeps a count such as 3 from matching inside "13 satır".
    QVERIFY2(opened.out.contains(QStringLiteral(" %1 satır").arg(today)), qPrintable(opened.out));
    const ToolResult everything = rapor({"--liste", "ziyaretci-cikis", "--donem", "tumu", "--pdf", pdf});
    QVERIFY2(everything.out.contains(QStringLiteral(" %1 satır").arg(all)), qPrintable(everything.out));
}

// The stored layout of the list of those who left hides the name and the
// telephone: the spreadsheet and the CSV leave them out as the grid does.
void TestRapor::spreadsheetAsTheGridShows()
{
    // The layout file is read from the installation's Ayarlar folder; each section hides one
    // column of the exits grid.
    QFile layout(m_install + QStringLiteral("/Ayarlar/ZC"));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    layout.write("[cxGrid2/cxGridDBBandedTableView1Column2]\r\nVisible=False\r\n"
                 "[cxGrid2/cxGridDBBandedTableView1Column3]\r\nVisible=False\r\n");
    layout.close();
    const int all = int(names(QStringLiteral("GIRIS_CIKIS = 2")).size());

    const QString csv = m_dir.filePath(QStringLiteral("cikanlar.csv"));
    const ToolResult c = rapor({"--liste", "ziyaretci-cikis", "--donem", "tumu", "--csv", csv});
    QVERIFY2(c.code == 0, qPrintable(c.err));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte-order mark is removed and the text split on CRLF, dropping empty lines, so the
    // result is one header line plus one line per row.
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Fields are separated by ';', and the header starts with the first visible columns.
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("Çıkış Zamanı;Firma Adı;Kimlik Belge Türü")), qPrintable(lines.value(0)));
    QCOMPARE(lines.size(), all + 1);

    const QString xls = m_dir.filePath(QStringLiteral("cikanlar.xls"));
    const ToolResult x = rapor({"--liste", "ziyaretci-cikis", "--donem", "tumu", "--xls", xls});
    QVERIFY2(x.code == 0, qPrintable(x.err));
    const testsupport::XlsBook book(xls);
    // Sheet 0 holds a header row plus one row per exit.
    QCOMPARE(book.rowCount(0), all + 1);
    QCOMPARE(book.cell(0, 0, 0).text, QStringLiteral("Çıkış Zamanı"));
    // The first data cell is stored as a date-time, not as text.
    QCOMPARE(book.cell(0, 1, 0).kind, testsupport::XlsCell::Kind::DateTime);
    QVERIFY(!book.rowTexts(0, 0).contains(QStringLiteral("Ziyaretçi Adı Soyadı")));
    // Removing the layout restores the default columns for the tests that run after this one.
    QFile::remove(layout.fileName());
}

// The vehicle lists: those inside to PDF through the vehicle template,
// those that left as the window opens (today) and over every period.
void TestRapor::vehicleLists()
{
    const QString plates = QStringLiteral("SELECT ARAC_PLAKA FROM ARAC");
    // The same names() helper is pointed at the ARAC table to read plates instead of visitor
    // names.
    const QStringList inside = names(QStringLiteral("GIRIS_CIKIS = 1"), plates);
    QVERIFY(!inside.isEmpty());
    const QString pdf = m_dir.filePath(QStringLiteral("araclar.pdf"));
    const ToolResult r = rapor({"--liste", "arac-giris", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral(" %1 satır").arg(inside.size())));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("ARAÇ LİSTESİ")));
    for (const QString &plate : inside)
        QVERIFY2(text.contains(plate), qPrintable(plate + "\n" + text));

    const int today = int(names(QStringLiteral("GIRIS_CIKIS = 2 AND CIKIS >= CURRENT_DATE AND CIKIS < CURRENT_DATE + 1"),
                                plates).size());
    const int all = int(names(QStringLiteral("GIRIS_CIKIS = 2"), plates).size());
    QVERIFY(today > 0 && all > today);
    const QString csv = m_dir.filePath(QStringLiteral("cikan-araclar.csv"));
    const ToolResult opened = rapor({"--liste", "arac-cikis", "--csv", csv});
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    QVERIFY2(opened.out.contains(QStringLiteral(" %1 satır").arg(today)), qPrintable(opened.out));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With no --donem, the vehicle exits list covers today, as the window does when it opens.
    QVERIFY(QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).startsWith(QStringLiteral("Çıkış Zamanı;Araç Plaka;")));
    const QString xls = m_dir.filePath(QStringLiteral("cikan-araclar.xls"));
    const ToolResult everything = rapor({"--liste", "arac-cikis", "--donem", "tumu", "--xls", xls});
    QVERIFY2(everything.code == 0, qPrintable(everything.err));
    QCOMPARE(testsupport::XlsBook(xls).rowCount(0), all + 1);
}

// The staff list, written without a window: every staff member, each with
// the name of the department, and no period to narrow it by.
void TestRapor::staffList()
{
    // "1 = 1" selects every row, since names() always appends a WHERE clause.
    const QStringList staff = names(QStringLiteral("1 = 1"), QStringLiteral("SELECT PERSONEL_ADI FROM PERSONEL"));
    QVERIFY(staff.size() > 1);
    const QString pdf = m_dir.filePath(QStringLiteral("personel-listesi.pdf"));
    const ToolResult r = rapor({"--liste", "personel", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral(" %1 satır").arg(staff.size())), qPrintable(r.out));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("PERSONEL LİSTESİ")));
    for (const QString &name : staff)
        QVERIFY2(text.contains(name), qPrintable(name + "\n" + text));

    const QString csv = m_dir.filePath(QStringLiteral("personel.csv"));
    const ToolResult c = rapor({"--liste", "personel", "--csv", csv});
    QVERIFY2(c.code == 0, qPrintable(c.err));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("Personel Adı Soyadı;Ünvanı;Cinsiyet;Departman;Aktif/Pasif")),
             qPrintable(lines.value(0)));
    QCOMPARE(lines.size(), staff.size() + 1);
    const QStringList departments = names(QStringLiteral("1 = 1"), QStringLiteral("SELECT DEPARTMAN_ADI FROM DEPARTMAN"));
    QVERIFY(!departments.isEmpty());
    // Fields count from 0, so section 3 is the fourth field, Departman; the first staff line must
    // hold a department name that exists in DEPARTMAN.
    QVERIFY2(departments.contains(lines.value(1).section(QLatin1Char(';'), 3, 3)), qPrintable(lines.value(1)));

    // A period is refused for the staff list with exit code 1.
    const ToolResult period = rapor({"--liste", "personel", "--donem", "bugun", "--csv", csv});
    QCOMPARE(period.code, 1);
    QVERIFY2(period.err.contains(QStringLiteral("\"personel\" listesi döneme göre daraltılamaz")), qPrintable(period.err));
}

// The attendance lists: the staff inside to PDF through the attendance
// template, the periods that ended as the window opens (today) and over
// every period.
void TestRapor::attendanceLists()
{
    // Attendance rows hold only the staff id, so names are taken through the join with PERSONEL.
    const QString staff = QStringLiteral("SELECT PERSONEL.PERSONEL_ADI FROM PDKS JOIN PERSONEL ON PERSONEL.ID = PDKS.PERSONEL_ID");
    const QStringList inside = names(QStringLiteral("GIRIS_CIKIS = 1"), staff);
    QVERIFY(!inside.isEmpty());
    const QString pdf = m_dir.filePath(QStringLiteral("personel-giris.pdf"));
    const ToolResult r = rapor({"--liste", "pdks-giris", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral(" %1 satır").arg(inside.size())));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("PERSONEL GİRİŞ ÇIKIŞ LİSTESİ")));
    for (const QString &name : inside)
        QVERIFY2(text.contains(name), qPrintable(name + "\n" + text));

    const int today = int(names(QStringLiteral("GIRIS_CIKIS = 2 AND CIKIS >= CURRENT_DATE AND CIKIS < CURRENT_DATE + 1"),
                                staff).size());
    const int all = int(names(QStringLiteral("GIRIS_CIKIS = 2"), staff).size());
    QVERIFY(today > 0 && all > today);
    const QString csv = m_dir.filePath(QStringLiteral("cikan-personel.csv"));
    // Without --donem, the attendance exits list covers the periods that ended today.
    const ToolResult opened = rapor({"--liste", "pdks-cikis", "--csv", csv});
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    QVERIFY2(opened.out.contains(QStringLiteral(" %1 satır").arg(today)), qPrintable(opened.out));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).startsWith(QStringLiteral("Çıkış Zamanı;Sicil No;Personel Adı;")));
    const QString xls = m_dir.filePath(QStringLiteral("cikan-personel.xls"));
    const ToolResult everything = rapor({"--liste", "pdks-cikis", "--donem", "tumu", "--xls", xls});
    QVERIFY2(everything.code == 0, qPrintable(everything.err));
    QCOMPARE(testsupport::XlsBook(xls).rowCount(0), all + 1);
}

// Each row gives the tool's arguments, its standard input, the expected exit code and a fragment
// of the error. In these rows login and company failures exit 2, bad options 1, a database that
// cannot be opened 3, and a missing template or an unwritable output 4.
void TestRapor::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // One output path in the system temp folder is shared by all rows, and refusals() checks after
    // each row that it was never created.
    const QString pdf = QDir::temp().filePath(QStringLiteral("zt-rapor-hic.pdf"));
    QTest::newRow("wrong password") << QStringList{"--liste", "ziyaretci-giris", "--pdf", pdf} << QByteArray("yanlis\n") << 2
                                    << "Yanlış Şifre";
    // An empty array sends nothing on standard input.
    QTest::newRow("no password") << QStringList{"--liste", "ziyaretci-giris", "--pdf", pdf} << QByteArray() << 2
                                 << "şifre standart girdinin";
    QTest::newRow("wrong user") << QStringList{"--liste", "ziyaretci-giris", "--kullanici", "veli", "--pdf", pdf}
                                << QByteArray("admin\n") << 2 << "Yanlış Kullanıcı Adı";
    QTest::newRow("unknown company") << QStringList{"--liste", "ziyaretci-giris", "--firma", "YOK", "--pdf", pdf}
                                     << QByteArray("admin\n") << 2 << "\"YOK\" kodlu bir firma yok";
    QTest::newRow("unknown list") << QStringList{"--liste", "misafir", "--pdf", pdf} << QByteArray("admin\n") << 1
                                  << "Bilinmeyen liste: \"misafir\"";
    QTest::newRow("unknown period") << QStringList{"--liste", "ziyaretci-cikis", "--donem", "yarin", "--pdf", pdf}
                                    << QByteArray("admin\n") << 1 << "Bilinmeyen dönem: \"yarin\"";
    QTest::newRow("no output") << QStringList{"--liste", "ziyaretci-giris"} << QByteArray("admin\n") << 1
                               << "--pdf, --xls ya da --csv";
    QTest::newRow("two outputs") << QStringList{"--liste", "ziyaretci-giris", "--pdf", pdf, "--csv", pdf + ".csv"}
                                 << QByteArray("admin\n") << 1 << "yalnız biri";
    // The later --kurulum replaces the demo installation with the folder that has no templates.
    QTest::newRow("no template") << QStringList{"--liste", "ziyaretci-giris", "--pdf", pdf, "--kurulum",
                                                m_dir.filePath("sablonsuz")}
                                 << QByteArray("admin\n") << 4 << "Rapor şablonu bulunamadı";
    QTest::newRow("no database") << QStringList{"--liste", "ziyaretci-giris", "--pdf", pdf, "--kurulum", m_dir.filePath("bozuk")}
                                 << QByteArray("admin\n") << 3 << "Firma kataloğu açılamadı";
    // A folder under /proc cannot be created, so the file cannot be written.
    QTest::newRow("unwritable file") << QStringList{"--liste", "ziyaretci-giris", "--pdf", "/proc/yok/liste.pdf"}
                                     << QByteArray("admin\n") << 4 << "Dosya oluşturulamadı: /proc/yok/liste.pdf";
}

void TestRapor::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    const ToolResult r = rapor(args, password);
    QCOMPARE(r.code, code);
    // Every refusal message starts with the tool's name.
    QVERIFY2(r.err.startsWith(QStringLiteral("ziyaretci-rapor: ")) && r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("zt-rapor-hic.pdf"))));
}

// Unlike tst_desktop_entry, this uses the full QTEST_MAIN application object.
QTEST_MAIN(TestRapor)
#include "tst_rapor.moc"
