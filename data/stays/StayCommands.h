#pragma once
// The commands of a stay member's navigation group and list menus. They act
// on the current rows of its two lists; a list's filter decides which rows
// it holds, so a list narrowed to nothing counts as empty. A command whose
// lists are not open (the member's list window does not exist yet, or is
// not the one shown) does nothing.
//
// Each command is one unit of work (db::UnitOfWork): it completes, or leaves
// nothing pending and the lists showing the database again. Its writes are
// guarded: a stay another desk has changed or deleted meanwhile is refused.
// Errors propagate: the caller shows them in the general error box, and the
// command's later steps (refresh, message) do not run.

#include "data/stays/StayKind.h"

#include <QString>
#include <functional>

namespace stays {

// What the commands tell and ask the operator.
struct Prompts {
    // A message with the information icon and an OK button.
    std::function<void(const QString &text, const QString &caption)> inform;
    // A question with the warning icon, Yes and No; true on Yes.
    std::function<bool(const QString &question, const QString &caption)> confirm;
};

// New entry: the entry form in mode 2. No guard.
void addEntry(const StayKind &kind);
// Correct the entry of a stay inside: "nothing to correct" on an empty list.
void correctEntry(const StayKind &kind, const Prompts &prompts);
// Delete the entry of a stay inside, after the question; only while it is
// still inside.
void deleteEntry(const StayKind &kind, const Prompts &prompts);
// Register the exit: the entry form in mode 3; nothing on an empty list.
void registerExit(const StayKind &kind);
// Back inside: exit time emptied, card not handed back; no question, no
// message, nothing on an empty list. Only of a stay that is still out.
void cancelExit(const StayKind &kind);
// The card of a stay that left comes back: "Ziyaretçi Kartı Teslim Alındı.".
void takeCardBack(const StayKind &kind, const Prompts &prompts);

// The rows a list holds: open, and what its filter lets through.
bool hasRows(const db::Dataset *list);

}  // namespace stays
