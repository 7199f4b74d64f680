#pragma once
// What each area (visitors, vehicles, staff visits, attendance, definitions)
// plugs into the main window: its list window, the items of its navigation
// group and their handlers, its period family, the handlers of menu entries,
// and the grids whose layouts the main window stores. A group without a list
// window is not shown at all, nor its toolbar button; a menu entry without a
// handler is not shown either: what the operator sees works.

#include "app/AnaForm.h"
#include "widgets/forms/ChildForm.h"
#include "widgets/forms/ListWindow.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

namespace widgets {
class DataGrid;
}

namespace areas {

struct ListWindow {
    // Embeds the area's list window in the panel, creating it into its
    // unit's global reference on first use (see listWindowOf).
    std::function<void(QWidget *owner, QWidget *panel)> embed;
};

// An item of a navigation group; an empty caption makes a separator line.
struct NavigationItem {
    QString name;       // "a_giris_ekle"; its handler is "a_giris_ekleClick"
    QString caption;
    QString icon;       // widgets::icon name
};

struct Navigation {
    QVector<NavigationItem> items;
    QString periodFamily;   // the period items that end the group ("a_cikis")
};

struct LayoutGrid {
    int group = 0;                             // stored and restored with this navigation group
    QString fileName;                          // "ZG", "ZC" in the settings folder
    std::function<widgets::DataGrid *()> grid; // null while the window does not exist
};

// A list that ziyaretci-rapor writes without a window (--liste NAME): one
// of the two lists of an area's list window, with what the window would do
// for it: its dataset and columns from the window's design, the template of
// its print button, its stored grid layout and the date its periods narrow.
struct UnattendedList {
    QString name;                                        // "ziyaretci-cikis"
    std::function<widgets::ListWindowDesign()> design;   // the area's list window
    bool lowerList = false;                              // which of its two lists
    QString printButton;                                 // --pdf prints through this button's template
    QString layoutFile;                                  // Ayarlar/<file>: the grid layout --xls and --csv follow
    QString periodField;                                 // the date field --donem narrows; empty: none
    std::function<void()> prepare;                       // run before the list is read (may be empty)
};

inline constexpr int GroupCount = 4;

struct Registry {
    ListWindow listWindows[GroupCount];                // by navigation group index
    Navigation navigation[GroupCount];
    QHash<QString, std::function<void()>> handlers;    // "z_giris_ekleClick" -> handler
    QVector<LayoutGrid> layouts;
    QVector<UnattendedList> unattendedLists;           // in the order of ziyaretci-rapor --help
};

// The list window of a unit whose single instance lives in `reference`
// (Frm_Ziyaretciler, ...), made by `create` with the main window as owner.
template <class Form, class Create>
ListWindow listWindowOf(Form *&reference, Create create)
{
    return {[&reference, create](QWidget *owner, QWidget *panel) { EmbedChildForm(reference, create, owner, panel); }};
}
template <class Form>
ListWindow listWindowOf(Form *&reference)
{
    return listWindowOf(reference, [](QWidget *owner) { return new Form(owner); });
}

Registry &registry();
void registerHandler(const QString &handlerName, std::function<void()> handler);
void registerListWindow(int group, const ListWindow &window);
// The group's items; the period family's items follow them (its handlers are
// registered with it).
void registerNavigation(int group, const Navigation &navigation);
void registerLayout(const LayoutGrid &layout);
void registerUnattendedList(const UnattendedList &list);
const UnattendedList *unattendedList(const QString &name);
// Every area of the program; called once by the program entry.
void registerAllAreas();
// Forgets every registration (tests).
void resetRegistry();

}  // namespace areas
