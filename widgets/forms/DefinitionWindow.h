#pragma once
// The definition windows: a modal grid window over one small table of the
// company database. Every added, changed or deleted row is written at once
// (guarded: a row another desk changed or deleted meanwhile is refused and
// read again); all of it is one unit of work (db::UnitOfWork) that "&Tamam"
// commits and "İ&ptal" rolls back, both for good. "İ&ptal" always closes the
// window. Members state only what sets them apart.

#include "data/dataset/Dataset.h"
#include "widgets/grid/GridColumn.h"

#include "widgets/forms/ModalForm.h"

#include <QSize>
#include <QVector>
#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;

namespace db {
class Dataset;
class Transaction;
class UnitOfWork;
}

namespace widgets {

class DataGrid;

struct DefinitionWindowDesign {
    QString formName;             // "Frm_Departman"
    QString caption;              // "DepartmanTanımları"
    QSize clientSize;             // client area in pixels
    int buttonPanelHeight = 41;
    db::Dataset *dataset = nullptr;             // the table edited
    QVector<db::Dataset *> openedAtCreation;    // opened when the window is created, in order
    QVector<GridColumn> columns;
    QString addCaption;           // "Departman &Ekle"
    QString deleteCaption;        // "Departman &Sil"
    QString addFocusColumn;       // the cell focused by Add (column objectName or field)
    bool filterRow = false;
    QString filterRowPrompt;
    bool clearFilterOnExit = false;   // "&Tamam" and "İ&ptal" clear the grid's filter
    // On close: refresh (posting a pending cell edit) and close the edited
    // dataset; or close these datasets without refreshing them.
    bool refreshOnClose = true;
    QVector<db::Dataset *> closedWithoutRefresh;
};

// The hidden key column every definition grid has: it orders the rows
// ascending and takes no part in filtering.
GridColumn definitionKeyColumn();

class DefinitionWindow : public ModalForm {
    Q_OBJECT
public:
    DefinitionWindow(const DefinitionWindowDesign &design, QWidget *parent);
    ~DefinitionWindow() override;

    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton3 = nullptr;  // add
    QPushButton *cxButton4 = nullptr;  // delete
    QPushButton *cxButton1 = nullptr;  // "&Tamam"
    QPushButton *cxButton2 = nullptr;  // "İ&ptal"

    db::Dataset *dataset() const { return m_design.dataset; }
    db::Transaction *transaction() const;
    const DefinitionWindowDesign &design() const { return m_design; }

public slots:
    void FormShow() override;
    virtual void cxButton3Click();  // add
    virtual void cxButton4Click();  // delete
    virtual void cxButton1Click();  // OK
    virtual void cxButton2Click();  // cancel
    void FormClose() override;

protected:
    // Buttons a member adds between the delete button and the right-hand pair.
    QPushButton *addExtraButton(const QString &objectName, const QString &caption);
    // Called when Add has begun and a confirmed Delete has deleted.
    virtual void rowsAddedOrDeleted() {}
    // Posts the cell being edited and commits the window's work; raises when
    // it cannot (the window stays open, unless a lost connection took the
    // work with it: then it closes).
    void commitWork();

    void showEvent(QShowEvent *event) override;
    void aboutToClose() override;

private:
    DefinitionWindowDesign m_design;
    QHBoxLayout *m_extraButtons = nullptr;
    std::unique_ptr<db::UnitOfWork> m_work;
};

}  // namespace widgets
