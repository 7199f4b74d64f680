/*
 * Draws the report page in a QGraphicsView whose scene units are millimetres, and turns mouse,
 * keyboard, wheel and drop input into calls on the DesignDocument. The scene rect is the sheet
 * plus a desk margin, reset on every document or page change. drawBackground paints the sheet,
 * bands, grid and the objects through the engine's renderPage, while drawForeground paints
 * handles, the rubber band and the drop marker in device pixels. A press picks one DragState kind,
 * moves update its end point and repaint, and the release hands the drag to finishDrag, the only
 * place a drag reaches the document; until then shownRect previews moves and resizes.
 */
#include "reports/designer/DesignView.h"

#include "platform/Messages.h"
#include "reports/designer/DesignProperties.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/Prepared.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace reports::design {

namespace {

// At 100% zoom one inch, 25.4 mm, covers this many pixels.
constexpr double kScreenDpi = 96.0;
constexpr double kDesk = 10;            // mm of grey desk around the sheet
constexpr int kHandle = 3;              // half a handle's side, pixels
constexpr int kEdgeGrip = 3;            // pixels either side of a band's lower edge
constexpr double kClickSlop = 0.5;      // mm a press may move and still be a click
constexpr double kFineStep = 0.1;       // mm, Ctrl+arrows

const QColor kDeskColor(128, 128, 128);
const QColor kCaptionColor(0xDC, 0xE4, 0xEE);
const QColor kCurrentCaptionColor(0xB8, 0xCC, 0xE4);
const QColor kChoiceColor(0x1E, 0x5A, 0xC8);

// A line gets only two handles, at the rect's top-left and bottom-right; any other object gets
// eight, the corners and edge midpoints, clockwise from top left.
QVector<std::pair<Handle, QPointF>> handlePoints(const QRectF &r, bool line)
{
    if (line)
        return {{Handle::TopLeft, r.topLeft()}, {Handle::BottomRight, r.bottomRight()}};
    const QPointF c = r.center();
    return {{Handle::TopLeft, r.topLeft()},         {Handle::Top, {c.x(), r.top()}},
            {Handle::TopRight, r.topRight()},       {Handle::Right, {r.right(), c.y()}},
            {Handle::BottomRight, r.bottomRight()}, {Handle::Bottom, {c.x(), r.bottom()}},
            {Handle::BottomLeft, r.bottomLeft()},   {Handle::Left, {r.left(), c.y()}}};
}

// Each handle gets the resize cursor of the direction it drags; None falls through to the arrow.
Qt::CursorShape cursorFor(Handle h)
{
    switch (h) {
    case Handle::TopLeft:
    case Handle::BottomRight: return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft: return Qt::SizeBDiagCursor;
    case Handle::Top:
    case Handle::Bottom: return Qt::SizeVerCursor;
    case Handle::Left:
    case Handle::Right: return Qt::SizeHorCursor;
    case Handle::None: break;
    }
    return Qt::ArrowCursor;
}

// Master data bands add their dataset, or a placeholder text when none is set, and their column
// count only above one; group headers add their condition only when it is not empty.
QString bandCaption(const Band &band)
{
    QString text = bandKindCaption(band.kind) + QStringLiteral(": ") + band.name;
    if (band.kind == BandKind::MasterData)
        text += QStringLiteral("  (%1)").arg(band.dataset.isEmpty() ? QStringLiteral("veri kümesi yok") : band.dataset);
    if (band.kind == BandKind::GroupHeader && !band.condition.isEmpty())
        text += QStringLiteral("  [%1]").arg(band.condition);
    if (band.kind == BandKind::MasterData && band.columns > 1)
        text += QStringLiteral("  %1 sütun").arg(band.columns);
    return text;
}

}  // namespace

