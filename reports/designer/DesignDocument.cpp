/*
 * Keeps the template a report designer edits, with the page in view, the chosen objects and the
 * band in focus, and makes each change one undoable step. Every change goes through edit, which
 * runs the change on a copy of the template and pushes a Step holding both templates and the
 * choice before and after. QUndoStack runs the step's redo at once, and redo and undo both call
 * restore: it puts a template into the report, fits the stored choice to that template's bands and
 * objects, and emits the signals. Choosing objects, the band in focus or the page changes only
 * m_state and is not a step. The changes act on the page in view, since pageOf reads m_state.page.
 */
#include "reports/designer/DesignDocument.h"

#include "reports/designer/DesignProperties.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"

#include <QHash>
#include <QSet>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace reports::design {

namespace {

// Ids that Step::id returns. QUndoStack offers mergeWith only when two steps in a row share an id
// other than -1, so nudges merge with nudges and grows with grows; align and the other edits pass
// -1 and never merge.
enum MergeId { kNudge = 1, kGrow = 2 };

// objectAt widens lines, and objects under 1.6 mm wide or high, by this much on every side.
constexpr double kHitTolerance = 0.8;   // mm around lines, so a thin line can be caught
constexpr double kSmallest = 1;         // mm: the least width or height of an object but a line

// The size addObject gives a rectangle empty in both directions, and the size every expression
// text gets; a line is 50 mm wide and 0 high. The last return covers a value outside the enum.
QSizeF usualSize(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return {30, 5};
    case ObjectKind::Picture: return {30, 30};
    case ObjectKind::Line: return {50, 0};
    case ObjectKind::Rectangle: return {40, 20};
    case ObjectKind::Barcode: return {50, 12};
    }
    return {30, 5};
}

// The stem firstFreeName numbers for a new object's name.
QString objectPrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Metin");
    case ObjectKind::Picture: return QStringLiteral("Resim");
    case ObjectKind::Line: return QStringLiteral("Cizgi");
    case ObjectKind::Rectangle: return QStringLiteral("Kutu");
    case ObjectKind::Barcode: return QStringLiteral("Barkod");
    }
    return QStringLiteral("Nesne");
}

// The stem firstFreeName numbers for a new band's name.
QString bandPrefix(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("RaporBasligi");
    case BandKind::PageHeader: return QStringLiteral("SayfaBasligi");
    case BandKind::GroupHeader: return QStringLiteral("GrupBasi");
    case BandKind::MasterData: return QStringLiteral("Veri");
    case BandKind::GroupFooter: return QStringLiteral("GrupSonu");
    case BandKind::Summary: return QStringLiteral("RaporOzeti");
    case BandKind::PageFooter: return QStringLiteral("SayfaAltligi");
    }
    return QStringLiteral("Bant");
}

// The kinds the report prints only the first of on a page.
bool printedOnce(BandKind kind)
{
    // True for every kind but group header and footer, so a page may hold several group bands but
    // only one band of each other kind; addBand enforces this.
    return kind != BandKind::GroupHeader && kind != BandKind::GroupFooter;
}

// Where a kind of band prints, top to bottom.
int rank(BandKind kind)
{
    // addBand places a new band after every band whose rank is not greater than its own.
    return bandKinds().indexOf(kind);
}

double smallest(ObjectKind kind)
{
    // A line may be 0 wide or high; every other object keeps at least kSmallest in both
    // directions. moveRects and resizedRect use this.
    return kind == ObjectKind::Line ? 0 : kSmallest;
}

// A new object joins its band, which grows to hold it: a row printed
// through a band too short for its fields would overlap the next.
void place(Band &band, const ReportObject &object)
{
    band.objects << object;
    // The band only grows here: with a band 10 mm high, an object from 8 mm down with a height of
    // 5 mm ends at 13, and the band becomes 13 mm high.
    band.height = std::max(band.height, object.rect.bottom());
}

// "Metin1", "Metin2"...: the first not used (names compared without case).
QString firstFreeName(const QString &prefix, const QSet<QString> &used)
{
    // The loop ends, since the set is finite. With used {"metin1", "metin2"} and prefix "Metin",
    // it returns "Metin3".
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toCaseFolded()))
            return name;
    }
}

