/*
 * Drives one floor desk against a company database through the Firebird OO API: runFloorDesk
 * builds a FloorDesk, which attaches and prepares every statement once, then calls cycle for each
 * index. Statement wraps one prepared statement with its input and output message buffers;
 * parameters are written straight into the input buffer by position and read back from the output
 * buffer after each fetch. FloorDesk keeps at most one write transaction in m_write: begin opens
 * it, and commit or a rollback clears it. Every Firebird failure surfaces as FbException through a
 * Status wrapper. Each cycle prints one tab-separated line on stdout, and the run ends with the
 * cpu line and ".".
 */
#include "bench/FloorDesk.h"

#include <ibase.h>
#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <sys/resource.h>
#include <QTextStream>
#include <QVector>
#include <cstring>
#include <memory>
#include <vector>

using namespace Firebird;

namespace bench {

namespace {

// The master interface is fetched once and shared by every Status, Statement and FloorDesk in the
// process.
IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

// Throws FbException on every failure.
struct Status {
    // Each Status owns a status object from the master and disposes it on destruction; the
    // ThrowStatusWrapper turns any error reported into it into an FbException, so calls taking
    // &wrapper never hand back a failure code.
    Status() : raw(master()->getStatus()), wrapper(raw) {}
    ~Status() { raw->dispose(); }
    IStatus *raw;
    ThrowStatusWrapper wrapper;
};

// Renders the status vector carried by the exception as text; formatStatus cuts any text longer
// than the 2048-byte buffer.
QString describe(const FbException &e)
{
    char text[2048];
    master()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    return QString::fromUtf8(text);
}

// A prepared statement with positional parameters, filled by type.
class Statement {
public:
    // Prepares once, with the metadata fetched in the same round. Both buffers are zero-filled to
    // the message lengths, so every parameter starts with a null flag of 0 and zeroed data until
    // it is set.
    Statement(IAttachment *attachment, ITransaction *transaction, const char *sql) : m_attachment(attachment)
    {
        m_statement = attachment->prepare(&m_status.wrapper, transaction, 0, sql, SQL_DIALECT_V6,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        m_in = m_statement->getInputMetadata(&m_status.wrapper);
        m_out = m_statement->getOutputMetadata(&m_status.wrapper);
        m_inBuffer.assign(m_in->getMessageLength(&m_status.wrapper), 0);
        m_outBuffer.assign(m_out->getMessageLength(&m_status.wrapper), 0);
    }
    // Releases the metadata and the statement; the attachment passed in is not owned and must
    // outlive this object.
    ~Statement()
    {
        m_in->release();
        m_out->release();
        m_statement->release();
    }

    // A null flag of -1 marks the parameter null; each setter below writes 0 there before writing
    // the data.
    void setNull(unsigned i) { nullFlag(i) = -1; }
    void setInt(unsigned i, qint64 value)
    {
        nullFlag(i) = 0;
        unsigned char *p = field(i);
        // Masking bit 0 drops the nullable flag from the SQL type, so nullable and non-nullable
        // columns share a case; any type other than SMALLINT or INTEGER is written as a 64-bit
        // integer.
        switch (m_in->getType(&m_status.wrapper, i) & ~1) {
        case SQL_SHORT: { const ISC_SHORT v = ISC_SHORT(value); std::memcpy(p, &v, sizeof v); break; }
        case SQL_LONG: { const ISC_LONG v = ISC_LONG(value); std::memcpy(p, &v, sizeof v); break; }
        default: { const ISC_INT64 v = value; std::memcpy(p, &v, sizeof v); break; }
        }
    }
    void setText(unsigned i, const QString &value)
    {
        nullFlag(i) = 0;
        const QByteArray bytes = value.toUtf8();
        // The text is laid out as a VARCHAR message field: a 2-byte length, then the UTF-8 bytes,
        // cut to the field's declared byte length. For example, 12 bytes into a 10-byte field
        // writes length 10 and the first 10 bytes, which may split a multi-byte character.
        const unsigned room = m_in->getLength(&m_status.wrapper, i);
        const ISC_USHORT length = ISC_USHORT(qMin<qsizetype>(bytes.size(), room));
        std::memcpy(field(i), &length, sizeof length);
        std::memcpy(field(i) + sizeof length, bytes.constData(), length);
    }
    void setTimestamp(unsigned i, const QDateTime &value)
    {
        nullFlag(i) = 0;
        ISC_TIMESTAMP ts;
        IUtil *util = master()->getUtilInterface();
        const QDate d = value.date();
        const QTime t = value.time();
        // Date and time are encoded by the client library; seconds are kept, the fraction is
        // always 0, and the QDateTime's time zone is not applied.
        ts.timestamp_date = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        ts.timestamp_time = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), 0);
        std::memcpy(field(i), &ts, sizeof ts);
    }
    void setBlob(unsigned i, ITransaction *transaction, const QByteArray &bytes)
    {
        nullFlag(i) = 0;
        ISC_QUAD id;
        // The blob is created in the given transaction, so that transaction must be the one the
        // statement then executes in. Data goes in 32768-byte segments: 70000 bytes become 32768,
        // 32768 and 4464. An empty array still creates an empty blob, whose id is stored.
        IBlob *blob = m_attachment->createBlob(&m_status.wrapper, transaction, &id, 0, nullptr);
        for (qsizetype done = 0; done < bytes.size(); done += 32768)
            blob->putSegment(&m_status.wrapper, unsigned(qMin<qsizetype>(32768, bytes.size() - done)),
                             bytes.constData() + done);
        blob->close(&m_status.wrapper);
        std::memcpy(field(i), &id, sizeof id);
    }