// Scene, signal connections, zoom and scene rect are all set before the first paint: setZoom(100)
// gives the millimetre transform and documentChanged gives the scene rect. Both content and page
// changes reset the scene rect because the sheet size can differ; a selection change only needs a
// repaint.
DesignView::DesignView(DesignDocument &document, QWidget *parent) : QGraphicsView(parent), m_doc(document)
{
    setObjectName(QStringLiteral("designView"));
    setScene(new QGraphicsScene(this));
    // Everything is painted in drawBackground and drawForeground rather than as scene items, so
    // partial updates and caching could leave stale pixels.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setRenderHint(QPainter::Antialiasing, true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundBrush(kDeskColor);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so it has to accept them as well as the view.
    viewport()->setAcceptDrops(true);
    // Without tracking, moves with no button held would not reach mouseMoveEvent, which sets the
    // cursor and reports the pointer position.
    setMouseTracking(true);
    connect(&m_doc, &DesignDocument::changed, this, &DesignView::documentChanged);
    connect(&m_doc, &DesignDocument::pageChanged, this, &DesignView::documentChanged);
    connect(&m_doc, &DesignDocument::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    setZoom(100);
    documentChanged();
}

QString DesignView::mimeType()
{
    return QStringLiteral("application/x-ziyaretci-rapor-ifade");
}

double DesignView::pixelsPerMm() const
{
    // At 100% this is 96 / 25.4 ≈ 3.78 pixels per mm; at 200% about 7.56.
    return m_zoom / 100.0 * kScreenDpi / 25.4;
}

void DesignView::setZoom(double percent)
{
    // Kept within 25–800%; repeated wheel zooming stops at either end.
    m_zoom = std::clamp(percent, 25.0, 800.0);
    // The same factor on both axes, so one scene unit is one millimetre on screen.
    setTransform(QTransform::fromScale(pixelsPerMm(), pixelsPerMm()));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void DesignView::fitWidth()
{
    // The desk on both sides is counted, and the vertical scroll bar's width is set aside.
    // Example: a 210 mm sheet gives 230 mm; a 1000 px viewport with a 17 px scroll bar gives 983 /
    // 230 / 3.7795 ≈ 1.131, so 113.1%.
    const double width = m_doc.layout().sheet().width() + 2 * kDesk;
    const double pixels = viewport()->width() - verticalScrollBar()->sizeHint().width();
    setZoom(pixels / width / (kScreenDpi / 25.4) * 100.0);
}

void DesignView::setInsertTool(std::optional<ObjectKind> kind)
{
    // Choosing the current tool again does nothing, so insertToolChanged is not emitted twice.
    if (m_tool == kind)
        return;
    m_tool = kind;
    viewport()->setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
    emit insertToolChanged();
}

void DesignView::setPictureFolders(const QStringList &folders)
{
    m_pictureFolders = folders;
    // Cached bytes were found through the old folders, so relative names may now resolve
    // elsewhere; the cache is dropped and rebuilt on the next paint.
    m_pictures.clear();
    viewport()->update();
}

QPoint DesignView::toViewport(const QPointF &sheet) const
{
    return mapFromScene(sheet);
}

QPointF DesignView::toSheet(const QPoint &viewportPos) const
{
    return mapToScene(viewportPos);
}

void DesignView::documentChanged()
{
    const QRectF sheet = m_doc.layout().sheet();
    // kDesk millimetres of grey desk on every side of the sheet.
    setSceneRect(sheet.adjusted(-kDesk, -kDesk, kDesk, kDesk));
    viewport()->update();
}

// --- drawing -------------------------------------------------------------------------

void DesignView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, kDeskColor);
    // One layout serves both sheet and objects for this paint.
    const DesignLayout layout = m_doc.layout();
    drawSheet(painter, layout);
    drawObjects(painter, layout);
}

