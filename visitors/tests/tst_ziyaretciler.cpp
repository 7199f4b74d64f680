// The visitor list window on a real company database: today's exits at every
// showing, photographs taken, shown, saved and deleted, the right part
// following the list in use, and the camera without a camera.

#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "platform/camera/Camera.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/PictureCamera.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/Photograph.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoWidget>
#include <QtTest>
#include <stdexcept>

using testsupport::CompanyFixture;
using testsupport::ScopedPictureCamera;

namespace {

const QDateTime Now(QDate(2024, 5, 15), QTime(10, 0));

QByteArray jpegOf(const QColor &color, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return widgets::photo::encodeJpeg(image);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// A company database, the window shown at 15.05.2024 10:00, answers scripted,
// and the executable's folder a temporary one holding the placeholder.
struct Desk {
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    db::ScopedFixedClock clock{Now};
    QTemporaryDir appDir;
    TFrm_Ziyaretciler *w = nullptr;

    Desk()
    {
        platform::setApplicationFolder(appDir.path());
        QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), placeholderPath());
    }
    ~Desk()
    {
        if (w) {
            w->FormCloseQuery();
            delete w;
        }
        platform::setApplicationFolder(QString());
    }
    QString placeholderPath() const { return appDir.filePath(QStringLiteral("Resim_Yok.jpeg")); }
    QByteArray placeholder() const
    {
        QFile file(QStringLiteral(ZT_PLACEHOLDER_JPEG));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    int visit(int id, const QString &name, const QDateTime &giris, const QDateTime &cikis = {},
              const QByteArray &resim = {})
    {
        f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS, RESIM) "
                              "VALUES (:ID, :AD, :GIRIS, :CIKIS, :GC, :RESIM)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("AD"), name},
                {QStringLiteral("GIRIS"), giris},
                {QStringLiteral("CIKIS"), cikis.isValid() ? QVariant(cikis) : QVariant()},
                {QStringLiteral("GC"), cikis.isValid() ? 2 : 1},
                {QStringLiteral("RESIM"), resim.isEmpty() ? QVariant() : QVariant(resim)}});
        return id;
    }

    void open()
    {
        w = new TFrm_Ziyaretciler;
        Frm_Ziyaretciler = w;
        w->resize(735, 609);
        w->show();
        w->FormShow();
    }

    QByteArray storedPhoto(int id)
    {
        return f.scalar(QStringLiteral("SELECT RESIM FROM ZIYARETCI WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
            .toByteArray();
    }

    // Focus moves into a grid as the operator's click would move it.
    void enter(widgets::DataGrid *grid)
    {
        QApplication::setActiveWindow(w);
        grid->view()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
};

// A camera that connects and shows a fixed green picture.
std::unique_ptr<testsupport::PictureCamera> greenCamera()
{
    return std::make_unique<testsupport::PictureCamera>(testsupport::PictureCamera::plainPicture(QColor(0, 200, 0)));
}

}  // namespace

class TestZiyaretciler : public QObject {
    Q_OBJECT
private slots:
    void showListsInsideAndTodaysExits();
    void buttonsAndCommandItems();
    void visitWithoutPhotographShowsPlaceholder();
    void takePhotoWithNobodyInsideDoesNothing();
    void takePhotoNeedsALivePicture();
    void photographLifecycle();
    void photographFailedWriteIsReportedAndDropped();
    void rightPartFollowsTheListInUse();
    void rightPartStaysWithTheListInUse();
    void badPicturesShowThePlaceholderOnce();
    void showingAgainReopensAndResetsToToday();
    void cameraWithoutDeviceIsSilent();
    void photographCopiesTheCameraPanel();
};

void TestZiyaretciler::showListsInsideAndTodaysExits()
{
    Desk d;
    d.visit(1, QStringLiteral("İÇERİDE"), Now.addSecs(-7200));
    d.visit(2, QStringLiteral("BUGÜN ÇIKTI"), Now.addDays(-1), QDateTime(Now.date(), QTime(9, 0)));
    d.visit(3, QStringLiteral("GECE YARISI"), Now.addDays(-1), QDateTime(Now.date(), QTime(0, 0)));
    d.visit(4, QStringLiteral("DÜN ÇIKTI"), Now.addDays(-2), QDateTime(Now.date().addDays(-1), QTime(23, 59)));
    d.visit(5, QStringLiteral("GEÇEN AY"), Now.addDays(-40), Now.addDays(-39));
    d.open();

    QCOMPARE(d.w->cxGrid3->rowCount(), 1);
    QCOMPARE(d.w->cxGrid2->rowCount(), 2);
    QCOMPARE(d.f.module()->Tbl_Ziyaretci_Cikis->recordCount(), 2);   // the dataset holds the filter too
    // Sorted ascending by the exit time; the footer counts under it.
    QCOMPARE(d.w->cxGrid2->cellText(0, QStringLiteral("ADI_SOYADI")), QStringLiteral("GECE YARISI"));
    QCOMPARE(d.w->cxGrid2->cellText(1, QStringLiteral("ADI_SOYADI")), QStringLiteral("BUGÜN ÇIKTI"));
    QVERIFY(d.w->cxGrid2->footerText().contains(QLatin1Char('2')));
    QVERIFY(d.w->cxGrid3->isFooterVisible());
    QCOMPARE(d.w->cxGrid3->footerText(), QString());
    QVERIFY(d.w->cxGrid2->isFilterPanelShown());
    // The inside list has the focus and the right part shows its visit.
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Giris);
    QCOMPARE(d.w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")),
             QStringLiteral("Ziyaretçi Giriş Yaptı"));
    QCOMPARE(d.prompter.count(), 0);
}

