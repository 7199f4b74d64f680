#pragma once
// Thin layer over the Firebird OO API (firebird/Interface.h).
//
// A database name that is a local path opens the file with the embedded
// engine; "host:/path" or "host/port:/path" goes to a Firebird server.
// Connections use character set UTF8 and SQL dialect 3. Transactions are
// read-write, read committed with record versions and never wait on locks,
// so a row changed (and not yet committed) by another connection fails at
// once. Every failure is raised as db::Error carrying Firebird's own text.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
}

namespace db {

// An error of the database layer: the text is Firebird's own message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, QVector<qint64> codes = {});
    QString message() const { return m_message; }
    // The gds codes of the whole status vector, in order.
    const QVector<qint64> &codes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    // Another transaction holds the row (deadlock / update conflict / concurrent transaction).
    bool isLockConflict() const;

private:
    QString m_message;
    QVector<qint64> m_codes;
};

// Column types as the layer reports them (SQL type with the nullable bit masked).
enum class FieldType {
    Unknown,
    Integer,   // SMALLINT, INTEGER, BIGINT with scale 0 -> qlonglong
    Numeric,   // NUMERIC/DECIMAL with scale < 0, FLOAT, DOUBLE -> double
    Text,      // CHAR, VARCHAR -> QString (CHAR trailing blanks trimmed)
    Memo,      // BLOB SUB_TYPE TEXT -> QString
    Blob,      // BLOB (binary) -> QByteArray
    Date,      // DATE -> QDate
    Time,      // TIME -> QTime
    DateTime,  // TIMESTAMP -> QDateTime (local, no time zone)
    Boolean,   // BOOLEAN -> bool
};

struct ColumnInfo {
    QString name;      // the output name (alias), upper case
    QString relation;  // table the column comes from, empty for expressions
    QString field;     // the column's own name in that table
    FieldType type = FieldType::Unknown;
    int length = 0;    // bytes for text
    int scale = 0;
};

class Transaction;

// A database name that goes to a Firebird server ("host:/path",
// "host/port:/path"); anything else is a local file for the embedded engine.
bool isServerName(const QString &name);
// The server part of such a name ("host" or "host/port"); empty for a local one.
QString serverOf(const QString &name);
// The file's path as the server sees it; the name itself for a local one.
QString pathOf(const QString &name);

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &name) { m_name = name; }
    QString databaseName() const { return m_name; }
    void setUserName(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    QString userName() const { return m_user; }

    void open();   // attach; throws db::Error
    void close();  // commits every active transaction of this connection, then detaches
    bool isConnected() const { return m_attachment != nullptr; }

    Firebird::IAttachment *attachment() const;  // throws when not connected

    // Creates a new, empty database file (dialect 3, default character set WIN1254)
    // with the connection's user and password. Used by the installation tool and tests.
    static void createDatabase(const QString &name, const QString &user, const QString &password,
                               const QString &defaultCharset = QStringLiteral("WIN1254"));
    // Removes a database file through whoever serves it (the embedded engine
    // or a server), as the engine permits only when nobody else is attached.
    static void dropDatabase(const QString &name, const QString &user, const QString &password);

signals:
    void aboutToClose();

private:
    friend class Transaction;
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment *m_attachment = nullptr;
    QList<Transaction *> m_transactions;
};

class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database *database, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_database; }
    bool isActive() const { return m_handle != nullptr; }

    void start();              // no-op when already active
    void commit();
    void rollback();
    void commitRetaining();    // starts first when not active
    void rollbackRetaining();

    // The live handle; starts the transaction on first use.
    Firebird::ITransaction *handle();

signals:
    void committed();     // after commit or commit retaining
    void rolledBack();    // after rollback or rollback retaining

private:
    friend class Database;
    void detachFromDatabase();  // the connection is closing: commit if active
    void end(bool commit);

    Database *m_database;
    Firebird::ITransaction *m_handle = nullptr;
};

// A prepared statement with named parameters (":NAME"; one name may occur
// several times). Values are QVariants; a null QVariant is SQL NULL.
// The statement is prepared by the constructor (errors are raised there) and
// may be run again and again, also in later units of work of its transaction.
// Inside PSQL (EXECUTE BLOCK bodies, procedure and trigger definitions)
// ":NAME" is the block's own variable and is left alone. When the connection
// closes, the statement is gone: exec() then raises db::Error.
class Query {
public:
    Query(Transaction *transaction, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const QString &sql() const { return m_sql; }
    QStringList parameterNames() const;     // distinct names, in order of first use
    bool hasParameter(const QString &name) const;
    void bindValue(const QString &name, const QVariant &value);   // unknown names are ignored
    void clearBindings();

    void exec();           // runs the statement; for a select, opens the cursor
    bool next();           // next row of the cursor; false at the end
    void close();          // closes an open cursor

    int columnCount() const;
    const QVector<ColumnInfo> &columns() const;
    int columnIndex(const QString &name) const;  // case-insensitive, -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // Blob columns: the id of the current row's blob, to read its content later
    // (see readBlob); an empty array for NULL.
    QByteArray blobId(int column) const;

    int rowsAffected() const;

    // Reads a whole blob by id within a transaction.
    static QByteArray readBlob(Transaction *transaction, const QByteArray &blobId);

    struct Impl;
private:
    QString m_sql;
    std::unique_ptr<Impl> d;
};

// Next value of a generator (increment 1), inside the transaction.
qint64 nextGeneratorValue(Transaction *transaction, const QString &generator);

// Runs one statement that returns no rows.
void execute(Transaction *transaction, const QString &sql, const QVariantMap &params = {});

}  // namespace db
