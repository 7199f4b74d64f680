// bench_lists [--cache DIR] [--sizes 1000,1000000] [--repeat K]
//
// Fills company databases with N visits over five years (about 200 of them
// today, some with photographs) and times what the visitor list window does
// with them: open the list of those inside and the list of those who left
// with today's period in force, and the full refresh of both after an exit.
// Each step is compared with a plain query that reads the same rows, and the
// large database with the small one.
//
// Filled databases are kept in the cache folder (default /tmp/zt-bench)
// together with the moment they were filled; "today" is that day, so a rerun
// on another day measures the same rows without filling again.

#include "data/dataset/Dataset.h"
#include "bench/BenchSupport.h"
#include "data/Formats.h"
#include "data/dataset/UnitOfWork.h"
#include "data/fb/Win1254.h"
#include "data/fb/Firebird.h"
#include "data/filter/Filter.h"
#include "data/modules/DataModul.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using bench::die;
using bench::out;
using bench::password;
using bench::user;
// Today's visits take the last 200 ids of each database, and fill counts its history as visits
// minus this. A database of 200 visits or fewer has no history, and its ids 1..visits all fall on
// today.
constexpr int todayVisits = 200;
// Of today's visits, the last 40 (k from 161 to 200) stay inside with no CIKIS, and each holds a
// card of its own. The other 160 have left earlier today.
constexpr int todayInside = 40;

using bench::createCompanyDatabase;

// A photograph of about 20 KB: a face on a noisy background, as a webcam gives.
QByteArray photograph(int seed)
{
    // The generator is seeded with the given seed, so the same seed gives the same pixels on every
    // fill. Each channel gets noise of 0..39 plus a gradient of x/8 or y/8, which keeps every
    // value between 0 and 255: red reaches at most 90+39+39 = 168.
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(40));
            line[x] = qRgb(90 + n + x / 8, 110 + n, 140 + n - y / 8);
        }
    }
    // The face, the eyes and the mouth are painted over the noise, so the JPEG has both smooth
    // areas and noisy ones.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QRectF(110, 40, 100, 130));
    p.setBrush(QColor(40, 30, 20));
    p.drawEllipse(QRectF(135, 90, 12, 8));
    p.drawEllipse(QRectF(173, 90, 12, 8));
    p.setPen(QPen(QColor(150, 40, 40), 3));
    // Qt counts arc angles in sixteenths of a degree. This arc starts at 200° and spans 140°, a
    // curve in the lower half of the ellipse.
    p.drawArc(QRectF(140, 120, 40, 20), 200 * 16, 140 * 16);
    p.end();
    // Tries the qualities 90, 80, ..., 30 and returns the first encoding of at most 24 KB. The
    // noise makes the high qualities large, so the loop steps down. If even quality 30 is too big,
    // the benchmark stops.
    for (int quality = 90; quality >= 30; quality -= 10) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (bytes.size() <= 24 * 1024)
            return bytes;
    }
    die(QStringLiteral("could not make a photograph"));
}