void TestZiyaretciler::buttonsAndCommandItems()
{
    Desk d;
    d.open();
    // The exports and prints need the program's exporter and report module,
    // which this test does not install.
    for (QPushButton *b : {d.w->cxButton3, d.w->cxButton4, d.w->cxButton5, d.w->cxButton6, d.w->cxButton7}) {
        QVERIFY(b);
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    }
    QVERIFY(d.w->btn8->isEnabled());
    QVERIFY(d.w->cxButton8->isEnabled());
    QVERIFY(d.w->cxButton1->isEnabled());
    QVERIFY(d.w->cxButton2->isEnabled());

    QAction *exitItem = d.w->menuAction(QStringLiteral("Ziyaretik1"));
    QVERIFY(exitItem);
    QVERIFY(!exitItem->isEnabled());
    int calls = 0;
    d.w->setCommand(QStringLiteral("Ziyaretik1"), [&calls] { ++calls; });
    QVERIFY(exitItem->isEnabled());
    exitItem->trigger();
    QCOMPARE(calls, 1);
    // A command that fails is shown, not swallowed.
    d.w->setCommand(QStringLiteral("Ziyaretik1"), [] { throw std::runtime_error("kilitli kayıt"); });
    exitItem->trigger();
    QCOMPARE(d.prompter.last().text, QStringLiteral("kilitli kayıt"));
    QCOMPARE(d.prompter.last().icon, ui::Icon::Error);
    d.w->setCommand(QStringLiteral("Ziyaretik1"), {});
    QVERIFY(!exitItem->isEnabled());

    QCOMPARE(d.w->menuAction(QStringLiteral("FotografAktar1"))->text(), QStringLiteral("Fotografı  Aktar"));
    QVERIFY(d.w->menuAction(QStringLiteral("FotografSil2"))->isEnabled());
}

void TestZiyaretciler::visitWithoutPhotographShowsPlaceholder()
{
    Desk d;
    d.visit(1, QStringLiteral("FOTOSUZ"), Now.addSecs(-600));
    d.visit(2, QStringLiteral("ÇIKTI"), Now.addSecs(-1200), Now.addSecs(-60));
    d.open();
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());

    d.prompter.queueFileName(d.appDir.filePath(QStringLiteral("x.jpeg")));
    d.w->FotografSil1Click();
    d.w->FotografAktar1Click();
    d.w->FotografSil2Click();
    d.w->FotografAktar2Click();
    QVERIFY(d.prompter.asked().isEmpty());   // no question, no dialog
    QCOMPARE(d.prompter.pendingFileNames(), 1);
    QVERIFY(!QFile::exists(d.appDir.filePath(QStringLiteral("x.jpeg"))));
}

