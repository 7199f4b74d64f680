#pragma once
// Company definitions: the companies of the catalogue, each with its own
// database. Adding a company makes its database (see
// catalogue::CompanyDatabaseMaker) before the company is saved; a company is
// never saved without one.

#include "data/catalogue/CompanyDatabaseMaker.h"
#include "widgets/forms/ListDetailWindow.h"

class TFrm_DataModule_Firma;
class TFrm_Firma_Tanimlari;

namespace catalogue {
class DatabaseFiles;
}

extern TFrm_Firma_Tanimlari *Frm_Firma_Tanimlari;

void ShowFirmaForm();

class TFrm_Firma_Tanimlari : public widgets::ListDetailWindow {
    Q_OBJECT
public:
    // The run's catalogue module and this machine's files.
    explicit TFrm_Firma_Tanimlari(QWidget *parent = nullptr);
    TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *module, catalogue::DatabaseFiles &files, QWidget *parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    // The database folder read from Ayarlar/Db_Ayar.ini when the window was shown.
    QString databaseFolder() const { return m_databaseFolder; }

public slots:
    void FormShow() override;

protected:
    void prepareSave() override;
    void saveFailed() noexcept override;

private:
    catalogue::DatabaseFiles &m_files;
    QString m_databaseFolder;
    catalogue::MadeDatabase m_made;   // made by the save in progress
};
