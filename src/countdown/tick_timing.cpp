/*
 * Turns the configured interval into a delay aligned to the wall clock, and searches the seconds
 * since the previous tick for listed times.
 */
#include "countdown/tick_timing.h"

int tick_period_seconds(int update_interval)
{
    const int seconds = (update_interval + 500) / 1000;
    return seconds < 1 ? 1 : (seconds > tick_catch_up_seconds ? tick_catch_up_seconds : seconds);
}

int next_tick_delay(const QDateTime &now, int period_seconds)
{
    const qint64 ms = now.toMSecsSinceEpoch() % 1000;
    const int into_second = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    // With period 1, 250 ms into a second: 1000 - 250 + 4 = 754.
    return period_seconds * 1000 - into_second + tick_margin_ms;
}

bool listed_time_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times)
{
    const QTime exact = current.time();
    // Milliseconds are dropped because contains compares times exactly.
    const QTime second(exact.hour(), exact.minute(), exact.second());
    qint64 seconds = 1;
    if (previous.isValid()) {
        const qint64 gap = current.toSecsSinceEpoch() - previous.toSecsSinceEpoch();
        // A gap of 0 examines nothing, so a second tick within the same second finds no time
        // twice.
        if (gap >= 0 && gap <= tick_catch_up_seconds)
            seconds = gap;
    }
    // Newest first; QTime wraps around midnight, as the time of day does.
    for (qint64 k = 0; k < seconds; ++k) {
        if (times.contains(second.addSecs(static_cast<int>(-k))))
            return true;
    }
    return false;
}
