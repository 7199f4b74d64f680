/*
 * Staff definitions as a generic definition window over the staff table, with look-up, pick-list
 * and value columns and a filter row. An extra button opens the spreadsheet import. The department
 * and staff tables are opened with the window and, since refreshOnClose is off, closed without a
 * refresh.
 */
#include "staff/Personel_Karti.h"

#include "data/modules/DataModul.h"
#include "platform/Messages.h"
#include "reports/cariexcel/cariexcel.h"
#include "widgets/grid/DataGrid.h"

#include <QPushButton>

TFrm_Personel *Frm_Personel = nullptr;

namespace {

widgets::DefinitionWindowDesign personelDesign()
{
    using widgets::GridColumn;
    // Taken from the global at design time, so the data module must exist before the window is
    // built.
    TFrm_DataModule *dm = Frm_DataModule;
    widgets::DefinitionWindowDesign design;
    design.formName = QStringLiteral("Frm_Personel");
    design.caption = QStringLiteral("Personel Tanımları");
    design.clientSize = QSize(897, 450);
    design.buttonPanelHeight = 42;
    design.dataset = dm->Tbl_Personel;
    // Both are open while the window exists: the department look-up needs its list.
    design.openedAtCreation = {dm->Tbl_Departman, dm->Tbl_Personel};
    // Departman stores DEPARTMAN_ID but shows DEPARTMAN_ADI from the department table. Aktif/Pasif
    // shows 1 as AKTİF and 0 as PASİF, and Cinsiyet offers ERKEK or BAYAN.
    design.columns = {
        widgets::definitionKeyColumn(),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column10"), QStringLiteral("Sicil No"),
                         QStringLiteral("SICIL_NO"), 110),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Adı Soyadı"),
                         QStringLiteral("PERSONEL_ADI"), 183),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("Ünvanı"),
                         QStringLiteral("UNVANI"), 130),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Cinsiyet"),
                         QStringLiteral("CINSIYET"), 79)
            .withPickList({QStringLiteral("ERKEK"), QStringLiteral("BAYAN")}),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column4"), QStringLiteral("Departman"),
                         QStringLiteral("DEPARTMAN_ID"), 104)
            .withLookup(dm->Tbl_Departman, QStringLiteral("DEPARTMAN_ADI")),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column5"), QStringLiteral("Kat"), QStringLiteral("KAT"), 85),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column6"), QStringLiteral("Oda"), QStringLiteral("ODA"), 71),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column7"), QStringLiteral("Dahili"),
                         QStringLiteral("DAHILI"), 74),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column8"), QStringLiteral("Aktif/Pasif"),
                         QStringLiteral("AKTIF_PASIF"), 74)
            .withValues({{1, QStringLiteral("AKTİF")}, {0, QStringLiteral("PASİF")}}),
    };
    design.addCaption = QStringLiteral("Personel &Ekle");
    design.deleteCaption = QStringLiteral("Personel &Sil");
    // A newly added row starts on Sicil No, which is Column10.
    design.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column10");
    design.filterRow = true;
    design.filterRowPrompt = QStringLiteral("Filtreleme ve arama için burayı tıklayın");
    design.clearFilterOnExit = true;
    design.refreshOnClose = false;
    // Both tables opened at creation are closed without a refresh, matching refreshOnClose being
    // off.
    design.closedWithoutRefresh = {dm->Tbl_Departman, dm->Tbl_Personel};
    return design;
}

}  // namespace

void ShowPersonelForm()
{
    widgets::showModalForm(Frm_Personel);
}

TFrm_Personel::TFrm_Personel(QWidget *parent) : widgets::DefinitionWindow(personelDesign(), parent)
{
    // Added to the base window's button panel; the pointer is kept so the slot can be connected
    // and the button reached from outside.
    cxButton5 = addExtraButton(QStringLiteral("cxButton5"), QStringLiteral("Excel'den Aktar"));
    // The click runs inside ui::guarded, like the other handlers of these windows.
    connect(cxButton5, &QPushButton::clicked, this, [this] { ui::guarded([this] { cxButton5Click(); }); });
}

TFrm_Personel::~TFrm_Personel()
{
    if (Frm_Personel == this)
        Frm_Personel = nullptr;
}

// The grid's pending cell edit is committed first, so it is stored before the import form opens
// over the same staff table.
void TFrm_Personel::cxButton5Click()
{
    // The import commits Transaction1 and refreshes Tbl_Personel itself.
    cxGrid1->commitEditor();
    ShowCariExcelForm();
}
