/*
 * Turns termination signals into a Qt signal through a pipe. The constructor makes a non-blocking,
 * close-on-exec pipe, watches its read end with a QSocketNotifier and installs onTerminationSignal
 * for SIGTERM, SIGINT and SIGHUP. The handler and request() each write one byte holding the signal
 * number into the write end. readPipe() runs on the event loop, drains the pipe and emits
 * requested() once per byte. install() creates the single instance and parents it to the
 * application.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};
TerminationSignals *g_instance = nullptr;

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

void writeRequest(int signalNumber)
{
    // Before install() the pipe is not open, so a request is dropped.
    if (g_pipe[1] < 0)
        return;
    // The handler can interrupt any code, so errno is restored for it after write().
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds requests enough; nothing to do then.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

extern "C" void onTerminationSignal(int signalNumber)
{
    writeRequest(signalNumber);
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    // Without the pipe no request could reach the event loop, so the program stops here.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("TerminationSignals: pipe2 failed (%d)", errno);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers stay: a late signal only fills the pipe.
    g_instance = nullptr;
}

TerminationSignals &TerminationSignals::install()
{
    if (!g_instance)
        g_instance = new TerminationSignals;
    // The application object deletes the instance as its child when it is destroyed.
    g_instance->setParent(QCoreApplication::instance());
    return *g_instance;
}

TerminationSignals *TerminationSignals::instance()
{
    return g_instance;
}

void TerminationSignals::request(int signalNumber)
{
    writeRequest(signalNumber);
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    // The read end is non-blocking, so the loop ends once the pipe is empty and never stalls the
    // event loop. It reads up to 16 requests at a time.
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit requested(bytes[i]);
    }
}

}  // namespace platform
