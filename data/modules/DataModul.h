#pragma once
// The company data module: the connection to the chosen company's database,
// its two transactions and every dataset the windows read and write through.
// One instance for the run, created (not connected) by the login window.
//
// `Transaction` carries the entries and the lists, `Transaction1` the
// definition windows, so that committing or rolling back one never touches
// the work of the other.

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"

#include <QObject>

class TFrm_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    db::Database *Database;
    db::Transaction *Transaction;
    db::Transaction *Transaction1;

    // Visits: inside (GIRIS_CIKIS = 1), left (2), and those of one staff member.
    db::Dataset *Tbl_Ziyaretci_Giris;
    db::DataSource *Ds_Ziyaretci_Giris;
    db::Dataset *Tbl_Ziyaretci_Cikis;
    db::DataSource *Ds_Ziyaretci_Cikis;
    db::Dataset *Tbl_ZC_Liste;
    db::DataSource *Ds_ZC_Liste;

    // Vehicles and attendance: inside and left.
    db::Dataset *Tbl_Arac_Giris;
    db::DataSource *Ds_Arac_Giris;
    db::Dataset *Tbl_Arac_Cikis;
    db::DataSource *Ds_Arac_Cikis;
    db::Dataset *Tbl_Pdks_Giris;
    db::DataSource *Ds_Pdks_Giris;
    db::Dataset *Tbl_Pdks_Cikis;
    db::DataSource *Ds_Pdks_Cikis;

    // Look-up lists on `Transaction`.
    db::Dataset *Tbl_ZK_Liste;
    db::DataSource *Ds_ZK_Liste;
    db::Dataset *Tbl_Departman_Liste;
    db::DataSource *Ds_Departman_Liste;
    db::Dataset *Tbl_Personel_Liste;
    db::DataSource *Ds_Personel_Liste;

    // Definitions on `Transaction1`.
    db::Dataset *Tbl_Departman;
    db::DataSource *Ds_Departman;
    db::Dataset *Tbl_Personel;
    db::DataSource *Ds_Personel;
    db::Dataset *Tbl_Ziyaretci_Karti;
    db::DataSource *Ds_Ziyaretci_Karti;
    db::Dataset *Tbl_Ziyaretci_Arsiv;
    db::DataSource *Ds_Ziyaretci_Arsiv;
    db::Dataset *Tbl_Arac_Arsiv;
    db::DataSource *Ds_Arac_Arsiv;

    // Selects the staff visits window gives its lists: every staff member or
    // those of the current department (:ID), with the department's name; the
    // visits of the current staff member (:ID) that are inside (1), that
    // left (2) or all of them (0).
    static QString personelListeSql(bool ofCurrentDepartment);
    static QString zcListeSql(int girisCikis);

    // Report datasets whose select the report templates supply.
    db::Dataset *Tbl_Rapor_Ust;
    db::DataSource *Ds_Rapor_Ust;
    db::Dataset *Tbl_Rapor_Alt;
    db::DataSource *Ds_Rapor_Alt;
};

// The run's instance; set when the module is created, cleared when it is destroyed.
extern TFrm_DataModule *Frm_DataModule;
