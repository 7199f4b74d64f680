/*
 * Builds the company module's connection, its two transactions and one dataset with its data
 * source for each list, definition and report. Each dataset gets its select, refresh, insert,
 * update and delete texts from modules::configure, fed a TableDef column list and shared select
 * lines; editable datasets also get an update table and a key generator. Departments, staff and
 * staff visits are chained with setMaster, and the two report datasets get no statements here. The
 * constructor publishes the instance in Frm_DataModule last; the destructor releases datasets
 * before the connection and clears the global only if it still points here.
 */
#include "data/modules/DataModul.h"

#include "data/modules/Statements.h"

TFrm_DataModule *Frm_DataModule = nullptr;

namespace {

using modules::TableDef;

// Keeps the given order, which becomes the column order of the generated INSERT.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *n : list)
        result << QString::fromLatin1(n);
    return result;
}

// Only the columns listed here are written by the generated insert and update; the key is
// TableDef's default ID, which each list names first.
const TableDef ziyaretci{
    QStringLiteral("ZIYARETCI"),
    names({"ID", "ADI_SOYADI", "KIMLIK_BELGE_TURU", "KIMLIK_NO", "FIRMA_ADI", "PERSONEL_ID", "DEPARTMAN_ID",
           "ZIYARETCI_KART_ID", "GIRIS", "CIKIS", "ZIYARETCI_SAYISI", "ZIYARETCI_KARTI_TESLIMI", "ACIKLAMA",
           "ZIYARET_SEBEBI", "ARAC_MARKA", "ARAC_PLAKA", "SAAT", "DAKIKA", "SURE", "GIRIS_CIKIS", "RESIM_YOLU",
           "RESIM", "TEL"})};
const TableDef arac{
    QStringLiteral("ARAC"),
    names({"ID", "ARAC_PLAKA", "ARAC_MARKA", "SOFOR_ADI_SOYADI", "TASIMA_SIRKETI", "EVRAK_NO", "YUK_TURU",
           "ZIYARETCI_KART_ID", "ACIKLAMA", "GIRIS", "CIKIS", "ZIYARETCI_KARTI_TESLIMI", "SAAT", "DAKIKA", "SURE",
           "GIRIS_CIKIS", "RESIM_YOLU", "RESIM", "TEL"})};
const TableDef pdks{
    QStringLiteral("PDKS"),
    names({"ID", "PERSONEL_ID", "GIRIS", "CIKIS", "ACIKLAMA", "SAAT", "DAKIKA", "SURE", "GIRIS_CIKIS"})};
const TableDef ziyaretciKarti{QStringLiteral("ZIYARETCI_KARTI"),
                              names({"ID", "KART_NO", "KART_DURUM", "AKTIF_PASIF"})};
const TableDef ziyaretciArsiv{
    QStringLiteral("ZIYARETCI_ARSIV"),
    names({"ID", "ADI_SOYADI", "KIMLIK_BELGE_TURU", "KIMLIK_NO", "FIRMA_ADI", "KARA_LISTE", "TEL"})};
const TableDef aracArsiv{
    QStringLiteral("ARAC_ARSIV"),
    names({"ID", "ARAC_PLAKA", "ARAC_MARKA", "SOFOR_ADI_SOYADI", "TASIMA_SIRKETI", "KARA_LISTE", "TEL"})};
const TableDef departman{QStringLiteral("DEPARTMAN"), names({"ID", "DEPARTMAN_ADI"})};
const TableDef personel{QStringLiteral("PERSONEL"),
                        names({"ID", "PERSONEL_ADI", "UNVANI", "CINSIYET", "DEPARTMAN_ID", "KAT", "ODA", "DAHILI",
                               "AKTIF_PASIF", "SICIL_NO"})};

