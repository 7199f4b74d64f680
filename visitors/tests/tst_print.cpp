// The print buttons of the visitor list: each prints its list through its
// template, with the rows as the list's filter leaves them in the dataset's
// own order and the logged-in company as header; a missing template or
// report folder gives an empty preview without a message; a faulty template
// is reported and leaves the window as it was; the bindings stay for the
// designer; the PDF of a print holds the visitors' names as text.

#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "data/modules/datamodul_firma.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "reports/DtModulRapor.h"
#include "reports/export/Exports.h"
#include "tests/support/CompanyFixture.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/grid/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

const QDateTime Now(QDate(2024, 5, 15), QTime(16, 0));

QStringList texts(const reports::PreparedReport &r)
{
    QStringList out;
    for (const reports::PreparedPage &page : r.pages)
        for (const reports::PreparedItem &item : page.items)
            if (!item.text.isEmpty())
                out << item.text;
    return out;
}

// A company database with visits, a catalogue of two companies with the
// second one logged in, the program's folder with Rapor/, the visitor list
// shown and a preview that only records what it was given.
struct Desk {
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    db::ScopedFixedClock clock{Now};
    QTemporaryDir appDir;
    TFrm_DataModule_Firma catalogue;
    TFrm_DataModule_Rapor reportModule;
    QVector<reports::PreparedReport> shown;
    TFrm_Ziyaretciler *w = nullptr;

    Desk()
    {
        platform::setApplicationFolder(appDir.path());
        QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), appDir.filePath("Resim_Yok.jpeg"));
        QDir(appDir.path()).mkdir("Rapor");
        for (const QString &name : QDir(QStringLiteral(ZT_TEMPLATE_DIR)).entryList({"*.fr3"}))
            QFile::copy(QDir(QStringLiteral(ZT_TEMPLATE_DIR)).filePath(name), reportFile(name));

        const QString catalogueFile = f.db().createCatalogDatabase();
        catalogue.IBDatabase->setDatabaseName(catalogueFile);
        catalogue.IBDatabase->open();
        db::Transaction t(catalogue.IBDatabase);
        for (const auto &[id, code, title] : {std::tuple{1, "A", "Başka Firma"}, std::tuple{2, "B", "Kuzey Gıda A.Ş."}})
            db::execute(&t, QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI) VALUES (:ID, :K, :U)"),
                        {{"ID", id}, {"K", QString::fromLatin1(code)}, {"U", QString::fromUtf8(title)}});
        t.commit();
        catalogue.Tbl_Firmalar->open();
        catalogue.Tbl_Firmalar->locate("FIRMA_KODU", "B");   // as the login leaves it

        reportModule.setPresenter([this](const reports::PreparedReport &r, QWidget *) { shown << r; });

        // Inside: Zeynep came later but was entered first, so the grid (sorted
        // by entry time) and the dataset disagree on the order.
        visit(1, QStringLiteral("Zeynep Şahin"), Now.addSecs(-3600));
        visit(2, QStringLiteral("Ahmet Çelik"), Now.addSecs(-7200));
        visit(3, QStringLiteral("Bugün Çıkan"), Now.addSecs(-5 * 3600), Now.addSecs(-3600));
        visit(4, QStringLiteral("Dün Çıkan"), Now.addDays(-1), Now.addDays(-1).addSecs(1800));

        w = new TFrm_Ziyaretciler;
        Frm_Ziyaretciler = w;
        w->resize(735, 609);
        w->show();
        w->FormShow();
    }
    ~Desk()
    {
        w->FormCloseQuery();
        delete w;
        catalogue.IBDatabase->close();
        platform::setApplicationFolder(QString());
    }
    QString reportFile(const QString &name) const { return appDir.filePath("Rapor/" + name); }
    void visit(int id, const QString &name, const QDateTime &giris, const QDateTime &cikis = {})
    {
        f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
                              "VALUES (:ID, :AD, :GIRIS, :CIKIS, :GC)"),
               {{"ID", id}, {"AD", name}, {"GIRIS", giris}, {"CIKIS", cikis.isValid() ? QVariant(cikis) : QVariant()},
                {"GC", cikis.isValid() ? 2 : 1}});
    }
};

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void buttonsPrintTheirListsThroughTheirTemplates_data();
    void buttonsPrintTheirListsThroughTheirTemplates();
    void periodNarrowsThePrint();
    void missingTemplateOrFolderGivesEmptyPreview();
    void faultyTemplateIsReported();
    void pdfOfThePrintNamesTheVisitors();
};

