/*
 * Builds the vehicle entry form from a design whose rows bind the vehicle fields of the data
 * module's Ds_Arac_Giris. The entry rows are followed by the shared exit rows. The plate row has a
 * button that sets AracArsivMode to 3 and opens the archive window. The global Frm_Arac_Giris
 * tracks the live instance, and AracGirisMode gives the mode of windows built without arguments.
 */
#include "vehicles/Arac_Giris.h"

#include "data/modules/DataModul.h"
#include "vehicles/Arac_Arsiv.h"
#include "vehicles/Member.h"

TFrm_Arac_Giris *Frm_Arac_Giris = nullptr;
int AracGirisMode = 0;

namespace {

// `self` is only called back once the form exists.
widgets::EntryFormDesign girisDesign(TFrm_DataModule *dm, TFrm_Arac_Giris *self)
{
    using widgets::EditorProperties;
    using widgets::EntryFormRow;
    widgets::EntryFormDesign design;
    design.formName = QStringLiteral("Frm_Arac_Giris");
    design.caption = QStringLiteral("Araç Bilgi Girişi");
    design.clientWidth = 412;
    design.height = 280;
    design.exitHeight = 350;
    design.dataSource = dm->Ds_Arac_Giris;

    // The plate editor's button calls back into the form through the captured pointer.
    const EditorProperties archive = EditorProperties::buttonText(
        [self] { self->cxDBVerticalGrid1DBEditorRow13EditPropertiesButtonClick(); });
    const auto row = [](int n, const QString &caption, const QString &field,
                        const EditorProperties &editor = EditorProperties::text()) {
        // For example, n = 13 names the row "cxDBVerticalGrid1DBEditorRow13". Rows without an
        // editor argument get a plain text editor.
        return EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(n), caption, field, editor);
    };
    design.rows = {
        EntryFormRow::heading(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("ARAÇ BİLGİLERİ (GİRİŞ)")),
        row(7, QStringLiteral("Ziyaret Tarihi"), QStringLiteral("GIRIS"), EditorProperties::dateTime()),
        row(6, QStringLiteral("Ziyaretçi Kart No"), QStringLiteral("ZIYARETCI_KART_ID"),
            EditorProperties::lookup(dm->Ds_ZK_Liste, QStringLiteral("KART_NO"))),
        row(13, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), archive),
        row(14, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA")),
        row(2, QStringLiteral("Şöför Adı Soyadı"), QStringLiteral("SOFOR_ADI_SOYADI")),
        row(1, QStringLiteral("Telefon"), QStringLiteral("TEL")),
        row(3, QStringLiteral("Taşıma Şirketi"), QStringLiteral("TASIMA_SIRKETI")),
        row(9, QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO")),
        row(10, QStringLiteral("Yük Türü"), QStringLiteral("YUK_TURU")),
        row(8, QStringLiteral("Açıklamalar"), QStringLiteral("ACIKLAMA"), EditorProperties::memo()),
    };
    // The shared exit rows are appended after the entry rows, under their own heading.
    design.rows += widgets::exitRows(QStringLiteral("ARAÇ BİLGİLERİ (ÇIKIŞ)"), true);
    // Focus starts on row 6, the visitor card number.
    design.focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow6");
    return design;
}

}  // namespace

void ShowAracGirisForm()
{
    widgets::showModalForm(Frm_Arac_Giris);
}

TFrm_Arac_Giris::TFrm_Arac_Giris(TFrm_DataModule *dm, int mode, QWidget *parent)
    : widgets::EntryForm(girisDesign(dm, this), vehicles::stayKind(dm), mode, parent)
{
    Frm_Arac_Giris = this;
}

// The run's data module and AracGirisMode are read at construction time.
TFrm_Arac_Giris::TFrm_Arac_Giris(QWidget *parent) : TFrm_Arac_Giris(Frm_DataModule, AracGirisMode, parent) {}

TFrm_Arac_Giris::~TFrm_Arac_Giris()
{
    // The global is cleared only if it still points at this instance.
    if (Frm_Arac_Giris == this)
        Frm_Arac_Giris = nullptr;
}

void TFrm_Arac_Giris::cxDBVerticalGrid1DBEditorRow13EditPropertiesButtonClick()
{
    // Mode 3 must be set before the window is built, because the archive's constructor reads
    // AracArsivMode to show its choosing button.
    AracArsivMode = 3;
    ShowAracArsivForm();
}
