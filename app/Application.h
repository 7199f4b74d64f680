#pragma once
// The program's application object. Anything a handler lets escape reaches
// the general error box and the program goes on. Creating it sets up what
// the program entry needs before the login window: the title, Qt's Turkish
// texts, the font substitutes and every area's registrations.

#include <QApplication>

class ZiyaretciApplication : public QApplication {
public:
    ZiyaretciApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
