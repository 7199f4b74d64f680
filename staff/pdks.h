#pragma once
// The attendance list window: the staff inside above, the attendance
// periods that ended below (today's when shown), each under its heading
// with "Kayıt Ara", "Yazdır" and "Excel'e Aktar". The main window embeds it
// in its client panel; the attendance commands and period items reach the
// two grids through Frm_pdks.

#include "widgets/forms/ListWindow.h"

class QMenu;
class QPushButton;
class TFrm_DataModule;

namespace widgets {
class DataGrid;
}

class TFrm_pdks;
// Set when the main window first creates the window, cleared when it is destroyed.
extern TFrm_pdks *Frm_pdks;

class TFrm_pdks : public widgets::ListWindow {
    Q_OBJECT
public:
    explicit TFrm_pdks(TFrm_DataModule *dm, QWidget *parent = nullptr);
    // On the run's data module.
    explicit TFrm_pdks(QWidget *parent = nullptr);
    ~TFrm_pdks() override;

    // The grids; each has one view, the grid itself, under both names.
    widgets::DataGrid *cxGrid2 = nullptr;   // staff inside
    widgets::DataGrid *cxGrid1 = nullptr;   // attendance periods that ended
    widgets::DataGrid *cxGridDBBandedTableView1() const { return cxGrid2; }
    widgets::DataGrid *cxGridDBBandedTableView2() const { return cxGrid1; }

    QPushButton *cxButton1 = nullptr;   // "Kayıt Ara", inside list
    QPushButton *cxButton5 = nullptr;   // "Yazdır", inside list
    QPushButton *cxButton3 = nullptr;   // "Excel'e Aktar", inside list
    QPushButton *cxButton2 = nullptr;   // "Kayıt Ara", list of periods that ended
    QPushButton *cxButton6 = nullptr;   // "Yazdır", list of periods that ended
    QPushButton *cxButton4 = nullptr;   // "Excel'e Aktar", list of periods that ended
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // The exit time column the period items and the show handler narrow.
    static constexpr const char *CikisColumn = "cxGridDBBandedColumn3";

public slots:
    // "Kayıt Ara": the list's filter emptied (the lower list loses its
    // period too) and the operator typing into the registry number's cell
    // of the filter row.
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click() { exportList(false); }
    void cxButton4Click() { exportList(true); }
};

// What sets this window apart from the other list windows (without a data
// module: no datasets).
widgets::ListWindowDesign pdksDesign(TFrm_DataModule *dm);
