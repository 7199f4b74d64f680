#pragma once
// A vertical property grid bound to the current row of a dataset: one row
// per field, captions on the left, values on the right.
//
// The grid edits the row the dataset stands on and nothing else: it never
// moves to another record, never inserts and never deletes. Values are
// written through Dataset::setValue (which puts the row in edit state) as
// soon as a choice is made or the operator leaves a typed value; the windows
// post and commit. The focused row always shows its editor; Enter and Tab go
// on to the next row that can take the focus.
//
//   auto *grid = new widgets::PropertyGrid(this);
//   grid->setObjectName("cxDBVerticalGrid1");
//   grid->addCategory("cxDBVerticalGrid1CategoryRow1", "ZİYARETÇİ BİLGİLERİ (GİRİŞ)");
//   grid->addRow("cxDBVerticalGrid1DBEditorRow7", "Ziyaret Tarihi", "GIRIS",
//                widgets::EditorProperties::dateTime());
//   grid->addRow("cxDBVerticalGrid1DBEditorRow6", "Ziyaretçi Kart No", "ZIYARETCI_KART_ID",
//                widgets::EditorProperties::lookup(dm->Ds_ZK_Liste, "KART_NO"));
//   grid->addRow("vg_sure", "Ziyaret Süresi", "SURE",
//                widgets::EditorProperties::formatted(",0.00 Saat"))->setReadOnly(true);
//   grid->setDataSource(dm->Ds_Ziyaretci_Giris);
//   ...
//   grid->row("vg_sure")->setVisible(mode == 3);
//   grid->focusRow("cxDBVerticalGrid1DBEditorRow6");
//
// Instead of a data source a grid may edit any PropertyRecord (setRecord).
//
// Before posting, a window calls commitEditor() so that a value still being
// typed is written (a click on a button does it too, through the focus).
// Escape in an editor only drops what was typed there.

#include "widgets/propertygrid/EditorProperties.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <memory>
#include <optional>

namespace db {
class Dataset;
class DataSource;
}

namespace widgets {

class LookupList;
class PropertyGrid;
class PropertyRecord;
class RowEditor;

// Look of a heading row; unset parts keep the grid's defaults.
struct RowStyle {
    std::optional<QFont> font;
    QColor textColor;
    QColor background;
};

class PropertyRow : public QObject {
    Q_OBJECT
public:
    enum class Kind { Category, Editor };

    Kind kind() const { return m_kind; }
    bool isCategory() const { return m_kind == Kind::Category; }
    QString name() const { return objectName(); }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString field() const { return m_field; }
    const EditorProperties &properties() const { return m_properties; }
    void setProperties(const EditorProperties &properties);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // A read-only row shows its value and never takes the focus.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool isFocusable() const { return m_focusable; }
    void setFocusable(bool focusable);
    // Whether the focus may land on the row now.
    bool canFocus() const { return m_visible && !isCategory() && m_focusable && !m_readOnly; }

    // Height in pixels; 0 takes the grid's row height.
    int height() const { return m_height; }
    void setHeight(int height);
    const RowStyle &style() const { return m_style; }
    void setStyle(const RowStyle &style);

    LookupList *lookupList() const { return m_lookup; }

signals:
    void changed();

private:
    friend class PropertyGrid;
    PropertyRow(Kind kind, const QString &name, const QString &caption, const QString &field,
                const EditorProperties &properties, PropertyGrid *grid);
    void rebuildLookup();

    Kind m_kind;
    QString m_caption;
    QString m_field;
    EditorProperties m_properties;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_focusable = true;
    int m_height = 0;
    RowStyle m_style;
    LookupList *m_lookup = nullptr;
};

class PropertyGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PropertyGrid(QWidget *parent = nullptr);
    ~PropertyGrid() override;

    // --- rows ---------------------------------------------------------------
    PropertyRow *addCategory(const QString &name, const QString &caption);
    PropertyRow *addRow(const QString &name, const QString &caption, const QString &field,
                        const EditorProperties &properties = EditorProperties::text());
    PropertyRow *row(const QString &name) const;
    const QList<PropertyRow *> &rows() const { return m_rows; }

