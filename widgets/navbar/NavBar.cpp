/*
 * Builds the navigation pane: a header with icon and caption at the top, a stacked page per group
 * in the middle, and the groups' header buttons at the foot. addGroup appends a button and a page,
 * addItem and addSeparator add controls to a group's page above its trailing stretch, and
 * setActiveGroup keeps the shown page, the header and the checked button in step. Groups are only
 * ever appended, so a group's index stays its position in m_groups and in the page stack.
 */
#include "widgets/navbar/NavBar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

// Selectors match the object names and the navItem, navGroup and navSeparator properties set
// below; a style sheet writes the namespace separator of widgets::NavBar as "--".
const char *kStyle = R"(
widgets--NavBar { background: #D5E4F7; }
QFrame#navHeader { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6F9BDB, stop:1 #3C6DB8);
                   border-bottom: 1px solid #2A5699; }
QLabel#navHeaderCaption { color: white; font-weight: bold; }
QStackedWidget#navPages { background: #EEF4FC; border-top: 1px solid #A7C2E8; border-bottom: 1px solid #A7C2E8; }
QToolButton[navItem="true"] { border: none; padding: 2px 1px; color: #15428B; background: transparent; }
QToolButton[navItem="true"]:hover { color: #0A2A6B; text-decoration: underline; }
QToolButton[navItem="true"]:disabled { color: #8A9AB4; }
QToolButton[navGroup="true"] { border: none; border-top: 1px solid #9EBBE5; padding: 3px 6px; font-weight: bold;
                               color: #15428B; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                               stop:0 #E3EEFB, stop:1 #C1D6F3); }
QToolButton[navGroup="true"]:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                               stop:0 #FFF3C8, stop:1 #FFD98A); }
QToolButton[navGroup="true"]:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                               stop:0 #FFD98A, stop:1 #FFB848); }
QFrame[navSeparator="true"] { color: #A7C2E8; }
)";

}  // namespace

NavBar::NavBar(QWidget *parent)
    : QWidget(parent),
      m_headerIcon(new QLabel(this)),
      m_header(new QLabel(this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("dxNavBar1"));
    // A plain QWidget subclass paints a style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedWidth(kWidth);
    setStyleSheet(QLatin1String(kStyle));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("navHeader"));
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(6, 3, 6, 3);
    hl->setSpacing(6);
    m_headerIcon->setFixedSize(24, 24);
    m_header->setObjectName(QStringLiteral("navHeaderCaption"));
    hl->addWidget(m_headerIcon);
    hl->addWidget(m_header, 1);
    outer->addWidget(header);

    m_pages->setObjectName(QStringLiteral("navPages"));
    outer->addWidget(m_pages, 1);

    // The group buttons sit in their own layout below the pages, so that they stay at the foot of
    // the pane.
    m_buttons = new QVBoxLayout;
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(0);
    outer->addLayout(m_buttons);
}

int NavBar::addGroup(const QString &objectName, const QString &caption, const QIcon &icon)
{
    // The index is taken before appending and captured by the click handler, which stays valid
    // because groups are never removed.
    const int index = int(m_groups.size());
    Group g;
    g.name = objectName;
    g.caption = caption;
    g.icon = icon;

    g.button = new QToolButton(this);
    g.button->setObjectName(objectName);
    g.button->setProperty("navGroup", true);
    g.button->setText(caption);
    g.button->setToolTip(caption);
    g.button->setIcon(icon);
    g.button->setIconSize(QSize(24, 24));
    g.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.button->setCheckable(true);
    g.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.button->setCursor(Qt::PointingHandCursor);
    g.button->setFocusPolicy(Qt::NoFocus);
    // The group is made active before groupClicked is emitted.
    connect(g.button, &QToolButton::clicked, this, [this, index] {
        setActiveGroup(index);
        emit groupClicked(index);
    });
    m_buttons->addWidget(g.button);

    g.page = new QWidget(m_pages);
    g.layout = new QVBoxLayout(g.page);
    g.layout->setContentsMargins(4, 6, 2, 6);
    g.layout->setSpacing(1);
    // The trailing stretch keeps items at the top of the page; new controls are inserted before
    // it.
    g.layout->addStretch(1);
    m_pages->addWidget(g.page);

    m_groups << g;
    // The first group added becomes active, so the pane never shows an empty page while it has
    // groups.
    if (m_active < 0)
        setActiveGroup(index);
    return index;
}

// An index out of range gives null and adds nothing.
QAction *NavBar::addItem(int group, const QString &objectName, const QString &caption, const QIcon &icon)
{
    if (group < 0 || group >= m_groups.size())
        return nullptr;
    Group &g = m_groups[group];
    // The action is a child of the bar, so it can be found by name and keeps living with the bar,
    // not with the button.
    auto *action = new QAction(icon, caption, this);
    action->setObjectName(objectName);
    action->setToolTip(caption);
    // objectName is captured by value, so the signal carries the item's name as given here.
    connect(action, &QAction::triggered, this, [this, objectName] { emit itemClicked(objectName); });

    auto *button = new QToolButton(g.page);
    button->setProperty("navItem", true);
    button->setDefaultAction(action);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // The name is kept on the button as well, so itemButton can find it without going through the
    // action.
    button->setProperty("navItemName", objectName);
    g.layout->insertWidget(g.layout->count() - 1, button);
    g.items << action;
    return action;
}

QAction *NavBar::addSeparator(int group, const QString &objectName)
{
    if (group < 0 || group >= m_groups.size())
        return nullptr;
    Group &g = m_groups[group];
    auto *action = new QAction(this);
    action->setObjectName(objectName);
    action->setSeparator(true);

    auto *line = new QFrame(g.page);
    line->setProperty("navSeparator", true);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("navItemName", objectName);
    // Spacing, line and spacing are each inserted at count() - 1, so they end in that order above
    // the stretch.
    g.layout->insertSpacing(g.layout->count() - 1, 3);
    g.layout->insertWidget(g.layout->count() - 1, line);
    g.layout->insertSpacing(g.layout->count() - 1, 3);
    // Hiding the separator action hides only the line; the two 3 pixel spacings around it stay.
    connect(action, &QAction::visibleChanged, line, [line, action] { line->setVisible(action->isVisible()); });
    g.items << action;
    return action;
}

QString NavBar::groupName(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).name : QString();
}

QString NavBar::groupCaption(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).caption : QString();
}

QToolButton *NavBar::groupButton(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).button : nullptr;
}

