/*
 * Defines the stay commands as a six-entry table. The menu designs take entries from it by index,
 * so the order in stayCommands is what insideListMenu and leftListMenu depend on. Each run closure
 * calls the kind source only when the command fires. Prompts open their boxes over modalParent()
 * at the moment they are shown.
 */
#include "widgets/forms/StayCommandItems.h"

#include "platform/Messages.h"
#include "widgets/forms/ModalForm.h"

namespace widgets {

namespace {

ListMenuItemDesign menuItem(const StayCommand &command)
{
    // Only the menu item name, caption and icon are copied; navigationItem and card are not used
    // in the menu designs.
    return {command.menuItem, command.caption, ListAction::Command, command.icon};
}

QVector<ListMenuItemDesign> photoItems(const QString &deleteName, const QString &exportName,
                                       const QString &exportCaption)
{
    // The separator comes first, which keeps the photograph items apart from the commands already
    // in the menu.
    return {ListMenuItemDesign::separator(),
            {deleteName, QStringLiteral("Fotografı Sil"), ListAction::DeletePhoto, QStringLiteral("delete")},
            {exportName, exportCaption, ListAction::ExportPhoto, QStringLiteral("save")}};
}

}  // namespace

stays::Prompts dialogPrompts()
{
    return {[](const QString &text, const QString &caption) {
                ui::message(modalParent(), text, caption, ui::Icon::Information, ui::Buttons::Ok);
            },
            [](const QString &question, const QString &caption) {
                return ui::ask(modalParent(), question, caption, ui::Icon::Warning);
            }};
}

QVector<StayCommand> stayCommands(const QString &noun, const StayKindSource &kind)
{
    // Each command asks for the member's rows when it runs.
    const auto run = [kind](auto command) -> std::function<void()> {
        // With no source the closure is empty. This is how the calls made only for captions and
        // names get empty run functions.
        if (!kind)
            return {};
        // kind() is called on every run, not when the table is built, so a data module created
        // after wiring is still reached.
        return [kind, command] { command(kind()); };
    };
    // Indices used elsewhere: 0 add entry, 1 correct entry, 2 delete entry, 3 exit, 4 cancel exit,
    // 5 card return. Changing the order changes which items the menus pick.
    return {
        {QStringLiteral("ZiyaretiGiriEkle1"), QStringLiteral("giris_ekle"), noun + QStringLiteral(" Giriş Ekle"),
         QStringLiteral("add"), false, run([](const stays::StayKind &k) { stays::addEntry(k); })},
        {QStringLiteral("ZiyaretiGiriDzenle1"), QStringLiteral("giris_duzenle"),
         noun + QStringLiteral(" Giriş Düzenle"), QStringLiteral("edit"), false,
         run([](const stays::StayKind &k) { stays::correctEntry(k, dialogPrompts()); })},
        {QStringLiteral("ZiyaretiGiriSil1"), QStringLiteral("giris_sil"), noun + QStringLiteral(" Giriş Sil"),
         QStringLiteral("delete"), false, run([](const stays::StayKind &k) { stays::deleteEntry(k, dialogPrompts()); })},
        {QStringLiteral("Ziyaretik1"), QStringLiteral("cikis"), noun + QStringLiteral(" Çıkış"),
         QStringLiteral("exit-door"), false, run([](const stays::StayKind &k) { stays::registerExit(k); })},
        {QStringLiteral("Ziyaretikptal1"), QStringLiteral("cikis_iptal"), noun + QStringLiteral(" Çıkış İptal"),
         QStringLiteral("cancel"), false, run([](const stays::StayKind &k) { stays::cancelExit(k); })},
        {QStringLiteral("ZiyaretiKartTeslimi1"), QStringLiteral("kart_teslimi"), QStringLiteral("Ziyaretçi Kartı Teslimi"),
         QStringLiteral("card-return"), true,
         run([](const stays::StayKind &k) { stays::takeCardBack(k, dialogPrompts()); })},
    };
}

QVector<ListMenuItemDesign> insideListMenu(const QString &noun, const QString &exportPhotoCaption)
{
    const QVector<StayCommand> commands = stayCommands(noun);
    // Example: noun "Araç" gives "Araç Giriş Ekle", "Araç Giriş Düzenle", "Araç Giriş Sil", then a
    // separator and "Araç Çıkış".
    QVector<ListMenuItemDesign> menu{menuItem(commands[0]), menuItem(commands[1]), menuItem(commands[2]),
                                     ListMenuItemDesign::separator(), menuItem(commands[3])};
    if (!exportPhotoCaption.isEmpty())
        menu += photoItems(QStringLiteral("FotografSil1"), QStringLiteral("FotografAktar1"), exportPhotoCaption);
    return menu;
}

QVector<ListMenuItemDesign> leftListMenu(const QString &noun, bool card, bool photos)
{
    const QVector<StayCommand> commands = stayCommands(noun);
    QVector<ListMenuItemDesign> menu{menuItem(commands[4])};
    if (card)
        menu << menuItem(commands[5]);
    if (photos)
        menu += photoItems(QStringLiteral("FotografSil2"), QStringLiteral("FotografAktar2"),
                           QStringLiteral("Fotografı Aktar"));
    return menu;
}

QVector<ListButtonDesign> cameraButtons()
{
    return {
        {QStringLiteral("cxButton1"), QStringLiteral("Kameraya Bağlan"), QString(), ListAction::ConnectCamera, false, 0},
        {QStringLiteral("cxButton2"), QStringLiteral("Fotograf Çek"), QString(), ListAction::TakePhoto, false, 0},
    };
}

void connectStayCommands(ListWindow *window, const StayKindSource &kind)
{
    // The noun does not matter here, because only the menu item names and run closures are used.
    for (const StayCommand &command : stayCommands(QString(), kind)) {
        // Only items for which the window returns a menu action get a command, so one call serves
        // windows that have either list's menu or both.
        if (window->menuAction(command.menuItem))
            window->setCommand(command.menuItem, command.run);
    }
}

}  // namespace widgets
