#pragma once
// How a list learns what changed since it last read its rows, so that
// bringing it up to date costs what changed, not what it lists.
//
// The company database keeps a log (table DEGISIKLIK): a trigger on every
// listed table writes the key of each row inserted, updated or deleted and
// the number of the transaction that did it, whichever desk that was. A list
// notes, before it reads, the oldest transaction still running on the
// database (its "mark"): every change the rows may miss was made by that
// transaction or a later one. Later it reads the keys logged by transactions
// from the mark on, and reads again just those rows. Keys it had already
// seen come again; reading a row twice does no harm.
//
// Where that cannot be exact the answer is "read everything": a database
// without the log (made before it), a change in another table the list
// shows (a department renamed changes many rows; a card's state, which the
// stays write with every entry and exit, is logged as concerning the card
// list only), a log cleared past the mark, or more changes than reading
// them one by one is worth.

#include "data/fb/Firebird.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace db {

class ChangeLog {
public:
    // The tables (names as the engine reports them) whose changes the
    // database logs; empty for a database without the log.
    static QSet<QString> loggedTables(Transaction *transaction);

    // The mark to keep with rows about to be read.
    static qint64 markBeforeRead(Transaction *transaction);

    struct Changes {
        bool usable = false;   // false: read everything again
        qint64 mark = -1;      // the mark to keep from now on
        QSet<qint64> keys;     // keys of `table` that may have changed
    };
    // The rows of `table` changed by transactions from `mark` on. Not
    // usable when another of `tables` changed too, when the log was cleared
    // past `mark`, or when more than `limit` rows changed.
    static Changes since(Transaction *transaction, qint64 mark, const QString &table, const QStringList &tables,
                         int limit);

    // Clears the entries of transactions more than `kept` before the oldest
    // one running, raising first the bound below which lists know the log
    // is gone (a list older than that reads everything once). Old entries
    // cost only space: a failure (another desk clearing at the same time, a
    // database without the log) leaves them.
    static void clearOld(Database *database, qint64 kept = 100000) noexcept;
};

}  // namespace db
