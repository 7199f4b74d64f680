/*
 * Reads and trims the change log in the company database. loggedTables finds the tables that have
 * an active trigger named after them, and markBeforeRead takes the oldest running transaction as
 * the mark. since reads the log from a mark on, and only trusts it while the GEN_DEGISIKLIK_SINIR
 * bound has not passed the mark. clearOld raises that bound before deleting, so a list can tell
 * when entries it needs are gone.
 */
#include "data/dataset/ChangeLog.h"

namespace db {

QSet<QString> ChangeLog::loggedTables(Transaction *transaction)
{
    // The log's triggers are named after their tables.
    Query q(transaction, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
                                        "WHERE RDB$TRIGGER_NAME = TRIM(RDB$RELATION_NAME) || '_DEGISIKLIK' "
                                        "AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"));
    q.exec();
    QSet<QString> tables;
    while (q.next())
        tables.insert(q.value(0).toString());
    return tables;
}

qint64 ChangeLog::markBeforeRead(Transaction *transaction)
{
    return transaction->database()->oldestActiveTransaction();
}

ChangeLog::Changes ChangeLog::since(Transaction *transaction, qint64 mark, const QString &table,
                                    const QStringList &tables, int limit)
{
    Changes c;
    // The mark for next time is taken before the log is read: a change
    // committed meanwhile comes again next time rather than never.
    const qint64 next = markBeforeRead(transaction);
    {
        Query cleared(transaction, QStringLiteral("SELECT GEN_ID(GEN_DEGISIKLIK_SINIR, 0) FROM RDB$DATABASE"));
        cleared.exec();
        // No row, or a bound above the mark, means entries the list needs may already be deleted.
        // For example, with mark 500 and bound 600, entries 500 to 599 may be gone, so the empty,
        // unusable Changes says read everything.
        if (!cleared.next() || cleared.value(0).toLongLong() > mark)
            return c;
    }
    Query log(transaction,
              QStringLiteral("SELECT TABLO, KAYIT_ID, SADECE_KENDI FROM DEGISIKLIK WHERE ISLEM_NO >= :MARK"));
    log.bindValue(QStringLiteral("MARK"), mark);
    log.exec();
    int entries = 0;
    while (log.next()) {
        const QString logged = log.value(0).toString();
        // Entries with a null key add nothing. Entries of another shown table count only when
        // SADECE_KENDI is 0; other tables' entries are skipped.
        if (logged == table) {
            if (!log.value(1).isNull())
                c.keys.insert(log.value(1).toLongLong());
        } else if (tables.contains(logged) && log.value(2).toInt() == 0) {
            log.close();
            return c;
        }
        // Both the entries read and the distinct keys must pass the limit. With limit 50, 80
        // entries on 30 keys keep going, since repeated keys cost no extra reads.
        if (++entries > limit && c.keys.size() > limit) {
            log.close();
            return c;
        }
    }
    c.usable = true;
    c.mark = next;
    return c;
}

void ChangeLog::clearOld(Database *database, qint64 kept) noexcept
{
    try {
        // With kept 100000 and the oldest running transaction at 250000, below is 150000. A bound
        // already there makes a second desk stop at the next check.
        const qint64 below = database->oldestActiveTransaction() - kept;
        if (below <= 0)
            return;
        Transaction t(database);
        Query bound(&t, QStringLiteral("SELECT GEN_ID(GEN_DEGISIKLIK_SINIR, 0) FROM RDB$DATABASE"));
        bound.exec();
        bound.next();
        const qint64 now = bound.value(0).toLongLong();
        if (now >= below)
            return;
        // The generator is raised by exactly the difference, landing on below. A generator step is
        // not undone by a rollback, so even when the delete fails the raised bound stands and
        // older lists read everything.
        execute(&t, QStringLiteral("SELECT GEN_ID(GEN_DEGISIKLIK_SINIR, :BY) FROM RDB$DATABASE"),
                {{QStringLiteral("BY"), below - now}});
        execute(&t, QStringLiteral("DELETE FROM DEGISIKLIK WHERE ISLEM_NO < :BELOW"),
                {{QStringLiteral("BELOW"), below}});
        t.commit();
    } catch (const Error &) {
        // Left for another time.
    }
}

}  // namespace db
