#pragma once
// The stays the desk logs: a visit, a vehicle's stay, a staff member's
// attendance. Each is inside (GIRIS_CIKIS = 1) from its entry until its exit
// is registered (2), and is the same cycle every time: an entry form in three
// modes (1 correct, 2 new, 3 exit), the commands of the area's navigation
// group and list menus (add, correct, delete, exit, cancel exit, card
// return) and, for visits and vehicles, an archive of those who come again.
//
// A StayKind states what one member of the family is made of; the commands
// (StayCommands.h) and the entry session (EntrySession.h) work on any of
// them. No windows here: what the commands say or ask goes through Prompts,
// and the entry form is opened through the member's openEntryForm.
//
// Declaring a member (see visitors/Member.cpp, vehicles/Member.cpp,
// staff/AttendanceMember.cpp):
//   - a function of the company data module that returns its StayKind:
//     its two lists, the fields it differs in (cardReturnField empty when
//     the member hands out no card), its card list and look-ups, the text of
//     "nothing to correct" where it differs, its archive and the fields
//     "SEÇ" copies (none: no archive), and openEntryForm, which sets the
//     entry form unit's mode and shows the form;
//   - the entry form: an EntryFormDesign (widgets/forms/EntryForm.h) with
//     its rows and heights, over the StayKind and the mode;
//   - the list window: a ListWindowDesign (widgets/forms/ListWindow.h) over
//     the two lists;
//   - in its block of app/Areas.cpp: the navigation group, the command
//     prefix ("z_", "a_", "pd_"), the period family and the list window.
// A member whose entry form works differently (attendance posts every
// change at once) adds its handlers to the form; the session's steps stay.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Dataset;
}

namespace stays {

// The mode an entry form is opened in.
enum EntryMode { EntryCorrect = 1, EntryNew = 2, EntryExit = 3 };

// GIRIS_CIKIS and ZIYARETCI_KARTI_TESLIMI codes.
inline constexpr int Inside = 1;
inline constexpr int Left = 2;
inline constexpr int CardNotReturned = 1;
inline constexpr int CardReturned = 2;

struct StayMessages {
    QString caption = QStringLiteral("Bilgi");
    QString nothingToCorrect = QStringLiteral("Kayıt Bulunamadı !");
    QString nothingToDelete = QStringLiteral("Silinecek kayıt bulunamadı !");
    QString deleteQuestion = QStringLiteral("Bu kaydı silmek istiyor musunuz ?");
    QString cardTakenBack = QStringLiteral("Ziyaretçi Kartı Teslim Alındı.");
};

struct StayKind {
    QString name;                        // "ziyaretci", "arac", "pdks"

    db::Dataset *inside = nullptr;       // GIRIS_CIKIS = 1; the entry form edits its current row
    db::Dataset *left = nullptr;         // GIRIS_CIKIS = 2

    QString entryTimeField = QStringLiteral("GIRIS");
    QString exitTimeField = QStringLiteral("CIKIS");
    QString stateField = QStringLiteral("GIRIS_CIKIS");
    // Set to 2 (handed back) with the exit, to 1 when the exit is cancelled;
    // empty where no card is handed out.
    QString cardReturnField = QStringLiteral("ZIYARETCI_KARTI_TESLIMI");

    // The entry form's card choice list: every card while correcting or
    // closing an entry (the card already given must show its number), only
    // free cards in use for a new one. Null: no card list.
    db::Dataset *cardList = nullptr;
    QString cardListAllSql = QStringLiteral("select * from Ziyaretci_Karti");
    QString cardListFreeSql = QStringLiteral("select * from Ziyaretci_Karti where (kart_durum=0) and (aktif_pasif=1)");
    // Opened while the entry form is open.
    QVector<db::Dataset *> lookups;

    StayMessages messages;

    // The archive of those who come again, and the fields "SEÇ" copies from
    // its current row into the entry (same names on both sides).
    db::Dataset *archive = nullptr;
    QStringList archiveFields;

    // Opens the entry form in a mode, modally; returns when it has closed.
    std::function<void(int mode)> openEntryForm;

    bool hasCard() const { return !cardReturnField.isEmpty(); }
};

}  // namespace stays
