#include "app/AnaForm.h"

#include "app/Areas.h"
#include "app/Hakkinda.h"
#include "data/Formats.h"
#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/Keyboard.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "widgets/forms/PeriodItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"
#include "widgets/navbar/NavBar.h"
#include "widgets/navbar/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

TFRMANAFORM *FRMANAFORM = nullptr;
widgets::ChildForm *ActiveChildForm = nullptr;

namespace {

// The navigation groups, in the order of their indexes; their items come
// from the areas (areas::registerNavigation).
struct NavGroup {
    const char *name;
    const char *caption;
    const char *icon;
};

constexpr NavGroup kNavGroups[areas::GroupCount] = {
    {"nb_ziyaretci", "Ziyaretçi Takip", "visitor"},
    {"nb_arac", "Araç Takip", "vehicle"},
    {"nb_personel", "Personel", "staff"},
    {"nb_pdks", "Personel Takip", "attendance"},
};

QString settingsFile(const QString &name)
{
    return platform::settingsFolder() + QLatin1Char('/') + name;
}

}  // namespace

void ShowAnaForm()
{
    FRMANAFORM = new TFRMANAFORM;
    FRMANAFORM->setAttribute(Qt::WA_DeleteOnClose);
    FRMANAFORM->show();
}

void EmbedChildForm(widgets::ChildForm *form, QWidget *panel)
{
    // The active window is closed even when it is the one shown again:
    // its datasets are closed and reopened, so the area is read afresh.
    if (ActiveChildForm) {
        ActiveChildForm->FormCloseQuery();
        ActiveChildForm->hide();
    }
    form->setParent(panel);
    form->setWindowFlags(Qt::Widget);
    // Embedded, its caption is no window title: screen readers take it as its name.
    form->setAccessibleName(form->windowTitle());
    ActiveChildForm = form;
    form->setGeometry(0, 0, panel->width(), panel->height());
    form->show();
    form->FormShow();
}

TFRMANAFORM::TFRMANAFORM(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FRMANAFORM"));
    setWindowTitle(QStringLiteral("NUVRA Yazılım  - Ziyaretçi Takip Programı Sürüm: 1.0.4"));
    // System menu with close box and minimise; no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    buildToolBar();
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildNavBar();
    layout->addWidget(dxNavBar1);
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1, 1);
    setCentralWidget(central);

    FormCreate();
    updateCommandStates();
}

TFRMANAFORM::~TFRMANAFORM()
{
    // The embedded list windows die with the main window; their units'
    // references are cleared by their own destructors.
    ActiveChildForm = nullptr;
    if (FRMANAFORM == this)
        FRMANAFORM = nullptr;
}

void TFRMANAFORM::FormCreate()
{
    db::applyProcessFormats();

    fitToWorkArea();

    platform::Keyboard &keyboard = platform::Keyboard::instance();
    if (!keyboard.capsLockOn())
        keyboard.setCapsLockOn();
}

void TFRMANAFORM::fitToWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The whole window, frame included, fills the work area. The frame is
    // known only once the window manager has taken the window (until then
    // it counts as none), so this runs again whenever the window moves.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QSize size = area.size().shrunkBy(margins);
    if (size != this->size() || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
    if (frameGeometry().topLeft() != area.topLeft())
        move(area.topLeft());
}

void TFRMANAFORM::buildNavBar()
{
    dxNavBar1 = new widgets::NavBar(this);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    dxNavBar1->setFixedWidth(209);
    const areas::Registry &r = areas::registry();
    for (int group = 0; group < areas::GroupCount; ++group) {
        const NavGroup &g = kNavGroups[group];
        const int index = dxNavBar1->addGroup(QLatin1String(g.name), QString::fromUtf8(g.caption),
                                              widgets::icon(QLatin1String(g.icon), 24));
        const areas::Navigation &navigation = r.navigation[group];
        for (const areas::NavigationItem &item : navigation.items) {
            if (item.caption.isEmpty())
                dxNavBar1->addSeparator(index, item.name);
            else
                dxNavBar1->addItem(index, item.name, item.caption, widgets::icon(item.icon, 16));
        }
        for (const QString &item : widgets::periodItemNames(navigation.periodFamily))
            dxNavBar1->addItem(index, item, widgets::periodItemCaption(item), widgets::icon(QStringLiteral("period"), 16));
    }
    dxNavBar1->setActiveGroup(0);
    connect(dxNavBar1, &widgets::NavBar::groupClicked, this, [this](int group) {
        ui::guarded([&] { groupClick(group); });
    });
    connect(dxNavBar1, &widgets::NavBar::itemClicked, this, [this](const QString &item) {
        runHandler(item + QStringLiteral("Click"));
    });
}