// Names of every object on every page, case-folded, so a new name is unique in the whole template,
// not just on the page in view.
QSet<QString> objectNames(const ReportTemplate &report)
{
    QSet<QString> names;
    for (const ReportPage &page : report.pages)
        for (const Band &band : page.bands)
            for (const ReportObject &o : band.objects)
                names.insert(o.name.toCaseFolded());
    return names;
}

}  // namespace

// One change of the template: the templates and the choices before and
// after it. Repeated nudges of the same choice merge into one step.
class DesignDocument::Step : public QUndoCommand {
public:
    Step(DesignDocument *doc, const QString &text, ReportTemplate before, ReportTemplate after, State stateBefore,
         State stateAfter, int mergeId)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_stateBefore(std::move(stateBefore)), m_stateAfter(std::move(stateAfter)), m_mergeId(mergeId)
    {
    }

    // QUndoStack::push calls redo right away, so pushing a Step is what puts the changed template
    // into the report; edit does not apply it itself.
    void redo() override { m_doc->restore(m_after, m_stateAfter); }
    void undo() override { m_doc->restore(m_before, m_stateBefore); }
    int id() const override { return m_mergeId; }

    // QUndoStack offers only a command with the same id, so the cast is to a Step. The merge
    // happens only when the next step starts from the page and choice this one ended with; a nudge
    // after choosing other objects starts a new step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const Step *>(other);
        if (next->m_stateBefore.selection != m_stateAfter.selection || next->m_stateBefore.page != m_stateAfter.page)
            return false;
        m_after = next->m_after;
        m_stateAfter = next->m_stateAfter;
        // Nudging 1 mm right and then 1 mm left gives back the first template; an obsolete command
        // is dropped from the stack.
        setObsolete(m_after == m_before);   // moved back to where it was: nothing to undo
        return true;
    }

private:
    DesignDocument *m_doc;
    ReportTemplate m_before;
    ReportTemplate m_after;
    State m_stateBefore;
    State m_stateAfter;
    int m_mergeId;
};

// A template without pages gets the new page written straight into the report, with no step, so
// the document starts unmodified.
DesignDocument::DesignDocument(Report &report, const ReportPage &newPage, const FontSpec &newFont, QObject *parent)
    : QObject(parent), m_report(report), m_newFont(newFont), m_newPage(newPage),
      m_undo(std::make_unique<QUndoStack>())
{
    if (m_report.reportTemplate().pages.isEmpty())
        m_report.reportTemplate().pages << m_newPage;
    // cleanChanged fires when the stack reaches or leaves its saved point (markSaved, or undoing
    // back to it), so listeners to changed also hear when isModified flips.
    connect(m_undo.get(), &QUndoStack::cleanChanged, this, [this] { emit changed(); });
}

DesignDocument::~DesignDocument() = default;

const ReportTemplate &DesignDocument::reportTemplate() const
{
    return m_report.reportTemplate();
}

const ReportPage &DesignDocument::page() const
{
    // setPageIndex checks the range and restore clamps the page, so the index is in range as long
    // as the template has pages.
    return reportTemplate().pages.at(m_state.page);
}

// Not a step: it drops the choice and the band in focus, and it ignores the page already in view
// or any index out of range.
void DesignDocument::setPageIndex(int index)
{
    if (index < 0 || index >= reportTemplate().pages.size() || index == m_state.page)
        return;
    m_state = State{index, {}, -1};
    emit pageChanged();
    emit selectionChanged();
}

bool DesignDocument::isModified() const
{
    // Unmodified whenever the stack stands at its saved index, also after undoing back to it.
    return !m_undo->isClean();
}

void DesignDocument::markSaved()
{
    m_undo->setClean();
}

// --- steps ---------------------------------------------------------------------------

void DesignDocument::edit(const QString &text, const std::function<void(ReportTemplate &)> &change, State after,
                          int mergeId)
{
    // `before` refers to the live template; only the copy is changed, so a throwing change leaves
    // the report and the stack untouched.
    const ReportTemplate &before = reportTemplate();
    ReportTemplate changed = before;
    change(changed);   // throws before anything is replaced
    // A change that changes nothing makes no step; only a different choice is applied, through
    // restore, so the signals still fire.
    if (changed == before) {
        if (after != m_state)
            restore(before, after);
        return;
    }
    // m_state is still the choice before; push runs redo, which restores `changed` and `after`.
    m_undo->push(new Step(this, text, before, std::move(changed), m_state, std::move(after), mergeId));
}

