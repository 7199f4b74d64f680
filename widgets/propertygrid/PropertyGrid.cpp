/*
 * Shows a record's fields as rows that the grid paints itself, with at most one live editor widget
 * laid over the value column of the focused row. Rows hold a caption, a field and an editor
 * description, and report every change through their changed signal, which makes the grid re-lay
 * out and, when needed, rebuild the editor. Data goes through a PropertyRecord: either a
 * DatasetRecord the grid owns for a data source's dataset, or one the caller passes in. Typed
 * values go editor, commitEditor, record->setValue; the record's changed signal then repaints and
 * reloads an unmodified editor. Moving the focus commits or reverts, closes and reopens the
 * editor, with m_switching and m_committing stopping the focus and write handlers from re-entering
 * meanwhile.
 */
#include "widgets/propertygrid/PropertyGrid.h"

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/propertygrid/PropertyGridAccessible.h"
#include "widgets/propertygrid/PropertyRecord.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace widgets {

namespace {

// Screen readers name the open editor after its row.
void nameAfterRow(RowEditor *editor, const PropertyRow *row)
{
    // Both the editor and its inner focus widget get the caption, because the keyboard focus is
    // always set on the inner widget while the grid places and shows the outer one.
    editor->setAccessibleName(row->caption());
    editor->focusWidget()->setAccessibleName(row->caption());
}

// Null matches only null, and same-typed values use QVariant's own ==. Two values of different
// non-string types are compared as doubles, so int 5 and double 5.0 match. commitEditor uses this
// to skip writes that would change nothing.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.metaType() == b.metaType())
        return a == b;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    // Strings are kept out of the numeric match, so text such as "05" beside the number 5 is not
    // taken as equal just because both parse to 5.0; they fall through to QVariant ==.
    if (okA && okB && a.metaType().id() != QMetaType::QString && b.metaType().id() != QMetaType::QString)
        return da == db;
    return a == b;
}

// The current row of a dataset as the record a grid edits.
class DatasetRecord : public PropertyRecord {
public:
    // Every dataset signal that can change what the current row shows, including its destruction,
    // becomes the record's single changed signal. After destruction the QPointer is null and
    // hasRecord returns false.
    explicit DatasetRecord(db::Dataset *dataset) : m_dataset(dataset)
    {
        auto changed = [this] { emit PropertyRecord::changed(); };
        connect(dataset, &db::Dataset::reset, this, changed);
        connect(dataset, &db::Dataset::rowChanged, this, changed);
        connect(dataset, &db::Dataset::currentRowChanged, this, changed);
        connect(dataset, &db::Dataset::stateChanged, this, changed);
        connect(dataset, &db::Dataset::rowInserted, this, changed);
        connect(dataset, &db::Dataset::rowRemoved, this, changed);
        connect(dataset, &db::Dataset::filterChanged, this, changed);
        connect(dataset, &QObject::destroyed, this, changed);
    }

    // A row counts as present while the dataset is in edit state even when currentRow() is -1.
    bool hasRecord() const override
    {
        db::Dataset *ds = m_dataset;
        return ds && ds->isActive() && (ds->currentRow() >= 0 || ds->isEditing());
    }
    bool hasField(const QString &field) const override { return m_dataset && m_dataset->hasField(field); }
    QVariant value(const QString &field) const override { return m_dataset->value(field); }
    // The dataset's own format: date-times, display formats, trimmed CHAR text.
    QString displayText(const QString &field) const override { return m_dataset->displayText(field); }
    void setValue(const QString &field, const QVariant &value) override { m_dataset->setValue(field, value); }

private:
    QPointer<db::Dataset> m_dataset;
};

}  // namespace

// --- rows ------------------------------------------------------------------------

PropertyRow::PropertyRow(Kind kind, const QString &name, const QString &caption, const QString &field,
                         const EditorProperties &properties, PropertyGrid *grid)
    : QObject(grid), m_kind(kind), m_caption(caption), m_field(field), m_properties(properties)
{
    // The object name is what row() and focusRow() look rows up by; with duplicate names row()
    // finds the first one added.
    setObjectName(name);
    // Categories start unfocusable, and setFocusable refuses to change that, so canFocus stays
    // false for them.
    if (kind == Kind::Category)
        m_focusable = false;
    rebuildLookup();
}

