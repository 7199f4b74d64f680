#pragma once
// Printing prepared pages on a printer chosen in the system print dialog:
// the printer's page range (all pages when none), each page on its own paper
// size and orientation, drawn from the paper's corner.

#include "reports/engine/Prepared.h"
#include "reports/engine/Progress.h"

class QPrinter;

namespace reports {

// Throws ReportError when the printer cannot be started, Cancelled from `progress`.
void printReport(const PreparedReport &report, QPrinter &printer, const Progress &progress = {});

}  // namespace reports
