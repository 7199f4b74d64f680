// The main window: one list window embedded at a time and re-read on every
// switch, the visitor layouts under the Shift rule, the exit question.

#include "app/AnaForm.h"
#include "app/Areas.h"
#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/IniFile.h"
#include "platform/Keyboard.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/CompanyFixture.h"
#include "widgets/forms/PeriodItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/navbar/NavBar.h"
#include "widgets/navbar/ToolBar.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A list window as the areas build them: its dataset is open while it is shown.
class ProbeList : public widgets::ChildForm {
public:
    // Keeps the dataset pointer without taking ownership. The grid shows DEPARTMAN_ADI and ID from
    // that dataset, and the layout test sets and reads the width of column 0, which is
    // DEPARTMAN_ADI.
    explicit ProbeList(db::Dataset *dataset, QWidget *parent) : ChildForm(parent), m_dataset(dataset)
    {
        auto *layout = new QVBoxLayout(this);
        grid = new widgets::DataGrid(this);
        grid->setColumns({widgets::GridColumn::text(QStringLiteral("colName"), QStringLiteral("Adı"),
                                                    QStringLiteral("DEPARTMAN_ADI"), 120),
                          widgets::GridColumn::text(QStringLiteral("colId"), QStringLiteral("No"),
                                                    QStringLiteral("ID"), 60)});
        grid->setDataset(dataset);
        layout->addWidget(grid);
    }
    // Counts shows and opens the dataset. The switch test reads `shows` and the dataset's
    // isActive() to prove that every switch reads the list again.
    void FormShow() override
    {
        ++shows;
        m_dataset->open();
    }
    // Counts closes and closes the dataset. It always returns true, so the main window is never
    // refused a switch away from this list.
    bool FormCloseQuery() override
    {
        ++closes;
        m_dataset->close();
        return true;
    }
    widgets::DataGrid *grid = nullptr;
    int shows = 0;
    int closes = 0;

private:
    db::Dataset *m_dataset;
};

// The slots handed to areas::listWindowOf in init(). The main window fills them when it builds
// each list window, and cleanup() sets them back to null.
widgets::ChildForm *g_visitors = nullptr;
widgets::ChildForm *g_vehicles = nullptr;

// The static_cast holds only because init() registers factories that build ProbeList objects for
// both slots.
ProbeList *visitors() { return static_cast<ProbeList *>(g_visitors); }
ProbeList *vehicles() { return static_cast<ProbeList *>(g_vehicles); }

}  // namespace

class TestAnaForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void capsLockSwitchedOnOnce();
    void embedsOneWindowAndRereadsOnEverySwitch();
    void wholeWindowFitsTheWorkArea();
    void unbuiltAreasAreAbsent();
    void builtAreasAndDefinitionsAreWired();
    void layoutsUnderTheShiftRule();
    void exitQuestionAnsweredNo();

private:
    std::unique_ptr<testsupport::CompanyFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Installed as the Keyboard instance in init(). Tests set capsLock and shift on it and read
    // capsLockSwitches.
    platform::FakeKeyboard m_keyboard;
};

// Each test starts with a fresh company holding one DEPARTMAN row. It also gets a temporary
// application folder with an Ayarlar folder, so stored layouts never touch a real folder.
void TestAnaForm::init()
{
    m_fixture = std::make_unique<testsupport::CompanyFixture>();
    m_fixture->exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (1, 'Satış')"));
    m_dir = std::make_unique<QTemporaryDir>();
    platform::setApplicationFolder(m_dir->path());
    QDir(m_dir->path()).mkpath(QStringLiteral("Ayarlar"));
    // Resets the fake so that counters such as capsLockSwitches start at zero in each test.
    m_keyboard = platform::FakeKeyboard{};
    platform::Keyboard::setInstance(&m_keyboard);

    // Group 0's list runs on Tbl_Departman and group 1's on Tbl_Departman_Liste, so a test can
    // tell which list is open by which dataset is active.
    areas::resetRegistry();
    TFrm_DataModule *dm = m_fixture->module();
    areas::registerListWindow(0, areas::listWindowOf(g_visitors, [dm](QWidget *owner) -> widgets::ChildForm * {
                                  return new ProbeList(dm->Tbl_Departman, owner);
                              }));
    areas::registerListWindow(1, areas::listWindowOf(g_vehicles, [dm](QWidget *owner) -> widgets::ChildForm * {
                                  return new ProbeList(dm->Tbl_Departman_Liste, owner);
                              }));
    // The layout named "ZG" belongs to group 0. Its grid accessor returns null until the visitor
    // list has been built.
    areas::registerLayout({0, QStringLiteral("ZG"), [] { return g_visitors ? visitors()->grid : nullptr; }});
    // A single navigation item with a handler, which unbuiltAreasAreAbsent expects to find in the
    // bar.
    areas::registerNavigation(0, {{{QStringLiteral("z_giris_ekle"), QStringLiteral("Ziyaretçi Giriş Ekle"),
                                    QStringLiteral("add")}},
                                  QString()});
    areas::registerHandler(QStringLiteral("z_giris_ekleClick"), [] {});
}