    void execute(ITransaction *transaction)
    {
        // A statement without output columns has an output message of length 0, and then no buffer
        // is passed.
        m_statement->execute(&m_status.wrapper, transaction, m_in, m_inBuffer.data(), m_out,
                             m_outBuffer.empty() ? nullptr : m_outBuffer.data());
    }
    // Runs a select and reads every row, as a list does; returns the first
    // column of the first row (an integer) and counts the rows.
    qint64 readAll(ITransaction *transaction, int *rows = nullptr)
    {
        // Each fetch overwrites the output buffer, so the first column is copied out on the first
        // row only; with no rows the result is 0 and *rows is 0.
        IResultSet *cursor = m_statement->openCursor(&m_status.wrapper, transaction, m_in, m_inBuffer.data(), m_out, 0);
        qint64 first = 0;
        int n = 0;
        while (cursor->fetchNext(&m_status.wrapper, m_outBuffer.data()) == IStatus::RESULT_OK) {
            if (n++ == 0)
                first = intColumn(0);
        }
        cursor->close(&m_status.wrapper);
        if (rows)
            *rows = n;
        return first;
    }
    qint64 intColumn(unsigned i)
    {
        // Reads from the output buffer as it was last fetched; the null flag is not checked, so a
        // null column yields whatever bytes the buffer holds.
        const unsigned char *p = m_outBuffer.data() + m_out->getOffset(&m_status.wrapper, i);
        switch (m_out->getType(&m_status.wrapper, i) & ~1) {
        case SQL_SHORT: { ISC_SHORT v; std::memcpy(&v, p, sizeof v); return v; }
        case SQL_LONG: { ISC_LONG v; std::memcpy(&v, p, sizeof v); return v; }
        default: { ISC_INT64 v; std::memcpy(&v, p, sizeof v); return v; }
        }
    }
    // A text column of the current row.
    QString textColumn(unsigned i)
    {
        // Expects the VARCHAR layout: a 2-byte length followed by that many UTF-8 bytes.
        const unsigned char *p = m_outBuffer.data() + m_out->getOffset(&m_status.wrapper, i);
        ISC_USHORT length;
        std::memcpy(&length, p, sizeof length);
        return QString::fromUtf8(reinterpret_cast<const char *>(p + sizeof length), length);
    }
    IResultSet *open(ITransaction *transaction)
    {
        // The caller owns the returned cursor, steps it with fetch and must close it.
        return m_statement->openCursor(&m_status.wrapper, transaction, m_in, m_inBuffer.data(), m_out, 0);
    }
    bool fetch(IResultSet *cursor) { return cursor->fetchNext(&m_status.wrapper, m_outBuffer.data()) == IStatus::RESULT_OK; }

private:
    // Offsets come from the input metadata, so these are valid only for parameter positions below
    // the statement's parameter count.
    unsigned char *field(unsigned i) { return m_inBuffer.data() + m_in->getOffset(&m_status.wrapper, i); }
    short &nullFlag(unsigned i)
    {
        return *reinterpret_cast<short *>(m_inBuffer.data() + m_in->getNullOffset(&m_status.wrapper, i));
    }

