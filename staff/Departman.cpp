/*
 * Department definitions as a generic definition window. One design holds the department table,
 * its key and name columns and the add and delete captions. ShowDepartmanForm passes the
 * Frm_Departman global on to the shared modal show.
 */
#include "staff/Departman.h"

#include "data/modules/DataModul.h"

TFrm_Departman *Frm_Departman = nullptr;

namespace {

widgets::DefinitionWindowDesign departmanDesign()
{
    using widgets::GridColumn;
    widgets::DefinitionWindowDesign design;
    design.formName = QStringLiteral("Frm_Departman");
    design.caption = QStringLiteral("DepartmanTanımları");
    design.clientSize = QSize(358, 448);
    // This is read from the global when the window is built, so the data module must exist by
    // then.
    design.dataset = Frm_DataModule->Tbl_Departman;
    design.columns = {
        widgets::definitionKeyColumn(),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Departman Adı"),
                         QStringLiteral("DEPARTMAN_ADI"), 340),
    };
    design.addCaption = QStringLiteral("Departman &Ekle");
    design.deleteCaption = QStringLiteral("Departman &Sil");
    design.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column9");
    return design;
}

}  // namespace

void ShowDepartmanForm()
{
    widgets::showModalForm(Frm_Departman);
}

TFrm_Departman::TFrm_Departman(QWidget *parent) : widgets::DefinitionWindow(departmanDesign(), parent) {}

TFrm_Departman::~TFrm_Departman()
{
    // The global is cleared only while it still points at this window.
    if (Frm_Departman == this)
        Frm_Departman = nullptr;
}
