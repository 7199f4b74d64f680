#include "widgets/forms/EntryForm.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "platform/Messages.h"
#include "widgets/forms/DefinitionWindow.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace widgets {

EntryForm::EntryForm(const EntryFormDesign &design, int mode, QWidget *parent)
    : ModalForm(design.formName, design.caption, parent), m_design(design), m_mode(mode)
{

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    cxDBVerticalGrid1 = new PropertyGrid(this);
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    cxDBVerticalGrid1->setCaptionWidth(122);
    cxDBVerticalGrid1->setScrollBarsVisible(false);
    for (const EntryFormRow &r : design.rows) {
        PropertyRow *row = r.field.isEmpty() ? cxDBVerticalGrid1->addCategory(r.name, r.caption)
                                             : cxDBVerticalGrid1->addRow(r.name, r.caption, r.field, r.editor);
        if (r.readOnly)
            row->setReadOnly(true);
        if (r.exitOnly)
            row->setVisible(mode == EntryExit);
    }
    root->addWidget(cxDBVerticalGrid1, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(design.buttonPanelHeight);
    auto *panelBox = new QVBoxLayout(panel);
    panelBox->setContentsMargins(0, 0, 0, 0);
    panelBox->setSpacing(0);
    auto *bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    panelBox->addWidget(bevel);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 5, 5, 6);
    buttons->addStretch(1);
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("&Tamam"));
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("İ&ptal"));
    setCancelButton(cxButton2);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    panelBox->addLayout(buttons, 1);
    root->addWidget(panel);

    connect(cxButton1, &QPushButton::clicked, this, [this] { runGuarded(&EntryForm::cxButton1Click); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { runGuarded(&EntryForm::cxButton2Click); });

    FormCreate();
    // Bound after the row has its state, so the editors load what was set.
    cxDBVerticalGrid1->setDataSource(design.dataSource);
}

EntryForm::~EntryForm() = default;

void EntryForm::FormCreate()
{
    db::Dataset *data = m_design.dataset;
    // The form's whole work is one unit: "&Tamam" commits it, "İ&ptal" (or
    // the form ending any other way) rolls it back and the lists show the
    // database again.
    QList<db::Dataset *> lists(m_design.otherLists.begin(), m_design.otherLists.end());
    lists << data;
    m_work = std::make_unique<db::UnitOfWork>(data->transaction(), lists);
    for (const EntryFormRow &r : m_design.rows)
        if (!r.field.isEmpty())
            data->setDisplayLabel(r.field, r.caption);
    // Errors here propagate: the form is not opened on a row another desk
    // holds or has changed, and the handler that opens it stops. Nothing is
    // opened before, so nothing is left open then.
    switch (m_mode) {
    case EntryCorrect:
        data->lockCurrentRow();
        data->edit();
        break;
    case EntryNew:
        // The generator's key and the declared defaults come with the new row.
        data->insert();
        data->setValue(m_design.entryTimeField, db::Clock::now());
        break;
    case EntryExit:
        data->lockCurrentRow();
        // An exit only of a stay still inside.
        data->expect(m_design.stateField, 1);
        data->setValue(m_design.exitTimeField, db::Clock::now());
        if (!m_design.cardReturnField.isEmpty())
            data->setValue(m_design.cardReturnField, 2);
        // Posted now so that the row read back carries the database's duration.
        data->post();
        break;
    default:
        break;
    }
    ui::guarded([&] {
        for (db::Dataset *lookup : m_design.lookups)
            lookup->open();
    });
    if (m_design.cardList) {
        ui::guarded([&] {
            m_design.cardList->replaceSelect(m_mode == EntryNew ? m_design.cardListFreeSql : m_design.cardListAllSql);
        });
    }
}

void EntryForm::FormShow()
{
    for (const EntryFormRow &r : m_design.rows) {
        if (r.exitOnly)
            cxDBVerticalGrid1->row(r.name)->setVisible(m_mode == EntryExit);
    }
    setFixedSize(m_design.clientWidth, m_mode == EntryExit ? m_design.exitHeight : m_design.height);
    if (!m_design.focusRow.isEmpty())
        cxDBVerticalGrid1->focusRow(m_design.focusRow);
}

void EntryForm::refreshLists()
{
    for (db::Dataset *list : m_design.otherLists)
        list->fullRefresh();
    m_design.dataset->fullRefresh();
}

void EntryForm::cxButton1Click()
{
    db::Dataset *data = m_design.dataset;
    // A value still being typed belongs to the row; a half-typed one keeps
    // the form open for the operator to finish.
    if (!cxDBVerticalGrid1->commitEditor()) {
        QApplication::beep();
        return;
    }
    try {
        if (m_mode == EntryExit)
            data->setValue(m_design.stateField, 2);
        m_work->commit();
    } catch (const std::exception &error) {
        // What can be corrected (a card in another hand, a lock another desk
        // holds for a moment) keeps the form open to try again. A row changed
        // elsewhere or a connection that broke leaves nothing to save: the
        // work is dropped and the form closes.
        const auto *e = dynamic_cast<const db::Error *>(&error);
        if (m_work->transaction()->isBroken() || (e && e->kind() == db::ErrorKind::ChangedElsewhere)) {
            m_work->rollback();
            closeWindow();
        }
        throw;
    }
    closeWindow();
    refreshLists();
}

void EntryForm::cxButton2Click()
{
    // What the editor holds must not reach the row after the cancel. The
    // rollback never fails, so the form always closes.
    cxDBVerticalGrid1->revertEditor();
    m_work->rollback();
    closeWindow();
}

void EntryForm::FormClose()
{
    if (m_design.cardList)
        m_design.cardList->close();
    for (db::Dataset *lookup : m_design.lookups)
        lookup->close();
}

void EntryForm::aboutToClose()
{
    // The grid lets go of the row first: the editor losing the focus must
    // not write into whatever row the list stands on afterwards.
    cxDBVerticalGrid1->revertEditor();
    cxDBVerticalGrid1->setDataSource(nullptr);
}

}  // namespace widgets