void DesignDocument::restore(const ReportTemplate &report, const State &state)
{
    m_report.reportTemplate() = report;
    const int pages = int(report.pages.size());
    State s = state;
    // With 3 pages a stored page 5 becomes 2; with no pages the bounds become 0..0.
    s.page = std::clamp(s.page, 0, std::max(0, pages - 1));
    const QVector<Band> &bands = report.pages.at(s.page).bands;
    // Drops references the template no longer holds, e.g. the new object's reference after undoing
    // its add.
    s.selection.erase(std::remove_if(s.selection.begin(), s.selection.end(),
                                     [&](ObjectRef r) {
                                         return r.band < 0 || r.band >= bands.size() || r.index < 0 ||
                                                r.index >= bands.at(r.band).objects.size();
                                     }),
                      s.selection.end());
    // A band index past the end becomes -1; the signals below compare the fitted state with the
    // old one.
    if (s.band >= bands.size())
        s.band = -1;
    const bool pageMoved = s.page != m_state.page;
    const bool choiceMoved = s.selection != m_state.selection || s.band != m_state.band;
    m_state = s;
    if (pageMoved)
        emit pageChanged();
    // changed is emitted on every restore; selectionChanged when the choice, band focus or page
    // moved.
    emit changed();
    if (choiceMoved || pageMoved)
        emit selectionChanged();
}

// --- choice --------------------------------------------------------------------------

const ReportObject *DesignDocument::object(ObjectRef ref) const
{
    // Null for any reference outside the page in view; callers use this to test a reference.
    const QVector<Band> &bands = page().bands;
    if (ref.band < 0 || ref.band >= bands.size() || ref.index < 0 || ref.index >= bands.at(ref.band).objects.size())
        return nullptr;
    return &bands.at(ref.band).objects.at(ref.index);
}

ReportObject &DesignDocument::objectOf(ReportTemplate &report, ObjectRef ref) const
{
    // No range check: callers pass references already checked by object(), select or restore.
    return pageOf(report).bands[ref.band].objects[ref.index];
}

// Drops references to missing objects and repeats while keeping the order, so the first stays the
// primary. The band focus follows the first chosen object, and an empty choice keeps it; nothing
// is emitted when nothing changed, and no step is made.
void DesignDocument::select(const Selection &selection)
{
    Selection valid;
    for (ObjectRef r : selection)
        if (object(r) && !valid.contains(r))
            valid << r;
    int band = m_state.band;
    if (!valid.isEmpty())
        band = valid.first().band;
    if (valid == m_state.selection && band == m_state.band)
        return;
    m_state.selection = valid;
    m_state.band = band;
    emit selectionChanged();
}

void DesignDocument::toggle(ObjectRef ref)
{
    Selection s = m_state.selection;
    // Removing may make another object primary; adding goes to the end and keeps the primary.
    if (s.contains(ref))
        s.removeAll(ref);
    else
        s << ref;
    select(s);
}

void DesignDocument::selectAll()
{
    Selection all;
    const QVector<Band> &bands = page().bands;
    for (int b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands.at(b).objects.size(); ++i)
            all << ObjectRef{b, i};
    select(all);
}

// Any index past the last band becomes -1 (negative ones stay). The choice is cleared, so focusing
// a band and choosing objects exclude each other.
void DesignDocument::setCurrentBand(int band)
{
    if (band >= page().bands.size())
        band = -1;
    // Only a repeat of the same band with nothing chosen is ignored.
    if (band == m_state.band && m_state.selection.isEmpty())
        return;
    m_state.band = band;
    m_state.selection.clear();
    emit selectionChanged();
}

QRectF DesignDocument::sheetRect(ObjectRef ref) const
{
    const ReportObject *o = object(ref);
    return o ? layout().toSheet(ref.band, o->rect) : QRectF();
}

