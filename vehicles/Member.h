#pragma once
// Vehicle stays as a member of the stay family (data/stays/StayKind.h).

#include "data/stays/StayKind.h"

class TFrm_DataModule;

namespace vehicles {

// Vehicle stays of the company data module: the vehicles inside and those
// that left, the card list (the visitor cards: one card table for both), the
// vehicle archive and the vehicle entry form. No look-ups.
stays::StayKind stayKind(TFrm_DataModule *dm);

}  // namespace vehicles
