/*
 * Describes staff attendance to the stay family, built from the data module's attendance and staff
 * tables.
 */
#include "staff/AttendanceMember.h"

#include "data/modules/DataModul.h"
#include "staff/Pdks_Giris.h"

namespace attendance {

stays::StayKind stayKind(TFrm_DataModule *dm)
{
    stays::StayKind kind;
    kind.name = QStringLiteral("pdks");
    kind.inside = dm->Tbl_Pdks_Giris;
    kind.left = dm->Tbl_Pdks_Cikis;
    kind.cardReturnField.clear();
    kind.lookups = {dm->Tbl_Personel};
    // The mode is set before the form is shown, because the parameterless form constructor reads
    // PdksGirisMode.
    kind.openEntryForm = [](int mode) {
        PdksGirisMode = mode;
        ShowPdksGirisForm();
    };
    return kind;
}

}  // namespace attendance
