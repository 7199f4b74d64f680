#pragma once
// What an entry form does to the database, in one of its three modes, for
// any stay member: the form is a property grid over the inside list's
// current row and two buttons around this.
//
// The session is one unit of work (db::UnitOfWork), begun when it is made:
//   1 correct: the row is locked (a row another desk holds or has changed is
//     refused: the form is not opened) and put in edit state;
//   2 new: a row is begun (the generator's key and the declared defaults
//     come with it) with the entry time now;
//   3 exit: the row is locked, must still be inside, gets the exit time now
//     and the card handed back, and is posted at once so that it reads back
//     with the duration the database computed.
// Nothing is committed while it is open. save() ("&Tamam") marks an exit as
// left and commits; cancel() ("İ&ptal") rolls back, which also undoes what
// was posted meanwhile (the exit of mode 3, a row filled from the archive).
// Leaving the session any other way rolls back too.

#include "data/stays/StayKind.h"

#include <memory>

namespace db {
class UnitOfWork;
}

namespace stays {

class EntrySession {
public:
    // Runs the creation steps of the mode; raises when they fail (nothing is
    // left pending then, nothing opened).
    EntrySession(const StayKind &kind, int mode);
    ~EntrySession();
    EntrySession(const EntrySession &) = delete;
    EntrySession &operator=(const EntrySession &) = delete;

    const StayKind &kind() const { return m_kind; }
    int mode() const { return m_mode; }
    db::Dataset *row() const { return m_kind.inside; }

    // The look-ups and the card list the form offers (the card list narrowed
    // by the mode). Raise when they cannot be read; the entry goes on.
    void openLookups();
    void openCardList();
    // Closes what the two above opened.
    void closeLists() noexcept;

    // Until saved or cancelled.
    bool isOpen() const;
    // Marks an exit as left, posts what is pending and commits. On failure
    // it raises; the session stays open for the operator to correct and try
    // again, unless nothing is left to save (the row was changed or deleted
    // elsewhere, the connection broke): then it has been rolled back.
    void save();
    // Rolls everything back; never raises.
    void cancel() noexcept;
    // After a save: the list of those who left, then the inside list, read
    // again (an exit moves from one to the other).
    void refreshLists();

private:
    StayKind m_kind;
    int m_mode;
    std::unique_ptr<db::UnitOfWork> m_work;
};

// "SEÇ" of an archive: the archive's current row copied, as text, into the
// row of the entry being edited (empty values included) and posted inside
// the entry's transaction: the entry form's "&Tamam" commits it, its
// "İ&ptal" undoes it.
void copyFromArchive(const StayKind &kind);

}  // namespace stays
