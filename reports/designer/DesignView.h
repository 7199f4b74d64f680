#pragma once
// The designer's sheet: the page as on paper with its margins and bands,
// the objects drawn by the report engine's own renderer (expressions shown
// as they are written), handles on the chosen objects.
//
// Mouse: a click chooses an object (Ctrl or Shift adds and removes), a frame
// drawn over the sheet chooses all it touches, dragging moves the choice
// (into another band too) and a handle resizes; the lower edge of a band sets
// its height; with a tool chosen a click or a drag on a band adds an object.
// Keyboard: arrows move the choice by a grid step, Shift+arrows resize it,
// Ctrl+arrows move it by a tenth of a millimetre, Delete removes it. Fields
// dragged from the field list drop as text objects. Every change goes
// through the DesignDocument; the view only shows it.

#include "reports/designer/DesignDocument.h"

#include <QGraphicsView>
#include <QHash>
#include <optional>

namespace reports::design {

class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignView(DesignDocument &document, QWidget *parent = nullptr);

    // The mime type of what the field list drags: an expression, UTF-8.
    static QString mimeType();

    double zoom() const { return m_zoom; }   // percent; 100 shows the page at its size on a 96 dpi screen
    void setZoom(double percent);
    void fitWidth();

    // The kind of object the next press on a band adds; none: choose and move.
    std::optional<ObjectKind> insertTool() const { return m_tool; }
    void setInsertTool(std::optional<ObjectKind> kind);

    // Where pictures named by a file are looked for, in order.
    void setPictureFolders(const QStringList &folders);

    // Sheet millimetres and viewport pixels.
    QPoint toViewport(const QPointF &sheet) const;
    QPointF toSheet(const QPoint &viewportPos) const;

signals:
    void zoomChanged(double percent);
    void insertToolChanged();
    void pointerMoved(const QPointF &sheet);
    // A double click on a text object: its text is to be edited.
    void textEditRequested();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class DragKind { None, Move, Resize, BandEdge, Frame, Insert };
    struct DragState {
        DragKind kind = DragKind::None;
        QPointF start;        // sheet mm
        QPointF now;
        ObjectRef object;     // resize
        Handle handle = Handle::None;
        int band = -1;        // band edge, insert
        bool additive = false;
        bool moved = false;
    };

    void documentChanged();
    double pixelsPerMm() const;
    Handle handleAt(const QPoint &viewportPos, ObjectRef *object) const;
    int bandEdgeAt(const QPointF &sheet) const;
    void updateCursor(const QPoint &viewportPos);
    void finishDrag();
    QByteArray pictureBytes(const ReportObject &object);
    void drawSheet(QPainter *painter, const DesignLayout &layout);
    void drawObjects(QPainter *painter, const DesignLayout &layout);
    QRectF shownRect(const DesignLayout &layout, ObjectRef ref, const ReportObject &object) const;

    DesignDocument &m_doc;
    double m_zoom = 100;
    std::optional<ObjectKind> m_tool;
    DragState m_drag;
    std::optional<QPointF> m_dropPoint;
    QStringList m_pictureFolders;
    QHash<QString, QByteArray> m_pictures;   // file name -> bytes, read once
};

}  // namespace reports::design
