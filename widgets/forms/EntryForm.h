#pragma once
// The entry forms: a modal property-grid form over the current row of a stay
// member's inside list, opened in one of three modes chosen by the caller:
//   1 correct the entry, 2 new entry, 3 register the exit.
//
// What the form does to the database is an entry session
// (data/stays/EntrySession.h), begun when the form is created: a row another
// desk holds or has changed is refused and the form is not opened. "&Tamam"
// saves the session and re-reads both lists; "İ&ptal" rolls it back and
// always closes the form. The two buttons are the only ways out: no close
// box, and neither Enter nor Esc ends the form (Enter moves to the next row).
//
// Members state their rows and heights and hand over their StayKind and the
// mode. A member that needs more (attendance posts every change at once)
// adds its handlers; the button handlers are virtual for the same reason.

#include "widgets/propertygrid/EditorProperties.h"

#include "data/stays/StayKind.h"
#include "widgets/forms/ModalForm.h"

#include <QString>
#include <QVector>
#include <memory>

class QPushButton;

namespace db {
class Dataset;
class DataSource;
}

namespace stays {
class EntrySession;
}

namespace widgets {

class PropertyGrid;

using stays::EntryCorrect;
using stays::EntryExit;
using stays::EntryNew;

struct EntryFormRow {
    QString name;               // "cxDBVerticalGrid1DBEditorRow7", "vg_cikis"
    QString caption;
    QString field;              // empty: a heading row
    EditorProperties editor;
    bool exitOnly = false;      // shown only while an exit is registered
    bool readOnly = false;      // shown, never takes the focus
    int height = 0;             // pixels; 0: the grid's row height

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
    EntryFormRow &withHeight(int pixels) { height = pixels; return *this; }
};

// The rows shown only while an exit is registered: the heading, "Çıkış
// Zamanı", "Ziyaret Süresi" (the database's duration) and, where a card is
// handed out, "Ziyaretçi Kartı Teslimi".
QVector<EntryFormRow> exitRows(const QString &heading, bool card);

struct EntryFormDesign {
    QString formName;                   // "Frm_Ziyaretci_Giris"
    QString caption;                    // "Ziyaretçi Bilgi Girişi"
    int clientWidth = 412;
    int height = 360;                   // modes 1 and 2
    int exitHeight = 430;               // mode 3
    int buttonPanelHeight = 41;

    db::DataSource *dataSource = nullptr;   // over the stay's inside list

    QVector<EntryFormRow> rows;
    QString focusRow;                   // the row the operator starts with
};

class EntryForm : public ModalForm {
    Q_OBJECT
public:
    // Runs the creation steps of the mode at once (the row enters insert or
    // edit state; in mode 3 the exit is posted, uncommitted). An error of
    // those steps is raised from here: the form is not opened.
    EntryForm(const EntryFormDesign &design, const stays::StayKind &kind, int mode, QWidget *parent = nullptr);
    ~EntryForm() override;

    PropertyGrid *cxDBVerticalGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr;  // "&Tamam"
    QPushButton *cxButton2 = nullptr;  // "İ&ptal"

    int mode() const { return m_mode; }
    const EntryFormDesign &design() const { return m_design; }
    const stays::StayKind &kind() const { return m_kind; }
    db::Dataset *dataset() const { return m_kind.inside; }

public slots:
    void FormShow() override;
    virtual void cxButton1Click();  // save
    virtual void cxButton2Click();  // cancel
    void FormClose() override;

protected:
    void aboutToClose() override;
    stays::EntrySession *session() const { return m_session.get(); }

private:
    void FormCreate();

    EntryFormDesign m_design;
    stays::StayKind m_kind;
    int m_mode;
    std::unique_ptr<stays::EntrySession> m_session;
};

}  // namespace widgets
