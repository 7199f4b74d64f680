#pragma once
// One operator action against the database, as a guard object:
//
//     db::UnitOfWork work(list->transaction(), {list});
//     list->edit();
//     list->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
//     work.commit();        // posts what is pending, then a hard commit
//     list->fullRefresh();  // what the action shows afterwards
//
// Making the guard begins the action: a lost connection is made again first
// (Database::reconnectLost), so the operator's next action after a loss
// works again. The first write starts the transaction. commit() posts the
// pending edits of the guard's datasets and ends the transaction with a hard
// commit; the next action starts a new one, so no transaction stays open
// between actions.
//
// Leaving the scope without commit() (an error raised on the way, a handler
// returning early) ends the action with a hard rollback: the datasets' pending
// edits are dropped and their rows read again, so nothing is left pending for
// a later action to post or commit, and the lists show the database again.
// Ending this way never raises; a failed read leaves the rows as they were.
//
// A window whose work spans several events (an entry form, a definition
// window) holds one for its lifetime: its "&Tamam" commits it, its "İ&ptal"
// or its closing rolls it back. Units on one transaction do not nest: the
// first to commit commits the work of both.
//
// Every write through a dataset with an update table is guarded (see
// Dataset.h): only changed columns, only while the row is as read, exactly
// one row. A refusal raises db::Error of kind ChangedElsewhere.

#include "data/fb/Firebird.h"

#include <QList>
#include <QPointer>
#include <exception>

namespace db {

class Dataset;

class UnitOfWork {
public:
    // `datasets`: those the action edits and those that must show the
    // database again when it fails (the lists it changes).
    explicit UnitOfWork(Transaction *transaction, QList<Dataset *> datasets = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    Transaction *transaction() const { return m_transaction; }
    // Until committed or rolled back.
    bool isOpen() const { return !m_ended; }

    // Posts the datasets' pending edits and commits the transaction for good.
    // On failure the unit stays open (a form may let the operator correct
    // and try again) and raises.
    void commit();
    // Drops pending edits, rolls the transaction back for good and reads the
    // datasets again. Never raises.
    void rollback() noexcept;

    // A failure after which the unit cannot complete any more: its row was
    // changed or deleted elsewhere, or the connection broke (the work that
    // was posted is gone). Anything else (a lock held by another desk, a text
    // too long, a card in another hand) can be corrected and tried again.
    static bool isFinal(const std::exception &error);

private:
    QPointer<Transaction> m_transaction;
    QList<QPointer<Dataset>> m_datasets;
    bool m_ended = false;
};

}  // namespace db
