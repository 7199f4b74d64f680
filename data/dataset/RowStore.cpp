/*
 * Keeps a dataset's rows as 8-byte slots. Each block holds one array per column, followed by one
 * 64-bit word of NULL bits per 64 rows and column, and newRow grows or adds blocks as rows are
 * appended. Texts are copied into a chain of byte blocks, and the slot packs the block index,
 * offset, length and a UTF-8 flag. Per column, an open-addressing table reuses the slot of a text
 * seen before until a trial shows repeats are rare. Blob columns keep an 8-byte id in the slot, or
 * a content QVariant in a hash keyed by row and column. reset must run before rows are added,
 * since it sets the column kinds and per-column text tables that later calls index.
 */
#include "data/dataset/RowStore.h"

#include <algorithm>

#include "data/fb/Win1254.h"

#include <QDateTime>
#include <QHashFunctions>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace db {

namespace {

// Rows of the blocks after the first; the first grows to this size.
constexpr int kBlockRows = 4096;
// Must equal log2 of kBlockRows: row >> kBlockShift picks the block and row & (kBlockRows - 1) the
// place in it, so row 5000 is block 1, place 904.
constexpr int kBlockShift = 12;
// A multiple of 64, so the NULL words cover whole rows; newRow quadruples it (64, 256, 1024, then
// 4096) before a second block exists.
constexpr int kFirstBlockRows = 64;

// Text blocks grow to this size; a longer text gets a block of its own.
constexpr qint64 kArenaBlock = 1 << 20;
// A text slot holds the offset in bits 0-19, the text-block index in bits 20-39, the length in
// bits 40-62 and the UTF-8 flag in bit 63; 20 offset bits reach exactly kArenaBlock bytes. A
// 5-byte code-page text at offset 100 of block 2 is (5 << 40) | (2 << 20) | 100.
constexpr int kOffsetBits = 20;
constexpr int kBlockBits = 20;
constexpr int kLengthShift = kOffsetBits + kBlockBits;     // 40
constexpr quint64 kLengthMask = (quint64(1) << 23) - 1;
constexpr quint64 kUtf8Flag = quint64(1) << 63;

// A store this large is worth giving back to the system when dropped.
constexpr qint64 kReleaseThreshold = 32 * 1024 * 1024;

// After this many texts of a column, repeats are no longer looked for when
// fewer than one in eight were repeats (names, numbers: every one differs).
constexpr int kDedupTrial = 8192;

quint64 textLength(quint64 slotValue) { return (slotValue >> kLengthShift) & kLengthMask; }

// Memo and Blob both map to Kind::Blob; Unknown falls to Other, which put stores as NULL.
RowStore::Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return RowStore::Kind::Integer;
    case FieldType::Numeric: return RowStore::Kind::Number;
    case FieldType::DateTime: return RowStore::Kind::Moment;
    case FieldType::Date: return RowStore::Kind::Date;
    case FieldType::Time: return RowStore::Kind::Time;
    case FieldType::Boolean: return RowStore::Kind::Boolean;
    case FieldType::Text: return RowStore::Kind::Text;
    case FieldType::Memo:
    case FieldType::Blob: return RowStore::Kind::Blob;
    case FieldType::Unknown: break;
    }
    return RowStore::Kind::Other;
}

// Row in the high bits, column in the low 16, so truncate finds a key's row with key >> 16; row 3,
// column 5 gives 0x30005.
quint64 blobKey(int row, int column) { return (quint64(row) << 16) | quint64(column); }

}  // namespace

// A default StoredText has null bytes and yields an empty string; otherwise the flag picks UTF-8
// or code-page decoding.
QString StoredText::toString() const
{
    if (!bytes)
        return QStringLiteral("");
    return utf8 ? QString::fromUtf8(bytes, size) : win1254::decode(bytes, size);
}

// Values of kBlockRows rows (the first block: fewer until it fills), column
// after column, then the columns' NULL bits (set = not NULL).
struct RowStore::Block {
    int capacity = 0;
    std::unique_ptr<quint64[]> data;

