#pragma once
// The main window's toolbar: large buttons (24x24 icon, caption under it,
// hint equal to the caption), separators, buttons aligned to the right end,
// and drop-down buttons whose menu opens from the arrow and also from a
// click on the button itself, at the mouse position.

#include <QIcon>
#include <QToolBar>

class QMenu;
class QToolButton;

namespace widgets {

class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(const QString &objectName, QWidget *parent = nullptr);

    QToolButton *addLargeButton(const QString &objectName, const QString &caption, const QIcon &icon);
    // The menu is not owned; give it a parent.
    QToolButton *addDropDownButton(const QString &objectName, const QString &caption, const QIcon &icon,
                                   QMenu *menu);
    // Buttons added after this stand at the right end of the bar.
    void addStretch();

    QToolButton *button(const QString &objectName) const;
    // Shows or hides a button of the bar (the place it takes goes with it).
    void setButtonVisible(QToolButton *button, bool visible);
    // Whether the button is one the bar shows (also before the bar is shown).
    bool isButtonVisible(QToolButton *button) const;

    // A menu entry with a 16x16 icon; hint equals the caption.
    static QAction *addMenuItem(QMenu *menu, const QString &objectName, const QString &caption,
                                const QIcon &icon = QIcon());
};

}  // namespace widgets