void DesignView::drawSheet(QPainter *p, const DesignLayout &layout)
{
    const QRectF sheet = layout.sheet();
    const double px = 1.0 / pixelsPerMm();   // one pixel in mm
    // The shadow is offset by three pixels worth of millimetres, so it keeps its on-screen size at
    // every zoom.
    p->fillRect(sheet.translated(3 * px, 3 * px), QColor(90, 90, 90));
    p->fillRect(sheet, Qt::white);

    // A width of 0 is Qt's cosmetic pen: one pixel wide whatever the scale.
    QPen margin(QColor(170, 170, 170), 0, Qt::DashLine);
    p->setPen(margin);
    p->setBrush(Qt::NoBrush);
    p->drawRect(layout.printable());

    // The grid: dots at the grid step, or a multiple of it when they would crowd.
    double step = m_doc.gridStep();
    // The step doubles until dots are at least 6 px apart. Example: a 1 mm grid at 100% is 3.78
    // px, so it becomes 2 mm (7.56 px).
    while (step * pixelsPerMm() < 6)
        step *= 2;
    const QVector<Band> &bands = m_doc.page().bands;
    for (int b = 0; b < layout.bandCount(); ++b) {
        const BandPlace &place = layout.band(b);
        const bool current = b == m_doc.currentBand();
        p->fillRect(place.caption, current ? kCurrentCaptionColor : kCaptionColor);
        QVector<QPointF> dots;
        // The 1e-9 lets the last row and column still be drawn when summed steps such as 0.1
        // overshoot by a rounding error.
        for (double y = 0; y <= place.area.height() + 1e-9; y += step)
            for (double x = 0; x <= place.area.width() + 1e-9; x += step)
                dots << place.area.topLeft() + QPointF(x, y);
        p->setPen(QPen(QColor(190, 190, 190), 0));
        p->drawPoints(dots.constData(), int(dots.size()));
        p->setPen(QPen(QColor(120, 140, 170), 0, Qt::DashLine));
        p->drawLine(place.area.bottomLeft(), place.area.bottomRight());
        // A positive column width marks a multi-column band; a dashed line shows where the first
        // column ends.
        if (const double column = layout.columnWidth(b); column > 0) {
            const double x = place.area.left() + column;
            p->drawLine(QPointF(x, place.area.top()), QPointF(x, place.area.bottom()));
        }
    }

    // Captions in screen pixels, so they read at every zoom.
    const QTransform toDevice = p->worldTransform();
    // The world transform was kept above, so each caption's millimetre rect is mapped to pixels
    // and drawn with the reset painter and a pixel-sized font.
    p->save();
    p->resetTransform();
    QFont f = font();
    // 60% of the caption's height in pixels, held between 7 and 13 px so it stays legible when
    // zoomed far out or in.
    f.setPixelSize(std::clamp(int(kBandCaptionHeight * pixelsPerMm() * 0.6), 7, 13));
    p->setFont(f);
    p->setPen(QColor(40, 50, 70));
    for (int b = 0; b < layout.bandCount(); ++b) {
        const QRectF caption = toDevice.mapRect(layout.band(b).caption);
        p->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    bandCaption(bands.at(b)));
    }
    // With no band there is nowhere to place objects, so the printable area shows how to add one.
    if (bands.isEmpty()) {
        p->setPen(QColor(120, 120, 120));
        p->drawText(toDevice.mapRect(layout.printable()).adjusted(10, 10, -10, -10), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                    QStringLiteral("Sayfada bant yok. Soldaki \"Bant Ekle\" ile bir bant ekleyin; nesneler bantların içine konur."));
    }
    p->restore();
}

QRectF DesignView::shownRect(const DesignLayout &layout, ObjectRef ref, const ReportObject &o) const
{
    // Only after the press has moved past the click slop does the preview apply: every selected
    // object shifts by the document's dragOffset of the raw drag, and only the object being
    // resized takes resizedRect. Otherwise the stored rect is shown.
    QRectF r = layout.toSheet(ref.band, o.rect);
    if (m_drag.kind == DragKind::Move && m_drag.moved && m_doc.isSelected(ref))
        r.translate(m_doc.dragOffset(m_drag.now - m_drag.start));
    else if (m_drag.kind == DragKind::Resize && m_drag.moved && m_drag.object == ref)
        r = layout.toSheet(ref.band, m_doc.resizedRect(ref, m_drag.handle, m_drag.now - m_drag.start));
    return r;
}