    // --- data -----------------------------------------------------------------
    // The grid follows the source when it is pointed at another dataset.
    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    db::Dataset *dataset() const;
    // Edits a record of another kind (not owned) in place of a data source.
    void setRecord(PropertyRecord *record);
    PropertyRecord *record() const;

    // --- look -----------------------------------------------------------------
    void setCaptionWidth(int width);
    int captionWidth() const { return m_captionWidth; }
    void setDefaultRowHeight(int height);
    int defaultRowHeight() const { return m_rowHeight; }
    int rowHeight(const PropertyRow *row) const;
    void setValueColor(const QColor &color);
    QColor valueColor() const { return m_valueColor; }
    void setValuesBold(bool bold);
    bool valuesBold() const { return m_valuesBold; }
    // Default look of heading rows (a row's own style overrides it).
    void setCategoryStyle(const RowStyle &style);
    const RowStyle &categoryStyle() const { return m_categoryStyle; }
    // Off: the rows are laid out for the grid's height and never scroll.
    void setScrollBarsVisible(bool visible);
    bool scrollBarsVisible() const { return m_scrollBars; }

    // The whole grid shows values only: no editor opens.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Height of all visible rows plus the frame: what the grid needs to show
    // everything without scrolling.
    int contentHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // --- focus and editing -----------------------------------------------------
    // Makes the row the focused one, gives the grid the keyboard focus and
    // opens the row's editor. False when the row cannot take the focus.
    bool focusRow(const QString &name);
    PropertyRow *focusedRow() const;
    // The editor open on the focused row (null in a read-only grid).
    RowEditor *activeEditor() const { return m_editor; }
    // Writes what the open editor holds, when it was changed. Windows call it
    // before they post, so a value still being typed is not lost. False when
    // the editor holds no acceptable value or the write failed (already shown).
    bool commitEditor();
    // Puts the open editor back to the dataset's value.
    void revertEditor();

    // The text a row shows for the current record, as painted.
    QString displayText(const QString &rowName) const;
    // Where a row is painted, in viewport coordinates (empty when hidden).
    QRect rowRect(const PropertyRow *row) const;
    PropertyRow *rowAt(const QPoint &viewportPos) const;

signals:
    void focusedRowChanged(const QString &rowName);
    // A value was written to the dataset by the operator (after each change).
    void valueChanged(const QString &rowName);
    // The ellipsis button of a row was pressed (after its text was written).
    void buttonClicked(const QString &rowName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PropertyRow;
    PropertyRow *append(PropertyRow *row);
    void rowChanged();
    void bindDataset(db::Dataset *dataset);
    void bindRecord(PropertyRecord *record);
    void recordChanged();
    QVariant currentValue(const PropertyRow *row) const;
    bool hasCurrentRecord() const;

    int indexOf(const PropertyRow *row) const { return int(m_rows.indexOf(const_cast<PropertyRow *>(row))); }
    int nextFocusable(int from, int step) const;
    void setFocusedIndex(int index, bool giveFocus);
    void openEditor();
    void closeEditor();
    void placeEditor();
    void loadEditor();
    bool moveFocus(int step);
    void updateLayout();
    void ensureVisible(int index);
    void leaveGrid(bool forward);

    QList<PropertyRow *> m_rows;
    QPointer<db::DataSource> m_source;
    QPointer<db::Dataset> m_dataset;
    std::unique_ptr<PropertyRecord> m_datasetRecord;   // the dataset's current row as a record
    QPointer<PropertyRecord> m_record;                 // what the rows show and edit
    QMetaObject::Connection m_recordConnection;
    QMetaObject::Connection m_sourceConnection;

    int m_captionWidth = 122;
    int m_rowHeight = 18;
    QColor m_valueColor = QColor(0, 0, 255);
    bool m_valuesBold = false;
    RowStyle m_categoryStyle;
    bool m_scrollBars = false;
    bool m_readOnly = false;

    int m_focused = -1;
    QPointer<RowEditor> m_editor;
    bool m_committing = false;
    bool m_switching = false;
};

}  // namespace widgets
