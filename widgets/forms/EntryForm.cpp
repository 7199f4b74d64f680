#include "widgets/forms/EntryForm.h"

#include "data/dataset/Dataset.h"
#include "data/stays/EntrySession.h"
#include "platform/Messages.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace widgets {

QVector<EntryFormRow> exitRows(const QString &heading, bool card)
{
    QVector<EntryFormRow> rows{
        EntryFormRow::heading(QStringLiteral("vg_cikis_baslik"), heading).onlyOnExit(),
        EntryFormRow::edit(QStringLiteral("vg_cikis"), QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"),
                           EditorProperties::dateTime())
            .onlyOnExit(),
        EntryFormRow::edit(QStringLiteral("vg_sure"), QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"),
                           EditorProperties::formatted(QStringLiteral(",0.00 Saat")))
            .onlyOnExit()
            .shownOnly(),
    };
    if (card)
        rows << EntryFormRow::edit(QStringLiteral("vg_kart_teslim"), QStringLiteral("Ziyaretçi Kartı Teslimi"),
                                   QStringLiteral("ZIYARETCI_KARTI_TESLIMI"),
                                   EditorProperties::codeList({{QStringLiteral("TESLİM EDİLDİ"), 2},
                                                               {QStringLiteral("TESLİM EDİLMEDİ"), 1}}))
                    .onlyOnExit();
    return rows;
}

EntryForm::EntryForm(const EntryFormDesign &design, const stays::StayKind &kind, int mode, QWidget *parent)
    : ModalForm(design.formName, design.caption, parent), m_design(design), m_kind(kind), m_mode(mode)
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
        if (r.height > 0)
            row->setHeight(r.height);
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
    for (const EntryFormRow &r : m_design.rows)
        if (!r.field.isEmpty())
            m_kind.inside->setDisplayLabel(r.field, r.caption);
    // Errors here propagate: the form is not opened on a row another desk
    // holds or has changed, and the handler that opens it stops.
    m_session = std::make_unique<stays::EntrySession>(m_kind, m_mode);
    // Look-ups that cannot be read leave their lists empty; the entry goes on.
    ui::guarded([this] { m_session->openLookups(); });
    ui::guarded([this] { m_session->openCardList(); });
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

void EntryForm::cxButton1Click()
{
    // A value still being typed belongs to the row; a half-typed one keeps
    // the form open for the operator to finish.
    if (!cxDBVerticalGrid1->commitEditor()) {
        QApplication::beep();
        return;
    }
    try {
        m_session->save();
    } catch (...) {
        // Nothing left to save (the row changed elsewhere, the connection
        // broke): the form ends; otherwise it stays open to try again.
        if (!m_session->isOpen())
            closeWindow();
        throw;
    }
    closeWindow();
    m_session->refreshLists();
}

void EntryForm::cxButton2Click()
{
    // What the editor holds must not reach the row after the cancel. The
    // rollback never fails, so the form always closes.
    cxDBVerticalGrid1->revertEditor();
    m_session->cancel();
    closeWindow();
}

void EntryForm::FormClose()
{
    m_session->closeLists();
}

void EntryForm::aboutToClose()
{
    // The grid lets go of the row first: the editor losing the focus must
    // not write into whatever row the list stands on afterwards.
    cxDBVerticalGrid1->revertEditor();
    cxDBVerticalGrid1->setDataSource(nullptr);
}

}  // namespace widgets
