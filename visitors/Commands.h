#pragma once
// The visitor commands of the "Ziyaretçi Takip" navigation group and of the
// visitor list's pop-up menus. They act on the current rows of the inside
// list (Tbl_Ziyaretci_Giris) and of the list of those who left
// (Tbl_Ziyaretci_Cikis); a list's filter decides which rows it holds, so a
// list narrowed to nothing counts as empty.
//
// Each command is one unit of work (db::UnitOfWork): it completes, or leaves
// nothing pending and the lists showing the database again. Its writes are
// guarded: a visit another desk has changed or deleted meanwhile is refused
// ("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş."). Errors
// propagate: the caller shows them in the general error box, and the
// command's later steps (refresh, message) do not run.

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class TFrm_Ziyaretciler;

namespace visitors {

void z_giris_ekleClick();     // new entry
void z_giris_duzenleClick();  // correct the entry of a visitor inside
void z_giris_silClick();      // delete the entry of a visitor inside
void z_cikisClick();          // register the exit
void z_cikis_iptalClick();    // cancel an exit
void z_kart_teslimiClick();   // take a card back from a visitor who left

// Every handler of the visitor group by name ("z_cikisClick",
// "z_cikis_bugunClick", ...), the period items included.
QVector<QPair<QString, std::function<void()>>> visitorHandlers();

// The list window's pop-up menu items call the same handlers.
void connectCommands(TFrm_Ziyaretciler *window);

}  // namespace visitors
