// ziyaretci-kurulum --target DIR [--db-folder DIR] [--firma CODE [--unvan TITLE]]
//                   [--kullanici NAME] [--demo]
//
// The database folder may lie on a Firebird server: "host:/path" or
// "host/port:/path". The first user's password is taken from the environment
// (ZIYARETCI_SIFRE) or else read from standard input, never from the command
// line: every user of the machine can read a process's command line.

#include "tools/Kurulum.h"
#include "data/fb/Firebird.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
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
    parser.addOptions({targetOpt, dbOpt, firmaOpt, unvanOpt, userOpt, demoOpt});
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
    if (!o.kullanici.isEmpty()) {
        const QByteArray fromEnvironment = qgetenv("ZIYARETCI_SIFRE");
        o.sifre = fromEnvironment.isEmpty() ? readPassword(err) : QString::fromLocal8Bit(fromEnvironment);
        if (o.sifre.isEmpty())
            return fail(QStringLiteral("İlk kullanıcının şifresi boş olamaz: ZIYARETCI_SIFRE ortam değişkeniyle ya "
                                       "da standart girişten verin."));
    }

    try {
        o.schemaDir = kurulum::findSchemaDir(QCoreApplication::applicationDirPath());
        const QStringList made = kurulum::install(o);
        for (const QString &line : made)
            out << line << Qt::endl;
    } catch (const kurulum::Failure &e) {
        return fail(e.text());
    } catch (const db::Error &e) {
        return fail(e.message());
    }
    return 0;
}
