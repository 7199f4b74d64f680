#pragma once
// Thin layer over the Firebird OO API (firebird/Interface.h).
//
// A database name that is a local path opens the file with the embedded
// engine; "host:/path" or "host/port:/path" goes to a Firebird server.
// Connections use the databases' own character set, WIN1254 (the Windows
// Turkish code page: see Win1254.h), so the engine transliterates nothing;
// text that code page cannot hold is refused before it is sent, naming the
// field. SQL dialect 3. Transactions are
// read-write, read committed with record versions and never wait on locks,
// so a row changed (and not yet committed) by another connection fails at
// once. Every failure is raised as db::Error carrying Firebird's own text.
//
// Transactions end. A Transaction object stands for the program's units of
// work on one connection: the first write starts a transaction, commit() or
// rollback() ends it for good, and the next write starts a new one. Reads
// made while no unit of work is running (lists, look-ups, pictures) go to
// the connection's read-only read-committed transaction, which sees every
// committed change and holds back no old record versions on the server.
// Reads made inside a unit of work see its own uncommitted changes.
//
// Lost connections. When a call finds the connection broken (server stopped
// or restarted, network gone), the connection is marked lost: its
// transactions are gone, and a unit of work that was running is broken (it
// can only be rolled back). Every use of a lost connection fails at once
// with the same error, which the operator sees only once. reconnectLost(),
// called when the next operator action begins, attaches again and has every
// dataset read its rows again.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

#include "platform/OperatorError.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
}

namespace db {

// What went wrong, in the terms the operator is told about.
enum class ErrorKind {
    Other,              // anything else: a general headline over the engine's text
    LockConflict,       // another connection holds the row and has not committed
    ChangedElsewhere,   // the row is no longer as it was read: nothing was written
    SchemaException,    // an exception our own schema raised: its message is the headline
    TextTooLong,        // a text longer than its column
    TextNotInCodePage,  // a character the Turkish code page of the database cannot hold
    DatabaseInUse,      // a database file another program opened with its own embedded engine
    DatabaseMissing,    // no such file, or not a database
    ConnectionLost,     // the connection broke (server stopped or restarted, network)
    ServerUnreachable,  // no server answered when connecting
};

// An error of the database layer. message() is Firebird's own text (or ours,
// in the same style, for what the layer itself refuses); kind() says what it
// means, and headline() says it to the operator in Turkish, with message()
// as the detail line (see ui::OperatorError).
class Error : public std::runtime_error, public ui::OperatorError {
public:
    explicit Error(const QString &message, QVector<qint64> codes = {});
    // An update or delete that found its row changed or gone: 0 rows affected.
    static Error changedElsewhere(const QString &table, const QVariant &key);
    // A text longer than its column, caught before it was sent.
    static Error textTooLong(const QString &field, int limit, int actual);
    // A text holding `character`, which the code page of the database
    // cannot store; caught before it was sent.
    static Error textNotInCodePage(const QString &field, const QString &character);

    QString message() const { return m_message; }
    // The gds codes of the whole status vector, in order.
    const QVector<qint64> &codes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }

    ErrorKind kind() const { return m_kind; }
    void setKind(ErrorKind kind) { m_kind = kind; }
    // Another transaction holds the row (deadlock / update conflict / concurrent transaction).
    bool isLockConflict() const { return m_kind == ErrorKind::LockConflict; }
    // The connection is gone or was never made: a later action reconnects.
    bool isConnectionLost() const
    {
        return m_kind == ErrorKind::ConnectionLost || m_kind == ErrorKind::ServerUnreachable;
    }

