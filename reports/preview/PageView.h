#pragma once
// The pages of a prepared report one under another on a grey desk, drawn
// at the zoom in force; only the pages in sight are rendered.

#include "reports/engine/Prepared.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

namespace reports {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Percent };

    explicit PageView(const PreparedReport &report, QWidget *parent = nullptr);

    ZoomMode zoomMode() const { return m_mode; }
    double zoomPercent() const { return m_percent; }   // the scale in force, also when fitting
    void setZoom(ZoomMode mode, double percent = 100);

    int currentPage() const { return m_current; }   // 0-based; -1 without pages
    void showPage(int index);                        // scrolls its top into sight

    // The pixels of a page at the zoom in force (for tests and thumbnails).
    QImage pageImage(int index);

signals:
    void currentPageChanged(int index);
    void zoomChanged(double percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double pixelsPerMm() const;
    QRect pageRect(int index) const;   // in content coordinates
    void relayout();
    void updateCurrent();

    const PreparedReport &m_report;
    ZoomMode m_mode = ZoomMode::FitWidth;
    double m_percent = 100;
    QVector<int> m_tops;               // content y of each page
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_current = -1;
    QHash<int, QImage> m_cache;        // rendered pages at the zoom in force
};

}  // namespace reports
