/*
 * Builds the two-page window from a ListDetailDesign and drives a three-state mode (Browse, Add,
 * Change) that decides which controls are enabled. Add and change go through startEditing, which
 * begins the db::UnitOfWork over the single dataset before the append or edit runs. Deletes join
 * the same unit and are counted in m_deleted. save() commits the unit and dropChanges() rolls it
 * back; both return to Browse and close and reopen the dataset so the list shows the database's
 * rows. Every button handler is invoked through runGuarded.
 */
#include "widgets/forms/ListDetailWindow.h"

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "platform/Messages.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace widgets {

namespace {

// Appends an empty horizontal row with a 4-pixel top gap under the page's content and returns it
// for the caller to fill; the page layout owns it.
QHBoxLayout *buttonRow(QVBoxLayout *page)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    page->addLayout(row);
    return row;
}

}  // namespace

ListDetailWindow::ListDetailWindow(const ListDetailDesign &design, QWidget *parent)
    : ModalForm(design.formName, design.caption, parent), m_design(design)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    root->addWidget(cxPageControl1);

    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    auto *listPage = new QVBoxLayout(cxTabSheet1);
    listPage->setContentsMargins(5, 5, 5, 5);
    cxGrid1 = new DataGrid(cxTabSheet1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setMode(DataGrid::Mode::List);
    cxGrid1->setHeaderFiltersEnabled(false);
    cxGrid1->setColumnsFitted(true);
    cxGrid1->setColumns(design.columns);
    cxGrid1->setDataSource(design.dataSource);
    listPage->addWidget(cxGrid1, 1);
    QHBoxLayout *listButtons = buttonRow(listPage);
    cxButton1 = makeButton(QStringLiteral("cxButton1"), design.addCaption);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), design.changeCaption);
    cxButton3 = makeButton(QStringLiteral("cxButton3"), design.deleteCaption);
    // A hidden delete button is still connected, and showState still switches its enabled state.
    cxButton3->setVisible(design.deleteOffered);
    cxButton4 = makeButton(QStringLiteral("cxButton4"), QStringLiteral("Kapat"));
    listButtons->addWidget(cxButton1);
    listButtons->addWidget(cxButton2);
    listButtons->addWidget(cxButton3);
    listButtons->addStretch(1);
    listButtons->addWidget(cxButton4);
    cxPageControl1->addTab(cxTabSheet1, design.listPageCaption);

    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    auto *detailPage = new QVBoxLayout(cxTabSheet2);
    detailPage->setContentsMargins(5, 5, 5, 5);
    cxDBVerticalGrid1 = new PropertyGrid(cxTabSheet2);
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    cxDBVerticalGrid1->setCaptionWidth(140);
    cxDBVerticalGrid1->setValuesBold(true);
    cxDBVerticalGrid1->addCategory(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), design.categoryCaption);
    for (const DetailRow &r : design.rows) {
        PropertyRow *row = cxDBVerticalGrid1->addRow(r.name, r.caption, r.field, r.editor);
        row->setVisible(r.visible);
        row->setReadOnly(r.readOnly);
        design.dataset->setDisplayLabel(r.field, r.caption);
    }
    cxDBVerticalGrid1->setDataSource(design.dataSource);
    detailPage->addWidget(cxDBVerticalGrid1, 1);
    QHBoxLayout *detailButtons = buttonRow(detailPage);
    cxButton5 = makeButton(QStringLiteral("cxButton5"), QStringLiteral("Tamam"));
    cxButton6 = makeButton(QStringLiteral("cxButton6"), QStringLiteral("İptal"));
    detailButtons->addStretch(1);
    detailButtons->addWidget(cxButton5);
    detailButtons->addWidget(cxButton6);
    cxPageControl1->addTab(cxTabSheet2, design.detailPageCaption);

    connect(cxButton1, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton1Click); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton2Click); });
    connect(cxButton3, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton3Click); });
    connect(cxButton4, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton4Click); });
    connect(cxButton5, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton5Click); });
    connect(cxButton6, &QPushButton::clicked, this, [this] { runGuarded(&ListDetailWindow::cxButton6Click); });
    // Any value the operator changes in the detail grid marks the edit as changed. enterEditing
    // clears the flag, so only changes made after add or change count.
    connect(cxDBVerticalGrid1, &PropertyGrid::valueChanged, this, [this] { m_changed = true; });

    // The dataset is opened last, after both grids are bound and showState has disabled the detail
    // page, so the first rows appear in Browse state.
    setFixedSize(design.clientSize);
    showState();
    design.dataset->open();
}