void TestPrint::buttonsPrintTheirListsThroughTheirTemplates_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");   // in the order printed
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("Yazdır, inside") << "cxButton5" << "Ziyaretçi Listesi" << "Ds_Ziyaretci_Giris"
                                    << QStringList{"Zeynep Şahin", "Ahmet Çelik"} << QStringList{"Bugün Çıkan"};
    QTest::newRow("Yazdır, left today") << "cxButton6" << "Ziyaretçi Listesi" << "Ds_Ziyaretci_Cikis"
                                        << QStringList{"Bugün Çıkan"} << QStringList{"Dün Çıkan", "Zeynep Şahin"};
    QTest::newRow("Yaka Kartı, inside") << "cxButton7" << "Ziyaretçi Yaka Kartı" << "Ds_Ziyaretci_Giris"
                                        << QStringList{"Zeynep Şahin", "Ahmet Çelik"} << QStringList{"Bugün Çıkan"};
}

void TestPrint::buttonsPrintTheirListsThroughTheirTemplates()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(QStringList, absent);
    Desk d;

    QTest::mouseClick(d.w->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(d.prompter.count(), 0);
    QCOMPARE(d.shown.size(), 1);
    const reports::PreparedReport &r = d.shown[0];
    QCOMPARE(r.title, title);
    const QStringList printed = texts(r);
    QVERIFY(printed.contains(QStringLiteral("Kuzey Gıda A.Ş.")));   // the logged-in company, not the first
    QVERIFY(!printed.contains(QStringLiteral("Başka Firma")));
    int at = -1;
    for (const QString &name : names) {
        const int found = int(printed.indexOf(name));
        QVERIFY2(found > at, qPrintable(printed.join(" | ")));   // the dataset's order, not the grid's
        at = found;
    }
    for (const QString &name : absent)
        QVERIFY(!printed.contains(name));

    // The bindings stay for the designer.
    TFrm_DataModule_Rapor &m = d.reportModule;
    QCOMPARE(m.Fr_Rapor_Ust.source(), d.f.module()->findChild<db::DataSource *>(list));
    QCOMPARE(m.Fr_Firma.source(), d.catalogue.Ds_Firmalar);
    QVERIFY(m.frxReport1.datasets().names().contains("Fr_Rapor_Ust"));
    QVERIFY(m.frxReport1.datasets().names().contains("Fr_Firma"));
    QVERIFY(m.frxReport1.fileName().endsWith(button == "cxButton7" ? "Rapor/Yaka_Karti.fr3" : "Rapor/Ziyaretci_Raporu.fr3"));
}

void TestPrint::periodNarrowsThePrint()
{
    Desk d;
    // As the period item "Ziyaretçi Çıkış : Dün" narrows it.
    d.w->cxGridDBBandedTableView1()->setPeriod(QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn), db::Period::Yesterday);
    d.w->cxButton6->click();
    QCOMPARE(d.shown.size(), 1);
    const QStringList printed = texts(d.shown[0]);
    QVERIFY(printed.contains(QStringLiteral("Dün Çıkan")));
    QVERIFY(!printed.contains(QStringLiteral("Bugün Çıkan")));
}

void TestPrint::missingTemplateOrFolderGivesEmptyPreview()
{
    Desk d;
    QFile::remove(d.reportFile("Yaka_Karti.fr3"));
    d.w->cxButton7->click();
    QDir(d.appDir.filePath("Rapor")).removeRecursively();
    d.w->cxButton5->click();
    QCOMPARE(d.prompter.count(), 0);   // no message of ours
    QCOMPARE(d.shown.size(), 2);
    QCOMPARE(d.shown[0].pages.size(), 0);
    QCOMPARE(d.shown[1].pages.size(), 0);
    // The bindings are made all the same.
    QCOMPARE(d.reportModule.Fr_Rapor_Ust.source(), d.f.module()->Ds_Ziyaretci_Giris);
}

void TestPrint::faultyTemplateIsReported()
{
    Desk d;
    QFile broken(d.reportFile("Ziyaretci_Raporu.fr3"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<report><page><band kind=\"data\" dataset=\"Fr_Rapor_Ust\">"
                 "<text name=\"Ad\" width=\"50\" height=\"5\" text=\"[Fr_Rapor_Ust.&quot;ADI&quot;]\"/>"
                 "</band></page></report>");
    broken.close();
    d.w->cxButton5->click();
    QCOMPARE(d.shown.size(), 0);
    QCOMPARE(d.prompter.count(), 1);
    QVERIFY2(d.prompter.last().text.contains(QStringLiteral("\"ADI\" alanını")), qPrintable(d.prompter.last().text));
    QCOMPARE(d.prompter.last().caption, QStringLiteral("Uyarı"));
    // The lists are as they were.
    QVERIFY(d.f.module()->Tbl_Ziyaretci_Giris->isActive());
    QCOMPARE(d.f.module()->Tbl_Ziyaretci_Giris->recordCount(), 2);
}

void TestPrint::pdfOfThePrintNamesTheVisitors()
{
    Desk d;
    d.w->cxButton5->click();
    QCOMPARE(d.shown.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("liste.pdf");
    reports::writePdf(d.shown[0], pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *expected : {"Kuzey Gıda A.Ş.", "ZİYARETÇİ LİSTESİ", "Zeynep Şahin", "Ahmet Çelik", "Sayfa 1 / 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