QAction *TFRMANAFORM::menuEntry(const QString &name, const QString &caption, const QString &iconName)
{
    QAction *action = widgets::ToolBar::addMenuItem(dxBarPopupMenu1, name, caption, widgets::icon(iconName, 16));
    connect(action, &QAction::triggered, this, [this, name] { runHandler(name + QStringLiteral("Click")); });
    return action;
}

void TFRMANAFORM::buildToolBar()
{
    auto *bar = new widgets::ToolBar(QStringLiteral("dxBarManager1Bar1"), this);
    dxBarManager1Bar1 = bar;
    addToolBar(Qt::TopToolBarArea, bar);
    const auto large = [bar](const char *name, const QString &caption, const char *iconName) {
        return bar->addLargeButton(QLatin1String(name), caption, widgets::icon(QLatin1String(iconName), 24));
    };

    dxBarPopupMenu1 = new QMenu(this);
    dxBarPopupMenu1->setObjectName(QStringLiteral("dxBarPopupMenu1"));
    menuEntry(QStringLiteral("dxBarButton1"), QStringLiteral("Ziyaretçi Kartı Tanımları"), QStringLiteral("card"));
    menuEntry(QStringLiteral("dxBarButton2"), QStringLiteral("Departman Tanımları"), QStringLiteral("department"));
    menuEntry(QStringLiteral("dxBarButton3"), QStringLiteral("Personel Tanımları"), QStringLiteral("staff"));
    dxBarPopupMenu1->addSeparator();
    menuEntry(QStringLiteral("dxBarButton6"), QStringLiteral("Çıktı Tasarla"), QStringLiteral("print"));
    dxBarPopupMenu1->addSeparator();
    menuEntry(QStringLiteral("dxBarButton4"), QStringLiteral("Kullanıcı Tanımları"), QStringLiteral("user"));
    menuEntry(QStringLiteral("dxBarButton5"), QStringLiteral("Şirketim"), QStringLiteral("company"));

    dxBarLargeButton1 = large("dxBarLargeButton1", QStringLiteral("Ziyaretçi Takip"), "visitor");
    dxBarLargeButton2 = large("dxBarLargeButton2", QStringLiteral("Araç Takip"), "vehicle");
    dxBarLargeButton3 = large("dxBarLargeButton3", QStringLiteral("Personel"), "staff");
    dxBarLargeButton7 = large("dxBarLargeButton7", QStringLiteral("Personel Takip"), "attendance");
    bar->addSeparator();
    // The drop-down's menu also opens on a click of the button itself.
    dxBarLargeButton4 = bar->addDropDownButton(QStringLiteral("dxBarLargeButton4"), QStringLiteral("Tanımlar"),
                                               widgets::icon(QStringLiteral("definitions"), 24), dxBarPopupMenu1);
    // The last two buttons stand at the right end of the bar.
    bar->addStretch();
    bar->addSeparator();
    dxBarLargeButton6 = large("dxBarLargeButton6", QStringLiteral("Hakkında"), "about");
    bar->addSeparator();
    dxBarLargeButton5 = large("dxBarLargeButton5", QStringLiteral("Programdan Çıkış"), "exit");

    auto guardedClick = [this](QToolButton *button, void (TFRMANAFORM::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { ui::guarded([&] { (this->*handler)(); }); });
    };
    guardedClick(dxBarLargeButton1, &TFRMANAFORM::dxBarLargeButton1Click);
    guardedClick(dxBarLargeButton2, &TFRMANAFORM::dxBarLargeButton2Click);
    guardedClick(dxBarLargeButton3, &TFRMANAFORM::dxBarLargeButton3Click);
    guardedClick(dxBarLargeButton7, &TFRMANAFORM::dxBarLargeButton7Click);
    guardedClick(dxBarLargeButton6, &TFRMANAFORM::dxBarLargeButton6Click);
    guardedClick(dxBarLargeButton5, &TFRMANAFORM::dxBarLargeButton5Click);
}

bool TFRMANAFORM::hasHandler(const QString &handlerName) const
{
    return areas::registry().handlers.contains(handlerName);
}

bool TFRMANAFORM::runHandler(const QString &handlerName)
{
    const auto handler = areas::registry().handlers.value(handlerName);
    if (!handler)
        return false;
    ui::guarded(handler);
    return true;
}

// What is not built yet is not shown: a group without a list window, with
// its toolbar button, and a menu entry without a handler. Nothing stands
// there greyed without a word, and nothing shown does nothing.
void TFRMANAFORM::updateCommandStates()
{
    const areas::Registry &r = areas::registry();
    QToolButton *const groupButtons[areas::GroupCount] = {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3,
                                                          dxBarLargeButton7};
    auto *bar = static_cast<widgets::ToolBar *>(dxBarManager1Bar1);
    for (int group = 0; group < areas::GroupCount; ++group) {
        const bool built = r.listWindows[group].embed != nullptr;
        dxNavBar1->setGroupVisible(group, built);
        bar->setButtonVisible(groupButtons[group], built);
    }
    bool entryBefore = false;
    QAction *separator = nullptr;
    for (QAction *action : dxBarPopupMenu1->actions()) {
        if (action->isSeparator()) {
            // A separator only between entries that are shown.
            action->setVisible(false);
            if (entryBefore)
                separator = action;
            continue;
        }
        const bool shown = hasHandler(action->objectName() + QStringLiteral("Click"));
        action->setVisible(shown);
        if (shown) {
            if (separator)
                separator->setVisible(true);
            separator = nullptr;
            entryBefore = true;
        }
    }
}

