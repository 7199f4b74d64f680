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
#include <vector>

namespace {

using bench::die;
using bench::out;
using bench::password;
using bench::user;
constexpr int todayVisits = 200;
constexpr int todayInside = 40;

using bench::createCompanyDatabase;

// A photograph of about 20 KB: a face on a noisy background, as a webcam gives.
QByteArray photograph(int seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(40));
            line[x] = qRgb(90 + n + x / 8, 110 + n, 140 + n - y / 8);
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QRectF(110, 40, 100, 130));
    p.setBrush(QColor(40, 30, 20));
    p.drawEllipse(QRectF(135, 90, 12, 8));
    p.drawEllipse(QRectF(173, 90, 12, 8));
    p.setPen(QPen(QColor(150, 40, 40), 3));
    p.drawArc(QRectF(140, 120, 40, 20), 200 * 16, 140 * 16);
    p.end();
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
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight = now.date().startOfDay();
    db::Database database;
    database.setDatabaseName(file);
    database.setUserName(user);
    database.setPassword(password);
    database.open();
    db::Transaction t(&database);

    const int departments = 20, staff = 200, cards = 60;
    for (int i = 1; i <= departments; ++i)
        db::execute(&t, QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (:ID, :N)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("Departman %1").arg(i)}});
    for (int i = 1; i <= staff; ++i)
        db::execute(&t,
                    QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID, SICIL_NO) "
                                   "VALUES (:ID, :N, :D, :S)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("Personel Çalışan %1").arg(i)},
                     {QStringLiteral("D"), 1 + i % departments}, {QStringLiteral("S"), QString::number(1000 + i)}});
    for (int i = 1; i <= cards; ++i)
        db::execute(&t, QStringLiteral("INSERT INTO ZIYARETCI_KARTI (ID, KART_NO) VALUES (:ID, :N)"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))}});

    QList<QByteArray> photos;
    for (int i = 0; i < 4; ++i)
        photos << photograph(i);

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
    QRandomGenerator rng(20240314);
    const qint64 fiveYears = midnight.addYears(-5).secsTo(midnight);
    const qint64 todaySoFar = qMax<qint64>(midnight.secsTo(now), 60);
    const int history = qMax(visits - todayVisits, 0);
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= visits; ++i) {
        const bool today = i > history;
        const int k = i - history;   // 1..200 for today's rows
        QDateTime giris;
        QDateTime cikis;
        bool inside = false;
        if (today) {
            giris = midnight.addSecs(todaySoFar * (k - 1) / todayVisits);
            inside = k > todayVisits - todayInside;
            if (!inside)
                cikis = giris.addSecs((giris.secsTo(now)) * (30 + k % 60) / 100);
        } else {
            // In the order they happened, as a real site writes them; the
            // indexes then grow at their ends, which keeps a large fill fast.
            const qint64 slot = fiveYears / qMax(history, 1);
            giris = midnight.addSecs(-fiveYears + slot * (i - 1) + qint64(rng.bounded(quint64(qMax<qint64>(slot, 1)))));
            cikis = giris.addSecs(1800 + rng.bounded(4 * 3600));
            if (cikis >= midnight)   // yesterday's late visitors left before today
                cikis = midnight.addSecs(-1);
        }
        const bool withPhoto = today ? (k % 4 == 0) : (i % 1000 == 0);
        insert.clearBindings();
        insert.bindValue(QStringLiteral("ID"), i);
        insert.bindValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("%1 %2").arg(names[i % names.size()]).arg(i));
        insert.bindValue(QStringLiteral("KIMLIK_BELGE_TURU"), documents[i % documents.size()]);
        insert.bindValue(QStringLiteral("KIMLIK_NO"), QString::number(10000000000LL + i));
        insert.bindValue(QStringLiteral("FIRMA_ADI"), QStringLiteral("Firma %1 A.Ş.").arg(i % 500));
        insert.bindValue(QStringLiteral("PERSONEL_ID"), 1 + i % staff);
        insert.bindValue(QStringLiteral("DEPARTMAN_ID"), 1 + (1 + i % staff) % departments);
        insert.bindValue(QStringLiteral("ZIYARETCI_KART_ID"), inside ? QVariant(k - (todayVisits - todayInside))
                                                                     : QVariant(1 + i % cards));
        insert.bindValue(QStringLiteral("GIRIS"), giris);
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
        if (i % 100000 == 0) {
            t.commitRetaining();
            out() << "  " << i << " visits, " << timer.elapsed() / 1000 << " s" << Qt::endl;
        }
    }
    db::execute(&t, QStringLiteral("SELECT GEN_ID(GEN_ZIYARETCI_ID, %1) FROM RDB$DATABASE").arg(visits));
    t.commit();
    database.close();
    return now;
}

