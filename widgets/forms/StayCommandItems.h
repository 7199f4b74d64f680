#pragma once
// The stay commands as the list windows and the main window show them: the
// items of a member's navigation group ("a_giris_ekle") and of its lists'
// pop-up menus, named alike in every member ("ZiyaretiGiriEkle1", ...) and
// captioned with the member's noun ("Araç Giriş Ekle"); the commands wired
// to them; and the message boxes through which the commands speak.

#include "data/stays/StayCommands.h"
#include "widgets/forms/ListWindow.h"

#include <functional>

namespace widgets {

// Where a member's StayKind comes from when a command runs (the data module
// exists only once the operator has logged in).
using StayKindSource = std::function<stays::StayKind()>;

// The commands' message boxes: "Bilgi" with the information icon and OK,
// questions with the warning icon, Yes and No, over the active window.
stays::Prompts dialogPrompts();

struct StayCommand {
    QString menuItem;        // "ZiyaretiGiriEkle1"
    QString navigationItem;  // after the group's prefix: "giris_ekle" ("a_giris_ekle")
    QString caption;         // "Araç Giriş Ekle"
    QString icon;
    bool card = false;       // only for members that hand out cards
    std::function<void()> run;
};
// Every command, in the order of the navigation group (without `kind`, they
// run nothing: for captions and names).
QVector<StayCommand> stayCommands(const QString &noun, const StayKindSource &kind = {});

// The command items of the inside list's menu, then a separator and the
// photograph items when `exportPhotoCaption` is given ("Fotografı Aktar").
QVector<ListMenuItemDesign> insideListMenu(const QString &noun, const QString &exportPhotoCaption = QString());
// The exit cancellation, the card return (members with cards) and the
// photograph items (members with photographs) of the other list's menu.
QVector<ListMenuItemDesign> leftListMenu(const QString &noun, bool card, bool photos);
// "Kameraya Bağlan" and "Fotograf Çek" under the camera panel.
QVector<ListButtonDesign> cameraButtons();

// Gives the window's command items their commands.
void connectStayCommands(ListWindow *window, const StayKindSource &kind);

}  // namespace widgets
