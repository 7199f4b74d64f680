/*
 * Looks up paper sizes by name in a fixed table of six portrait sizes and computes a page setup's
 * sheet and printable area. paperSize and setPaper share the case-insensitive lookup, and
 * printableRect takes the margins off the sheet as printed.
 */
#include "reports/engine/Template.h"

#include <QStringList>

namespace reports {

namespace {

struct Paper {
    const char *name;
    double width;
    double height;
};

constexpr Paper kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250},
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

}  // namespace

QSizeF paperSize(const QString &name, bool *known)
{
    for (const Paper &p : kPapers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            if (known)
                *known = true;
            return QSizeF(p.width, p.height);
        }
    }
    if (known)
        *known = false;
    // An unknown name gives an empty size, and *known is set to false.
    return QSizeF();
}

QStringList paperNames()
{
    QStringList names;
    for (const Paper &p : kPapers)
        names << QLatin1String(p.name);
    return names;
}

QSizeF PageSetup::pageSize() const
{
    return landscape ? size.transposed() : size;
}

// For A4 portrait with 10 mm margins this gives x 10, y 10, width 190, height 277.
QRectF PageSetup::printableRect() const
{
    const QSizeF page = pageSize();
    return QRectF(marginLeft, marginTop, page.width() - marginLeft - marginRight,
                  page.height() - marginTop - marginBottom);
}

bool PageSetup::setPaper(const QString &name)
{
    bool known = false;
    const QSizeF s = paperSize(name, &known);
    // For an unknown name neither paper nor size changes.
    if (!known)
        return false;
    paper = name;
    size = s;
    return true;
}

ReportPage defaultPage(const QString &name)
{
    ReportPage page;
    page.name = name;
    return page;
}

FontSpec defaultFont()
{
    return FontSpec{};
}

}  // namespace reports
