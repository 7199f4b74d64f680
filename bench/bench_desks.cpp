// bench_desks [--desks 4] [--cycles 1000] [--per-day 100]
//
// Several desks of the program on one company database through a private
// Firebird server on loopback, each a program of its own (zt_desk: the
// windows' code, headless) doing an operator's cycle again and again:
// entry with a card, photograph, exit with the card kept, exit cancellation,
// exit again, card return. Beside them, in the same run and on the same
// server, the floor: desks written straight on the client library sending
// the same statements (FloorDesk.h).
//
// Mid-run one desk is killed (SIGKILL) while its entry stands posted and
// uncommitted, then started again to carry on; later the server is
// restarted once under all desks. At the end every stay is read back.
//
// Run by hand; not a test.

#include "bench/BenchSupport.h"
#include "bench/FloorDesk.h"
#include "data/fb/Firebird.h"
#include "tests/desks/DeskProcess.h"
#include "tests/support/FbServer.h"
#include "tests/support/TestDb.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>

namespace {

using bench::die;
using bench::out;
using testsupport::FbServer;
using testsupport::TestDb;

// These three headlines are the ones DeskLog counts as conflicts with other desks' work; an error
// box starting with any other headline counts as another error.
const QString kLocked = QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin.");
const QString kChanged = QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.");
const QString kCardElsewhere = QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide.");

// Timings are in milliseconds. A value of -1 means not measured, for example an entry that needed
// a retry, and percentile drops it. retries comes from the seventh field of the cycle line.
struct CycleRecord {
    int index = 0;
    double entry = -1, exit1 = -1, exit2 = -1, total = 0;
    int retries = 0;
};

// What one desk (program or floor) reported.
struct DeskLog {
    QVector<CycleRecord> cycles;
    QStringList conflicts;      // error boxes about other desks' work
    QStringList otherErrors;    // every other error box (lost connection ...)
    QHash<QString, QString> details;  // headline -> the first box's detail lines
    QStringList silent;         // actions that showed no error and did not happen
    QStringList stuck;
    bool finished = false;
    // Stays -1 until the first cycle line; runProgram's restart waits until every desk's value
    // reaches restartAt.
    int lastCycle = -1;
    // Counted only for lines taken after the server restart, when take is called with
    // serverRestarted true.
    int cyclesAfterRestart = 0;
    int errorsAfterRestart = 0;
    double cpuMs = 0;  // processor time of the desk's processes

    // Takes one output line; false for a line that ends the run (".").
    bool take(const QString &line, bool serverRestarted)
    {
        // A cycle line needs at least 7 tab-separated fields: "cycle", index, entry, exit1, exit2,
        // total, retries. A "-" field becomes -1. Shorter lines and unknown kinds are ignored, and
        // reading goes on.
        const QStringList f = line.split(QLatin1Char('\t'));
        const QString kind = f.value(0);
        if (kind == QLatin1String("cycle") && f.size() >= 7) {
            auto number = [](const QString &s) { return s == QLatin1String("-") ? -1.0 : s.toDouble(); };
            CycleRecord c{f[1].toInt(), number(f[2]), number(f[3]), number(f[4]), f[5].toDouble(), f[6].toInt()};
            cycles << c;
            lastCycle = c.index;
            if (serverRestarted)
                ++cyclesAfterRestart;
        } else if (kind == QLatin1String("msg") && f.size() >= 4) {
            // The fields from the fourth on are joined back, so tabs inside the message survive.
            // The message carries its line breaks as the two characters backslash and n, and the
            // headline is the text before the first of them.
            const QString text = f.mid(3).join(QLatin1Char('\t'));
            const QString headline = text.section(QStringLiteral("\\n"), 0, 0);
            if (headline == kLocked || headline == kChanged || headline == kCardElsewhere)
                conflicts << headline;
            else
                otherErrors << headline;
            // Only the first box's detail is kept for each headline, with the escaped breaks
            // turned into spaces.
            if (!details.contains(headline))
                details.insert(headline, text.section(QStringLiteral("\\n"), 1).replace(QStringLiteral("\\n"), QStringLiteral(" ")).trimmed());
            if (serverRestarted)
                ++errorsAfterRestart;
        } else if (kind == QLatin1String("silent")) {
            silent << line;
        } else if (kind == QLatin1String("stuck")) {
            stuck << line;
        } else if (kind == QLatin1String("conflict")) {
            // The floor's "conflict\tTEXT" lines land here, with the text's fields joined by
            // spaces.
            conflicts << f.mid(1).join(QLatin1Char(' '));  // the floor's refused write
        } else if (kind == QLatin1String("cpu")) {
            // Summed rather than set, so several cpu lines taken into one log add up.
            cpuMs += f.value(1).toDouble();
        } else if (kind == QLatin1String(".")) {
            // "." marks the desk's last line; after it, runProgram skips the log and runFloor no
            // longer stops when the process ends.
            finished = true;
            return false;
        }
        return true;
    }
};

// Values below 0 are removed first, then the nearest-rank element is taken at p × (n − 1) + 0.5,
// cut to an integer. With 11 values and p 0.9, that is 9.5, giving index 9; with 4 values and p
// 0.5, it is 2.0, giving index 2. If nothing is left after filtering, the result is 0.
double percentile(QVector<double> values, double p)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qBound<qsizetype>(0, qsizetype(p * (values.size() - 1) + 0.5), values.size() - 1)];
}

