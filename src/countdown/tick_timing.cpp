// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/tick_timing.h"

#include <QHash>

namespace {

// The days RungTimes keeps before the newest one.
constexpr qint64 rung_days_kept_before = 2;

// Packs a local date and time of day into one count of seconds, dropping milliseconds. Dividing a
// key by 86400 gives back its Julian day, which RungTimes::add relies on to drop old days.
qint64 rung_key(const ListedSecond &listed)
{
    return listed.date.toJulianDay() * 86400 + listed.time.msecsSinceStartOfDay() / 1000;
}

} // namespace

int tick_period_seconds(int update_interval)
{
    // Adding 500 before the integer division rounds to nearest: 1499 gives 1 and 1500 gives 2,
    // while 499 gives 0, which the next line raises to 1.
    const int seconds = (update_interval + 500) / 1000;
    return seconds < 1 ? 1 : (seconds > max_tick_period_seconds ? max_tick_period_seconds : seconds);
}

int next_tick_delay(const QDateTime &now, int period_seconds)
{
    const qint64 ms = now.toMSecsSinceEpoch() % 1000;
    // The remainder is negative before the epoch: -300 becomes 700, so the value stays within 0 to
    // 999.
    const int into_second = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    // With a period of 1, a tick 250 ms into its second waits 754 ms, and one at 998 ms waits only
    // 6.
    return period_seconds * 1000 - into_second + tick_margin_ms;
}

bool RungTimes::contains(const ListedSecond &listed) const
{
    return keys.contains(rung_key(listed));
}

void RungTimes::add(const ListedSecond &listed)
{
    const qint64 day = listed.date.toJulianDay();
    if (keys.isEmpty() || day > newest_day) {
        newest_day = day;
        for (auto it = keys.begin(); it != keys.end();) {
            if (*it / 86400 < newest_day - rung_days_kept_before)
                it = keys.erase(it);
            else
                ++it;
        }
    }
    // A day already outside the kept range is not stored, since only a newer day triggers the
    // pruning above.
    if (day >= newest_day - rung_days_kept_before)
        keys.insert(rung_key(listed));
}

QList<ListedSecond> listed_seconds_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times,
                                       const RungTimes &rung, const QList<ClockSpan> &skipped)
{
    const qint64 now = current.toSecsSinceEpoch();
    qint64 seconds = 1;
    if (previous.isValid()) {
        const qint64 gap = now - previous.toSecsSinceEpoch();
        // Ticks at seconds 10 and 13 give a gap of 3, so 11, 12 and 13 are examined; a second tick
        // within the same second gives 0 and examines nothing.
        if (gap >= 0 && gap <= tick_gap_limit_seconds)
            seconds = gap;
    }
    // The seconds examined as the local clock names them, oldest first: the
    // instant moves back whole seconds, so that a change of summer time in
    // between gives each second its own name.
    QList<ListedSecond> examined;
    QSet<qint64> named;
    QHash<int, QList<qsizetype>> by_second_of_day;
    const auto within_skipped = [&skipped](qint64 second) {
        for (const ClockSpan &span : skipped)
            if (span.from.toSecsSinceEpoch() < second && second <= span.to.toSecsSinceEpoch())
                return true;
        return false;
    };
    for (qint64 k = seconds - 1; k >= 0; --k) {
        if (within_skipped(now - k))
            continue;
        const QDateTime at = current.addSecs(-k);
        const QTime exact = at.time();
        const ListedSecond second{at.date(), QTime(exact.hour(), exact.minute(), exact.second())};
        if (named.contains(rung_key(second)))
            continue; // the same name again (an hour repeated within the gap)
        named.insert(rung_key(second));
        by_second_of_day[second.time.msecsSinceStartOfDay() / 1000].append(examined.size());
        examined.append(second);
    }
    // Flags run parallel to `examined`, so a time listed twice marks its second once and the
    // result follows the clock's order, not the list's.
    QList<bool> listed(examined.size(), false);
    for (const QTime &time : times) {
        if (!time.isValid() || time.msec() != 0)
            continue;
        const auto found = by_second_of_day.constFind(time.msecsSinceStartOfDay() / 1000);
        if (found != by_second_of_day.constEnd())
            for (const qsizetype index : *found)
                listed[index] = true;
    }
    QList<ListedSecond> due;
    // `rung` is only read here; tick() adds what is returned.
    for (qsizetype i = 0; i < examined.size(); ++i)
        if (listed.at(i) && !rung.contains(examined.at(i)))
            due.append(examined.at(i));
    return due;
}
