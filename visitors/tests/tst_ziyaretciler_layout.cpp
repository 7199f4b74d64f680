// The visitor list window's layout at its design size and at a desk-sized
// panel, on a few demonstration visits. With ZT_SCREENSHOT_DIR set, the
// pictures are written there as PNG files for a look by eye.

#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "platform/camera/Camera.h"
#include "tests/support/Captions.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/PictureCamera.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/Photograph.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

// Fixed clock for the whole test; every visit's entry and exit is placed relative to this 14:30 on
// the fifteenth, through `minutesAgo` and `leftMinutesAgo`.
const QDateTime Now(QDate(2024, 5, 15), QTime(14, 30));

// A drawn face, so that the photograph is not just black.
QImage face()
{
    // 320x240 frame with a blue gradient background, a skin-coloured ellipse for the head and a
    // rounded rectangle for the shoulders; the camera factory below hands it to every
    // PictureCamera it builds.
    QImage frame(320, 240, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient g(0, 0, 0, 240);
    g.setColorAt(0, QColor(90, 120, 150));
    g.setColorAt(1, QColor(40, 50, 70));
    p.fillRect(frame.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 190, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160, 100), 48, 60);
    p.setBrush(QColor(60, 60, 90));
    p.drawRoundedRect(QRectF(80, 165, 160, 90), 40, 40);
    return frame;
}

}  // namespace

class TestZiyaretcilerLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
};

// Each row is a window size plus whether clipped captions fail the test; the design size is laid
// out and photographed but its clipping is not asserted.
void TestZiyaretcilerLayout::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shownAtDesk");   // every caption must be whole
    QTest::newRow("design") << QSize(735, 609) << false;
    QTest::newRow("desk") << QSize(1157, 760) << true;
    // The client panel of the main window on a 1366x768 and a 1280x720
    // screen (frame, toolbar and navigation bar taken off).
    QTest::newRow("1366x768") << QSize(1155, 690) << true;
    QTest::newRow("1280x720") << QSize(1069, 642) << true;
}

