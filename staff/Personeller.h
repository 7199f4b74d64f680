#pragma once
// The staff visits window: who came to see a staff member. Staff members
// above (those of the department chosen on the right, or all of them), the
// visits the focused one received below; on the right the department list
// with its two buttons, the photograph and the details of the focused visit.
// The window only looks: nothing it does writes to the database. The main
// window embeds it in its client panel; the staff group's items reach the
// visits list through Frm_Personeller.

#include "widgets/forms/ListWindow.h"

class QPushButton;
class TFrm_DataModule;

namespace widgets {
class DataGrid;
class PhotoImage;
class PropertyGrid;
}

class TFrm_Personeller;
// Set when the main window first creates the window, cleared when it is destroyed.
extern TFrm_Personeller *Frm_Personeller;

// Which visits of the staff member the visits list shows.
enum class PersonelZiyaret {
    Giris = 1,       // "Ziyaret : Giriş": still inside
    Cikis = 2,       // "Ziyaret : Çıkış": left
    GirisCikis = 0,  // "Ziyaret : Giriş/Çıkış": all of them
};

class TFrm_Personeller : public widgets::ListWindow {
    Q_OBJECT
public:
    explicit TFrm_Personeller(TFrm_DataModule *dm, QWidget *parent = nullptr);
    // On the run's data module.
    explicit TFrm_Personeller(QWidget *parent = nullptr);
    ~TFrm_Personeller() override;

    // The grids; each has one view, the grid itself, under both names.
    widgets::DataGrid *cxGrid1 = nullptr;   // staff
    widgets::DataGrid *cxGrid2 = nullptr;   // visits of the focused staff member
    widgets::DataGrid *cxGrid3 = nullptr;   // departments
    widgets::DataGrid *cxGridDBBandedTableView2() const { return cxGrid1; }
    widgets::DataGrid *cxGridDBBandedTableView1() const { return cxGrid2; }
    widgets::DataGrid *cxGrid3DBTableView1() const { return cxGrid3; }

    QPushButton *cxButton5 = nullptr;   // "Yazdır", staff list
    QPushButton *cxButton3 = nullptr;   // "Excel'e Aktar", staff list
    QPushButton *cxButton6 = nullptr;   // "Yazdır", visits list
    QPushButton *cxButton4 = nullptr;   // "Excel'e Aktar", visits list
    QPushButton *cxButton1 = nullptr;   // "Departmanlara Göre"
    QPushButton *cxButton2 = nullptr;   // "Tüm Departmanlar"
    widgets::PhotoImage *Image3 = nullptr;
    widgets::PropertyGrid *cxDBVerticalGrid1 = nullptr;

    // The visits list's entry time, which the period items narrow.
    static constexpr const char *GirisColumn = "cxGridDBBanded_giris";

    void FormShow() override;
    bool FormCloseQuery() override;

    // "Departmanlara Göre", and a click on the department list: the staff of
    // the current department. "Tüm Departmanlar": every staff member, whatever
    // department is current, until the other button or a click.
    void cxButton1Click();
    void cxButton2Click();
    void cxGrid3DBTableView1CellClick() { cxButton1Click(); }
    void cxButton3Click() { exportList(false); }
    void cxButton4Click() { exportList(true); }
    void LoadVisitPhoto() { loadLowerPhoto(); }

    // "Personel Tanımları" of the staff group, once the definitions closed:
    // the staff list read again, keeping the staff member in focus. A list
    // not open (the window hidden) is read anyway when next shown.
    void refreshStaff();

private:
    void showStaff(bool ofCurrentDepartment);

    TFrm_DataModule *m_dm;
};

// What sets this window apart from the other list windows (without a data
// module: no datasets).
widgets::ListWindowDesign personellerDesign(TFrm_DataModule *dm);

// The staff list's select, closed: the staff of the current department, or
// every staff member whatever department is current.
void chooseStaffList(TFrm_DataModule *dm, bool ofCurrentDepartment);

// The staff group's "Ziyaret : ..." items: the visits list shows the chosen
// visits of the current staff member from now on, also after the window is
// hidden and shown again. An open list is read again at once.
void showStaffVisits(TFrm_DataModule *dm, PersonelZiyaret which);