// Embedded bytes win; without a file name there is nothing to load. An absolute name is tried as
// it stands, which the single empty folder entry means; a relative one is tried in each folder in
// order and the first that opens wins. Failures are cached as empty bytes too, so a missing file
// is not read again on each paint until setPictureFolders clears the cache.
QByteArray DesignView::pictureBytes(const ReportObject &o)
{
    if (!o.imageData.isEmpty())
        return o.imageData;
    if (o.file.isEmpty())
        return {};
    const auto it = m_pictures.constFind(o.file);
    if (it != m_pictures.constEnd())
        return *it;
    QByteArray bytes;
    const QStringList folders = QFileInfo(o.file).isAbsolute() ? QStringList{QString()} : m_pictureFolders;
    for (const QString &folder : folders) {
        QFile f(folder.isEmpty() ? o.file : QDir(folder).filePath(o.file));
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            break;
        }
    }
    m_pictures.insert(o.file, bytes);
    return bytes;
}

// Builds a PreparedPage as printing would; item.object points into the document's bands, so the
// page is only valid during this paint.
void DesignView::drawObjects(QPainter *p, const DesignLayout &layout)
{
    // The engine draws the objects as it prints them; texts show their
    // expressions, pictures their file or embedded picture.
    PreparedPage page;
    page.size = layout.sheet().size();
    const QVector<Band> &bands = m_doc.page().bands;
    QVector<QRectF> outlines;
    QVector<QRectF> emptyPictures;
    for (int b = 0; b < bands.size(); ++b) {
        for (int i = 0; i < bands.at(b).objects.size(); ++i) {
            const ReportObject &o = bands.at(b).objects.at(i);
            PreparedItem item;
            item.object = &o;
            item.rect = shownRect(layout, {b, i}, o);
            // Text and barcode items get their raw text, so expressions show as written, not
            // evaluated.
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                item.text = o.text;
            if (o.kind == ObjectKind::Picture) {
                item.image = pictureBytes(o);
                if (item.image.isEmpty())
                    emptyPictures << item.rect;
            }
            page.items << item;
            // Lines and rectangles are their own outline; any other object with no frame side gets
            // a dotted outline drawn after the engine.
            if (o.kind != ObjectKind::Line && o.kind != ObjectKind::Rectangle && !o.frame.any())
                outlines << item.rect;
        }
    }
    // The grey cross for a picture with no bytes is painted first, so whatever the engine draws
    // lies on top.
    for (const QRectF &r : std::as_const(emptyPictures)) {
        p->fillRect(r, QColor(235, 235, 235));
        p->setPen(QPen(QColor(180, 180, 180), 0));
        p->drawLine(r.topLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomLeft());
    }
    renderPage(*p, page, 1.0);   // the painter already works in millimetres
    // Objects without a frame still show where they stand.
    p->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    for (const QRectF &r : std::as_const(outlines))
        p->drawRect(r);
}