// The old LookupList, a child of the row, is deleted before a new one is built. A list is built
// only for editor rows of Lookup kind whose listSource still exists. Its changed signal is
// forwarded as the row's, so the grid repaints when the list data changes.
void PropertyRow::rebuildLookup()
{
    delete m_lookup;
    m_lookup = nullptr;
    if (m_kind == Kind::Editor && m_properties.kind == EditorKind::Lookup && m_properties.listSource) {
        m_lookup = new LookupList(m_properties.listSource, m_properties.keyField, m_properties.listField, this);
        connect(m_lookup, &LookupList::changed, this, &PropertyRow::changed);
    }
}

// Unlike the visibility, read-only and focusable setters, caption, height and style changes always
// notify, even when the value is the same.
void PropertyRow::setCaption(const QString &caption)
{
    m_caption = caption;
    emit changed();
}

void PropertyRow::setProperties(const EditorProperties &properties)
{
    m_properties = properties;
    rebuildLookup();
    emit changed();
}

void PropertyRow::setVisible(bool visible)
{
    // The guard keeps a repeated call from running the grid's rowChanged and relayout again.
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void PropertyRow::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit changed();
}

void PropertyRow::setFocusable(bool focusable)
{
    if (m_focusable == focusable || isCategory())
        return;
    m_focusable = focusable;
    emit changed();
}

void PropertyRow::setHeight(int height)
{
    m_height = height;
    emit changed();
}

void PropertyRow::setStyle(const RowStyle &style)
{
    m_style = style;
    emit changed();
}

// --- grid ------------------------------------------------------------------------

PropertyGrid::PropertyGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The grid itself takes the keyboard focus and forwards it to the editor. The viewport takes
    // none, so clicks go to mousePressEvent instead of moving the focus into the viewport.
    installPropertyGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // Off by default to match m_scrollBars; setScrollBarsVisible turns the vertical bar on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The category font stays unset, and paintEvent then uses the grid's font in bold.
    m_categoryStyle.background = QColor(0xD4, 0xD0, 0xC8);
    m_categoryStyle.textColor = QColor(Qt::black);
}

PropertyGrid::~PropertyGrid()
{
    // No writes and no reloads while the window tears down: the editor dies
    // with the viewport, after this object has stopped being a PropertyGrid.
    if (m_recordConnection)
        disconnect(m_recordConnection);
    if (m_sourceConnection)
        disconnect(m_sourceConnection);
    if (m_editor) {
        // With the modified flag cleared, a commitEditor reached from the editor losing the focus
        // during teardown returns at once without writing, and removing the filter keeps
        // eventFilter from running for it.
        m_editor->setModified(false);
        m_editor->focusWidget()->removeEventFilter(this);
    }
}

// Rows are QObject children of the grid and die with it. Running rowChanged at once focuses the
// first focusable row when none is focused: a category added alone leaves m_focused at -1, and the
// first editor row added after it becomes focused and opens its editor.
PropertyRow *PropertyGrid::append(PropertyRow *row)
{
    m_rows << row;
    connect(row, &PropertyRow::changed, this, &PropertyGrid::rowChanged);
    rowChanged();
    return row;
}

PropertyRow *PropertyGrid::addCategory(const QString &name, const QString &caption)
{
    return append(new PropertyRow(PropertyRow::Kind::Category, name, caption, QString(), {}, this));
}

PropertyRow *PropertyGrid::addRow(const QString &name, const QString &caption, const QString &field,
                                  const EditorProperties &properties)
{
    return append(new PropertyRow(PropertyRow::Kind::Editor, name, caption, field, properties, this));
}

PropertyRow *PropertyGrid::row(const QString &name) const
{
    for (PropertyRow *r : m_rows)
        if (r->objectName() == name)
            return r;
    return nullptr;
}

