/*
 * Sends prepared pages to a printer in the range its dialog chose. Each page is drawn full-page at
 * the printer's resolution, after the page layout is switched to that page's own paper, and
 * progress may cancel between pages.
 */
#include "reports/export/Printing.h"

#include "reports/engine/PageRenderer.h"
#include "reports/engine/ReportError.h"
#include "reports/export/Exports.h"

#include <QPainter>
#include <QPrinter>

namespace reports {

void printReport(const PreparedReport &report, QPrinter &printer, const Progress &progress)
{
    if (report.pages.isEmpty())
        return;
    const int count = int(report.pages.size());
    int first = 1;
    int last = count;
    // Range values are clamped into the report. From 3 with no end over 5 pages prints 3 to 5;
    // from 7 prints only page 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }
    printer.setFullPage(true);
    printer.setDocName(report.title);
    printer.setCreator(creatorName());
    // Set before painting begins so the first sheet already has this page's paper.
    printer.setPageLayout(pageLayout(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // Asked before each page with pages done and total; a refusal aborts the job so nothing
        // partial is printed.
        if (progress && !progress(page - first, last - first + 1)) {
            printer.abort();
            throw Cancelled();
        }
        if (page > first) {
            printer.setPageLayout(pageLayout(report.pages[page - 1]));
            printer.newPage();
        }
        renderPage(painter, report.pages[page - 1], dotsPerMm);
    }
    painter.end();
}

}  // namespace reports
