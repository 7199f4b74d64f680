#pragma once
// The vehicle entry form: logs a new vehicle, corrects the entry of a
// vehicle inside, or registers its exit, as the mode says.

#include "widgets/forms/EntryForm.h"

class TFrm_DataModule;
class TFrm_Arac_Giris;
extern TFrm_Arac_Giris *Frm_Arac_Giris;
// Set by the caller before the form is created: 1 correct, 2 new, 3 exit.
// Keeps its value after the form has closed.
extern int AracGirisMode;

void ShowAracGirisForm();

class TFrm_Arac_Giris : public widgets::EntryForm {
    Q_OBJECT
public:
    TFrm_Arac_Giris(TFrm_DataModule *dm, int mode, QWidget *parent = nullptr);
    // On the run's data module, in AracGirisMode.
    explicit TFrm_Arac_Giris(QWidget *parent = nullptr);
    ~TFrm_Arac_Giris() override;

public slots:
    // The ellipsis of "Araç Plaka": choose a known vehicle from the archive.
    void cxDBVerticalGrid1DBEditorRow13EditPropertiesButtonClick();
};
