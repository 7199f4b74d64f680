#pragma once
// The attendance entry form: logs a staff member's arrival, corrects it, or
// registers the departure, as the mode says. Every value the operator
// changes is posted at once (inside the form's unit of work) and the row
// read back, so the registry number, the name and the title always show the
// staff member chosen, and the duration follows a changed exit time.

#include "widgets/forms/EntryForm.h"

class TFrm_DataModule;
class TFrm_Pdks_Giris;
extern TFrm_Pdks_Giris *Frm_Pdks_Giris;
// Set by the caller before the form is created: 1 correct, 2 new, 3 exit.
// Keeps its value after the form has closed.
extern int PdksGirisMode;

void ShowPdksGirisForm();

class TFrm_Pdks_Giris : public widgets::EntryForm {
    Q_OBJECT
public:
    TFrm_Pdks_Giris(TFrm_DataModule *dm, int mode, QWidget *parent = nullptr);
    // On the run's data module, in PdksGirisMode.
    explicit TFrm_Pdks_Giris(QWidget *parent = nullptr);
    ~TFrm_Pdks_Giris() override;

public slots:
    // After each value the operator changed: posted, and the row read again.
    void cxDBVerticalGrid1EditValueChanged();
};
