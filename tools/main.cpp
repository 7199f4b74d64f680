// ziyaretci-kurulum --target DIR [--db-folder DIR] [--firma CODE [--unvan TITLE]]
//                   [--kullanici NAME] [--demo] [--menu]
//
// The database folder may lie on a Firebird server: "host:/path" or
// "host/port:/path". The first user's password is taken from the environment
// (ZIYARETCI_SIFRE) or else read from standard input, never from the command
// line: every user of the machine can read a process's command line.
//
// --menu also puts the program of DIR into the current user's applications
// menu; on a folder that already holds an installation it does only that.

#include "tools/DesktopEntry.h"
#include "tools/Kurulum.h"
#include "data/fb/Firebird.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; at a terminal, asked for and not echoed.
QString readPassword(QTextStream &err)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err << "İlk kullanıcının şifresi: " << Qt::flush;
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = QTextStream(stdin).readLine();
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        err << Qt::endl;
    }
    return line;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ziyaretci-kurulum"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Ziyaretçi Takip kurulumu: ayar dosyası, firma kataloğu (FIRMA.FDB), boş şablon "
        "(Bos_Data/DATA.FDB); isteğe bağlı ilk firma, ilk kullanıcı ve örnek veriler. İlk kullanıcının "
        "şifresi ZIYARETCI_SIFRE ortam değişkeninden, o yoksa standart girişten okunur."));
    parser.addHelpOption();
    const QCommandLineOption targetOpt(QStringLiteral("target"), QStringLiteral("Programın klasörü (Ayarlar/ buraya)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption dbOpt(QStringLiteral("db-folder"),
                                   QStringLiteral("Veritabanı klasörü (varsayılan DIR/Veritabani); bir Firebird "
                                                  "sunucusundaysa sunucu:/yol ya da sunucu/port:/yol."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption firmaOpt(QStringLiteral("firma"), QStringLiteral("İlk firmanın kodu."),
                                      QStringLiteral("CODE"));
    const QCommandLineOption unvanOpt(QStringLiteral("unvan"), QStringLiteral("İlk firmanın ünvanı."),
                                      QStringLiteral("TITLE"));
    const QCommandLineOption userOpt(QStringLiteral("kullanici"), QStringLiteral("İlk kullanıcının adı."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
                                     QStringLiteral("İlk firmanın veritabanına örnek veriler ekler."));
    const QCommandLineOption menuOpt(
        QStringLiteral("menu"),
        QStringLiteral("Programı masaüstünün uygulama menüsüne ekler (kullanıcının menüsü, programın simgesiyle). "
                       "Kurulumu olan bir klasörde yalnız bunu yapar."));
    parser.addOptions({targetOpt, dbOpt, firmaOpt, unvanOpt, userOpt, demoOpt, menuOpt});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    auto fail = [&err](const QString &text) {
        err << "ziyaretci-kurulum: " << text << Qt::endl;
        return 1;
    };

    kurulum::Options o;
    o.target = parser.value(targetOpt);
    if (o.target.isEmpty())
        return fail(QStringLiteral("--target DIR gerekli."));
    o.target = QDir(o.target).absolutePath();
    if (!parser.isSet(dbOpt))
        o.dbFolder = QDir(o.target).filePath(QStringLiteral("Veritabani"));
    else if (db::isServerName(parser.value(dbOpt)))
        o.dbFolder = parser.value(dbOpt);  // a folder on the server, as the server names it
    else
        o.dbFolder = QDir(parser.value(dbOpt)).absolutePath();
    o.firma = parser.value(firmaOpt);
    o.unvan = parser.value(unvanOpt);
    o.kullanici = parser.value(userOpt);
    o.demo = parser.isSet(demoOpt);
    if (o.demo && o.firma.isEmpty())
        return fail(QStringLiteral("--demo örnek verileri ilk firmaya yazar: --firma CODE de verilmeli."));
    if (parser.isSet(unvanOpt) && o.firma.isEmpty())
        return fail(QStringLiteral("--unvan yalnız --firma ile verilebilir."));

    const bool menu = parser.isSet(menuOpt);
    const bool installed = QFileInfo::exists(QDir(o.target).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")));
    const bool databaseOptions = parser.isSet(dbOpt) || parser.isSet(firmaOpt) || parser.isSet(userOpt) || o.demo;
    if (menu && installed && databaseOptions)
        return fail(QStringLiteral("%1 klasöründe bir kurulum zaten var. Yalnız menü girdisi için --target DIR --menu "
                                   "yeter; yeni bir kurulum için boş bir klasör seçin.")
                        .arg(QDir::toNativeSeparators(o.target)));
    if (!o.kullanici.isEmpty()) {
        const QByteArray fromEnvironment = qgetenv("ZIYARETCI_SIFRE");
        o.sifre = fromEnvironment.isEmpty() ? readPassword(err) : QString::fromLocal8Bit(fromEnvironment);
        if (o.sifre.isEmpty())
            return fail(QStringLiteral("İlk kullanıcının şifresi boş olamaz: ZIYARETCI_SIFRE ortam değişkeniyle ya "
                                       "da standart girişten verin."));
    }

    try {
        // The entry needs the program in place: checked before anything is made.
        if (menu)
            kurulum::requireProgram(o.target);
        QStringList made;
        if (!(menu && installed)) {
            o.schemaDir = kurulum::findSchemaDir(QCoreApplication::applicationDirPath());
            made << kurulum::install(o);
        }
        if (menu)
            made << kurulum::installDesktopEntry(o.target, kurulum::applicationsFolder());
        for (const QString &line : made)
            out << line << Qt::endl;
    } catch (const kurulum::Failure &e) {
        return fail(e.text());
    } catch (const db::Error &e) {
        return fail(e.message());
    }
    return 0;
}
