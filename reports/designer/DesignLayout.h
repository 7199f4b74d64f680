#pragma once
// Where the designer draws a page of a template: the sheet as on paper with
// its margins, and the bands one under another across the printable width in
// the order they stand in the template, each under a caption strip of its
// own. Everything in millimetres from the sheet's top-left corner; objects
// stand in their band's area from its top-left corner, as in the file.

#include "reports/engine/Template.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

namespace reports::design {

inline constexpr double kBandCaptionHeight = 5;   // mm
inline constexpr double kBandGap = 1;             // mm between a band and the next caption

struct BandPlace {
    QRectF caption;   // the strip that names the band
    QRectF area;      // the band: its objects stand in it
};

class DesignLayout {
public:
    explicit DesignLayout(const ReportPage &page);

    // The paper, taller than the page when the bands need more room.
    QRectF sheet() const { return m_sheet; }
    QRectF printable() const { return m_printable; }

    int bandCount() const { return int(m_bands.size()); }
    const BandPlace &band(int index) const { return m_bands.at(index); }
    // The band whose caption or area holds the point (-1: none).
    int bandAt(const QPointF &sheetPoint) const;
    // The band a point belongs to for a drop or a move: the one under it,
    // else the nearest above it (-1 when the page has no band).
    int bandFor(const QPointF &sheetPoint) const;

    QPointF toBand(int band, const QPointF &sheetPoint) const;
    QPointF toSheet(int band, const QPointF &bandPoint) const;
    QRectF toSheet(int band, const QRectF &bandRect) const;

    // Width of one column of a data band that prints rows side by side
    // (0 for a band of one column).
    double columnWidth(int band) const;

private:
    QRectF m_sheet;
    QRectF m_printable;
    QVector<BandPlace> m_bands;
    QVector<double> m_columnWidths;
};

}  // namespace reports::design
