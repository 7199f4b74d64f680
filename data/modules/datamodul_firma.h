#pragma once
// The catalogue data module: the connection to FIRMA.FDB, its transaction and
// the datasets of the companies and users. One instance for the run,
// created (not connected) by the login window.

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"

#include <QObject>

class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    db::Database *IBDatabase;
    db::Transaction *IBTransaction;

    // Editable: the company and user definition windows.
    db::Dataset *Tbl_Firma_Tanim;
    db::DataSource *Ds_Firma_Tanim;
    db::Dataset *Tbl_Kullanici;
    db::DataSource *Ds_Kullanici;

    // Read-only: the login and the report header.
    db::Dataset *Tbl_Firmalar;
    db::Dataset *Tbl_Kullanicilar;
    db::DataSource *Ds_Firmalar;
};

// The run's instance; set when the module is created, cleared when it is destroyed.
extern TFrm_DataModule_Firma *Frm_DataModule_Firma;