// The database of N visits from the cache, filled when missing.
QString prepare(const QString &cache, int visits, QDateTime &filledAt)
{
    const QString file = QDir(cache).filePath(QStringLiteral("bench_%1.FDB").arg(visits));
    QFile marker(QDir(cache).filePath(QStringLiteral("bench_%1.filled").arg(visits)));
    if (QFileInfo::exists(file) && marker.open(QIODevice::ReadOnly)) {
        filledAt = QDateTime::fromString(QString::fromLatin1(marker.readAll().trimmed()), Qt::ISODateWithMs);
        marker.close();
        if (filledAt.isValid()) {
            out() << "N = " << visits << ": cached " << file << Qt::endl;
            return file;
        }
    }
    QFile::remove(file);
    out() << "N = " << visits << ": filling " << file << Qt::endl;
    createCompanyDatabase(file);
    QElapsedTimer timer;
    timer.start();
    filledAt = fill(file, visits);
    out() << "  filled in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die(QStringLiteral("cannot write %1").arg(marker.fileName()));
    marker.write(filledAt.toString(Qt::ISODateWithMs).toLatin1());
    return file;
}

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double millisecondsOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    double open = 0, refresh = 0, plain = 0;
    int inside = 0, left = 0, total = 0;
};

// Reads every row of a query as the dataset does: every value, blob ids only.
int readAll(db::Query &q)
{
    int rows = 0;
    const int n = q.columnCount();
    QVector<bool> blob(n);
    for (int c = 0; c < n; ++c)
        blob[c] = q.columns()[c].type == db::FieldType::Blob || q.columns()[c].type == db::FieldType::Memo;
    QVariantList row;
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
    Site(const QString &file, const QDateTime &filledAt)
    {
        m.Database->setDatabaseName(file);
        m.Database->open();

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

        plainGiris = std::make_unique<db::Query>(m.Transaction, giris->selectSql());
        plainCikis = std::make_unique<db::Query>(
            m.Transaction, cikis->selectSql() + QStringLiteral("\nand ziyaretci.cikis >= :F and ziyaretci.cikis < :T"));
        plainCikis->bindValue(QStringLiteral("F"), today.range.from);
        plainCikis->bindValue(QStringLiteral("T"), today.range.to);
        plainBoth();
        if (plainRows != f.inside + f.left)
            die(QStringLiteral("the plain query read %1 rows, the lists %2").arg(plainRows).arg(f.inside + f.left));

        db::Query count(m.Transaction, QStringLiteral("SELECT COUNT(*) FROM ZIYARETCI"));
        count.exec();
        count.next();
        f.total = count.value(0).toInt();
    }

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

    Figures figures() const
    {
        Figures r = f;
        r.open = median(open);
        r.refresh = median(refresh);
        r.plain = median(plain);
        return r;
    }

private:
    void openBoth()
    {
        giris->open();
        cikis->open();
    }
    void plainBoth()
    {
        plainGiris->exec();
        plainRows = readAll(*plainGiris);
        plainCikis->exec();
        plainRows += readAll(*plainCikis);
    }

    TFrm_DataModule m;
    db::Dataset *giris = m.Tbl_Ziyaretci_Giris;
    db::Dataset *cikis = m.Tbl_Ziyaretci_Cikis;
    db::FilterCondition today;
    std::unique_ptr<db::Query> plainGiris;
    std::unique_ptr<db::Query> plainCikis;
    int plainRows = 0;
    Figures f;
    QList<double> open, refresh, plain;
};

QString ms(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral(" ms");
}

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
    parser.addOptions({cacheOpt, sizesOpt, repeatOpt});
    parser.addPositionalArgument(QStringLiteral("cache"), QStringLiteral("Same as --cache."), QStringLiteral("[DIR]"));
    parser.process(app);

    QString cache = parser.value(cacheOpt);
    if (!parser.positionalArguments().isEmpty())
        cache = parser.positionalArguments().first();
    if (!QDir().mkpath(cache))
        die(QStringLiteral("cannot make %1").arg(cache));
    const int repeat = qMax(1, parser.value(repeatOpt).toInt());
    QList<int> sizes;
    for (const QString &s : parser.value(sizesOpt).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.toInt();
    if (sizes.isEmpty() || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n <= 0; }))
        die(QStringLiteral("bad --sizes"));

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
    sites.clear();

    out() << Qt::endl
          << "Visitor lists: inside (no filter) + left with \"today\" on CIKIS; median of " << repeat << " runs"
          << Qt::endl;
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
    if (figures.size() >= 2) {
        const Figures &small = figures.first();
        const Figures &large = figures.last();
        out() << Qt::endl
              << "Largest against smallest (target 1.5): open " << verdict(large.open / small.open, 1.5)
              << ", refresh " << verdict(large.refresh / small.refresh, 1.5) << ", plain "
              << QString::number(large.plain / small.plain, 'f', 2) << Qt::endl;
    }
    return 0;
}
