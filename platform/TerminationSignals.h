#pragma once
// The signals that end a program on a desktop: SIGTERM (logout, shutdown,
// kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal or session
// went away). The handler does only what a signal handler may: it writes the
// signal's number into a pipe. The event loop reads it and emits requested(),
// so the program ends in its own order on its own thread.
//
// install() once, early in main(), before any library that installs handlers
// of its own (Firebird's client library chains the handler it finds).

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers and the pipe; the object lives for the run.
    static TerminationSignals &install();
    // The installed object (null before install()).
    static TerminationSignals *instance();

    // Hands a request over from any thread, or from a signal handler: the
    // event loop emits requested(signalNumber). 0 stands for "a signal the
    // library caught, which one not known".
    static void request(int signalNumber);

    ~TerminationSignals() override;

signals:
    // Emitted on the event loop's thread, once per request.
    void requested(int signalNumber);

private:
    TerminationSignals();
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace platform
