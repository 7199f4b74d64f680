/*
 * Renders the program's SVG icons from Qt resources into pixmaps and icons. Each public function
 * first registers the resources, then loads the file by name; icon() renders 1x and 2x pixmaps and
 * keeps each result in a cache keyed by name and size. ImageList maps an index or a name to an
 * icon at a fixed size, and ImageList3 and ImageList7 are two such lists sharing one name order at
 * 16 and 24 pixels.
 */
#include "widgets/icons/Icons.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered by hand.
static void initIconResources()
{
    // The function-local static runs the lambda on the first call only, so the resources are
    // registered once however many times this is called.
    static const bool done = [] {
        Q_INIT_RESOURCE(zt_icons);
        return true;
    }();
    Q_UNUSED(done);
}

namespace widgets {

namespace {

QString pathOf(const QString &name)
{
    return QStringLiteral(":/zt_icons/%1.svg").arg(name);
}

// Returns a null pixmap for a name with no file or a file the SVG renderer cannot read.
QPixmap render(const QString &name, int size, qreal ratio)
{
    if (!QFile::exists(pathOf(name)))
        return {};
    QSvgRenderer renderer(pathOf(name));
    if (!renderer.isValid())
        return {};
    // A pixmap of size times ratio pixels marked with that ratio, so that 16 at 2.0 gives 32
    // device pixels shown as 16 logical ones.
    const int px = qRound(size * ratio);
    QPixmap pm(px, px);
    // Filled transparent first so the picture's empty areas do not show uninitialised pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, px, px));
    p.end();
    pm.setDevicePixelRatio(ratio);
    return pm;
}

// One order for both lists, so that an index means the same picture in each.
const QStringList &listOrder()
{
    static const QStringList names{
        QStringLiteral("visitor"),     QStringLiteral("vehicle"),      QStringLiteral("staff"),
        QStringLiteral("attendance"),  QStringLiteral("definitions"),  QStringLiteral("about"),
        QStringLiteral("exit"),        QStringLiteral("add"),          QStringLiteral("edit"),
        QStringLiteral("delete"),      QStringLiteral("exit-door"),    QStringLiteral("cancel"),
        QStringLiteral("card"),        QStringLiteral("card-return"),  QStringLiteral("period"),
        QStringLiteral("print"),       QStringLiteral("excel"),        QStringLiteral("columns"),
        QStringLiteral("camera"),      QStringLiteral("photo"),        QStringLiteral("company"),
        QStringLiteral("user"),        QStringLiteral("state-inside"), QStringLiteral("state-left"),
        QStringLiteral("department"),  QStringLiteral("report"),       QStringLiteral("archive"),
        QStringLiteral("save"),        QStringLiteral("ok"),           QStringLiteral("vehicle-in"),
        QStringLiteral("vehicle-out"),
    };
    return names;
}

}  // namespace

QPixmap iconPixmap(const QString &name, int size)
{
    initIconResources();
    return render(name, size, 1.0);
}

// Unknown names are cached too, as null icons, so a missing file is looked up once per size.
QIcon icon(const QString &name, int size)
{
    initIconResources();
    static QHash<QString, QIcon> cache;
    // The key holds the size as well, e.g. "visitor@24", so one name can be cached at several
    // sizes.
    const QString key = name + QLatin1Char('@') + QString::number(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QIcon result;
    const QPixmap normal = render(name, size, 1.0);
    // The 2x pixmap is added only when the 1x one rendered, so an unknown name gives a null icon.
    if (!normal.isNull()) {
        result.addPixmap(normal);
        result.addPixmap(render(name, size, 2.0));
    }
    cache.insert(key, result);
    return result;
}

QStringList iconNames()
{
    initIconResources();
    QStringList names;
    for (const QString &file : QDir(QStringLiteral(":/zt_icons")).entryList({QStringLiteral("*.svg")}))
        names << file.chopped(4);
    return names;
}

ImageList::ImageList(int size, const QStringList &names) : m_size(size), m_names(names) {}

QIcon ImageList::icon(int index) const
{
    // An index outside the list gives a null icon instead of failing.
    return index >= 0 && index < m_names.size() ? widgets::icon(m_names.at(index), m_size) : QIcon();
}

QIcon ImageList::icon(const QString &name) const
{
    return widgets::icon(name, m_size);
}

const ImageList &ImageList3()
{
    // Built on the first call and shared afterwards; icons come from the shared cache at 16
    // pixels.
    static const ImageList list(16, listOrder());
    return list;
}

const ImageList &ImageList7()
{
    static const ImageList list(24, listOrder());
    return list;
}

}  // namespace widgets
