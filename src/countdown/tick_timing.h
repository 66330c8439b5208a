// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTime>

// When the tick runs and which listed times of day it finds due.

// The longest tick, in seconds. A larger `update_interval` (the member holds
// up to 65535 ms) ticks once a minute: the bar shows seconds, and a minute
// keeps it within one of the truth.
constexpr int max_tick_period_seconds = 60;

// A gap between two ticks longer than this, in seconds, is taken for a
// suspend or a change of the clock, and only the current second is examined.
// Twice the longest tick: the first tick after the start (which examines from
// the start's second on) and a tick that comes a minute late still catch up.
constexpr int tick_gap_limit_seconds = 2 * max_tick_period_seconds;

// Margin of every tick past its wall-clock second, in milliseconds.
constexpr int tick_margin_ms = 4;

// The tick's period in whole seconds for a configured `update_interval` in
// milliseconds: rounded to the nearest second, at least one (the text changes
// once a second, and 0 would spin) and at most max_tick_period_seconds.
int tick_period_seconds(int update_interval);

// Milliseconds from `now` until the next tick: `period_seconds` wall-clock
// seconds on from the second `now` falls in, plus a small margin so that the
// tick lands just after the boundary. A tick that comes a little early (just
// before a boundary) is thus followed by one just after it.
int next_tick_delay(const QDateTime &now, int period_seconds);

// A listed time of day on the local date it came on: what rings once.
struct ListedSecond
{
    QDate date;
    QTime time;
    bool operator==(const ListedSecond &other) const
    {
        return date == other.date && time == other.time;
    }
};

// Which listed times of which days have rung (in memory only), so that none
// rings twice on one day when the clock goes back: NTP, a clock set by hand,
// a new time zone, the hour that the end of summer time repeats. Days are
// those of the local clock; the newest three days seen are kept (a change of
// time zone moves the date by two days at most), older ones are forgotten.
class RungTimes
{
public:
    bool contains(const ListedSecond &listed) const;
    void add(const ListedSecond &listed);
    int size() const
    {
        return int(keys.size());
    }

private:
    QSet<qint64> keys;
    qint64 newest_day = 0;
};

// A stretch of the clock: the seconds after `from`'s, up to and including
// `to`'s.
struct ClockSpan
{
    QDateTime from;
    QDateTime to;
};

// The listed times that ring at a tick at `current`: the time of day of
// every second that passed after the one `previous` fell in, up to and
// including the current one, on the local date of that second, less those
// `rung` holds and the seconds of the `skipped` spans (while the window was
// up). The seconds are those of the clock's count (since the epoch),
// so a change of summer time shifts no second: the repeated hour is examined
// again (and `rung` refuses its times), the skipped one never comes. The first
// tick without a `previous`, a clock that went back and a gap of more than
// tick_gap_limit_seconds examine the current second alone, so nothing is
// replayed after a suspend or a change of the clock. Invalid entries, and
// times with milliseconds, never match; each time comes once, oldest first.
QList<ListedSecond> listed_seconds_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times,
                                       const RungTimes &rung = RungTimes(), const QList<ClockSpan> &skipped = {});
