/*
 * Turns a text style into a font and metrics, and uses them to measure, break and draw report
 * text. cached() builds each distinct font once and keeps it in a static hash for the rest of the
 * run, so the references it hands out stay valid. breakLines() unifies line endings, splits the
 * text into paragraphs and wraps each one with QTextLayout. neededHeight() counts those lines to
 * size an object. TextPainter::draw() takes a one-line shortcut when it can, breaks the text the
 * same way otherwise, aligns the block and clips only when the text overflows.
 */
#include "reports/engine/TextLayout.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <memory>

namespace reports::text {

namespace {

struct CachedFont {
    QFont font;
    QFontMetricsF metrics;
    explicit CachedFont(const QFont &f) : font(f), metrics(f) {}
};

// The size is rounded to tenths, the same rounding used for the pixel size, so 9.0 and 9.04 both
// give "90" and share one font. Colour is not part of the key because it is drawn with the pen,
// not the font.
QString fontKey(const FontSpec &style)
{
    return style.family + QLatin1Char('|') + QString::number(std::lround(style.size * 10)) +
           QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-') +
           QLatin1Char(style.underline ? 'u' : '-');
}

// The fast path compares fields directly and builds no key string. Any other style goes through
// the hash, and the answer becomes the new "last" style.
const CachedFont &cached(const FontSpec &style)
{
    // Report rendering runs in the user-interface thread only. A list asks
    // for the same font many times in a row: that one is answered first.
    static FontSpec lastStyle;
    static const CachedFont *last = nullptr;
    if (last && style.size == lastStyle.size && style.bold == lastStyle.bold && style.italic == lastStyle.italic &&
        style.underline == lastStyle.underline && style.family == lastStyle.family)
        return *last;
    // Each entry is held by shared_ptr, so the CachedFont keeps its address while the hash grows.
    // Entries are never removed, which keeps `last`, the returned references and
    // TextPainter::m_font valid.
    static QHash<QString, std::shared_ptr<CachedFont>> cache;
    const QString key = fontKey(style);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        lastStyle = style;
        last = it->get();
        return **it;
    }
    QFont f;
    f.setFamilies({style.family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Pixel size is the size in tenths of a point, because the painter's unit is one font unit:
    // size 9 gives 90. The result is clamped at 1, so a zero or tiny size still makes a usable
    // font.
    f.setPixelSize(std::max(1, int(std::lround(style.size * 10))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferAntialias));
    f.setKerning(false);
    auto entry = std::make_shared<CachedFont>(f);
    cache.insert(key, entry);
    lastStyle = style;
    last = entry.get();
    return *entry;
}

// Breaks one paragraph (no line breaks inside) at word boundaries, or
// anywhere inside a word longer than the line.
void wrapParagraph(const QString &paragraph, const CachedFont &f, double widthUnits, QStringList &lines)
{
    // An empty paragraph still adds one empty line, so blank lines count toward the height.
    if (paragraph.isEmpty() || f.metrics.horizontalAdvance(paragraph) <= widthUnits) {
        lines << paragraph;
        return;
    }
    QTextLayout layout(paragraph, f.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The piece is taken from the paragraph by the line's start and length. Trailing spaces
        // left at a wrap point are dropped so right and centre alignment are not shifted by them.
        line.setLineWidth(widthUnits);
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
}

}  // namespace

QFont font(const FontSpec &style)
{
    return cached(style).font;
}

const QFontMetricsF &metrics(const FontSpec &style)
{
    return cached(style).metrics;
}

double lineHeight(const FontSpec &style)
{
    return cached(style).metrics.lineSpacing() / kUnitsPerMm;
}

QStringList breakLines(const QString &text, const FontSpec &style, double widthMm, bool wrap)
{
    const CachedFont &f = cached(style);
    QString normalized = text;
    // CRLF is replaced first, so it becomes one break rather than two.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The width is in font units, with padding on both sides removed and the result clamped at
    // zero: a 30 mm object gives (30 − 1) × 28.35 ≈ 822 units.
    const double widthUnits = std::max(0.0, widthMm - 2 * kPaddingX) * kUnitsPerMm;
    QStringList lines;
    // split keeps empty parts, so "a\n\nb" gives three paragraphs, with a blank line in the
    // middle.
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (wrap)
            wrapParagraph(paragraph, f, widthUnits, lines);
        else
            lines << paragraph;
    }
    return lines;
}

double neededHeight(const ReportObject &object, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QStringList lines = breakLines(text, object.font, object.rect.width(), object.wordWrap);
    // An example: 3 lines at a 4 mm line height need 3 × 4 + 2 × 0.3 = 12.6 mm. Empty text needs
    // 0, not just the padding.
    return lines.size() * lineHeight(object.font) + 2 * kPaddingY;
}

void TextPainter::draw(const ReportObject &object, const QRectF &rectMm, const QString &text)
{
    if (text.isEmpty())
        return;
    const CachedFont &f = cached(object.font);
    const double lineUnits = f.metrics.lineSpacing();
    const QRectF outer = units(rectMm);
    const QRectF inner = outer.adjusted(kPaddingX * kUnitsPerMm, kPaddingY * kUnitsPerMm, -kPaddingX * kUnitsPerMm,
                                        -kPaddingY * kUnitsPerMm);
    // Most texts are one line that fits: no breaking, no clipping.
    QStringList lines;
    double singleWidth = 0;
    // Without wrapping, a single line is kept even when it is too wide; the width check below then
    // clips it. singleWidth is reused as that line's width, and -1 marks that each broken line
    // must be measured.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        singleWidth = f.metrics.horizontalAdvance(text);
        if (!object.wordWrap || singleWidth <= inner.width())
            lines << text;
    }
    if (lines.isEmpty()) {
        lines = breakLines(text, object.font, rectMm.width(), object.wordWrap);
        singleWidth = -1;
    }
    // If the block is taller than the inner area, Center and Bottom move `top` above the inner
    // top.
    const double blockHeight = lines.size() * lineUnits;
    double top = inner.top();
    if (object.vAlign == VAlign::Center)
        top += (inner.height() - blockHeight) / 2;
    else if (object.vAlign == VAlign::Bottom)
        top += inner.height() - blockHeight;

