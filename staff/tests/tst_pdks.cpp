// The attendance list window and entry form on a real company database: the
// staff inside and today's departures on every showing, "Kayıt Ara" on each
// list, the menus and buttons, and the entry form posting every change so
// that the registry number, the name and the title show one staff member
// and the duration follows an exit time typed by hand.

#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/Fonts.h"
#include "platform/ScriptedPrompter.h"
#include "staff/AttendanceMember.h"
#include "staff/Pdks_Giris.h"
#include "staff/pdks.h"
#include "tests/support/Captions.h"
#include "tests/support/CompanyFixture.h"
#include "widgets/forms/StayCommandItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

const QDateTime Now(QDate(2024, 5, 15), QTime(14, 30));

// Three staff members; two inside since this morning, one who left today,
// one period that ended yesterday and one last week (keys clear of the
// generator's).
struct Desk {
    // Members are built in declaration order, so the fixture and the clock exist before the window
    // is created. The destructor deletes the window in its body, before these members are
    // destroyed.
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    db::ScopedFixedClock clock{Now};
    TFrm_pdks *w = nullptr;

    Desk()
    {
        platform::useStandInFonts();
        const struct {
            int id;
            const char *sicil, *name, *title;
        } staff[] = {{1, "S100", "AHMET YILMAZ", "MÜDÜR"}, {2, "S200", "BERNA KAYA", "UZMAN"}, {3, "S300", "CEM ÖZ", "ŞEF"}};
        for (const auto &s : staff)
            f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, SICIL_NO, PERSONEL_ADI, UNVANI) VALUES (:ID, :S, :N, :T)"),
                   {{QStringLiteral("ID"), s.id},
                    {QStringLiteral("S"), QString::fromUtf8(s.sicil)},
                    {QStringLiteral("N"), QString::fromUtf8(s.name)},
                    {QStringLiteral("T"), QString::fromUtf8(s.title)}});
        const QDate today = Now.date();
        // Data: 101 and 102 still inside, 103 left today after 4 hours, 104 ended yesterday and
        // 105 seven days ago. Only 103 passes the lower list's today condition.
        addPeriod(101, 1, QDateTime(today, QTime(8, 10)));
        addPeriod(102, 2, QDateTime(today, QTime(9, 0)));
        addPeriod(103, 3, QDateTime(today, QTime(8, 0)), QDateTime(today, QTime(12, 0)));
        addPeriod(104, 1, QDateTime(today.addDays(-1), QTime(8, 0)), QDateTime(today.addDays(-1), QTime(17, 0)));
        addPeriod(105, 2, QDateTime(today.addDays(-7), QTime(8, 30)), QDateTime(today.addDays(-7), QTime(17, 30)));
    }
    ~Desk()
    {
        if (w) {
            // FormCloseQuery runs the window's closing steps (the tests show it closes the entry
            // dataset) before the window is deleted.
            w->FormCloseQuery();
            delete w;
        }
    }

    // GIRIS_CIKIS is 2 when an exit is given and 1 otherwise. The default empty QVariant is
    // invalid, so it stores a NULL exit and 1.
    void addPeriod(int id, int staffId, const QDateTime &giris, const QVariant &cikis = {})
    {
        f.exec(QStringLiteral("INSERT INTO PDKS (ID, PERSONEL_ID, GIRIS, CIKIS, GIRIS_CIKIS) VALUES (:ID, :P, :G, :C, :D)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("P"), staffId},
                {QStringLiteral("G"), giris},
                {QStringLiteral("C"), cikis},
                {QStringLiteral("D"), cikis.isValid() ? 2 : 1}});
    }

    void open(const QSize &size)
    {
        // Frm_pdks is set as the main window would set it, because the attendance commands reach
        // the grids through it. FormShow is called after show() so the show-time steps run,
        // including the today condition.
        w = new TFrm_pdks(f.module());
        Frm_pdks = w;
        widgets::connectStayCommands(w, [this] { return attendance::stayKind(f.module()); });
        w->resize(size);
        w->show();
        w->FormShow();
    }

    // The IDs a list shows, in its order.
    static QList<int> ids(const widgets::DataGrid *grid)
    {
        QList<int> list;
        for (int row = 0; row < grid->rowCount(); ++row)
            list << grid->dataset()->value(grid->datasetRow(row), QStringLiteral("ID")).toInt();
        return list;
    }
};