ObjectRef DesignDocument::objectAt(const QPointF &p) const
{
    const DesignLayout l = layout();
    const QVector<Band> &bands = page().bands;
    // The last drawn is on top: bands from the bottom, objects from the end.
    for (int b = int(bands.size()) - 1; b >= 0; --b) {
        const QVector<ReportObject> &objects = bands.at(b).objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            QRectF r = l.toSheet(b, objects.at(i).rect);
            if (objects.at(i).kind == ObjectKind::Line || r.width() < 2 * kHitTolerance ||
                r.height() < 2 * kHitTolerance)
                r.adjust(-kHitTolerance, -kHitTolerance, kHitTolerance, kHitTolerance);
            if (r.contains(p))
                return {b, i};
        }
    }
    // Nothing hit: the default reference, which isValid reports as invalid.
    return {};
}

Selection DesignDocument::objectsIn(const QRectF &area) const
{
    const DesignLayout l = layout();
    // Normalized, so a rubber band dragged up or left works too.
    const QRectF a = area.normalized();
    Selection found;
    const QVector<Band> &bands = page().bands;
    for (int b = 0; b < bands.size(); ++b) {
        for (int i = 0; i < bands.at(b).objects.size(); ++i) {
            const QRectF r = l.toSheet(b, bands.at(b).objects.at(i).rect);
            // Touching counts, also for lines without height.
            if (r.left() <= a.right() && r.right() >= a.left() && r.top() <= a.bottom() && r.bottom() >= a.top())
                found << ObjectRef{b, i};
        }
    }
    return found;
}

// --- grid ----------------------------------------------------------------------------

void DesignDocument::setGridStep(double mm)
{
    // Zero, negative, NaN and infinite steps are ignored, so snap never divides by zero.
    if (mm > 0 && std::isfinite(mm))
        m_gridStep = mm;
}

double DesignDocument::snap(double mm) const
{
    if (!m_snap)
        return mm;
    // With a 2.5 mm step, 6.3 gives round(2.52) = 3, so 7.5.
    return std::round(mm / m_gridStep) * m_gridStep;
}

QRectF DesignDocument::snapped(const QRectF &r) const
{
    const double left = snap(r.left());
    const double top = snap(r.top());
    // Each edge snaps on its own, so the size can change: left 1.2 and right 4.4 with a 1 mm step
    // become 1 and 4, 3 mm wide.
    return QRectF(QPointF(left, top), QPointF(snap(r.right()), snap(r.bottom())));
}

// --- objects -------------------------------------------------------------------------

void DesignDocument::checkBand(int band) const
{
    // Also thrown for -1 (no band in focus); callers check before edit, so nothing is pushed.
    if (band < 0 || band >= page().bands.size())
        throw ReportError(QStringLiteral("Nesneler bir bandın içine konur; önce bir bant ekleyin."));
}

QString DesignDocument::uniqueObjectName(const ReportTemplate &report, ObjectKind kind) const
{
    return firstFreeName(objectPrefix(kind), objectNames(report));
}

QString DesignDocument::uniqueBandName(const ReportTemplate &report, BandKind kind) const
{
    QSet<QString> used;
    for (const ReportPage &p : report.pages)
        for (const Band &b : p.bands)
            used.insert(b.name.toCaseFolded());
    return firstFreeName(bandPrefix(kind), used);
}

ReportObject DesignDocument::newObject(const ReportTemplate &report, ObjectKind kind) const
{
    ReportObject o;
    o.kind = kind;
    o.name = uniqueObjectName(report, kind);
    o.font = m_newFont;
    if (kind == ObjectKind::Barcode)
        o.text = QStringLiteral("12345678");
    return o;
}