    // One value word per row and column plus capacity / 64 NULL words per column, so 4096 rows of
    // 10 columns take 40960 + 640 words. newRow allocates blocks zeroed, so every value starts as
    // 0 and NULL.
    static qint64 words(int capacity, int columns) { return qint64(capacity) * columns + qint64(capacity / 64) * columns; }
    quint64 *values(int column) { return data.get() + qint64(column) * capacity; }
    const quint64 *values(int column) const { return data.get() + qint64(column) * capacity; }
    // The NULL words of all columns come after all value arrays, column after column, each column
    // owning capacity / 64 words.
    quint64 *nulls(int column, int columns)
    {
        return data.get() + qint64(capacity) * columns + qint64(column) * (capacity / 64);
    }
    const quint64 *nulls(int column, int columns) const
    {
        return data.get() + qint64(capacity) * columns + qint64(column) * (capacity / 64);
    }
};

// The repeated texts of one column: an open-addressing table of their slots.
struct RowStore::TextColumn {
    // Cleared for good by storeText once the trial shows few repeats; the table is freed at the
    // same time.
    bool dedup = true;
    std::vector<quint64> table;   // 0 = empty place
    // entries counts texts inserted into the table, looked counts lookups and found counts lookups
    // that hit; storeText weighs found against looked when entries reaches kDedupTrial.
    qint64 entries = 0;
    qint64 looked = 0;
    qint64 found = 0;
};

RowStore::RowStore() = default;
RowStore::RowStore(RowStore &&other) noexcept = default;
RowStore &RowStore::operator=(RowStore &&other) noexcept = default;

// Goes through clear, so dropping a large store also calls releaseFreedMemory.
RowStore::~RowStore()
{
    clear();
}

void RowStore::reset(const QVector<ColumnInfo> &columns)
{
    clear();
    m_kinds.clear();
    for (const ColumnInfo &c : columns)
        m_kinds.append(kindOf(c.type));
    // One TextColumn per column whatever its kind, so storeText indexes by column directly;
    // columns of other kinds never fill theirs.
    m_texts.assign(size_t(m_kinds.size()), TextColumn());
}

void RowStore::clear()
{
    // Measured before anything is freed, since bytesHeld would read near zero afterwards.
    const bool large = bytesHeld() >= kReleaseThreshold;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_arena.clear();
    m_arena.shrink_to_fit();
    m_arenaSize.clear();
    m_arenaSize.shrink_to_fit();
    m_arenaUsed = 0;
    for (TextColumn &t : m_texts)
        t = TextColumn();
    m_blobContents = {};
    m_rows = 0;
    if (large)
        releaseFreedMemory();
}

// Counts value blocks, text blocks by their allocated size and dedup tables by capacity; blob
// contents in the hash are not counted.
qint64 RowStore::bytesHeld() const
{
    qint64 total = 0;
    for (const Block &b : m_blocks)
        total += Block::words(b.capacity, columnCount()) * qint64(sizeof(quint64));
    for (qint64 size : m_arenaSize)
        total += size;
    for (const TextColumn &t : m_texts)
        total += qint64(t.table.capacity() * sizeof(quint64));
    return total;
}

// Indexes without checks: row must be below rowCount and column below columnCount.
quint64 RowStore::slot(int row, int column) const
{
    const Block &b = m_blocks[size_t(row >> kBlockShift)];
    return b.values(column)[row & (kBlockRows - 1)];
}

quint64 &RowStore::slotRef(int row, int column)
{
    Block &b = m_blocks[size_t(row >> kBlockShift)];
    return b.values(column)[row & (kBlockRows - 1)];
}

quint64 RowStore::nullWord(int row, int column) const
{
    const Block &b = m_blocks[size_t(row >> kBlockShift)];
    return b.nulls(column, columnCount())[(row & (kBlockRows - 1)) >> 6];
}

