#include "widgets/forms/ArchiveWindow.h"

#include "data/stays/EntrySession.h"
#include "platform/Messages.h"
#include "widgets/grid/DataGrid.h"

#include <QPushButton>

namespace widgets {

DefinitionWindowDesign archiveDesign(const QString &noun, const QVector<GridColumn> &columns)
{
    DefinitionWindowDesign design;
    design.columns = QVector<GridColumn>{definitionKeyColumn()} + columns;
    design.addCaption = noun + QStringLiteral(" &Ekle");
    design.deleteCaption = noun + QStringLiteral(" &Sil");
    design.addFocusColumn = columns.first().objectName;
    design.filterRow = true;
    design.filterRowPrompt = QStringLiteral("Filtreleme ve arama için burayı tıklayın");
    design.clearFilterOnExit = true;
    return design;
}

ArchiveWindow::ArchiveWindow(const DefinitionWindowDesign &design, const stays::StayKind &kind, int mode, int *changed,
                             QWidget *parent)
    : DefinitionWindow(design, parent), m_kind(kind), m_mode(mode), m_changed(changed)
{
    cxButton5 = addExtraButton(QStringLiteral("cxButton5"), QStringLiteral("SEÇ"));
    cxButton5->setVisible(m_mode == ChoosingMode);
    connect(cxButton5, &QPushButton::clicked, this, [this] { runGuarded(&ArchiveWindow::cxButton5Click); });
}

void ArchiveWindow::FormShow()
{
    cxButton5->setVisible(m_mode == ChoosingMode);
    DefinitionWindow::FormShow();
}

void ArchiveWindow::rowsAddedOrDeleted()
{
    if (m_changed)
        *m_changed = 1;
}

void ArchiveWindow::FormClose()
{
    if (m_changed)
        *m_changed = 0;
    DefinitionWindow::FormClose();
}

void ArchiveWindow::cxButton5Click()
{
    cxGrid1->commitEditor();
    // The archive's own filter decides what is shown: with no row left there
    // is nothing to copy, and copying empty values would wipe the entry.
    if (dataset()->recordCount() == 0) {
        ui::message(this, QStringLiteral("Kayıt Bulunamadı !"), QStringLiteral("Bilgi"), ui::Icon::Information,
                    ui::Buttons::Ok);
        return;
    }
    // Everything done here is stored before one of its rows is used, cells
    // typed into included: the window's work ends with it, and nothing of
    // it may be left for a later "İ&ptal" to drop.
    commitWork();
    stays::copyFromArchive(m_kind);
    cxGrid1->clearFilter();
    closeWindow();
}

}  // namespace widgets