// The rectangle is in band coordinates; it is snapped, kept at least kSmallest (lines may stay 0
// in one direction) and moved to non-negative coordinates with its size kept.
ObjectRef DesignDocument::addObject(ObjectKind kind, int band, const QRectF &bandRect)
{
    checkBand(band);
    QRectF r = bandRect.normalized();
    // Only when empty in both directions: a drag with width only, such as a horizontal line, keeps
    // its size; setSize keeps the top-left corner.
    if (r.width() <= 0 && r.height() <= 0)
        r.setSize(usualSize(kind));
    r = snapped(r);
    if (kind != ObjectKind::Line) {
        r.setWidth(std::max(r.width(), kSmallest));
        r.setHeight(std::max(r.height(), kSmallest));
    }
    r.moveTo(std::max(0.0, r.left()), std::max(0.0, r.top()));
    // place appends, so the new object's index is the band's current count; the name is made
    // inside the change from the copy.
    const ObjectRef ref{band, int(page().bands.at(band).objects.size())};
    edit(QStringLiteral("Nesne ekle"),
         [&](ReportTemplate &t) {
             ReportObject o = newObject(t, kind);
             o.rect = r;
             place(pageOf(t).bands[band], o);
         },
         State{m_state.page, {ref}, band});
    return ref;
}

// Snaps the position, gives the usual text size and wraps the expression in brackets: "Page#"
// becomes "[Page#]".
ObjectRef DesignDocument::addExpressionText(int band, const QPointF &bandPos, const QString &expression)
{
    checkBand(band);
    const QPointF at(std::max(0.0, snap(bandPos.x())), std::max(0.0, snap(bandPos.y())));
    const ObjectRef ref{band, int(page().bands.at(band).objects.size())};
    edit(QStringLiteral("Alan ekle"),
         [&](ReportTemplate &t) {
             ReportObject o = newObject(t, ObjectKind::Text);
             o.rect = QRectF(at, usualSize(ObjectKind::Text));
             o.text = QLatin1Char('[') + expression + QLatin1Char(']');
             place(pageOf(t).bands[band], o);
         },
         State{m_state.page, {ref}, band});
    return ref;
}

ObjectRef DesignDocument::addFieldText(int band, const QPointF &bandPos, const QString &dataset, const QString &field)
{
    return addExpressionText(band, bandPos, fieldExpression(dataset, field));
}

void DesignDocument::deleteSelection()
{
    if (m_state.selection.isEmpty())
        return;
    // Refs {0,1} and {0,3}: removing 3 first keeps 1 right; removing 1 first would shift 3 to 2
    // and remove the wrong object. The choice empties and the band focus stays.
    Selection doomed = m_state.selection;
    // From the back, so the places of the others stay right while removing.
    std::sort(doomed.begin(), doomed.end(), [](ObjectRef a, ObjectRef b) {
        return a.band != b.band ? a.band > b.band : a.index > b.index;
    });
    edit(QStringLiteral("Sil"),
         [&](ReportTemplate &t) {
             for (ObjectRef r : doomed)
                 pageOf(t).bands[r.band].objects.removeAt(r.index);
         },
         State{m_state.page, {}, m_state.band});
}

// After the caller's move, each rectangle is kept at least its kind's least size and moved back to
// non-negative coordinates with its size kept, so a nudge left stops at 0. The choice does not
// change, which lets repeated nudges merge.
void DesignDocument::moveRects(const QString &text, int mergeId, const std::function<QRectF(const QRectF &)> &move)
{
    if (m_state.selection.isEmpty())
        return;
    const Selection chosen = m_state.selection;
    edit(text,
         [&](ReportTemplate &t) {
             for (ObjectRef r : chosen) {
                 ReportObject &o = objectOf(t, r);
                 o.rect = move(o.rect);
                 const double least = smallest(o.kind);
                 o.rect.setWidth(std::max(o.rect.width(), least));
                 o.rect.setHeight(std::max(o.rect.height(), least));
                 o.rect.moveTo(std::max(0.0, o.rect.left()), std::max(0.0, o.rect.top()));
             }
         },
         m_state, mergeId);
}

void DesignDocument::nudgeSelection(double dx, double dy)
{
    moveRects(QStringLiteral("Taşı"), kNudge, [&](const QRectF &r) { return r.translated(dx, dy); });
}

void DesignDocument::growSelection(double dw, double dh)
{
    moveRects(QStringLiteral("Boyutlandır"), kGrow,
              [&](const QRectF &r) { return QRectF(r.topLeft(), QSizeF(r.width() + dw, r.height() + dh)); });
}