void TestZiyaretciler::takePhotoWithNobodyInsideDoesNothing()
{
    Desk d;
    d.visit(1, QStringLiteral("ÇIKTI"), Now.addSecs(-1200), Now.addSecs(-60));
    d.open();
    d.w->cxButton2->click();
    QVERIFY(d.prompter.asked().isEmpty());
    QVERIFY(d.storedPhoto(1).isEmpty());

    // Deleting on an empty list says so, on each list separately.
    d.w->FotografSil1Click();
    QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Silinecek kayıt bulunamadı !")});
    QCOMPARE(d.prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(d.prompter.last().icon, ui::Icon::Information);
}

// Without a camera, or with one that shows no picture, "Fotograf Çek" would
// store the black panel and its hint over the visitor's photograph: it
// writes nothing and says that no camera is connected.
void TestZiyaretciler::takePhotoNeedsALivePicture()
{
    const QByteArray red = jpegOf(Qt::red);
    const auto refused = [&](Desk &d) {
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Kamera bağlı değil, fotograf çekilemedi.")});
        QCOMPARE(d.prompter.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(d.prompter.last().icon, ui::Icon::Warning);
        QCOMPARE(d.storedPhoto(1), red);
        QCOMPARE(d.w->Image3->jpeg(), red);
        QVERIFY(!d.f.module()->Tbl_Ziyaretci_Giris->isEditing());
    };
    {
        platform::setCameraFactory({});
        Desk d;
        d.visit(1, QStringLiteral("FOTOLU"), Now.addSecs(-600), {}, red);
        d.open();
        d.w->cxButton2->click();                 // not connected at all
        refused(d);
        if (QMediaDevices::videoInputs().isEmpty()) {
            d.prompter.clear();
            d.w->cxButton1->click();             // nothing to connect to
            d.w->cxButton2->click();
            refused(d);
        }
    }
    {
        ScopedPictureCamera camera;
        Desk d;
        d.visit(1, QStringLiteral("FOTOLU"), Now.addSecs(-600), {}, red);
        d.open();
        d.w->cxButton1->click();
        camera.last->live = false;               // connected, no picture yet
        d.w->cxButton2->click();
        refused(d);
        camera.last->live = true;
        d.prompter.clear();
        d.w->cxButton2->click();
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Fotograf Kaydedildi.")});
        QVERIFY(d.storedPhoto(1) != red);
    }
}

void TestZiyaretciler::photographLifecycle()
{
    ScopedPictureCamera camera;
    Desk d;
    d.visit(7, QStringLiteral("ZİYARETÇİ"), Now.addSecs(-3600));
    d.open();

    d.w->cxButton1->click();
    d.w->cxButton2->click();
    QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Fotograf Kaydedildi.")});
    QCOMPARE(d.prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(d.prompter.last().icon, ui::Icon::Information);
    // Committed: another connection reads a JPEG of the whole camera panel.
    const QByteArray stored = d.storedPhoto(7);
    const QImage picture = QImage::fromData(stored, "JPEG");
    QVERIFY(stored.startsWith("\xFF\xD8"));
    QCOMPARE(picture.size(), QSize(251, 183));
    QCOMPARE(d.w->Image3->jpeg(), stored);

    // The exit is registered: the same row, now in the lower list, keeps it.
    d.f.exec(QStringLiteral("UPDATE ZIYARETCI SET GIRIS_CIKIS = 2, CIKIS = :C WHERE ID = 7"),
             {{QStringLiteral("C"), Now.addSecs(-60)}});
    d.f.module()->Tbl_Ziyaretci_Cikis->fullRefresh();
    d.f.module()->Tbl_Ziyaretci_Giris->fullRefresh();
    QCOMPARE(d.w->cxGrid3->rowCount(), 0);
    QCOMPARE(d.w->cxGrid2->rowCount(), 1);
    d.enter(d.w->cxGrid2);
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Cikis);
    QCOMPARE(d.w->Image3->jpeg(), stored);

    // Saved to a file: a cancelled dialog writes nothing, a chosen file gets the picture.
    d.prompter.clear();
    const QString file = d.appDir.filePath(QStringLiteral("foto.jpeg"));
    d.prompter.queueFileName(QString());
    d.w->FotografAktar2Click();
    QCOMPARE(d.prompter.asked().size(), 1);
    QCOMPARE(d.prompter.asked().first().defaultSuffix, QStringLiteral("jpeg"));
    QCOMPARE(d.prompter.asked().first().filter, QStringLiteral("Resim Belgesi (*.jpeg)|*.jpeg"));
    QCOMPARE(QDir(d.appDir.path()).entryList({QStringLiteral("*.jpeg")}), QStringList{QStringLiteral("Resim_Yok.jpeg")});
    d.prompter.queueFileName(file);
    d.w->FotografAktar2Click();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), stored);

    // Deleting: No keeps it, Yes empties RESIM at once and shows the placeholder.
    d.prompter.clear();
    d.prompter.queueAnswer(ui::Answer::No);
    d.w->FotografSil2Click();
    QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Fotografı silmek istiyor musunuz ?")});
    QCOMPARE(d.prompter.last().icon, ui::Icon::Warning);
    QCOMPARE(d.prompter.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(d.storedPhoto(7), stored);
    d.prompter.queueAnswer(ui::Answer::Yes);
    d.w->FotografSil2Click();
    QVERIFY(d.f.scalar(QStringLiteral("SELECT RESIM FROM ZIYARETCI WHERE ID = 7")).isNull());
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());
    QCOMPARE(d.prompter.unexpectedCount(), 0);
}

