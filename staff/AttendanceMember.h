#pragma once
// Staff attendance as a member of the stay family (data/stays/StayKind.h):
// no card, no archive, no photograph.

#include "data/stays/StayKind.h"

class TFrm_DataModule;

namespace attendance {

// Attendance of the company data module: the staff inside and the periods
// that ended, the staff look-up of the entry form and the attendance entry
// form.
stays::StayKind stayKind(TFrm_DataModule *dm);

}  // namespace attendance