PropertyRow *PropertyGrid::focusedRow() const
{
    return m_focused >= 0 && m_focused < m_rows.size() ? m_rows.at(m_focused) : nullptr;
}

// Runs for any row's change, not only the focused row's.
void PropertyGrid::rowChanged()
{
    PropertyRow *focused = focusedRow();
    if (!focused || !focused->canFocus()) {
        // The focused row went away (hidden, made read-only): the next one takes over.
        const bool hadFocus = m_editor && m_editor->focusWidget()->hasFocus();
        // The search goes downward first, then upward from the old position; with nothing focused
        // it scans from the top, then back from the end (m_rows.size()). The keyboard focus
        // follows only when the editor had it.
        int next = nextFocusable(m_focused < 0 ? -1 : m_focused, 1);
        if (next < 0)
            next = nextFocusable(m_focused < 0 ? int(m_rows.size()) : m_focused, -1);
        setFocusedIndex(next, hadFocus);
    } else if (m_editor && m_editor->properties().kind != focused->properties().kind) {
        const bool hadFocus = m_editor->focusWidget()->hasFocus();
        closeEditor();
        openEditor();
        if (hadFocus && m_editor)
            m_editor->focusWidget()->setFocus(Qt::OtherFocusReason);
    }
    // The caption may have changed, so the open editor is renamed on every row change.
    if (m_editor && focusedRow())
        nameAfterRow(m_editor, focusedRow());
    updateLayout();
}

// --- data ------------------------------------------------------------------------

void PropertyGrid::setDataSource(db::DataSource *source)
{
    // The previous source's connection is dropped so an old source no longer rebinds the grid. The
    // new one rebinds whenever the source switches datasets.
    if (m_sourceConnection)
        disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, &db::DataSource::datasetChanged, this,
                                     [this](db::Dataset *ds) { bindDataset(ds); });
    bindDataset(source ? source->dataset() : nullptr);
}

db::DataSource *PropertyGrid::dataSource() const
{
    return m_source;
}

db::Dataset *PropertyGrid::dataset() const
{
    return m_dataset;
}

// bindRecord runs before m_datasetRecord is reset, so a value still in the editor is written into
// the owned dataset record while that record still exists. With m_dataset null, openEditor sets no
// maximum length for a foreign record.
void PropertyGrid::setRecord(PropertyRecord *record)
{
    if (m_sourceConnection)
        disconnect(m_sourceConnection);
    m_source = nullptr;
    m_dataset = nullptr;
    bindRecord(record);
    m_datasetRecord.reset();
}

PropertyRecord *PropertyGrid::record() const
{
    return m_record;
}

void PropertyGrid::bindDataset(db::Dataset *dataset)
{
    // The new wrapper is built first, but the old one stays in m_datasetRecord until bindRecord
    // has committed the pending edit into it; the move then destroys it. A null dataset leaves
    // m_record null.
    auto wrapped = dataset ? std::make_unique<DatasetRecord>(dataset) : nullptr;
    m_dataset = dataset;
    bindRecord(wrapped.get());
    m_datasetRecord = std::move(wrapped);
}

void PropertyGrid::bindRecord(PropertyRecord *record)
{
    // What was typed belongs to the record it was typed for.
    if (!commitEditor())
        revertEditor();
    if (m_recordConnection)
        disconnect(m_recordConnection);
    m_record = record;
    if (record)
        m_recordConnection = connect(record, &PropertyRecord::changed, this, &PropertyGrid::recordChanged);
    // Runs once right away, so the rows and an open editor show the new record without waiting for
    // a signal.
    recordChanged();
}

void PropertyGrid::recordChanged()
{
    viewport()->update();
    announcePropertyGridValues(this);
    // A modified editor is not reloaded, so the dataset's own signals never overwrite what the
    // operator is typing.
    if (m_editor && !m_editor->isModified())
        loadEditor();
}

bool PropertyGrid::hasCurrentRecord() const
{
    return m_record && m_record->hasRecord();
}

