#pragma once
// "Excel'den Veri Al": loads staff members from a spreadsheet file into the
// staff table. Opened modally from the staff definitions window.

#include "reports/cariexcel/StaffImport.h"

#include "widgets/forms/ModalForm.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace db {
class Dataset;
}

class TFrm_Cari_Excel : public widgets::ModalForm {
    Q_OBJECT
public:
    // `personel` is the staff dataset to fill; by default the company data
    // module's `Tbl_Personel`.
    explicit TFrm_Cari_Excel(QWidget *parent = nullptr, db::Dataset *personel = nullptr);
    ~TFrm_Cari_Excel() override;   // FormDestroy

    // Column of each staff field (1 = column A; -1 = not imported).
    QSpinBox *cxSpinEdit1;   // "Sicil No :"          SICIL_NO
    QSpinBox *cxSpinEdit2;   // "Adı Soyadı :"        PERSONEL_ADI
    QSpinBox *cxSpinEdit3;   // "Ünvanı"              UNVANI
    QSpinBox *cxSpinEdit4;   // "Cinsiyeti (Erkek/Bayan):" CINSIYET
    QSpinBox *cxSpinEdit5;   // "Kat :"               KAT
    QSpinBox *cxSpinEdit6;   // "Oda :"               ODA
    QSpinBox *cxSpinEdit7;   // "Dahili :"            DAHILI
    // First and last spreadsheet row, both included.
    QSpinBox *cxSpinEdit30;
    QSpinBox *cxSpinEdit31;
    QPushButton *cxButton1;  // "Excel'den Aktar"
    QPushButton *cxButton2;  // "Kapat"

    reports::StaffColumns columns() const;

public slots:
    void cxButton1Click();   // import
    void cxButton2Click();   // close

protected:
    void keyPressEvent(QKeyEvent *event) override;   // FormKeyDown, FormShortCut

private:
    db::Dataset *personel() const;

    db::Dataset *m_personel;
};

// The window while it exists.
extern TFrm_Cari_Excel *Frm_Cari_Excel;

// Creates the window into Frm_Cari_Excel, shows it modally over the active
// window and returns when it has closed (it frees itself on close).
void ShowCariExcelForm();
