#pragma once
// Prepared pages: what a report looks like once its data is laid out. Each
// item is one object of the template placed on a page with its final text
// or picture; the style (font, alignment, frame, barcode type) stays with
// the template object the item points to, which the report keeps alive.
// Renderers and exports read only this.

#include "reports/engine/Template.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace reports {

struct PreparedItem {
    const ReportObject *object = nullptr;
    QRectF rect;          // mm from the page's top-left corner
    QString text;         // text objects: what prints; barcodes: their data
    QVariant value;       // a text that is one expression: its value, for exports that keep types
    QByteArray image;     // pictures: the encoded image (empty: nothing to draw)
};

struct PreparedPage {
    QSizeF size;          // mm, as printed (landscape already applied)
    bool landscape = false;
    QVector<PreparedItem> items;
};

struct PreparedReport {
    QString title;
    std::shared_ptr<const ReportTemplate> source;   // owns the objects the items point to
    QVector<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
    int pageCount() const { return int(pages.size()); }
};

}  // namespace reports
