/*
 * Builds a temporary installation with the catalogue and template databases, settings and an open
 * catalogue data module, and seeds the catalogue through a second connection. The constructor
 * creates the folders, copies the shared template, creates the catalogue, points the application
 * folder at the program folder, writes Db_Ayar.ini and only then opens the module and the desk.
 * The destructor takes these down in reverse order. count, addUser and addCompany all go through
 * OtherDesk rather than through the module.
 */
#include "tests/support/CatalogueFixture.h"

#include "data/fb/Firebird.h"
#include "data/modules/datamodul_firma.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// The empty company database is made once per test program and copied.
QString sharedTemplate()
{
    // Being static, the TestDb and its database live until the program ends, and the template is
    // created only on the first call.
    static TestDb db;
    static const QString path = db.createCompanyDatabase(QStringLiteral("DATA.FDB"));
    return path;
}

}  // namespace

CatalogueFixture::CatalogueFixture()
{
    if (!QDir(programFolder()).mkpath(QStringLiteral("Ayarlar")) ||
        !QDir(databaseFolder()).mkpath(QStringLiteral("Bos_Data")))
        throw std::runtime_error("the installation's folders could not be made");
    // QFile::copy fails if the destination already exists; the folders are made first because the
    // copy does not create them.
    if (!QFile::copy(sharedTemplate(), templateFile()))
        throw std::runtime_error("the template could not be copied");
    m_db.createCatalogDatabase();

    // This must come before settingsFile, so that Db_Ayar.ini is looked up under the temporary
    // program folder.
    platform::setApplicationFolder(programFolder());
    platform::IniFile dbAyar(platform::settingsFile(QStringLiteral("Db_Ayar.ini")));
    dbAyar.writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol"), databaseFolder());
    dbAyar.save();

    m_module = new TFrm_DataModule_Firma(nullptr);
    m_module->IBDatabase->setDatabaseName(catalogueFile());
    m_module->IBDatabase->open();
    m_desk = std::make_unique<OtherDesk>(catalogueFile());
}

CatalogueFixture::~CatalogueFixture()
{
    // The desk is released before the module. The application folder is cleared last, so later
    // code does not use the deleted folder.
    m_desk.reset();
    delete m_module;
    platform::setApplicationFolder(QString());
}

QString CatalogueFixture::catalogueFile() const
{
    return QDir(databaseFolder()).filePath(QStringLiteral("FIRMA.FDB"));
}

QString CatalogueFixture::templateFile() const
{
    return QDir(databaseFolder()).filePath(QStringLiteral("Bos_Data/DATA.FDB"));
}

int CatalogueFixture::count(const QString &table, const QString &condition)
{
    // The condition is appended as a raw where clause; when it is empty, the whole table is
    // counted.
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return m_desk->scalar(sql).toInt();
}

void CatalogueFixture::addUser(const QString &name, const QString &password)
{
    // The ID comes from a counter shared with addCompany, so a user added first gets 1000 and a
    // company added next gets 1001.
    m_desk->run(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE) values (:ID, :U, :S)"),
                {{QStringLiteral("ID"), m_nextId++}, {QStringLiteral("U"), name}, {QStringLiteral("S"), password}});
}

void CatalogueFixture::addCompany(const QString &code, const QString &dataYol)
{
    m_desk->run(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (:ID, :K, :D)"),
                {{QStringLiteral("ID"), m_nextId++}, {QStringLiteral("K"), code}, {QStringLiteral("D"), dataYol}});
}

}  // namespace testsupport