// The main window is deleted first, while the module whose datasets its list windows use still
// exists. The registry and keyboard are cleared so the next test's init() starts empty.
void TestAnaForm::cleanup()
{
    delete FRMANAFORM;
    g_visitors = nullptr;
    g_vehicles = nullptr;
    areas::resetRegistry();
    platform::Keyboard::setInstance(nullptr);
    m_fixture.reset();
}

// With caps lock already on, building the window toggles nothing. With it off, the window toggles
// it exactly once and it ends on.
void TestAnaForm::capsLockSwitchedOnOnce()
{
    m_keyboard.capsLock = true;
    FRMANAFORM = new TFRMANAFORM;
    QCOMPARE(m_keyboard.capsLockSwitches, 0);  // already on: stays on
    delete FRMANAFORM;
    m_keyboard.capsLock = false;
    FRMANAFORM = new TFRMANAFORM;
    QCOMPARE(m_keyboard.capsLockSwitches, 1);
    QVERIFY(m_keyboard.capsLock);
}

// ShowAnaForm embeds the group 0 list in Panel1. Each switch then closes the old list's dataset
// and opens the new one's.
void TestAnaForm::embedsOneWindowAndRereadsOnEverySwitch()
{
    ShowAnaForm();
    QVERIFY(QTest::qWaitForWindowExposed(FRMANAFORM));
    QVERIFY(g_visitors && ActiveChildForm == g_visitors);
    QCOMPARE(visitors()->shows, 1);
    QVERIFY(visitors()->isVisible());
    QCOMPARE(visitors()->parentWidget(), FRMANAFORM->Panel1);

    // Toolbar button 2 selects nav group 1. Its list replaces the visitor list, which is closed
    // through FormCloseQuery.
    FRMANAFORM->dxBarLargeButton2->click();
    QCOMPARE(FRMANAFORM->dxNavBar1->activeGroup(), 1);
    QVERIFY(ActiveChildForm == g_vehicles);
    QVERIFY(!visitors()->isVisible());
    QCOMPARE(visitors()->closes, 1);
    QVERIFY(!m_fixture->module()->Tbl_Departman->isActive());
    QVERIFY(m_fixture->module()->Tbl_Departman_Liste->isActive());

    // Choosing the group already shown closes and reopens its list.
    FRMANAFORM->nb_aracClick();
    // Re-choosing the shown group closes the list once and shows it a second time.
    QCOMPARE(vehicles()->closes, 1);
    QCOMPARE(vehicles()->shows, 2);

    // A row added elsewhere shows after the next switch.
    m_fixture->exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (2, 'Depo')"));
    FRMANAFORM->dxBarLargeButton1->click();
    QVERIFY(ActiveChildForm == g_visitors);
    QCOMPARE(visitors()->shows, 2);
    // The row was inserted straight into the table while Tbl_Departman was closed. It appears only
    // because showing the list opened the dataset again.
    QCOMPARE(m_fixture->module()->Tbl_Departman->recordCount(), 2);
}

// The frame counts: title bar and borders stay inside the work area, and the
// embedded list fills the client panel to its last pixel.
void TestAnaForm::wholeWindowFitsTheWorkArea()
{
    ShowAnaForm();
    QVERIFY(QTest::qWaitForWindowExposed(FRMANAFORM));
    const QRect area = FRMANAFORM->screen()->availableGeometry();
    // QTRY_COMPARE polls, so a frame geometry that settles only after the window is exposed still
    // passes.
    QTRY_COMPARE(FRMANAFORM->frameGeometry(), area);
    QVERIFY(FRMANAFORM->frameGeometry() != FRMANAFORM->geometry());   // the platform draws a frame
    QCOMPARE(ActiveChildForm->geometry(), FRMANAFORM->Panel1->rect());
    const QPoint panelBottom = FRMANAFORM->Panel1->mapToGlobal(QPoint(0, FRMANAFORM->Panel1->height()));
    // QRect::bottom() is top + height − 1. The panel's bottom edge maps to the row just past its
    // last pixel, so that row may equal area.bottom() + 1 and still lie inside the work area.
    QVERIFY(panelBottom.y() <= area.bottom() + 1);
}