QStringList menuTexts(QMenu *menu)
{
    QStringList list;
    for (QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(':') + a->text());
    return list;
}

// Selects the item by clicking it in the open popup, as an operator would, so the combo's own
// activation path runs. The view's visibility is polled because the popup opens asynchronously.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
}

QComboBox *lookup(widgets::PropertyGrid *grid, const QString &row)
{
    // The editor exists only once the row is focused. The result is null if the row cannot be
    // focused or its editor is not a look-up.
    if (!grid->focusRow(row))
        return nullptr;
    auto *editor = qobject_cast<widgets::LookupEditor *>(grid->activeEditor());
    return editor ? editor->comboBox() : nullptr;
}

// WA_DeleteOnClose lets the returned QPointer show when the form has closed.
QPointer<TFrm_Pdks_Giris> openForm(TFrm_DataModule *dm, int mode)
{
    auto *form = new TFrm_Pdks_Giris(dm, mode);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QTest::qWait(0);
    return form;
}

}  // namespace

class TestPdks : public QObject {
    Q_OBJECT
private slots:
    void insideAndTodaysExits_data();
    void insideAndTodaysExits();
    void menusAndButtons();
    void searchByRegistryNumber();
    void lookUpsShowOneStaffMember();
    void exitTimeTypedByHand();
};

void TestPdks::insideAndTodaysExits_data()
{
    testsupport::addListWindowSizes();
}

// Each data row from addListWindowSizes supplies a window size and whether clipped captions must
// be absent at that size.
void TestPdks::insideAndTodaysExits()
{
    QFETCH(QSize, size);
    QFETCH(bool, shownAtDesk);
    Desk d;
    d.open(size);
    TFrm_pdks *w = d.w;

    // Everyone inside, by arrival; only today's departures, by departure.
    QCOMPARE(Desk::ids(w->cxGrid2), (QList<int>{101, 102}));
    // 104 and 105 ended before today, so the lower list holds only 103, and the exit dataset's
    // count of 1 shows the condition is applied there.
    QCOMPARE(Desk::ids(w->cxGrid1), QList<int>{103});
    QVERIFY(w->cxGrid1->isFilterPanelShown());
    QCOMPARE(d.f.module()->Tbl_Pdks_Cikis->recordCount(), 1);   // the dataset holds the filter too
    QCOMPARE(w->cxGrid2->cellText(0, QStringLiteral("grdsicil")), QStringLiteral("S100"));
    QCOMPARE(w->cxGrid2->cellText(1, QStringLiteral("UNVANI")), QStringLiteral("UZMAN"));
    QCOMPARE(w->cxGrid1->cellText(0, QStringLiteral("PERSONEL_ADI")), QStringLiteral("CEM ÖZ"));
    QCOMPARE(w->cxGrid1->cellText(0, QStringLiteral("SURE")), QStringLiteral("4.00 Saat"));
    QVERIFY(w->cxGrid2->footerText().contains(QLatin1Char('2')));
    QVERIFY(w->cxGrid1->footerText().contains(QLatin1Char('1')));
    QVERIFY(!w->cxGrid2->isColumnVisible(QStringLiteral("cxGridDBBandedTableView1Column1")));

    // The design's measures; no camera or details: the lists take the width.
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("PERSONEL GİRİŞ"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("PERSONEL ÇIKIŞ"));
    QCOMPARE(w->cxGrid1->height(), 320);
    QVERIFY(!w->cameraPanel() && !w->detailPanel());
    // With no camera or detail panel, the upper grid's right edge reaches the full window width.
    QCOMPARE(w->cxGrid2->x() + w->cxGrid2->width(), size.width());
    QCoreApplication::processEvents();
    const QStringList clipped = testsupport::clippedCaptions(w);
    if (shownAtDesk)
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    // Screenshots are saved only when ZT_SCREENSHOT_DIR is set, one per data tag.
    const QString dir = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("pdks-%1.png").arg(QTest::currentDataTag()))));
    }

    // Shown again after another window took its place: today again, and
    // what changed meanwhile read.
    w->cxGrid1->clearFilter();
    QCOMPARE(w->cxGrid1->rowCount(), 3);
    w->FormCloseQuery();
    QVERIFY(!d.f.module()->Tbl_Pdks_Giris->isActive());
    d.addPeriod(106, 3, Now.addSecs(-600));
    w->FormShow();
    QCOMPARE(Desk::ids(w->cxGrid1), QList<int>{103});
    QCOMPARE(w->cxGrid2->rowCount(), 3);
    QCOMPARE(d.prompter.count(), 0);
}

