#pragma once
// Draws prepared pages: on a PDF writer, a printer, an image or the preview.

#include "reports/engine/Prepared.h"

#include <QImage>
#include <QPageLayout>

class QPainter;

namespace reports {

// Draws one page with the painter's origin at the page's top-left corner and
// `dotsPerMm` device units in a millimetre.
void renderPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// The page as a picture at `dpi`, white background, with the picture's
// resolution set so that it prints at its true size.
QImage renderPageImage(const PreparedPage &page, double dpi, QImage::Format format = QImage::Format_RGB32);

// The paper of a page for a printer or PDF writer: its size and
// orientation, no margins (positions are taken from the paper's corner).
QPageLayout pageLayout(const PreparedPage &page);

}  // namespace reports