    // Each Statement has its own Status, separate from the FloorDesk's.
    Status m_status;
    IAttachment *m_attachment;
    IStatement *m_statement = nullptr;
    IMessageMetadata *m_in = nullptr;
    IMessageMetadata *m_out = nullptr;
    std::vector<unsigned char> m_inBuffer;
    std::vector<unsigned char> m_outBuffer;
};

// The shared head of the visit-list and single-row queries; it ends with a space so a WHERE clause
// can be appended directly.
const char *const kVisitorSelect =
    "select departman.departman_adi, personel.personel_adi, ziyaretci_karti.kart_no, ziyaretci.* from ziyaretci "
    "left outer join departman on (ziyaretci.departman_id = departman.id) "
    "left outer join personel on (ziyaretci.personel_id = personel.id) "
    "left outer join ziyaretci_karti on (ziyaretci.ziyaretci_kart_id = ziyaretci_karti.id) ";

class FloorDesk {
public:
    // The card picker is seeded from the desk and its first cycle (desk 2 starting at 0 seeds
    // 15838), so each desk's choices are repeatable and differ between desks. The attachment uses
    // UTF8 as its character set, matching the UTF-8 text the Statement setters write.
    explicit FloorDesk(const FloorOptions &o) : m_o(o), m_pick(quint32(o.desk * 7919 + o.first))
    {
        IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&m_status.wrapper, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_status.wrapper, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&m_status.wrapper, isc_dpb_password, "quoxbrine");
        dpb->insertString(&m_status.wrapper, isc_dpb_lc_ctype, "UTF8");
        m_attachment = master()->getDispatcher()->attachDatabase(
            &m_status.wrapper, m_o.database.toUtf8().constData(), dpb->getBufferLength(&m_status.wrapper),
            dpb->getBuffer(&m_status.wrapper));
        dpb->dispose();
        // Every statement is prepared inside one write transaction, which is committed right
        // after; the prepared statements stay usable with the later transactions each call passes
        // in.
        m_write = startWrite();
        m_departments = std::make_unique<Statement>(m_attachment, m_write, "select * from departman");
        m_staff = std::make_unique<Statement>(m_attachment, m_write, "select * from personel");
        m_key = std::make_unique<Statement>(m_attachment, m_write, "SELECT GEN_ID(GEN_ZIYARETCI_ID, 1) FROM RDB$DATABASE");
        m_freeCards = std::make_unique<Statement>(
            m_attachment, m_write, "select * from Ziyaretci_Karti where (kart_durum=0) and (aktif_pasif=1)");
        m_allCards = std::make_unique<Statement>(m_attachment, m_write, "select * from Ziyaretci_Karti");
        m_lock = std::make_unique<Statement>(m_attachment, m_write, "SELECT ID FROM ZIYARETCI WHERE ID = ? WITH LOCK");
        m_insert = std::make_unique<Statement>(
            m_attachment, m_write,
            "INSERT INTO ZIYARETCI (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, PERSONEL_ID, "
            "DEPARTMAN_ID, ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_SAYISI, ZIYARETCI_KARTI_TESLIMI, ACIKLAMA, "
            "ZIYARET_SEBEBI, ARAC_MARKA, ARAC_PLAKA, SAAT, DAKIKA, SURE, GIRIS_CIKIS, RESIM_YOLU, RESIM, TEL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        m_row = std::make_unique<Statement>(m_attachment, m_write,
                                            (QByteArray(kVisitorSelect) + "WHERE ZIYARETCI.ID = ?").constData());
        m_photo = std::make_unique<Statement>(m_attachment, m_write, "UPDATE ZIYARETCI SET RESIM = ? WHERE ID = ?");
        m_exitTime = std::make_unique<Statement>(
            m_attachment, m_write,
            "UPDATE ZIYARETCI SET CIKIS = ?, ZIYARETCI_KARTI_TESLIMI = ? WHERE ID = ? AND GIRIS_CIKIS = 1");
        m_exitState = std::make_unique<Statement>(
            m_attachment, m_write,
            "UPDATE ZIYARETCI SET GIRIS_CIKIS = 2, ZIYARETCI_KARTI_TESLIMI = ? WHERE ID = ? AND GIRIS_CIKIS = 1");
        m_cancel = std::make_unique<Statement>(
            m_attachment, m_write,
            "UPDATE ZIYARETCI SET CIKIS = NULL, GIRIS_CIKIS = 1, ZIYARETCI_KARTI_TESLIMI = 1 "
            "WHERE ID = ? AND GIRIS_CIKIS = 2");
        m_cardReturn = std::make_unique<Statement>(
            m_attachment, m_write,
            "UPDATE ZIYARETCI SET ZIYARETCI_KARTI_TESLIMI = 2 WHERE ID = ? AND ZIYARETCI_KARTI_TESLIMI = 1");
        m_inside = std::make_unique<Statement>(m_attachment, m_write,
                                               (QByteArray(kVisitorSelect) + "WHERE GIRIS_CIKIS=1").constData());
        m_left = std::make_unique<Statement>(
            m_attachment, m_write,
            (QByteArray(kVisitorSelect) + "where giris_cikis=2 and ziyaretci.cikis >= ? and ziyaretci.cikis < ?")
                .constData());
        m_write->commit(&m_status.wrapper);
        m_write = nullptr;
    }
    // Rolls back a transaction left open by an exception, then detaches; Firebird errors here are
    // swallowed because a destructor must not throw.
    ~FloorDesk()
    {
        try {
            if (m_write)
                m_write->rollback(&m_status.wrapper);
            m_attachment->detach(&m_status.wrapper);
        } catch (const FbException &) {
        }
    }

