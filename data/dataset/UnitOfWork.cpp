/*
 * Ends one action against the database: commit() posts each surviving dataset's pending edits and
 * then commits the transaction. rollback() cancels edits, rolls the transaction back only when
 * something was written, and reads the datasets again. The destructor runs rollback() when
 * commit() never completed, and m_ended makes each end happen once.
 */
#include "data/dataset/UnitOfWork.h"

#include "data/dataset/Dataset.h"

namespace db {

UnitOfWork::UnitOfWork(Transaction *transaction, QList<Dataset *> datasets) : m_transaction(transaction)
{
    for (Dataset *ds : datasets)
        m_datasets << QPointer<Dataset>(ds);
    // Runs before any work is done, so a lost connection is made again first; a failed
    // reconnection raises out of the constructor.
    Database::reconnectLost();
}

UnitOfWork::~UnitOfWork()
{
    if (!m_ended)
        rollback();
}

void UnitOfWork::commit()
{
    if (m_ended)
        return;
    for (const QPointer<Dataset> &ds : std::as_const(m_datasets))
        if (ds)
            ds->apply();
    if (m_transaction)
        m_transaction->commit();
    // Set only after both steps succeed, so a failed post or commit leaves the unit open for
    // another try.
    m_ended = true;
}

void UnitOfWork::rollback() noexcept
{
    if (m_ended)
        return;
    // Set before anything can throw, so a second call, or the destructor after this call, does
    // nothing.
    m_ended = true;
    try {
        bool pending = m_transaction && (m_transaction->isActive() || m_transaction->isBroken());
        for (const QPointer<Dataset> &ds : std::as_const(m_datasets)) {
            if (ds && ds->isEditing()) {
                pending = true;
                ds->cancel();
            }
        }
        if (!pending)
            return;  // nothing was written: the rows are as they were read
        if (m_transaction)
            m_transaction->rollback();
    } catch (...) {
        // A rollback that cannot reach the server: the server discards the
        // work of a connection that broke.
    }
    for (const QPointer<Dataset> &ds : std::as_const(m_datasets))
        if (ds)
            ds->discardChanges();
}

bool UnitOfWork::isFinal(const std::exception &error)
{
    const auto *e = dynamic_cast<const Error *>(&error);
    return e && (e->kind() == ErrorKind::ChangedElsewhere || e->isConnectionLost());
}

}  // namespace db