// Drawn with the transform reset, so handles, dashes and the drop cross keep their pixel size at
// any zoom. The primary object's handles are filled, the rest white.
void DesignView::drawForeground(QPainter *p, const QRectF &)
{
    const DesignLayout layout = m_doc.layout();
    const QTransform toDevice = p->worldTransform();
    p->save();
    p->resetTransform();
    p->setRenderHint(QPainter::Antialiasing, false);
    for (ObjectRef ref : m_doc.selection()) {
        const ReportObject *o = m_doc.object(ref);
        // Each ref in the selection is expected to resolve to an object; o is not checked.
        const QRectF r = toDevice.mapRect(shownRect(layout, ref, *o));
        const bool first = ref == m_doc.primary();
        p->setPen(QPen(kChoiceColor, 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        for (const auto &[handle, point] : handlePoints(r, o->kind == ObjectKind::Line)) {
            const QRectF square(point.x() - kHandle, point.y() - kHandle, 2 * kHandle, 2 * kHandle);
            p->fillRect(square, first ? kChoiceColor : Qt::white);
            p->setPen(QPen(kChoiceColor, 1));
            p->drawRect(square);
        }
    }
    // Normalized because the drag may run up or left of its start.
    const QRectF dragged = toDevice.mapRect(QRectF(m_drag.start, m_drag.now).normalized());
    if ((m_drag.kind == DragKind::Frame || m_drag.kind == DragKind::Insert) && m_drag.moved) {
        p->setPen(QPen(kChoiceColor, 1, Qt::DotLine));
        p->setBrush(QColor(30, 90, 200, 30));
        p->drawRect(dragged);
    }
    if (m_drag.kind == DragKind::BandEdge && m_drag.moved) {
        const BandPlace &place = layout.band(m_drag.band);
        // The same height finishDrag commits: old height plus the vertical drag, snapped by the
        // document and not below zero. Example: a 20 mm band dragged 3.4 mm down asks snap for
        // 23.4.
        const double height = std::max(0.0, m_doc.snap(place.area.height() + m_drag.now.y() - m_drag.start.y()));
        const QPointF y = toDevice.map(QPointF(place.area.left(), place.area.top() + height));
        const QPointF end = toDevice.map(QPointF(place.area.right(), place.area.top() + height));
        p->setPen(QPen(kChoiceColor, 2));
        p->drawLine(y, end);
    }
    // A 12 px cross where a dragged field would land.
    if (m_dropPoint) {
        const QPointF at = toDevice.map(*m_dropPoint);
        p->setPen(QPen(kChoiceColor, 1));
        p->drawLine(at + QPointF(-6, 0), at + QPointF(6, 0));
        p->drawLine(at + QPointF(0, -6), at + QPointF(0, 6));
    }
    p->restore();
}

// --- mouse ---------------------------------------------------------------------------

Handle DesignView::handleAt(const QPoint &pos, ObjectRef *object) const
{
    // Tests the stored rects, not shownRect: it only runs while no drag is under way. A handle is
    // hit within its half side plus one pixel, and the first match in selection order wins.
    const DesignLayout layout = m_doc.layout();
    for (ObjectRef ref : m_doc.selection()) {
        const ReportObject *o = m_doc.object(ref);
        // Mapping a QRectF gives a polygon; its bounding rect is the object's rect in viewport
        // pixels.
        const QRect r = mapFromScene(layout.toSheet(ref.band, o->rect)).boundingRect();
        for (const auto &[handle, point] : handlePoints(QRectF(r), o->kind == ObjectKind::Line)) {
            if (std::abs(pos.x() - point.x()) <= kHandle + 1 && std::abs(pos.y() - point.y()) <= kHandle + 1) {
                *object = ref;
                return handle;
            }
        }
    }
    return Handle::None;
}

int DesignView::bandEdgeAt(const QPointF &sheet) const
{
    // Three pixels either side of a band's lower edge, in mm: at 100% about 0.79 mm. The first
    // band in order wins.
    const DesignLayout layout = m_doc.layout();
    const double grip = kEdgeGrip / pixelsPerMm();
    for (int b = 0; b < layout.bandCount(); ++b) {
        const QRectF area = layout.band(b).area;
        if (std::abs(sheet.y() - area.bottom()) <= grip && sheet.x() >= area.left() && sheet.x() <= area.right())
            return b;
    }
    return -1;
}

void DesignView::updateCursor(const QPoint &pos)
{
    // Checks run in the same order as mousePressEvent: tool, handle, object, band edge.
    if (m_tool) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    ObjectRef ref;
    const Handle h = handleAt(pos, &ref);
    if (h != Handle::None) {
        viewport()->setCursor(cursorFor(h));
        return;
    }
    const QPointF sheet = toSheet(pos);
    if (m_doc.objectAt(sheet).isValid())
        viewport()->setCursor(Qt::SizeAllCursor);
    else if (bandEdgeAt(sheet) >= 0)
        viewport()->setCursor(Qt::SizeVerCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

// Other buttons are accepted and do nothing; the drag state is reset and both ends set to the
// press point.
void DesignView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPointF sheet = toSheet(pos);
    const DesignLayout layout = m_doc.layout();
    m_drag = DragState{};
    m_drag.start = m_drag.now = sheet;
    // Either Ctrl or Shift makes the press add to or remove from the choice.
    m_drag.additive = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);

    if (m_tool) {
        // An insert press outside every band beeps and leaves the drag at None, so the release
        // does nothing.
        const int band = layout.bandAt(sheet);
        if (band < 0) {
            QApplication::beep();
            return;
        }
        m_drag.kind = DragKind::Insert;
        m_drag.band = band;
        return;
    }
    ObjectRef ref;
    const Handle handle = handleAt(pos, &ref);
    if (handle != Handle::None) {
        m_drag.kind = DragKind::Resize;
        m_drag.object = ref;
        m_drag.handle = handle;
        return;
    }
    // With a modifier the object toggles; otherwise an unchosen object replaces the choice, and a
    // chosen one that is not primary moves to the front. A move drag starts only if the object is
    // still chosen, so toggling it off does not drag.
    const ObjectRef hit = m_doc.objectAt(sheet);
    if (hit.isValid()) {
        if (m_drag.additive) {
            m_doc.toggle(hit);
        } else if (!m_doc.isSelected(hit)) {
            m_doc.select({hit});
        } else if (hit != m_doc.primary()) {
            // The object pressed becomes the one the others align to.
            Selection s = m_doc.selection();
            s.removeAll(hit);
            s.prepend(hit);
            m_doc.select(s);
        }
        if (m_doc.isSelected(hit))
            m_drag.kind = DragKind::Move;
        return;
    }
    // Tested after objects, so an object lying across a band edge takes the press.
    const int edge = bandEdgeAt(sheet);
    if (edge >= 0) {
        m_doc.setCurrentBand(edge);
        m_drag.kind = DragKind::BandEdge;
        m_drag.band = edge;
        return;
    }
    // A plain press on empty sheet focuses the band under it, or -1 outside all bands, then starts
    // a frame; a frame released without moving clears the choice.
    if (!m_drag.additive)
        m_doc.setCurrentBand(layout.bandAt(sheet));
    m_drag.kind = DragKind::Frame;
}

void DesignView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPointF sheet = toSheet(pos);
    // Reported on every move, dragging or not, for the status bar position.
    emit pointerMoved(sheet);
    if (m_drag.kind == DragKind::None) {
        updateCursor(pos);
        return;
    }
    m_drag.now = sheet;
    // Once past 0.5 mm, moved stays set even if the pointer comes back to the start.
    if (QLineF(m_drag.start, m_drag.now).length() > kClickSlop)
        m_drag.moved = true;
    viewport()->update();
}

void DesignView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag.kind == DragKind::None)
        return;
    // The release point may differ from the last move, so it is taken again before the slop test.
    m_drag.now = toSheet(event->position().toPoint());
    if (QLineF(m_drag.start, m_drag.now).length() > kClickSlop)
        m_drag.moved = true;
    finishDrag();
    updateCursor(event->position().toPoint());
}