    // A schema exception's own message ("Bu ziyaretçi kartı başka bir ziyaretçide.").
    QString exceptionText() const { return m_exceptionText; }
    void setExceptionText(const QString &text) { m_exceptionText = text; }
    // Text too long or not in the code page: the column (or parameter)
    // name, its limit in characters (0 when unknown), the character refused
    // and the caption the operator knows the field by.
    QString field() const { return m_field; }
    int limit() const { return m_limit; }
    QString character() const { return m_character; }
    QString fieldCaption() const { return m_fieldCaption; }
    void setFieldCaption(const QString &caption) { m_fieldCaption = caption; }
    // The database the error is about (a missing file, one in use).
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    // Lines put under the headline ("the list shows the rows last read").
    void addHint(const QString &line) { m_hints << line; }
    QStringList hints() const { return m_hints; }

    // ui::OperatorError
    QString headline() const override;
    QString detail() const override { return m_message; }
    bool alreadyShown() const override { return m_shown && *m_shown; }
    void markShown() const override
    {
        if (m_shown)
            *m_shown = true;
    }
    // Errors of one event (one lost connection) share this flag: once one of
    // them has been shown, the others are not shown again.
    void shareShownFlag(std::shared_ptr<bool> flag) { m_shown = std::move(flag); }

    // What the status vector says, from its codes.
    static ErrorKind classify(const QVector<qint64> &codes);

private:
    QString m_message;
    QVector<qint64> m_codes;
    ErrorKind m_kind = ErrorKind::Other;
    QString m_exceptionText;
    QString m_field;
    int m_limit = 0;
    QString m_character;
    QString m_fieldCaption;
    QString m_databaseName;
    QStringList m_hints;
    std::shared_ptr<bool> m_shown;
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
    int charLength = 0;  // characters a text column holds (0 for other types)
    int scale = 0;
    int charset = 0;     // the engine's character set id of text and memo columns
};

// The text of a memo column's blob, read as raw bytes, in the column's
// character set (the connection's code page unless the column is UTF8).
QString memoText(const ColumnInfo &column, const QByteArray &bytes);

// A value of the current row as the engine sent it, for readers that keep
// rows in bulk (datasets) without making a QVariant of every value.
struct RawValue {
    enum class Kind { Null, Integer, Number, Moment, Date, Time, Boolean, Text, BlobId };
    Kind kind = Kind::Null;
    // Integer: the value; Moment: wall-clock milliseconds counted from the
    // start of Julian day 0 (no time zone is looked at); Date: the Julian
    // day; Time: milliseconds since midnight; Boolean: 0 or 1; BlobId: the
    // blob's id (ISC_QUAD) as 8 bytes.
    qint64 integer = 0;
    double number = 0;       // Number (scaled integers, FLOAT, DOUBLE)
    const char *bytes = nullptr;  // Text: the bytes as sent, CHAR's blanks trimmed
    qsizetype size = 0;
    bool utf8 = false;       // Text in UTF-8 (a UTF8 column) rather than the code page
};

