// The vehicle list window on a real company database: every vehicle inside
// and today's exits, row counts under both time columns, its menus and
// buttons, captions whole at the desk, and "Fotograf Çek" storing the
// photograph of the inside list's vehicle whichever list has the focus.

#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/Captions.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/PictureCamera.h"
#include "vehicles/Araclar.h"
#include "widgets/forms/Photograph.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

// The fixed moment of the run is 14:30. At that time, 200 minutes ago is 11:10 today, while 1700
// minutes ago falls on the previous day.
const QDateTime Now(QDate(2024, 5, 15), QTime(14, 30));

// A company database with three vehicles inside and four that left (two
// today), the window shown at 15.05.2024 14:30 in a panel of `size`.
struct Desk {
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    // The clock is fixed for the Desk's whole life, from before the rows are inserted until after
    // the window is deleted.
    db::ScopedFixedClock clock{Now};
    QTemporaryDir appDir;
    TFrm_Araclar *w = nullptr;

    Desk()
    {
        platform::useStandInFonts();
        platform::setApplicationFolder(appDir.path());
        // The application folder holds a copy of the JPEG at ZT_PLACEHOLDER_JPEG under the name
        // Resim_Yok.jpeg.
        QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), appDir.filePath(QStringLiteral("Resim_Yok.jpeg")));
        // Inserts four cards, K-001 to K-004, with each number padded to three digits.
        for (int k = 1; k <= 4; ++k)
            f.exec(QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO) VALUES (:ID, :NO)"),
                   {{QStringLiteral("ID"), k}, {QStringLiteral("NO"), QStringLiteral("K-%1").arg(k, 3, 10, QLatin1Char('0'))}});
        struct Vehicle {
            const char *plate, *driver, *carrier;
            int card, minutesAgo, leftMinutesAgo;
        };
        // A leftMinutesAgo of -1 means still inside, and a card of 0 is stored as NULL. Three
        // vehicles stay inside; of the four that left, only those that left 200 and 30 minutes ago
        // left today.
        const Vehicle vehicles[] = {
            {"34 ABC 123", "KEMAL SARI", "HIZLI NAKLİYAT", 1, 190, -1},
            {"06 DEF 456", "ORHAN KURT", "BAŞKENT TAŞIMACILIK", 2, 95, -1},
            {"35 GHI 789", "LEVENT ACAR", "EGE KARGO", 0, 40, -1},
            {"16 JKL 012", "SERKAN BULUT", "BURSA LOJİSTİK", 3, 320, 200},
            {"41 MNO 345", "TUNCAY POLAT", "KOCAELİ DAĞITIM", 4, 260, 30},
            {"34 PRS 678", "ŞÜKRÜ IŞIK", "ANADOLU LOJİSTİK", 0, 2000, 1700},
            {"06 TUV 901", "GÜLAY ÖZ", "İÇ ANADOLU NAKLİYE", 0, 9000, 8800},
        };
        int id = 1;
        for (const Vehicle &v : vehicles) {
            // A vehicle that left gets a CIKIS, with GIRIS_CIKIS 2 and ZIYARETCI_KARTI_TESLIMI 2.
            // A vehicle inside gets no CIKIS, and 1 for both.
            const bool left = v.leftMinutesAgo >= 0;
            f.exec(QStringLiteral("INSERT INTO ARAC (ID, ARAC_PLAKA, ARAC_MARKA, SOFOR_ADI_SOYADI, TASIMA_SIRKETI, "
                                  "EVRAK_NO, YUK_TURU, ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_KARTI_TESLIMI, TEL, "
                                  "GIRIS_CIKIS) VALUES (:ID, :PLAKA, 'FORD CARGO', :SOFOR, :FIRMA, :EVRAK, 'PALET', "
                                  ":K, :GIRIS, :CIKIS, :TESLIM, '0532 000 00 00', :GC)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("PLAKA"), QString::fromUtf8(v.plate)},
                    {QStringLiteral("SOFOR"), QString::fromUtf8(v.driver)},
                    {QStringLiteral("FIRMA"), QString::fromUtf8(v.carrier)},
                    {QStringLiteral("EVRAK"), QStringLiteral("IRS-2024-%1").arg(id, 4, 10, QLatin1Char('0'))},
                    {QStringLiteral("K"), v.card ? QVariant(v.card) : QVariant()},
                    {QStringLiteral("GIRIS"), Now.addSecs(-60 * v.minutesAgo)},
                    {QStringLiteral("CIKIS"), left ? QVariant(Now.addSecs(-60 * v.leftMinutesAgo)) : QVariant()},
                    {QStringLiteral("TESLIM"), left ? 2 : 1},
                    {QStringLiteral("GC"), left ? 2 : 1}});
            ++id;
        }
    }
    ~Desk()
    {
        // w is null when open was never called.
        if (w) {
            w->FormCloseQuery();
            delete w;
        }
        // Resets the application folder, which points into appDir, before appDir removes that
        // folder.
        platform::setApplicationFolder(QString());
    }

    void open(const QSize &size)
    {
        // Built on the fixture's module rather than the global one. The constructor does not set
        // Frm_Araclar, so it is set here.
        w = new TFrm_Araclar(f.module());
        Frm_Araclar = w;
        w->resize(size);
        w->show();
        w->FormShow();
    }

    QByteArray storedPhoto(int id)
    {
        // A NULL photograph comes back as an empty array.
        return f.scalar(QStringLiteral("SELECT RESIM FROM ARAC WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
            .toByteArray();
    }
};

}  // namespace

