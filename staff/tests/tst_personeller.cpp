// The staff visits window on a real company database: the staff list follows
// the department chosen (or shows every staff member), names each one's
// department, and the visits follow the focused staff member, narrowed to
// those inside, those that left or all of them; the photograph and details
// are the focused visit's.

#include "data/modules/DataModul.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "staff/Personeller.h"
#include "tests/support/CompanyFixture.h"
#include "widgets/forms/Photograph.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

const QDateTime Now(QDate(2024, 5, 15), QTime(14, 30));

// Two departments; Ali (active) and Veli (passive, no visits) in the first,
// Ayşe in the second, and one staff member without a department. Ali had two
// visitors who left and has one inside, with a photograph; Ayşe one who left.
struct Desk {
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    QTemporaryDir appDir;
    TFrm_Personeller *w = nullptr;
    QByteArray photo;

    Desk()
    {
        platform::useStandInFonts();
        platform::setApplicationFolder(appDir.path());
        QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), appDir.filePath(QStringLiteral("Resim_Yok.jpeg")));
        f.exec(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (1, 'BİLGİ İŞLEM')"));
        f.exec(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (2, 'MUHASEBE')"));
        const auto staff = [&](int id, const QString &name, const QVariant &department, int active) {
            f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, UNVANI, DEPARTMAN_ID, AKTIF_PASIF) "
                                  "VALUES (:ID, :AD, 'UZMAN', :D, :A)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("AD"), name}, {QStringLiteral("D"), department},
                    {QStringLiteral("A"), active}});
        };
        staff(10, QStringLiteral("ALİ KAYA"), 1, 1);
        staff(11, QStringLiteral("VELİ ŞEN"), 1, 0);
        staff(12, QStringLiteral("AYŞE DEMİR"), 2, 1);
        staff(13, QStringLiteral("CAN ÖZ"), QVariant(), 1);
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        photo = widgets::photo::encodeJpeg(red);
        const auto visit = [&](int id, int personel, const QString &name, int hoursAgo, int leftHoursAgo,
                               const QByteArray &picture = {}) {
            const bool left = leftHoursAgo >= 0;
            f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, PERSONEL_ID, DEPARTMAN_ID, GIRIS, CIKIS, "
                                  "GIRIS_CIKIS, RESIM) VALUES (:ID, :AD, :P, 1, :GIRIS, :CIKIS, :GC, :RESIM)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("AD"), name},
                    {QStringLiteral("P"), personel},
                    {QStringLiteral("GIRIS"), Now.addSecs(-3600 * hoursAgo)},
                    {QStringLiteral("CIKIS"), left ? QVariant(Now.addSecs(-3600 * leftHoursAgo)) : QVariant()},
                    {QStringLiteral("GC"), left ? 2 : 1},
                    {QStringLiteral("RESIM"), picture.isEmpty() ? QVariant() : QVariant(picture)}});
        };
        visit(1, 10, QStringLiteral("ZİYARETÇİ BİR"), 50, 48);
        visit(2, 10, QStringLiteral("ZİYARETÇİ İKİ"), 5, 4);
        visit(3, 10, QStringLiteral("ZİYARETÇİ ÜÇ"), 1, -1, photo);
        visit(4, 12, QStringLiteral("ZİYARETÇİ DÖRT"), 3, 2);
    }
    ~Desk()
    {
        if (w) {
            w->FormCloseQuery();
            delete w;
        }
        platform::setApplicationFolder(QString());
    }

    void open()
    {
        w = new TFrm_Personeller(f.module());
        Frm_Personeller = w;
        w->resize(1157, 700);
        w->show();
        w->FormShow();
    }

    TFrm_DataModule *dm() const { return f.module(); }

    static QStringList column(widgets::DataGrid *grid, const QString &column)
    {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->cellText(row, column);
        return texts;
    }
    QStringList staffNames() const { return column(w->cxGrid1, QStringLiteral("PERSONEL_ADI")); }
    QList<int> visitIds() const
    {
        QList<int> ids;
        db::Dataset *visits = dm()->Tbl_ZC_Liste;
        for (int row = 0; row < visits->recordCount(); ++row)
            ids << visits->value(row, QStringLiteral("ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void clickDepartment(int row)
    {
        QTableView *view = w->cxGrid3->view();
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

}  // namespace

class TestPersoneller : public QObject {
    Q_OBJECT
private slots:
    void firstShowFollowsTheChain();
    void departmentsChooseTheStaff();
    void visitsByState_data();
    void visitsByState();
    void staffReadAgainAfterTheDefinitions();
};

void TestPersoneller::firstShowFollowsTheChain()
{
    Desk d;
    d.open();
    // Under the departments, a 32-pixel bar as dark as the list headings.
    QWidget *bar = d.w->cxButton1->parentWidget();
    QCOMPARE(d.w->cxButton2->parentWidget(), bar);
    QCOMPARE(bar->height(), 32);
    QCOMPARE(bar->geometry().top(), d.w->cxGrid3->geometry().bottom() + 1);
    const QWidget *heading = d.w->findChild<QWidget *>(QStringLiteral("Panel1"));
    QVERIFY(heading && bar->autoFillBackground());
    QCOMPARE(bar->backgroundRole(), heading->backgroundRole());
    QCOMPARE(bar->palette().color(bar->backgroundRole()), heading->palette().color(heading->backgroundRole()));
    QCOMPARE(bar->grab().toImage().pixelColor(1, 1), heading->palette().color(heading->backgroundRole()));

    // The first department's staff, each with the department's name and
    // the active flag in words; the visits are the first staff member's.
    QCOMPARE(d.staffNames(), (QStringList{QStringLiteral("ALİ KAYA"), QStringLiteral("VELİ ŞEN")}));
    QCOMPARE(Desk::column(d.w->cxGrid1, QStringLiteral("DEPARTMAN_ADI")),
             (QStringList{QStringLiteral("BİLGİ İŞLEM"), QStringLiteral("BİLGİ İŞLEM")}));
    QCOMPARE(Desk::column(d.w->cxGrid1, QStringLiteral("AKTIF_PASIF")),
             (QStringList{QStringLiteral("AKTİF"), QStringLiteral("PASİF")}));
    QCOMPARE(d.visitIds(), (QList<int>{1, 2, 3}));
    QCOMPARE(d.w->cxGrid2->footerText(), QStringLiteral("3"));
    QCOMPARE(Desk::column(d.w->cxGrid2, QStringLiteral("GIRIS_CIKIS")),
             (QStringList{QStringLiteral("ÇIKIŞ"), QStringLiteral("ÇIKIŞ"), QStringLiteral("GİRİŞ")}));

    // The photograph and the details are the focused visit's, never a staff member's.
    QVERIFY(d.dm()->Tbl_ZC_Liste->locate(QStringLiteral("ID"), 3));
    QCOMPARE(d.w->Image3->jpeg(), d.photo);
    QCOMPARE(d.w->cxDBVerticalGrid1->dataSource(), d.dm()->Ds_ZC_Liste);
    d.w->cxGrid1->view()->setFocus();
    QVERIFY(d.dm()->Tbl_Personel_Liste->locate(QStringLiteral("ID"), 11));
    // A staff member without visits: an empty list and the placeholder.
    QCOMPARE(d.visitIds(), QList<int>{});
    QCOMPARE(d.w->Image3->jpeg(), widgets::photo::placeholderBytes());
    QCOMPARE(d.w->cxDBVerticalGrid1->dataSource(), d.dm()->Ds_ZC_Liste);

    // Hidden, the three lists are closed; shown again, read again.
    d.w->FormCloseQuery();
    for (db::Dataset *ds : {d.dm()->Tbl_Departman_Liste, d.dm()->Tbl_Personel_Liste, d.dm()->Tbl_ZC_Liste})
        QVERIFY(!ds->isActive());
    d.w->FormShow();
    QCOMPARE(d.visitIds(), (QList<int>{1, 2, 3}));
    QCOMPARE(d.prompter.count(), 0);
}

void TestPersoneller::departmentsChooseTheStaff()
{
    Desk d;
    d.open();
    db::Dataset *departments = d.dm()->Tbl_Departman_Liste;
    // A click on a department shows its staff, and the visits follow.
    d.clickDepartment(1);
    QCOMPARE(departments->value(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(d.staffNames(), QStringList{QStringLiteral("AYŞE DEMİR")});
    QCOMPARE(d.visitIds(), QList<int>{4});

    // Every staff member, also one without a department; moving through the
    // departments then changes neither the list nor its focused member.
    d.w->cxButton2->click();
    QCOMPARE(d.staffNames().size(), 4);
    QVERIFY(d.staffNames().contains(QStringLiteral("CAN ÖZ")));
    QVERIFY(d.dm()->Tbl_Personel_Liste->locate(QStringLiteral("ID"), 10));
    departments->first();
    QCOMPARE(d.staffNames().size(), 4);
    QCOMPARE(d.dm()->Tbl_Personel_Liste->value(QStringLiteral("ID")).toInt(), 10);
    QCOMPARE(d.visitIds(), (QList<int>{1, 2, 3}));

    // "Departmanlara Göre" brings back the current department's staff; so
    // does a click after "Tüm Departmanlar".
    d.w->cxButton1->click();
    QCOMPARE(d.staffNames(), (QStringList{QStringLiteral("ALİ KAYA"), QStringLiteral("VELİ ŞEN")}));
    d.w->cxButton2->click();
    d.clickDepartment(1);
    QCOMPARE(d.staffNames(), QStringList{QStringLiteral("AYŞE DEMİR")});
    departments->first();
    QCOMPARE(d.staffNames().size(), 2);
    QCOMPARE(d.prompter.count(), 0);
}

void TestPersoneller::visitsByState_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QList<int>>("aliVisits");
    QTest::addColumn<QList<int>>("ayseVisits");
    QTest::newRow("Ziyaret : Giriş") << int(PersonelZiyaret::Giris) << QList<int>{3} << QList<int>{};
    QTest::newRow("Ziyaret : Çıkış") << int(PersonelZiyaret::Cikis) << QList<int>{1, 2} << QList<int>{4};
    QTest::newRow("Ziyaret : Giriş/Çıkış") << int(PersonelZiyaret::GirisCikis) << QList<int>{1, 2, 3} << QList<int>{4};
}

void TestPersoneller::visitsByState()
{
    QFETCH(int, which);
    QFETCH(QList<int>, aliVisits);
    QFETCH(QList<int>, ayseVisits);
    Desk d;
    d.open();
    showStaffVisits(d.dm(), PersonelZiyaret(which));
    QCOMPARE(d.visitIds(), aliVisits);
    // The narrowing stays with another staff member, and after the window
    // is hidden and shown again.
    d.w->cxButton2->click();
    QVERIFY(d.dm()->Tbl_Personel_Liste->locate(QStringLiteral("ID"), 12));
    QCOMPARE(d.visitIds(), ayseVisits);
    d.w->FormCloseQuery();
    d.w->FormShow();
    QVERIFY(d.dm()->Tbl_Personel_Liste->locate(QStringLiteral("ID"), 10));
    QCOMPARE(d.visitIds(), aliVisits);
    // Chosen while the window is hidden, it is read when the window is shown.
    d.w->FormCloseQuery();
    showStaffVisits(d.dm(), PersonelZiyaret::GirisCikis);
    QVERIFY(!d.dm()->Tbl_ZC_Liste->isActive());
    d.w->FormShow();
    QCOMPARE(d.visitIds(), (QList<int>{1, 2, 3}));
}

void TestPersoneller::staffReadAgainAfterTheDefinitions()
{
    Desk d;
    d.open();
    QVERIFY(d.dm()->Tbl_Personel_Liste->locate(QStringLiteral("ID"), 11));
    // What the definitions committed: a new staff member, another renamed.
    d.f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID) VALUES (14, 'DENİZ AK', 1)"));
    d.f.exec(QStringLiteral("UPDATE PERSONEL SET PERSONEL_ADI = 'ALİ KAYA YILMAZ' WHERE ID = 10"));
    d.w->refreshStaff();
    QCOMPARE(d.staffNames(),
             (QStringList{QStringLiteral("ALİ KAYA YILMAZ"), QStringLiteral("VELİ ŞEN"), QStringLiteral("DENİZ AK")}));
    QCOMPARE(d.dm()->Tbl_Personel_Liste->value(QStringLiteral("ID")).toInt(), 11);
    // Hidden, nothing is read until the window is shown.
    d.w->FormCloseQuery();
    d.f.exec(QStringLiteral("DELETE FROM PERSONEL WHERE ID = 14"));
    d.w->refreshStaff();
    QVERIFY(!d.dm()->Tbl_Personel_Liste->isActive());
    d.w->FormShow();
    QCOMPARE(d.staffNames().size(), 2);
    QCOMPARE(d.prompter.count(), 0);
}

QTEST_MAIN(TestPersoneller)
#include "tst_personeller.moc"
