/*
 * Computes once, from a page, where the designer draws each band. Bands stack downward from the
 * top of the printable area. Each band gets a caption strip of fixed height, then an area as tall
 * as the band, then a gap before the next caption. The hit tests and coordinate conversions only
 * read these stored rectangles, which stay fixed until a new layout is built from the page.
 */
#include "reports/designer/DesignLayout.h"

#include <algorithm>

namespace reports::design {

DesignLayout::DesignLayout(const ReportPage &page)
{
    const PageSetup &setup = page.setup;
    m_printable = setup.printableRect();
    double y = m_printable.top();
    for (const Band &band : page.bands) {
        BandPlace place;
        place.caption = QRectF(m_printable.left(), y, m_printable.width(), kBandCaptionHeight);
        y += kBandCaptionHeight;
        // A negative band height is drawn as zero, so later bands never move up over earlier ones.
        place.area = QRectF(m_printable.left(), y, m_printable.width(), std::max(0.0, band.height));
        y += place.area.height() + kBandGap;
        m_bands << place;
        double column = 0;
        if (band.kind == BandKind::MasterData && band.columns > 1) {
            // Example: printable width 190, three columns, gap 5 gives (190 − 10) / 3 = 60 per
            // column.
            column = band.columnWidth > 0
                         ? band.columnWidth
                         : (m_printable.width() - (band.columns - 1) * band.columnGap) / band.columns;
        }
        m_columnWidths << column;
    }
    const QSizeF paper = setup.pageSize();
    // The sheet keeps the paper's width but grows taller when the stacked bands plus the bottom
    // margin need more room.
    m_sheet = QRectF(0, 0, paper.width(), std::max(paper.height(), y + setup.marginBottom));
}

int DesignLayout::bandAt(const QPointF &p) const
{
    for (int i = 0; i < m_bands.size(); ++i) {
        const BandPlace &b = m_bands.at(i);
        // Each band's range ends exactly where the next caption starts, so a point matches at most
        // one band.
        if (p.y() >= b.caption.top() && p.y() < b.area.bottom() + kBandGap && p.x() >= 0 && p.x() <= m_sheet.right())
            return i;
    }
    return -1;
}

int DesignLayout::bandFor(const QPointF &p) const
{
    int found = -1;
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands.at(i).caption.top() <= p.y())
            found = i;
    }
    // A point above the first caption falls to band 0.
    return found < 0 && !m_bands.isEmpty() ? 0 : found;
}

QPointF DesignLayout::toBand(int band, const QPointF &p) const
{
    return p - m_bands.at(band).area.topLeft();
}

QPointF DesignLayout::toSheet(int band, const QPointF &p) const
{
    return p + m_bands.at(band).area.topLeft();
}

QRectF DesignLayout::toSheet(int band, const QRectF &r) const
{
    return r.translated(m_bands.at(band).area.topLeft());
}

double DesignLayout::columnWidth(int band) const
{
    // An index with no band gives 0 here instead of failing.
    return m_columnWidths.value(band);
}

}  // namespace reports::design
