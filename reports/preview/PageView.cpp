/*
 * Shows all pages stacked vertically in a scroll area. The relayout step fixes the zoom (computed
 * from the viewport in the fit modes), the y position of each page and the scroll ranges, and
 * clears the image cache. Painting draws only the pages that overlap the viewport, rendering each
 * through a small cache. The current page follows scrolling and is reported by signal, so relayout
 * must run after every zoom or size change before painting or showing a page.
 */
#include "reports/preview/PageView.h"

#include "reports/engine/PageRenderer.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace reports {

namespace {

constexpr int kGap = 12;             // pixels around and between pages
constexpr double kScreenDpi = 96.0;  // 100 % shows a page at its size on a usual screen
// When this many pages are cached the whole cache is dropped before the next one is rendered.
constexpr int kCachedPages = 8;

}  // namespace

PageView::PageView(const PreparedReport &report, QWidget *parent) : QAbstractScrollArea(parent), m_report(report)
{
    setObjectName(QStringLiteral("pageView"));
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    p.setColor(QPalette::Base, QColor(128, 128, 128));
    viewport()->setPalette(p);
    setFocusPolicy(Qt::StrongFocus);
    m_current = m_report.pages.isEmpty() ? -1 : 0;
    relayout();
}

double PageView::pixelsPerMm() const
{
    return m_percent / 100.0 * kScreenDpi / 25.4;
}

void PageView::setZoom(ZoomMode mode, double percent)
{
    m_mode = mode;
    if (mode == ZoomMode::Percent)
        m_percent = std::clamp(percent, 10.0, 800.0);
    const int keep = m_current;
    relayout();
    if (keep >= 0)
        showPage(keep);
}

void PageView::relayout()
{
    if (m_mode != ZoomMode::Percent && !m_report.pages.isEmpty()) {
        // The widest (or tallest) page decides, so every page fits.
        double widest = 0;
        double tallest = 0;
        for (const PreparedPage &page : m_report.pages) {
            widest = std::max(widest, page.size.width());
            tallest = std::max(tallest, page.size.height());
        }
        // The usable area leaves the gaps and room for a vertical scroll bar, so fitting does not
        // change when one appears.
        const QSize area = viewport()->size() - QSize(2 * kGap + verticalScrollBar()->sizeHint().width(), 2 * kGap);
        const double mmToPixels = kScreenDpi / 25.4;
        // Example: 959 free pixels and a 210 mm page (about 794 pixels at 100 %) give about 121 %.
        double percent = 100.0 * area.width() / (widest * mmToPixels);
        if (m_mode == ZoomMode::FitPage)
            percent = std::min(percent, 100.0 * area.height() / (tallest * mmToPixels));
        m_percent = std::clamp(percent, 10.0, 800.0);
    }
    // Cached images were rendered at the old scale and are no longer usable.
    m_cache.clear();
    m_tops.clear();
    const double scale = pixelsPerMm();
    int y = kGap;
    m_contentWidth = 0;
    for (const PreparedPage &page : m_report.pages) {
        m_tops << y;
        y += int(std::lround(page.size.height() * scale)) + kGap;
        m_contentWidth = std::max(m_contentWidth, int(std::lround(page.size.width() * scale)) + 2 * kGap);
    }
    m_contentHeight = y;
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    viewport()->update();
    emit zoomChanged(m_percent);
}

QRect PageView::pageRect(int index) const
{
    const PreparedPage &page = m_report.pages[index];
    const double scale = pixelsPerMm();
    const int w = int(std::lround(page.size.width() * scale));
    const int h = int(std::lround(page.size.height() * scale));
    // Centred in whichever is wider, the content or the viewport, but never closer than one gap to
    // the left edge.
    const int x = std::max(kGap, (std::max(m_contentWidth, viewport()->width()) - w) / 2);
    return QRect(x, m_tops[index], w, h);
}

QImage PageView::pageImage(int index)
{
    if (index < 0 || index >= m_report.pages.size())
        return QImage();
    auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd())
        return *it;
    if (m_cache.size() >= kCachedPages)
        m_cache.clear();
    // The renderer takes dots per inch; at 100 % this is 96.
    const QImage image = renderPageImage(m_report.pages[index], pixelsPerMm() * 25.4);
    m_cache.insert(index, image);
    return image;
}

void PageView::showPage(int index)
{
    if (index < 0 || index >= m_tops.size())
        return;
    verticalScrollBar()->setValue(m_tops[index] - kGap);
    m_current = index;
    emit currentPageChanged(index);
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (m_report.pages.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("Raporda gösterilecek sayfa yok."));
        return;
    }
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = viewport()->rect().translated(offset);
    for (int i = 0; i < m_report.pages.size(); ++i) {
        const QRect r = pageRect(i);
        if (r.bottom() < visible.top())
            continue;
        // Page rectangles grow downward in index order, so no later page can be visible.
        if (r.top() > visible.bottom())
            break;
        const QRect onScreen = r.translated(-offset);
        painter.fillRect(onScreen.translated(3, 3), QColor(60, 60, 60));
        painter.drawImage(onScreen.topLeft(), pageImage(i));
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int keep = m_current;
    relayout();
    // In the fit modes a resize changes the zoom and moves every page, so the current page is
    // scrolled back into sight; at a fixed percent the scroll position is kept.
    if (keep >= 0 && m_mode != ZoomMode::Percent)
        showPage(keep);
}

// Painting reads the scroll bars' values directly, so the viewport is repainted instead of being
// shifted.
void PageView::scrollContentsBy(int, int)
{
    updateCurrent();
    viewport()->update();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Zooming by Ctrl and the wheel always switches to a fixed percent; 0.8 undoes 1.25, so
        // one step in and one out return to the start unless a limit was hit.
        const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        setZoom(ZoomMode::Percent, m_percent * factor);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::updateCurrent()
{
    if (m_tops.isEmpty())
        return;
    // The page that holds the middle of the view.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    // The last page whose top is not below the middle. Tops [12, 1147] and a middle at 1200 give
    // page 1.
    int page = int(std::upper_bound(m_tops.begin(), m_tops.end(), middle) - m_tops.begin()) - 1;
    // At the very bottom the last page may never reach the middle, so it is taken as current
    // there.
    if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
        page = int(m_tops.size()) - 1;
    page = std::clamp(page, 0, int(m_tops.size()) - 1);
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

}  // namespace reports