// Fills an empty company database; returns the moment taken as "now".
QDateTime fill(const QString &file, int visits)
{
    // Read once and returned; prepare stores this moment, and later runs take its day as "today".
    const QDateTime now = QDateTime::currentDateTime();
    // Local midnight of that day. History ends one second before it, and today's entries start at
    // it.
    const QDateTime midnight = now.date().startOfDay();
    db::Database database;
    database.setDatabaseName(file);
    database.setUserName(user);
    database.setPassword(password);
    database.open();
    // All rows go through this one transaction. It is committed retaining after the history and
    // committed at the end.
    db::Transaction t(&database);

    // Each of these ids runs 1..N, and the visits below point into those ranges with 1 + i % N.
    const int departments = 20, staff = 200, cards = 60;
    for (int i = 1; i <= departments; ++i)
        db::execute(&t, QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (:ID, :N)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("Departman %1").arg(i)}});
    // Staff member i belongs to department 1 + i % 20, so departments cycle 2..20 and then 1.
    for (int i = 1; i <= staff; ++i)
        db::execute(&t,
                    QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID, SICIL_NO) "
                                   "VALUES (:ID, :N, :D, :S)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("Personel Çalışan %1").arg(i)},
                     {QStringLiteral("D"), 1 + i % departments}, {QStringLiteral("S"), QString::number(1000 + i)}});
    // Card numbers are padded to three digits: card 7 gets "007".
    for (int i = 1; i <= cards; ++i)
        db::execute(&t, QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO) VALUES (:ID, :N)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))}});

    // Four photographs (seeds 0..3) are shared by every row that carries one, so JPEG encoding
    // happens only four times.
    QList<QByteArray> photos;
    for (int i = 0; i < 4; ++i)
        photos << photograph(i);

    // Prepared once and executed for each of today's rows.
    db::Query insert(&t, QStringLiteral(
        "INSERT INTO ZIYARETCI (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, PERSONEL_ID, DEPARTMAN_ID, "
        "ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_SAYISI, ZIYARETCI_KARTI_TESLIMI, ACIKLAMA, ZIYARET_SEBEBI, "
        "ARAC_MARKA, ARAC_PLAKA, GIRIS_CIKIS, RESIM, TEL) VALUES (:ID, :ADI_SOYADI, :KIMLIK_BELGE_TURU, :KIMLIK_NO, "
        ":FIRMA_ADI, :PERSONEL_ID, :DEPARTMAN_ID, :ZIYARETCI_KART_ID, :GIRIS, :CIKIS, :ZIYARETCI_SAYISI, "
        ":ZIYARETCI_KARTI_TESLIMI, :ACIKLAMA, :ZIYARET_SEBEBI, :ARAC_MARKA, :ARAC_PLAKA, :GIRIS_CIKIS, :RESIM, :TEL)"));
    const QStringList names{QStringLiteral("Ahmet Yılmaz"), QStringLiteral("Ayşe Kaya"), QStringLiteral("Mehmet Öztürk"),
                            QStringLiteral("Şule Çelik"), QStringLiteral("İbrahim Güneş"), QStringLiteral("Işıl Doğan")};
    const QStringList documents{QStringLiteral("PASAPORT"), QStringLiteral("AVRUPA BİRLİĞİ KİMLİĞİ"),
                                QStringLiteral("NÜFUS HÜVİYET CÜZDANI"), QStringLiteral("EHLİYET"),
                                QStringLiteral("DİĞER")};
    // Calendar arithmetic, so leap days are counted: five years of 1826 days give 157,766,400 s.
    const qint64 fiveYears = midnight.addYears(-5).secsTo(midnight);
    // At least 60 s, so a fill just after midnight still spreads today's entry times.
    const qint64 todaySoFar = qMax<qint64>(midnight.secsTo(now), 60);
    const int history = qMax(visits - todayVisits, 0);
    QElapsedTimer timer;
    timer.start();

    // The history is made by the engine in one block, in the order the
    // visits happened (the indexes then grow at their ends); the values
    // repeat and vary as a real site's do. Yesterday's late visitors left
    // before today.
    const qint64 slot = qMax<qint64>(fiveYears / qMax(history, 1), 1);
    // Passed as literal text and cast inside the block, to the second.
    const QString start = midnight.addSecs(-fiveYears).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The block clamps every history exit to this moment, one second before midnight. No earlier
    // visit can have a CIKIS today, so the "today" filter sees only today's rows.
    const QString lastExit = midnight.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    db::execute(&t, QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE I INTEGER = 1; DECLARE G TIMESTAMP; DECLARE C TIMESTAMP;\n"
        "BEGIN\n"
        "  WHILE (I <= %1) DO BEGIN\n"
        "    G = DATEADD(SECOND, %2 * (I - 1) + MOD(I * 7919, %2), CAST('%3' AS TIMESTAMP));\n"
        "    C = DATEADD(SECOND, 1800 + MOD(I * 104729, 14400), G);\n"
        "    IF (C > CAST('%4' AS TIMESTAMP)) THEN C = CAST('%4' AS TIMESTAMP);\n"
        "    INSERT INTO ZIYARETCI (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, PERSONEL_ID,\n"
        "      DEPARTMAN_ID, ZIYARETCI_KART_ID, GIRIS, CIKIS, ZIYARETCI_SAYISI, ZIYARETCI_KARTI_TESLIMI, ACIKLAMA,\n"
        "      ZIYARET_SEBEBI, ARAC_MARKA, ARAC_PLAKA, GIRIS_CIKIS, TEL) VALUES (:I,\n"
        "      DECODE(MOD(:I, 6), 0, 'Ahmet Yılmaz', 1, 'Ayşe Kaya', 2, 'Mehmet Öztürk', 3, 'Şule Çelik',\n"
        "        4, 'İbrahim Güneş', 'Işıl Doğan') || ' ' || :I,\n"
        "      DECODE(MOD(:I, 5), 0, 'PASAPORT', 1, 'AVRUPA BİRLİĞİ KİMLİĞİ', 2, 'NÜFUS HÜVİYET CÜZDANI',\n"
        "        3, 'EHLİYET', 'DİĞER'),\n"
        "      10000000000 + :I, 'Firma ' || MOD(:I, 500) || ' A.Ş.', 1 + MOD(:I, %5),\n"
        "      1 + MOD(1 + MOD(:I, %5), %6), 1 + MOD(:I, %7), :G, :C, 1 + MOD(:I, 3), 2,\n"
        "      IIF(MOD(:I, 7) = 0, 'Toplantı odası 3; dizüstü bilgisayar ile.', NULL), 'Görüşme',\n"
        "      IIF(MOD(:I, 5) = 0, 'Renault', NULL), IIF(MOD(:I, 5) = 0, '34 AB ' || MOD(:I, 1000), NULL), 2,\n"
        "      '(532)' || (100 + MOD(:I, 900)) || '-' || (1000 + MOD(:I, 9000)));\n"
        "    I = I + 1;\n"
        "  END\n"
        "END")
        .arg(history).arg(slot).arg(start, lastExit).arg(staff).arg(departments).arg(cards));
    // Makes the history durable while the transaction and the prepared insert stay usable for the
    // photographs and today's rows.
    t.commitRetaining();
    // Whole seconds; the division is integral.
    out() << "  " << history << " earlier visits, " << timer.elapsed() / 1000 << " s" << Qt::endl;
    // One earlier visit in a thousand has a photograph.
    db::Query photo(&t, QStringLiteral("UPDATE ZIYARETCI SET RESIM = :R WHERE ID = :ID"));
    // Ids 1000, 2000, ... up to history. That gives 999 rows for a history of 999,800, and none
    // for a history of 800.
    for (int i = 1000; i <= history; i += 1000) {
        photo.bindValue(QStringLiteral("R"), photos[i % photos.size()]);
        photo.bindValue(QStringLiteral("ID"), i);
        photo.exec();
    }

    // Today's visits, as the desk writes them.
    for (int i = history + 1; i <= visits; ++i) {
        // Position among today's visits, from 1 to 200 when N is at least 200.
        const int k = i - history;   // 1..200
        // Entries spread evenly from midnight over todaySoFar. At 10:00 (36,000 s), k = 1 enters
        // at 00:00 and k = 101 at 18,000 s, which is 05:00.
        const QDateTime giris = midnight.addSecs(todaySoFar * (k - 1) / todayVisits);
        // True for the last 40 positions only.
        const bool inside = k > todayVisits - todayInside;
        QDateTime cikis;
        if (!inside)
            cikis = giris.addSecs((giris.secsTo(now)) * (30 + k % 60) / 100);
        // Every fourth of today's rows carries a photograph: 50 of 200.
        const bool withPhoto = k % 4 == 0;
        // ACIKLAMA, the vehicle fields and RESIM are bound only on some rows. Clearing the
        // previous row's bindings first keeps each row to its own values.
        insert.clearBindings();
        insert.bindValue(QStringLiteral("ID"), i);
        insert.bindValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("%1 %2").arg(names[i % names.size()]).arg(i));
        insert.bindValue(QStringLiteral("KIMLIK_BELGE_TURU"), documents[i % documents.size()]);
        insert.bindValue(QStringLiteral("KIMLIK_NO"), QString::number(10000000000LL + i));
        insert.bindValue(QStringLiteral("FIRMA_ADI"), QStringLiteral("Firma %1 A.Ş.").arg(i % 500));
        insert.bindValue(QStringLiteral("PERSONEL_ID"), 1 + i % staff);
        // Same formula as in the block and for staff, so the department matches the host's.
        insert.bindValue(QStringLiteral("DEPARTMAN_ID"), 1 + (1 + i % staff) % departments);
        // Inside visitors hold cards 1..40, one each (k - 160), so no two people inside share a
        // card. Those who left cycle through all 60 cards.
        insert.bindValue(QStringLiteral("ZIYARETCI_KART_ID"), inside ? QVariant(k - (todayVisits - todayInside))
                                                                     : QVariant(1 + i % cards));
        insert.bindValue(QStringLiteral("GIRIS"), giris);
        // An empty QVariant binds NULL: those inside have no exit time.
        insert.bindValue(QStringLiteral("CIKIS"), inside ? QVariant() : QVariant(cikis));
        insert.bindValue(QStringLiteral("ZIYARETCI_SAYISI"), 1 + i % 3);
        insert.bindValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), inside ? 1 : 2);
        if (i % 7 == 0)
            insert.bindValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Toplantı odası 3; dizüstü bilgisayar ile."));
        insert.bindValue(QStringLiteral("ZIYARET_SEBEBI"), QStringLiteral("Görüşme"));
        if (i % 5 == 0) {
            insert.bindValue(QStringLiteral("ARAC_MARKA"), QStringLiteral("Renault"));
            insert.bindValue(QStringLiteral("ARAC_PLAKA"), QStringLiteral("34 AB %1").arg(i % 1000));
        }
        insert.bindValue(QStringLiteral("GIRIS_CIKIS"), inside ? 1 : 2);
        if (withPhoto)
            insert.bindValue(QStringLiteral("RESIM"), photos[i % photos.size()]);
        insert.bindValue(QStringLiteral("TEL"), QStringLiteral("(532)%1-%2").arg(100 + i % 900).arg(1000 + i % 9000));
        insert.exec();
    }
    // Moves the generator on by N, so ids handed out later start past the filled ones. GEN_ID
    // advances the generator when selected.
    db::execute(&t, QStringLiteral("SELECT GEN_ID(GEN_ZIYARETCI_ID, %1) FROM RDB$DATABASE").arg(visits));
    t.commit();
    database.close();
    return now;
}

