// ziyaretci-rapor --firma KOD --kullanici AD --liste LISTE [--donem DONEM]
//                 (--pdf DOSYA | --xls DOSYA | --csv DOSYA) [--kurulum KLASOR]
// The password is read from the first line of standard input.

#include "tools/rapor/Unattended.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

// Only the first line is read. Trailing carriage returns from a CRLF line end are stripped, so
// "gizli\r" becomes "gizli". No prompt is printed and echo is left on.
QString readPassword()
{
    QTextStream in(stdin);
    QString line = in.readLine();
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// Standard error carries our messages only: a scheduled job mails it to
// someone, and Qt's own notices (a missing runtime folder under cron) would
// bury them.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped; only critical and fatal ones reach standard
    // error, with the tool's prefix.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << "ziyaretci-rapor: " << message << Qt::endl;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Installed before QApplication exists, so messages from its start-up pass through the filter
    // too.
    qInstallMessageHandler(quietQt);
    // No window is ever shown: pages and fonts need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication rather than a QCoreApplication, because writeTable builds a DataGrid widget.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ziyaretci-rapor"));

    QTextStream err(stderr);
    QTextStream out(stdout);
    // Returns the code, so each error path is a single return.
    auto fail = [&err](int code, const QString &text) {
        err << "ziyaretci-rapor: " << text << Qt::endl;
        return code;
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Bir firmanın bir listesini pencere açmadan dosyaya yazar (zamanlanmış işler için). Şifre standart "
        "girdinin ilk satırından okunur.\n\nÇıkış kodları: 0 tamam, 1 hatalı kullanım, 2 giriş reddedildi, "
        "3 veritabanı hatası, 4 şablon ya da dosya hatası."));
    parser.addHelpOption();
    const QCommandLineOption companyOpt(QStringLiteral("firma"), QStringLiteral("Firma kodu."), QStringLiteral("KOD"));
    const QCommandLineOption userOpt(QStringLiteral("kullanici"), QStringLiteral("Kullanıcı adı."), QStringLiteral("AD"));
    const QCommandLineOption listOpt(QStringLiteral("liste"),
                                     QStringLiteral("Yazılacak liste: %1.").arg(rapor::listNames().join(QStringLiteral(", "))),
                                     QStringLiteral("LISTE"));
    const QCommandLineOption periodOpt(QStringLiteral("donem"),
                                       QStringLiteral("Dönem: %1 (verilmezse pencerenin açıldığı gibi).")
                                           .arg(rapor::periodWords().join(QStringLiteral(", "))),
                                       QStringLiteral("DONEM"));
    const QCommandLineOption pdfOpt(QStringLiteral("pdf"), QStringLiteral("Listenin rapor şablonuyla PDF (\"Yazdır\" gibi)."),
                                    QStringLiteral("DOSYA"));
    const QCommandLineOption xlsOpt(QStringLiteral("xls"),
                                    QStringLiteral("Excel 97-2003 çalışma kitabı (\"Excel'e Aktar\" gibi)."),
                                    QStringLiteral("DOSYA"));
    const QCommandLineOption csvOpt(QStringLiteral("csv"), QStringLiteral("\";\" ile ayrılmış CSV."), QStringLiteral("DOSYA"));
    const QCommandLineOption installOpt(QStringLiteral("kurulum"),
                                        QStringLiteral("Ayarlar/ ve Rapor/ klasörlerinin bulunduğu kurulum klasörü "
                                                       "(varsayılan: bu programın klasörü)."),
                                        QStringLiteral("KLASOR"));
    parser.addOptions({companyOpt, userOpt, listOpt, periodOpt, pdfOpt, xlsOpt, csvOpt, installOpt});
    // parse rather than process, so option errors go through fail with the Usage code and the
    // tool's prefix.
    if (!parser.parse(QApplication::arguments()))
        return fail(rapor::Usage, parser.errorText());
    // Help is handled by hand for the same reason; it goes to standard output and exits 0.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return rapor::Ok;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(rapor::Usage, QStringLiteral("Fazladan bağımsız değişken: %1").arg(parser.positionalArguments().join(' ')));

    rapor::Request r;
    // Without --kurulum, the installation folder is the executable's own folder.
    r.installation = parser.isSet(installOpt) ? QDir(parser.value(installOpt)).absolutePath()
                                              : QApplication::applicationDirPath();
    r.company = parser.value(companyOpt);
    r.user = parser.value(userOpt);
    r.list = parser.value(listOpt);
    r.period = parser.value(periodOpt);
    // Checks run in this order, so a run missing both the list and the company reports only the
    // list.
    if (r.list.isEmpty())
        return fail(rapor::Usage, QStringLiteral("--liste gerekli."));
    if (r.company.isEmpty() || r.user.isEmpty())
        return fail(rapor::Usage, QStringLiteral("--firma ve --kullanici gerekli."));
    int outputs = 0;
    // Counts how many of the three are set. The last one set fills r.output and r.file, but more
    // than one is refused just below.
    for (const auto &[option, output] : {std::pair{&pdfOpt, rapor::Output::Pdf}, std::pair{&xlsOpt, rapor::Output::Xls},
                                         std::pair{&csvOpt, rapor::Output::Csv}}) {
        if (parser.isSet(*option)) {
            ++outputs;
            r.output = output;
            r.file = QDir(parser.value(*option)).absolutePath();
        }
    }
    // No output and two or more outputs are both usage errors.
    if (outputs != 1)
        return fail(rapor::Usage, QStringLiteral("--pdf, --xls ya da --csv seçeneklerinden biri (yalnız biri) gerekli."));
    // Read only after every option check passes, so a usage error never consumes standard input.
    r.password = readPassword();

    try {
        // The writer's summary line goes to standard output; errors go only to standard error.
        out << rapor::run(r) << Qt::endl;
    } catch (const rapor::Failure &f) {
        return fail(f.code(), f.text());
    } catch (const std::exception &e) {
        // Any other standard exception still gets a nonzero code, counted as OutputFault.
        return fail(rapor::OutputFault, QString::fromLocal8Bit(e.what()));
    }
    return rapor::Ok;
}
