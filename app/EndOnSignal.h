#pragma once
// Ending the program on SIGTERM, SIGINT or SIGHUP (logout, shutdown, kill,
// Ctrl+C, a closed terminal) the way "Programdan Çıkış" → "Evet" ends it:
//   1. open windows end as their own cancelling button ends them (an entry
//      form's "İ&ptal" rolls its pending row back), message boxes are
//      answered as by Escape ("Hayır"), menus close; one window per step, so
//      each window's handler finishes before the next one is ended;
//   2. then the main window's exit: the company connection closed, the
//      visitor grid layouts stored, the event loop left with status 0.
// Firebird's client library, which catches SIGINT and SIGTERM too, is asked
// to leave the connections alone (the program closes them itself), and no
// lost connection is made again meanwhile. Should the program not be done
// in time (a call hanging on a server that went away), the process ends
// regardless, with status 1.

#include <QObject>

class EndOnSignal : public QObject {
    Q_OBJECT
public:
    explicit EndOnSignal(QObject *parent = nullptr);
    ~EndOnSignal() override;

private:
    void begin(int signalNumber);
    void step();
};
