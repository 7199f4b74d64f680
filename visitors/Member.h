#pragma once
// Visits as a member of the stay family (data/stays/StayKind.h).

#include "data/stays/StayKind.h"

class TFrm_DataModule;

namespace visitors {

// Visits of the company data module: the visitors inside and those who
// left, the card list, the department and staff look-ups, the archive of
// known visitors and the visitor entry form.
stays::StayKind stayKind(TFrm_DataModule *dm);

}  // namespace visitors