    void cycle(int i)
    {
        // Cycle i belongs to day i / perDay and starts (i % perDay) × 5 minutes after 08:00 of
        // that day. With perDay 100, cycle 257 falls on day 2 at 08:00 + 57 × 300 s = 12:45.
        // m_dayStart, 8 hours before that day's 08:00, is its midnight, which bounds the list of
        // those who left.
        const int day = i / m_o.perDay;
        const QDateTime start = m_o.dayZero.addDays(day).addSecs(qint64(i % m_o.perDay) * 300);
        m_dayStart = m_o.dayZero.addDays(day).addSecs(-8 * 3600);
        QElapsedTimer cycleTimer, t;
        cycleTimer.start();

        // Entry: the form's look-ups and free cards, a key, then "&Tamam".
        // A card another desk took meanwhile refuses the write: the entry
        // is made again with the cards as they are then.
        t.start();
        int refused = 0;
        qint64 id = 0;
        for (;;) {
            try {
                id = entry(i, start);
                break;
            } catch (const FbException &e) {
                // The refused write leaves the entry's transaction open; rolling it back here lets
                // the next attempt begin anew. Each attempt draws a new key from the generator,
                // and after 50 refusals the exception ends the run.
                m_write->rollback(&m_status.wrapper);  // the commit was not reached
                m_write = nullptr;
                QTextStream(stdout) << "conflict\t" << describe(e).section(QLatin1Char('\n'), 0, 0) << Qt::endl;
                if (++refused > 50)
                    throw;
            }
        }
        readLists(true);
        // A cycle that needed any retry reports its entry time as -1 (printed as "-"), which the
        // bench's percentile later drops.
        const double entryMs = refused ? -1 : ms(t);

        // Photograph.
        m_photo->setBlob(0, begin(), m_o.photo);
        m_photo->setInt(1, id);
        writeRow(*m_photo, id);

        t.start();
        // The first exit is written at 30 minutes. The cancellation requires GIRIS_CIKIS = 2, and
        // the second exit at 45 minutes requires it back at 1, so each update matches its row only
        // in this order.
        exit(id, start.addSecs(30 * 60));
        const double exit1Ms = ms(t);

        begin();
        m_cancel->setInt(0, id);
        writeRow(*m_cancel, id);
        readLists(true);

        t.start();
        exit(id, start.addSecs(45 * 60));
        const double exit2Ms = ms(t);

        begin();
        // The card return matches only while ZIYARETCI_KARTI_TESLIMI is 1, the value the second
        // exit left.
        m_cardReturn->setInt(0, id);
        writeRow(*m_cardReturn, id);
        readLists(false);

        QTextStream(stdout) << "cycle\t" << i << '\t' << (refused ? QStringLiteral("-") : QString::number(entryMs, 'f', 2)) << '\t'
                            << QString::number(exit1Ms, 'f', 2) << '\t' << QString::number(exit2Ms, 'f', 2) << '\t'
                            << QString::number(ms(cycleTimer), 'f', 2) << '\t' << refused << '\t' << id << Qt::endl;
    }

private:
    // Elapsed time in milliseconds with fractions, taken from the nanosecond count.
    static double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

