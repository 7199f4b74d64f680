#include "visitors/Ziyaretci_Arsiv.h"

#include "data/Codes.h"

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/Messages.h"
#include "widgets/grid/DataGrid.h"

#include <QPushButton>

TFrm_Ziyaretci_Arsiv *Frm_Ziyaretci_Arsiv = nullptr;
int ZiyaretciArsivMode = 0;
int ZiyaretciArsivChanged = 0;

namespace {

widgets::DefinitionWindowDesign arsivDesign()
{
    using widgets::GridColumn;
    widgets::DefinitionWindowDesign design;
    design.formName = QStringLiteral("Frm_Ziyaretci_Arsiv");
    design.caption = QStringLiteral("Ziyaretçi Arşiv Tanımları");
    design.clientSize = QSize(764, 387);
    design.dataset = Frm_DataModule->Tbl_Ziyaretci_Arsiv;
    design.columns = {
        widgets::definitionKeyColumn(),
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
    };
    design.addCaption = QStringLiteral("Ziyaretçi &Ekle");
    design.deleteCaption = QStringLiteral("Ziyaretçi &Sil");
    design.addFocusColumn = QStringLiteral("cxGrid1DBTableView1Column9");
    design.filterRow = true;
    design.filterRowPrompt = QStringLiteral("Filtreleme ve arama için burayı tıklayın");
    design.clearFilterOnExit = true;
    return design;
}

}  // namespace

void ShowZiyaretciArsivForm()
{
    widgets::showModalForm(Frm_Ziyaretci_Arsiv);
}

TFrm_Ziyaretci_Arsiv::TFrm_Ziyaretci_Arsiv(QWidget *parent) : widgets::DefinitionWindow(arsivDesign(), parent)
{
    Frm_Ziyaretci_Arsiv = this;
    cxButton5 = addExtraButton(QStringLiteral("cxButton5"), QStringLiteral("SEÇ"));
    cxButton5->setVisible(ZiyaretciArsivMode == 3);
    connect(cxButton5, &QPushButton::clicked, this, [this] { ui::guarded([this] { cxButton5Click(); }); });
}

TFrm_Ziyaretci_Arsiv::~TFrm_Ziyaretci_Arsiv()
{
    if (Frm_Ziyaretci_Arsiv == this)
        Frm_Ziyaretci_Arsiv = nullptr;
}

void TFrm_Ziyaretci_Arsiv::FormShow()
{
    cxButton5->setVisible(ZiyaretciArsivMode == 3);
    DefinitionWindow::FormShow();
}

void TFrm_Ziyaretci_Arsiv::rowsAddedOrDeleted()
{
    ZiyaretciArsivChanged = 1;
}

void TFrm_Ziyaretci_Arsiv::FormClose()
{
    ZiyaretciArsivChanged = 0;
    DefinitionWindow::FormClose();
}

void TFrm_Ziyaretci_Arsiv::cxButton5Click()
{
    db::Dataset *arsiv = dataset();
    db::Dataset *giris = Frm_DataModule->Tbl_Ziyaretci_Giris;
    cxGrid1->commitEditor();
    // The archive's own filter decides what is shown: with no row left there
    // is no visitor to copy, and copying empty values would wipe the entry.
    if (arsiv->recordCount() == 0) {
        ui::message(this, QStringLiteral("Kayıt Bulunamadı !"), QStringLiteral("Bilgi"), ui::Icon::Information,
                    ui::Buttons::Ok);
        return;
    }
    // Visitors added or deleted here are stored before one of them is used.
    if (ZiyaretciArsivChanged == 1)
        commitWork();
    giris->edit();  // an insert or edit in progress stays as it is
    for (const char *field : {"ADI_SOYADI", "KIMLIK_BELGE_TURU", "KIMLIK_NO", "FIRMA_ADI", "TEL"}) {
        const QString name = QString::fromLatin1(field);
        giris->setValue(name, arsiv->value(name).toString());
    }
    // Written inside the entry form's transaction: its "&Tamam" commits it,
    // its "İ&ptal" undoes it.
    giris->post();
    cxGrid1->clearFilter();
    closeWindow();
}
