#include "data/fb/ClientShutdown.h"

#include "data/fb/Firebird.h"

#include <QString>
#include <ibase.h>

namespace db {

namespace {

std::function<void()> g_onSignal;

// What a shutdown callback answers: go on, or stop the shutdown.
constexpr int GoOn = 0;
constexpr int Stop = 1;

int confirmShutdown(const int reason, const int, void *)
{
    if (reason != fb_shutrsn_signal || !g_onSignal)
        return GoOn;
    // The program ends in its own order: it closes the connections itself.
    g_onSignal();
    return Stop;
}

}  // namespace

void takePartInClientShutdown(std::function<void()> onSignal)
{
    const bool first = !g_onSignal;
    g_onSignal = std::move(onSignal);
    if (!first)
        return;
    ISC_STATUS_ARRAY status = {};
    if (fb_shutdown_callback(status, confirmShutdown, fb_shut_confirmation, nullptr) != 0)
        throw Error(QStringLiteral("fb_shutdown_callback: Firebird did not take the shutdown handler"));
}

}  // namespace db