class TestAraclar : public QObject {
    Q_OBJECT
private slots:
    void insideAndTodaysExits_data();
    void insideAndTodaysExits();
    void menusAndButtons();
    void photographGoesToTheVehicleInside();
};

void TestAraclar::insideAndTodaysExits_data()
{
    // Supplies the size and shownAtDesk columns fetched below.
    testsupport::addListWindowSizes();
}

void TestAraclar::insideAndTodaysExits()
{
    QFETCH(QSize, size);
    QFETCH(bool, shownAtDesk);
    Desk d;
    d.open(size);
    TFrm_Araclar *w = d.w;

    // Three vehicles are inside whatever their time. The lower list holds only today's two exits
    // and shows its filter panel.
    QCOMPARE(w->cxGrid2->rowCount(), 3);
    QCOMPARE(w->cxGrid1->rowCount(), 2);
    QVERIFY(w->cxGrid1->isFilterPanelShown());
    QCOMPARE(d.f.module()->Tbl_Arac_Cikis->recordCount(), 2);   // the dataset holds the filter too
    // Each list sorted by its time, its row count under that time.
    QCOMPARE(w->cxGrid2->cellText(0, QStringLiteral("ARAC_PLAKA")), QStringLiteral("34 ABC 123"));
    // Exits sort ascending: the one 200 minutes ago (11:10) comes before the one 30 minutes ago
    // (14:00).
    QCOMPARE(w->cxGrid1->cellText(0, QStringLiteral("ARAC_PLAKA")), QStringLiteral("16 JKL 012"));
    // Row 1 is 41 MNO 345, and vehicles that left were inserted with 2.
    QCOMPARE(w->cxGrid1->cellText(1, QStringLiteral("ZIYARETCI_KARTI_TESLIMI")), QStringLiteral("Teslim Edildi"));
    // It stayed from 260 to 30 minutes ago, which is 230 minutes or 3.83 hours.
    QCOMPARE(w->cxGrid1->cellText(1, QStringLiteral("SURE")), QStringLiteral("3.83 Saat"));
    QVERIFY(w->cxGrid2->footerText().contains(QLatin1Char('3')));
    QVERIFY(w->cxGrid1->footerText().contains(QLatin1Char('2')));
    // The right part shows the first vehicle inside.
    QCOMPARE(w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Arac_Giris);
    QCOMPARE(w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")),
             QStringLiteral("Araç Giriş Yaptı"));
    // The first vehicle inside is 34 ABC 123, which holds card 1, inserted as K-001.
    QCOMPARE(w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")), QStringLiteral("K-001"));

    // The design's measures, whatever the panel's size.
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("ARAÇ GİRİŞ"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("ARAÇ ÇIKIŞ"));
    // These measures hold at every size: the lower grid is 320 high, the camera panel is 251 by
    // 183, and the upper grid ends exactly 251 short of the right edge.
    QCOMPARE(w->cxGrid1->height(), 320);
    QCOMPARE(w->Panel5->size(), QSize(251, 183));
    QCOMPARE(w->cxDBVerticalGrid1->captionWidth(), 103);
    QCOMPARE(w->cxGrid2->x() + w->cxGrid2->width(), size.width() - 251);
    // Lets pending events run before the captions are measured.
    QCoreApplication::processEvents();
    const QStringList clipped = testsupport::clippedCaptions(w);
    // Only the desk sizes must show every caption whole; the other sizes are measured but not
    // checked.
    if (shownAtDesk)
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));

    // A screenshot named after the data tag is saved only when ZT_SCREENSHOT_DIR is set.
    const QString dir = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("araclar-%1.png").arg(QTest::currentDataTag()))));
    }
    // Opening the window must not show any message.
    QCOMPARE(d.prompter.count(), 0);
}