struct Figures {
    int cycles = 0;
    double seconds = 0;
    double cpuMs = 0;
    int conflicts = 0;
    QVector<double> entry, exit, first100, last100;
};

// Every cycle gives one entry sample and two exit samples. Because main keeps the cycles per desk
// at 200 or more, the first-100 and last-100 sets never share a cycle; with 1000 cycles they hold
// indices 0–99 and 900–999.
Figures figures(const QVector<DeskLog> &logs, double seconds, int cyclesPerDesk)
{
    Figures f;
    f.seconds = seconds;
    for (const DeskLog &log : logs) {
        f.cpuMs += log.cpuMs;
        f.conflicts += int(log.conflicts.size());
        for (const CycleRecord &c : log.cycles) {
            ++f.cycles;
            f.entry << c.entry;
            f.exit << c.exit1 << c.exit2;
            if (c.index < 100)
                f.first100 << c.total;
            if (c.index >= cyclesPerDesk - 100)
                f.last100 << c.total;
        }
    }
    return f;
}

// A photograph of the size the camera panel gives, for the floor.
QByteArray photograph()
{
    // 251 × 183 pixels, light grey with a dark band across rows 40–139 and columns 10–240, saved
    // as JPEG at quality 100. main writes it to a file that every floor desk reads and stores with
    // each photograph.
    QImage image(251, 183, QImage::Format_RGB32);
    image.fill(QColor(0xd4, 0xd0, 0xc8));
    for (int y = 40; y < 140; ++y) {
        for (int x = 10; x < 241; ++x)
            image.setPixel(x, y, qRgb(0x30, 0x30, 0x30));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

// The card box the desks share: three cards a desk, so that now and then
// two desks reach for the same card at once.
void addCards(const QString &database, int desks)
{
    // Four desks give 12 cards, K-01 to K-12, each with KART_DURUM 0 and AKTIF_PASIF 1, which is
    // what the floor's free-card query filters on. Each database also gets the one archive row.
    for (int k = 1; k <= desks * 3; ++k)
        TestDb::exec(database,
                     QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) "
                                    "VALUES (:ID, :NO, 0, 1)"),
                     {{QStringLiteral("ID"), k}, {QStringLiteral("NO"), QStringLiteral("K-%1").arg(k, 2, 10, QLatin1Char('0'))}});
    TestDb::exec(database, QStringLiteral("INSERT INTO ZIYARETCI_ARSIV (ID, ADI_SOYADI, FIRMA_ADI) "
                                          "VALUES (1, 'Arşivdeki Ziyaretçi', 'Eski Firma')"));
}

// Reads one line from any of the processes; round robin, short waits.
template <class ReadLine>
bool pollLines(int count, ReadLine readLine)
{
    // Each reader is called in every round, even after one has returned true, because |= does not
    // stop early; the result tells whether any of them gave a line.
    bool any = false;
    for (int i = 0; i < count; ++i)
        any |= readLine(i);
    return any;
}

// --- the floor ------------------------------------------------------------------

