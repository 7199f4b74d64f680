#include "data/stays/StayCommands.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"

namespace stays {

namespace {

bool listsOpen(const StayKind &kind)
{
    return kind.inside && kind.left && kind.inside->isActive() && kind.left->isActive();
}

}  // namespace

bool hasRows(const db::Dataset *list)
{
    return list && list->isActive() && list->recordCount() > 0;
}

void addEntry(const StayKind &kind)
{
    if (listsOpen(kind) && kind.openEntryForm)
        kind.openEntryForm(EntryNew);
}

void correctEntry(const StayKind &kind, const Prompts &prompts)
{
    if (!listsOpen(kind))
        return;
    if (!hasRows(kind.inside)) {
        prompts.inform(kind.messages.nothingToCorrect, kind.messages.caption);
        return;
    }
    if (kind.openEntryForm)
        kind.openEntryForm(EntryCorrect);
}

void deleteEntry(const StayKind &kind, const Prompts &prompts)
{
    if (!listsOpen(kind))
        return;
    db::Dataset *list = kind.inside;
    if (!hasRows(list)) {
        prompts.inform(kind.messages.nothingToDelete, kind.messages.caption);
        return;
    }
    if (!prompts.confirm(kind.messages.deleteQuestion, kind.messages.caption))
        return;
    // Deleted only while the stay is as the list shows it (still inside).
    db::UnitOfWork work(list->transaction(), {list});
    list->deleteRecord();
    work.commit();
}

void registerExit(const StayKind &kind)
{
    if (listsOpen(kind) && hasRows(kind.inside) && kind.openEntryForm)
        kind.openEntryForm(EntryExit);
}

void cancelExit(const StayKind &kind)
{
    if (!listsOpen(kind))
        return;
    db::Dataset *list = kind.left;
    if (!hasRows(list))
        return;
    db::UnitOfWork work(list->transaction(), {list, kind.inside});
    // Only a stay that is still out comes back in; the database refuses it
    // when its card has meanwhile gone to someone else.
    list->expect(kind.stateField, Left);
    list->setValue(kind.exitTimeField, QVariant());
    list->setValue(kind.stateField, Inside);
    if (kind.hasCard())
        list->setValue(kind.cardReturnField, CardNotReturned);
    work.commit();
    list->fullRefresh();
    kind.inside->fullRefresh();
}

void takeCardBack(const StayKind &kind, const Prompts &prompts)
{
    if (!listsOpen(kind) || !kind.hasCard())
        return;
    db::Dataset *list = kind.left;
    if (!hasRows(list))
        return;
    db::UnitOfWork work(list->transaction(), {list});
    // Only of a stay that is still out; the card itself only while it has
    // not been handed back (the value read is the guard).
    list->expect(kind.stateField, Left);
    list->setValue(kind.cardReturnField, CardReturned);
    work.commit();
    list->fullRefresh();
    prompts.inform(kind.messages.cardTakenBack, kind.messages.caption);
}

}  // namespace stays
