#pragma once
// Visitor card definitions: numbers, free or out, in use or withdrawn.

#include "widgets/forms/DefinitionWindow.h"

class TFrm_Ziyaretci_Karti;
extern TFrm_Ziyaretci_Karti *Frm_Ziyaretci_Karti;

void ShowZiyaretciKartiForm();

class TFrm_Ziyaretci_Karti : public widgets::DefinitionWindow {
    Q_OBJECT
public:
    explicit TFrm_Ziyaretci_Karti(QWidget *parent = nullptr);
    ~TFrm_Ziyaretci_Karti() override;
};