void DesignView::finishDrag()
{
    // The drag is copied and cleared before any document call, so repaints raised by document
    // signals do not preview a drag already applied. The layout is read before the change, so a
    // band height adds the drag to its old height.
    const DragState drag = m_drag;
    m_drag = DragState{};
    const QPointF raw = drag.now - drag.start;
    const DesignLayout layout = m_doc.layout();
    ui::guarded([&] {
        switch (drag.kind) {
        case DragKind::Move:
            if (drag.moved)
                m_doc.dragSelection(raw);
            break;
        case DragKind::Resize:
            if (drag.moved)
                m_doc.resizeObject(drag.object, drag.handle, raw);
            break;
        case DragKind::BandEdge:
            if (drag.moved)
                m_doc.setBandHeight(drag.band, m_doc.snap(layout.band(drag.band).area.height() + raw.y()));
            break;
        case DragKind::Frame:
            if (drag.moved) {
                // An additive frame keeps the current choice and appends the framed objects that
                // are not already in it; a plain frame replaces the choice.
                Selection s = drag.additive ? m_doc.selection() : Selection{};
                for (ObjectRef r : m_doc.objectsIn(QRectF(drag.start, drag.now)))
                    if (!s.contains(r))
                        s << r;
                m_doc.select(s);
            } else if (!drag.additive) {
                m_doc.clearSelection();
            }
            break;
        case DragKind::Insert: {
            const QPointF from = layout.toBand(drag.band, drag.start);
            // A click gives an empty rect at the press point, a drag a normalized rect in band
            // millimetres. The top is clamped to the band, size unchanged: from (10,5) dragged by
            // (20,−8) gives (10,−3) 20×8, placed at (10,0).
            const QRectF r = drag.moved ? QRectF(from, from + raw).normalized() : QRectF(from, QSizeF(0, 0));
            // m_tool is still set: Insert starts only with a tool, and Escape clears the drag
            // before the tool. The tool is dropped before adding, so each choice of a tool adds
            // one object.
            const ObjectKind kind = *m_tool;
            setInsertTool(std::nullopt);
            m_doc.addObject(kind, drag.band, QRectF(QPointF(r.left(), std::max(0.0, r.top())), r.size()));
            break;
        }
        case DragKind::None:
            break;
        }
    });
    viewport()->update();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const ObjectRef hit = m_doc.objectAt(toSheet(event->position().toPoint()));
    // A double click on empty sheet or on another kind of object does nothing.
    const ReportObject *o = m_doc.object(hit);
    if (o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::Barcode)) {
        m_doc.select({hit});
        emit textEditRequested();
    }
}

