#pragma once
// The computer's clock and the operator's first day of the week, behind a
// seam so that period filters and entry times can be checked on fixed dates.

#include <QDateTime>
#include <optional>

namespace db {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime currentDateTime() const = 0;

    // The clock in use (the system clock unless a test installed another).
    static Clock &instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void setInstance(Clock *clock);
    // Local date and time now, from the clock in use.
    static QDateTime now() { return instance().currentDateTime(); }
    static QDate today() { return now().date(); }
};

class SystemClock : public Clock {
public:
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still at the moment it was given.
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime &moment = {}) : m_moment(moment) {}
    QDateTime currentDateTime() const override { return m_moment; }
    void set(const QDateTime &moment) { m_moment = moment; }
    void advance(qint64 seconds) { m_moment = m_moment.addSecs(seconds); }

private:
    QDateTime m_moment;
};

// Installs a fixed clock for the lifetime of the object, then puts back the
// clock that was in use before.
class ScopedFixedClock : public FixedClock {
public:
    explicit ScopedFixedClock(const QDateTime &moment);
    ~ScopedFixedClock() override;
    ScopedFixedClock(const ScopedFixedClock &) = delete;
    ScopedFixedClock &operator=(const ScopedFixedClock &) = delete;

private:
    Clock *m_previous;
};

// The first day of the week of the operator's regional settings (Monday for
// Turkish ones), unless overridden.
Qt::DayOfWeek firstDayOfWeek();
// Overrides the first day of the week; std::nullopt goes back to the locale's.
void setFirstDayOfWeek(std::optional<Qt::DayOfWeek> day);

}  // namespace db
