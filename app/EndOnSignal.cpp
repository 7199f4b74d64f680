#include "app/EndOnSignal.h"

#include "app/AnaForm.h"
#include "data/fb/ClientShutdown.h"
#include "data/fb/Firebird.h"
#include "platform/TerminationSignals.h"
#include "widgets/forms/ModalForm.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_ending{false};

// Time for a window's handler to finish and its event loop to unwind.
constexpr int StepMilliseconds = 30;
// What the orderly end may take at most.
constexpr auto Deadline = std::chrono::seconds(10);

void startDeadline()
{
    std::thread([] {
        std::this_thread::sleep_for(Deadline);
        static const char text[] = "Ziyaretci: program did not end in time after the signal; ending now.\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(1);
    }).detach();
}

}  // namespace

EndOnSignal::EndOnSignal(QObject *parent) : QObject(parent)
{
    platform::TerminationSignals &termination = platform::TerminationSignals::install();
    connect(&termination, &platform::TerminationSignals::requested, this, &EndOnSignal::begin);
    // Runs on the client library's thread: only hands the request over.
    db::takePartInClientShutdown([] { platform::TerminationSignals::request(0); });
}

EndOnSignal::~EndOnSignal() = default;

void EndOnSignal::begin(int)
{
    if (g_ending.exchange(true))
        return;
    // A connection lost from here on stays lost: the exit gives it up.
    db::Database::stopReconnecting();
    startDeadline();
    QTimer::singleShot(StepMilliseconds, this, &EndOnSignal::step);
}

void EndOnSignal::step()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    } else if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *form = qobject_cast<widgets::ModalForm *>(modal))
            form->cancelForEnd();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    } else {
        if (FRMANAFORM)
            FRMANAFORM->endProgram();
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(StepMilliseconds, this, &EndOnSignal::step);
}
