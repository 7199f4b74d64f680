/*
 * Builds the vehicle and driver archive window from a design: a grid with six columns over the
 * data module's Tbl_Arac_Arsiv. The window is opened modally through ShowAracArsivForm, and the
 * global Frm_Arac_Arsiv points at the live instance. The mode and the AracArsivChanged flag are
 * passed on to ArchiveWindow.
 */
#include "vehicles/Arac_Arsiv.h"

#include "data/modules/DataModul.h"
#include "vehicles/Member.h"

TFrm_Arac_Arsiv *Frm_Arac_Arsiv = nullptr;
int AracArsivMode = 0;
int AracArsivChanged = 0;

namespace {

widgets::DefinitionWindowDesign arsivDesign(TFrm_DataModule *dm)
{
    using widgets::GridColumn;
    const auto column = [](int n, const QString &caption, const QString &field, int width) {
        // For example, n = 9 names the column "cxGrid1DBTableView1Column9".
        return GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column%1").arg(n), caption, field, width);
    };
    widgets::DefinitionWindowDesign design = widgets::archiveDesign(QStringLiteral("Araç"), {
        column(9, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 110),
        column(1, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA"), 130),
        column(2, QStringLiteral("Şöför Adı Soyadı"), QStringLiteral("SOFOR_ADI_SOYADI"), 160),
        column(6, QStringLiteral("Telefon"), QStringLiteral("TEL"), 100),
        column(4, QStringLiteral("Taşıma Şirketi"), QStringLiteral("TASIMA_SIRKETI"), 130),
        column(5, QStringLiteral("Kara Liste"), QStringLiteral("KARA_LISTE"), 70)
            .withValues({{1, QStringLiteral("EVET")}, {0, QStringLiteral("HAYIR")}}),
    });
    design.formName = QStringLiteral("Frm_Arac_Arsiv");
    design.caption = QStringLiteral("Araç Arşiv Tanımları");
    design.clientSize = QSize(722, 401);
    design.dataset = dm->Tbl_Arac_Arsiv;
    return design;
}

}  // namespace

void ShowAracArsivForm()
{
    widgets::showModalForm(Frm_Arac_Arsiv);
}

TFrm_Arac_Arsiv::TFrm_Arac_Arsiv(TFrm_DataModule *dm, int mode, QWidget *parent)
    : widgets::ArchiveWindow(arsivDesign(dm), vehicles::stayKind(dm), mode, &AracArsivChanged, parent)
{
    Frm_Arac_Arsiv = this;
}

// Frm_DataModule and AracArsivMode are read when the window is built, so a mode must be set before
// construction.
TFrm_Arac_Arsiv::TFrm_Arac_Arsiv(QWidget *parent) : TFrm_Arac_Arsiv(Frm_DataModule, AracArsivMode, parent) {}

TFrm_Arac_Arsiv::~TFrm_Arac_Arsiv()
{
    // The global is cleared only if it still points here, so destroying an older window leaves a
    // newer one registered.
    if (Frm_Arac_Arsiv == this)
        Frm_Arac_Arsiv = nullptr;
}
