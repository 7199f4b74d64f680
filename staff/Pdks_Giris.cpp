/*
 * Builds the attendance entry form from a row design and the attendance stay kind. The rows are
 * the entry time, two staff look-ups, the title and the notes, followed by the shared exit rows.
 * Each value the operator changes is posted at once.
 */
#include "staff/Pdks_Giris.h"

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/Messages.h"
#include "staff/AttendanceMember.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

TFrm_Pdks_Giris *Frm_Pdks_Giris = nullptr;
// Zero until a caller sets it; the parameterless constructor reads it.
int PdksGirisMode = 0;

namespace {

widgets::EntryFormDesign girisDesign(TFrm_DataModule *dm)
{
    using widgets::EditorProperties;
    using widgets::EntryFormRow;
    widgets::EntryFormDesign design;
    design.formName = QStringLiteral("Frm_Pdks_Giris");
    design.caption = QStringLiteral("Personel Bilgi Girişi");
    design.clientWidth = 412;
    design.height = 200;
    design.exitHeight = 275;
    design.buttonPanelHeight = 40;
    design.dataSource = dm->Ds_Pdks_Giris;

    // Rows are named by number, so the grid keeps its cxDBVerticalGrid1DBEditorRowN names; the
    // editor defaults to plain text.
    const auto row = [](int n, const QString &caption, const QString &field,
                        const EditorProperties &editor = EditorProperties::text()) {
        return EntryFormRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(n), caption, field, editor);
    };
    // Both look-ups store the staff member's key: they show the same one.
    design.rows = {
        EntryFormRow::heading(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("PERSONEL BİLGİLERİ (GİRİŞ)")),
        row(7, QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), EditorProperties::dateTime()),
        row(1, QStringLiteral("Sicil No"), QStringLiteral("PERSONEL_ID"),
            EditorProperties::lookup(dm->Ds_Personel, QStringLiteral("SICIL_NO"))),
        row(3, QStringLiteral("Personel Adı"), QStringLiteral("PERSONEL_ID"),
            EditorProperties::lookup(dm->Ds_Personel, QStringLiteral("PERSONEL_ADI"))),
        row(2, QStringLiteral("Personel Ünvanı"), QStringLiteral("UNVANI")).shownOnly().withHeight(15),
        row(8, QStringLiteral("Açıklamalar"), QStringLiteral("ACIKLAMA"), EditorProperties::memo()),
    };
    design.rows += widgets::exitRows(QStringLiteral("PERSONEL BİLGİLERİ (ÇIKIŞ)"), false);
    // Focus starts on Sicil No (row 1), the first look-up, not on the entry time listed above it.
    design.focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
    return design;
}

}  // namespace

void ShowPdksGirisForm()
{
    widgets::showModalForm(Frm_Pdks_Giris);
}

TFrm_Pdks_Giris::TFrm_Pdks_Giris(TFrm_DataModule *dm, int mode, QWidget *parent)
    : widgets::EntryForm(girisDesign(dm), attendance::stayKind(dm), mode, parent)
{
    // The global names the newest form; the destructor clears it only while it still points here.
    Frm_Pdks_Giris = this;
    connect(cxDBVerticalGrid1, &widgets::PropertyGrid::valueChanged, this,
            [this] { ui::guarded([this] { cxDBVerticalGrid1EditValueChanged(); }); });
}

// Takes the global data module and the current PdksGirisMode, so the mode must be set before
// construction.
TFrm_Pdks_Giris::TFrm_Pdks_Giris(QWidget *parent) : TFrm_Pdks_Giris(Frm_DataModule, PdksGirisMode, parent) {}

TFrm_Pdks_Giris::~TFrm_Pdks_Giris()
{
    if (Frm_Pdks_Giris == this)
        Frm_Pdks_Giris = nullptr;
}

void TFrm_Pdks_Giris::cxDBVerticalGrid1EditValueChanged()
{
    // Written inside the form's unit of work: "İ&ptal" takes it back.
    db::Dataset *row = dataset();
    // Edit followed by post stores the changed value without waiting for the form's own save.
    row->edit();
    row->post();
}
