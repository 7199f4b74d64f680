#pragma once
// The program's own icons, drawn as small SVG pictures (widgets/icons/svg).
//
// icon("visitor", 24) gives the picture rendered for 24x24 pixels (and for
// high-density screens). The two image lists of the company data module are
// fixed, ordered lists of these names: ImageList3() at 16 pixels for menus,
// navigation items and state columns, ImageList7() at 24 pixels for the
// navigation groups and the toolbar.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace widgets {

// A null icon for an unknown name.
QIcon icon(const QString &name, int size = 16);
QPixmap iconPixmap(const QString &name, int size = 16);
QStringList iconNames();

class ImageList {
public:
    ImageList(int size, const QStringList &names);
    int iconSize() const { return m_size; }
    int count() const { return int(m_names.size()); }
    QStringList names() const { return m_names; }
    int indexOf(const QString &name) const { return int(m_names.indexOf(name)); }
    QIcon icon(int index) const;
    QIcon icon(const QString &name) const;

private:
    int m_size;
    QStringList m_names;
};

const ImageList &ImageList3();
const ImageList &ImageList7();

}  // namespace widgets