void TestZiyaretciler::photographFailedWriteIsReportedAndDropped()
{
    ScopedPictureCamera camera;
    Desk d;
    d.visit(1, QStringLiteral("KİLİTLİ"), Now.addSecs(-600));
    d.open();
    d.w->cxButton1->click();

    // Another workstation holds the row: the write fails at once.
    db::Database other;
    other.setDatabaseName(d.f.databasePath());
    other.setPassword(QString::fromLatin1(testsupport::TestDb::password));
    other.open();
    db::Transaction lock(&other);
    db::execute(&lock, QStringLiteral("UPDATE ZIYARETCI SET TEL = '1' WHERE ID = 1"));

    d.w->cxButton2->click();
    QCOMPARE(d.prompter.count(), 1);
    QCOMPARE(d.prompter.last().icon, ui::Icon::Error);
    QVERIFY(!d.prompter.texts().contains(QStringLiteral("Fotograf Kaydedildi.")));
    // Nothing is left pending to be written again on the next move.
    QVERIFY(!d.f.module()->Tbl_Ziyaretci_Giris->isEditing());
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());
    lock.rollback();
    other.close();
    QVERIFY(d.storedPhoto(1).isEmpty());
}

void TestZiyaretciler::rightPartFollowsTheListInUse()
{
    Desk d;
    const QByteArray red = jpegOf(Qt::red), blue = jpegOf(Qt::blue), yellow = jpegOf(Qt::yellow);
    d.visit(1, QStringLiteral("A İÇERİDE"), Now.addSecs(-7200), {}, red);
    d.visit(2, QStringLiteral("B İÇERİDE"), Now.addSecs(-3600), {}, yellow);
    d.visit(3, QStringLiteral("C ÇIKTI"), Now.addSecs(-7200), Now.addSecs(-600), blue);
    d.open();
    QCOMPARE(d.w->Image3->jpeg(), red);

    d.enter(d.w->cxGrid2);
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Cikis);
    QCOMPARE(d.w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")),
             QStringLiteral("Ziyaretçi Çıkış Yaptı"));
    QCOMPARE(d.w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow6")),
             QStringLiteral("C ÇIKTI"));
    QCOMPARE(d.w->Image3->jpeg(), blue);

    d.enter(d.w->cxGrid3);
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Giris);
    QCOMPARE(d.w->Image3->jpeg(), red);
    // Moving the focused row of the upper list follows the row.
    d.f.module()->Tbl_Ziyaretci_Giris->setCurrentRow(d.w->cxGrid3->datasetRow(1));
    QCOMPARE(d.w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow6")),
             QStringLiteral("B İÇERİDE"));
    QCOMPARE(d.w->Image3->jpeg(), yellow);

    // Saving from the lower list's menu writes the lower visit's picture,
    // whichever list was shown last.
    const QString file = d.appDir.filePath(QStringLiteral("c.jpeg"));
    d.prompter.queueFileName(file);
    d.w->FotografAktar2Click();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), blue);
}

