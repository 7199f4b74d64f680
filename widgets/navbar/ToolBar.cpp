/*
 * Builds a fixed toolbar whose buttons are QToolButtons added as widgets. The bar can neither be
 * moved, floated nor hidden through a context menu, and each button is shown or hidden through the
 * action QToolBar keeps for its widget. Drop-down buttons open their menu from both the arrow and
 * the button, and menu entries take their hint from the caption.
 */
#include "widgets/navbar/ToolBar.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace widgets {

ToolBar::ToolBar(const QString &objectName, QWidget *parent) : QToolBar(parent)
{
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Together with the hidden toggle action, this keeps the user from hiding the bar through a
    // context menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setVisible(false);
}

QToolButton *ToolBar::addLargeButton(const QString &objectName, const QString &caption, const QIcon &icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(caption);
    b->setStatusTip(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Each button gets the action QToolBar makes for a widget; setButtonVisible goes through that
    // action.
    addWidget(b);
    return b;
}

QToolButton *ToolBar::addDropDownButton(const QString &objectName, const QString &caption, const QIcon &icon,
                                        QMenu *menu)
{
    QToolButton *b = addLargeButton(objectName, caption, icon);
    b->setMenu(menu);
    // With MenuButtonPopup the arrow opens the menu and a click on the button only emits clicked,
    // which the next line hooks up.
    b->setPopupMode(QToolButton::MenuButtonPopup);
    // The button itself opens the same menu, where the mouse is.
    connect(b, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    return b;
}

void ToolBar::addStretch()
{
    auto *spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("toolBarStretch"));
    // The expanding spacer takes all free width, which pushes the later buttons to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
}

QToolButton *ToolBar::button(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

void ToolBar::setButtonVisible(QToolButton *button, bool visible)
{
    for (QAction *action : actions()) {
        // A widget in a toolbar is shown or hidden through its action; setting the button's own
        // visibility would be undone by the bar's layout.
        if (widgetForAction(action) == button)
            action->setVisible(visible);
    }
}

bool ToolBar::isButtonVisible(QToolButton *button) const
{
    for (QAction *action : actions()) {
        if (widgetForAction(action) == button)
            return action->isVisible();
    }
    // A button that is not in this bar counts as not shown.
    return false;
}

QAction *ToolBar::addMenuItem(QMenu *menu, const QString &objectName, const QString &caption, const QIcon &icon)
{
    QAction *a = menu->addAction(icon, caption);
    a->setObjectName(objectName);
    a->setToolTip(caption);
    a->setStatusTip(caption);
    // Menus do not show their entries' tooltips unless told to.
    menu->setToolTipsVisible(true);
    return a;
}

}  // namespace widgets
