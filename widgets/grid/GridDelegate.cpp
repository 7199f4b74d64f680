/*
 * Opens, fills, commits and paints the cells of a grid bound to a DatasetModel, reading each
 * column's GridColumn through the model. createEditor picks a drop-down for a value list, a
 * look-up or a pick list and a line editor otherwise, and keeps the widget in m_editor.
 * setEditorData then loads the cell's EditRole value into that widget, and setModelData writes the
 * chosen item data or the typed text back with setData. paint adds the stripe and the row line
 * around the base painting, helpEvent shows a tool tip only for cut texts, and eventFilter turns
 * Enter into commit-and-next-cell.
 */
#include "widgets/grid/GridDelegate.h"

#include "widgets/grid/DatasetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace widgets {

// m_model is kept as a plain pointer and dereferenced by the methods below without a check, so it
// must be non-null and outlive the delegate.
GridDelegate::GridDelegate(DatasetModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int c = index.column();
    const GridColumn &col = m_model->column(c);
    // createEditor is const, but the activated connection needs a non-const receiver to emit
    // commitData from.
    auto *self = const_cast<GridDelegate *>(this);
    // Precedence is value list, then look-up, then pick list: a column with both a valueList and a
    // pickList offers only the valueList texts.
    if (col.hasValueList() || col.isLookup() || col.hasPickList()) {
        auto *combo = new QComboBox(parent);
        combo->setFrame(false);
        // With no free typing, setModelData only ever receives an item's data or nothing.
        combo->setEditable(false);
        combo->setFocusPolicy(Qt::StrongFocus);
        if (col.hasValueList()) {
            for (const ValueText &vt : col.valueList)
                combo->addItem(vt.text, vt.value);
        } else if (col.isLookup()) {
            // Each look-up entry carries the stored key as its data and the shown text as its
            // label.
            for (const ValueText &vt : m_model->lookupItems(c))
                combo->addItem(vt.text, vt.value);
        } else {
            // Pick list entries carry their own text as data, so the value stored equals the text
            // shown.
            for (const QString &item : col.pickList)
                combo->addItem(item, item);
        }
        // A choice from the list goes to the row at once, as the operator sees it.
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        // m_editor is a mutable QPointer, so openEditor returns null once Qt destroys the editor.
        m_editor = combo;
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Typing stops at the column's length.
    if (m_model->dataset() && m_model->fieldType(c) == db::FieldType::Text) {
        // A length of 0 or less leaves the editor without a limit.
        const int length = m_model->dataset()->fieldLength(col.field);
        if (length > 0)
            edit->setMaxLength(length);
    }
    switch (m_model->fieldType(c)) {
    case db::FieldType::Integer:
        // Optional minus, then any digits, empty allowed, so "" and "-" pass while typing; "-12"
        // is accepted, "1.5" refused.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case db::FieldType::Numeric:
        // Optional minus, digits and commas, at most one dot, then digits: "1,234.50" is accepted,
        // "1.2.3" refused.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[\\d,]*\\.?\\d*")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    m_editor = edit;
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int c = index.column();
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Both sides go through DatasetModel::keyOf, so the match is on that key rather than on
        // QVariant equality.
        const QString key = DatasetModel::keyOf(value);
        int found = -1;
        for (int i = 0; i < combo->count(); ++i) {
            if (DatasetModel::keyOf(combo->itemData(i)) == key) {
                found = i;
                break;
            }
        }
        // Only pick lists get a missing value inserted; for value lists and look-ups an unknown
        // code leaves found at -1, setCurrentIndex(-1) shows no selection, and setModelData then
        // writes nothing.
        if (found < 0 && !key.isEmpty() && m_model->column(c).hasPickList()) {
            // A stored text that is not in the list still shows as it is.
            combo->insertItem(0, value.toString(), value.toString());
            found = 0;
        }
        combo->setCurrentIndex(found);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        QString text;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
            // Dates and times start from the model's displayed text for the column, trimmed.
            text = m_model->textForValue(c, value).trimmed();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            // Numbers are shown through DatasetModel::keyOf rather than through textForValue and
            // the column's display format.
            text = DatasetModel::keyOf(value);
            break;
        default:
            text = value.isNull() ? QString() : value.toString();
        }
        // setText on unchanged text would still move the cursor to the end and clear the editor's
        // undo history.
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // -1 means no entry was chosen, so the cell keeps its value.
        if (combo->currentIndex() < 0)
            return;
        model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // The raw text goes for every field type; turning it into a number or date is left to the
        // model's setData.
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // One pixel short at the bottom, so the row line paint draws stays visible under the editor.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The focus frame of a whole-row selection would only mark one cell.
    opt.state &= ~QStyle::State_HasFocus;
    // Filled under the base painting; with parity 1 rows 1, 3, 5 are striped. A default, invalid
    // QColor turns striping off.
    if (m_stripe.isValid() && index.row() % 2 == m_stripeParity)
        painter->fillRect(option.rect, m_stripe);
    QStyledItemDelegate::paint(painter, opt, index);
    // Drawn after the base painting so a selection background cannot cover it.
    if (m_horizontalLines) {
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight).darker(110));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // Other help events, such as What's This, go to the base class.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int available = option.rect.width() - 2 * margin;
    // A text that fits hides any tip left from another cell, and returning true keeps the base
    // class from showing its own; e.g. with a margin of 2, a 120 px cell has 116 px, so a 110 px
    // text gets no tip.
    if (text.isEmpty() || option.fontMetrics.horizontalAdvance(text) <= available) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell rect makes the tip close once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *combo = qobject_cast<QComboBox *>(editor);
            // With the popup open, Enter chooses the highlighted entry, so it is left to the combo
            // box.
            if (combo && combo->view() && combo->view()->isVisible())
                return QStyledItemDelegate::eventFilter(object, event);
            // Enter: the value goes to the row and the next cell opens.
            emit commitData(editor);
            // commitData is emitted first, so the value reaches the row before EditNextItem closes
            // this editor and opens the next cell.
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace widgets