// Wall-clock moments as RawValue carries them.
constexpr qint64 kMsPerDay = 86400000;
inline qint64 momentOf(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * kMsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}
inline QDate dateOfMoment(qint64 moment) { return QDate::fromJulianDay(moment / kMsPerDay); }
inline QTime timeOfMoment(qint64 moment) { return QTime::fromMSecsSinceStartOfDay(int(moment % kMsPerDay)); }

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
    // For making another database on the same server with the same login.
    QString password() const { return m_password; }

    void open();   // attach; throws db::Error
    void close();  // commits every active transaction of this connection, then detaches
    // Attached, or lost and waiting to be made again.
    bool isConnected() const { return m_attachment != nullptr || m_lost; }
    bool isLost() const { return m_lost; }

    // Attaches a lost connection again; then every dataset on it reads its
    // rows again. Throws when the server cannot be reached (the connection
    // stays lost), or the first failure of a dataset's read (its rows stay).
    void reconnect();
    // Makes every lost connection of the program again. Once one is found
    // lost, the others are asked whether they still answer (the catalogue
    // and the company database usually share one server), and those that do
    // not are made again as well. The first failure is raised after all
    // were tried. Called when an operator action begins.
    static void reconnectLost();
    // The program is ending: from now on no lost connection is made again
    // (closing gives it up). For the rest of the run; safe from any thread.
    static void stopReconnecting();

    // Counts attachments: a statement prepared under an older one is gone.
    int generation() const { return m_generation; }

    // The oldest transaction of the database still running, as the engine
    // last counted it (a value from some moment before this call): every
    // transaction that can still commit has this number or a higher one.
    qint64 oldestActiveTransaction();

    Firebird::IAttachment *attachment() const;  // throws when not connected or lost
    // The read-only read-committed transaction of this connection's reads.
    Firebird::ITransaction *readTransaction();

    // Creates a new, empty database file (dialect 3, default character set WIN1254)
    // with the connection's user and password. Used by the installation tool and tests.
    static void createDatabase(const QString &name, const QString &user, const QString &password,
                               const QString &defaultCharset = QStringLiteral("WIN1254"));
    // Removes a database file through whoever serves it (the embedded engine
    // or a server), as the engine permits only when nobody else is attached.
    static void dropDatabase(const QString &name, const QString &user, const QString &password);

    // For the layer itself: a call on this connection failed with `error`.
    // A broken connection is marked lost, and the error shares the loss's
    // "shown" flag.
    void noteFailure(Error &error);
    // For datasets reading again after reconnect(): their first failure.
    void noteRestoreFailure(const Error &error);

signals:
    void aboutToClose();
    // The connection broke; statements prepared on it are gone.
    void connectionLost();
    // Attached again after a loss: datasets read their rows again.
    void restored();

private:
    friend class Transaction;
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);
    void markLost();
    // Releases (never ends) the read transaction and the attachment.
    void dropConnectionHandles();
    Error lostError() const;
    void endReadTransaction(bool commit);

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::ITransaction *m_readTransaction = nullptr;
    QList<Transaction *> m_transactions;
    bool m_lost = false;
    int m_generation = 0;
    std::shared_ptr<bool> m_lossShown;   // shared by every error of the present loss
    std::unique_ptr<Error> m_restoreFailure;
};

class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database *database, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_database; }
    bool isActive() const { return m_handle != nullptr; }
    // The connection broke while this transaction ran: its work is gone and
    // it can only be rolled back (which clears this).
    bool isBroken() const { return m_broken; }

    void start();              // no-op when already active
    void commit();             // ends the transaction; nothing to do when none runs
    void rollback();           // ends the transaction; never fails on a lost connection
    void commitRetaining();    // starts first when not active
    void rollbackRetaining();

    // The live handle for writes; starts the transaction on first use.
    Firebird::ITransaction *handle();
    // The handle for reads: this transaction while it runs (its own changes
    // are visible), else the connection's read-only transaction.
    Firebird::ITransaction *readHandle();

signals:
    void committed();     // after commit or commit retaining
    void rolledBack();    // after rollback or rollback retaining

private:
    friend class Database;
    void detachFromDatabase();  // the connection is closing: commit if active
    void connectionLost();      // the handle is gone with the connection
    void end(bool commit);
    void requireUsable() const;

    Database *m_database;
    Firebird::ITransaction *m_handle = nullptr;
    bool m_broken = false;
};

// A prepared statement with named parameters (":NAME"; one name may occur
// several times). Values are QVariants; a null QVariant is SQL NULL.
// The statement is prepared by the constructor (errors are raised there) and
// may be run again and again, also in later units of work of its transaction.
// Inside PSQL (EXECUTE BLOCK bodies, procedure and trigger definitions)
// ":NAME" is the block's own variable and is left alone. When the connection
// closes, the statement is gone: exec() then raises db::Error.
// A plain select runs in the transaction's readHandle() (the connection's
// read-only transaction between units of work); anything else, a select
// WITH LOCK included, starts the transaction. A selectable procedure that
// writes must therefore be run with the transaction started.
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
    // The value as sent (blobs as their id), without a QVariant.
    RawValue raw(int column) const;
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