// The database of N visits from the cache, filled when missing.
QString prepare(const QString &cache, int visits, QDateTime &filledAt)
{
    // The database and its marker both carry N, so each size keeps its own pair in the cache.
    const QString file = QDir(cache).filePath(QStringLiteral("bench_%1.FDB").arg(visits));
    QFile marker(QDir(cache).filePath(QStringLiteral("bench_%1.filled").arg(visits)));
    // The cache is used only when the database exists and the marker can be read and parsed as a
    // time. Anything else refills from scratch.
    if (QFileInfo::exists(file) && marker.open(QIODevice::ReadOnly)) {
        // Same format as the write below, so the moment round-trips with its milliseconds.
        filledAt = QDateTime::fromString(QString::fromLatin1(marker.readAll().trimmed()), Qt::ISODateWithMs);
        marker.close();
        if (filledAt.isValid()) {
            out() << "N = " << visits << ": cached " << file << Qt::endl;
            return file;
        }
    }
    // Drops a database left without a valid marker, so the fill starts on a freshly created one.
    QFile::remove(file);
    out() << "N = " << visits << ": filling " << file << Qt::endl;
    createCompanyDatabase(file);
    QElapsedTimer timer;
    timer.start();
    filledAt = fill(file, visits);
    out() << "  filled in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    // The marker is written only after a finished fill. An interrupted fill leaves none, and the
    // next run fills again.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die(QStringLiteral("cannot write %1").arg(marker.fileName()));
    marker.write(filledAt.toString(Qt::ISODateWithMs).toLatin1());
    return file;
}