// Joined columns come before ziyaretci.*, and the left outer joins keep a visit whose department,
// staff or card is empty. The text ends without WHERE because configure and zcListeSql append
// their own condition line.
const QStringList ziyaretciSelect{
    QStringLiteral("select departman.departman_adi, personel.personel_adi,"),
    QStringLiteral("ziyaretci_karti.kart_no, "),
    QStringLiteral("ziyaretci.*"),
    QStringLiteral("from ziyaretci"),
    QStringLiteral("   left outer join departman on (ziyaretci.departman_id = departman.id)"),
    QStringLiteral("   left outer join personel on (ziyaretci.personel_id = personel.id)"),
    QStringLiteral("   left outer join ziyaretci_karti on (ziyaretci.ziyaretci_kart_id = ziyaretci_karti.id)"),
};

// The staff list shows each staff member's department by name.
const QStringList personelListeSelect{
    QStringLiteral("select personel.*, departman.departman_adi"),
    QStringLiteral("from personel"),
    QStringLiteral("   left outer join departman on (personel.departman_id = departman.id)"),
};
// :ID stands for the current department; used as the staff list's condition here and by
// personelListeSql.
const QString personelOfDepartment = QStringLiteral("WHERE personel.departman_id=:ID");

const QStringList aracSelect{
    QStringLiteral("select ziyaretci_karti.kart_no, "),
    QStringLiteral("arac.*"),
    QStringLiteral("from arac"),
    QStringLiteral("   left outer join ziyaretci_karti on (arac.ziyaretci_kart_id = ziyaretci_karti.id)"),
};

const QStringList pdksSelect{
    QStringLiteral("select "),
    QStringLiteral("    pdks.*,"),
    QStringLiteral("    personel.sicil_no,  "),
    QStringLiteral("    personel.personel_adi,"),
    QStringLiteral("    personel.unvani"),
    QStringLiteral("from pdks"),
    QStringLiteral("   left outer join personel on (pdks.personel_id = personel.id)"),
};
// Passed as the tail, so in the refresh statement it still follows the narrowed WHERE.
const QString pdksOrder = QStringLiteral("ORDER BY personel.personel_adi ");

// Applied to the SURE field of the seven visit, vehicle and attendance datasets at the end of the
// constructor.
const QString sureFormat = QStringLiteral(",0.00 Saat");

}  // namespace