ListDetailWindow::~ListDetailWindow() = default;

// Deletes count in any mode, typed values only while adding or changing. Example: Change with
// nothing typed and no deletes gives false even though a unit is open, which is why cxButton4Click
// drops such a unit separately.
bool ListDetailWindow::hasPendingChanges() const
{
    return m_deleted > 0 || (m_mode != Mode::Browse && m_changed);
}

// Only Browse moves the focus to the list on every show; FormShow does it unconditionally.
void ListDetailWindow::showEvent(QShowEvent *event)
{
    ModalForm::showEvent(event);
    if (m_mode == Mode::Browse)
        cxGrid1->view()->setFocus();
}

void ListDetailWindow::FormShow()
{
    cxGrid1->view()->setFocus();
}

// Reuses an open unit, so deletes and a later add or change are committed or rolled back together.
void ListDetailWindow::beginWork()
{
    if (!m_work)
        m_work = std::make_unique<db::UnitOfWork>(m_design.dataset->transaction(),
                                                  QList<db::Dataset *>{m_design.dataset});
}

void ListDetailWindow::enterEditing(Mode mode)
{
    m_mode = mode;
    m_changed = false;
    showState();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    cxDBVerticalGrid1->focusRow(m_design.focusRow);
}

void ListDetailWindow::showState()
{
    const bool editing = m_mode != Mode::Browse;
    cxDBVerticalGrid1->setEnabled(editing);
    cxButton5->setEnabled(editing);
    cxButton6->setEnabled(editing);
    // While a row is edited the list cannot move to another row, nor begin
    // another edit: the row being edited is the only one "Tamam" writes.
    cxGrid1->setEnabled(!editing);
    cxButton1->setEnabled(!editing);
    cxButton2->setEnabled(!editing);
    cxButton3->setEnabled(!editing);
}

// Closing and reopening reads the rows again, so rolled-back deletes reappear and committed rows
// show their database values.
void ListDetailWindow::reread()
{
    m_design.dataset->close();
    m_design.dataset->open();
}

void ListDetailWindow::message(const QString &text)
{
    ui::message(this, text, ui::applicationTitle(), ui::Icon::None, ui::Buttons::Ok);
}