void TestPdks::menusAndButtons()
{
    Desk d;
    d.open(testsupport::kDeskPanel);
    QCOMPARE(menuTexts(d.w->PopupMenu1),
             (QStringList{"ZiyaretiGiriEkle1:Personel Giriş Ekle", "ZiyaretiGiriDzenle1:Personel Giriş Düzenle",
                          "ZiyaretiGiriSil1:Personel Giriş Sil", "-", "Ziyaretik1:Personel Çıkış"}));
    QCOMPARE(menuTexts(d.w->PopupMenu2), QStringList{"Ziyaretikptal1:Personel Çıkış İptal"});
    for (QMenu *menu : {d.w->PopupMenu1, d.w->PopupMenu2})
        for (QAction *a : menu->actions())
            QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->objectName()));
    // "Kayıt Ara" (bold), "Yazdır", "Excel'e Aktar" in each band, left to right.
    const std::array<QPushButton *, 3> bands[] = {{d.w->cxButton1, d.w->cxButton5, d.w->cxButton3},
                                                  {d.w->cxButton2, d.w->cxButton6, d.w->cxButton4}};
    for (const auto &band : bands) {
        QCOMPARE(band[0]->text(), QStringLiteral("Kayıt Ara"));
        QVERIFY(band[0]->font().bold());
        QVERIFY(band[0]->isEnabled());
        QCOMPARE(band[1]->text(), QStringLiteral("Yazdır"));
        QCOMPARE(band[2]->text(), QStringLiteral("Excel'e Aktar"));
        QVERIFY(band[0]->x() < band[1]->x() && band[1]->x() < band[2]->x());
        QCOMPARE(band[0]->parentWidget(), band[2]->parentWidget());
    }

    // A menu item runs its command: the exit cancellation of the focused row.
    d.w->PopupMenu2->actions().first()->trigger();
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT GIRIS_CIKIS FROM PDKS WHERE ID = 103")).toInt(), 1);
    QVERIFY(d.f.scalar(QStringLiteral("SELECT CIKIS FROM PDKS WHERE ID = 103")).isNull());
    QCOMPARE(d.w->cxGrid2->rowCount(), 3);
    QCOMPARE(d.w->cxGrid1->rowCount(), 0);
    QCOMPARE(d.prompter.count(), 0);
}

void TestPdks::searchByRegistryNumber()
{
    Desk d;
    d.open(testsupport::kDeskPanel);
    TFrm_pdks *w = d.w;
    // The window must be active for QApplication::focusWidget to report the filter row editor.
    QApplication::setActiveWindow(w);

    // Top: whatever narrowed the list goes, the operator types a number.
    w->cxGrid2->setFilterRowText(QStringLiteral("UNVANI"), QStringLiteral("UZ"));
    QCOMPARE(w->cxGrid2->rowCount(), 1);
    w->cxButton1->click();
    QCOMPARE(w->cxGrid2->rowCount(), 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("grdsicil_filter"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("S1"));
    QCOMPARE(Desk::ids(w->cxGrid2), QList<int>{101});
    QVERIFY(w->cxGrid2->footerText().contains(QLatin1Char('1')));
    QVERIFY(w->cxGrid2->filterRowText(QStringLiteral("UNVANI")).isEmpty());

    // Bottom: the today condition goes too, so earlier periods are found.
    QCOMPARE(w->cxGrid1->rowCount(), 1);
    w->cxButton2->click();
    QVERIFY(!w->cxGrid1->isFilterPanelShown());
    QCOMPARE(w->cxGrid1->rowCount(), 3);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("grdsicil1_filter"));
    // In the lower list "s2" matches S200. Of that staff member's periods only 105 has ended, so
    // only 105 is left, and the dataset count agrees.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s2"));   // case does not matter
    QCOMPARE(Desk::ids(w->cxGrid1), QList<int>{105});
    QCOMPARE(d.f.module()->Tbl_Pdks_Cikis->recordCount(), 1);
    // The upper list keeps its own search.
    QCOMPARE(Desk::ids(w->cxGrid2), QList<int>{101});
    QCOMPARE(d.prompter.count(), 0);
}

