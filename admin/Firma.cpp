/*
 * Builds the company window on the shared list/detail window and gives every company added in Add
 * mode a database of its own. firmaDesign maps the catalogue module's company table to the list
 * columns and the detail rows. FormShow reads the database folder. prepareSave uses that folder,
 * the given DatabaseFiles and the catalogue connection to make the company's database and write
 * its name into DATA_YOL before the row is saved. When the save fails, saveFailed discards that
 * database and blanks DATA_YOL again, so a row and its database are kept or dropped together.
 */
#include "admin/Firma.h"

#include "data/catalogue/DatabaseFiles.h"
#include "data/dataset/Dataset.h"
#include "data/filter/Clock.h"
#include "data/modules/datamodul_firma.h"
#include "platform/Paths.h"
#include "widgets/icons/Icons.h"

// Global pointer to the window: ShowFirmaForm hands it to showModalForm, and the destructor resets
// it to null only while it still points at the instance being destroyed.
TFrm_Firma_Tanimlari *Frm_Firma_Tanimlari = nullptr;

namespace {

// Column holding the company's database name; it is used by the list column, the read-only detail
// row and both save hooks, where prepareSave fills it and saveFailed empties it.
const QString kDataYol = QStringLiteral("DATA_YOL");

// Only FIRMA_KODU is required; the list shows four columns and the detail page three visible rows,
// while every other column of the table is present as a hidden row.
widgets::ListDetailDesign firmaDesign(TFrm_DataModule_Firma *module)
{
    using widgets::DetailRow;
    using widgets::GridColumn;
    widgets::ListDetailDesign design;
    design.formName = QStringLiteral("Frm_Firma_Tanimlari");
    design.caption = QStringLiteral("Firma Bilgisi");
    design.clientSize = QSize(620, 420);
    design.dataset = module->Tbl_Firma_Tanim;
    design.dataSource = module->Ds_Firma_Tanim;

    design.listPageCaption = QStringLiteral("Firma Listesi");
    design.columns = {
        GridColumn::iconOnly(QStringLiteral("cxGrid1DBTableView1Column1"), widgets::icon(QStringLiteral("company")),
                             widgets::Band::Middle, 23),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Firma Kodu"),
                         QStringLiteral("FIRMA_KODU"), 120),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("Firma Ünvanı"),
                         QStringLiteral("UNVANI"), 280),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column4"), QStringLiteral("Veri Tabanı Adı"), kDataYol,
                         130),
    };
    design.addCaption = QStringLiteral("Firma Ekle");
    design.changeCaption = QStringLiteral("Firma Değiştir");
    design.deleteCaption = QStringLiteral("Firma Sil");
    design.deleteOffered = false;  // companies are not deleted here
    design.nothingToChange = QStringLiteral("Değiştirilecek firma kaydı bulunamadı !");

    design.detailPageCaption = QStringLiteral("Firma Tanımları");
    design.categoryCaption = QStringLiteral("FİRMA BİLGİLERİ ");
    design.rows = {
        DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"), QStringLiteral("Firma Kodu"),
                        QStringLiteral("FIRMA_KODU")),
        DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Firma Ünvanı"),
                        QStringLiteral("UNVANI")),
        // Written once, when the company is added; never edited by hand.
        DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow3"), QStringLiteral("Veri Tabanı Adı"), kDataYol)
            .shownOnly(),
    };
    // The other columns have their rows too, hidden.
    const QStringList hidden[] = {
        {QStringLiteral("ADRES_1"), QStringLiteral("Adresi")},
        {QStringLiteral("ADRES_2"), QStringLiteral("Adres Devamı")},
        {QStringLiteral("POSTA_KODU"), QStringLiteral("Posta Kodu")},
        {QStringLiteral("ILCE"), QStringLiteral("İlçe")},
        {QStringLiteral("IL"), QStringLiteral("İl")},
        {QStringLiteral("TELEFON_1"), QStringLiteral("Telefon No  1")},
        {QStringLiteral("TELEFON_2"), QStringLiteral("Telefon No 2")},
        {QStringLiteral("FAKS"), QStringLiteral("Faks No")},
        {QStringLiteral("GSM"), QStringLiteral("Gsm No")},
        {QStringLiteral("VERGI_DAIRESI"), QStringLiteral("Vergi Dairesi")},
        {QStringLiteral("VERGI_NO"), QStringLiteral("Vergi No")},
        {QStringLiteral("WEB_ADRESI"), QStringLiteral("Web Adresi")},
        {QStringLiteral("EMAIL_ADRESI"), QStringLiteral("E-Mail Adresi")},
        {QStringLiteral("OZEL_ALAN_1"), QStringLiteral("Özel Alan 1")},
        {QStringLiteral("OZEL_ALAN_2"), QStringLiteral("Özel Alan 2")},
        {QStringLiteral("OZEL_ALAN_3"), QStringLiteral("özel Alan 3")},
        {QStringLiteral("OZEL_ALAN_4"), QStringLiteral("Özel Alan 4")},
    };
    // Hidden rows continue the editor-row numbering after the three visible ones, so the 17
    // entries become Row4 to Row20; each list is {field, caption}, hence row[1] is passed as
    // caption and row[0] as field.
    int number = 4;
    for (const QStringList &row : hidden)
        design.rows << DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(number++), row[1], row[0])
                           .hiddenRow();
    // number is not incremented here, so NOTLAR takes the next free name, Row21, with a memo
    // editor.
    design.rows << DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(number), QStringLiteral("Notlar"),
                                   QStringLiteral("NOTLAR"), widgets::EditorProperties::memo())
                       .hiddenRow();
    design.focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
    // A save with FIRMA_KODU empty is refused with this message; the tests show the same check
    // stopping Kapat when it is answered Yes.
    design.required = {{QStringLiteral("FIRMA_KODU"), QStringLiteral("Firma Kodu boş bırakılamaz")}};
    return design;
}

}  // namespace

