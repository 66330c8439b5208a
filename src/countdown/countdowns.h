// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The countdowns a class lives by, as pure functions of the clock: which of
// them show, what each one counts, and when that next changes. The first
// countdown is the one "config.ini" holds; the others come from the file
// "countdowns" beside it.

// One target with its texts. An empty text is one the countdown does not
// have: the words shown fall back to texts that name its date
// (countdown_texts.h).
struct Countdown
{
    QDateTime target;
    QString bar_text;      // before the time left on the floating bar
    QString reminder_text; // above the days on a reminder
    QString small_text;    // before the days under them
    bool operator==(const Countdown &other) const
    {
        return target == other.target && bar_text == other.bar_text && reminder_text == other.reminder_text &&
               small_text == other.small_text;
    }
    bool operator!=(const Countdown &other) const
    {
        return !(*this == other);
    }
};

// Where a countdown stands at a moment: before its target's second; from
// that second to the end of the target's (local) day; on a later day.
enum class CountdownPhase { Counting, TargetDay, Ended };

CountdownPhase countdown_phase(const QDateTime &target, const QDateTime &now);

// The first moment of the day after the target's day: where the clock jumps
// over midnight, the moment that day begins.
QDateTime end_of_target_day(const QDateTime &target);

// How the days left are counted. The stored forms of the key are the
// numbers; anything else counts whole 24-hour periods, as before the choice.
enum class DayCount {
    WholeDays = 0,     // whole 24-hour periods left
    CalendarDays = 1,  // calendar days from today's date to the target's date
    CountingToday = 2, // the same, today counted as one of them
};
DayCount day_count_from_stored(int stored);

// The days left at `now` as `count` counts them: never negative; 0 from the
// target's second on. Calendar days come from the dates, so a day of 23 or
// 25 hours (summer time) is one day. Bounded to the years the date field
// reaches (a few million days).
int countdown_days(const QDateTime &target, const QDateTime &now, DayCount count);

// Whether the bar shows the days alone under `count`: the calendar counts
// say how many days without hours (the evening before a morning exam is "1
// day" with 14 hours left, which the hours would contradict), and the
// days-only choice asks for it under the whole days' count.
bool bar_shows_days_only(DayCount count, bool days_only_chosen);

// The range of targets the date field offers and the program counts right:
// from 1753 (the Gregorian calendar everywhere the program is used) to the
// last second of 9999, the last year "yyyy" writes.
QDateTime earliest_target();
QDateTime latest_target();

// The countdowns that show at a moment, and until when that holds, so that
// a tick does no more than compare one time: the order and the next change
// are made again only when the clock reaches that change (or goes back
// before the moment they were made for), or the list changes.
struct CountdownSchedule
{
    // Indices into the list of every countdown that has not ended, nearest
    // first: those on their target's day (by target), then those still
    // counting (by target); equal targets keep their order in the list.
    QList<int> showing;
    // The moment this was made for, and the first moment it no longer holds:
    // the next target still ahead, or the end of a target's day (invalid:
    // nothing changes any more).
    QDateTime made_at;
    QDateTime next_change;
};

CountdownSchedule schedule_countdowns(const QList<Countdown> &countdowns, const QDateTime &now);

// Whether `schedule` still holds at `now`: a clock turned back before the
// moment it was made for may bring an ended countdown back.
bool schedule_holds(const CountdownSchedule &schedule, const QDateTime &now);

// With every countdown that has not ended shown in turn on the bar, each for
// `seconds_each` seconds of the wall clock: the position in `showing` that
// shows at `now` (0 with fewer than two). On whole seconds since the epoch,
// so that the turns are steady whenever the program started and whatever
// the tick's period.
int rotation_slot(const QDateTime &now, int count, int seconds_each);

// How long each countdown shows on the bar when they take turns.
constexpr int rotation_seconds = 5;

// How many countdowns after the nearest one a reminder names under it.
constexpr int other_countdowns_shown = 3;