// Only the primary object is snapped; the same offset moves the whole choice, so the others keep
// their places relative to it. Example with a 1 mm step: the primary at band x 10.3, dragged 5 mm
// right, lands at 15.3, snaps to 15, and the offset is 4.7.
QPointF DesignDocument::dragOffset(const QPointF &raw) const
{
    const ReportObject *first = object(primary());
    if (!first)
        return {};
    const DesignLayout l = layout();
    const QPointF from = l.toSheet(primary().band, first->rect.topLeft());
    const int band = l.bandFor(from + raw);
    const QPointF local = l.toBand(band, from + raw);
    const QPointF landed(std::max(0.0, snap(local.x())), std::max(0.0, snap(local.y())));
    return l.toSheet(band, landed) - from;
}

void DesignDocument::dragSelection(const QPointF &raw)
{
    if (m_state.selection.isEmpty())
        return;
    const QPointF offset = dragOffset(raw);
    // A drag that lands the primary where it was makes no step.
    if (offset.isNull())
        return;
    const DesignLayout l = layout();
    struct Move {
        ObjectRef from;
        int band;
        QPointF at;
    };
    QVector<Move> moves;
    for (ObjectRef r : m_state.selection) {
        // Each object finds its own band from its own new sheet position, so one drag can spread
        // the choice over several bands.
        const QPointF to = l.toSheet(r.band, object(r)->rect.topLeft()) + offset;
        const int band = l.bandFor(to);
        const QPointF local = l.toBand(band, to);
        moves << Move{r, band, QPointF(std::max(0.0, local.x()), std::max(0.0, local.y()))};
    }
    // Worked out before the step is made: the step needs the choice it leaves.
    ReportTemplate moved = reportTemplate();
    State after = m_state;
    QVector<Band> &bands = pageOf(moved).bands;
    // Objects that change band leave their old one (from the back) and join
    // the end of the new one, so they stand on top there.
    QVector<int> leaving;
    for (int i = 0; i < moves.size(); ++i) {
        const Move &m = moves.at(i);
        if (m.band == m.from.band)
            bands[m.band].objects[m.from.index].rect.moveTopLeft(m.at);
        else
            leaving << i;
    }
    // Taken out from the back, as in deleteSelection, so each index is still right when its object
    // is taken.
    QVector<int> removal = leaving;
    std::sort(removal.begin(), removal.end(), [&](int a, int b) {
        const ObjectRef &x = moves.at(a).from, &y = moves.at(b).from;
        return x.band != y.band ? x.band > y.band : x.index > y.index;
    });
    // Keyed by the move's index, so each taken object finds its target band and place again.
    QHash<int, ReportObject> taken;
    for (int i : std::as_const(removal))
        taken.insert(i, bands[moves.at(i).from.band].objects.takeAt(moves.at(i).from.index));
    // Where everything stands now, in the order the choice had.
    after.selection = Selection(moves.size());
    for (int i = 0; i < moves.size(); ++i) {
        const Move &m = moves.at(i);
        if (m.band != m.from.band)
            continue;
        // Objects staying in a band move down by one for each earlier object leaving it: with
        // objects 0 to 3 and the choice {1,3}, where 1 leaves and 3 stays, 3 becomes 2.
        int shift = 0;
        for (int j : std::as_const(leaving))
            if (moves.at(j).from.band == m.from.band && moves.at(j).from.index < m.from.index)
                ++shift;
        after.selection[i] = ObjectRef{m.band, m.from.index - shift};
    }
    for (int i : std::as_const(leaving)) {
        ReportObject o = taken.value(i);
        o.rect.moveTopLeft(moves.at(i).at);
        bands[moves.at(i).band].objects << o;
        // Appended, so its index is the new count minus one.
        after.selection[i] = ObjectRef{moves.at(i).band, int(bands[moves.at(i).band].objects.size()) - 1};
    }
    // The band focus follows the first chosen object.
    after.band = after.selection.first().band;
    // The template was changed outside the change function, so this only replaces it; if nothing
    // really moved, edit compares equal templates and makes no step.
    edit(QStringLiteral("Taşı"), [&](ReportTemplate &t) { t = moved; }, after);
}