// Takes the list by value, so sorting leaves the caller's list alone. For an even count it returns
// the upper middle: of four times, the third smallest. Every list measured here has at least one
// entry, since repeat and all-runs are at least 1.
double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Nanoseconds turned into fractional milliseconds, so steps well under a millisecond still
// register.
double millisecondsOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// Medians in milliseconds from figures(). inside and left are the row counts of the two lists at
// the first open, and total is every ZIYARETCI row.
struct Figures {
    double open = 0, refresh = 0, plain = 0;
    int inside = 0, left = 0, total = 0;
};

// "Tümü" on the list of those who left, and what it costs the desk.
struct AllFigures {
    // visits is every row in the table; rows is what "Tümü" lists.
    int visits = 0, rows = 0;
    double all = 0, raw = 0, back = 0;             // ms
    double bytesPerRow = 0;                        // heap the rows take
    double rssBefore = 0, rssAll = 0, rssBack = 0; // MB
    double showKept = 0, showLocal = 0;            // ms to make every entry time's text
    double saveToday = 0, saveAll = 0, exitToday = 0, exitAll = 0;  // ms
    // Of those, the lists brought up to date afterwards (the part a long
    // list could make longer; the rest is the statement and the commit).
    double saveListsToday = 0, saveListsAll = 0, exitListsToday = 0, exitListsAll = 0;  // ms
};

double medianOf(int runs, const std::function<void()> &run)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << millisecondsOf(run);
    return median(times);
}

// Reads every row of a query as a plain WIN1254 client would: every text
// decoded to a QString, numbers and date-times as sent, blob ids only.
int readAllDecoded(db::Query &q)
{
    // Text columns are decoded as UTF-8 or WIN1254 according to the value's flag. Other kinds are
    // only stepped over.
    int rows = 0;
    qsizetype characters = 0;
    const int n = q.columnCount();
    while (q.next()) {
        for (int c = 0; c < n; ++c) {
            const db::RawValue v = q.raw(c);
            if (v.kind == db::RawValue::Kind::Text) {
                const QString text = v.utf8 ? QString::fromUtf8(v.bytes, v.size) : db::win1254::decode(v.bytes, v.size);
                characters += text.size();
            }
        }
        ++rows;
    }
    // Puts the summed length to use, so the decoding counts as work that matters. A negative sum
    // cannot arise from real texts.
    if (characters < 0)
        die(QStringLiteral("?"));
    return rows;
}