// Callers commit or roll back before this; here the unit is only released and the counters
// cleared.
void ListDetailWindow::endEditing()
{
    m_work.reset();
    m_deleted = 0;
    m_mode = Mode::Browse;
    m_changed = false;
    showState();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void ListDetailWindow::dropChanges()
{
    // The editor is reverted first so that a half-typed value is not posted into the row being
    // rolled back.
    cxDBVerticalGrid1->revertEditor();
    if (m_work)
        m_work->rollback();
    endEditing();
    reread();
}

// Example: with one delete pending (m_deleted 1), a lock refused by a non-final error keeps the
// unit and the pending delete, and the window stays in Browse. With no deletes pending, the unit
// is rolled back and the list read again.
void ListDetailWindow::startEditing(Mode mode, const std::function<void()> &step)
{
    beginWork();
    try {
        step();
    } catch (const std::exception &error) {
        // Deletes made before stay pending unless the failure ended the unit.
        if (m_deleted == 0 || db::UnitOfWork::isFinal(error))
            dropChanges();
        throw;
    }
    enterEditing(mode);
}

void ListDetailWindow::cxButton1Click()
{
    // The generator gives the key now; the row is written by "Tamam".
    startEditing(Mode::Add, [this] { m_design.dataset->append(); });
}

void ListDetailWindow::cxButton2Click()
{
    db::Dataset *data = m_design.dataset;
    // An empty list begins no unit and changes no mode.
    if (data->recordCount() == 0) {
        ui::message(this, m_design.nothingToChange, QStringLiteral("Bilgi"), ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    startEditing(Mode::Change, [data] {
        // The row as it is now, held until the edit is saved or dropped:
        // another desk cannot change it meanwhile.
        data->lockCurrentRow();
        data->edit();
    });
}

void ListDetailWindow::cxButton3Click()
{
    db::Dataset *data = m_design.dataset;
    if (data->recordCount() == 0) {
        ui::message(this, m_design.nothingToDelete, QStringLiteral("Bilgi"), ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    // The member's mayDelete check runs only after the operator has answered Yes.
    if (!ui::ask(this, m_design.deleteQuestion, QStringLiteral("Bilgi"), ui::Icon::Warning))
        return;
    if (!mayDelete())
        return;
    beginWork();
    try {
        data->deleteRecord();
    } catch (const std::exception &error) {
        if (m_deleted == 0 || db::UnitOfWork::isFinal(error))
            dropChanges();
        throw;
    }
    // Counted only after the delete succeeded, so a refused delete never makes hasPendingChanges
    // true.
    ++m_deleted;
}

// The order is: post the editor, check required fields, run prepareSave, commit. A refusal at any
// of the first three returns false with the unit still open and the mode unchanged.
bool ListDetailWindow::save()
{
    if (!cxDBVerticalGrid1->commitEditor()) {
        QApplication::beep();
        return false;
    }
    const bool editing = m_mode != Mode::Browse;
    // A save with only deletes pending skips the required-field checks and prepareSave, since no
    // row is being edited.
    if (editing) {
        for (const RequiredField &required : std::as_const(m_design.required)) {
            // A field whose value reads as an empty string refuses the save, so a null value
            // refuses it too.
            if (m_design.dataset->value(required.field).toString().isEmpty()) {
                message(required.message);
                return false;
            }
        }
        prepareSave();
    }
    // Without a unit there is nothing to commit, but the window still returns to Browse and reads
    // the rows again.
    if (m_work) {
        try {
            m_work->commit();
        } catch (const std::exception &error) {
            if (editing)
                saveFailed();
            // A row changed elsewhere or a connection that broke leaves
            // nothing to save: the work is dropped and the list read again.
            if (db::UnitOfWork::isFinal(error))
                ui::guarded([this] { dropChanges(); });
            throw;
        }
    }
    endEditing();
    reread();
    return true;
}

void ListDetailWindow::cxButton5Click()
{
    // A false result leaves the window on the detail page in its mode for the operator to
    // complete.
    save();
}

void ListDetailWindow::cxButton6Click()
{
    dropChanges();
}

void ListDetailWindow::cxButton4Click()
{
    // The editor is posted first so a value still being typed counts toward hasPendingChanges.
    if (!cxDBVerticalGrid1->commitEditor()) {
        QApplication::beep();
        return;
    }
    if (hasPendingChanges()) {
        if (ui::ask(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                    QStringLiteral("Onay"), ui::Icon::Information)) {
            if (!save())
                return;
        } else {
            dropChanges();
        }
    } else if (m_work) {
        dropChanges();  // an add or change with nothing typed
    }
    // Reached only with nothing pending, so a refusal leaves the window open with no unit.
    if (!mayClose())
        return;
    closeWindow();
}

void ListDetailWindow::aboutToClose()
{
    // The grids let go of the dataset first: an editor losing the focus to
    // the closing window must not write into it any more.
    cxDBVerticalGrid1->revertEditor();
    // Both grids are unbound, the detail grid first, since its editor holds the focus while an
    // edit is open.
    cxDBVerticalGrid1->setDataSource(nullptr);
    cxGrid1->setDataSource(nullptr);
}

void ListDetailWindow::FormClose()
{
    // Whatever was not saved is dropped, never left for a later commit.
    if (m_work)
        m_work->rollback();
    m_work.reset();
    m_design.dataset->cancel();
    m_design.dataset->close();
}

}  // namespace widgets
