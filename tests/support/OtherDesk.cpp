/*
 * Keeps a second connection with one long-lived transaction, m_tr, that every method reuses: run()
 * and scalar() commit it unless a statement is held, release() rolls it back, and the destructor
 * rolls back whatever is still open before closing.
 */
#include "tests/support/OtherDesk.h"

#include "tests/support/TestDb.h"

namespace testsupport {

OtherDesk::OtherDesk(const QString &databasePath)
{
    m_db.setDatabaseName(databasePath);
    m_db.setPassword(QString::fromLatin1(TestDb::password));
    m_db.open();
    m_tr = std::make_unique<db::Transaction>(&m_db);
}

OtherDesk::~OtherDesk()
{
    m_tr->rollback();
    m_db.close();
}

void OtherDesk::run(const QString &sql, const QVariantMap &params, bool hold)
{
    db::execute(m_tr.get(), sql, params);
    if (!hold)
        m_tr->commit();
}

void OtherDesk::commit()
{
    m_tr->commit();
}

void OtherDesk::release()
{
    m_tr->rollback();
}

QVariant OtherDesk::scalar(const QString &sql, const QVariantMap &params)
{
    m_tr->start();
    db::Query q(m_tr.get(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    m_tr->commit();
    return v;
}

void OtherDesk::kill(db::Transaction *of)
{
    // CURRENT_CONNECTION is read through `of` itself, so the id is that of its connection.
    db::Query q(of, QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
    q.exec();
    q.next();
    const QVariant attachment = q.value(0);
    q.close();
    // Deleting the row from the monitoring table ends that attachment; run() commits the delete at
    // once.
    run(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :A"), {{QStringLiteral("A"), attachment}});
}

}  // namespace testsupport