// The handle decides which edges move; each moved edge is snapped and then kept at least the
// kind's least size from the opposite one, and left and top at least 0. Example: left 10, right
// 40, Left handle dragged 35 mm with least 1: 45 is clamped to 39. Right and bottom have no upper
// bound, and Handle::None gives the rectangle back.
QRectF DesignDocument::resizedRect(ObjectRef ref, Handle handle, const QPointF &raw) const
{
    const ReportObject *o = object(ref);
    if (!o)
        return {};
    double left = o->rect.left(), top = o->rect.top(), right = o->rect.right(), bottom = o->rect.bottom();
    const bool moveLeft = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool moveRight = handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool moveTop = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool moveBottom = handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    const double least = smallest(o->kind);
    if (moveLeft)
        left = std::clamp(snap(left + raw.x()), 0.0, right - least);
    if (moveRight)
        right = std::max(snap(right + raw.x()), left + least);
    if (moveTop)
        top = std::clamp(snap(top + raw.y()), 0.0, bottom - least);
    if (moveBottom)
        bottom = std::max(snap(bottom + raw.y()), top + least);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Only one object is resized; the choice stays if it holds ref, else becomes ref alone, and the
// band focus goes to ref's band. No merge id, so each call is its own step.
void DesignDocument::resizeObject(ObjectRef ref, Handle handle, const QPointF &raw)
{
    if (!object(ref))
        return;
    const QRectF r = resizedRect(ref, handle, raw);
    edit(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) { objectOf(t, ref).rect = r; },
         State{m_state.page, m_state.selection.contains(ref) ? m_state.selection : Selection{ref}, ref.band});
}

// Needs at least two chosen objects. Rectangles are in band coordinates, so Top aligns the top
// within each object's own band. The primary also runs through the move but stays where it is.
void DesignDocument::align(Alignment alignment)
{
    const ReportObject *first = object(primary());
    if (!first || m_state.selection.size() < 2)
        return;
    const QRectF ref = first->rect;
    moveRects(QStringLiteral("Hizala"), -1, [&](const QRectF &r) {
        QRectF n = r;
        switch (alignment) {
        case Alignment::Left: n.moveLeft(ref.left()); break;
        case Alignment::Right: n.moveRight(ref.right()); break;
        case Alignment::Top: n.moveTop(ref.top()); break;
        case Alignment::Bottom: n.moveBottom(ref.bottom()); break;
        // Reference center x 50, width 20: left becomes 40.
        case Alignment::HorizontalCenter: n.moveLeft(ref.center().x() - r.width() / 2); break;
        case Alignment::VerticalCenter: n.moveTop(ref.center().y() - r.height() / 2); break;
        case Alignment::SameWidth: n.setWidth(ref.width()); break;
        case Alignment::SameHeight: n.setHeight(ref.height()); break;
        }
        return n;
    });
}

// --- properties ----------------------------------------------------------------------

QVariant DesignDocument::selectionValue(const QString &property) const
{
    const ReportObject *o = object(primary());
    return o ? objectValue(*o, property) : QVariant();
}

void DesignDocument::setSelectionValue(const QString &property, const QVariant &value)
{
    if (m_state.selection.isEmpty())
        return;
    // A name must be unique, so only the primary gets it; other properties go to every chosen
    // object.
    const Selection targets = property == key::name ? Selection{primary()} : m_state.selection;
    edit(QStringLiteral("Özellik"),
         [&](ReportTemplate &t) {
             for (ObjectRef r : targets)
                 setObjectValue(objectOf(t, r), property, value);
             // The count includes the renamed object itself, so more than one means another
             // object, on any page, has the name without regard to case; throwing discards the
             // copy.
             if (property == key::name) {
                 const QString name = objectOf(t, targets.first()).name;
                 int same = 0;
                 for (const ReportPage &p : t.pages)
                     for (const Band &b : p.bands)
                         for (const ReportObject &o : b.objects)
                             same += o.name.compare(name, Qt::CaseInsensitive) == 0;
                 if (same > 1)
                     throw ReportError(QStringLiteral("\"%1\" adında başka bir nesne var.").arg(name));
             }
         },
         m_state);
}

QVariant DesignDocument::bandValue(int band, const QString &property) const
{
    if (band < 0 || band >= page().bands.size())
        return {};
    return design::bandValue(page().bands.at(band), property);
}

