#pragma once
// What the designer edits, without any window: the template of a report,
// the page in view, the objects chosen, the grid objects snap to, and every
// change as one step that can be undone and redone.
//
// A change works on a copy of the template and replaces the report's
// template only when the whole change succeeded, so a refused value (a
// negative width, a second data band) leaves nothing half done. The steps
// keep whole templates: their lists share what a change did not touch, so a
// step costs the band it changed, not the report.
//
//   DesignDocument doc(report, defaultPage(), defaultFont());
//   ObjectRef text = doc.addFieldText(band, {10, 0}, "Fr_Rapor_Ust", "ADI_SOYADI");
//   doc.nudgeSelection(doc.gridStep(), 0);     // an arrow key
//   doc.undoStack()->undo();

#include "reports/designer/DesignLayout.h"
#include "reports/engine/Template.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QUndoStack;

namespace reports {
class Report;
}

namespace reports::design {

// An object of the page in view: its band and its place in the band.
struct ObjectRef {
    int band = -1;
    int index = -1;
    bool isValid() const { return band >= 0 && index >= 0; }
    bool operator==(const ObjectRef &) const = default;
};
// The objects chosen; the first is the one the others align to and whose
// properties the panel shows.
using Selection = QVector<ObjectRef>;

// The handles of a chosen object, for resizing with the mouse.
enum class Handle { None, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

enum class Alignment { Left, Right, Top, Bottom, HorizontalCenter, VerticalCenter, SameWidth, SameHeight };

class DesignDocument : public QObject {
    Q_OBJECT
public:
    // A template without pages gets `newPage` (not a change of its own).
    DesignDocument(Report &report, const ReportPage &newPage, const FontSpec &newFont, QObject *parent = nullptr);
    ~DesignDocument() override;

    Report &report() const { return m_report; }
    const ReportTemplate &reportTemplate() const;
    int pageIndex() const { return m_state.page; }
    void setPageIndex(int index);   // the choice is dropped
    const ReportPage &page() const;
    DesignLayout layout() const { return DesignLayout(page()); }

    // --- steps ---------------------------------------------------------------------
    QUndoStack *undoStack() const { return m_undo.get(); }
    bool isModified() const;
    void markSaved();

    // --- choice --------------------------------------------------------------------
    const Selection &selection() const { return m_state.selection; }
    ObjectRef primary() const { return m_state.selection.value(0); }
    const ReportObject *object(ObjectRef ref) const;
    bool isSelected(ObjectRef ref) const { return m_state.selection.contains(ref); }
    void select(const Selection &selection);
    void clearSelection() { select({}); }
    void toggle(ObjectRef ref);
    void selectAll();
    // The band in focus: chosen in the band list or clicked; -1 for none.
    int currentBand() const { return m_state.band; }
    void setCurrentBand(int band);

    // Places on the sheet (mm from its top-left corner).
    QRectF sheetRect(ObjectRef ref) const;
    ObjectRef objectAt(const QPointF &sheetPoint) const;   // the topmost
    Selection objectsIn(const QRectF &sheetRect) const;    // every object it touches

    // --- grid ----------------------------------------------------------------------
    double gridStep() const { return m_gridStep; }
    void setGridStep(double mm);
    bool snapsToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    double snap(double mm) const;

    // --- objects -------------------------------------------------------------------
    // Adds an object into a band, chosen alone; an empty rectangle takes the
    // kind's usual size at its top-left corner. A band too short for the new
    // object grows to hold it (in the same step).
    ObjectRef addObject(ObjectKind kind, int band, const QRectF &bandRect);
    // A text object printing an expression ("Page#") or a field.
    ObjectRef addExpressionText(int band, const QPointF &bandPos, const QString &expression);
    ObjectRef addFieldText(int band, const QPointF &bandPos, const QString &dataset, const QString &field);
    void deleteSelection();
    // Keyboard: moves or resizes the choice by millimetres; steps repeated
    // on the same choice are one step to undo.
    void nudgeSelection(double dx, double dy);
    void growSelection(double dw, double dh);
    // Mouse: where a drag of the choice by `raw` millimetres puts it, the
    // first object snapped to the grid of the band it lands in.
    QPointF dragOffset(const QPointF &raw) const;
    // Moves the choice by dragOffset(raw); objects dropped on another band move into it.
    void dragSelection(const QPointF &raw);
    // Mouse: an object's rectangle (band coordinates) with a handle dragged by `raw`.
    QRectF resizedRect(ObjectRef ref, Handle handle, const QPointF &raw) const;
    void resizeObject(ObjectRef ref, Handle handle, const QPointF &raw);
    // Aligns the choice to its first object.
    void align(Alignment alignment);

    // --- properties (throw ReportError for a value refused) -----------------------
    // The first chosen object's value; setting changes every chosen object
    // that has the property (a name only the first).
    QVariant selectionValue(const QString &property) const;
    void setSelectionValue(const QString &property, const QVariant &value);
    QVariant bandValue(int band, const QString &property) const;
    void setBandValue(int band, const QString &property, const QVariant &value);
    QVariant pageValue(const QString &property) const;
    void setPageValue(const QString &property, const QVariant &value);

    // --- bands ---------------------------------------------------------------------
    // Adds a band where its kind prints (a title first, a page footer last);
    // a second band of a kind printed once is refused. Returns its index.
    int addBand(BandKind kind);
    void removeBand(int band);
    void moveBand(int band, int step);   // -1 up, +1 down
    void setBandHeight(int band, double height);

    // --- pages ---------------------------------------------------------------------
    void addPage();
    void removePage();   // the page in view; the last page stays

signals:
    void changed();            // the template changed: a step done, undone or redone
    void selectionChanged();   // the choice or the band in focus
    void pageChanged();        // another page in view

private:
    struct State {
        int page = 0;
        Selection selection;
        int band = -1;
        bool operator==(const State &) const = default;
    };
    class Step;

    void edit(const QString &text, const std::function<void(ReportTemplate &)> &change, State after,
              int mergeId = -1);
    void restore(const ReportTemplate &report, const State &state);
    ReportPage &pageOf(ReportTemplate &report) const { return report.pages[m_state.page]; }
    ReportObject &objectOf(ReportTemplate &report, ObjectRef ref) const;
    QString uniqueObjectName(const ReportTemplate &report, ObjectKind kind) const;
    QString uniqueBandName(const ReportTemplate &report, BandKind kind) const;
    ReportObject newObject(const ReportTemplate &report, ObjectKind kind) const;
    void checkBand(int band) const;
    void moveRects(const QString &text, int mergeId, const std::function<QRectF(const QRectF &)> &move);
    QRectF snapped(const QRectF &rect) const;

    Report &m_report;
    FontSpec m_newFont;
    ReportPage m_newPage;
    std::unique_ptr<QUndoStack> m_undo;
    State m_state;
    double m_gridStep = 1;
    bool m_snap = true;
};

}  // namespace reports::design