// A set bit means a value is present, so marking NULL clears the bit and marking non-NULL sets it.
void RowStore::setNull(int row, int column, bool null)
{
    Block &b = m_blocks[size_t(row >> kBlockShift)];
    quint64 &word = b.nulls(column, columnCount())[(row & (kBlockRows - 1)) >> 6];
    if (null)
        word &= ~nullBit(row);
    else
        word |= nullBit(row);
}

// Only finds or makes room for the row. A fresh block is allocated zeroed, and a place reused
// after truncate was already reset to zero and NULL there.
int RowStore::newRow()
{
    const int columns = columnCount();
    const int row = m_rows;
    const size_t block = size_t(row >> kBlockShift);
    // The row is the first of a block not yet allocated: block 0 starts at 64 rows, and later
    // blocks take 4096 at once.
    if (block == m_blocks.size()) {
        Block b;
        b.capacity = block == 0 ? kFirstBlockRows : kBlockRows;
        b.data.reset(new quint64[size_t(Block::words(b.capacity, columns))]());
        m_blocks.push_back(std::move(b));
    } else if (block == 0 && row == m_blocks[0].capacity) {
        // The first block grows while the list is short.
        Block &old = m_blocks[0];
        Block b;
        // Quadrupling from 64 reaches 4096 in three steps. Values and NULL words are copied column
        // by column, because both regions move when the capacity changes.
        b.capacity = qMin(old.capacity * 4, kBlockRows);
        b.data.reset(new quint64[size_t(Block::words(b.capacity, columns))]());
        for (int c = 0; c < columns; ++c) {
            std::memcpy(b.values(c), old.values(c), size_t(old.capacity) * sizeof(quint64));
            std::memcpy(b.nulls(c, columns), old.nulls(c, columns), size_t(old.capacity / 64) * sizeof(quint64));
        }
        old = std::move(b);
    }
    ++m_rows;
    return row;
}

// Masks off the length and flag, then splits the rest into the text-block index and the offset
// within that block.
const char *RowStore::textBytes(quint64 slotValue) const
{
    const quint64 address = slotValue & ((quint64(1) << kLengthShift) - 1);
    return m_arena[size_t(address >> kOffsetBits)].get() + (address & ((quint64(1) << kOffsetBits) - 1));
}

