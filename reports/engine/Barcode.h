#pragma once
// Barcodes through zint, drawn as vector rectangles: they stay sharp at
// every zoom and in PDF files, and their human-readable text is real text.

#include "reports/engine/Template.h"

#include <QRectF>
#include <QString>
#include <QVector>

namespace reports::text {
class TextPainter;
}

namespace reports::barcode {

struct Symbol {
    bool valid = false;
    QString error;            // zint's reason when the data cannot be encoded
    QSizeF size;              // in modules
    QVector<QRectF> bars;     // dark rectangles, in modules
    bool twoDimensional = false;
};

// Encodes UTF-8 data (ECI 26 for symbologies that take it); cached.
const Symbol &encode(BarcodeType type, const QString &data);

// Draws a barcode object into `rectMm` (the painter in font units): a
// linear code stretched to the width with its text under it, a 2D code as
// large a square as fits, centred. Data that cannot be encoded prints as text.
void draw(text::TextPainter &painter, const ReportObject &object, const QRectF &rectMm, const QString &data);

}  // namespace reports::barcode