QList<QAction *> NavBar::items(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).items : QList<QAction *>();
}

// Searches groups and items in order and returns the first name that matches.
QAction *NavBar::item(const QString &objectName) const
{
    for (const Group &g : m_groups)
        for (QAction *a : g.items)
            if (a->objectName() == objectName)
                return a;
    return nullptr;
}

QToolButton *NavBar::itemButton(const QString &objectName) const
{
    // findChildren searches all descendants, so buttons inside the group pages are found;
    // separator lines are frames and never match.
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->property("navItem").toBool() && b->property("navItemName").toString() == objectName)
            return b;
    return nullptr;
}

void NavBar::setGroupVisible(int group, bool visible)
{
    // Only the header button is hidden; the page and its items stay, and an active group stays
    // active.
    if (group >= 0 && group < m_groups.size())
        m_groups.at(group).button->setVisible(visible);
}

bool NavBar::isGroupVisible(int group) const
{
    // isHidden reflects the explicit hide, so the answer is right even before the bar itself is
    // shown.
    return group >= 0 && group < m_groups.size() && !m_groups.at(group).button->isHidden();
}

void NavBar::setActiveGroup(int group)
{
    if (group < 0 || group >= m_groups.size())
        return;
    // The page, header and buttons are refreshed even when the group is already active; only the
    // signal depends on a change.
    const bool changed = group != m_active;
    m_active = group;
    const Group &g = m_groups.at(group);
    m_pages->setCurrentWidget(g.page);
    m_header->setText(g.caption);
    m_headerIcon->setPixmap(g.icon.pixmap(24, 24));
    // Every button's check state is set again because a checkable button toggles itself on click,
    // which would uncheck the active group's button when it is clicked again.
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups.at(i).button->setChecked(i == group);
    if (changed)
        emit activeGroupChanged(group);
}

}  // namespace widgets