void DesignDocument::setBandValue(int band, const QString &property, const QVariant &value)
{
    // An index outside the page's bands throws before any copy is made.
    checkBand(band);
    edit(QStringLiteral("Bant özelliği"),
         [&](ReportTemplate &t) { design::setBandValue(pageOf(t).bands[band], property, value); }, m_state);
}

QVariant DesignDocument::pageValue(const QString &property) const
{
    // The page in view is passed by index.
    return design::pageValue(reportTemplate(), m_state.page, property);
}

void DesignDocument::setPageValue(const QString &property, const QVariant &value)
{
    edit(QStringLiteral("Sayfa ayarı"),
         [&](ReportTemplate &t) { design::setPageValue(t, m_state.page, property, value); }, m_state);
}

// --- bands ---------------------------------------------------------------------------

int DesignDocument::addBand(BandKind kind)
{
    const QVector<Band> &bands = page().bands;
    // Refused before any copy, so a refused band leaves no step.
    if (printedOnce(kind)) {
        for (const Band &b : bands)
            if (b.kind == kind)
                throw ReportError(QStringLiteral("Bu sayfada zaten bir \"%1\" bandı var; rapor her sayfada "
                                                 "bu banttan yalnız birini basar.")
                                      .arg(bandKindCaption(kind)));
    }
    // After the last band whose kind ranks at or before the new one: with ranks 0, 1, 6 and a new
    // rank 3, at is 2, between the bands of rank 1 and 6.
    int at = 0;
    for (int i = 0; i < bands.size(); ++i)
        if (rank(bands.at(i).kind) <= rank(kind))
            at = i + 1;
    edit(QStringLiteral("Bant ekle"),
         [&](ReportTemplate &t) {
             Band band;
             band.kind = kind;
             band.name = uniqueBandName(t, kind);
             // A data band starts 5 mm high and bound to the dataset named here; others start 10
             // mm high.
             band.height = kind == BandKind::MasterData ? 5 : 10;
             if (kind == BandKind::MasterData)
                 band.dataset = QStringLiteral("Fr_Rapor_Ust");
             pageOf(t).bands.insert(at, band);
         },
         State{m_state.page, {}, at});
    return at;
}

void DesignDocument::removeBand(int band)
{
    checkBand(band);
    const int remaining = int(page().bands.size()) - 1;
    // remaining is the count after removal: of 3 bands, removing 2 focuses 1 and removing 0
    // focuses 0; removing the only band leaves -1. The band's objects go with it.
    edit(QStringLiteral("Bant sil"), [&](ReportTemplate &t) { pageOf(t).bands.removeAt(band); },
         State{m_state.page, {}, std::min(band, remaining - 1)});
}

void DesignDocument::moveBand(int band, int step)
{
    checkBand(band);
    const int to = band + step;
    // A target outside the page, or a step of 0, is ignored; the focus follows the moved band.
    if (to < 0 || to >= page().bands.size() || step == 0)
        return;
    edit(QStringLiteral("Bant sırası"), [&](ReportTemplate &t) { pageOf(t).bands.move(band, to); },
         State{m_state.page, {}, to});
}

void DesignDocument::setBandHeight(int band, double height)
{
    // A negative height becomes 0 before it goes through setBandValue.
    setBandValue(band, key::height, std::max(0.0, height));
}

// --- pages ---------------------------------------------------------------------------

void DesignDocument::addPage()
{
    // The name comes from the page count and is not checked against existing names; restore emits
    // pageChanged for the new page.
    const int at = int(reportTemplate().pages.size());
    edit(QStringLiteral("Sayfa ekle"),
         [&](ReportTemplate &t) {
             ReportPage p = m_newPage;
             p.name = QStringLiteral("Sayfa%1").arg(at + 1);
             t.pages << p;
         },
         State{at, {}, -1});
}

void DesignDocument::removePage()
{
    // Refused before any copy, so the template always keeps a page.
    if (reportTemplate().pages.size() < 2)
        throw ReportError(QStringLiteral("Raporun son sayfası silinemez."));
    const int doomed = m_state.page;
    edit(QStringLiteral("Sayfa sil"), [&](ReportTemplate &t) { t.pages.removeAt(doomed); },
         State{std::max(0, doomed - 1), {}, -1});
}

}  // namespace reports::design
