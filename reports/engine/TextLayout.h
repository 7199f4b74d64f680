#pragma once
// Text of report objects: fonts, measuring, line breaking and drawing, the
// same on every device. Fonts are sized in tenths of a point and never
// hinted, so a text breaks into the same lines in the preview, in a PDF and
// on paper; the renderers scale the painter instead of the font.

#include "reports/engine/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace reports::text {

// Inner space between a text and its object's edges, mm.
inline constexpr double kPaddingX = 0.5;
inline constexpr double kPaddingY = 0.3;
// Font units (tenths of a point) in a millimetre.
inline constexpr double kUnitsPerMm = 720.0 / 25.4;

// The font of a text style: the family, then Liberation Sans and DejaVu Sans where
// it is missing; no shaping, so "fi" stays two letters a PDF reader can find.
QFont font(const FontSpec &style);
const QFontMetricsF &metrics(const FontSpec &style);

// Height of one line, mm.
double lineHeight(const FontSpec &style);

// The lines a text prints as in an object `widthMm` wide (padding taken off):
// explicit line breaks always, word wrapping when `wrap`.
QStringList breakLines(const QString &text, const FontSpec &style, double widthMm, bool wrap);

// The height an object needs to show all of its text, mm.
double neededHeight(const ReportObject &object, const QString &text);

// A rectangle in millimetres in font units.
inline QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

// Draws texts with a painter whose unit is the font unit (a tenth of a
// point), setting font and colour only when they change: a list page has
// hundreds of texts in two or three fonts.
class TextPainter {
public:
    explicit TextPainter(QPainter &painter) : m_painter(painter) {}
    QPainter &painter() { return m_painter; }

    // A text object's text inside `rectMm`.
    void draw(const ReportObject &object, const QRectF &rectMm, const QString &text);
    // Forget the pen set, after someone else drew lines with another.
    void resetPen() { m_color = QColor(); }

private:
    QPainter &m_painter;
    const void *m_font = nullptr;
    QColor m_color;
};

}  // namespace reports::text