// Returns the slot for a text of column. It reuses an equal text's slot while the column still
// deduplicates; otherwise it copies the bytes into the text blocks.
quint64 RowStore::storeText(int column, const char *bytes, qsizetype size, bool utf8)
{
    // An empty text takes no bytes: its slot is 0 or just the UTF-8 flag. The dedup table never
    // holds such a slot, since every slot inserted there has a nonzero length and so 0 can mark an
    // empty place.
    if (size <= 0)
        return utf8 ? kUtf8Flag : 0;
    // Longer texts are cut to the 23-bit length field, 8388607 bytes.
    size = qMin<qsizetype>(size, qsizetype(kLengthMask));
    TextColumn &t = m_texts[size_t(column)];
    size_t hash = 0;
    size_t mask = 0;
    size_t place = 0;
    if (t.dedup) {
        if (t.table.empty())
            t.table.assign(1024, 0);
        // The encoding flag seeds the hash and is compared below, so equal bytes in the code page
        // and in UTF-8 stay separate entries.
        hash = qHashBits(bytes, size_t(size), utf8 ? 1 : 0);
        mask = t.table.size() - 1;
        place = hash & mask;
        ++t.looked;
        for (;;) {
            const quint64 s = t.table[place];
            // Linear probing: an empty place ends the search, and place keeps that position for
            // the insert below.
            if (s == 0)
                break;
            if (textLength(s) == quint64(size) && bool(s & kUtf8Flag) == utf8 &&
                std::memcmp(textBytes(s), bytes, size_t(size)) == 0) {
                ++t.found;
                return s;
            }
            place = (place + 1) & mask;
        }
    }

    // A new text: into the last text block, or a new one.
    const qsizetype lastSize = m_arenaSize.empty() ? 0 : m_arenaSize.back();
    // A text that does not fit in the rest of the last block starts a new block; the old block's
    // unused tail stays unused.
    if (m_arena.empty() || m_arenaUsed + size > lastSize) {
        // Block sizes run 4096, 8192 and so on up to 1 MiB. A text larger than the size chosen
        // gets a block of exactly its length; at the 4096 stage, a 5000-byte text gets a 5000-byte
        // block.
        qint64 blockSize = m_arenaSize.empty() ? 4096 : qMin(m_arenaSize.back() * 2, kArenaBlock);
        if (size > blockSize)
            blockSize = size;
        m_arena.emplace_back(new char[size_t(blockSize)]);
        m_arenaSize.push_back(blockSize);
        m_arenaUsed = 0;
    }
    const quint64 block = m_arena.size() - 1;
    std::memcpy(m_arena.back().get() + m_arenaUsed, bytes, size_t(size));
    const quint64 s = (utf8 ? kUtf8Flag : 0) | (quint64(size) << kLengthShift) | (block << kOffsetBits) |
                      quint64(m_arenaUsed);
    m_arenaUsed += size;

    if (t.dedup) {
        // place still holds the empty place the probe ended on, since nothing has changed the
        // table in between.
        t.table[place] = s;
        ++t.entries;
        // The trial is judged once, when the 8192nd distinct text is inserted. With 8500 lookups
        // and 308 hits, 308 * 8 = 2464 < 8500, so the column stops deduplicating.
        if (t.entries == kDedupTrial && t.found * 8 < t.looked) {
            // Nearly every text differs: the table would only cost memory.
            t.dedup = false;
            t.table = {};
        } else if (t.entries * 10 >= qint64(t.table.size()) * 7) {
            std::vector<quint64> bigger(t.table.size() * 2, 0);
            const size_t m = bigger.size() - 1;
            for (quint64 old : t.table) {
                if (old == 0)
                    continue;
                // Slots carry no hash, so each one is rehashed from its bytes with the same seed
                // the lookup uses.
                size_t p = qHashBits(textBytes(old), size_t(textLength(old)), (old & kUtf8Flag) ? 1 : 0) & m;
                while (bigger[p] != 0)
                    p = (p + 1) & m;
                bigger[p] = old;
            }
            t.table.swap(bigger);
        }
    }
    return s;
}

quint64 RowStore::storeText(int column, const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // When win1254::encode returns a negative value, the code-page bytes it produced are stored;
    // otherwise the text is converted and stored as UTF-8.
    if (win1254::encode(text, bytes) < 0)
        return storeText(column, bytes.constData(), bytes.size(), false);
    const QByteArray utf8 = text.toUtf8();
    return storeText(column, utf8.constData(), utf8.size(), true);
}

int RowStore::appendFrom(const Query &query)
{
    const int row = newRow();
    const int columns = columnCount();
    // The new row's block is always the last one, because truncate drops the blocks beyond the
    // rows it keeps.
    Block &b = m_blocks.back();
    const int at = row & (kBlockRows - 1);
    quint64 *const nullBase = b.nulls(0, columns);
    // The distance between columns' NULL words in this block: row 70 of a 256-row block uses word
    // c * 4 + 1.
    const int nullStride = b.capacity / 64;
    for (int c = 0; c < columns; ++c) {
        const RawValue v = query.raw(c);
        if (v.kind == RawValue::Kind::Null)
            continue;   // the block starts out NULL
        quint64 s = 0;
        switch (v.kind) {
        case RawValue::Kind::Number:
            // The double's bits are kept unchanged; number() copies them back.
            std::memcpy(&s, &v.number, sizeof s);
            break;
        case RawValue::Kind::Text:
            s = storeText(c, v.bytes, v.size, v.utf8);
            break;
        default:
            // Every other raw kind is taken from its integer field.
            s = quint64(v.integer);
            break;
        }
        b.values(c)[at] = s;
        // nullBit uses row & 63, which equals at & 63, because at only drops the bits above bit
        // 11.
        nullBase[qint64(c) * nullStride + (at >> 6)] |= nullBit(row);
    }
    return row;
}

