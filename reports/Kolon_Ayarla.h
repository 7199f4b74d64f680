#pragma once
// The column chooser "Kolon Gizle/Göster" of the two visitor lists: every
// column of the list (hidden ones and the blank-captioned icon column too),
// checked when shown; a check mark changed shows or hides that column at
// once. The chooser itself stores nothing: the visibility is part of the
// grid's layout, which the main window stores with the visitor layouts.

#include "widgets/forms/ModalForm.h"

#include <QVector>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace widgets {
class DataGrid;
}

class TFrm_Kolon_Ayarla;
// The window while it exists.
extern TFrm_Kolon_Ayarla *Frm_Kolon_Ayarla;
// Set by the calling button before the window is made: 1 = the list of
// visitors inside, 2 = the list of visitors who left.
extern int KolonAyarlaTarget;

// The grid a target stands for (null while its window does not exist); the
// visitor list window registers it.
void setKolonAyarlaGrids(std::function<widgets::DataGrid *(int target)> grids);
// Makes the window for the grid of KolonAyarlaTarget and shows it modally;
// does nothing when there is no such grid.
void ShowKolonAyarlaForm();

class TFrm_Kolon_Ayarla : public widgets::ModalForm {
    Q_OBJECT
public:
    explicit TFrm_Kolon_Ayarla(widgets::DataGrid *grid, QWidget *parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    QListWidget *cxCheckListBox2 = nullptr;
    QPushButton *cxButton2 = nullptr;   // "Kapat"

    void FormShow() override;
    // The item at `index` changed its check mark.
    void cxCheckListBox2ClickCheck(int index);
    void cxButton2Click();

private:
    void onItemChanged(QListWidgetItem *item);

    widgets::DataGrid *m_grid;
    QVector<int> m_columns;   // item i -> grid column
    bool m_filling = false;
};
