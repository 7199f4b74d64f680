#pragma once
// Another desk on the same database, in the same process: a connection and
// transaction of its own (the embedded engine lets one process attach to a
// file several times). What it runs is committed at once, unless it is held
// to keep the rows locked, as a desk in the middle of an action does.

#include "data/fb/Firebird.h"

#include <QVariantMap>
#include <memory>

namespace testsupport {

class OtherDesk {
public:
    explicit OtherDesk(const QString &databasePath);
    ~OtherDesk();
    OtherDesk(const OtherDesk &) = delete;
    OtherDesk &operator=(const OtherDesk &) = delete;

    // Runs a statement; with `hold` it stays uncommitted (its rows locked)
    // until commit() or release().
    void run(const QString &sql, const QVariantMap &params = {}, bool hold = false);
    void commit();
    void release();  // rolls back what is held
    // The first column of the first row, read in a transaction of its own
    // (the monitoring tables show the moment it began).
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    // Ends the connection `of` runs on, as a server going away would.
    void kill(db::Transaction *of);

private:
    db::Database m_db;
    std::unique_ptr<db::Transaction> m_tr;
};

}  // namespace testsupport