// A period item re-reads the lower list while the operator works in the
// upper one: the right part stays with the upper list's visit, the one the
// commands act on. A click on a list's focused row brings the right part to it.
void TestZiyaretciler::rightPartStaysWithTheListInUse()
{
    Desk d;
    const QByteArray red = jpegOf(Qt::red), blue = jpegOf(Qt::blue), green = jpegOf(Qt::green);
    d.visit(1, QStringLiteral("A İÇERİDE"), Now.addSecs(-7200), {}, red);
    d.visit(2, QStringLiteral("B BUGÜN ÇIKTI"), Now.addSecs(-7200), Now.addSecs(-600), blue);
    d.visit(3, QStringLiteral("C GEÇEN HAFTA"), Now.addDays(-8), Now.addDays(-7), green);
    d.open();
    d.enter(d.w->cxGrid3);
    QCOMPARE(d.w->Image3->jpeg(), red);

    d.w->cxGrid2->setPeriod(QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn), db::Period::ThisMonth);
    QCOMPARE(d.w->cxGrid2->rowCount(), 2);
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Giris);
    QCOMPARE(d.w->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow6")),
             QStringLiteral("A İÇERİDE"));
    QCOMPARE(d.w->Image3->jpeg(), red);

    // The lower list shown while the focus stays in the upper one: a click on
    // the upper list's focused row shows that row again.
    d.w->LoadZiyaretciCikisPhoto();
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Cikis);
    QVERIFY(d.w->cxGrid3->view()->hasFocus());
    QTableView *upper = d.w->cxGrid3->view();
    const QModelIndex current = upper->currentIndex();
    QTest::mouseClick(upper->viewport(), Qt::LeftButton, {}, upper->visualRect(current).center());
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Giris);
    QCOMPARE(d.w->Image3->jpeg(), red);

    // A click in the lower list, even on its focused row, brings the right part there.
    QTableView *lower = d.w->cxGrid2->view();
    QTest::mouseClick(lower->viewport(), Qt::LeftButton, {}, lower->visualRect(lower->currentIndex()).center());
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Cikis);
    QVERIFY(d.w->Image3->jpeg() == blue || d.w->Image3->jpeg() == green);
    QCOMPARE(d.prompter.count(), 0);

    // The lower visit's photograph deleted from its menu while the upper list
    // is in use: the placeholder shows for that visit at once.
    d.enter(d.w->cxGrid3);
    QCOMPARE(d.w->Image3->jpeg(), red);
    d.prompter.queueAnswer(ui::Answer::Yes);
    d.w->FotografSil2Click();
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Cikis);
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());
    // ...and the right part stays there while that list's row moves.
    const int other = d.w->cxGrid2->datasetRow(d.w->cxGrid2->viewRow(d.f.module()->Tbl_Ziyaretci_Cikis->currentRow()) == 0 ? 1 : 0);
    d.f.module()->Tbl_Ziyaretci_Cikis->setCurrentRow(other);
    QVERIFY(d.w->Image3->jpeg() == blue || d.w->Image3->jpeg() == green);
}

void TestZiyaretciler::badPicturesShowThePlaceholderOnce()
{
    Desk d;
    const QByteArray red = jpegOf(Qt::red);
    // A JPEG whose header declares 65500 x 65500 pixels.
    QByteArray huge = jpegOf(Qt::green);
    const int sof = int(huge.indexOf(QByteArray("\xff\xc0", 2)));
    QVERIFY(sof > 0);
    huge[sof + 5] = huge[sof + 7] = char(0xff);
    huge[sof + 6] = huge[sof + 8] = char(0xdc);
    d.visit(1, QStringLiteral("A"), Now.addSecs(-7200), {}, red);
    d.visit(2, QStringLiteral("B"), Now.addSecs(-3600), {}, huge);
    d.visit(3, QStringLiteral("C"), Now.addSecs(-1800));
    d.open();
    QCOMPARE(d.w->Image3->jpeg(), red);
    db::Dataset *giris = d.f.module()->Tbl_Ziyaretci_Giris;

    // The placeholder, never the previous visitor's picture, and one message.
    giris->setCurrentRow(d.w->cxGrid3->datasetRow(1));
    QCOMPARE(d.prompter.count(), 1);
    QCOMPARE(d.prompter.last().icon, ui::Icon::Error);
    QCOMPARE(d.prompter.last().caption, ui::applicationTitle());
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());
    // The focus coming back to the list when the box closes says nothing more.
    d.enter(d.w->cxGrid3);
    d.w->loadUpperPhoto();
    QCOMPARE(d.prompter.count(), 1);
    QCOMPARE(d.w->Image3->jpeg(), d.placeholder());

    // The placeholder gone: the row without photograph reports it.
    giris->setCurrentRow(d.w->cxGrid3->datasetRow(0));
    QCOMPARE(d.w->Image3->jpeg(), red);
    QVERIFY(QFile::remove(d.placeholderPath()));
    giris->setCurrentRow(d.w->cxGrid3->datasetRow(2));
    QCOMPARE(d.prompter.count(), 2);
    QVERIFY(d.prompter.last().text.contains(QStringLiteral("Resim_Yok.jpeg")));
}

