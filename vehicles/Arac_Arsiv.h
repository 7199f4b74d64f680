#pragma once
// The archive of known vehicles and drivers. Opened from the vehicle entry
// form to copy a returning vehicle into the entry ("SEÇ").

#include "widgets/forms/ArchiveWindow.h"

class TFrm_DataModule;
class TFrm_Arac_Arsiv;
extern TFrm_Arac_Arsiv *Frm_Arac_Arsiv;
// The opening mode: 3 is choosing, which shows "SEÇ".
extern int AracArsivMode;
// 1 once a vehicle was added or deleted in the open window; 0 after closing.
extern int AracArsivChanged;

void ShowAracArsivForm();

class TFrm_Arac_Arsiv : public widgets::ArchiveWindow {
    Q_OBJECT
public:
    TFrm_Arac_Arsiv(TFrm_DataModule *dm, int mode, QWidget *parent = nullptr);
    // On the run's data module, in AracArsivMode.
    explicit TFrm_Arac_Arsiv(QWidget *parent = nullptr);
    ~TFrm_Arac_Arsiv() override;
};