void TestZiyaretcilerLayout::layout()
{
    QFETCH(QSize, size);
    QFETCH(bool, shownAtDesk);
    platform::useStandInFonts();
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    db::ScopedFixedClock clock(Now);
    // The application folder is pointed at a temporary directory, and the placeholder picture is
    // copied into it under the name `Resim_Yok.jpeg` before the window is built.
    QTemporaryDir appDir;
    platform::setApplicationFolder(appDir.path());
    QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), appDir.filePath(QStringLiteral("Resim_Yok.jpeg")));
    // Every camera the window asks for shows the drawn face; the factory is cleared again at the
    // end of the test.
    platform::setCameraFactory([] { return std::make_unique<testsupport::PictureCamera>(face()); });

    f.exec(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (1, 'MUHASEBE')"));
    f.exec(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (2, 'İNSAN KAYNAKLARI')"));
    f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID, AKTIF_PASIF) VALUES (1, 'AYŞE DEMİR', 1, 1)"));
    f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID, AKTIF_PASIF) VALUES (2, 'MEHMET ÖZ', 2, 1)"));
    // Six free cards, numbered with three zero-padded digits: k = 1 gives "K-001", k = 6 gives
    // "K-006".
    for (int k = 1; k <= 6; ++k)
        f.exec(QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) VALUES (:ID, :NO, 0, 1)"),
               {{QStringLiteral("ID"), k}, {QStringLiteral("NO"), QStringLiteral("K-%1").arg(k, 3, 10, QLatin1Char('0'))}});
    // `leftMinutesAgo` of -1 marks a visitor still inside; any value of 0 or more is the exit time
    // in minutes before `Now`.
    struct Visit {
        const char *name, *firma, *sebep;
        int dept, kart, minutesAgo, leftMinutesAgo;
    };
    // Three visitors are inside, two left today (200 and 30 minutes ago), and the last left 1700
    // minutes ago, that is 10:10 the day before; hence 3 rows in the upper list and 2 in the
    // lower.
    const Visit visits[] = {
        {"ALİ YILMAZ", "ABC LOJİSTİK", "TOPLANTI", 1, 1, 190, -1},
        {"FATMA KAYA", "DENİZ GIDA A.Ş.", "FATURA TESLİMİ", 2, 2, 95, -1},
        {"HASAN ÇELİK", "ÇELİK MAKİNA", "BAKIM", 1, 3, 40, -1},
        {"ZEYNEP ARSLAN", "ARSLAN HUKUK", "GÖRÜŞME", 2, 4, 320, 200},
        {"MUSTAFA ŞAHİN", "ŞAHİN TEKSTİL", "NUMUNE", 1, 5, 260, 30},
        {"ELİF KOÇ", "KOÇ DANIŞMANLIK", "EĞİTİM", 2, 6, 2000, 1700},
    };
    int id = 1;
    for (const Visit &v : visits) {
        // A visitor who left gets an exit time, card state 2 and GIRIS_CIKIS 2; one still inside
        // gets a null exit and 1 for both.
        const bool left = v.leftMinutesAgo >= 0;
        f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, "
                              "PERSONEL_ID, DEPARTMAN_ID, ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_SAYISI, "
                              "ZIYARETCI_KARTI_TESLIMI, ZIYARET_SEBEBI, TEL, GIRIS_CIKIS) VALUES (:ID, :AD, "
                              "'NÜFUS CÜZDANI', :KIMLIK, :FIRMA, :P, :D, :K, :GIRIS, :CIKIS, 1, :TESLIM, :SEBEP, "
                              "'0532 000 00 00', :GC)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("AD"), QString::fromUtf8(v.name)},
                {QStringLiteral("KIMLIK"), QString::number(10000000000LL + id * 7919)},
                {QStringLiteral("FIRMA"), QString::fromUtf8(v.firma)},
                {QStringLiteral("P"), v.dept},
                {QStringLiteral("D"), v.dept},
                {QStringLiteral("K"), v.kart},
                {QStringLiteral("GIRIS"), Now.addSecs(-60 * v.minutesAgo)},
                {QStringLiteral("CIKIS"), left ? QVariant(Now.addSecs(-60 * v.leftMinutesAgo)) : QVariant()},
                {QStringLiteral("TESLIM"), left ? 2 : 1},
                {QStringLiteral("SEBEP"), QString::fromUtf8(v.sebep)},
                {QStringLiteral("GC"), left ? 2 : 1}});
        ++id;
    }

    TFrm_Ziyaretciler w;
    w.resize(size);
    w.show();
    w.FormShow();
    // The photograph steps run with the scripted prompter, which must afterwards hold exactly one
    // message, the save confirmation.
    w.cxButton1Click();
    w.cxButton2->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Fotograf Kaydedildi.")});

    // The design's measures, whatever the panel's size.
    QCOMPARE(w.Label1->parentWidget()->height(), 35);
    QCOMPARE(w.Label2->parentWidget()->height(), 35);
    QCOMPARE(w.cxGrid2->height(), 320);
    QCOMPARE(w.Panel5->size(), QSize(251, 183));
    QCOMPARE(w.Image3->size(), QSize(251, 183));
    QCOMPARE(w.cxButton1->parentWidget()->height(), 38);
    QCOMPARE(w.cxDBVerticalGrid1->width(), 251);
    QCOMPARE(w.cxDBVerticalGrid1->captionWidth(), 103);
    QVERIFY(!w.cxDBVerticalGrid1->isEnabled());
    QCOMPARE(w.cxGrid3->rowCount(), 3);
    QCOMPARE(w.cxGrid2->rowCount(), 2);
    // The upper list ends where the 251-pixel right-hand column begins: at the desk size its right
    // edge is 1157 - 251 = 906.
    QCOMPARE(w.cxGrid3->x() + w.cxGrid3->width(), size.width() - 251);

    // Every caption and label whole, the detail panel's captions too.
    QCoreApplication::processEvents();
    QStringList clipped = testsupport::clippedCaptions(&w);
    const widgets::PropertyGrid *detail = w.cxDBVerticalGrid1;
    // Category rows are measured in the category font against their whole row width less 6; other
    // rows against the caption width less 6, that is 103 - 6 = 97 pixels.
    for (const widgets::PropertyRow *row : detail->rows()) {
        const bool heading = row->isCategory();
        const QFontMetrics fm(heading ? *detail->categoryStyle().font : detail->font());
        const int room = heading ? detail->rowRect(row).width() - 6 : detail->captionWidth() - 6;
        if (fm.horizontalAdvance(row->caption()) > room)
            clipped << row->caption();
    }
    // The list of clipped captions is only checked for the desk-sized rows; for the design row it
    // is built but ignored.
    if (shownAtDesk)
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));

    // With the variable set, each data row writes one picture named after its tag, for example
    // `ziyaretciler-desk.png`.
    const QString dir = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("ziyaretciler-%1.png").arg(QTest::currentDataTag()))));
    }
    // The window's datasets are closed, and the camera factory and application folder are reset,
    // before the fixture and temporary folder go out of scope.
    w.FormCloseQuery();
    platform::setCameraFactory({});
    platform::setApplicationFolder(QString());
}

QTEST_MAIN(TestZiyaretcilerLayout)
#include "tst_ziyaretciler_layout.moc"