// Nothing stands greyed without a word: what is not built is not shown.
void TestAnaForm::unbuiltAreasAreAbsent()
{
    // Only init()'s registrations apply here. Groups 0 and 1 have list windows, and group 0 has
    // one navigation item.
    FRMANAFORM = new TFRMANAFORM;
    FRMANAFORM->show();
    widgets::NavBar *bar = FRMANAFORM->dxNavBar1;
    QVERIFY(bar->item(QStringLiteral("z_giris_ekle")));
    // pd_ciksi_tumu is an attendance item, and no attendance navigation was registered in init().
    QVERIFY(!bar->item(QStringLiteral("pd_ciksi_tumu")));
    QVERIFY(bar->isGroupVisible(0) && bar->isGroupVisible(1));
    QVERIFY(!bar->isGroupVisible(2) && !bar->isGroupVisible(3));
    QVERIFY(FRMANAFORM->dxBarLargeButton2->isVisible());
    QVERIFY(!FRMANAFORM->dxBarLargeButton3->isVisible());
    QVERIFY(!FRMANAFORM->dxBarLargeButton7->isVisible());
    // Any popup menu entry left visible fails the check, and the failure message names that entry
    // by its objectName.
    for (QAction *entry : FRMANAFORM->dxBarPopupMenu1->actions())
        QVERIFY2(!entry->isVisible(), qPrintable(entry->objectName()));
}

void TestAnaForm::builtAreasAndDefinitionsAreWired()
{
    // Replaces init()'s probe registrations with every real area. g_visitors is therefore never
    // filled in this test.
    areas::resetRegistry();
    areas::registerAllAreas();
    // Not shown: showing would embed the real visitor window on the test's module.
    FRMANAFORM = new TFRMANAFORM;
    // Every item shown runs a handler, and each group ends with its period items.
    const struct {
        int group;
        int items;
        const char *last;
    } groups[] = {{0, 16, "Ziyaretçi Çıkış : Tümü"}, {1, 16, "Araç Çıkış : Tümü"}, {2, 14, "Ziyaretçi Giriş : Tümü"}};
    for (const auto &g : groups) {
        QVERIFY(FRMANAFORM->dxNavBar1->isGroupVisible(g.group));
        const QList<QAction *> items = FRMANAFORM->dxNavBar1->items(g.group);
        QCOMPARE(items.size(), g.items);
        // Each non-separator item must have a handler named after its objectName plus "Click". A
        // failure prints the item's name.
        for (QAction *item : items)
            QVERIFY2(item->isSeparator() || FRMANAFORM->hasHandler(item->objectName() + QStringLiteral("Click")),
                     qPrintable(item->objectName()));
        QCOMPARE(items.last()->text(), QString::fromUtf8(g.last));
    }
    QStringList staffGroup;
    // The first six items of group 2, with each separator written as "-", so the order of the
    // staff entries is checked exactly.
    for (QAction *item : FRMANAFORM->dxNavBar1->items(2).mid(0, 6))
        staffGroup << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(staffGroup, (QStringList{"Personel Tanımları", "-", "Ziyaret : Giriş", "Ziyaret : Çıkış",
                                      "Ziyaret : Giriş/Çıkış", "-"}));
    // The vehicle group's card item carries the visitor-card text, as asserted here.
    QCOMPARE(FRMANAFORM->dxNavBar1->item(QStringLiteral("a_kart_teslimi"))->text(),
             QStringLiteral("Ziyaretçi Kartı Teslimi"));
    QCOMPARE(FRMANAFORM->dxNavBar1->item(QStringLiteral("a_giris_duzenle"))->text(), QStringLiteral("Araç Giriş Düzenle"));
    // Attendance: no card, so one item fewer; its "Tümü" keeps its own name.
    const QList<QAction *> attendance = FRMANAFORM->dxNavBar1->items(3);
    QVERIFY(FRMANAFORM->dxNavBar1->isGroupVisible(3));
    QCOMPARE(attendance.size(), 15);
    for (QAction *item : attendance)
        QVERIFY2(item->isSeparator() || FRMANAFORM->hasHandler(item->objectName() + QStringLiteral("Click")),
                 qPrintable(item->objectName()));
    QCOMPARE(attendance.last()->objectName(), QStringLiteral("pd_ciksi_tumu"));
    QCOMPARE(attendance.last()->text(), QStringLiteral("Personel Çıkış : Tümü"));
    QCOMPARE(FRMANAFORM->dxNavBar1->item(QStringLiteral("pd_cikis_iptal"))->text(), QStringLiteral("Personel Çıkış İptal"));
    for (const char *entry : {"dxBarButton1", "dxBarButton2", "dxBarButton3", "dxBarButton4", "dxBarButton5",
                              "dxBarButton6"})
        QVERIFY2(FRMANAFORM->findChild<QAction *>(QLatin1String(entry))->isVisible(), entry);
    // Cast to ToolBar for isButtonVisible. Once all areas are registered, buttons 3 and 7 are
    // shown, which the unbuilt test finds hidden.
    auto *bar = static_cast<widgets::ToolBar *>(FRMANAFORM->dxBarManager1Bar1);
    QVERIFY(bar->isButtonVisible(FRMANAFORM->dxBarLargeButton1));
    QVERIFY(bar->isButtonVisible(FRMANAFORM->dxBarLargeButton2));
    QVERIFY(bar->isButtonVisible(FRMANAFORM->dxBarLargeButton3));
    QVERIFY(bar->isButtonVisible(FRMANAFORM->dxBarLargeButton7));
}

