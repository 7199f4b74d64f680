#pragma once
// The visitor entry form: logs a new visitor, corrects the entry of a
// visitor inside, or registers the exit, as ZiyaretciGirisMode says.

#include "widgets/forms/EntryForm.h"

class TFrm_Ziyaretci_Giris;
extern TFrm_Ziyaretci_Giris *Frm_Ziyaretci_Giris;
// Set by the caller before the form is created: 1 correct, 2 new, 3 exit.
// Keeps its value after the form has closed.
extern int ZiyaretciGirisMode;

void ShowZiyaretciGirisForm();

class TFrm_DataModule;

class TFrm_Ziyaretci_Giris : public widgets::EntryForm {
    Q_OBJECT
public:
    TFrm_Ziyaretci_Giris(TFrm_DataModule *dm, int mode, QWidget *parent = nullptr);
    // On the run's data module, in ZiyaretciGirisMode.
    explicit TFrm_Ziyaretci_Giris(QWidget *parent = nullptr);
    ~TFrm_Ziyaretci_Giris() override;

public slots:
    // The ellipsis of "Adı Soyadı": choose a known visitor from the archive.
    void cxDBVerticalGrid1DBEditorRow2EditPropertiesButtonClick();
};