void TestAraclar::menusAndButtons()
{
    Desk d;
    d.open(testsupport::kDeskPanel);
    // Separators render as a dash, and other items as object name, colon and text.
    const auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(':') + a->text());
        return list;
    };
    QCOMPARE(texts(d.w->PopupMenu1),
             (QStringList{"ZiyaretiGiriEkle1:Araç Giriş Ekle", "ZiyaretiGiriDzenle1:Araç Giriş Düzenle",
                          "ZiyaretiGiriSil1:Araç Giriş Sil", "-", "Ziyaretik1:Araç Çıkış", "-",
                          "FotografSil1:Fotografı Sil", "FotografAktar1:Fotografı Aktar"}));
    // The lower menu holds exit cancel and card delivery. Its photo items' names end in 2, where
    // the upper menu's end in 1.
    QCOMPARE(texts(d.w->PopupMenu2),
             (QStringList{"Ziyaretikptal1:Araç Çıkış İptal", "ZiyaretiKartTeslimi1:Ziyaretçi Kartı Teslimi", "-",
                          "FotografSil2:Fotografı Sil", "FotografAktar2:Fotografı Aktar"}));
    // "Yazdır" before "Excel'e Aktar" in each band; the camera row has no badge.
    for (const auto &[print, excel] : {std::pair{d.w->cxButton5, d.w->cxButton3}, {d.w->cxButton6, d.w->cxButton4}}) {
        QCOMPARE(print->text(), QStringLiteral("Yazdır"));
        QCOMPARE(excel->text(), QStringLiteral("Excel'e Aktar"));
        QCOMPARE(print->parentWidget(), excel->parentWidget());
        QVERIFY(print->x() < excel->x());
    }
    // button() returns null for a name the window lacks.
    QVERIFY(!d.w->button(QStringLiteral("cxButton7")));
    QCOMPARE(d.w->cxButton2->text(), QStringLiteral("Fotograf Çek"));
}

void TestAraclar::photographGoesToTheVehicleInside()
{
    // The picture camera is in place before the window is built and stays for the whole test.
    testsupport::ScopedPictureCamera camera;
    Desk d;
    d.open(testsupport::kDeskPanel);
    TFrm_Araclar *w = d.w;
    w->cxButton1->click();

    // The list of those that left has the focus and the right part.
    QApplication::setActiveWindow(w);
    // Focusing the lower list moves the detail panel to that list's dataset, as the next check
    // shows.
    w->cxGrid1->view()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Arac_Cikis);
    // Both current IDs are read before the click, so the test can check where the photograph
    // lands.
    const int leftId = d.f.module()->Tbl_Arac_Cikis->value(QStringLiteral("ID")).toInt();
    const int insideId = d.f.module()->Tbl_Arac_Giris->value(QStringLiteral("ID")).toInt();

    // The photograph goes to the inside list's current vehicle even though the lower list has the
    // focus, and a single message confirms it.
    w->cxButton2->click();
    QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Fotograf Kaydedildi.")});
    const QByteArray stored = d.storedPhoto(insideId);
    // The stored JPEG has the camera panel's size, 251 by 183.
    QCOMPARE(QImage::fromData(stored, "JPEG").size(), QSize(251, 183));
    QVERIFY(d.storedPhoto(leftId).isEmpty());
    // Shown with the details of the vehicle it belongs to.
    QCOMPARE(w->Image3->jpeg(), stored);
    // The detail panel moves back to the inside list and shows the stored photograph.
    QCOMPARE(w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Arac_Giris);

    // With nobody inside it does nothing, whatever the other list holds.
    d.prompter.clear();
    // Deleting every row with GIRIS_CIKIS 1 and then refreshing empties the inside list, while the
    // lower list keeps its rows.
    d.f.exec(QStringLiteral("DELETE FROM ARAC WHERE GIRIS_CIKIS = 1"));
    d.f.module()->Tbl_Arac_Giris->fullRefresh();
    w->cxButton2->click();
    // No message appears, and the vehicle that left still has no photograph.
    QCOMPARE(d.prompter.count(), 0);
    QVERIFY(d.storedPhoto(leftId).isEmpty());
}

QTEST_MAIN(TestAraclar)
#include "tst_araclar.moc"
