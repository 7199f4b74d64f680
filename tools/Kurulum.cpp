/*
 * Builds a new installation step by step, and each step throws Failure on its first problem.
 * install first refuses to go over existing database files and checks that isql-fb can be found.
 * It then creates the catalogue and the empty template from their scripts, optionally adds a first
 * company database and catalogue rows, and last copies report templates and writes the settings
 * file. Each database file is registered with a MadeFiles guard before it is created; unless
 * keep() is reached at the very end, the guard's destructor removes those databases again. Only
 * names on this machine are checked or created on disk; names on a remote server are left to the
 * server.
 */
#include "tools/Kurulum.h"

#include "data/fb/Firebird.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QThread>

namespace kurulum {

namespace {

// Files made by this run; removed again when the run fails half-way, so that
// a second attempt is not refused because of our own leftovers. A database on
// a server is dropped through the server, which owns its file.
class MadeFiles {
public:
    // Add a name before creating it: if the creation itself fails, the destructor still tries to
    // remove it, and a file that never came into being is simply not found.
    void add(const QString &file) { m_files << file; }
    // Clearing the list is the only way the guard lets its files stand; install calls it as its
    // last step, after the settings file is written.
    void keep() { m_files.clear(); }
    ~MadeFiles()
    {
        // Local files are deleted from disk; server names go to dropDatabase instead, because the
        // file belongs to the server.
        for (const QString &file : m_files) {
            if (!db::isServerName(file)) {
                QFile::remove(file);
                continue;
            }
            // A destructor must not throw while another exception is unwinding, so every database
            // error here is swallowed.
            try {
                db::Database::dropDatabase(file, QString::fromLatin1(user), QString::fromLatin1(password));
            } catch (const db::Error &) {
                // Never made (the failure came first) or already gone.
            }
        }
    }

private:
    QStringList m_files;
};

// A server on this machine lets the folders and files behind its database
// names be looked at; one elsewhere refuses to create over an existing file
// by itself.
bool isLocalServer(const QString &name)
{
    // Cuts what db::serverOf gives at the first '/', so a host written with a port as "host/port"
    // is compared by its host alone; case is ignored.
    QString host = db::serverOf(name).section(QLatin1Char('/'), 0, 0).toLower();
    // Only these three spellings count as this machine; the machine's own host name or network
    // address is treated as another machine.
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

// The file or folder on this machine behind a database name; empty when it
// lies on another machine.
QString localPath(const QString &name)
{
    // A plain path is already local.
    if (!db::isServerName(name))
        return name;
    // An empty result tells callers that nothing can be checked or created on disk.
    return isLocalServer(name) ? db::pathOf(name) : QString();
}

// Does nothing for a name on another machine, leaving that server to refuse a create over an
// existing file.
void refuseExisting(const QString &name)
{
    const QString file = localPath(name);
    if (!file.isEmpty() && QFileInfo::exists(file))
        throw Failure(QStringLiteral("%1 zaten var. Var olan bir veritabanının üzerine yazılmaz: "
                                     "başka bir veritabanı klasörü seçin ya da dosyayı kendiniz kaldırın.")
                          .arg(QDir::toNativeSeparators(file)));
}

// Searched on PATH only. The result is not kept, so each call looks again.
QString isqlProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (!found.isEmpty())
        return found;
    throw Failure(QStringLiteral("isql-fb bulunamadı (Firebird araçları, paket firebird3.0-utils)."));
}

// Creates the folder and any missing parents, and also succeeds when the folder already exists.
void mkpath(const QString &name)
{
    const QString folder = localPath(name);
    if (folder.isEmpty())
        return;  // the server's folder on another machine must exist already
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("%1 klasörü oluşturulamadı.").arg(QDir::toNativeSeparators(folder)));
}

}  // namespace

// Tries the folder beside the executable first, then the one compiled in as ZT_SCHEMA_SOURCE_DIR.
// A candidate counts only when both scripts are in it, so a folder holding just one of them is
// passed over.
QString findSchemaDir(const QString &applicationDir)
{
    const QStringList candidates{QDir(applicationDir).filePath(QStringLiteral("schema")),
                                 QStringLiteral(ZT_SCHEMA_SOURCE_DIR)};
    for (const QString &dir : candidates) {
        if (QFileInfo::exists(QDir(dir).filePath(QStringLiteral("firma.sql"))) &&
            QFileInfo::exists(QDir(dir).filePath(QStringLiteral("data.sql"))))
            return dir;
    }
    // The message lists every candidate that was searched.
    throw Failure(QStringLiteral("Şema dosyaları (firma.sql, data.sql) bulunamadı; arananlar: %1")
                      .arg(candidates.join(QStringLiteral(", "))));
}