TFrm_DataModule::TFrm_DataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Frm_DataModule"));

    // Only credentials are set here; no database name is given and nothing connects.
    Database = new db::Database(this);
    Database->setObjectName(QStringLiteral("Database"));
    Database->setUserName(QStringLiteral("SYSDBA"));
    Database->setPassword(QStringLiteral("quoxbrine"));

    Transaction = new db::Transaction(Database, this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    Transaction1 = new db::Transaction(Database, this);
    Transaction1->setObjectName(QStringLiteral("Transaction1"));

    // Creates a dataset on transaction t owned by the module, stores its data source in `source`
    // and returns the dataset. The source name drops the first four characters, so
    // "Tbl_Arac_Giris" gives "Ds_Arac_Giris" and every name passed needs a four-character prefix.
    auto make = [this](const char *name, db::Transaction *t, db::DataSource *&source) {
        const QString n = QString::fromLatin1(name);
        auto *ds = new db::Dataset(n, t, this);
        source = new db::DataSource(QStringLiteral("Ds_") + n.mid(4), ds, this);
        return ds;
    };
    // An empty generator is used for lists that only update existing rows.
    auto editable = [](db::Dataset *ds, const TableDef &table, const char *generator) {
        ds->setUpdateTable(table.table, table.key, QString::fromLatin1(generator));
    };
    // A definition table: "select * from" it, edited in place on Transaction1
    // with the generator's key.
    auto definition = [&](const char *name, db::DataSource *&source, const TableDef &table, const char *select,
                          const char *generator) {
        db::Dataset *ds = make(name, Transaction1, source);
        modules::configure(ds, table, {QString::fromLatin1(select)});
        editable(ds, table, generator);
        return ds;
    };

    // --- visits
    Tbl_Ziyaretci_Giris = make("Tbl_Ziyaretci_Giris", Transaction, Ds_Ziyaretci_Giris);
    // The refresh built from this becomes the select plus "WHERE(  GIRIS_CIKIS=1  ) and (
    // ZIYARETCI.ID = :OLD_ID  )".
    modules::configure(Tbl_Ziyaretci_Giris, ziyaretci, ziyaretciSelect, QStringLiteral("WHERE GIRIS_CIKIS=1"));
    editable(Tbl_Ziyaretci_Giris, ziyaretci, "GEN_ZIYARETCI_ID");

    // The lists of those who left are written by the commands (exit
    // cancellation, card return): their table is named so that those writes
    // are guarded; they never insert, so they draw no key.
    Tbl_Ziyaretci_Cikis = make("Tbl_Ziyaretci_Cikis", Transaction, Ds_Ziyaretci_Cikis);
    // Lower-case where works too: the refresh strips the keyword case-insensitively before adding
    // the key.
    modules::configure(Tbl_Ziyaretci_Cikis, ziyaretci, ziyaretciSelect, QStringLiteral("where giris_cikis=2"));
    editable(Tbl_Ziyaretci_Cikis, ziyaretci, "");

    // --- the staff visits chain: departments -> staff -> visits
    Tbl_Departman_Liste = make("Tbl_Departman_Liste", Transaction, Ds_Departman_Liste);
    // No condition, so the refresh ends with " WHERE " and "  DEPARTMAN.ID = :OLD_ID"; this list
    // gets no update table.
    modules::configure(Tbl_Departman_Liste, departman, {QStringLiteral("select * from departman")});

    Tbl_Personel_Liste = make("Tbl_Personel_Liste", Transaction, Ds_Personel_Liste);
    modules::configure(Tbl_Personel_Liste, personel, personelListeSelect, personelOfDepartment);
    Tbl_Personel_Liste->setMaster(Tbl_Departman_Liste);

    Tbl_ZC_Liste = make("Tbl_ZC_Liste", Transaction, Ds_ZC_Liste);
    // The visit list of one staff member, filtered on unqualified personel_id, placed under the
    // staff list and given no update table.
    modules::configure(Tbl_ZC_Liste, ziyaretci, ziyaretciSelect, QStringLiteral("where personel_id=:ID"));
    Tbl_ZC_Liste->setMaster(Tbl_Personel_Liste);

    // --- vehicles
    Tbl_Arac_Giris = make("Tbl_Arac_Giris", Transaction, Ds_Arac_Giris);
    modules::configure(Tbl_Arac_Giris, arac, aracSelect, QStringLiteral("WHERE GIRIS_CIKIS=1"));
    editable(Tbl_Arac_Giris, arac, "GEN_ARAC_ID");

    Tbl_Arac_Cikis = make("Tbl_Arac_Cikis", Transaction, Ds_Arac_Cikis);
    modules::configure(Tbl_Arac_Cikis, arac, aracSelect, QStringLiteral("WHERE GIRIS_CIKIS=2"));
    editable(Tbl_Arac_Cikis, arac, "");

    // --- attendance
    Tbl_Pdks_Giris = make("Tbl_Pdks_Giris", Transaction, Ds_Pdks_Giris);
    // The ORDER BY tail keeps attendance sorted by staff name and is placed after the key
    // condition in the refresh.
    modules::configure(Tbl_Pdks_Giris, pdks, pdksSelect, QStringLiteral("WHERE PDKS.GIRIS_CIKIS=1"), pdksOrder);
    editable(Tbl_Pdks_Giris, pdks, "GEN_PDKS_ID");

    Tbl_Pdks_Cikis = make("Tbl_Pdks_Cikis", Transaction, Ds_Pdks_Cikis);
    modules::configure(Tbl_Pdks_Cikis, pdks, pdksSelect, QStringLiteral("WHERE PDKS.GIRIS_CIKIS=2"), pdksOrder);
    editable(Tbl_Pdks_Cikis, pdks, "");

    // --- card choice of the entry forms; refreshed without the choice condition
    Tbl_ZK_Liste = make("Tbl_ZK_Liste", Transaction, Ds_ZK_Liste);
    modules::configure(Tbl_ZK_Liste, ziyaretciKarti, {QStringLiteral("select * from Ziyaretci_Karti")});
    // Set after configure, so only the select keeps free, active cards; the refresh statement
    // configure built from the plain select has no such condition, so a card can be read back by
    // its key whatever its state.
    Tbl_ZK_Liste->setSelectSql(modules::joinLines(
        {QStringLiteral("select * from Ziyaretci_Karti"), QStringLiteral("where (kart_durum=0) and (aktif_pasif=1)")}));

    // --- definitions
    Tbl_Departman = definition("Tbl_Departman", Ds_Departman, departman, "select * from departman", "GEN_DEPARTMAN_ID");
    Tbl_Personel = definition("Tbl_Personel", Ds_Personel, personel, "select * from personel", "GEN_PERSONEL_ID");
    Tbl_Ziyaretci_Karti = definition("Tbl_Ziyaretci_Karti", Ds_Ziyaretci_Karti, ziyaretciKarti,
                                     "select * from Ziyaretci_Karti", "GEN_ZIYARETCI_KARTI_ID");
    Tbl_Ziyaretci_Arsiv = definition("Tbl_Ziyaretci_Arsiv", Ds_Ziyaretci_Arsiv, ziyaretciArsiv,
                                     "select * from Ziyaretci_Arsiv", "GEN_ZIYARETCI_ARSIV_ID");
    Tbl_Arac_Arsiv = definition("Tbl_Arac_Arsiv", Ds_Arac_Arsiv, aracArsiv, "select * from Arac_Arsiv",
                                "GEN_ARAC_ARSIV_ID");

    // --- reports
    Tbl_Rapor_Ust = make("Tbl_Rapor_Ust", Transaction, Ds_Rapor_Ust);
    Tbl_Rapor_Alt = make("Tbl_Rapor_Alt", Transaction, Ds_Rapor_Alt);
    Tbl_Rapor_Alt->setMaster(Tbl_Rapor_Ust);

    // Each of these selects includes the SURE column through its .* part.
    for (db::Dataset *ds : {Tbl_Ziyaretci_Giris, Tbl_Ziyaretci_Cikis, Tbl_ZC_Liste, Tbl_Arac_Giris, Tbl_Arac_Cikis,
                            Tbl_Pdks_Giris, Tbl_Pdks_Cikis})
        ds->setDisplayFormat(QStringLiteral("SURE"), sureFormat);

    // Set last, so a constructor that throws earlier leaves the global unset.
    Frm_DataModule = this;
}

// Builds a fresh copy on each call: the staff select with its department join, plus the :ID
// condition only when asked.
QString TFrm_DataModule::personelListeSql(bool ofCurrentDepartment)
{
    QStringList lines = personelListeSelect;
    if (ofCurrentDepartment)
        lines << personelOfDepartment;
    return modules::joinLines(lines);
}

// 0 filters by staff member alone; any other value is written into the condition as is, so 2 gives
// "where ziyaretci.giris_cikis=2 and ziyaretci.personel_id=:ID".
QString TFrm_DataModule::zcListeSql(int girisCikis)
{
    QStringList lines = ziyaretciSelect;
    if (girisCikis == 0)
        lines << QStringLiteral("where ziyaretci.personel_id=:ID");
    else
        lines << QStringLiteral("where ziyaretci.giris_cikis=%1 and ziyaretci.personel_id=:ID").arg(girisCikis);
    return modules::joinLines(lines);
}

TFrm_DataModule::~TFrm_DataModule()
{
    // Datasets are deleted before the connection closes; a failed close is logged, not thrown.
    modules::releaseConnection(this, Database);
    // Compared first so that destroying some other instance never clears the global that belongs
    // to the live one.
    if (Frm_DataModule == this)
        Frm_DataModule = nullptr;
}