    // The entry's unit of work, up to its commit; its key.
    qint64 entry(int i, const QDateTime &start)
    {
        // Commits on success; on an exception, m_write stays open for the caller to roll back.
        begin();
        m_departments->readAll(m_write);
        m_staff->readAll(m_write);
        const qint64 id = m_key->readAll(m_write);
        QVector<qint64> free;
        {
            IResultSet *cursor = m_freeCards->open(m_write);
            while (m_freeCards->fetch(cursor))
                free << m_freeCards->intColumn(0);
            cursor->close(&m_status.wrapper);
        }
        // The input buffer keeps the previous cycle's values, so all 23 parameters are first set
        // null and only the filled ones are cleared. Positions follow the column list; for
        // example, 7 is ZIYARETCI_KART_ID and 19 is GIRIS_CIKIS.
        for (unsigned p = 0; p < 23; ++p)
            m_insert->setNull(p);
        m_insert->setInt(0, id);
        // Desk 2 in cycle 42 gives "Masa 2 Zemin 0042" and the identity number 10000000042.
        m_insert->setText(1, QStringLiteral("Masa %1 Zemin %2").arg(m_o.desk).arg(i, 4, 10, QLatin1Char('0')));
        m_insert->setText(2, QStringLiteral("NÜFUS CÜZDANI"));
        m_insert->setText(3, QString::number(10000000000LL + i));
        m_insert->setText(4, QStringLiteral("Firma %1").arg(i % 50));
        // A random free card is taken, so two desks can pick the same one; with no free card, the
        // card id stays null.
        if (!free.isEmpty())
            m_insert->setInt(7, free[qsizetype(m_pick.bounded(free.size()))]);
        m_insert->setTimestamp(8, start);
        m_insert->setInt(10, 1);
        m_insert->setInt(11, 1);
        m_insert->setText(13, QStringLiteral("Toplantı"));
        m_insert->setInt(19, 1);
        m_insert->execute(m_write);
        readRow(id);
        commit();
        return id;
    }

