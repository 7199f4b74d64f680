#pragma once
// A company database made from the schema scripts, with the company data
// module pointed at it and connected, as the login leaves it.

#include "tests/support/TestDb.h"

#include <QVariantMap>

class TFrm_DataModule;

namespace testsupport {

class CompanyFixture {
public:
    CompanyFixture();
    ~CompanyFixture();
    CompanyFixture(const CompanyFixture &) = delete;
    CompanyFixture &operator=(const CompanyFixture &) = delete;

    TFrm_DataModule *module() const { return m_module; }
    QString databasePath() const { return m_path; }
    TestDb &db() { return m_db; }

    // Runs a statement in a transaction of its own, committed at once
    // (another workstation, as far as the module's transactions see it).
    void exec(const QString &sql, const QVariantMap &params = {});
    // The first column of the first row of a select, read the same way.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

private:
    TestDb m_db;
    QString m_path;
    TFrm_DataModule *m_module = nullptr;
};

}  // namespace testsupport
