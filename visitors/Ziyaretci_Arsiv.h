#pragma once
// The archive of known visitors. Opened from the visitor entry form to copy
// a known visitor's particulars into the entry ("SEÇ").

#include "widgets/forms/DefinitionWindow.h"

class TFrm_Ziyaretci_Arsiv;
extern TFrm_Ziyaretci_Arsiv *Frm_Ziyaretci_Arsiv;
// The opening mode: 3 is choosing, which shows "SEÇ".
extern int ZiyaretciArsivMode;
// 1 once a visitor was added or deleted in the open window; 0 after closing.
extern int ZiyaretciArsivChanged;

void ShowZiyaretciArsivForm();

class TFrm_Ziyaretci_Arsiv : public widgets::DefinitionWindow {
    Q_OBJECT
public:
    explicit TFrm_Ziyaretci_Arsiv(QWidget *parent = nullptr);
    ~TFrm_Ziyaretci_Arsiv() override;

    QPushButton *cxButton5 = nullptr;  // "SEÇ"

public slots:
    void FormShow() override;
    void FormClose() override;
    void cxButton5Click();  // choose

protected:
    void rowsAddedOrDeleted() override;
};
