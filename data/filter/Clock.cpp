#include "data/filter/Clock.h"

#include <QLocale>

namespace db {

namespace {
SystemClock g_systemClock;
Clock *g_clock = nullptr;
std::optional<Qt::DayOfWeek> g_firstDayOfWeek;
}  // namespace

Clock &Clock::instance()
{
    return g_clock ? *g_clock : g_systemClock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}

ScopedFixedClock::ScopedFixedClock(const QDateTime &moment)
    : FixedClock(moment), m_previous(g_clock)
{
    Clock::setInstance(this);
}

ScopedFixedClock::~ScopedFixedClock()
{
    if (g_clock == this)
        Clock::setInstance(m_previous);
}

Qt::DayOfWeek firstDayOfWeek()
{
    if (g_firstDayOfWeek)
        return *g_firstDayOfWeek;
    // The system locale, not QLocale(): the process default is set to a
    // number-format locale at start and says nothing about the operator's week.
    return QLocale::system().firstDayOfWeek();
}

void setFirstDayOfWeek(std::optional<Qt::DayOfWeek> day)
{
    g_firstDayOfWeek = day;
}

}  // namespace db