QVector<DeskLog> runFloor(const QString &database, int desks, int cycles, int perDay, const QDateTime &dayZero,
                          const QString &photoFile, double &seconds)
{
    // Each floor desk is this executable run again with --floor-desk and its number. stderr is
    // forwarded, so a desk's failure text shows in the bench's output.
    std::vector<std::unique_ptr<QProcess>> processes;
    QVector<DeskLog> logs(desks);
    QElapsedTimer wall;
    wall.start();
    for (int d = 1; d <= desks; ++d) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--floor-desk"), QString::number(d), QStringLiteral("--database"), database,
                  QStringLiteral("--cycles"), QString::number(cycles), QStringLiteral("--per-day"),
                  QString::number(perDay), QStringLiteral("--day-zero"), dayZero.toString(Qt::ISODate),
                  QStringLiteral("--photo"), photoFile});
        processes.push_back(std::move(p));
    }
    for (;;) {
        bool running = false;
        for (int i = 0; i < desks; ++i) {
            QProcess &p = *processes[size_t(i)];
            // Waits at most 5 ms per desk, and only while nothing is buffered and the process
            // still runs, so one quiet desk does not hold up reading the others.
            if (!p.canReadLine() && p.state() != QProcess::NotRunning)
                p.waitForReadyRead(5);
            while (p.canReadLine())
                logs[i].take(QString::fromUtf8(p.readLine()).trimmed(), false);
            // A desk that has ended still counts as running until its buffered lines are read. A
            // desk that ended without the "." line has failed, and the whole bench stops.
            if (p.state() != QProcess::NotRunning || p.canReadLine())
                running = true;
            else if (!logs[i].finished)
                die(QStringLiteral("floor desk %1 ended early").arg(i + 1));
        }
        if (!running)
            break;
    }
    // Wall time in seconds, from the first desk's start to the last desk's end.
    seconds = wall.nsecsElapsed() / 1e9;
    return logs;
}

// --- the program ------------------------------------------------------------------

struct ProgramRun {
    QVector<DeskLog> logs;
    double seconds = 0;
    // The killed desk.
    int heldCycle = -1;
    qint64 heldVisit = 0;
    qint64 heldCard = 0;
    QString heldState;
    // Whether the killed desk's uncommitted visit row was absent and its card free, both checked
    // right after the kill.
    bool heldVisitAbsent = false;
    bool heldCardFree = false;
    // The server restart.
    QVector<int> cycleAtRestart;
};

std::unique_ptr<desks::DeskProcess> startDesk(const QString &name, const FbServer::Installation &site,
                                              const QString &work, const QDateTime &dayZero)
{
    // Each desk process gets the installation's target and the work folder. Its clock is set to
    // dayZero before login, and a login that shows any message or leaves a window open (top not
    // "none") stops the bench.
    auto desk = std::make_unique<desks::DeskProcess>(name, site.target, work);
    desk->start();
    desk->send({QStringLiteral("clock"), dayZero.toString(Qt::ISODate)});
    const desks::Reply r = desk->send({QStringLiteral("login"), site.companyCode, site.userName, site.password});
    if (!r.complete || !r.messages.isEmpty() || r.top != QLatin1String("none"))
        die(QStringLiteral("desk %1 could not log in: %2").arg(name, r.headlines().join(QStringLiteral(" | "))));
    return desk;
}