// Reads every row of a query as the dataset does: every value, blob ids only.
int readAll(db::Query &q)
{
    int rows = 0;
    const int n = q.columnCount();
    // Blob and memo flags are worked out once per query, not per row.
    QVector<bool> blob(n);
    for (int c = 0; c < n; ++c)
        blob[c] = q.columns()[c].type == db::FieldType::Blob || q.columns()[c].type == db::FieldType::Memo;
    QVariantList row;
    // One row buffer is reserved once and cleared per row, so the loop measures reading rather
    // than allocation.
    row.reserve(n);
    while (q.next()) {
        row.clear();
        for (int c = 0; c < n; ++c)
            row << (blob[c] ? QVariant(q.blobId(c)) : q.value(c));
        ++rows;
    }
    return rows;
}

// One company database with the visitor lists open as the list window has
// them, and the plain queries that read the same rows.
class Site {
public:
    // The filter is set on cikis before the first open, so the list opens already limited to
    // "today". The counts come from that open, and the plain queries are then checked against
    // them.
    Site(const QString &file, const QDateTime &filledAt)
    {
        m.Database->setDatabaseName(file);
        m.Database->open();

        // The range comes from the fill moment, not the clock, so a later run still selects the
        // same day's exits.
        today.field = QStringLiteral("CIKIS");
        today.op = db::FilterCondition::Op::InRange;
        today.period = db::Period::Today;
        today.range = db::periodRange(db::Period::Today, filledAt, Qt::Monday);
        db::Filter filter;
        filter.addCondition(today);
        cikis->setFilter(filter);

        openBoth();   // warms the cache and prepares the statements
        f.inside = giris->recordCount();
        f.left = cikis->recordCount();

        // Both plain queries start from the datasets' own select. The cikis one gets the filter's
        // from/to range appended, so it reads the rows the filtered list shows.
        plainGiris = std::make_unique<db::Query>(m.Transaction, giris->selectSql());
        plainCikis = std::make_unique<db::Query>(
            m.Transaction, cikis->selectSql() + QStringLiteral("\nand ziyaretci.cikis >= :F and ziyaretci.cikis < :T"));
        plainCikis->bindValue(QStringLiteral("F"), today.range.from);
        plainCikis->bindValue(QStringLiteral("T"), today.range.to);
        plainBoth();
        // Stops unless the plain queries read exactly the lists' rows, so open/plain compares like
        // with like.
        if (plainRows != f.inside + f.left)
            die(QStringLiteral("the plain query read %1 rows, the lists %2").arg(plainRows).arg(f.inside + f.left));

        db::Query count(m.Transaction, QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI"));
        count.exec();
        count.next();
        f.total = count.value(0).toInt();
    }

    // The plain statements are freed, then the lists are closed, then the transaction is
    // committed, and only then is the connection closed.
    ~Site()
    {
        // Statements end before their transaction and connection do.
        plainGiris.reset();
        plainCikis.reset();
        giris->close();
        cikis->close();
        m.Transaction->commit();
        m.Database->close();
    }

    // One round of the three steps.
    void round()
    {
        giris->close();
        cikis->close();
        open << millisecondsOf([this] { openBoth(); });
        refresh << millisecondsOf([this] {
            giris->fullRefresh();
            cikis->fullRefresh();
        });
        plain << millisecondsOf([this] { plainBoth(); });
    }

    // "Tümü" and back to "Bugün" on the list of those who left, and a save
    // and an exit with either shown. Once per database: a million rows take
    // seconds, not milliseconds.
    AllFigures measureAll(int runs)
    {
        AllFigures a;
        a.visits = f.total;
        a.rssBefore = bench::residentMegabytes();
        std::tie(a.saveToday, a.saveListsToday) = medianWithLists(runs, [this] { save(); });
        std::tie(a.exitToday, a.exitListsToday) = medianWithLists(runs, [this] { exitOne(); });

        // Heap growth over the rows "Tümü" loads. For example, 300,000,000 bytes over 1,000,000
        // rows is 300 bytes a row, within the goal of 400.
        const qint64 heapBefore = bench::heapInUse();
        // An empty filter lists every row.
        a.all = millisecondsOf([this] { cikis->setFilter(db::Filter()); });
        a.rows = cikis->recordCount();
        a.bytesPerRow = double(bench::heapInUse() - heapBefore) / qMax(a.rows, 1);
        a.rssAll = bench::residentMegabytes();
        {
            // Built from the list's current statement, so it reads the same rows. The scope frees
            // it before the display timings.
            db::Query rawAll(m.Transaction, cikis->effectiveSelectSql());
            a.raw = millisecondsOf([&] {
                rawAll.exec();
                if (readAllDecoded(rawAll) != a.rows)
                    die(QStringLiteral("the raw fetch read other rows than \"Tümü\""));
            });
        }
        // Every entry time as the list shows it: from the kept value, and
        // through a local QDateTime as a QVariant row would hold it.
        const int giris = cikis->fieldIndex(QStringLiteral("GIRIS"));
        qsizetype characters = 0;
        // Keeps the fastest of three runs, so a passing load on the machine weighs less.
        const auto fastestOf3 = [](const std::function<void()> &run) {
            return std::min({millisecondsOf(run), millisecondsOf(run), millisecondsOf(run)});
        };
        a.showKept = fastestOf3([&] {
            for (int r = 0; r < a.rows; ++r)
                characters += cikis->displayText(r, giris).size();
        });
        a.showLocal = fastestOf3([&] {
            for (int r = 0; r < a.rows; ++r) {
                const db::CellView c = cikis->cell(r, giris);
                // Rebuilds a local QDateTime from the kept value's date and time parts before
                // formatting.
                const QDateTime local(db::dateOfMoment(c.integer), db::timeOfMoment(c.integer));
                characters += db::formatDateTime(local).size();
            }
        });
        // With no rows, or only empty texts, the display timings mean nothing, so the run stops.
        if (characters <= 0)
            die(QStringLiteral("no entry times"));

        std::tie(a.saveAll, a.saveListsAll) = medianWithLists(runs, [this] { save(); });
        std::tie(a.exitAll, a.exitListsAll) = medianWithLists(runs, [this] { exitOne(); });

        // A fresh filter with the same condition returns the list to today's rows.
        db::Filter back;
        back.addCondition(today);
        a.back = millisecondsOf([&] { cikis->setFilter(back); });
        a.rssBack = bench::residentMegabytes();
        // Without this, the exits made here would leave fewer visitors inside for the next run.
        undoExits();
        return a;
    }

    // Times become medians; the counts are copied as they were found at construction.
    Figures figures() const
    {
        Figures r = f;
        r.open = median(open);
        r.refresh = median(refresh);
        r.plain = median(plain);
        return r;
    }

private:
    // The entry form's save of an inside visitor: one changed field, then
    // the lists it shows are brought up to date.
    void save()
    {
        // The first inside visitor. TEL ends in 0 → "(532)100-0001", otherwise "(532)100-0000", so
        // every save changes the field.
        giris->first();
        const QString tel = giris->value(QStringLiteral("TEL")).toString();
        // The unit of work covers both lists, and its commit writes the change before they are
        // refreshed.
        db::UnitOfWork work(m.Transaction, {giris, cikis});
        giris->setValue(QStringLiteral("TEL"), tel.endsWith(QLatin1Char('0')) ? QStringLiteral("(532)100-0001")
                                                                            : QStringLiteral("(532)100-0000"));
        work.commit();
        bringListsUpToDate();
    }

    // An exit through the data module, as the exit form writes it (undone
    // at the end, so that a later run finds the same visitors inside).
    void exitOne()
    {
        // After each exit the refresh drops that visitor from giris, so the next call takes the
        // next one inside.
        giris->first();
        const QVariant id = giris->value(QStringLiteral("ID"));
        {
            db::UnitOfWork work(m.Transaction, {giris, cikis});
            // The change applies only to a row still marked inside (GIRIS_CIKIS 1).
            giris->expect(QStringLiteral("GIRIS_CIKIS"), 1);
            giris->setValue(QStringLiteral("CIKIS"), QDateTime::currentDateTime());
            giris->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
            giris->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
            work.commit();
            bringListsUpToDate();
        }
        // Remembered so undoExits can bring the visitor back.
        exited << id;
    }

    // Brings back inside the visitors the exits let out.
    void undoExits()
    {
        // Restores each exited visitor to the state fill gave those inside, then commits. The
        // refresh that follows lets the lists show them again.
        for (const QVariant &id : std::as_const(exited))
            db::execute(m.Transaction,
                        QStringLiteral("UPDATE ZIYARETCI SET CIKIS = NULL, GIRIS_CIKIS = 1, "
                                       "ZIYARETCI_KARTI_TESLIMI = 1 WHERE ID = :ID"),
                        {{QStringLiteral("ID"), id}});
        m.Transaction->commit();
        exited.clear();
        giris->fullRefresh();
        cikis->fullRefresh();
    }

    QVariantList exited;

    // Overwritten on each call; medianWithLists reads it right after each run, so it holds that
    // run's refresh time.
    void bringListsUpToDate()
    {
        listsTime = millisecondsOf([this] {
            giris->fullRefresh();
            cikis->fullRefresh();
        });
    }

    // Median of the whole step and of its lists brought up to date.
    std::pair<double, double> medianWithLists(int runs, const std::function<void()> &run)
    {
        QList<double> whole, lists;
        for (int i = 0; i < runs; ++i) {
            whole << millisecondsOf(run);
            lists << listsTime;
        }
        return {median(whole), median(lists)};
    }
    double listsTime = 0;

    // The same pair is what round() times as "open".
    void openBoth()
    {
        giris->open();
        cikis->open();
    }
    // Sums the rows of both queries, for the check against the lists' counts.
    void plainBoth()
    {
        plainGiris->exec();
        plainRows = readAll(*plainGiris);
        plainCikis->exec();
        plainRows += readAll(*plainCikis);
    }

    // Declared before giris and cikis, whose initializers read its datasets, so it is constructed
    // first.
    TFrm_DataModule m;
    db::Dataset *giris = m.Tbl_Ziyaretci_Giris;
    db::Dataset *cikis = m.Tbl_Ziyaretci_Cikis;
    db::FilterCondition today;
    // Held by pointer, so the destructor can free them before the commit.
    std::unique_ptr<db::Query> plainGiris;
    std::unique_ptr<db::Query> plainCikis;
    int plainRows = 0;
    Figures f;
    // One entry per round() for each step.
    QList<double> open, refresh, plain;
};

// Two decimals: 3.14159 becomes "3.14 ms".
QString ms(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral(" ms");
}

// A ratio at or under the target reads "ok": with target 2.0, 1.87 gives "1.87 ok" and 2.31 gives
// "2.31 OVER".
QString verdict(double ratio, double target)
{
    return QString::number(ratio, 'f', 2) + (ratio <= target ? QStringLiteral(" ok") : QStringLiteral(" OVER"));
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the visitor lists over large company databases."));
    parser.addHelpOption();
    const QCommandLineOption cacheOpt(QStringLiteral("cache"), QStringLiteral("Folder of the filled databases."),
                                      QStringLiteral("DIR"), QStringLiteral("/tmp/zt-bench"));
    const QCommandLineOption sizesOpt(QStringLiteral("sizes"), QStringLiteral("Numbers of visits, comma separated."),
                                      QStringLiteral("N,..."), QStringLiteral("1000,1000000"));
    const QCommandLineOption repeatOpt(QStringLiteral("repeat"), QStringLiteral("Runs per step (median taken)."),
                                       QStringLiteral("K"), QStringLiteral("21"));
    const QCommandLineOption allRunsOpt(QStringLiteral("all-runs"),
                                        QStringLiteral("Runs of each save and exit around \"Tümü\" (median taken)."),
                                        QStringLiteral("K"), QStringLiteral("3"));
    parser.addOptions({cacheOpt, sizesOpt, repeatOpt, allRunsOpt});
    // When given, the positional folder overrides --cache.
    parser.addPositionalArgument(QStringLiteral("cache"), QStringLiteral("Same as --cache."), QStringLiteral("[DIR]"));
    parser.process(app);

    QString cache = parser.value(cacheOpt);
    if (!parser.positionalArguments().isEmpty())
        cache = parser.positionalArguments().first();
    if (!QDir().mkpath(cache))
        die(QStringLiteral("cannot make %1").arg(cache));
    // A non-numeric or zero count becomes 1, so every median has a value.
    const int repeat = qMax(1, parser.value(repeatOpt).toInt());
    const int allRuns = qMax(1, parser.value(allRunsOpt).toInt());
    QList<int> sizes;
    // Non-numeric entries read as 0 and are rejected below, along with negatives.
    for (const QString &s : parser.value(sizesOpt).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.toInt();
    if (sizes.isEmpty() || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n <= 0; }))
        die(QStringLiteral("bad --sizes"));

