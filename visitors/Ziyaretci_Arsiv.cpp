/*
 * Defines the visitor archive window. Its grid design over Tbl_Ziyaretci_Arsiv goes into
 * widgets::ArchiveWindow together with the visitor stay kind, the mode and the address of
 * ZiyaretciArsivChanged. Each instance registers itself in Frm_Ziyaretci_Arsiv while it lives.
 */
#include "visitors/Ziyaretci_Arsiv.h"

#include "data/Codes.h"

#include "data/modules/DataModul.h"
#include "visitors/Member.h"

TFrm_Ziyaretci_Arsiv *Frm_Ziyaretci_Arsiv = nullptr;
// The parameterless constructor reads this, so it must be set before the form is created.
int ZiyaretciArsivMode = 0;
// The window receives the address of this variable, not its value.
int ZiyaretciArsivChanged = 0;

namespace {

widgets::DefinitionWindowDesign arsivDesign(TFrm_DataModule *dm)
{
    using widgets::GridColumn;
    // The column numbers in the names do not follow display order. Kara Liste shows 1 as EVET and
    // 0 as HAYIR.
    widgets::DefinitionWindowDesign design = widgets::archiveDesign(QStringLiteral("Ziyaretçi"), {
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Adı Soyadı"),
                         QStringLiteral("ADI_SOYADI"), 212),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("Firma"),
                         QStringLiteral("FIRMA_ADI"), 192),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Kimlik Belge Türü"),
                         QStringLiteral("KIMLIK_BELGE_TURU"), 157)
            .withPickList(db::identityDocumentTypes()),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column4"), QStringLiteral("Kimlik No"),
                         QStringLiteral("KIMLIK_NO"), 103),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column6"), QStringLiteral("Telefon"),
                         QStringLiteral("TEL"), 100),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column5"), QStringLiteral("Kara Liste"),
                         QStringLiteral("KARA_LISTE"), 88)
            .withValues({{1, QStringLiteral("EVET")}, {0, QStringLiteral("HAYIR")}}),
    });
    design.formName = QStringLiteral("Frm_Ziyaretci_Arsiv");
    design.caption = QStringLiteral("Ziyaretçi Arşiv Tanımları");
    design.clientSize = QSize(764, 387);
    // dm is dereferenced here, so it must not be null.
    design.dataset = dm->Tbl_Ziyaretci_Arsiv;
    return design;
}

}  // namespace

void ShowZiyaretciArsivForm()
{
    widgets::showModalForm(Frm_Ziyaretci_Arsiv);
}

TFrm_Ziyaretci_Arsiv::TFrm_Ziyaretci_Arsiv(TFrm_DataModule *dm, int mode, QWidget *parent)
    : widgets::ArchiveWindow(arsivDesign(dm), visitors::stayKind(dm), mode, &ZiyaretciArsivChanged, parent)
{
    // Set on construction, unlike the vehicle list window's global.
    Frm_Ziyaretci_Arsiv = this;
}

TFrm_Ziyaretci_Arsiv::TFrm_Ziyaretci_Arsiv(QWidget *parent)
    : TFrm_Ziyaretci_Arsiv(Frm_DataModule, ZiyaretciArsivMode, parent)
{
}

TFrm_Ziyaretci_Arsiv::~TFrm_Ziyaretci_Arsiv()
{
    // Cleared only while it still points at this instance.
    if (Frm_Ziyaretci_Arsiv == this)
        Frm_Ziyaretci_Arsiv = nullptr;
}
