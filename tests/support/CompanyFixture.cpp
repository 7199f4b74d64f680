/*
 * Opens a fresh company database through the data module and registers that module as the global
 * Frm_DataModule for the test's lifetime. exec and scalar go through TestDb on the same file, not
 * through the module's connection.
 */
#include "tests/support/CompanyFixture.h"

#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"

namespace testsupport {

CompanyFixture::CompanyFixture()
{
    m_path = m_db.createCompanyDatabase();
    m_module = new TFrm_DataModule(nullptr);
    Frm_DataModule = m_module;
    m_module->Database->setDatabaseName(m_path);
    m_module->Database->open();
}

CompanyFixture::~CompanyFixture()
{
    m_module->Database->close();
    delete m_module;
    // The global is cleared only if it still points at this fixture's module.
    if (Frm_DataModule == m_module)
        Frm_DataModule = nullptr;
}

void CompanyFixture::exec(const QString &sql, const QVariantMap &params)
{
    TestDb::exec(m_path, sql, params);
}

QVariant CompanyFixture::scalar(const QString &sql, const QVariantMap &params)
{
    return TestDb::scalar(m_path, sql, params);
}

}  // namespace testsupport
