#pragma once
// How one column of a data grid shows its field. The windows describe their
// columns with these and hand the list to DataGrid::setColumns; nothing about
// a particular window lives in the grid itself.
//
//   GridColumn::text("cxGridDBBandedTableView1Column5", "Çıkış Zamanı", "CIKIS", 110)
//       .inBand(Band::Left).sorted(SortOrder::Ascending);
//   GridColumn::text("...Column1", "Kart Durumu", "KART_DURUM", 118)
//       .withValues({{0, "Kullanılabilir"}, {1, "Ziyaretçide"}});

#include "data/dataset/Dataset.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace widgets {

// Fixed at the left edge, scrolling, fixed at the right edge.
enum class Band { Left, Middle, Right };

enum class SortOrder { None, Ascending, Descending };

// One entry of a code-to-text list: the value stored, the text shown.
struct ValueText {
    QVariant value;
    QString text;
};

struct GridColumn {
    QString objectName;     // "cxGridDBBandedTableView1Column5"; key of the stored layout
    QString caption;        // header text; " " for the icon column
    QString field;          // dataset field, empty for the icon column
    int width = 100;
    Band band = Band::Middle;
    bool visible = true;
    QString displayFormat;  // numbers: ",0.00 Saat", ",0"; empty: the dataset's own text
    QVector<ValueText> valueList;   // code -> text; the editor is a drop-down of the texts
    QStringList pickList;           // texts stored as they are; the editor offers them
    // Look-up: the cell stores lookupKeyField of a row of lookupDataset and
    // shows that row's lookupTextField.
    QPointer<db::Dataset> lookupDataset;
    QString lookupKeyField = QStringLiteral("ID");
    QString lookupTextField;
    // Icon column: the same icon on every row, no text, no sorting or filtering.
    bool iconColumn = false;
    QIcon icon;
    bool filterable = true;
    bool sortable = true;
    bool readOnly = false;
    // A password: every character shown masked; never sorted or offered
    // in a filter list, which would show the values.
    bool masked = false;
    SortOrder sortOrder = SortOrder::None;  // the designed order of the rows
    bool alignedRight = false;  // texts against the right edge; otherwise numbers only

    static GridColumn text(const QString &objectName, const QString &caption, const QString &field,
                           int width = 100, Band band = Band::Middle)
    {
        GridColumn c;
        c.objectName = objectName;
        c.caption = caption;
        c.field = field.toUpper();
        c.width = width;
        c.band = band;
        return c;
    }
    static GridColumn iconOnly(const QString &objectName, const QIcon &icon, Band band = Band::Left,
                               int width = 25)
    {
        GridColumn c;
        c.objectName = objectName;
        c.caption = QStringLiteral(" ");
        c.width = width;
        c.band = band;
        c.iconColumn = true;
        c.icon = icon;
        c.filterable = false;
        c.sortable = false;
        c.readOnly = true;
        return c;
    }

    GridColumn &inBand(Band b) { band = b; return *this; }
    GridColumn &hidden() { visible = false; return *this; }
    GridColumn &withFormat(const QString &format) { displayFormat = format; return *this; }
    GridColumn &withValues(const QVector<ValueText> &values) { valueList = values; return *this; }
    GridColumn &withPickList(const QStringList &items) { pickList = items; return *this; }
    GridColumn &withLookup(db::Dataset *dataset, const QString &textField,
                           const QString &keyField = QStringLiteral("ID"))
    {
        lookupDataset = dataset;
        lookupTextField = textField.toUpper();
        lookupKeyField = keyField.toUpper();
        return *this;
    }
    GridColumn &sorted(SortOrder order) { sortOrder = order; return *this; }
    GridColumn &rightAligned() { alignedRight = true; return *this; }
    GridColumn &notFilterable() { filterable = false; return *this; }
    GridColumn &notSortable() { sortable = false; return *this; }
    GridColumn &readOnlyColumn() { readOnly = true; return *this; }
    GridColumn &maskedText()
    {
        masked = true;
        filterable = false;
        sortable = false;
        return *this;
    }

    bool hasValueList() const { return !valueList.isEmpty(); }
    bool isLookup() const { return !lookupTextField.isEmpty(); }
    bool hasPickList() const { return !pickList.isEmpty(); }
};

}  // namespace widgets