void TestZiyaretciler::showingAgainReopensAndResetsToToday()
{
    Desk d;
    d.visit(1, QStringLiteral("BUGÜN"), Now.addSecs(-7200), Now.addSecs(-600));
    d.visit(2, QStringLiteral("GEÇEN HAFTA"), Now.addDays(-8), Now.addDays(-7));
    d.open();
    QCOMPARE(d.w->cxGrid2->rowCount(), 1);
    d.w->cxGrid2->clearFilter();
    QCOMPARE(d.w->cxGrid2->rowCount(), 2);

    QVERIFY(d.w->FormCloseQuery());
    QVERIFY(!d.f.module()->Tbl_Ziyaretci_Giris->isActive());
    QVERIFY(!d.f.module()->Tbl_Ziyaretci_Cikis->isActive());
    // Closed lists leave the right part alone.
    d.w->LoadZiyaretciCikisPhoto();
    QCOMPARE(d.prompter.count(), 0);

    d.visit(3, QStringLiteral("YENİ GİREN"), Now.addSecs(-60));
    d.visit(4, QStringLiteral("YENİ ÇIKAN"), Now.addSecs(-7200), Now.addSecs(-30));
    d.w->FormShow();
    QCOMPARE(d.w->cxGrid3->rowCount(), 1);
    QCOMPARE(d.w->cxGrid2->rowCount(), 2);
    QVERIFY(d.w->cxGrid2->isFilterPanelShown());
    QCOMPARE(d.w->cxDBVerticalGrid1->dataset(), d.f.module()->Tbl_Ziyaretci_Giris);
}

void TestZiyaretciler::cameraWithoutDeviceIsSilent()
{
    platform::setCameraFactory({});
    Desk d;
    d.open();
    d.w->cxButton1->click();
    d.w->cxButton1->click();
    QCoreApplication::processEvents();
    QVERIFY(d.prompter.asked().isEmpty());
    QVERIFY(d.w->Panel5->findChildren<QVideoWidget *>().size() <= 1);
    if (QMediaDevices::videoInputs().isEmpty()) {
        QVERIFY(d.w->Panel5->findChildren<QVideoWidget *>().isEmpty());
        QVERIFY(!d.w->camera()->isConnected());
    }
    // The hint stays readable.
    QVERIFY(d.w->Panel5->findChild<QLabel *>()->text().contains(QStringLiteral("<Kameraya Bağlan>")));
}

void TestZiyaretciler::photographCopiesTheCameraPanel()
{
    int created = 0;
    platform::setCameraFactory([&created] {
        ++created;
        return greenCamera();
    });
    Desk d;
    d.visit(1, QStringLiteral("FOTOLU"), Now.addSecs(-600));
    d.open();
    d.w->cxButton1Click();
    d.w->cxButton1Click();
    QCOMPARE(created, 1);
    QCOMPARE(d.w->camera()->previewWidget()->geometry(), QRect(3, 3, 240, 176));

    d.w->cxButton2Click();
    const QImage shot = QImage::fromData(d.storedPhoto(1), "JPEG");
    QCOMPARE(shot.size(), QSize(251, 183));
    QVERIFY(near(shot.pixelColor(120, 90), QColor(0, 200, 0)));     // the camera's picture
    QVERIFY(near(shot.pixelColor(248, 180), Qt::black));            // the panel around it
    platform::setCameraFactory({});
}

QTEST_MAIN(TestZiyaretciler)
#include "tst_ziyaretciler.moc"