void TFRMANAFORM::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitToWorkArea();
}

bool TFRMANAFORM::eventFilter(QObject *watched, QEvent *event)
{
    // The embedded list window fills the panel, also when the panel changes
    // size as the window takes its frame into account.
    if (watched == Panel1 && event->type() == QEvent::Resize && ActiveChildForm
        && ActiveChildForm->parentWidget() == Panel1)
        ActiveChildForm->setGeometry(Panel1->rect());
    return QMainWindow::eventFilter(watched, event);
}

void TFRMANAFORM::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitToWorkArea();
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    ui::guarded([this] { FormShow(); });
}

void TFRMANAFORM::FormShow()
{
    nb_ziyaretciClick();
    LoadGridLayouts();
}

void TFRMANAFORM::groupClick(int group)
{
    switch (group) {
    case 0: nb_ziyaretciClick(); break;
    case 1: nb_aracClick(); break;
    case 2: nb_personelClick(); break;
    case 3: nb_pdksClick(); break;
    default: break;
    }
}

void TFRMANAFORM::activateGroup(int group)
{
    const areas::ListWindow &window = areas::registry().listWindows[group];
    // An area not built yet has nothing to embed: the panel stays as it is.
    if (window.embed)
        window.embed(this, Panel1);
}

void TFRMANAFORM::nb_ziyaretciClick() { activateGroup(0); }
void TFRMANAFORM::nb_aracClick() { activateGroup(1); }
void TFRMANAFORM::nb_personelClick() { activateGroup(2); }
void TFRMANAFORM::nb_pdksClick() { activateGroup(3); }

void TFRMANAFORM::dxBarLargeButton1Click()
{
    dxNavBar1->setActiveGroup(0);
    nb_ziyaretciClick();
    LoadGridLayouts();
}

void TFRMANAFORM::dxBarLargeButton2Click()
{
    SaveGridLayouts();  // while the old group is still the active one
    dxNavBar1->setActiveGroup(1);
    nb_aracClick();
}

void TFRMANAFORM::dxBarLargeButton3Click()
{
    SaveGridLayouts();
    dxNavBar1->setActiveGroup(2);
    nb_personelClick();
}

void TFRMANAFORM::dxBarLargeButton7Click()
{
    SaveGridLayouts();
    dxNavBar1->setActiveGroup(3);
    nb_pdksClick();
}

void TFRMANAFORM::dxBarLargeButton6Click()
{
    ShowHakkindaForm();
}

void TFRMANAFORM::dxBarLargeButton5Click()
{
    if (!ui::ask(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"), QStringLiteral("Uyarı"),
                 ui::Icon::Information))
        return;
    endProgram();
}

void TFRMANAFORM::endProgram()
{
    Frm_DataModule->Database->close();
    close();
}

void TFRMANAFORM::LoadGridLayouts()
{
    if (platform::Keyboard::instance().shiftHeld())
        return;
    const int group = dxNavBar1->activeGroup();
    for (const areas::LayoutGrid &layout : areas::registry().layouts) {
        if (layout.group != group)
            continue;
        if (widgets::DataGrid *grid = layout.grid ? layout.grid() : nullptr)
            grid->restoreLayout(settingsFile(layout.fileName));
    }
}

void TFRMANAFORM::SaveGridLayouts()
{
    // Only the layouts of the group being left (the toolbar calls this while
    // it is still the active one).
    const int group = dxNavBar1->activeGroup();
    const bool shift = platform::Keyboard::instance().shiftHeld();
    for (const areas::LayoutGrid &layout : areas::registry().layouts) {
        widgets::DataGrid *grid = layout.group == group && layout.grid ? layout.grid() : nullptr;
        if (!grid)
            continue;
        // The list goes away right after (another area is shown, or the
        // program ends): closed first, clearing its filter reads no rows
        // (a cleared period would otherwise read every exit ever logged).
        if (db::Dataset *rows = grid->dataset())
            rows->close();
        // The layout files never hold a filter.
        grid->clearFilter();
        if (!shift)
            grid->storeLayout(settingsFile(layout.fileName));
    }
}

void TFRMANAFORM::closeEvent(QCloseEvent *event)
{
    ui::guarded([this] { SaveGridLayouts(); });
    event->accept();
}
