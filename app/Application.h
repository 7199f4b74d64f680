#pragma once
// The program's application object and its run: title, translations, the
// login window, then the main window's event loop. main() and the tests that
// run the whole program share it.

#include <QApplication>

class Application : public QApplication {
public:
    Application(int &argc, char **argv);

    // Runs the program; returns its exit status (0 also after the login was
    // cancelled, or after an ending signal).
    int run();
    // What the windows need before any opens: the title, Qt's Turkish
    // texts, the icon, the font substitutes and every area's registrations.
    // run() does it first; a program that drives the windows itself calls it.
    void prepare();

    // Anything a handler lets escape reaches the general error box; the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;
};
