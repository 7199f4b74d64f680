/*
 * Gathers the vehicle datasets of dm into one stays::StayKind, with the shared card list, the
 * archive and five of its fields, and no look-ups; dm is dereferenced, so it must not be null.
 */
#include "vehicles/Member.h"

#include "data/modules/DataModul.h"
#include "vehicles/Arac_Giris.h"

namespace vehicles {

stays::StayKind stayKind(TFrm_DataModule *dm)
{
    stays::StayKind kind;
    kind.name = QStringLiteral("arac");
    kind.inside = dm->Tbl_Arac_Giris;
    kind.left = dm->Tbl_Arac_Cikis;
    kind.cardList = dm->Tbl_ZK_Liste;
    kind.messages.nothingToCorrect = QStringLiteral("Kayıt bulunamadı !");
    kind.archive = dm->Tbl_Arac_Arsiv;
    kind.archiveFields = {QStringLiteral("ARAC_PLAKA"), QStringLiteral("ARAC_MARKA"), QStringLiteral("SOFOR_ADI_SOYADI"),
                          QStringLiteral("TASIMA_SIRKETI"), QStringLiteral("TEL")};
    // The mode goes into the global first, because the form's parameterless constructor reads
    // AracGirisMode.
    kind.openEntryForm = [](int mode) {
        AracGirisMode = mode;
        ShowAracGirisForm();
    };
    return kind;
}

}  // namespace vehicles