QVariant PropertyGrid::currentValue(const PropertyRow *row) const
{
    // Categories, a missing record and a field the record lacks all give a null QVariant.
    if (!row || row->isCategory() || !hasCurrentRecord() || !m_record->hasField(row->field()))
        return {};
    return m_record->value(row->field());
}

QString PropertyGrid::displayText(const QString &rowName) const
{
    const PropertyRow *r = row(rowName);
    if (!r)
        return {};
    if (r->isCategory())
        return r->caption();
    const EditorProperties &p = r->properties();
    // Text, ButtonText and Formatted rows without their own format take the record's display text;
    // every other kind is formatted by editorDisplayText from the raw value and the row's lookup
    // list.
    const bool datasetFormat = p.kind == EditorKind::Text || p.kind == EditorKind::ButtonText ||
                               (p.kind == EditorKind::Formatted && p.displayFormat.isEmpty());
    if (datasetFormat) {
        if (!hasCurrentRecord() || !m_record->hasField(r->field()))
            return {};
        // The dataset's own format: date-times, display formats, trimmed CHAR text.
        const QString text = m_record->displayText(r->field());
        return p.masked ? maskedText(text) : text;
    }
    return editorDisplayText(p, currentValue(r), r->lookupList());
}

// --- look ------------------------------------------------------------------------

void PropertyGrid::setCaptionWidth(int width)
{
    m_captionWidth = width;
    updateLayout();
}

void PropertyGrid::setDefaultRowHeight(int height)
{
    m_rowHeight = height;
    updateLayout();
}

// A row's own height wins. Otherwise a category uses its own font, then the category default font,
// then the grid's font, plus 4 pixels, and an editor row uses the grid font plus 2. Neither goes
// below the default height: with the default 18 and a font 16 pixels high, a category gets 20 and
// an editor row 18.
int PropertyGrid::rowHeight(const PropertyRow *row) const
{
    if (row->height() > 0)
        return row->height();
    if (row->isCategory()) {
        const QFont f = row->style().font ? *row->style().font
                        : m_categoryStyle.font ? *m_categoryStyle.font
                                               : font();
        return qMax(m_rowHeight, QFontMetrics(f).height() + 4);
    }
    return qMax(m_rowHeight, fontMetrics().height() + 2);
}

void PropertyGrid::setValueColor(const QColor &color)
{
    m_valueColor = color;
    // The open editor is updated too, so it matches the values painted in the other rows.
    if (m_editor)
        m_editor->setValueLook(m_valueColor, m_valuesBold);
    viewport()->update();
}

void PropertyGrid::setValuesBold(bool bold)
{
    m_valuesBold = bold;
    if (m_editor)
        m_editor->setValueLook(m_valueColor, m_valuesBold);
    viewport()->update();
}

void PropertyGrid::setCategoryStyle(const RowStyle &style)
{
    m_categoryStyle = style;
    updateLayout();
}

void PropertyGrid::setScrollBarsVisible(bool visible)
{
    m_scrollBars = visible;
    setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The offset returns to 0, so a stale position does not come back when the bars are turned on
    // again.
    if (!visible)
        verticalScrollBar()->setValue(0);
    updateLayout();
}

void PropertyGrid::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    if (readOnly) {
        // A pending value is written, or dropped if it cannot be written, before the editor
        // closes. Turning read-only off reopens the editor without giving it the keyboard focus.
        if (!commitEditor())
            revertEditor();
        closeEditor();
    }
    m_readOnly = readOnly;
    if (!readOnly)
        openEditor();
    viewport()->update();
}

int PropertyGrid::contentHeight() const
{
    int h = 0;
    for (const PropertyRow *r : m_rows)
        if (r->isVisible())
            h += rowHeight(r);
    // The frame is counted on both sides, top and bottom.
    return h + 2 * frameWidth();
}

QSize PropertyGrid::sizeHint() const
{
    return {m_captionWidth + 200, contentHeight()};
}

