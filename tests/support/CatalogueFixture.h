#pragma once
// An installation on the embedded engine in a temporary folder, as the login
// leaves it: the program's folder (set as the application folder) with
// Ayarlar/Db_Ayar.ini naming the database folder, which holds the catalogue
// FIRMA.FDB and the empty template Bos_Data/DATA.FDB; the catalogue data
// module connected to FIRMA.FDB.

#include "tests/support/OtherDesk.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TFrm_DataModule_Firma;

namespace testsupport {

class CatalogueFixture {
public:
    CatalogueFixture();
    ~CatalogueFixture();
    CatalogueFixture(const CatalogueFixture &) = delete;
    CatalogueFixture &operator=(const CatalogueFixture &) = delete;

    TFrm_DataModule_Firma *module() const { return m_module; }
    QString programFolder() const { return m_program.path(); }
    QString databaseFolder() const { return m_db.folder(); }
    QString catalogueFile() const;
    QString templateFile() const;

    // Another desk on the catalogue: what it runs is committed at once.
    OtherDesk &otherDesk() { return *m_desk; }
    // Counts rows of the catalogue as the other desk sees them.
    int count(const QString &table, const QString &condition = QString());
    void addUser(const QString &name, const QString &password);
    void addCompany(const QString &code, const QString &dataYol);

private:
    QTemporaryDir m_program;
    TestDb m_db;
    TFrm_DataModule_Firma *m_module = nullptr;
    std::unique_ptr<OtherDesk> m_desk;
    int m_nextId = 1000;
};

}  // namespace testsupport
