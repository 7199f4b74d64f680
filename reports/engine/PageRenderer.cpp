/*
 * Draws the items of a prepared page with a QPainter. renderPage scales the painter so that one
 * drawing unit is one font unit, then walks the page's items in order and draws each by its object
 * kind: text, picture and barcode with their frames, lines and rectangles with their pens.
 * Pictures are decoded through a small process-wide cache keyed by their encoded bytes.
 * renderPageImage sizes a white image from the page's millimetres and a dpi and draws into it, and
 * pageLayout gives printers and PDF writers the paper with no margins. Frames, lines and
 * rectangles set their own pen on the shared painter, so the text painter's pen is reset before
 * text is drawn after them.
 */
#include "reports/engine/PageRenderer.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/TextLayout.h"

#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <cmath>

namespace reports {

namespace {

// Frame and line widths are in points; multiplying by this gives drawing units.
constexpr double kUnitsPerPoint = 10.0;   // font units are tenths of a point

QPen penOf(const FrameSpec &frame)
{
    QPen pen(frame.color);
    // A 0.5 point frame becomes 5 units wide; a width of 0 points is drawn 0.5 units wide instead
    // of giving a zero-width pen.
    pen.setWidthF(std::max(0.5, frame.width * kUnitsPerPoint));
    // Square caps and mitred joins let separately drawn sides meet at the corners without notches.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Frames of list cells are mostly closed: one rectangle instead of four lines.
void drawFrame(QPainter &painter, const ReportObject &o, const QRectF &r)
{
    if (o.background.isValid())
        painter.fillRect(r, o.background);
    if (!o.frame.any())
        return;
    painter.setPen(penOf(o.frame));
    // The brush is cleared so that drawRect outlines only and does not paint over the background
    // just filled.
    if (o.frame.left && o.frame.top && o.frame.right && o.frame.bottom) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (o.frame.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (o.frame.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (o.frame.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Decoded pictures of the page being drawn: a badge page shows a handful,
// and the same placeholder often.
QImage decode(const QByteArray &bytes)
{
    static QHash<QByteArray, QImage> cache;   // keyed by the bytes themselves (implicitly shared)
    const auto it = cache.constFind(bytes);
    if (it != cache.constEnd())
        return *it;
    // The whole cache is dropped once it holds more than 64 images, so it never grows past 65
    // entries.
    if (cache.size() > 64)
        cache.clear();
    QImage image;
    // A blob that does not decode leaves a null image, which is cached too, so it is not decoded
    // again and drawPicture skips it.
    image.loadFromData(bytes);
    cache.insert(bytes, image);
    return image;
}

void drawPicture(QPainter &painter, const ReportObject &o, const QRectF &r, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const QImage image = decode(bytes);
    if (image.isNull())
        return;
    QRectF target = r;
    switch (o.fit) {
    case PictureFit::Stretch:
        break;
    case PictureFit::KeepAspect: {
        // For example, a 200×100 pixel image in a 50×50 rectangle becomes 50×25 and is moved 12.5
        // down to sit centred.
        const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                        size.width(), size.height());
        break;
    }
    case PictureFit::Clip: {
        // One pixel at 96 dpi is 25.4/96 mm, converted here to drawing units.
        const double unitsPerPixel = text::kUnitsPerMm * 25.4 / 96.0;   // pictures at 96 dpi
        target = QRectF(r.topLeft(), QSizeF(image.width() * unitsPerPixel, image.height() * unitsPerPixel));
        // save and restore keep the clip from cutting off the items drawn after this picture.
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawImage(target, image);
        painter.restore();
        return;
    }
    }
    painter.drawImage(target, image);
}

}  // namespace

// Item rectangles are in millimetres; text::units converts them for the painter's own drawing,
// while the text and barcode painters take the millimetre rectangle.
void renderPage(QPainter &painter, const PreparedPage &page, double dotsPerMm)
{
    painter.save();
    // Everything is drawn in font units, so texts need no scaling of their own.
    painter.scale(dotsPerMm / text::kUnitsPerMm, dotsPerMm / text::kUnitsPerMm);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    text::TextPainter texts(painter);
    for (const PreparedItem &item : page.items) {
        const ReportObject &o = *item.object;
        const QRectF r = text::units(item.rect);
        switch (o.kind) {
        case ObjectKind::Text:
            drawFrame(painter, o, r);
            // drawFrame set a frame pen on the shared painter only when the frame has a side, so
            // only then must the text colour be restored.
            if (o.frame.any())
                texts.resetPen();
            texts.draw(o, item.rect, item.text);
            break;
        case ObjectKind::Picture:
            drawPicture(painter, o, r, item.image);
            // The frame is drawn after the picture so that the image does not cover it.
            drawFrame(painter, o, r);
            break;
        case ObjectKind::Barcode:
            drawFrame(painter, o, r);
            barcode::draw(texts, o, item.rect, item.text);
            break;
        case ObjectKind::Line:
            painter.setPen(penOf(o.frame));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rectangle:
            painter.setPen(penOf(o.frame));
            painter.setBrush(o.background.isValid() ? QBrush(o.background) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            // The fill brush is cleared so that later frames drawn with drawRect are not filled
            // with this colour.
            painter.setBrush(Qt::NoBrush);
            break;
        }
        if (o.kind != ObjectKind::Text)
            texts.resetPen();   // a frame or line pen replaced the text colour
    }
    painter.restore();
}

QPageLayout pageLayout(const PreparedPage &page)
{
    // page.size is the sheet as printed, but QPageSize takes the portrait size, so a landscape
    // page is turned back; FuzzyMatch lets a size close to a standard paper be taken as that
    // paper.
    const QSizeF portrait = page.landscape ? page.size.transposed() : page.size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QImage renderPageImage(const PreparedPage &page, double dpi, QImage::Format format)
{
    const double dotsPerMm = dpi / 25.4;
    // Pixels are millimetres times dpi/25.4, rounded, at least 1: an A4 page at 300 dpi gives
    // 210×300/25.4 → 2480 by 297×300/25.4 → 3508 pixels.
    QImage image(std::max(1, int(std::lround(page.size.width() * dotsPerMm))),
                 std::max(1, int(std::lround(page.size.height() * dotsPerMm))), format);
    // Without this, point sizes would be taken at 96 dpi whatever the size.
    image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    // A new QImage holds no defined pixels, so it is filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, page, dotsPerMm);
    // Painting is ended before the image is returned so that all drawing has reached it.
    painter.end();
    return image;
}

}  // namespace reports