void writeDbAyar(const QString &target, const QString &dbFolder)
{
    const QString folder = QDir(target).filePath(QStringLiteral("Ayarlar"));
    mkpath(folder);
    // CRLF line ends and the cleaned folder path, so "/opt/zt/Veritabani/" is written as
    // "/opt/zt/Veritabani".
    const QString text = QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=%1\r\n").arg(QDir::cleanPath(dbFolder));
    // Characters outside the Windows-1254 code page set the encoder's error flag rather than being
    // accepted; the check turns that into a Failure before the file is opened.
    QStringEncoder encoder("windows-1254");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw Failure(QStringLiteral("Veritabanı klasörünün adı Windows-1254 ile yazılamıyor: %1").arg(dbFolder));
    QFile file(QDir(folder).filePath(QStringLiteral("Db_Ayar.ini")));
    // Truncate replaces an older settings file; a failed open, a short write or a failed flush is
    // reported with Qt's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw Failure(QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(file.fileName()),
                                                              file.errorString()));
}

void createFromScript(const QString &databaseFile, const QString &script)
{
    // The empty database is created first through the client library, and isql then only applies
    // the script to it. The caller has already added the name to MadeFiles, so a failure anywhere
    // below still removes this database.
    db::Database::createDatabase(databaseFile, QString::fromLatin1(user), QString::fromLatin1(password));

    QProcess isql;
    // The password reaches isql through its environment: a command line is
    // readable by every user of the machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QString::fromLatin1(user));
    env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromLatin1(password));
    isql.setProcessEnvironment(env);
    // Arguments are -q, then -i with the script, then the database name. They are passed as a
    // list, so no shell quoting is involved.
    isql.start(isqlProgram(), {QStringLiteral("-q"), QStringLiteral("-i"), script, databaseFile});
    if (!isql.waitForStarted())
        throw Failure(QStringLiteral("isql-fb başlatılamadı: %1").arg(isql.errorString()));
    // Closing standard input means isql cannot sit waiting for typed input.
    isql.closeWriteChannel();
    // Waits at most 300000 ms, five minutes, per script.
    if (!isql.waitForFinished(300000))
        throw Failure(QStringLiteral("isql-fb %1 betiğinde bitmedi.").arg(script));
    const QString err = QString::fromUtf8(isql.readAllStandardError());
    // The exit code alone is not relied on: standard error is also searched for isql's failure
    // markers, and any one of the four conditions rejects the script.
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
        err.contains(QLatin1String("Statement failed")) || err.contains(QLatin1String("SQLSTATE")))
        throw Failure(QStringLiteral("%1 uygulanamadı (%2):\n%3")
                          .arg(QFileInfo(script).fileName(), QDir::toNativeSeparators(databaseFile), err.trimmed()));
}

// Local time to the second, so two calls within the same second return the same name; install
// waits that out.
QString companyFileBase()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy_HH_mm_ss"));
}

// Only files missing from <target>/Rapor are written, so a second run neither overwrites edited
// templates nor lists them. An empty result means nothing new was written.
QStringList installReportTemplates(const QString &target)
{
    const QString folder = QDir(target).filePath(QStringLiteral("Rapor"));
    mkpath(folder);
    QStringList written;
    // ":/rapor" is a Qt resource folder built into the program; its entries come sorted by name.
    const QDir templates(QStringLiteral(":/rapor"));
    for (const QString &name : templates.entryList(QDir::Files, QDir::Name)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        QFile source(templates.filePath(name));
        // QSaveFile writes to a temporary file and renames it on commit, so a failed template
        // never appears half written under its final name.
        QSaveFile file(path);
        // Any failure in this chain stops the whole install. Templates written before it stay,
        // because they are not in MadeFiles.
        if (!source.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly) ||
            file.write(source.readAll()) != source.size() || !file.commit())
            throw Failure(QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        written << path;
    }
    return written;
}