// The three row names are the form's registry number, name and title rows.
void TestPdks::lookUpsShowOneStaffMember()
{
    Desk d;
    TFrm_DataModule *dm = d.f.module();
    d.open(testsupport::kDeskPanel);
    const QString sicil = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
    const QString adi = QStringLiteral("cxDBVerticalGrid1DBEditorRow3");
    const QString unvan = QStringLiteral("cxDBVerticalGrid1DBEditorRow2");

    // A number chosen: posted at once (a new row inserted, uncommitted) and
    // read back with the name and the title of that staff member.
    auto form = openForm(dm, 2);
    widgets::PropertyGrid *grid = form->cxDBVerticalGrid1;
    QCOMPARE(grid->focusedRow()->objectName(), sicil);
    QCOMPARE(grid->rowRect(grid->row(unvan)).height(), 15);
    // Choosing S200 leaves the dataset in Browse, meaning the new row was already posted, and
    // fills the name and title from the staff record.
    choose(lookup(grid, sicil), QStringLiteral("S200"));
    QVERIFY2(d.prompter.texts().isEmpty(), qPrintable(d.prompter.texts().join("|")));
    QCOMPARE(dm->Tbl_Pdks_Giris->state(), db::Dataset::State::Browse);
    QCOMPARE(grid->displayText(adi), QStringLiteral("BERNA KAYA"));
    QCOMPARE(grid->displayText(unvan), QStringLiteral("UZMAN"));
    // A name chosen: the number and the title follow.
    choose(lookup(grid, adi), QStringLiteral("CEM ÖZ"));
    QCOMPARE(grid->displayText(sicil), QStringLiteral("S300"));
    QCOMPARE(grid->displayText(unvan), QStringLiteral("ŞEF"));
    // Still 5 committed periods. Cancelling keeps it at 5, leaves the inside list at 2 and closes
    // the staff dataset.
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT COUNT(*) FROM PDKS")).toInt(), 5);   // nothing committed
    form->cxButton2->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT COUNT(*) FROM PDKS")).toInt(), 5);
    QCOMPARE(d.w->cxGrid2->rowCount(), 2);
    QVERIFY(!dm->Tbl_Personel->isActive());

    // Saved: listed inside with that staff member.
    form = openForm(dm, 2);
    choose(lookup(form->cxDBVerticalGrid1, sicil), QStringLiteral("S300"));
    form->cxButton1->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT COUNT(*) FROM PDKS WHERE PERSONEL_ID = 3 AND GIRIS_CIKIS = 1")).toInt(), 1);
    QCOMPARE(d.w->cxGrid2->rowCount(), 3);
    QCOMPARE(d.prompter.count(), 0);
}

void TestPdks::exitTimeTypedByHand()
{
    Desk d;
    TFrm_DataModule *dm = d.f.module();
    d.open(testsupport::kDeskPanel);
    // The located row is what the mode 3 form edits. At 14:30 its open period shows 6.33 hours.
    QVERIFY(dm->Tbl_Pdks_Giris->locate(QStringLiteral("ID"), 101));   // inside since 08:10

    auto form = openForm(dm, 3);
    widgets::PropertyGrid *grid = form->cxDBVerticalGrid1;
    QCOMPARE(grid->displayText(QStringLiteral("vg_sure")), QStringLiteral("6.33 Saat"));
    QVERIFY(grid->focusRow(QStringLiteral("vg_cikis")));
    auto *editor = qobject_cast<widgets::DateTimeEditor *>(grid->activeEditor());
    QVERIFY(editor);
    QTest::keyClick(editor->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Delete);
    // The exit 12:10 on the same day gives 12:10 − 08:10 = 4.00 hours. After saving, the period is
    // closed (GIRIS_CIKIS 2) and appears in the lower list after 103, whose exit is 12:00.
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("150520241210"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    QCOMPARE(grid->displayText(QStringLiteral("vg_sure")), QStringLiteral("4.00 Saat"));
    form->cxButton1->click();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT SURE FROM PDKS WHERE ID = 101")).toDouble(), 4.0);
    QCOMPARE(d.f.scalar(QStringLiteral("SELECT GIRIS_CIKIS FROM PDKS WHERE ID = 101")).toInt(), 2);
    QCOMPARE(Desk::ids(d.w->cxGrid1), (QList<int>{103, 101}));   // by exit time
    QCOMPARE(d.prompter.count(), 0);
}

QTEST_MAIN(TestPdks)
#include "tst_pdks.moc"