    // Every database is filled and opened before any timing, so no fill overlaps a measurement.
    // Each site has its own data module and connection.
    std::vector<std::unique_ptr<Site>> sites;
    for (int n : sizes) {
        QDateTime filledAt;
        const QString file = prepare(cache, n, filledAt);
        sites.push_back(std::make_unique<Site>(file, filledAt));
    }
    // Every step of every database takes its turn in each round, so that a
    // burst of load on the machine weighs on all of them alike.
    for (int i = 0; i < repeat; ++i)
        for (auto &site : sites)
            site->round();
    QList<Figures> figures;
    for (auto &site : sites)
        figures << site->figures();
    // Runs after all rounds, one database after another, since "Tümü" over a large table takes
    // seconds.
    QList<AllFigures> all;
    for (auto &site : sites)
        all << site->measureAll(allRuns);
    // Destroying the sites commits and closes every connection before the report.
    sites.clear();

    out() << Qt::endl
          << "Visitor lists: inside (no filter) + left with \"today\" on CIKIS; median of " << repeat << " runs"
          << Qt::endl;
    // The eighth column is an empty heading. The rows column shows inside+left.
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(QStringLiteral("visits"), 9)
                 .arg(QStringLiteral("rows"), 9)
                 .arg(QStringLiteral("open"), 11)
                 .arg(QStringLiteral("refresh"), 11)
                 .arg(QStringLiteral("plain"), 11)
                 .arg(QStringLiteral("open/plain"), 12)
                 .arg(QStringLiteral("refr/plain"), 12)
                 .arg(QString())
          << Qt::endl;
    for (const Figures &f : figures)
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(f.total, 9)
                     .arg(QStringLiteral("%1+%2").arg(f.inside).arg(f.left), 9)
                     .arg(ms(f.open), 11)
                     .arg(ms(f.refresh), 11)
                     .arg(ms(f.plain), 11)
                     .arg(verdict(f.open / f.plain, 2.0), 12)
                     .arg(verdict(f.refresh / f.plain, 2.0), 12)
              << Qt::endl;
    // "Small" and "large" are the first and the last sizes as given; with the default 1000,1000000
    // they match their names.
    if (figures.size() >= 2) {
        const Figures &small = figures.first();
        const Figures &large = figures.last();
        out() << Qt::endl
              << "Largest against smallest (target 1.5): open " << verdict(large.open / small.open, 1.5)
              << ", refresh " << verdict(large.refresh / small.refresh, 1.5) << ", plain "
              << QString::number(large.plain / small.plain, 'f', 2) << Qt::endl;
    }