    ITransaction *startTransaction(bool readOnly)
    {
        IXpbBuilder *tpb = master()->getUtilInterface()->getXpbBuilder(&m_status.wrapper, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&m_status.wrapper, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&m_status.wrapper, isc_tpb_read_committed);
        tpb->insertTag(&m_status.wrapper, isc_tpb_rec_version);
        // nowait makes a locked row or an update conflict fail at once with an exception rather
        // than waiting, which the entry's retry loop and the exit's row lock rely on. Read
        // committed with record versions sees rows that other desks have committed.
        tpb->insertTag(&m_status.wrapper, isc_tpb_nowait);
        ITransaction *t = m_attachment->startTransaction(&m_status.wrapper, tpb->getBufferLength(&m_status.wrapper),
                                                         tpb->getBuffer(&m_status.wrapper));
        tpb->dispose();
        return t;
    }
    ITransaction *startWrite() { return startTransaction(false); }
    // Overwrites m_write, so it may only be called while no write transaction is open.
    ITransaction *begin() { return m_write = startWrite(); }
    // A command's write: the statement (parameters set), the row read back, commit.
    void writeRow(Statement &statement, qint64 id)
    {
        statement.execute(m_write);
        readRow(id);
        commit();
    }
    void commit()
    {
        m_write->commit(&m_status.wrapper);
        m_write = nullptr;
    }
    void readRow(qint64 id)
    {
        m_row->setInt(0, id);
        m_row->readAll(m_write);
    }
    // Both lists (or only the one of those who left) read again, as the
    // windows do after a command.
    void readLists(bool inside)
    {
        // A separate read-only transaction, committed at the end, so the lists see every commit
        // made so far, this desk's own included.
        ITransaction *read = startTransaction(true);
        // The list of those who left covers exits from m_dayStart up to, but not including, the
        // next midnight.
        m_left->setTimestamp(0, m_dayStart);
        m_left->setTimestamp(1, m_dayStart.addDays(1));
        m_left->readAll(read);
        if (inside)
            m_inside->readAll(read);
        read->commit(&m_status.wrapper);
    }
    void exit(qint64 id, const QDateTime &when)
    {
        // The exit form: the row locked and read again, the exit written at
        // once and read back, look-ups and every card; "&Tamam" writes the
        // state, commits, lists re-read.
        begin();
        m_lock->setInt(0, id);
        // WITH LOCK under nowait fails at once if another transaction holds the row.
        m_lock->readAll(m_write);
        readRow(id);
        // The exit time is written with the card marked returned (2); the state update then marks
        // the visitor left with the card kept (1), both in one transaction. The card return later
        // moves the card to 2.
        m_exitTime->setTimestamp(0, when);
        m_exitTime->setInt(1, 2);
        m_exitTime->setInt(2, id);
        m_exitTime->execute(m_write);
        readRow(id);
        m_departments->readAll(m_write);
        m_staff->readAll(m_write);
        m_allCards->readAll(m_write);
        m_exitState->setInt(0, 1);
        m_exitState->setInt(1, id);
        m_exitState->execute(m_write);
        readRow(id);
        commit();
        readLists(true);
    }

    FloorOptions m_o;
    Status m_status;
    IAttachment *m_attachment = nullptr;
    ITransaction *m_write = nullptr;
    QDateTime m_dayStart;
    QRandomGenerator m_pick;  // the cards this desk reaches for
    std::unique_ptr<Statement> m_departments, m_staff, m_key, m_freeCards, m_allCards, m_lock, m_insert, m_row, m_photo,
        m_exitTime, m_exitState, m_cancel, m_cardReturn, m_inside, m_left;
};

// Processor time this process used, in milliseconds.
double cpuMs()
{
    // Sums the user and system time of this process only.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

}  // namespace

// Any FbException, the 51st refusal included, ends the desk with exit code 1 and no "." line,
// which the parent treats as the desk ending early.
int runFloorDesk(const FloorOptions &options)
{
    try {
        FloorDesk desk(options);
        for (int i = options.first; i < options.first + options.count; ++i)
            desk.cycle(i);
    } catch (const FbException &e) {
        QTextStream(stderr) << "floor desk " << options.desk << ": " << describe(e) << Qt::endl;
        return 1;
    }
    // The parent's log reader takes these "cpu" and "." lines as the desk's processor time and its
    // end.
    QTextStream(stdout) << "cpu\t" << cpuMs() << "\n." << Qt::endl;
    return 0;
}

}  // namespace bench
