#pragma once
// Staff definitions, with the import of staff from a spreadsheet.

#include "widgets/forms/DefinitionWindow.h"

class QPushButton;
class TFrm_Personel;
extern TFrm_Personel *Frm_Personel;

void ShowPersonelForm();

class TFrm_Personel : public widgets::DefinitionWindow {
    Q_OBJECT
public:
    explicit TFrm_Personel(QWidget *parent = nullptr);
    ~TFrm_Personel() override;

    QPushButton *cxButton5 = nullptr;  // "Excel'den Aktar"

public slots:
    void cxButton5Click();
};
