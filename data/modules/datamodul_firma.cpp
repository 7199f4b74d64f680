/*
 * Builds the catalogue module: one connection and transaction, two editable datasets for company
 * definitions and users whose statements come from modules::configure, and two read-only datasets
 * that carry only a select. Frm_DataModule_Firma is set once everything is built; the destructor
 * releases datasets before closing the connection and clears the global only if it still names
 * this instance.
 */
#include "data/modules/datamodul_firma.h"

#include "data/modules/Statements.h"

TFrm_DataModule_Firma *Frm_DataModule_Firma = nullptr;

namespace {

// Only these columns are written by the generated insert and update, keyed on the default ID.
const modules::TableDef firmaTanim{
    QStringLiteral("FIRMA_TANIM"),
    {QStringLiteral("ID"), QStringLiteral("FIRMA_KODU"), QStringLiteral("UNVANI"), QStringLiteral("ADRES_1"),
     QStringLiteral("ADRES_2"), QStringLiteral("POSTA_KODU"), QStringLiteral("ILCE"), QStringLiteral("IL"),
     QStringLiteral("TELEFON_1"), QStringLiteral("TELEFON_2"), QStringLiteral("FAKS"), QStringLiteral("GSM"),
     QStringLiteral("VERGI_DAIRESI"), QStringLiteral("VERGI_NO"), QStringLiteral("WEB_ADRESI"),
     QStringLiteral("EMAIL_ADRESI"), QStringLiteral("OZEL_ALAN_1"), QStringLiteral("OZEL_ALAN_2"),
     QStringLiteral("OZEL_ALAN_3"), QStringLiteral("OZEL_ALAN_4"), QStringLiteral("DATA_YOL"),
     QStringLiteral("NOTLAR")}};

const modules::TableDef kullanici{
    QStringLiteral("KULLANICI"),
    {QStringLiteral("ID"), QStringLiteral("KULLANICI_ADI"), QStringLiteral("SIFRE"), QStringLiteral("EKLE"),
     QStringLiteral("SIL"), QStringLiteral("DEGISTIR"), QStringLiteral("INCELE"), QStringLiteral("YONETICI")}};

// Each select text serves both an editable and a read-only dataset, so both read the same rows.
const QString firmaSelect = QStringLiteral("SELECT * FROM FIRMA_TANIM");
const QString kullaniciSelect = QStringLiteral("select * from kullanici");
// Both tables draw their keys from the one generator.
const QString generator = QStringLiteral("GEN_FIRMA_TANIM_ID");

}  // namespace

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Frm_DataModule_Firma"));

    IBDatabase = new db::Database(this);
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    IBDatabase->setUserName(QStringLiteral("SYSDBA"));
    IBDatabase->setPassword(QStringLiteral("quoxbrine"));

    IBTransaction = new db::Transaction(IBDatabase, this);
    IBTransaction->setObjectName(QStringLiteral("IBTransaction"));

    Tbl_Firma_Tanim = new db::Dataset(QStringLiteral("Tbl_Firma_Tanim"), IBTransaction, this);
    modules::configure(Tbl_Firma_Tanim, firmaTanim, {firmaSelect});
    // Both editable datasets pass the same generator, so company and user keys are drawn from one
    // sequence.
    Tbl_Firma_Tanim->setUpdateTable(firmaTanim.table, firmaTanim.key, generator);
    Ds_Firma_Tanim = new db::DataSource(QStringLiteral("Ds_Firma_Tanim"), Tbl_Firma_Tanim, this);

    Tbl_Kullanici = new db::Dataset(QStringLiteral("Tbl_Kullanici"), IBTransaction, this);
    modules::configure(Tbl_Kullanici, kullanici, {kullaniciSelect});
    Tbl_Kullanici->setUpdateTable(kullanici.table, kullanici.key, generator);
    Ds_Kullanici = new db::DataSource(QStringLiteral("Ds_Kullanici"), Tbl_Kullanici, this);

    // Given only a select: no refresh, insert, update or delete statements.
    Tbl_Firmalar = new db::Dataset(QStringLiteral("Tbl_Firmalar"), IBTransaction, this);
    Tbl_Firmalar->setSelectSql(firmaSelect);
    Tbl_Kullanicilar = new db::Dataset(QStringLiteral("Tbl_Kullanicilar"), IBTransaction, this);
    Tbl_Kullanicilar->setSelectSql(kullaniciSelect);
    // Tbl_Kullanicilar gets no data source here.
    Ds_Firmalar = new db::DataSource(QStringLiteral("Ds_Firmalar"), Tbl_Firmalar, this);

    // Set last, so a constructor that throws earlier leaves the global unset.
    Frm_DataModule_Firma = this;
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    modules::releaseConnection(this, IBDatabase);
    // Compared first so that destroying another instance never clears a live one.
    if (Frm_DataModule_Firma == this)
        Frm_DataModule_Firma = nullptr;
}
