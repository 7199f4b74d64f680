#pragma once
// The rows a dataset has read, kept compactly: one 8-byte slot per value,
// column by column in blocks of rows, with a bit per value for NULL.
//
//  - numbers, dates and times as the engine sent them (a date-time is its
//    wall-clock milliseconds: no time zone is consulted to keep it, and a
//    QDateTime is made only when a caller asks for one value);
//  - text as its bytes in the Windows Turkish code page (one byte a letter;
//    the rare character outside it in UTF-8), in an arena of large blocks,
//    each text that repeats in a column (department, firm, document type)
//    stored once;
//  - blobs as their id until their content is asked for.
//
// A visit of the lists takes about 250 bytes this way instead of a QVariant
// per value, and dropping a list gives its memory back to the system.
//
// Rows are numbered in the order they were appended; a row replaced keeps
// its number, a row no longer wanted is simply left behind until clear()
// (or truncate(), when it is among the last).

#include "data/fb/Firebird.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace db {

// A blob column's value before it has been read: the id the row carries.
struct BlobRef {
    QByteArray id;
};

// A text as stored: bytes in the code page, or in UTF-8.
struct StoredText {
    const char *bytes = nullptr;
    qsizetype size = 0;
    bool utf8 = false;
    QString toString() const;
};

class RowStore {
public:
    // How a column's values are kept.
    enum class Kind : quint8 { Integer, Number, Moment, Date, Time, Boolean, Text, Blob, Other };

    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(RowStore &&other) noexcept;

    // Drops every row and takes the columns of a statement.
    void reset(const QVector<ColumnInfo> &columns);
    // Drops every row, keeping the columns; large stores hand their memory
    // back to the system.
    void clear();

    int columnCount() const { return int(m_kinds.size()); }
    Kind kind(int column) const { return m_kinds[column]; }
    int rowCount() const { return m_rows; }
    // Bytes held for rows (blocks, text arena, tables of repeated texts).
    qint64 bytesHeld() const;

    // Appends the query's current row (its columns are this store's columns).
    int appendFrom(const Query &query);
    // Appends a row of values, or replaces row `row` by them.
    int append(const QVariantList &values);
    void set(int row, const QVariantList &values);

    // --- reading one value -------------------------------------------------
    bool isNull(int row, int column) const { return !(nullWord(row, column) & nullBit(row)); }
    // Integer, Moment (wall-clock ms), Date (Julian day), Time (ms), Boolean (0/1).
    qint64 integer(int row, int column) const { return qint64(slot(row, column)); }
    double number(int row, int column) const;
    StoredText text(int row, int column) const;
    QByteArray blobId(int row, int column) const;
    // Content of a blob read before (QByteArray, or QString for a memo), else null.
    const QVariant *blobContent(int row, int column) const;
    void setBlobContent(int row, int column, const QVariant &content);

    // Row `to` takes the values of row `from` (a row read again replacing
    // the one read before, which keeps its number).
    void copyRow(int from, int to);
    // Drops the rows from `rows` on (rows read for a moment).
    void truncate(int rows);

    // The value as the dataset hands it out: qlonglong, double, QDateTime
    // (local), QDate, QTime, bool, QString; a blob not read yet as BlobRef.
    QVariant value(int row, int column) const;
    QVariantList row(int row) const;
    // The same for binding as parameters: a date-time carries the exact wall
    // clock read (as UTC, so that no time zone moves or voids it: a local
    // time that a clock change skips is not a valid local QDateTime).
    QVariant wireValue(int row, int column) const;
    QVariantList wireRow(int row) const;

private:
    struct Block;
    struct TextColumn;

    quint64 slot(int row, int column) const;
    quint64 &slotRef(int row, int column);
    quint64 nullWord(int row, int column) const;
    static quint64 nullBit(int row) { return quint64(1) << (row & 63); }
    void setNull(int row, int column, bool null);
    int newRow();
    void put(int row, int column, const QVariant &value);
    quint64 storeText(int column, const char *bytes, qsizetype size, bool utf8);
    quint64 storeText(int column, const QString &text);
    const char *textBytes(quint64 slotValue) const;

    QVector<Kind> m_kinds;
    std::vector<Block> m_blocks;
    int m_rows = 0;
    std::vector<std::unique_ptr<char[]>> m_arena;  // text blocks
    std::vector<qint64> m_arenaSize;
    qint64 m_arenaUsed = 0;   // bytes used in the last text block
    std::vector<TextColumn> m_texts;   // per column; empty for other kinds
    QHash<quint64, QVariant> m_blobContents;  // (row << 16 | column) -> content
};

// Hands freed memory of the process back to the system (a large list
// dropped leaves most of it in the allocator otherwise).
void releaseFreedMemory();

}  // namespace db

Q_DECLARE_METATYPE(db::BlobRef)
