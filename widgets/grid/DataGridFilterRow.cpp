// The filter row: an editor under each filterable column's caption (a line
// edit, or a drop-down for columns of listed or looked-up values), the prompt
// it shows while empty, and the conditions the editors hand to the dataset.

#include "widgets/grid/DataGrid.h"

#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace widgets {

namespace {

// The filter row's drop-down of a look-up column reads the look-up rows each
// time it opens, so it follows changes of the other dataset.
class FilterCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called just before the list opens; for look-up columns it refills the list.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

}  // namespace

void DataGrid::setFilterRowVisible(bool visible, const QString &prompt)
{
    m_filterRow = visible;
    m_prompt = prompt;
    m_promptLabel->setText(prompt);
    // The headers are set up before the editors are built, and updateFilterUi then loads the
    // current filter into the new editors.
    applyHeaderSettings();
    buildFilterRowEditors();
    updateFilterUi();
}

bool DataGrid::isFilterRowPromptShown() const
{
    return !m_promptLabel->isHidden();
}

void DataGrid::buildFilterRowEditors()
{
    // An editor is detached only from a header that still holds that same widget, and then all
    // editors are deleted. Every call builds the whole row anew.
    for (GridView *v : {m_main, m_left, m_right})
        for (auto it = m_filterEditors.cbegin(); it != m_filterEditors.cend(); ++it)
            if (v->gridHeader()->filterEditor(it.key()) == it.value())
                v->gridHeader()->setFilterEditor(it.key(), nullptr);
    qDeleteAll(m_filterEditors);
    m_filterEditors.clear();
    if (!m_filterRow)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = column(c);
        if (col.iconColumn || !col.filterable || col.field.isEmpty())
            continue;
        QWidget *editor = nullptr;
        // Columns with listed or looked-up values get a drop-down; any other column gets a line
        // edit.
        if (col.hasValueList() || col.isLookup()) {
            auto *combo = new FilterCombo;
            combo->setFrame(false);
            // The first, empty item means no condition. The choice is kept by key across a refill,
            // so it survives when the look-up rows change.
            auto fill = [this, combo, c] {
                const QString keep = DatasetModel::keyOf(combo->currentData());
                combo->clear();
                combo->addItem(QString());
                const QVector<ValueText> items = column(c).hasValueList() ? column(c).valueList : m_model->lookupItems(c);
                for (const ValueText &vt : items)
                    combo->addItem(vt.text, vt.value);
                for (int i = 1; i < combo->count(); ++i)
                    if (!keep.isEmpty() && DatasetModel::keyOf(combo->itemData(i)) == keep)
                        combo->setCurrentIndex(i);
            };
            fill();
            // Listed values never change, so only look-up drop-downs refill when they open.
            if (col.isLookup())
                combo->beforePopup = fill;
            // activated and textEdited fire only on user input, so setting the editors in
            // syncFilterRow does not apply the filter again.
            connect(combo, &QComboBox::activated, this, [this, c] { applyFilterRow(c); });
            editor = combo;
        } else {
            auto *edit = new QLineEdit;
            edit->setFrame(false);
            connect(edit, &QLineEdit::textEdited, this, [this, c] { applyFilterRow(c); });
            editor = edit;
        }
        editor->setObjectName(col.objectName + QStringLiteral("_filter"));
        editor->setAccessibleName(col.caption);
        // Each editor goes into the header of the view that draws its column's band.
        GridView *owner = col.band == Band::Left ? m_left : (col.band == Band::Right ? m_right : m_main);
        owner->gridHeader()->setFilterEditor(c, editor);
        m_filterEditors.insert(c, editor);
    }
    updatePrompt();
}