// Converts one QVariant according to the column's kind. A value that fails to convert, and any
// value of an Other column, is stored as NULL with slot 0.
void RowStore::put(int row, int column, const QVariant &value)
{
    const QVariant *content = nullptr;
    if (m_kinds[column] == Kind::Blob) {
        // Any content kept for this place is dropped first, so a new value never shows the old
        // content.
        m_blobContents.remove(blobKey(row, column));
        if (value.metaType() == QMetaType::fromType<BlobRef>()) {
            const QByteArray id = value.value<BlobRef>().id;
            quint64 s = 0;
            // Up to the first 8 bytes of the id fill the slot, with a shorter id zero-padded;
            // blobId hands these 8 bytes back.
            std::memcpy(&s, id.constData(), qMin<size_t>(sizeof s, size_t(id.size())));
            slotRef(row, column) = s;
            setNull(row, column, false);
            return;
        }
        // content is set only for a blob column. It is read in the Blob case below, which runs
        // only when value is valid and not null.
        content = &value;
    }
    if (!value.isValid() || value.isNull()) {
        slotRef(row, column) = 0;
        setNull(row, column, true);
        return;
    }
    quint64 s = 0;
    bool ok = true;
    switch (m_kinds[column]) {
    case Kind::Integer:
        s = quint64(value.toLongLong(&ok));
        break;
    case Kind::Number: {
        const double d = value.toDouble(&ok);
        std::memcpy(&s, &d, sizeof s);
        break;
    }
    case Kind::Moment:
        if (value.typeId() == QMetaType::QDate) {
            // A plain date in a date-time column is taken as midnight of that day.
            s = quint64(momentOf(value.toDate(), QTime(0, 0)));
        } else {
            // The wall clock the value shows: no time zone is asked.
            const QDateTime dt = value.toDateTime();
            ok = dt.date().isValid();
            s = quint64(momentOf(dt.date(), dt.time()));
        }
        break;
    case Kind::Date: {
        // A date-time given to a Date or Time column contributes only its date or its time part.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        ok = d.isValid();
        s = quint64(d.toJulianDay());
        break;
    }
    case Kind::Time: {
        const QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        ok = t.isValid();
        s = quint64(t.msecsSinceStartOfDay());
        break;
    }
    case Kind::Boolean:
        s = value.toBool() ? 1 : 0;
        break;
    case Kind::Text:
        s = storeText(column, value.toString());
        break;
    case Kind::Blob:
        // Content without an id: a value written by this program, kept as it is.
        m_blobContents.insert(blobKey(row, column), *content);
        break;
    case Kind::Other:
        ok = false;
        break;
    }
    // A Blob with content ends here with slot 0 and marked not NULL; blobId returns no id for it
    // because the content is present.
    slotRef(row, column) = ok ? s : 0;
    setNull(row, column, !ok);
}

int RowStore::append(const QVariantList &values)
{
    const int row = newRow();
    set(row, values);
    return row;
}

void RowStore::set(int row, const QVariantList &values)
{
    // values.value(c) yields an invalid QVariant past the list's end, so missing trailing values
    // become NULL.
    for (int c = 0; c < columnCount(); ++c)
        put(row, c, values.value(c));
}

void RowStore::copyRow(int from, int to)
{
    // Needed for blob columns: removing the target's content would otherwise discard the very
    // content about to be copied.
    if (from == to)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        slotRef(to, c) = slot(from, c);
        setNull(to, c, isNull(from, c));
        if (m_kinds[c] == Kind::Blob) {
            m_blobContents.remove(blobKey(to, c));
            if (const QVariant *content = blobContent(from, c))
                m_blobContents.insert(blobKey(to, c), *content);
        }
    }
}

