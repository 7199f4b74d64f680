/*
 * Builds the visitor entry form from a row-by-row design bound to the entry dataset, and opens the
 * archive of known visitors from the name field's button. The design function runs before the
 * form's base class is constructed, so it receives the form pointer only to capture it in the
 * button's callback. Each instance records itself in Frm_Ziyaretci_Giris. The parameterless
 * constructor takes the data module and the mode from globals, so ZiyaretciGirisMode must be set
 * before such a form is created.
 */
#include "visitors/Ziyaretci_Giris.h"

#include "data/Codes.h"

#include "data/modules/DataModul.h"
#include "visitors/Member.h"
#include "visitors/Ziyaretci_Arsiv.h"

TFrm_Ziyaretci_Giris *Frm_Ziyaretci_Giris = nullptr;
int ZiyaretciGirisMode = 0;

namespace {

// `self` is only called back once the form exists.
widgets::EntryFormDesign girisDesign(TFrm_DataModule *dm, TFrm_Ziyaretci_Giris *self)
{
    using widgets::EditorProperties;
    using widgets::EntryFormRow;
    widgets::EntryFormDesign design;
    design.formName = QStringLiteral("Frm_Ziyaretci_Giris");
    design.caption = QStringLiteral("Ziyaretçi Bilgi Girişi");
    design.clientWidth = 412;
    design.height = 360;
    design.exitHeight = 430;
    design.dataSource = dm->Ds_Ziyaretci_Giris;

    EditorProperties spin = EditorProperties::spin(1);
    EditorProperties archive = EditorProperties::buttonText(
        [self] { self->cxDBVerticalGrid1DBEditorRow2EditPropertiesButtonClick(); });
    const QStringList belgeler = db::identityDocumentTypes();
    // Rows appear in this order, but their object names are not in numeric order. Code that looks
    // a row up, such as focusRow below or a read of Row2's text, must use the name, not the
    // position.
    design.rows = {
        EntryFormRow::heading(QStringLiteral("cxDBVerticalGrid1CategoryRow1"),
                              QStringLiteral("ZİYARETÇİ BİLGİLERİ (GİRİŞ)")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow7"), QStringLiteral("Ziyaret Tarihi"),
                           QStringLiteral("GIRIS"), EditorProperties::dateTime()),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow6"), QStringLiteral("Ziyaretçi Kart No"),
                           QStringLiteral("ZIYARETCI_KART_ID"),
                           EditorProperties::lookup(dm->Ds_ZK_Liste, QStringLiteral("KART_NO"))),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Adı Soyadı"),
                           QStringLiteral("ADI_SOYADI"), archive),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow3"), QStringLiteral("Firma"),
                           QStringLiteral("FIRMA_ADI")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow9"), QStringLiteral("Kimlik Belge Türü"),
                           QStringLiteral("KIMLIK_BELGE_TURU"), EditorProperties::pickList(belgeler)),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow10"), QStringLiteral("Kimlik No"),
                           QStringLiteral("KIMLIK_NO")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow11"), QStringLiteral("Telefon"),
                           QStringLiteral("TEL")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow4"), QStringLiteral("Departman"),
                           QStringLiteral("DEPARTMAN_ID"),
                           EditorProperties::lookup(dm->Ds_Departman, QStringLiteral("DEPARTMAN_ADI"))),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow5"), QStringLiteral("Personel"),
                           QStringLiteral("PERSONEL_ID"),
                           EditorProperties::lookup(dm->Ds_Personel, QStringLiteral("PERSONEL_ADI"))),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"), QStringLiteral("Ziyaretçi Sayısı"),
                           QStringLiteral("ZIYARETCI_SAYISI"), spin),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow14"), QStringLiteral("Araç Marka"),
                           QStringLiteral("ARAC_MARKA")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow13"), QStringLiteral("Araç Plaka"),
                           QStringLiteral("ARAC_PLAKA")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow12"), QStringLiteral("Ziyaret Sebebi"),
                           QStringLiteral("ZIYARET_SEBEBI")),
        EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow8"), QStringLiteral("Açıklamalar"),
                           QStringLiteral("ACIKLAMA"), EditorProperties::memo()),
    };
    // The exit rows are appended after every entry row, so they always close the form under their
    // own heading.
    design.rows += widgets::exitRows(QStringLiteral("ZİYARETÇİ BİLGİLERİ (ÇIKIŞ)"), true);
    // Focus starts on the card number row (Row6), not on the visit date that comes first.
    design.focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow6");
    return design;
}

}  // namespace

void ShowZiyaretciGirisForm()
{
    // Shows the form modally through the shared helper, which is handed the global pointer.
    widgets::showModalForm(Frm_Ziyaretci_Giris);
}

// The design is built with this before the derived part of the object exists, so the design only
// captures the pointer and calls nothing on it here.
TFrm_Ziyaretci_Giris::TFrm_Ziyaretci_Giris(TFrm_DataModule *dm, int mode, QWidget *parent)
    : widgets::EntryForm(girisDesign(dm, this), visitors::stayKind(dm), mode, parent)
{
    // The global always points at the newest instance, and callers reach the open form through it.
    Frm_Ziyaretci_Giris = this;
}

TFrm_Ziyaretci_Giris::TFrm_Ziyaretci_Giris(QWidget *parent)
    : TFrm_Ziyaretci_Giris(Frm_DataModule, ZiyaretciGirisMode, parent)
{
}

TFrm_Ziyaretci_Giris::~TFrm_Ziyaretci_Giris()
{
    // The global is cleared only if it still points here, so destroying an older form does not
    // drop a newer form's registration.
    if (Frm_Ziyaretci_Giris == this)
        Frm_Ziyaretci_Giris = nullptr;
}

void TFrm_Ziyaretci_Giris::cxDBVerticalGrid1DBEditorRow2EditPropertiesButtonClick()
{
    // The mode must be set before the archive is created, because the archive's parameterless
    // constructor reads ZiyaretciArsivMode. Mode 3 makes the archive show SEÇ, which copies the
    // chosen visitor into this form's entry.
    ZiyaretciArsivMode = 3;
    ShowZiyaretciArsivForm();
}
