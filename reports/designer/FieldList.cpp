/*
 * Builds the field tree the designer drags from: one top-level heading per dataset with its
 * fields, then a last heading of system variables. Each printable item carries its expression
 * under kExpressionRole, and headings and placeholders carry none, so an empty expression is how
 * every method here tells a heading from a field. Activation emits that expression, and a drag
 * packs it as DesignView's MIME type. fieldExpressions relies on setDatasets always adding the
 * variables heading last.
 */
#include "reports/designer/FieldList.h"

#include "reports/DtModulRapor.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/DesignView.h"

#include <QMimeData>

namespace reports::design {

namespace {

// The data role holding an item's expression; items whose role is unset read back as an empty
// string.
constexpr int kExpressionRole = Qt::UserRole + 1;

struct Variable {
    const char *expression;
    const char *caption;
};

// Each entry is shown as "caption (expression)", but only the expression goes into the item's
// data, e.g. "Sayfa No (Page#)" stores "Page#".
constexpr Variable kVariables[] = {
    {"Page#", "Sayfa No"},        {"TotalPages#", "Toplam Sayfa"}, {"Line#", "Satır No"},
    {"Date", "Tarih"},            {"Time", "Saat"},                {"COUNT()", "Satır Sayısı"},
};

}  // namespace

FieldList::FieldList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("fieldList"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Fires on Enter or a double click; headings and the "no fields" line yield an empty
    // expression and emit nothing.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString expression = expressionOf(item);
        if (!expression.isEmpty())
            emit expressionActivated(expression);
    });
}

QString FieldList::expressionOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kExpressionRole).toString() : QString();
}

void FieldList::setDatasets(const DatasetMap &datasets)
{
    // Drops every earlier heading and item, so calling this again fully replaces the list rather
    // than appending to it.
    clear();
    QStringList names = datasets.names();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // The list printed first, then the company, then anything else.
        const auto order = [](const QString &n) {
            return n.compare(QLatin1String(kListDataset), Qt::CaseInsensitive) == 0      ? 0
                   : n.compare(QLatin1String(kCompanyDataset), Qt::CaseInsensitive) == 0 ? 1
                                                                                          : 2;
        };
        // The list dataset ranks 0, the company dataset 1, and the rest 2, with ties ordered by
        // case-sensitive name. For example, {"B", company, "A", list} sorts to list, company, "A",
        // "B".
        return order(a) != order(b) ? order(a) < order(b) : a < b;
    });
    for (const QString &name : std::as_const(names)) {
        auto *top = new QTreeWidgetItem(this, {name});
        // Headings are enabled only, so they cannot be selected or dragged.
        top->setFlags(Qt::ItemIsEnabled);
        const ReportDataset *dataset = datasets.find(name);
        const QStringList fields = dataset ? dataset->fieldNames() : QStringList();
        for (const QString &field : fields) {
            auto *item = new QTreeWidgetItem(top, {field});
            item->setData(0, kExpressionRole, fieldExpression(name, field));
            item->setToolTip(0, fieldText(name, field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // A dataset without fields still gets a heading, plus a disabled placeholder line.
        if (fields.isEmpty()) {
            auto *none = new QTreeWidgetItem(top, {QStringLiteral("(alan yok: önce bu raporu kullanan listeyi yazdırın)")});
            none->setFlags(Qt::NoItemFlags);
        }
        top->setExpanded(true);
    }
    // Must come after every dataset heading, because fieldExpressions skips the last top-level
    // item as the variables.
    auto *variables = new QTreeWidgetItem(this, {QStringLiteral("Sistem Değişkenleri")});
    variables->setFlags(Qt::ItemIsEnabled);
    for (const Variable &v : kVariables) {
        auto *item = new QTreeWidgetItem(
            variables, {QStringLiteral("%1 (%2)").arg(QString::fromUtf8(v.caption), QLatin1String(v.expression))});
        item->setData(0, kExpressionRole, QLatin1String(v.expression));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    variables->setExpanded(true);
}

QStringList FieldList::fieldExpressions() const
{
    QStringList out;
    // With no top-level items the bound is -1 and the loop does not run; with only the variables
    // heading it is 0.
    for (int t = 0; t < topLevelItemCount() - 1; ++t) {   // the variables are not fields
        const QTreeWidgetItem *top = topLevelItem(t);
        for (int i = 0; i < top->childCount(); ++i) {
            const QString e = expressionOf(top->child(i));
            if (!e.isEmpty())
                out << e;
        }
    }
    return out;
}

QStringList FieldList::mimeTypes() const
{
    return {DesignView::mimeType()};
}

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first dragged item counts; an empty expression returns null, so no drag starts.
    const QString expression = expressionOf(items.value(0));
    if (expression.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(DesignView::mimeType(), expression.toUtf8());
    // The plain-text copy wraps the expression in brackets, e.g. "[Page#]".
    data->setText(QLatin1Char('[') + expression + QLatin1Char(']'));
    return data;
}

}  // namespace reports::design
