#pragma once
// The administration windows: a modal window with two pages over one table of
// the company catalogue. The list page shows the rows read-only with the
// buttons to add, change, delete and close; the detail page edits the row
// being added or changed in a property grid with "Tamam" and "İptal".
//
// Browsing: list page, detail grid, "Tamam" and "İptal" disabled; the detail
// page shows the focused row. Editing (after add or change): the detail grid,
// "Tamam" and "İptal" enabled; the list and its add, change and delete
// buttons wait until the edit is saved or cancelled, so the row being edited
// stays the one the dataset stands on and is the only one written.
//
// Everything the window changes (the edited row, deleted rows) is one unit
// of work (db::UnitOfWork), begun by the first change: "Tamam" checks the
// required fields and what the member adds, then commits it for good;
// "İptal" rolls it back. "Kapat" with changes pending asks whether to save
// them: Yes goes through "Tamam"'s checks (a refusal keeps the window open),
// No rolls back. Nothing the window began is ever left pending for another
// window's commit: closing rolls back what was not saved.

#include "widgets/forms/ModalForm.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/propertygrid/EditorProperties.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QPushButton;
class QTabWidget;

namespace db {
class Dataset;
class DataSource;
class UnitOfWork;
}

namespace widgets {

class DataGrid;
class PropertyGrid;

// A row of the detail page's property grid.
struct DetailRow {
    QString name;       // "cxDBVerticalGrid1DBEditorRow1"
    QString caption;
    QString field;
    EditorProperties editor;
    bool visible = true;
    bool readOnly = false;   // shown, never takes the focus

    static DetailRow edit(const QString &name, const QString &caption, const QString &field,
                          const EditorProperties &editor = EditorProperties::text())
    {
        return {name, caption, field, editor};
    }
    DetailRow &hiddenRow() { visible = false; return *this; }
    DetailRow &shownOnly() { readOnly = true; return *this; }
};

// A field "Tamam" refuses to save empty, with the plain message it shows.
struct RequiredField {
    QString field;
    QString message;   // "Firma Kodu boş bırakılamaz"
};

struct ListDetailDesign {
    QString formName;              // "Frm_Firma_Tanimlari"
    QString caption;               // "Firma Bilgisi"
    QSize clientSize;
    db::Dataset *dataset = nullptr;
    db::DataSource *dataSource = nullptr;

    QString listPageCaption;       // "Firma Listesi"
    QVector<GridColumn> columns;
    QString addCaption;            // "Firma Ekle"
    QString changeCaption;         // "Firma Değiştir"
    QString deleteCaption;         // "Kullanıcı Sil"
    bool deleteOffered = true;     // false: the delete button is there but hidden
    QString nothingToChange;       // "Değiştirilecek firma kaydı bulunamadı !"
    QString nothingToDelete;       // "Silinecek kullanıcı kaydı bulunamadı !"
    QString deleteQuestion;        // "Kullanıcı kaydını silmek istiyor musunuz ?"

    QString detailPageCaption;     // "Firma Tanımları"
    QString categoryCaption;       // "FİRMA BİLGİLERİ "
    QVector<DetailRow> rows;
    QString focusRow;              // where add and change put the operator
    QVector<RequiredField> required;
};

class ListDetailWindow : public ModalForm {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Change };

    ListDetailWindow(const ListDetailDesign &design, QWidget *parent);
    ~ListDetailWindow() override;

    QTabWidget *cxPageControl1 = nullptr;
    QWidget *cxTabSheet1 = nullptr;   // the list
    QWidget *cxTabSheet2 = nullptr;   // the detail
    DataGrid *cxGrid1 = nullptr;
    PropertyGrid *cxDBVerticalGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr;  // add
    QPushButton *cxButton2 = nullptr;  // change
    QPushButton *cxButton3 = nullptr;  // delete
    QPushButton *cxButton4 = nullptr;  // "Kapat"
    QPushButton *cxButton5 = nullptr;  // "Tamam"
    QPushButton *cxButton6 = nullptr;  // "İptal"

    db::Dataset *dataset() const { return m_design.dataset; }
    Mode mode() const { return m_mode; }
    // Something the window changed waits to be saved or dropped.
    bool hasPendingChanges() const;

public slots:
    void FormShow() override;
    virtual void cxButton1Click();  // add
    virtual void cxButton2Click();  // change
    virtual void cxButton3Click();  // delete
    virtual void cxButton4Click();  // "Kapat"
    virtual void cxButton5Click();  // "Tamam"
    virtual void cxButton6Click();  // "İptal"
    void FormClose() override;

protected:
    // After the required fields were found filled, before the commit: what
    // the member's save needs besides (a new company's database). Raising
    // stops the save; nothing is committed.
    virtual void prepareSave() {}
    // The commit after prepareSave() failed: undo what it made. Never raises.
    virtual void saveFailed() noexcept {}
    // Whether the focused row may be deleted (the question already answered
    // Yes); a refusal tells the operator why.
    virtual bool mayDelete() { return true; }
    // Whether the window may close now that nothing is pending; a refusal
    // tells the operator why.
    virtual bool mayClose() { return true; }

    void showEvent(QShowEvent *event) override;
    void aboutToClose() override;

private:
    // The window's unit of work, begun with the first change.
    void beginWork();
    // Saves what is pending: false (the window stays in its state) when a
    // check refused it. Raises when the database refuses it.
    bool save();
    // Drops what is pending and shows the rows as they are.
    void dropChanges();
    void endEditing();
    // Begins the unit, runs `step` (append or edit) and enters `mode`. When
    // the step fails, the unit is dropped unless deletes made before wait in
    // it and the failure left it usable.
    void startEditing(Mode mode, const std::function<void()> &step);
    void enterEditing(Mode mode);
    void showState();
    void reread();
    void message(const QString &text);

    ListDetailDesign m_design;
    Mode m_mode = Mode::Browse;
    bool m_changed = false;        // the operator wrote a value into the edited row
    int m_deleted = 0;             // rows deleted and not yet saved
    std::unique_ptr<db::UnitOfWork> m_work;
};

}  // namespace widgets
