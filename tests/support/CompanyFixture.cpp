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
    if (Frm_DataModule == m_module)
        Frm_DataModule = nullptr;
}

void CompanyFixture::exec(const QString &sql, const QVariantMap &params)
{
    db::Database database;
    database.setDatabaseName(m_path);
    database.setPassword(QString::fromLatin1(TestDb::password));
    database.open();
    db::Transaction t(&database);
    db::execute(&t, sql, params);
    t.commit();
    database.close();
}

QVariant CompanyFixture::scalar(const QString &sql, const QVariantMap &params)
{
    db::Database database;
    database.setDatabaseName(m_path);
    database.setPassword(QString::fromLatin1(TestDb::password));
    database.open();
    QVariant result;
    {
        db::Transaction t(&database);
        db::Query q(&t, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        if (q.next())
            result = q.value(0);
        q.close();
        t.commit();
    }
    database.close();
    return result;
}

}  // namespace testsupport
