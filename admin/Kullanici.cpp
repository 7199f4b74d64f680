/*
 * Builds the user window on the shared list/detail window and keeps the catalogue from being left
 * without a user who can log in. kullaniciDesign maps the catalogue module's user table to a list
 * with a masked password column and a detail page with name and password rows plus hidden rights
 * flags. mayDelete and mayClose ask usersWhoCanLogIn how many rows with a non-empty name and
 * password the window's transaction still sees. refuseWithoutUser shows the refusal when none
 * would remain.
 */
#include "admin/Kullanici.h"

#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/modules/datamodul_firma.h"
#include "platform/Messages.h"
#include "widgets/icons/Icons.h"

// Global pointer to the window; the destructor resets it to null only while it still points at the
// instance being destroyed.
TFrm_Kullanici *Frm_Kullanici = nullptr;

namespace {

widgets::ListDetailDesign kullaniciDesign(TFrm_DataModule_Firma *module)
{
    using widgets::DetailRow;
    using widgets::GridColumn;
    widgets::ListDetailDesign design;
    design.formName = QStringLiteral("Frm_Kullanici");
    design.caption = QStringLiteral("Kullanıcı Bilgisi");
    design.clientSize = QSize(460, 380);
    design.dataset = module->Tbl_Kullanici;
    design.dataSource = module->Ds_Kullanici;

    design.listPageCaption = QStringLiteral("Kullanıcı Listesi");
    // SIFRE is shown masked in the list; the tests expect one mask character per password
    // character, none of them a typed one.
    design.columns = {
        GridColumn::iconOnly(QStringLiteral("cxGrid1DBTableView1Column1"), widgets::icon(QStringLiteral("user")),
                             widgets::Band::Middle, 23),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column2"), QStringLiteral("Kullanıcı Adı"),
                         QStringLiteral("KULLANICI_ADI"), 220),
        GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("Şifre"), QStringLiteral("SIFRE"),
                         160)
            .maskedText(),
    };
    design.addCaption = QStringLiteral("Kullanıcı Ekle");
    design.changeCaption = QStringLiteral("Kullanıcı Değiştir");
    design.deleteCaption = QStringLiteral("Kullanıcı Sil");
    design.nothingToChange = QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !");
    design.nothingToDelete = QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !");
    design.deleteQuestion = QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?");

    design.detailPageCaption = QStringLiteral("Kullanıcı Tanımları");
    design.categoryCaption = QStringLiteral("KULLANICI TANIMLARI ");
    design.rows = {
        DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"), QStringLiteral("Kullanıcı Adı"),
                        QStringLiteral("KULLANICI_ADI")),
        DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Şifre"), QStringLiteral("SIFRE"),
                        widgets::EditorProperties::password()),
    };
    // The rights flags are kept with every user but not shown: no part of
    // the program reads them.
    const QVector<QPair<QString, QVariant>> checkBox{{QStringLiteral("Hayır"), 0}, {QStringLiteral("Evet"), 1}};
    // Each flag becomes a hidden row with a code list of Hayır=0 and Evet=1; numbering starts at
    // 3, after the two visible rows, giving Row3 to Row7.
    const QStringList flags[] = {
        {QStringLiteral("EKLE"), QStringLiteral("Ekle")},     {QStringLiteral("DEGISTIR"), QStringLiteral("Değiştir")},
        {QStringLiteral("SIL"), QStringLiteral("Sil")},       {QStringLiteral("INCELE"), QStringLiteral("İncele")},
        {QStringLiteral("YONETICI"), QStringLiteral("Yönetici")},
    };
    int number = 3;
    for (const QStringList &flag : flags)
        design.rows << DetailRow::edit(QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(number++), flag[1], flag[0],
                                       widgets::EditorProperties::codeList(checkBox))
                           .hiddenRow();
    design.focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow1");
    // Both fields are required, so a saved row always has a name and a password and therefore
    // counts in usersWhoCanLogIn.
    design.required = {{QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı boş bırakılamaz")},
                       {QStringLiteral("SIFRE"), QStringLiteral("Şifre boş bırakılamaz")}};
    return design;
}

}  // namespace

void ShowKullaniciForm()
{
    widgets::showModalForm(Frm_Kullanici);
}

TFrm_Kullanici::TFrm_Kullanici(QWidget *parent) : TFrm_Kullanici(Frm_DataModule_Firma, parent) {}

TFrm_Kullanici::TFrm_Kullanici(TFrm_DataModule_Firma *module, QWidget *parent)
    : widgets::ListDetailWindow(kullaniciDesign(module), parent)
{
}

TFrm_Kullanici::~TFrm_Kullanici()
{
    if (Frm_Kullanici == this)
        Frm_Kullanici = nullptr;
}

// `is distinct from` keeps every row with an ID when exceptId is null, where `<>` would count
// none; char_length(...) > 0 leaves out both empty strings and nulls.
int TFrm_Kullanici::usersWhoCanLogIn(const QVariant &exceptId) const
{
    // Read in the window's transaction while its work runs, so that rows it
    // deleted and has not saved yet no longer count.
    db::Query query(dataset()->transaction(),
                    QStringLiteral("select count(*) from KULLANICI where ID is distinct from :ID "
                                   "and char_length(KULLANICI_ADI) > 0 and char_length(SIFRE) > 0"));
    query.bindValue(QStringLiteral("ID"), exceptId);
    query.exec();
    // A count query returns one row; 0 is only the fallback if it returns none.
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.close();
    return count;
}

void TFrm_Kullanici::refuseWithoutUser()
{
    ui::message(this, QStringLiteral("Kullanıcı ekleyiniz"), ui::applicationTitle(), ui::Icon::None, ui::Buttons::Ok);
}

// Example: when deleting the only user with a name and password, canLogIn is true and the count
// without its ID is 0, so the deletion is refused; a second such user makes the count 1 and the
// deletion goes ahead.
bool TFrm_Kullanici::mayDelete()
{
    // Deleting one who cannot log in anyway takes nobody's login away.
    const bool canLogIn = !dataset()->value(QStringLiteral("KULLANICI_ADI")).toString().isEmpty() &&
                          !dataset()->value(QStringLiteral("SIFRE")).toString().isEmpty();
    if (!canLogIn || usersWhoCanLogIn(dataset()->value(QStringLiteral("ID"))) > 0)
        return true;
    refuseWithoutUser();
    return false;
}

// No ID is excluded here, so every row the transaction sees counts, except rows still lacking a
// name or password.
bool TFrm_Kullanici::mayClose()
{
    if (usersWhoCanLogIn() > 0)
        return true;
    refuseWithoutUser();
    return false;
}