void DataGrid::applyFilterRow(int c)
{
    // Does nothing for a column without an editor, or while there is no dataset.
    QWidget *editor = m_filterEditors.value(c);
    if (!editor || !dataset())
        return;
    const GridColumn &col = column(c);
    db::Filter f = currentFilter();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QVariant value = combo->currentData();
        // The empty first item, or an item without data, removes every condition on the field. Any
        // other choice replaces those conditions with a single equal condition, including one set
        // from a header drop-down.
        if (combo->currentIndex() <= 0 || !value.isValid()) {
            f.removeField(col.field);
        } else {
            db::FilterCondition cond;
            cond.field = col.field;
            cond.op = db::FilterCondition::Op::Equal;
            cond.value = value;
            cond.displayText = combo->currentText();
            f.setFieldConditions(col.field, {cond});
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text();
        // Empty text removes the field's conditions; any other text becomes a single begins-with
        // condition that replaces them.
        if (text.isEmpty()) {
            f.removeField(col.field);
        } else {
            db::FilterCondition cond;
            cond.field = col.field;
            cond.op = db::FilterCondition::Op::BeginsWith;
            cond.value = text;
            cond.displayText = text;
            f.setFieldConditions(col.field, {cond});
        }
    }
    // A condition typed while the filter is switched off switches it on.
    f.setActive(true);
    // The flag is set only while the dataset takes the new filter.
    m_applyingFilterRow = true;
    ui::guarded([&] { setDatasetFilter(f); });
    m_applyingFilterRow = false;
    // Refreshes the panel, the editors and the prompt to match the filter the dataset now holds.
    updateFilterUi();
}

void DataGrid::syncFilterRow()
{
    // An editor shows a condition only when its field has exactly one condition of the kind that
    // editor makes: equal for a drop-down, begins-with for a line edit. Any other set of
    // conditions leaves the editor empty.
    const db::Filter f = currentFilter();
    for (auto it = m_filterEditors.cbegin(); it != m_filterEditors.cend(); ++it) {
        const GridColumn &col = column(it.key());
        const QVector<db::FilterCondition> conds = f.fieldConditions(col.field);
        if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            int index = 0;
            if (conds.size() == 1 && conds.first().op == db::FilterCondition::Op::Equal) {
                const QString key = DatasetModel::keyOf(conds.first().value);
                // Items are matched by key, and if more than one matches, the last one is chosen.
                for (int i = 1; i < combo->count(); ++i)
                    if (DatasetModel::keyOf(combo->itemData(i)) == key)
                        index = i;
            }
            if (combo->currentIndex() != index)
                combo->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
            QString text;
            if (conds.size() == 1 && conds.first().op == db::FilterCondition::Op::BeginsWith)
                text = conds.first().value.toString();
            if (edit->text() != text)
                edit->setText(text);
        }
    }
}

void DataGrid::updatePrompt()
{
    bool empty = true;
    bool focused = false;
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *editor : std::as_const(m_filterEditors)) {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            empty = empty && combo->currentIndex() <= 0;
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            empty = empty && edit->text().isEmpty();
        if (focus && (focus == editor || editor->isAncestorOf(focus)))
            focused = true;
    }
    // The prompt shows only while the row is on, the prompt text is set, at least one editor
    // exists, every editor is empty and the focus is outside all of them.
    const bool show = m_filterRow && !m_prompt.isEmpty() && !m_filterEditors.isEmpty() && empty && !focused;
    m_promptLabel->setVisible(show);
    if (show)
        m_promptLabel->raise();
}

void DataGrid::setFilterRowText(const QString &columnName, const QString &text)
{
    // An unknown column has no editor and falls through to the final return.
    const int c = findColumn(columnName);
    QWidget *editor = m_filterEditors.value(c);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Empty text selects the blank first item. Text that no item matches leaves the drop-down
        // as it is and applies nothing.
        const int i = text.isEmpty() ? 0 : combo->findText(text);
        if (i < 0)
            return;
        combo->setCurrentIndex(i);
    } else {
        return;
    }
    applyFilterRow(c);
}

QString DataGrid::filterRowText(const QString &columnName) const
{
    QWidget *editor = m_filterEditors.value(findColumn(columnName));
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    return {};
}

bool DataGrid::focusFilterRow(const QString &columnName)
{
    QWidget *editor = m_filterEditors.value(findColumn(columnName));
    if (!editor || !editor->isEnabled())
        return false;
    // The prompt is hidden first so that it no longer covers the editor that takes the focus.
    m_promptLabel->hide();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_promptLabel && event->type() == QEvent::MouseButtonPress) {
        // The prompt gives way to the editor of the column under the mouse.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = m_promptLabel->mapTo(this, mouse->position().toPoint()).x();
        // If the column under the mouse has no editor, the first visible column in visual order
        // that has one is used. The click is consumed either way.
        QWidget *editor = m_filterEditors.value(columnAtGridX(x));
        if (!editor) {
            for (int c : visualColumns()) {
                if (m_filterEditors.contains(c) && isColumnVisible(c)) {
                    editor = m_filterEditors.value(c);
                    break;
                }
            }
        }
        m_promptLabel->hide();
        if (editor)
            editor->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace widgets
