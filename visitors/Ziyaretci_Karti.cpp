/*
 * Defines the visitor card window as a fixed grid design over the card table. The design is handed
 * to the shared definition window, which supplies the add and delete buttons captioned here.
 */
#include "visitors/Ziyaretci_Karti.h"

#include "data/modules/DataModul.h"

TFrm_Ziyaretci_Karti *Frm_Ziyaretci_Karti = nullptr;

namespace {

widgets::DefinitionWindowDesign kartDesign()
{
    using widgets::GridColumn;
    widgets::DefinitionWindowDesign design;
    design.formName = QStringLiteral("Frm_Ziyaretci_Karti");
    design.caption = QStringLiteral("Ziyaretçi Kartı Tanımları");
    design.clientSize = QSize(421, 387);
    // The dataset is read from the global data module when the design is built, so Frm_DataModule
    // must exist before this window is constructed.
    design.dataset = Frm_DataModule->Tbl_Ziyaretci_Karti;
    design.columns = {
        widgets::definitionKeyColumn(),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Ziyaretçi Kartı No"),
                         QStringLiteral("KART_NO"), 185),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("Kart Durumu"),
                         QStringLiteral("KART_DURUM"), 118)
            .withValues({{0, QStringLiteral("Kullanılabilir")}, {1, QStringLiteral("Ziyaretçide")}}),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Aktif/Pasif"),
                         QStringLiteral("AKTIF_PASIF"), 93)
            .withValues({{1, QStringLiteral("Aktif")}, {0, QStringLiteral("Pasif")}}),
    };
    // In Qt button text the ampersand marks the mnemonic letter, here E and S.
    design.addCaption = QStringLiteral("Kart &Ekle");
    design.deleteCaption = QStringLiteral("Kart &Sil");
    // A newly added card starts editing in the card number column.
    design.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column9");
    return design;
}

}  // namespace

void ShowZiyaretciKartiForm()
{
    widgets::showModalForm(Frm_Ziyaretci_Karti);
}

TFrm_Ziyaretci_Karti::TFrm_Ziyaretci_Karti(QWidget *parent) : widgets::DefinitionWindow(kartDesign(), parent) {}

TFrm_Ziyaretci_Karti::~TFrm_Ziyaretci_Karti()
{
    // The global is cleared only if it still points at this instance.
    if (Frm_Ziyaretci_Karti == this)
        Frm_Ziyaretci_Karti = nullptr;
}
