/*
 * Declares the department definition window, its global instance pointer and the function that
 * shows it.
 */
#pragma once
// Department definitions.

#include "widgets/forms/DefinitionWindow.h"

class TFrm_Departman;
extern TFrm_Departman *Frm_Departman;

void ShowDepartmanForm();

class TFrm_Departman : public widgets::DefinitionWindow {
    Q_OBJECT
public:
    explicit TFrm_Departman(QWidget *parent = nullptr);
    ~TFrm_Departman() override;
};
