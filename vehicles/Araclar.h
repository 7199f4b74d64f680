#pragma once
// The vehicle list window: vehicles inside above, vehicles that left below
// (today's exits when shown), the camera, the photograph and the details of
// the focused vehicle on the right. The main window embeds it in its client
// panel; the vehicle commands and period items reach the two grids through
// Frm_Araclar.

#include "widgets/forms/PhotoListWindow.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TFrm_DataModule;

namespace widgets {
class DataGrid;
class PhotoImage;
class PropertyGrid;
}

class TFrm_Araclar;
// Set when the main window first creates the window, cleared when it is destroyed.
extern TFrm_Araclar *Frm_Araclar;

class TFrm_Araclar : public widgets::PhotoListWindow {
    Q_OBJECT
public:
    explicit TFrm_Araclar(TFrm_DataModule *dm, QWidget *parent = nullptr);
    // On the run's data module.
    explicit TFrm_Araclar(QWidget *parent = nullptr);
    ~TFrm_Araclar() override;

    // The grids; each has one view, the grid itself, under both names.
    widgets::DataGrid *cxGrid2 = nullptr;   // vehicles inside
    widgets::DataGrid *cxGrid1 = nullptr;   // vehicles that left
    widgets::DataGrid *cxGridDBBandedTableView1() const { return cxGrid2; }
    widgets::DataGrid *cxGridDBBandedTableView2() const { return cxGrid1; }

    QPushButton *cxButton5 = nullptr;   // "Yazdır", inside list
    QPushButton *cxButton3 = nullptr;   // "Excel'e Aktar", inside list
    QPushButton *cxButton6 = nullptr;   // "Yazdır", list of those that left
    QPushButton *cxButton4 = nullptr;   // "Excel'e Aktar", list of those that left
    QFrame *Panel5 = nullptr;
    QPushButton *cxButton1 = nullptr;   // "Kameraya Bağlan"
    QPushButton *cxButton2 = nullptr;   // "Fotograf Çek"
    widgets::PhotoImage *Image3 = nullptr;
    widgets::PropertyGrid *cxDBVerticalGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // The exit time column the period items and the show handler narrow.
    static constexpr const char *CikisColumn = "cxGridDBBandedColumn3";

    void LoadAracGirisPhoto() { loadUpperPhoto(); }
    void LoadAracCikisPhoto() { loadLowerPhoto(); }
};

// What sets this window apart from the other list windows (without a data
// module: no datasets).
widgets::ListWindowDesign araclarDesign(TFrm_DataModule *dm);