void TestAnaForm::layoutsUnderTheShiftRule()
{
    // The path of the settings file named "ZG", the name init() registered for the visitor layout.
    const QString zg = platform::settingsFile(QStringLiteral("ZG"));
    ShowAnaForm();
    QVERIFY(QTest::qWaitForWindowExposed(FRMANAFORM));
    widgets::DataGrid *grid = visitors()->grid;
    // 211 is a marker width that the test later looks for in the stored bytes.
    grid->setColumnWidth(0, 211);
    grid->setPeriod(QStringLiteral("colName"), db::Period::Today);  // any filter: it is never stored

    // Leaving through the toolbar stores the layout and clears the filter.
    FRMANAFORM->dxBarLargeButton2->click();
    QVERIFY(QFile::exists(zg));
    QVERIFY(grid->dataset()->filter().isEmpty());
    // Keeps the stored bytes so that later steps can prove the file was not rewritten.
    const QByteArray stored = [&] { QFile f(zg); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QVERIFY(stored.contains("211"));

    // Leaving through a group header stores nothing.
    FRMANAFORM->dxBarLargeButton1->click();
    QCOMPARE(grid->columnWidth(0), 211);
    grid->setColumnWidth(0, 99);
    // Switches through the group header and its click handler rather than the toolbar.
    FRMANAFORM->dxNavBar1->setActiveGroup(1);
    FRMANAFORM->nb_aracClick();
    // If the width is stored as decimal text, writing 99 instead of 211 would make the file one
    // byte shorter. An unchanged size shows nothing was written.
    QCOMPARE(QFile(zg).size(), qint64(stored.size()));

    // Shift held: the toolbar's visitor button keeps the designed layout...
    m_keyboard.shift = true;
    FRMANAFORM->dxBarLargeButton1->click();
    // With Shift held, the stored 211 is not applied, so the width set before stays at 99.
    QCOMPARE(grid->columnWidth(0), 99);
    // ...and leaving stores nothing.
    grid->setColumnWidth(0, 150);
    FRMANAFORM->dxBarLargeButton2->click();
    const QByteArray after = [&] { QFile f(zg); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Byte equality shows that the width of 150 was not stored on leaving.
    QCOMPARE(after, stored);

    // Without Shift the stored layout comes back.
    m_keyboard.shift = false;
    FRMANAFORM->dxBarLargeButton1->click();
    // Without Shift, showing the list applies the stored layout again.
    QCOMPARE(grid->columnWidth(0), 211);
}

// The scripted prompter answers No to the exit question asked by toolbar button 5. The window
// stays open and the database stays connected.
void TestAnaForm::exitQuestionAnsweredNo()
{
    ui::ScriptedPrompter prompter;
    ShowAnaForm();
    // A QPointer, so the later checks see the window's destruction instead of reading a dangling
    // global.
    QPointer<TFRMANAFORM> window(FRMANAFORM);
    prompter.queueAnswer(ui::Answer::No);
    FRMANAFORM->dxBarLargeButton5->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Programdan çıkmak istiyor musunuz?")});
    QCOMPARE(prompter.messages().first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(prompter.messages().first().buttons, ui::Buttons::YesNo);
    QVERIFY(window && window->isVisible());
    QVERIFY(m_fixture->module()->Database->isConnected());

    // Closing by the close box asks nothing.
    window->close();
    QTRY_VERIFY(window.isNull());
    // Still one message: closing by the close box did not ask a second time.
    QCOMPARE(prompter.count(), 1);
}

QTEST_MAIN(TestAnaForm)
#include "tst_anaform.moc"