// --- keyboard and wheel --------------------------------------------------------------

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so keypad arrows act like the others.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        ui::guarded([&] { m_doc.deleteSelection(); });
        return;
    case Qt::Key_Escape:
        // Escape undoes one thing in order: an unfinished drag, which the release then ignores,
        // the insert tool, the choice; only with none of these does the key go on to the window.
        if (m_drag.kind != DragKind::None)
            m_drag = DragState{};
        else if (m_tool)
            setInsertTool(std::nullopt);
        else if (!m_doc.selection().isEmpty())
            m_doc.clearSelection();
        else
            QGraphicsView::keyPressEvent(event);   // the window decides
        viewport()->update();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Without a choice the arrows fall to the base view, which scrolls.
    if (m_doc.selection().isEmpty()) {
        QGraphicsView::keyPressEvent(event);   // scrolls
        return;
    }
    // Ctrl moves by 0.1 mm, otherwise by the grid step; Shift grows or shrinks instead of moving.
    // Example: a 2.5 mm grid and Shift+Right widens the choice by 2.5 mm.
    const double step = mods & Qt::ControlModifier ? kFineStep : m_doc.gridStep();
    ui::guarded([&] {
        if (mods & Qt::ShiftModifier)
            m_doc.growSelection(dx * step, dy * step);
        else
            m_doc.nudgeSelection(dx * step, dy * step);
    });
    event->accept();
}

void DesignView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // 1.25 and 0.8 cancel out, so one notch in and one out return to the same zoom.
        const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        // The point under the mouse stays where it is.
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setZoom(m_zoom * factor);
        // Other zoom changes, such as the combo and fitWidth, keep the view centre.
        setTransformationAnchor(QGraphicsView::AnchorViewCenter);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

// --- fields dropped from the field list ---------------------------------------------

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    // A page with no band cannot take a field, so the drop is refused and the marker cleared.
    if (!event->mimeData()->hasFormat(mimeType()) || m_doc.page().bands.isEmpty()) {
        m_dropPoint.reset();
        event->ignore();
        return;
    }
    m_dropPoint = toSheet(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void DesignView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropPoint.reset();
    viewport()->update();
    event->accept();
}

void DesignView::dropEvent(QDropEvent *event)
{
    m_dropPoint.reset();
    viewport()->update();
    if (!event->mimeData()->hasFormat(mimeType())) {
        event->ignore();
        return;
    }
    const QString expression = QString::fromUtf8(event->mimeData()->data(mimeType()));
    const QPointF sheet = toSheet(event->position().toPoint());
    const DesignLayout layout = m_doc.layout();
    // The band under the pointer, else the one layout.bandFor gives; with none, the document is
    // left to refuse the text.
    const int band = layout.bandAt(sheet) >= 0 ? layout.bandAt(sheet) : layout.bandFor(sheet);
    const bool done = ui::guarded([&] {
        const QPointF local = band >= 0 ? layout.toBand(band, sheet) : QPointF();
        // Refused when the page has no band yet.
        m_doc.addExpressionText(band, QPointF(local.x(), std::max(0.0, local.y())), expression);
    });
    // On success the window is activated and the view focused, so keys act on the new object at
    // once.
    if (done) {
        event->acceptProposedAction();
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    } else {
        event->ignore();
    }
}

}  // namespace reports::design