    out() << Qt::endl << "\"Ziyaretçi Çıkış : Tümü\" and back to \"Bugün\"; saves and exits median of " << allRuns
          << " runs" << Qt::endl;
    for (const AllFigures &a : all) {
        const auto mb = [](double v) { return QString::number(v, 'f', 1) + QStringLiteral(" MB"); };
        out() << Qt::endl << "== " << a.visits << " visits, \"Tümü\" lists " << a.rows << " ==" << Qt::endl;
        out() << "  \"Tümü\"                 " << ms(a.all) << "   raw WIN1254 fetch, texts decoded " << ms(a.raw)
              << Qt::endl;
        out() << "  heap per row           " << QString::number(a.bytesPerRow, 'f', 0) << " bytes" << Qt::endl;
        out() << "  memory                 " << mb(a.rssBefore) << " before, " << mb(a.rssAll) << " with \"Tümü\", "
              << mb(a.rssBack) << " back on \"Bugün\" (" << ms(a.back) << ")" << Qt::endl;
        out() << "  entry times shown      " << ms(a.showKept) << " from the kept value, " << ms(a.showLocal)
              << " through a local QDateTime" << Qt::endl;
        out() << "  save                   " << ms(a.saveToday) << " with \"Bugün\", " << ms(a.saveAll)
              << " with \"Tümü\"; lists brought up to date " << ms(a.saveListsToday) << ", "
              << ms(a.saveListsAll) << Qt::endl;
        out() << "  exit                   " << ms(a.exitToday) << " with \"Bugün\", " << ms(a.exitAll)
              << " with \"Tümü\"; lists brought up to date " << ms(a.exitListsToday) << ", "
              << ms(a.exitListsAll) << Qt::endl;
        // Only the last database in --sizes is judged against the goals.
        if (&a != &all.last())
            continue;   // the floors hold for the largest database
        out() << "  goals:" << Qt::endl;
        out() << "   1. \"Tümü\" / raw fetch           " << verdict(a.all / a.raw, 1.3) << "  (floor 1.30)" << Qt::endl;
        out() << "   2. no time-zone lookup per value " << verdict(a.showKept / a.showLocal, 1.0)
              << "  (kept / local date-time, floor 1.00)" << Qt::endl;
        // Two checks: heap bytes per row against 400, and memory still held after returning to
        // "Bugün" against 100 MB over the level measured before "Tümü".
        out() << "   3. bytes per row                 " << verdict(a.bytesPerRow, 400)
              << "  (floor 400); RSS back on \"Bugün\" " << verdict(a.rssBack - a.rssBefore, 100)
              << " MB over before  (floor 100)" << Qt::endl;
        out() << "   4. save \"Tümü\" / \"Bugün\"        " << verdict(a.saveAll / a.saveToday, 2.0)
              << "  (floor 2.00); exit " << verdict(a.exitAll / a.exitToday, 2.0) << "  (floor 2.00)" << Qt::endl;
    }
    return 0;
}
