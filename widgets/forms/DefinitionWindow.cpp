#include "widgets/forms/DefinitionWindow.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "platform/Messages.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <exception>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace widgets {

GridColumn definitionKeyColumn()
{
    return GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("ID"), QStringLiteral("ID"))
        .hidden()
        .notFilterable()
        .sorted(SortOrder::Ascending);
}

DefinitionWindow::DefinitionWindow(const DefinitionWindowDesign &design, QWidget *parent)
    : ModalForm(design.formName, design.caption, parent), m_design(design)
{

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setMode(DataGrid::Mode::Definition);
    cxGrid1->setListName(windowTitle());
    cxGrid1->setHeaderHeight(23);
    cxGrid1->setColumns(design.columns);
    cxGrid1->setFilterRowVisible(design.filterRow, design.filterRowPrompt);
    cxGrid1->setDataset(design.dataset);
    auto *gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(5, 5, 5, 5);
    gridBox->addWidget(cxGrid1);
    root->addLayout(gridBox, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(design.buttonPanelHeight);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(5, 6, 5, 6);
    cxButton3 = makeButton(QStringLiteral("cxButton3"), design.addCaption);
    cxButton4 = makeButton(QStringLiteral("cxButton4"), design.deleteCaption);
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("&Tamam"));
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("İ&ptal"));
    setCancelButton(cxButton2);
    buttons->addWidget(cxButton3);
    buttons->addWidget(cxButton4);
    m_extraButtons = new QHBoxLayout;
    buttons->addLayout(m_extraButtons);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    root->addWidget(panel);

    connect(cxButton3, &QPushButton::clicked, this, [this] { runGuarded(&DefinitionWindow::cxButton3Click); });
    connect(cxButton4, &QPushButton::clicked, this, [this] { runGuarded(&DefinitionWindow::cxButton4Click); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { runGuarded(&DefinitionWindow::cxButton1Click); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { runGuarded(&DefinitionWindow::cxButton2Click); });

    setFixedSize(design.clientSize);

    // Everything the window writes is one unit of work, ended by its buttons.
    m_work = std::make_unique<db::UnitOfWork>(design.dataset->transaction(), QList<db::Dataset *>{design.dataset});
    for (const GridColumn &column : design.columns)
        if (!column.field.isEmpty())
            design.dataset->setDisplayLabel(column.field, column.caption);
    for (db::Dataset *dataset : design.openedAtCreation)
        dataset->open();
}

DefinitionWindow::~DefinitionWindow() = default;

void DefinitionWindow::commitWork()
{
    cxGrid1->commitEditor();
    try {
        m_work->commit();
    } catch (...) {
        // A connection that broke took the window's work with it: there is
        // nothing left to save, and the window ends.
        if (m_work->transaction()->isBroken()) {
            m_work->rollback();
            closeWindow();
        }
        throw;
    }
}

db::Transaction *DefinitionWindow::transaction() const
{
    return m_design.dataset->transaction();
}

QPushButton *DefinitionWindow::addExtraButton(const QString &objectName, const QString &caption)
{
    QPushButton *button = makeButton(objectName, caption);
    m_extraButtons->addWidget(button);
    return button;
}

void DefinitionWindow::showEvent(QShowEvent *event)
{
    ModalForm::showEvent(event);
    cxGrid1->view()->setFocus();
}

void DefinitionWindow::FormShow()
{
    m_design.dataset->open();
}

void DefinitionWindow::cxButton3Click()
{
    db::Dataset *data = m_design.dataset;
    rowsAddedOrDeleted();
    cxGrid1->commitEditor();
    data->last();      // moving posts a pending edit first
    data->append();    // the generator gives the key now
    data->post();      // an empty row, uncommitted
    cxGrid1->focusCell(data->currentRow(), m_design.addFocusColumn);
    cxGrid1->view()->setFocus();
}

void DefinitionWindow::cxButton4Click()
{
    db::Dataset *data = m_design.dataset;
    if (data->recordCount() == 0) {
        ui::message(this, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"),
                    ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    if (!ui::ask(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                 ui::Icon::Warning))
        return;
    rowsAddedOrDeleted();
    data->deleteRecord();
}

void DefinitionWindow::cxButton1Click()
{
    commitWork();
    if (m_design.clearFilterOnExit)
        cxGrid1->clearFilter();
    closeWindow();
}

void DefinitionWindow::cxButton2Click()
{
    // The rollback never fails, so the window always closes.
    m_work->rollback();
    if (m_design.clearFilterOnExit)
        ui::guarded([this] { cxGrid1->clearFilter(); });
    closeWindow();
}

void DefinitionWindow::aboutToClose()
{
    // What an open cell editor still holds was either handed over by
    // "&Tamam" or is dropped with "İ&ptal": it must not reach the dataset
    // later, when the editor loses the focus to a closing window.
    cxGrid1->setDataset(nullptr);
}

void DefinitionWindow::FormClose()
{
    // The datasets are closed even when the refresh fails (a pending cell
    // edit that cannot be posted): a dataset left open in edit state would
    // show stale rows to the next window and post the edit with its commit.
    // The window's unit of work has ended by now (its buttons are the only
    // way out); an edit still pending would start a new one, so it is
    // dropped rather than written.
    m_work->rollback();
    if (m_design.refreshOnClose) {
        m_design.dataset->cancel();
        m_design.dataset->close();
    }
    for (db::Dataset *dataset : m_design.closedWithoutRefresh)
        dataset->close();
}

}  // namespace widgets
