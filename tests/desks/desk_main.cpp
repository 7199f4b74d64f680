// zt_desk FOLDER: one desk of the program for tests and benches, run
// headless and driven through standard input (see DeskDriver.h). FOLDER
// stands for the program's folder: its Ayarlar/Db_Ayar.ini names the
// databases, usually on a Firebird server that other desks share.

#include "app/Application.h"
#include "tests/desks/DeskDriver.h"

#include <QTextStream>

int main(int argc, char *argv[])
{
    ZiyaretciApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zt_desk FOLDER" << Qt::endl;
        return 2;
    }
    // The login window closes before the main window is the only one; the
    // desk ends when its driver says so, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    desks::DeskDriver desk(QString::fromLocal8Bit(argv[1]));
    desk.serve();
    return app.exec();
}