QStringList install(const Options &o)
{
    // Every check that can refuse comes before anything is written: both target databases must be
    // absent and isql-fb must be found. Returns one readable line per thing made, in the order
    // made.
    const QString firmaFdb = QDir(o.dbFolder).filePath(QStringLiteral("FIRMA.FDB"));
    const QString templateFdb = QDir(o.dbFolder).filePath(QStringLiteral("Bos_Data/DATA.FDB"));
    refuseExisting(firmaFdb);
    refuseExisting(templateFdb);
    const QString firmaSql = QDir(o.schemaDir).filePath(QStringLiteral("firma.sql"));
    const QString dataSql = QDir(o.schemaDir).filePath(QStringLiteral("data.sql"));
    // Called only for its throw; createFromScript looks the program up again.
    isqlProgram();

    QStringList made;
    MadeFiles madeFiles;
    // Also creates dbFolder itself as the parent; this is skipped for a remote server, whose
    // folders must already exist.
    mkpath(QDir(o.dbFolder).filePath(QStringLiteral("Bos_Data")));

    // Registered before creation so that a half-made catalogue is removed too.
    madeFiles.add(firmaFdb);
    createFromScript(firmaFdb, firmaSql);
    made << QStringLiteral("Firma kataloğu: %1").arg(QDir::toNativeSeparators(firmaFdb));

    madeFiles.add(templateFdb);
    createFromScript(templateFdb, dataSql);
    made << QStringLiteral("Boş firma veritabanı şablonu: %1").arg(QDir::toNativeSeparators(templateFdb));

    // Either option alone is enough to open the catalogue; a user without a company still gets a
    // KULLANICI row.
    if (!o.firma.isEmpty() || !o.kullanici.isEmpty()) {
        QString companyFdb;
        QString dataYol;
        if (!o.firma.isEmpty()) {
            // Names are unique only to the second: wait for a free one rather
            // than overwrite a company database.
            for (int attempt = 0; attempt < 4; ++attempt) {
                // Up to four tries, half a second apart, span about two seconds, so the second
                // changes at least once. On a remote server the file cannot be looked at, and the
                // first name is taken.
                dataYol = companyFileBase();
                companyFdb = QDir(o.dbFolder).filePath(dataYol + QStringLiteral(".FDB"));
                const QString file = localPath(companyFdb);
                if (file.isEmpty() || !QFileInfo::exists(file))
                    break;
                QThread::msleep(500);
            }
            // Throws if all four names were taken; on a remote server it checks nothing.
            refuseExisting(companyFdb);
            madeFiles.add(companyFdb);
            if (db::isServerName(companyFdb)) {
                // The server owns the files it serves: a copy made here would
                // belong to whoever runs this tool. The template is made from
                // the same script, so the company gets the same database.
                createFromScript(companyFdb, dataSql);
            } else if (!QFile::copy(templateFdb, companyFdb)) {
                throw Failure(QStringLiteral("Şablon %1 olarak kopyalanamadı.").arg(QDir::toNativeSeparators(companyFdb)));
            }
        }

        // Opened with the same administrator credentials that created it.
        db::Database catalogue;
        catalogue.setDatabaseName(firmaFdb);
        catalogue.setUserName(QString::fromLatin1(user));
        catalogue.setPassword(QString::fromLatin1(password));
        catalogue.open();
        // Both inserts share this one transaction, which is committed only after both have run.
        db::Transaction t(&catalogue);
        if (!o.firma.isEmpty()) {
            // An empty title is bound as a null QVariant. DATA_YOL holds the base name without
            // ".FDB"; the reporting tool joins it back to the folder through
            // login::companyDatabaseName.
            db::execute(&t,
                        QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                       "VALUES (:ID, :FIRMA_KODU, :UNVANI, :DATA_YOL)"),
                        {{QStringLiteral("ID"), db::nextGeneratorValue(&t, QStringLiteral("GEN_FIRMA_TANIM_ID"))},
                         {QStringLiteral("FIRMA_KODU"), o.firma},
                         {QStringLiteral("UNVANI"), o.unvan.isEmpty() ? QVariant() : QVariant(o.unvan)},
                         {QStringLiteral("DATA_YOL"), dataYol}});
            made << QStringLiteral("Firma %1: %2").arg(o.firma, QDir::toNativeSeparators(companyFdb));
        }
        if (!o.kullanici.isEmpty()) {
            // The first user gets 1 in every rights column, YONETICI included.
            db::execute(&t,
                        QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, "
                                       "INCELE, YONETICI) VALUES (:ID, :KULLANICI_ADI, :SIFRE, 1, 1, 1, 1, 1)"),
                        {{QStringLiteral("ID"), db::nextGeneratorValue(&t, QStringLiteral("GEN_FIRMA_TANIM_ID"))},
                         {QStringLiteral("KULLANICI_ADI"), o.kullanici},
                         {QStringLiteral("SIFRE"), o.sifre}});
            made << QStringLiteral("Kullanıcı: %1").arg(o.kullanici);
        }
        t.commit();
        catalogue.close();

        // main.cpp refuses --demo without --firma, so companyFdb is set here. The demo data are
        // written after the catalogue is closed.
        if (o.demo) {
            fillDemoData(companyFdb);
            made << QStringLiteral("Örnek veriler: %1").arg(QDir::toNativeSeparators(companyFdb));
        }
    }

    // Templates and the settings file come after all databases; a failure here still removes the
    // databases, because keep has not run yet.
    const QStringList templates = installReportTemplates(o.target);
    if (!templates.isEmpty())
        made << QStringLiteral("Rapor şablonları: %1").arg(QDir::toNativeSeparators(QFileInfo(templates.first()).absolutePath()));
    writeDbAyar(o.target, o.dbFolder);
    made << QStringLiteral("Ayar dosyası: %1")
                .arg(QDir::toNativeSeparators(QDir(o.target).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"))));
    madeFiles.keep();
    return made;
}

}  // namespace kurulum
