// zt_desk FOLDER: one desk of the program for tests and benches, run
// headless and driven through standard input (see DeskDriver.h). FOLDER
// stands for the program's folder: its Ayarlar/Db_Ayar.ini names the
// databases, usually on a Firebird server that other desks share.

#include "app/Application.h"
#include "platform/TerminationSignals.h"
#include "tests/desks/DeskDriver.h"

#include <QTextStream>

namespace {

// The headless platform says this for every window that opens; a desk opens
// thousands of forms, and the warnings that matter would drown in it.
QtMessageHandler standardHandler = nullptr;

void quietHeadlessPlatform(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (standardHandler)
        standardHandler(type, context, text);
    else
        QTextStream(stderr) << qFormatLogMessage(type, context, text) << Qt::endl;
}

}  // namespace

int main(int argc, char *argv[])
{
    standardHandler = qInstallMessageHandler(quietHeadlessPlatform);
    Application app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zt_desk FOLDER" << Qt::endl;
        return 2;
    }
    // The login window closes before the main window is the only one; the
    // desk ends when its driver says so, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    app.prepare();
    // An ending signal ends the desk; its driver's work is the test's.
    QObject::connect(platform::TerminationSignals::instance(), &platform::TerminationSignals::requested, &app,
                     [] { QCoreApplication::exit(1); });
    desks::DeskDriver desk(QString::fromLocal8Bit(argv[1]));
    desk.serve();
    return app.exec();
}