void ShowFirmaForm()
{
    widgets::showModalForm(Frm_Firma_Tanimlari);
}

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget *parent)
    : TFrm_Firma_Tanimlari(Frm_DataModule_Firma, catalogue::DatabaseFiles::local(), parent)
{
}

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *module, catalogue::DatabaseFiles &files,
                                           QWidget *parent)
    : widgets::ListDetailWindow(firmaDesign(module), parent), m_files(files)
{
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari()
{
    if (Frm_Firma_Tanimlari == this)
        Frm_Firma_Tanimlari = nullptr;
}

void TFrm_Firma_Tanimlari::FormShow()
{
    // Read again each time: the settings may have changed since the login.
    m_databaseFolder = platform::readDatabaseFolder();
    widgets::ListDetailWindow::FormShow();
}

void TFrm_Firma_Tanimlari::prepareSave()
{
    // Cleared first so that saveFailed finds nothing to discard when this save makes no database,
    // as in Change mode or when make throws; a changed company keeps the DATA_YOL it already has.
    m_made = {};
    if (mode() != Mode::Add)
        return;
    // The maker works on the folder read at FormShow and on the catalogue connection behind this
    // window's transaction; the time passed to make sets the new name, which the tests fix with
    // ScopedFixedClock (kMorning gives 2024_09_15_07, and a second company in that same second
    // gets 2024_09_15_08).
    catalogue::CompanyDatabaseMaker maker(m_databaseFolder, m_files, *dataset()->transaction()->database());
    m_made = maker.make(db::Clock::now());
    // If DATA_YOL cannot be set, the new database would have no row, so it is discarded here
    // before the exception goes on to the caller.
    try {
        dataset()->setValue(kDataYol, m_made.dataYol);
    } catch (...) {
        saveFailed();
        throw;
    }
}

// Declared noexcept, so every step that might throw is caught: the made database is removed,
// m_made is reset, and DATA_YOL is blanked only while the row is still in edit, so a retried save
// makes a fresh database.
void TFrm_Firma_Tanimlari::saveFailed() noexcept
{
    if (!m_made.isValid())
        return;
    catalogue::CompanyDatabaseMaker(m_databaseFolder, m_files, *dataset()->transaction()->database()).discard(m_made);
    m_made = {};
    try {
        if (dataset()->isEditing())
            dataset()->setValue(kDataYol, QVariant());
    } catch (...) {
        // The edit is gone already (dropped with the unit of work).
    }
}
