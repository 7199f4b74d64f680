/*
 * Gathers the visitor datasets of dm into one stays::StayKind, with the card list, the department
 * and staff look-ups, and the archive with five of its fields; dm is dereferenced, so it must not
 * be null.
 */
#include "visitors/Member.h"

#include "data/modules/DataModul.h"
#include "visitors/Ziyaretci_Giris.h"

namespace visitors {

stays::StayKind stayKind(TFrm_DataModule *dm)
{
    stays::StayKind kind;
    kind.name = QStringLiteral("ziyaretci");
    kind.inside = dm->Tbl_Ziyaretci_Giris;
    kind.left = dm->Tbl_Ziyaretci_Cikis;
    kind.cardList = dm->Tbl_ZK_Liste;
    // Department comes first, then staff; the vehicle kind has no look-ups.
    kind.lookups = {dm->Tbl_Departman, dm->Tbl_Personel};
    kind.archive = dm->Tbl_Ziyaretci_Arsiv;
    kind.archiveFields = {QStringLiteral("ADI_SOYADI"), QStringLiteral("KIMLIK_BELGE_TURU"), QStringLiteral("KIMLIK_NO"),
                          QStringLiteral("FIRMA_ADI"), QStringLiteral("TEL")};
    kind.openEntryForm = [](int mode) {
        ZiyaretciGirisMode = mode;
        ShowZiyaretciGirisForm();
    };
    return kind;
}

}  // namespace visitors
