#pragma once
// The program's application object and its run: title, translations, the
// login window, then the main window's event loop. main() and the tests that
// run the whole program share it.

#include <QApplication>

class Application : public QApplication {
public:
    Application(int &argc, char **argv);

    // What the program needs before its login window: the title, Qt's
    // Turkish texts, the icon, the font substitutes and every area's
    // registrations. run() does it first; a desk driven by tests calls it
    // and then drives the windows itself.
    void prepare();

    // Runs the program; returns its exit status (0 also after the login was
    // cancelled, or after an ending signal).
    int run();

    // Anything a handler lets escape reaches the general error box; the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;
};
