#include "visitors/Ziyaretci_Karti.h"

#include "data/modules/DataModul.h"

TFrm_Ziyaretci_Karti *Frm_Ziyaretci_Karti = nullptr;

namespace {

widgets::DefinitionWindowSpec kartSpec()
{
    using widgets::GridColumn;
    widgets::DefinitionWindowSpec spec;
    spec.formName = QStringLiteral("Frm_Ziyaretci_Karti");
    spec.caption = QStringLiteral("Ziyaretçi Kartı Tanımları");
    spec.clientSize = QSize(421, 387);
    spec.dataset = Frm_DataModule->Tbl_Ziyaretci_Karti;
    spec.columns = {
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("ID"), QStringLiteral("ID"))
            .hidden()
            .notFilterable()
            .sorted(widgets::SortOrder::Ascending),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Ziyaretçi Kartı No"),
                         QStringLiteral("KART_NO"), 185),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("Kart Durumu"),
                         QStringLiteral("KART_DURUM"), 118)
            .withValues({{0, QStringLiteral("Kullanılabilir")}, {1, QStringLiteral("Ziyaretçide")}}),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Aktif/Pasif"),
                         QStringLiteral("AKTIF_PASIF"), 93)
            .withValues({{1, QStringLiteral("Aktif")}, {0, QStringLiteral("Pasif")}}),
    };
    spec.addCaption = QStringLiteral("Kart &Ekle");
    spec.deleteCaption = QStringLiteral("Kart &Sil");
    spec.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column9");
    return spec;
}

}  // namespace

void ShowZiyaretciKartiForm()
{
    widgets::showModalForm(Frm_Ziyaretci_Karti);
}

TFrm_Ziyaretci_Karti::TFrm_Ziyaretci_Karti(QWidget *parent) : widgets::DefinitionWindow(kartSpec(), parent) {}

TFrm_Ziyaretci_Karti::~TFrm_Ziyaretci_Karti()
{
    if (Frm_Ziyaretci_Karti == this)
        Frm_Ziyaretci_Karti = nullptr;
}