    // The font is compared by the address of its cache entry, which is stable because entries
    // never move.
    if (m_font != &f) {
        m_painter.setFont(f.font);
        m_font = &f;
    }
    // After resetPen() the colour is invalid, so the next draw always sets the pen again.
    if (m_color != object.font.color) {
        m_painter.setPen(object.font.color);
        m_color = object.font.color;
    }
    QVector<double> widths;
    widths.reserve(lines.size());
    // Clipping starts only past half a line of vertical overflow or one unit of horizontal
    // overflow. The clip is the outer rectangle, so text may use the padding. save/restore keep
    // the clip from reaching later drawing.
    bool clipped = blockHeight > inner.height() + 0.5 * lineUnits;
    for (const QString &line : lines) {
        widths << (singleWidth >= 0 ? singleWidth : f.metrics.horizontalAdvance(line));
        if (widths.last() > inner.width() + 1)
            clipped = true;
    }
    if (clipped) {
        m_painter.save();
        m_painter.setClipRect(outer, Qt::IntersectClip);
    }
    double baseline = top + f.metrics.ascent();
    for (int i = 0; i < lines.size(); ++i) {
        double x = inner.left();
        if (object.hAlign == HAlign::Center)
            x += (inner.width() - widths[i]) / 2;
        else if (object.hAlign == HAlign::Right)
            x += inner.width() - widths[i];
        // Empty lines draw nothing but still move the baseline down.
        if (!lines[i].isEmpty())
            m_painter.drawText(QPointF(x, baseline), lines[i]);
        baseline += lineUnits;
    }
    if (clipped)
        m_painter.restore();
}

}  // namespace reports::text
