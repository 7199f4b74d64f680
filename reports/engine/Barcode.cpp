/*
 * Turns barcode data into zint vector symbols and paints them as filled rectangles through the
 * report's text painter. encode builds a Symbol with makeSymbol, which maps the template's barcode
 * type to a zint symbology, encodes the data's UTF-8 bytes and copies zint's rectangles, in module
 * units, into the Symbol. Results are kept in a function-level cache keyed by type and data. draw
 * scales those module rectangles into the object's millimetre rectangle, keeps a caption strip
 * under linear codes, and prints the data as plain text when the symbol is not valid.
 */
#include "reports/engine/Barcode.h"

#include "reports/engine/TextLayout.h"

#include <QHash>
#include <QPainter>
#include <zint.h>

#include <memory>

namespace reports::barcode {

namespace {

// Maps the template's barcode type to zint's symbology constant. Ean13 uses zint's general EAN
// symbology, and a value outside the listed cases falls back to Code 128.
int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code128:
        return BARCODE_CODE128;
    case BarcodeType::QrCode:
        return BARCODE_QRCODE;
    case BarcodeType::Code39:
        return BARCODE_CODE39;
    case BarcodeType::Ean13:
        return BARCODE_EANX;
    case BarcodeType::DataMatrix:
        return BARCODE_DATAMATRIX;
    case BarcodeType::Pdf417:
        return BARCODE_PDF417;
    }
    return BARCODE_CODE128;
}

bool isTwoDimensional(BarcodeType type)
{
    return type == BarcodeType::QrCode || type == BarcodeType::DataMatrix || type == BarcodeType::Pdf417;
}

// Decides which symbologies get an explicit ECI in makeSymbol.
bool takesEci(BarcodeType type)
{
    return type == BarcodeType::QrCode || type == BarcodeType::DataMatrix || type == BarcodeType::Pdf417;
}

Symbol makeSymbol(BarcodeType type, const QString &data)
{
    Symbol result;
    result.twoDimensional = isTwoDimensional(type);
    // Empty data gives an invalid Symbol without calling zint, so draw prints it as (empty) text.
    if (data.isEmpty())
        return result;
    // The unique_ptr with ZBarcode_Delete as its deleter frees the zint symbol on every return
    // path below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        result.error = QStringLiteral("zint belleği ayrılamadı");
        return result;
    }
    s->symbology = symbology(type);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;   // our own text under the bars
    if (takesEci(type))
        s->eci = 26;   // UTF-8: Turkish letters decode as they were written
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // A return code at or above ZINT_ERROR, or no vector output, leaves valid false and keeps
    // zint's error text.
    if (rc >= ZINT_ERROR || !s->vector) {
        result.error = QString::fromUtf8(s->errtxt);
        return result;
    }
    result.size = QSizeF(s->vector->width, s->vector->height);
    // zint's rectangles form a linked list, and each one becomes one bar in module units.
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        result.bars << QRectF(r->x, r->y, r->width, r->height);
    // A symbol with zero width or height counts as not encoded, so draw never divides by a zero
    // size.
    result.valid = result.size.width() > 0 && result.size.height() > 0;
    return result;
}

}  // namespace

const Symbol &encode(BarcodeType type, const QString &data)
{
    static QHash<QString, std::shared_ptr<Symbol>> cache;
    // The key joins the numeric type and the data with a bar, so the same data under two barcode
    // types is cached twice.
    const QString key = QString::number(int(type)) + QLatin1Char('|') + data;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return **it;
    // Once more than 512 symbols are cached, the whole cache is emptied before the insert, rather
    // than dropping a single entry.
    if (cache.size() > 512)
        cache.clear();
    auto symbol = std::make_shared<Symbol>(makeSymbol(type, data));
    cache.insert(key, symbol);
    return *symbol;
}

void draw(text::TextPainter &textPainter, const ReportObject &object, const QRectF &rectMm, const QString &data)
{
    const Symbol &symbol = encode(object.barcode, data);
    if (!symbol.valid) {
        textPainter.draw(object, rectMm, data);
        return;
    }
    QPainter &painter = textPainter.painter();
    QRectF area = rectMm;
    QRectF textRect;
    // Only linear codes keep a caption strip: one line height plus padding above and below, capped
    // at half the area so the bars keep at least half.
    if (object.showText && !symbol.twoDimensional) {
        const double h = std::min(text::lineHeight(object.font) + 2 * text::kPaddingY, area.height() / 2);
        textRect = QRectF(area.left(), area.bottom() - h, area.width(), h);
        area.setBottom(textRect.top());
    }
    // These factors scale modules to millimetres. A linear code stretches in x and y separately,
    // so a symbol 100 modules wide in a 50 mm area gives sx 0.5.
    double sx = area.width() / symbol.size.width();
    double sy = area.height() / symbol.size.height();
    QPointF origin = area.topLeft();
    if (symbol.twoDimensional) {
        // Square modules: as large as fits, centred.
        sx = sy = std::min(sx, sy);
        origin += QPointF((area.width() - symbol.size.width() * sx) / 2, (area.height() - symbol.size.height() * sy) / 2);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(object.font.color);
    for (const QRectF &bar : symbol.bars) {
        // Linear bars fill the full area height whatever zint's own bar height is. 2D modules keep
        // their scaled position and height.
        const double barHeight = symbol.twoDimensional ? bar.height() * sy : area.height();
        const double barTop = symbol.twoDimensional ? origin.y() + bar.y() * sy : area.top();
        painter.drawRect(text::units(QRectF(origin.x() + bar.x() * sx, barTop, bar.width() * sx, barHeight)));
    }
    painter.restore();
    if (textRect.isValid()) {
        // The caption is a copy of the object with the same font and colour, centred both ways and
        // not wrapped.
        ReportObject caption = object;
        caption.hAlign = HAlign::Center;
        caption.vAlign = VAlign::Center;
        caption.wordWrap = false;
        textPainter.draw(caption, textRect, data);
    }
}

}  // namespace reports::barcode