void RowStore::truncate(int rows)
{
    if (rows >= m_rows)
        return;
    // A negative count drops every row.
    rows = qMax(rows, 0);
    // The rows dropped are left as a new row expects them: zero and NULL.
    for (int row = rows; row < m_rows; ++row)
        for (int c = 0; c < columnCount(); ++c) {
            slotRef(row, c) = 0;
            setNull(row, c, true);
        }
    for (auto it = m_blobContents.begin(); it != m_blobContents.end();)
        it = int(it.key() >> 16) >= rows ? m_blobContents.erase(it) : std::next(it);
    m_rows = rows;
    // At least one block is kept, so block 0 keeps its grown capacity: 5000 rows keep 2 blocks,
    // and 0 rows keep 1.
    const size_t blocksUsed = qMax<size_t>((size_t(m_rows) + kBlockRows - 1) >> kBlockShift, 1);
    while (m_blocks.size() > blocksUsed)
        m_blocks.pop_back();
}

double RowStore::number(int row, int column) const
{
    const quint64 s = slot(row, column);
    double d;
    std::memcpy(&d, &s, sizeof d);
    return d;
}

StoredText RowStore::text(int row, int column) const
{
    StoredText t;
    const quint64 s = slot(row, column);
    t.utf8 = s & kUtf8Flag;
    t.size = qsizetype(textLength(s));
    // A length of 0 points at a literal empty string instead of the text blocks, so toString gives
    // an empty string without taking the null-bytes path.
    t.bytes = t.size > 0 ? textBytes(s) : "";
    return t;
}

QByteArray RowStore::blobId(int row, int column) const
{
    // A NULL place, or one holding content, has no id to give.
    if (isNull(row, column) || m_blobContents.contains(blobKey(row, column)))
        return {};
    const quint64 s = slot(row, column);
    if (s == 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(&s), int(sizeof s));
}

const QVariant *RowStore::blobContent(int row, int column) const
{
    auto it = m_blobContents.constFind(blobKey(row, column));
    return it == m_blobContents.constEnd() ? nullptr : &*it;
}

void RowStore::setBlobContent(int row, int column, const QVariant &content)
{
    m_blobContents.insert(blobKey(row, column), content);
}

QVariant RowStore::value(int row, int column) const
{
    // Blob columns are checked before the NULL bit: stored content is returned first, then a
    // BlobRef for a nonzero id, else an invalid QVariant.
    if (m_kinds[column] == Kind::Blob) {
        if (const QVariant *content = blobContent(row, column))
            return *content;
        const QByteArray id = blobId(row, column);
        return id.isEmpty() ? QVariant() : QVariant::fromValue(BlobRef{id});
    }
    if (isNull(row, column))
        return {};
    const quint64 s = slot(row, column);
    switch (m_kinds[column]) {
    case Kind::Integer: return qlonglong(s);
    case Kind::Number: return number(row, column);
    // The wall-clock milliseconds become a QDateTime with the default time spec, local time.
    case Kind::Moment: return QDateTime(dateOfMoment(qint64(s)), timeOfMoment(qint64(s)));
    case Kind::Date: return QDate::fromJulianDay(qint64(s));
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(s));
    case Kind::Boolean: return s != 0;
    case Kind::Text: return text(row, column).toString();
    case Kind::Blob:
    case Kind::Other: break;
    }
    return {};
}

QVariantList RowStore::row(int row) const
{
    QVariantList out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(value(row, c));
    return out;
}

QVariant RowStore::wireValue(int row, int column) const
{
    // Only Moment differs from value(): the same date and time, tagged UTC.
    if (m_kinds[column] == Kind::Moment && !isNull(row, column)) {
        const qint64 s = integer(row, column);
        return QDateTime(dateOfMoment(s), timeOfMoment(s), Qt::UTC);
    }
    return value(row, column);
}

QVariantList RowStore::wireRow(int row) const
{
    QVariantList out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(wireValue(row, c));
    return out;
}

// On glibc, malloc_trim(0) returns freed heap pages to the system; elsewhere the call does
// nothing.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace db