QSize PropertyGrid::minimumSizeHint() const
{
    // The minimum height shows the whole content up to three default rows.
    return {m_captionWidth + 40, qMin(contentHeight(), 3 * m_rowHeight)};
}

QRect PropertyGrid::rowRect(const PropertyRow *row) const
{
    if (!row || !row->isVisible())
        return {};
    // Rows are stacked from the scroll offset; for example, with offset 0 and visible rows 18 and
    // 20 high, the second row gets y 18 and height 20.
    int y = m_scrollBars ? -verticalScrollBar()->value() : 0;
    for (const PropertyRow *r : m_rows) {
        if (!r->isVisible())
            continue;
        const int h = rowHeight(r);
        if (r == row)
            return {0, y, viewport()->width(), h};
        y += h;
    }
    return {};
}

PropertyRow *PropertyGrid::rowAt(const QPoint &pos) const
{
    int y = m_scrollBars ? -verticalScrollBar()->value() : 0;
    for (PropertyRow *r : m_rows) {
        if (!r->isVisible())
            continue;
        const int h = rowHeight(r);
        if (pos.y() >= y && pos.y() < y + h)
            return r;
        y += h;
    }
    return nullptr;
}

// Positions and heights may have changed, so the editor is moved and the size hints are refreshed.
void PropertyGrid::updateLayout()
{
    if (m_scrollBars) {
        // The range is the overflow: 300 pixels of rows in a 200-pixel viewport scroll from 0 to
        // 100.
        const int content = contentHeight() - 2 * frameWidth();
        verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(m_rowHeight);
    }
    placeEditor();
    updateGeometry();
    viewport()->update();
}

void PropertyGrid::ensureVisible(int index)
{
    if (!m_scrollBars || index < 0)
        return;
    // The scroll is by the smallest amount that shows the whole row: a top at -10 scrolls by -10,
    // and a bottom at 215 in a 200-pixel viewport scrolls by +16.
    const QRect r = rowRect(m_rows.at(index));
    if (r.isEmpty())
        return;
    QScrollBar *sb = verticalScrollBar();
    if (r.top() < 0)
        sb->setValue(sb->value() + r.top());
    else if (r.bottom() >= viewport()->height())
        sb->setValue(sb->value() + r.bottom() - viewport()->height() + 1);
}

// --- painting --------------------------------------------------------------------

void PropertyGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int width = viewport()->width();
    const QColor lineColor(0xA0, 0xA0, 0xA0);
    const QColor captionBack = palette().color(QPalette::Button);
    const QColor focusedBack = palette().color(QPalette::Highlight).lighter(175);
    QFont valueFont = font();
    valueFont.setBold(m_valuesBold);
    // Values in a disabled grid are drawn in a lighter shade of the value color.
    const QColor valueColor = isEnabled() ? m_valueColor : m_valueColor.lighter(150);

    int y = m_scrollBars ? -verticalScrollBar()->value() : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const PropertyRow *r = m_rows.at(i);
        if (!r->isVisible())
            continue;
        const int h = rowHeight(r);
        const QRect rect(0, y, width, h);
        y += h;
        // Rows above the view are skipped and the loop stops at the first row below it, but the y
        // offset still grows for each row.
        if (rect.bottom() < 0)
            continue;
        if (rect.top() >= viewport()->height())
            break;

        if (r->isCategory()) {
            const RowStyle &own = r->style();
            QFont f = own.font ? *own.font : m_categoryStyle.font ? *m_categoryStyle.font : font();
            // Bold applies only when neither the row nor the category style gives a font.
            if (!own.font && !m_categoryStyle.font)
                f.setBold(true);
            p.fillRect(rect, own.background.isValid() ? own.background : m_categoryStyle.background);
            p.setFont(f);
            p.setPen(own.textColor.isValid() ? own.textColor : m_categoryStyle.textColor);
            p.drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetrics(f).elidedText(r->caption(), Qt::ElideRight, rect.width() - 6));
            continue;
        }

        const QRect captionRect(0, rect.top(), m_captionWidth, h);
        const QRect valueRect(m_captionWidth + 1, rect.top(), width - m_captionWidth - 1, h);
        // The highlighted caption marks the focused row, but not in a read-only grid.
        p.fillRect(captionRect, i == m_focused && !m_readOnly ? focusedBack : captionBack);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(captionRect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(r->caption(), Qt::ElideRight, captionRect.width() - 6));
        p.fillRect(valueRect, palette().color(QPalette::Base));
        // The focused row's value is left unpainted while an editor is open, since the editor
        // covers it.
        if (!(m_editor && i == m_focused)) {
            p.setFont(valueFont);
            p.setPen(valueColor);
            const QRect textRect = valueRect.adjusted(3, 0, -3, 0);
            p.drawText(textRect, int(r->properties().alignment) | Qt::TextSingleLine,
                       QFontMetrics(valueFont).elidedText(displayText(r->objectName()), Qt::ElideRight,
                                                          textRect.width()));
        }
        // Vertical lines only: the caption column and the right edge.
        p.setPen(lineColor);
        p.drawLine(m_captionWidth, rect.top(), m_captionWidth, rect.bottom());
    }
}

void PropertyGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

// The deltas are ignored: painting and placeEditor recompute every position from the scroll bar's
// value, so only the editor needs moving.
void PropertyGrid::scrollContentsBy(int, int)
{
    placeEditor();
    viewport()->update();
}

void PropertyGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A font change alters row heights, so the full layout is redone.
    if (event->type() == QEvent::FontChange)
        updateLayout();
    else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

// --- focus and editing -----------------------------------------------------------

int PropertyGrid::nextFocusable(int from, int step) const
{
    // The scan starts one step past from, so from itself is never returned; a from of -1 with step
    // 1 starts at row 0. It returns -1 when no row in that direction can take the focus.
    for (int i = from + step; i >= 0 && i < m_rows.size(); i += step)
        if (m_rows.at(i)->canFocus())
            return i;
    return -1;
}

bool PropertyGrid::focusRow(const QString &name)
{
    PropertyRow *r = row(name);
    if (!r || !r->canFocus())
        return false;
    setFocusedIndex(indexOf(r), true);
    // A read-only grid opens no editor, so the grid itself takes the focus and shows the
    // highlight.
    if (!m_editor)
        setFocus(Qt::OtherFocusReason);
    return true;
}

void PropertyGrid::setFocusedIndex(int index, bool giveFocus)
{
    // Nothing is focused and nothing is asked for, so there is nothing to close or announce.
    if (index < 0 && m_focused < 0)
        return;
    // When the same row is asked for and its editor is already open (or the grid is read-only),
    // only the keyboard focus moves. The same row without an editor falls through and reopens one.
    if (index == m_focused && (m_editor || m_readOnly)) {
        if (giveFocus) {
            if (m_editor)
                m_editor->focusWidget()->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Switching rows never blocks: a value that cannot be written is dropped, unlike moveFocus,
    // which keeps the row.
    if (!commitEditor())
        revertEditor();
    {
        // While the editor closes and the next opens, the focus events they cause must neither
        // commit nor reopen an editor in focusInEvent.
        QScopedValueRollback<bool> switching(m_switching, true);
        closeEditor();
        m_focused = index;
        openEditor();
    }
    // ensureVisible may scroll, which already moves the editor; placeEditor still runs for the
    // case where nothing scrolled.
    ensureVisible(index);
    placeEditor();
    if (giveFocus && m_editor)
        m_editor->focusWidget()->setFocus(Qt::TabFocusReason);
    viewport()->update();
    // An index of -1 announces an empty row name.
    emit focusedRowChanged(focusedRow() ? focusedRow()->objectName() : QString());
}

void PropertyGrid::openEditor()
{
    PropertyRow *r = focusedRow();
    if (m_editor || m_readOnly || !r || !r->canFocus())
        return;
    RowEditor *e = createRowEditor(r->properties(), r->lookupList(), viewport());
    // The field length caps typing only when the grid is bound to a dataset.
    if (m_dataset)
        e->setMaxLength(m_dataset->fieldLength(r->field()));
    m_editor = e;
    nameAfterRow(e, r);
    e->setValueLook(m_valueColor, m_valuesBold);
    e->focusWidget()->installEventFilter(this);
    // The filter on the inner focus widget lets eventFilter handle row navigation keys and commit
    // when the focus leaves.
    connect(e, &RowEditor::committed, this, [this] { commitEditor(); });
    connect(e, &RowEditor::buttonClicked, this, [this, r] {
        // When the pending text cannot be written, the button's callback and signal do not run.
        if (!commitEditor())
            return;
        // The callback and name are copied first, so the callback may call setProperties on its
        // own row without destroying the function that is running.
        const auto callback = r->properties().onButtonClick;
        const QString name = r->objectName();
        ui::guarded([&] {
            if (callback)
                callback();
            emit buttonClicked(name);
        });
    });
    loadEditor();
    placeEditor();
    e->show();
    // As the focus proxy, the editor's widget receives the focus whenever the grid is given it.
    setFocusProxy(e->focusWidget());
}

void PropertyGrid::closeEditor()
{
    if (!m_editor)
        return;
    RowEditor *e = m_editor;
    // m_editor is cleared before anything else, so eventFilter, placeEditor and the focus handlers
    // already see no editor while this one is taken down.
    m_editor = nullptr;
    setFocusProxy(nullptr);
    e->focusWidget()->removeEventFilter(this);
    const bool hadFocus = e->isAncestorOf(QApplication::focusWidget());
    if (hadFocus) {
        // Keeps the focus in the grid instead of letting it wander to the next widget.
        QScopedValueRollback<bool> switching(m_switching, true);
        setFocus(Qt::OtherFocusReason);
    }
    e->hide();
    // Deferred deletion, because closing can be reached from the editor's own signals and events.
    e->deleteLater();
}

void PropertyGrid::placeEditor()
{
    if (!m_editor)
        return;
    const QRect r = rowRect(focusedRow());
    // A hidden focused row has an empty rect, which gives the editor zero height.
    m_editor->setGeometry(m_captionWidth + 1, r.top(), viewport()->width() - m_captionWidth - 1, r.height());
}

void PropertyGrid::loadEditor()
{
    // Without a record the editor is loaded with a null value.
    if (m_editor)
        m_editor->setValue(currentValue(focusedRow()));
}

void PropertyGrid::revertEditor()
{
    if (!m_editor)
        return;
    loadEditor();
}

bool PropertyGrid::commitEditor()
{
    // With nothing to write the result is true; m_committing makes a nested call from focus loss
    // or the committed signal during the write a no-op.
    if (!m_editor || m_committing || !m_editor->isModified())
        return true;
    // Unacceptable input stays in the editor, still modified, so the operator can correct it.
    if (!m_editor->hasAcceptableInput())
        return false;
    PropertyRow *r = focusedRow();
    PropertyRecord *record = m_record;
    // With no record or field to take it, the typed value is dropped.
    if (!r || !hasCurrentRecord() || !record->hasField(r->field())) {
        revertEditor();
        return false;
    }
    QScopedValueRollback<bool> committing(m_committing, true);
    const QVariant v = m_editor->value();
    // The dataset's signals reload the editor with what was stored.
    m_editor->setModified(false);
    // An unchanged value is not written, so the dataset is not put into edit state for nothing.
    if (sameValue(v, record->value(r->field()))) {
        loadEditor();
        return true;
    }
    const QString name = r->objectName();
    const QString field = r->field();
    const bool ok = ui::guarded([&] { record->setValue(field, v); });
    // On a failed write the editor shows the stored value again.
    if (!ok) {
        loadEditor();
        return false;
    }
    // Reloads what the record stored, which may differ from what was typed.
    loadEditor();
    viewport()->update();
    // The result of emitting valueChanged becomes the return value.
    return ui::guarded([&] { emit valueChanged(name); });
}

bool PropertyGrid::moveFocus(int step)
{
    // False only when no focusable row lies that way, which is when callers move on (Tab leaves
    // the grid).
    const int next = nextFocusable(m_focused, step);
    if (next < 0)
        return false;
    if (!commitEditor()) {
        QApplication::beep();
        // Returning true keeps Tab from leaving the grid while the value is invalid.
        return true;  // stays on the row until the value is one
    }
    setFocusedIndex(next, true);
    return true;
}

void PropertyGrid::leaveGrid(bool forward)
{
    // The next widget of the window's tab order outside the grid.
    QWidget *w = this;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The walk stops when the chain is exhausted or comes back round to the grid.
        if (!w || w == this)
            return;
        // The grid's own descendants, such as the editor, are skipped so the focus really leaves.
        if (isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled() &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool PropertyGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only the open editor's focus widget is handled here; other objects go to the base class.
    if (!m_editor || watched != m_editor->focusWidget())
        return QAbstractScrollArea::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With modifiers or an open popup, Enter is left to the editor, for example to pick an
            // item from the list.
            if (mods != Qt::NoModifier || m_editor->isPopupVisible())
                break;
            // On the last focusable row Enter only commits, beeping when that fails.
            if (!moveFocus(1) && !commitEditor())
                QApplication::beep();
            return true;
        case Qt::Key_Tab:
            // Ctrl+Tab and Alt+Tab are left to the editor and the window.
            if (mods & (Qt::ControlModifier | Qt::AltModifier))
                break;
            if (!moveFocus(1)) {
                if (!commitEditor())
                    revertEditor();
                leaveGrid(true);
            }
            return true;
        case Qt::Key_Backtab:
            if (mods & (Qt::ControlModifier | Qt::AltModifier))
                break;
            if (!moveFocus(-1)) {
                if (!commitEditor())
                    revertEditor();
                leaveGrid(false);
            }
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Editors that use the arrow keys themselves, and open popups, keep Up and Down.
            if (mods != Qt::NoModifier || m_editor->usesUpDownKeys() || m_editor->isPopupVisible())
                break;
            moveFocus(ke->key() == Qt::Key_Down ? 1 : -1);
            return true;
        case Qt::Key_Escape:
            // Drops what was typed; never closes the dialog around the grid
            // (entry forms leave only through their buttons).
            if (m_editor->isModified())
                revertEditor();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // The focus has already moved here, so the focus widget is where it went.
        QWidget *now = QApplication::focusWidget();
        // No commit when a popup takes the focus, while rows are being switched, or when the focus
        // stays inside the editor; any other move commits, so clicking a window button writes
        // pending text.
        if (fe->reason() != Qt::PopupFocusReason && !m_switching &&
            !(now && (now == m_editor || m_editor->isAncestorOf(now)))) {
            if (!commitEditor())
                revertEditor();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void PropertyGrid::mousePressEvent(QMouseEvent *event)
{
    // A click on a category or read-only row does nothing, but is still accepted.
    PropertyRow *r = rowAt(event->position().toPoint());
    if (r && r->canFocus()) {
        setFocusedIndex(indexOf(r), true);
        // In a read-only grid no editor opens, so the grid takes the focus for the highlight.
        if (!m_editor)
            setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void PropertyGrid::keyPressEvent(QKeyEvent *event)
{
    // Reached only without an open editor (read-only grid): moves the highlight.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        const int next = nextFocusable(m_focused, event->key() == Qt::Key_Down ? 1 : -1);
        if (next >= 0)
            setFocusedIndex(next, true);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PropertyGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_switching || m_readOnly)
        return;
    if (!m_editor) {
        // Entering the grid with no editor returns to the last focused row if it can still take
        // the focus, otherwise to the first row that can.
        const int first = m_focused >= 0 && m_rows.at(m_focused)->canFocus() ? m_focused : nextFocusable(-1, 1);
        if (first >= 0)
            setFocusedIndex(first, true);
    } else {
        // With an editor open the focus is passed on with the same reason, for example Tab.
        m_editor->focusWidget()->setFocus(event->reason());
    }
}

}  // namespace widgets
