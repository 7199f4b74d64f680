#include "staff/Departman.h"

#include "data/modules/DataModul.h"

TFrm_Departman *Frm_Departman = nullptr;

namespace {

widgets::DefinitionWindowSpec departmanSpec()
{
    using widgets::GridColumn;
    widgets::DefinitionWindowSpec spec;
    spec.formName = QStringLiteral("Frm_Departman");
    spec.caption = QStringLiteral("DepartmanTanımları");
    spec.clientSize = QSize(358, 448);
    spec.dataset = Frm_DataModule->Tbl_Departman;
    spec.columns = {
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("ID"), QStringLiteral("ID"))
            .hidden()
            .notFilterable()
            .sorted(widgets::SortOrder::Ascending),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Departman Adı"),
                         QStringLiteral("DEPARTMAN_ADI"), 340),
    };
    spec.addCaption = QStringLiteral("Departman &Ekle");
    spec.deleteCaption = QStringLiteral("Departman &Sil");
    spec.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column9");
    return spec;
}

}  // namespace

void ShowDepartmanForm()
{
    widgets::showModalForm(Frm_Departman);
}

TFrm_Departman::TFrm_Departman(QWidget *parent) : widgets::DefinitionWindow(departmanSpec(), parent) {}

TFrm_Departman::~TFrm_Departman()
{
    if (Frm_Departman == this)
        Frm_Departman = nullptr;
}
