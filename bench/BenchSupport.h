#pragma once
// What the benches share: their output, failing, and company databases made
// from the schema script.

#include "data/fb/Firebird.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTextStream>
#include <cstdlib>
#include <malloc.h>

namespace bench {

inline const QString user = QStringLiteral("SYSDBA");
inline const QString password = QStringLiteral("quoxbrine");

inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

[[noreturn]] inline void die(const QString &text)
{
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << text << Qt::endl;
    std::exit(1);
}

// Memory the process holds (resident set), in megabytes.
inline double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Bytes of heap in use (allocated and not freed), mapped blocks included.
inline qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// A new company database with the schema applied.
inline void createCompanyDatabase(const QString &file)
{
    db::Database::createDatabase(file, user, password);
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), user, QStringLiteral("-password"),
                                           password, QStringLiteral("-i"),
                                           QStringLiteral(ZT_SCHEMA_SOURCE_DIR "/data.sql"), file});
    if (!isql.waitForFinished(300000) || isql.exitCode() != 0 || !isql.readAllStandardError().trimmed().isEmpty())
        die(QStringLiteral("data.sql could not be applied to %1").arg(file));
}

// A company database holding `visits` visits that have left, spread over
// five years before 13.03.2024.
inline void createAndFillVisits(const QString &file, int visits)
{
    bench::createCompanyDatabase(file);

    // The rows are made by the server in one block (run by isql: its
    // variables are ":I" to the server, not parameters); names and firms
    // repeat so that sorting and filtering meet Turkish letters and ties.
    const QString script = QStringLiteral(
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS\n"
        "DECLARE I INTEGER = 1; DECLARE G TIMESTAMP;\n"
        "BEGIN\n"
        "  WHILE (I <= %1) DO BEGIN\n"
        "    G = DATEADD(MINUTE, -MOD(I * 7919, 2628000), CAST('2024-03-13 10:00:00' AS TIMESTAMP));\n"
        "    INSERT INTO ZIYARETCI (ID, ADI_SOYADI, FIRMA_ADI, KIMLIK_NO, GIRIS, CIKIS, GIRIS_CIKIS,\n"
        "      ZIYARETCI_KARTI_TESLIMI, ZIYARETCI_SAYISI, TEL) VALUES (:I,\n"
        "      DECODE(MOD(:I, 8), 0, 'Şule Çelik', 1, 'ılgın Işık', 2, 'İbrahim Güneş', 3, 'irem Öztürk',\n"
        "        4, 'Ahmet Yılmaz', 5, 'Çağla Doğan', 6, 'Zeynep Kaya', 'Ümit Şahin') || ' ' || MOD(:I * 31, 100000),\n"
        "      'Firma ' || MOD(:I, 500) || ' A.Ş.', MOD(:I * 104729, 99999999999), :G,\n"
        "      DATEADD(MINUTE, 30 + MOD(:I, 240), :G), 2, 1 + MOD(:I, 2), 1 + MOD(:I, 3), '(532)' || MOD(:I, 9000));\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n").arg(visits);
    QProcess fill;
    fill.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                           QStringLiteral("-user"), user, QStringLiteral("-password"), password, file});
    if (!fill.waitForStarted())
        die(QStringLiteral("isql-fb could not be started"));
    fill.write(script.toUtf8());
    fill.closeWriteChannel();
    if (!fill.waitForFinished(3600000) || fill.exitCode() != 0)
        die(QStringLiteral("filling failed: %1").arg(QString::fromUtf8(fill.readAllStandardError())));
}


// The option naming the folder of the filled visit databases, shared by the
// benches that read them (default /tmp/zt-bench-grid).
inline QCommandLineOption visitsCacheOption()
{
    return QCommandLineOption(QStringLiteral("cache"), QStringLiteral("Folder of the filled databases."),
                              QStringLiteral("dir"), QStringLiteral("/tmp/zt-bench-grid"));
}

// The database of `visits` visits in the cache folder, filled first when missing.
inline QString visitsDatabase(const QString &folder, int visits)
{
    QDir cache(folder);
    if (!cache.mkpath(QStringLiteral(".")))
        die(QStringLiteral("cannot create %1").arg(cache.path()));
    const QString file = cache.filePath(QStringLiteral("GRID_%1.FDB").arg(visits));
    if (!QFile::exists(file)) {
        out() << "filling " << file << " ..." << Qt::endl;
        QElapsedTimer timer;
        timer.start();
        createAndFillVisits(file, visits);
        out() << "filled in " << timer.elapsed() / 1000 << " s" << Qt::endl;
    }
    return file;
}

}  // namespace bench