ProgramRun runProgram(FbServer &server, const FbServer::Installation &site, const QString &work, int deskCount,
                      int cycles, int perDay, const QDateTime &dayZero)
{
    ProgramRun run;
    run.logs.resize(deskCount);
    std::vector<std::unique_ptr<desks::DeskProcess>> desks;
    for (int d = 1; d <= deskCount; ++d)
        desks.push_back(startDesk(QStringLiteral("Masa%1").arg(d), site, work, dayZero));

    // With 1000 cycles, the last desk is told to hold at cycle 500, and the server restarts once
    // every desk has reported cycle 700.
    const int victim = deskCount;  // the last desk dies in the middle of an entry
    const int hold = cycles / 2;
    const int restartAt = cycles * 7 / 10;
    bool restarted = false;
    QElapsedTimer wall;
    wall.start();
    for (int d = 1; d <= deskCount; ++d) {
        // The arguments are the desk number, the first cycle, the cycle count and the cycles a
        // day; the victim also gets "hold" and the cycle at which it stops mid-entry and reports.
        QStringList command{QStringLiteral("cycles"), QString::number(d), QStringLiteral("0"), QString::number(cycles),
                            QStringLiteral("perday"), QString::number(perDay)};
        if (d == victim)
            command << QStringLiteral("hold") << QString::number(hold);
        desks[size_t(d - 1)]->post(command);
    }

    for (;;) {
        bool running = false;
        for (int i = 0; i < deskCount; ++i) {
            DeskLog &log = run.logs[i];
            if (log.finished)
                continue;
            running = true;
            QString line;
            // Reads every line available, waiting at most 5 ms for each.
            while (desks[size_t(i)]->readLine(line, 5)) {
                // The hold line carries the cycle, visit id, card id and state, tab-separated. The
                // desk is killed before anything else; then the database is asked through separate
                // connections whether the visit row and the card's taken state were left behind.
                if (line.startsWith(QLatin1String("hold\t"))) {
                    const QStringList f = line.split(QLatin1Char('\t'));
                    run.heldCycle = f.value(1).toInt();
                    run.heldVisit = f.value(2).toLongLong();
                    run.heldCard = f.value(3).toLongLong();
                    run.heldState = f.value(4);
                    desks[size_t(i)]->kill();  // SIGKILL, the entry posted and uncommitted
                    const QString db = site.companyDatabase;
                    run.heldVisitAbsent = TestDb::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI WHERE ID = :ID"),
                                                         {{QStringLiteral("ID"), run.heldVisit}})
                                              .toInt() == 0;
                    run.heldCardFree =
                        TestDb::scalar(db, QStringLiteral("SELECT KART_DURUM FROM ZIYARETCI_KARTI WHERE ID = :ID"),
                                       {{QStringLiteral("ID"), run.heldCard}})
                            .toInt() == 0;
                    // The workstation is switched on again and carries on.
                    desks[size_t(i)] = startDesk(QStringLiteral("Masa%1-yeniden").arg(i + 1), site, work, dayZero);
                    // The replacement desk resumes at cycle hold with the remaining cycles, so the
                    // indices still run from 0 to cycles − 1, and its lines go into the same
                    // DeskLog.
                    desks[size_t(i)]->post({QStringLiteral("cycles"), QString::number(i + 1), QString::number(hold),
                                            QString::number(cycles - hold), QStringLiteral("perday"),
                                            QString::number(perDay)});
                    // Stops reading the new process for this round; its lines are read from the
                    // next round on.
                    break;
                }
                // Lines starting with "top" are skipped and never reach the log.
                if (line.startsWith(QLatin1String("top\t")))
                    continue;
                // take returns false on ".", which ends the reading of a finished desk.
                if (!log.take(line, restarted))
                    break;
            }
            if (!log.finished && !desks[size_t(i)]->isRunning())
                die(QStringLiteral("desk %1 ended early").arg(i + 1));
        }
        if (!running)
            break;
        // Since lastCycle starts at -1, the restart waits for the slowest desk. Each desk's last
        // reported cycle at that moment is kept for the report, and errors and cycles taken from
        // then on count as after the restart.
        if (!restarted) {
            int slowest = cycles;
            for (const DeskLog &log : run.logs)
                slowest = qMin(slowest, log.lastCycle);
            if (slowest >= restartAt) {
                for (const DeskLog &log : run.logs)
                    run.cycleAtRestart << log.lastCycle;
                server.restart();
                restarted = true;
            }
        }
    }
    run.seconds = wall.nsecsElapsed() / 1e9;
    // Every desk, the replacement included, is told to quit, waiting up to 10 s for each.
    for (auto &desk : desks)
        desk->send({QStringLiteral("quit")}, 10000);
    return run;
}

// --- what was written -----------------------------------------------------------------

struct Stored {
    // stays counts every row and readBack the complete stays. lost and duplicated come from the
    // expected names; the card counts come from the two queries below.
    int stays = 0, readBack = 0, lost = 0, duplicated = 0, cardsOutTwice = 0, cardStateWrong = 0, halfWritten = 0,
        inside = 0;
};

