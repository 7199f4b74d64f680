#pragma once
// The entry forms: a modal property-grid form over the current row of an
// area's inside list, opened in one of three modes chosen by the caller:
//   1 correct the entry, 2 new entry, 3 register the exit.
//
// The form's work is one unit of work (db::UnitOfWork), begun when it is
// created: correcting or closing an entry first locks the row (a row another
// desk holds or has changed is refused and the form is not opened). Nothing
// is committed while the form is open. "&Tamam" posts what is left, commits
// and re-reads both lists; "İ&ptal" rolls the unit back, which also undoes
// what was posted while the form was open (the exit written at creation, a
// row filled from an archive), and always closes the form. The two buttons
// are the only ways out: no close box, and neither Enter nor Esc ends the
// form (Enter moves to the next row).
//
// Members state their rows, datasets and heights; the steps are the same for
// visitors and vehicles. A member that needs more (attendance posts every
// change) overrides the button handlers.

#include "widgets/propertygrid/EditorProperties.h"

#include "widgets/forms/ModalForm.h"

#include <QString>
#include <QVector>
#include <memory>

class QPushButton;

namespace db {
class Dataset;
class DataSource;
class UnitOfWork;
}

namespace widgets {

class PropertyGrid;

enum EntryMode { EntryCorrect = 1, EntryNew = 2, EntryExit = 3 };

struct EntryFormRow {
    QString name;               // "cxDBVerticalGrid1DBEditorRow7", "vg_cikis"
    QString caption;
    QString field;              // empty: a heading row
    EditorProperties editor;
    bool exitOnly = false;      // shown only while an exit is registered
    bool readOnly = false;      // shown, never takes the focus

    static EntryFormRow heading(const QString &name, const QString &caption)
    {
        EntryFormRow r;
        r.name = name;
        r.caption = caption;
        return r;
    }
    static EntryFormRow edit(const QString &name, const QString &caption, const QString &field,
                             const EditorProperties &editor = EditorProperties::text())
    {
        EntryFormRow r;
        r.name = name;
        r.caption = caption;
        r.field = field;
        r.editor = editor;
        return r;
    }
    EntryFormRow &onlyOnExit() { exitOnly = true; return *this; }
    EntryFormRow &shownOnly() { readOnly = true; return *this; }
};

struct EntryFormDesign {
    QString formName;                   // "Frm_Ziyaretci_Giris"
    QString caption;                    // "Ziyaretçi Bilgi Girişi"
    int clientWidth = 412;
    int height = 360;                   // modes 1 and 2
    int exitHeight = 430;               // mode 3
    int buttonPanelHeight = 41;

    db::Dataset *dataset = nullptr;     // the inside list, edited in place
    db::DataSource *dataSource = nullptr;
    // Re-read before the edited list after "&Tamam" and "İ&ptal" (the list
    // of those who left, which an exit joins).
    QVector<db::Dataset *> otherLists;
    // Opened when the form is created, closed when it closes.
    QVector<db::Dataset *> lookups;

    // The card choice list: every card while correcting or closing an entry
    // (the card already given must show its number), only free cards in use
    // for a new entry. No card list: leave cardList null.
    db::Dataset *cardList = nullptr;
    QString cardListAllSql;
    QString cardListFreeSql;

    QVector<EntryFormRow> rows;
    QString focusRow;                   // the row the operator starts with

    QString entryTimeField = QStringLiteral("GIRIS");
    QString exitTimeField = QStringLiteral("CIKIS");
    QString stateField = QStringLiteral("GIRIS_CIKIS");
    // Set to 2 (handed back) with the exit; empty where there is no card.
    QString cardReturnField = QStringLiteral("ZIYARETCI_KARTI_TESLIMI");
};

class EntryForm : public ModalForm {
    Q_OBJECT
public:
    // Runs the creation steps of the mode at once (the row enters insert or
    // edit state; in mode 3 the exit is posted, uncommitted). An error of
    // those steps is raised from here: the form is not opened.
    EntryForm(const EntryFormDesign &design, int mode, QWidget *parent = nullptr);
    ~EntryForm() override;

    PropertyGrid *cxDBVerticalGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr;  // "&Tamam"
    QPushButton *cxButton2 = nullptr;  // "İ&ptal"

    int mode() const { return m_mode; }
    const EntryFormDesign &design() const { return m_design; }
    db::Dataset *dataset() const { return m_design.dataset; }

public slots:
    void FormShow() override;
    virtual void cxButton1Click();  // save
    virtual void cxButton2Click();  // cancel
    void FormClose() override;

protected:
    void aboutToClose() override;
    // Re-reads the other lists, then the edited one.
    void refreshLists();

private:
    void FormCreate();

    EntryFormDesign m_design;
    int m_mode;
    std::unique_ptr<db::UnitOfWork> m_work;
};

}  // namespace widgets
