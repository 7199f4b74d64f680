#pragma once
// User definitions: the users who may log in (to every company). The
// catalogue always keeps at least one user who can log in: the last one is
// not deleted, and the window is not left without one.

#include "widgets/forms/ListDetailWindow.h"

class TFrm_DataModule_Firma;
class TFrm_Kullanici;

extern TFrm_Kullanici *Frm_Kullanici;

void ShowKullaniciForm();

class TFrm_Kullanici : public widgets::ListDetailWindow {
    Q_OBJECT
public:
    // The run's catalogue module.
    explicit TFrm_Kullanici(QWidget *parent = nullptr);
    TFrm_Kullanici(TFrm_DataModule_Firma *module, QWidget *parent);
    ~TFrm_Kullanici() override;

protected:
    bool mayDelete() override;
    bool mayClose() override;

private:
    // Users with a name and a password, as this window's work sees them
    // (its deletions included), leaving out `exceptId`.
    int usersWhoCanLogIn(const QVariant &exceptId = QVariant()) const;
    void refuseWithoutUser();
};