Stored readBack(const QString &database, int deskCount, int cycles)
{
    Stored s;
    db::Database connection;
    connection.setDatabaseName(database);
    connection.setPassword(bench::password);
    connection.open();
    // One connection and one transaction read every row and both card queries, so all counts
    // reflect the same state.
    db::Transaction t(&connection);
    QHash<QString, int> names;
    {
        db::Query q(&t, QStringLiteral(
            "SELECT ID, ADI_SOYADI, GIRIS, CIKIS, SURE, GIRIS_CIKIS, ZIYARETCI_KARTI_TESLIMI, ZIYARETCI_KART_ID, "
            "FIRMA_ADI, RESIM FROM ZIYARETCI"));
        q.exec();
        while (q.next()) {
            ++s.stays;
            const QString name = q.value(1).toString();
            names[name] += 1;
            const QDateTime giris = q.value(2).toDateTime();
            const QByteArray photo = db::Query::readBlob(&t, q.blobId(9));
            // A stay is complete when the name starts with "Masa ", the exit is exactly 45 minutes
            // after the entry, SURE is 0.75 hours, the visitor left (2), the card was set and
            // returned (2), the firm starts with "Firma ", and the photograph decodes as a JPEG.
            const bool complete = name.startsWith(QLatin1String("Masa ")) && giris.isValid() &&
                                  q.value(3).toDateTime() == giris.addSecs(45 * 60) &&
                                  qAbs(q.value(4).toDouble() - 0.75) < 1e-9 && q.value(5).toInt() == 2 &&
                                  q.value(6).toInt() == 2 && !q.value(7).isNull() &&
                                  q.value(8).toString().startsWith(QLatin1String("Firma ")) &&
                                  !QImage::fromData(photo, "JPEG").isNull();
            // A row named "Masa " that is incomplete counts in neither readBack nor halfWritten.
            if (complete)
                ++s.readBack;
            else if (!name.startsWith(QLatin1String("Masa ")))
                ++s.halfWritten;
            if (q.value(5).toInt() == 1)
                ++s.inside;
        }
    }
    for (int d = 1; d <= deskCount; ++d) {
        for (int i = 0; i < cycles; ++i) {
            // Expected names look like "Masa 3 Ziyaretçi 0042" for desk 3 in cycle 42. A missing
            // name adds one to lost; three rows with the same name add two to duplicated.
            const int n = names.value(QStringLiteral("Masa %1 Ziyaretçi %2").arg(d).arg(i, 4, 10, QLatin1Char('0')));
            s.lost += n == 0 ? 1 : 0;
            s.duplicated += n > 1 ? n - 1 : 0;
        }
    }
    // Returns -1 when the query gives no row.
    auto count = [&t](const QString &sql) {
        db::Query q(&t, sql);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Cards held by more than one stay whose card is still out (ZIYARETCI_KARTI_TESLIMI 1).
    s.cardsOutTwice = count(QStringLiteral(
        "SELECT COUNT(*) FROM ZIYARETCI_KARTI K WHERE (SELECT COUNT(*) FROM ZIYARETCI Z WHERE Z.ZIYARETCI_KART_ID = K.ID "
        "AND Z.ZIYARETCI_KARTI_TESLIMI = 1) > 1"));
    // Cards whose KART_DURUM does not match whether any stay still holds them: it should be 1 if
    // held and 0 otherwise. IS DISTINCT FROM also counts a null state as wrong.
    s.cardStateWrong = count(QStringLiteral(
        "SELECT COUNT(*) FROM ZIYARETCI_KARTI K WHERE K.KART_DURUM IS DISTINCT FROM IIF(EXISTS(SELECT 1 FROM ZIYARETCI Z "
        "WHERE Z.ZIYARETCI_KART_ID = K.ID AND Z.ZIYARETCI_KARTI_TESLIMI = 1), 1, 0)"));
    t.commit();
    connection.close();
    return s;
}

// --- printing ------------------------------------------------------------------------------

// The machine's load: other work on it shows in every figure.
QString loadAverage()
{
    // The first three fields of /proc/loadavg, or "?" when the file cannot be read.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

void printComparison(const Figures &program, const Figures &floor)
{
    // Cycles per second over each run's wall time. floorRate / programRate is how many times the
    // floor's time the program took; 40 against 20 cycles a second gives 2.00.
    const double programRate = program.cycles / program.seconds;
    const double floorRate = floor.cycles / floor.seconds;
    auto row = [](const QString &what, const QString &p, const QString &f, const QString &note = QString()) {
        // Negative widths left-align the columns in 34, 16 and 16 characters.
        out() << QStringLiteral("  %1%2%3%4").arg(what, -34).arg(p, -16).arg(f, -16).arg(note) << Qt::endl;
    };
    row(QString(), QStringLiteral("program"), QStringLiteral("floor"));
    row(QStringLiteral("cycles"), QString::number(program.cycles), QString::number(floor.cycles));
    row(QStringLiteral("cycles per second"), QString::number(programRate, 'f', 1), QString::number(floorRate, 'f', 1),
        QStringLiteral("%1× the floor's time (target: within 2×)").arg(floorRate / programRate, 0, 'f', 2));
    row(QStringLiteral("entry latency median / p90, ms"),
        ms(percentile(program.entry, 0.5)) + " / " + ms(percentile(program.entry, 0.9)),
        ms(percentile(floor.entry, 0.5)) + " / " + ms(percentile(floor.entry, 0.9)),
        QStringLiteral("%1×").arg(percentile(program.entry, 0.5) / percentile(floor.entry, 0.5), 0, 'f', 2));
    row(QStringLiteral("exit latency median / p90, ms"),
        ms(percentile(program.exit, 0.5)) + " / " + ms(percentile(program.exit, 0.9)),
        ms(percentile(floor.exit, 0.5)) + " / " + ms(percentile(floor.exit, 0.9)),
        QStringLiteral("%1×").arg(percentile(program.exit, 0.5) / percentile(floor.exit, 0.5), 0, 'f', 2));
    row(QStringLiteral("conflicts met, action redone"), QString::number(program.conflicts),
        QString::number(floor.conflicts));
    row(QStringLiteral("desk processor time per cycle, ms"), ms(program.cpuMs / program.cycles),
        ms(floor.cpuMs / floor.cycles), QStringLiteral("in the desks' own processes"));
    // The program's drift is the median of the last 100 cycle totals over that of the first 100; a
    // value above 1 means it got slower.
    const double first = percentile(program.first100, 0.5), last = percentile(program.last100, 0.5);
    row(QStringLiteral("cycle median, first 100 cycles, ms"), ms(first), ms(percentile(floor.first100, 0.5)));
    row(QStringLiteral("cycle median, last 100 cycles, ms"), ms(last), ms(percentile(floor.last100, 0.5)),
        QStringLiteral("last/first %1 (target: no slower)").arg(last / first, 0, 'f', 2));
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_desks"));
    QCommandLineParser parser;
    const QCommandLineOption desksOpt(QStringLiteral("desks"), QStringLiteral("Desks."), QStringLiteral("N"),
                                      QStringLiteral("4"));
    const QCommandLineOption cyclesOpt(QStringLiteral("cycles"), QStringLiteral("Cycles per desk."), QStringLiteral("N"),
                                       QStringLiteral("1000"));
    const QCommandLineOption perDayOpt(QStringLiteral("per-day"), QStringLiteral("Cycles per desk and day."),
                                       QStringLiteral("N"), QStringLiteral("100"));
    // The floor desks are this program started again with these.
    const QCommandLineOption floorOpt(QStringLiteral("floor-desk"), QString(), QStringLiteral("D"));
    const QCommandLineOption databaseOpt(QStringLiteral("database"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption dayZeroOpt(QStringLiteral("day-zero"), QString(), QStringLiteral("ISO"));
    const QCommandLineOption photoOpt(QStringLiteral("photo"), QString(), QStringLiteral("FILE"));
    // The options are declared const, so the hidden flag is set through const_cast on the same
    // objects that are added to the parser below.
    for (auto *o : {&floorOpt, &databaseOpt, &dayZeroOpt, &photoOpt})
        const_cast<QCommandLineOption *>(o)->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addHelpOption();
    parser.addOptions({desksOpt, cyclesOpt, perDayOpt, floorOpt, databaseOpt, dayZeroOpt, photoOpt});
    parser.process(app);
    // Lower bounds apply: at least 2 desks, 200 cycles and 1 cycle a day. The floor desks parse
    // the same options and get the same bounds.
    const int deskCount = qMax(2, parser.value(desksOpt).toInt());
    const int cycles = qMax(200, parser.value(cyclesOpt).toInt());
    const int perDay = qMax(1, parser.value(perDayOpt).toInt());

    // In a floor-desk run, only the floor options matter, and the process returns runFloorDesk's
    // code. The desk starts at cycle 0 with the photograph read from the file the parent wrote.
    if (parser.isSet(floorOpt)) {
        QFile photo(parser.value(photoOpt));
        photo.open(QIODevice::ReadOnly);
        return bench::runFloorDesk({parser.value(databaseOpt), parser.value(floorOpt).toInt(), 0, cycles, perDay,
                                    QDateTime::fromString(parser.value(dayZeroOpt), Qt::ISODate), photo.readAll()});
    }

    QTemporaryDir work;
    // days is cycles / perDay rounded up: 1000 and 100 give 10, and 250 and 100 give 3. dayZero is
    // 08:00 that many days before today, so the stays end about today.
    const int days = (cycles + perDay - 1) / perDay;
    const QDateTime dayZero(QDate::currentDate().addDays(-days), QTime(8, 0));
    out() << QStringLiteral("bench_desks: %1 desks × %2 cycles (entry with a card, photograph, exit, exit "
                            "cancellation, exit, card return), %3 cycles a day per desk")
                 .arg(deskCount)
                 .arg(cycles)
                 .arg(perDay)
          << Qt::endl;

    FbServer server;
    server.start();
    // The program desks' installation and the floor's database sit on the same private server,
    // each with its own cards, so the two runs do not share rows.
    const FbServer::Installation site = server.install(work.filePath(QStringLiteral("kurulum")));
    addCards(site.companyDatabase, deskCount);
    const QString floorDatabase = server.createCompanyDatabase(QStringLiteral("ZEMIN.FDB"));
    addCards(floorDatabase, deskCount);
    out() << QStringLiteral("server: private Firebird SuperServer on 127.0.0.1:%1, forced writes on; %2 cores, "
                            "load average %3")
                 .arg(server.port())
                 .arg(QThread::idealThreadCount())
                 .arg(loadAverage())
          << Qt::endl
          << Qt::endl;

    const QString photoFile = work.filePath(QStringLiteral("photo.jpeg"));
    {
        QFile f(photoFile);
        f.open(QIODevice::WriteOnly);
        f.write(photograph());
    }
    double floorSeconds = 0;
    // The floor runs first and to its end, and only then the program, so the two never run on the
    // server at the same time.
    const QVector<DeskLog> floorLogs = runFloor(floorDatabase, deskCount, cycles, perDay, dayZero, photoFile, floorSeconds);
    ProgramRun program = runProgram(server, site, work.path(), deskCount, cycles, perDay, dayZero);

    out() << QStringLiteral("floor %1 s, program %2 s; load average now %3")
                 .arg(floorSeconds, 0, 'f', 1)
                 .arg(program.seconds, 0, 'f', 1)
                 .arg(loadAverage())
          << Qt::endl
          << Qt::endl;
    // Both figure sets use the same cycles per desk to choose their first and last 100.
    printComparison(figures(program.logs, program.seconds, cycles), figures(floorLogs, floorSeconds, cycles));

    const Stored s = readBack(site.companyDatabase, deskCount, cycles);
    int conflicts = 0, others = 0, silent = 0, stuck = 0;
    QHash<QString, int> conflictKinds, otherKinds;
    QHash<QString, QString> details;
    for (const DeskLog &log : program.logs) {
        for (auto it = log.details.cbegin(); it != log.details.cend(); ++it)
            details.insert(it.key(), it.value());
        conflicts += int(log.conflicts.size());
        others += int(log.otherErrors.size());
        silent += int(log.silent.size());
        stuck += int(log.stuck.size());
        for (const QString &c : log.conflicts)
            conflictKinds[c] += 1;
        for (const QString &c : log.otherErrors)
            otherKinds[c] += 1;
    }
    out() << Qt::endl;
    auto line = [](const QString &what, const QString &value) {
        out() << QStringLiteral("  %1%2").arg(what, -34).arg(value) << Qt::endl;
    };
    line(QStringLiteral("stays written"), QString::number(s.stays));
    line(QStringLiteral("stays read back intact"),
         QStringLiteral("%1 (exit 45 min after entry, 0.75 h, left, card returned, photograph decodes)").arg(s.readBack));
    line(QStringLiteral("lost"), QString::number(s.lost));
    line(QStringLiteral("duplicated"), QString::number(s.duplicated));
    line(QStringLiteral("cards out twice"), QString::number(s.cardsOutTwice));
    line(QStringLiteral("cards in the wrong state"), QString::number(s.cardStateWrong));
    line(QStringLiteral("still inside at the end"), QString::number(s.inside));
    line(QStringLiteral("failures shown as success"), QString::number(silent));
    line(QStringLiteral("actions given up"), QString::number(stuck));
    for (const DeskLog &log : program.logs) {
        for (const QString &l : log.silent + log.stuck)
            line(QString(), QString(l).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    }
    line(QStringLiteral("conflicts reported"), QString::number(conflicts));
    for (auto it = conflictKinds.cbegin(); it != conflictKinds.cend(); ++it)
        line(QString(), QStringLiteral("%1 × \"%2\"").arg(it.value()).arg(it.key()));
    line(QStringLiteral("other error boxes"), QString::number(others));
    for (auto it = otherKinds.cbegin(); it != otherKinds.cend(); ++it)
        line(QString(), QStringLiteral("%1 × \"%2\" (detail: %3)").arg(it.value()).arg(it.key(), details.value(it.key())));

    out() << Qt::endl
          << QStringLiteral("desk %1 killed (SIGKILL) in the entry of its cycle %2: visit %3 posted (%4), card %5 taken, "
                            "uncommitted")
                 .arg(deskCount)
                 .arg(program.heldCycle)
                 .arg(program.heldVisit)
                 .arg(program.heldState)
                 .arg(program.heldCard)
          << Qt::endl;
    // The killed desk's visit counts as one more half-written row if it was still present after
    // the kill.
    line(QStringLiteral("half-written rows"),
         QStringLiteral("%1 (visit %2 %3, its card %4)")
             .arg(s.halfWritten + (program.heldVisitAbsent ? 0 : 1))
             .arg(program.heldVisit)
             .arg(program.heldVisitAbsent ? QStringLiteral("absent") : QStringLiteral("PRESENT"))
             .arg(program.heldCardFree ? QStringLiteral("free again") : QStringLiteral("STILL OUT")));
    out() << QStringLiteral("server restarted once, when every desk had passed cycle %1:").arg(cycles * 7 / 10) << Qt::endl;
    for (int d = 0; d < deskCount; ++d) {
        const DeskLog &log = program.logs[d];
        line(QStringLiteral("desk %1").arg(d + 1),
             QStringLiteral("at cycle %1; %2 error box(es) after it, then %3 more cycles, last %4%5")
                 .arg(program.cycleAtRestart.value(d))
                 .arg(log.errorsAfterRestart)
                 .arg(log.cyclesAfterRestart)
                 .arg(log.lastCycle)
                 .arg(log.finished && log.lastCycle == cycles - 1 ? QStringLiteral(" (carried on to the end)")
                                                                  : QStringLiteral(" (DID NOT FINISH)")));
    }
    // The run is sound only if nothing is lost, duplicated, out twice or in the wrong state, no
    // failure was silent or given up, the killed entry left neither a row nor a taken card, and
    // all desks × cycles stays read back complete; the exit code is then 0, otherwise 1.
    const bool sound = s.lost == 0 && s.duplicated == 0 && s.cardsOutTwice == 0 && s.cardStateWrong == 0 &&
                       silent == 0 && stuck == 0 && s.halfWritten == 0 && program.heldVisitAbsent &&
                       program.heldCardFree && s.readBack == deskCount * cycles;
    out() << Qt::endl << (sound ? "nothing lost, duplicated or half-written" : "FAULTS FOUND: see above") << Qt::endl;
    return sound ? 0 : 1;
}
