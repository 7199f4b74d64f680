#pragma once
// What each area (visitors, vehicles, staff visits, attendance, definitions)
// plugs into the main window: its list window, the handlers of its navigation
// items and menu entries, and the grids whose layouts the main window stores.
// Items whose handler no area registered stay disabled.

#include "widgets/forms/ChildForm.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

namespace widgets {
class DataGrid;
}

namespace areas {

struct ListWindow {
    // The unit's global reference to its single instance (Frm_Ziyaretciler, ...).
    widgets::ChildForm **instance = nullptr;
    std::function<widgets::ChildForm *(QWidget *owner)> create;
};

struct LayoutGrid {
    QString fileName;                          // "ZG", "ZC" in the settings folder
    std::function<widgets::DataGrid *()> grid; // null while the window does not exist
};

struct Registry {
    ListWindow listWindows[4];                         // by navigation group index
    QHash<QString, std::function<void()>> handlers;    // "z_giris_ekleClick" -> handler
    QVector<LayoutGrid> visitorLayouts;                // stored with the visitor group
};

Registry &registry();
void registerHandler(const QString &handlerName, std::function<void()> handler);
void registerListWindow(int group, const ListWindow &window);
// Every area of the program; called once by the program entry.
void registerAllAreas();
// Forgets every registration (tests).
void resetRegistry();

}  // namespace areas
