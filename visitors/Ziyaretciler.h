#pragma once
// The visitor list window: visitors inside above, visitors who left below
// (today's exits when shown), the camera, the photograph and the details of
// the focused visit on the right. The main window embeds it in its client
// panel; its visitor commands and period items reach the two grids through
// Frm_Ziyaretciler.

#include "widgets/forms/PhotoListWindow.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace widgets {
class DataGrid;
class PhotoImage;
class PropertyGrid;
}

class TFrm_Ziyaretciler;
// Set when the main window first creates the window, cleared when it is destroyed.
extern TFrm_Ziyaretciler *Frm_Ziyaretciler;

class TFrm_DataModule;

class TFrm_Ziyaretciler : public widgets::PhotoListWindow {
    Q_OBJECT
public:
    explicit TFrm_Ziyaretciler(TFrm_DataModule *dm, QWidget *parent = nullptr);
    // On the run's data module.
    explicit TFrm_Ziyaretciler(QWidget *parent = nullptr);
    ~TFrm_Ziyaretciler() override;

    // The grids; each has one view, the grid itself, under both names.
    widgets::DataGrid *cxGrid3 = nullptr;   // visitors inside
    widgets::DataGrid *cxGrid2 = nullptr;   // visitors who left
    widgets::DataGrid *cxGridDBBandedTableView3() const { return cxGrid3; }
    widgets::DataGrid *cxGridDBBandedTableView1() const { return cxGrid2; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cxButton3 = nullptr;   // "Excel'e Aktar", inside list
    QPushButton *cxButton5 = nullptr;   // "Yazdır", inside list
    QPushButton *btn8 = nullptr;        // "Kolon Gizle/Göster", inside list
    QPushButton *cxButton4 = nullptr;   // "Excel'e Aktar", list of those who left
    QPushButton *cxButton6 = nullptr;   // "Yazdır", list of those who left
    QPushButton *cxButton8 = nullptr;   // "Kolon Gizle/Göster", list of those who left
    QFrame *Panel5 = nullptr;
    QPushButton *cxButton1 = nullptr;   // "Kameraya Bağlan"
    QPushButton *cxButton2 = nullptr;   // "Fotograf Çek"
    QPushButton *cxButton7 = nullptr;   // "Yaka Kartı"
    widgets::PhotoImage *Image3 = nullptr;
    widgets::PropertyGrid *cxDBVerticalGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // The columns the period items and the show handler narrow.
    static constexpr const char *CikisColumn = "cxGridDBBandedTableView1Column5";

    void LoadZiyaretciGirisPhoto() { loadUpperPhoto(); }
    void LoadZiyaretciCikisPhoto() { loadLowerPhoto(); }
    void btn8Click();       // column chooser of the inside list
    void cxButton8Click();  // column chooser of the list of those who left
};

// What sets this window apart from the other list windows (without a data
// module: no datasets).
widgets::ListWindowDesign ziyaretcilerDesign(TFrm_DataModule *dm);

// The details of a visit beside a list of visits ("ZİYARETÇİ BİLGİLERİ"),
// with or without the visitor's identity number.
QVector<widgets::DetailRowDesign> ziyaretDetailRows(bool identityNumber);
