#pragma once
// The navigation pane on the left of the main window: one group per area.
// The active group shows its items under its header; every group has a
// header button at the foot of the pane, as in a navigation pane.
//
// Items are QActions named like their controls ("z_giris_ekle"), children of
// the bar, so that windows enable them and tests find them by name.

#include <QIcon>
#include <QWidget>

class QAction;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace widgets {

class NavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 209;

    explicit NavBar(QWidget *parent = nullptr);

    // Returns the group's index. The group's header button is named like the group.
    int addGroup(const QString &objectName, const QString &caption, const QIcon &icon);
    QAction *addItem(int group, const QString &objectName, const QString &caption, const QIcon &icon);
    QAction *addSeparator(int group, const QString &objectName);

    int groupCount() const { return int(m_groups.size()); }
    QString groupName(int group) const;
    QString groupCaption(int group) const;
    QToolButton *groupButton(int group) const;
    // Items and separators of a group, in display order.
    QList<QAction *> items(int group) const;
    // An item or separator by name (null when there is none).
    QAction *item(const QString &objectName) const;
    // The button that shows an item (null for separators and unknown names).
    QToolButton *itemButton(const QString &objectName) const;

    // A hidden group shows no header button (an area not built yet).
    void setGroupVisible(int group, bool visible);
    bool isGroupVisible(int group) const;

    // Shows the group's items; emits no groupClicked (the toolbar calls it).
    void setActiveGroup(int group);
    int activeGroup() const { return m_active; }

signals:
    // The operator clicked a group header; the group is already active.
    void groupClicked(int group);
    void itemClicked(const QString &objectName);
    void activeGroupChanged(int group);

private:
    struct Group {
        QString name;
        QString caption;
        QIcon icon;
        QToolButton *button = nullptr;
        QWidget *page = nullptr;
        QVBoxLayout *layout = nullptr;
        QList<QAction *> items;
    };

    QLabel *m_headerIcon;
    QLabel *m_header;
    QStackedWidget *m_pages;
    QVBoxLayout *m_buttons;
    QList<Group> m_groups;
    int m_active = -1;
};

}  // namespace widgets
