#include "data/stays/EntrySession.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "data/filter/Clock.h"

namespace stays {

EntrySession::EntrySession(const StayKind &kind, int mode) : m_kind(kind), m_mode(mode)
{
    db::Dataset *data = m_kind.inside;
    // The lists show the database again when the work is dropped.
    QList<db::Dataset *> lists;
    if (m_kind.left)
        lists << m_kind.left;
    lists << data;
    m_work = std::make_unique<db::UnitOfWork>(data->transaction(), lists);
    switch (m_mode) {
    case EntryCorrect:
        data->lockCurrentRow();
        data->edit();
        break;
    case EntryNew:
        data->insert();
        data->setValue(m_kind.entryTimeField, db::Clock::now());
        break;
    case EntryExit:
        data->lockCurrentRow();
        // An exit only of a stay still inside.
        data->expect(m_kind.stateField, Inside);
        data->setValue(m_kind.exitTimeField, db::Clock::now());
        if (m_kind.hasCard())
            data->setValue(m_kind.cardReturnField, CardReturned);
        // Posted now so that the row read back carries the database's duration.
        data->post();
        break;
    default:
        break;
    }
}

EntrySession::~EntrySession()
{
    closeLists();
}

void EntrySession::openLookups()
{
    for (db::Dataset *lookup : m_kind.lookups)
        lookup->open();
}

void EntrySession::openCardList()
{
    if (m_kind.cardList)
        m_kind.cardList->replaceSelect(m_mode == EntryNew ? m_kind.cardListFreeSql : m_kind.cardListAllSql);
}

void EntrySession::closeLists() noexcept
{
    try {
        if (m_kind.cardList)
            m_kind.cardList->close();
        for (db::Dataset *lookup : m_kind.lookups)
            lookup->close();
    } catch (...) {
        // Closing drops rows read; nothing of the entry depends on it.
    }
}

bool EntrySession::isOpen() const
{
    return m_work->isOpen();
}

void EntrySession::save()
{
    try {
        if (m_mode == EntryExit)
            m_kind.inside->setValue(m_kind.stateField, Left);
        m_work->commit();
    } catch (const std::exception &error) {
        // What can be corrected (a card in another hand, a lock another desk
        // holds for a moment) keeps the work to try again. A row changed
        // elsewhere or a connection that broke leaves nothing to save.
        if (db::UnitOfWork::isFinal(error) || m_work->transaction()->isBroken())
            m_work->rollback();
        throw;
    }
}

void EntrySession::cancel() noexcept
{
    m_work->rollback();
}

void EntrySession::refreshLists()
{
    if (m_kind.left)
        m_kind.left->fullRefresh();
    m_kind.inside->fullRefresh();
}

void copyFromArchive(const StayKind &kind)
{
    db::Dataset *entry = kind.inside;
    entry->edit();  // an insert or edit in progress stays as it is
    for (const QString &field : kind.archiveFields)
        entry->setValue(field, kind.archive->value(field).toString());
    entry->post();
}

}  // namespace stays
