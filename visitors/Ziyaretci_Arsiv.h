#pragma once
// The archive of known visitors. Opened from the visitor entry form to copy
// a known visitor's particulars into the entry ("SEÇ").

#include "widgets/forms/ArchiveWindow.h"

class TFrm_DataModule;
class TFrm_Ziyaretci_Arsiv;
extern TFrm_Ziyaretci_Arsiv *Frm_Ziyaretci_Arsiv;
// The opening mode: 3 is choosing, which shows "SEÇ".
extern int ZiyaretciArsivMode;
// 1 once a visitor was added or deleted in the open window; 0 after closing.
extern int ZiyaretciArsivChanged;

void ShowZiyaretciArsivForm();

class TFrm_Ziyaretci_Arsiv : public widgets::ArchiveWindow {
    Q_OBJECT
public:
    TFrm_Ziyaretci_Arsiv(TFrm_DataModule *dm, int mode, QWidget *parent = nullptr);
    // On the run's data module, in ZiyaretciArsivMode.
    explicit TFrm_Ziyaretci_Arsiv(QWidget *parent = nullptr);
    ~TFrm_Ziyaretci_Arsiv() override;
};
