#pragma once
// A Firebird dataset: a select statement whose rows are held in memory, with
// refresh, insert, update and delete statements for the table behind it.
//
// Behaviour the windows rely on:
//  - a posted insert, update or delete is sent at once, inside the dataset's
//    transaction; it lasts with the next commit and vanishes with a rollback;
//  - after every post the row is read again with the refresh statement;
//  - a new row gets the declared column defaults of the update table and,
//    with a generator, the next key value at once;
//  - empty text is stored as NULL; trailing blanks of CHAR text are trimmed;
//  - opening starts the transaction when it is not active;
//  - with a master dataset, the parameter :ID comes from the master's current
//    row and the rows are read again whenever that row changes;
//  - the dataset's own filter decides which rows it holds: counts, current
//    row, prints and command guards see only the rows that pass it. Date
//    ranges of the filter are also handed to the database as an added
//    condition of the select, so a period does not read years of history;
//  - blob columns (photographs, memos) are read only when a row's value is
//    asked for, not for every row of a list;
//  - with an update table, an update writes only the columns the edit
//    changed, and only while the row still holds the values they were read
//    with (and whatever expect() asked for); a delete only while the row's
//    columns are as read. Exactly one row must be affected: otherwise
//    nothing was written, the edit is dropped, the row is read again (or
//    leaves the list when it is gone) and db::Error of kind
//    ChangedElsewhere is raised. Another desk's work is never overwritten;
//  - reading does not start the transaction: outside a unit of work the rows
//    come from the connection's read-only transaction (see Firebird.h);
//  - a list that cannot be read again keeps the rows it last read (short
//    lists) and the error says so;
//  - after a lost connection is made again, open datasets read their rows
//    again.

#include "data/filter/Filter.h"
#include "data/fb/Firebird.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    Dataset(const QString &name, Transaction *transaction, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Transaction *transaction() const { return m_transaction; }

    // --- statements -------------------------------------------------------
    void setSelectSql(const QString &sql);
    QString selectSql() const;
    void setRefreshSql(const QString &sql);    // parameter :OLD_ID
    void setInsertSql(const QString &sql);     // parameters named as the columns
    void setUpdateSql(const QString &sql);     // columns + :OLD_ID
    void setDeleteSql(const QString &sql);     // :OLD_ID
    QString refreshSql() const;
    QString insertSql() const;
    QString updateSql() const;
    QString deleteSql() const;
    // Update table, key field and generator: a new row takes the table's
    // declared defaults and the generator's next value into the key.
    void setUpdateTable(const QString &table, const QString &keyField = QStringLiteral("ID"),
                        const QString &generator = QString());
    QString updateTable() const;
    QString keyField() const;
    // The master whose current row's ID feeds the parameter :ID.
    void setMaster(Dataset *master);
    Dataset *master() const;

    // Display format of a numeric field (",0.00 Saat", ",0"); date-times show
    // as "dd.mm.yyyy HH:mm " and times as "HH:mm " unless set otherwise (a
    // Qt date/time pattern for such fields).
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(const QString &field) const;

    // --- operations ---------------------------------------------------------
    void open();
    void close();
    bool isActive() const;
    State state() const;
    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }

    void edit();        // current row into edit state (no-op while editing; an empty dataset inserts)
    void insert();      // begin a new row after the current one; defaults and key filled
    void append();      // begin a new row at the end
    void post();        // write the pending insert or edit, then refresh the row
    void apply();       // post when editing, else nothing
    void cancel();      // drop the pending insert or edit
    void deleteRecord();// delete statement for the current row, row removed
    void refresh();     // post a changed edit (drop an unchanged one), re-read the current row
    // Brings the rows up to what running the select again would give, keeping
    // the current row where it still exists: only the rows the database's
    // change log names when it can (see ChangeLog), else the whole select.
    void fullRefresh();
    void replaceSelect(const QString &sql);  // close, set the new select, open
    // open() and fullRefresh() begin an operator action: a lost connection
    // is made again first (Database::reconnectLost).

    // Guards the pending edit (starting it when browsing): it is written only
    // while `field` still holds `value` in the database, the state a
    // transition starts from ("GIRIS_CIKIS must be 1"). Otherwise the write
    // is refused as changed elsewhere. Ends with the edit.
    void expect(const QString &field, const QVariant &value);
    // Locks the current row in the transaction (starting a unit of work) and
    // reads it again, so that a form opened on it shows the row as it is and
    // no other connection changes it until the unit ends. Raises the lock
    // conflict when another connection holds the row, and ChangedElsewhere
    // (row dropped from the list) when it is gone or no longer belongs here.
    void lockCurrentRow();
    // Drops a pending edit and reads the rows again, as after a unit of work
    // that failed. Never raises: rows that cannot be read stay as they were.
    void discardChanges() noexcept;

    // --- rows -------------------------------------------------------------
    // Only the rows that pass the filter count; indexes run 0..recordCount()-1.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const;               // -1 when empty or inactive
    void setCurrentRow(int row);          // posts a pending edit first
    void first();
    void last();
    void next();
    void prior();
    bool locate(const QString &field, const QVariant &value);  // exact match; true when found

    // --- fields -----------------------------------------------------------
    QStringList fieldNames() const;
    int fieldIndex(const QString &field) const;   // case-insensitive, -1 when absent
    FieldType fieldType(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    // The current row (its edit buffer while editing).
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);   // edit() first when browsing
    // Any row, by index (views use these; blobs are read on demand).
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int fieldIndex) const;
    // The caption the operator knows a field by (a form row's or a grid
    // column's); errors about the field name it. The field's name when unset.
    void setDisplayLabel(const QString &field, const QString &label);
    QString displayLabel(const QString &field) const;
    // Characters a text field holds; 0 for other fields (and before open).
    int fieldLength(const QString &field) const;
    QString displayText(int row, int fieldIndex) const;
    // A value of any row as it is kept (no QVariant, no QDateTime): for
    // views and filters that go through many rows. Blobs and the row being
    // edited come as a QVariant inside it.
    CellView cell(int row, int fieldIndex) const;
    QString displayText(const QString &field) const;  // current row

    // --- filter -----------------------------------------------------------
    const Filter &filter() const;
    // Replaces the filter; rows are re-read when its date ranges changed
    // (the database answers those), otherwise filtered in memory.
    void setFilter(const Filter &filter);
    void clearFilter();
    // The select text last run by open/refresh: the select statement, with
    // the filter's date ranges added when the database answers them.
    QString effectiveSelectSql() const;

signals:
    void stateChanged(db::Dataset::State state);
    void currentRowChanged(int row);
    void aboutToReset();       // the whole set of rows is about to change
    void reset();              // open, close, full refresh, filter change
    void rowChanged(int row);  // values of one row changed (edit, post, refresh)
    void rowInserted(int row);
    void rowRemoved(int row);
    void filterChanged();
    // fullRefresh() brought the rows up to date one by one (rowChanged,
    // rowInserted, rowRemoved) instead of a reset; detail datasets read
    // their rows again as after a reset.
    void refreshed();

public:
    struct Impl;
private:
    Transaction *m_transaction;
    std::unique_ptr<Impl> d;
};

}  // namespace db
