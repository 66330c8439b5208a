// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/countdowns.h"

#include <algorithm>
#include <limits>

#include "countdown/remaining_time.h"

// Works out from a target and a moment where a countdown stands, how many days it has left, which
// countdowns show and when that changes. countdown_phase is the base: schedule_countdowns keeps
// what it does not call ended, and end_of_target_day bounds the target's day for both. The
// functions share no state; a caller keeps the CountdownSchedule and asks schedule_holds before
// using it again.
CountdownPhase countdown_phase(const QDateTime &target, const QDateTime &now)
{
    if (!target.isValid())
        return CountdownPhase::Ended;
    if (now < target)
        return CountdownPhase::Counting;
    if (now < end_of_target_day(target))
        return CountdownPhase::TargetDay;
    return CountdownPhase::Ended;
}

QDateTime end_of_target_day(const QDateTime &target)
{
    return target.toLocalTime().date().addDays(1).startOfDay();
}

DayCount day_count_from_stored(int stored)
{
    switch (stored) {
    case 1:
        return DayCount::CalendarDays;
    case 2:
        return DayCount::CountingToday;
    default:
        return DayCount::WholeDays;
    }
}

int countdown_days(const QDateTime &target, const QDateTime &now, DayCount count)
{
    // An invalid time counts as no days, and from the target's second on the count stays 0, so
    // CountingToday does not add its one.
    if (!target.isValid() || !now.isValid() || !(now < target))
        return 0;
    qint64 days = 0;
    switch (count) {
    case DayCount::WholeDays:
        days = remaining_days(seconds_left(now, target));
        break;
    case DayCount::CalendarDays:
    case DayCount::CountingToday:
        // At 20:00 before a target at 10:00 the next day, this gives 1, and CountingToday makes it
        // 2, while WholeDays gives 0.
        days = now.toLocalTime().date().daysTo(target.toLocalTime().date());
        if (count == DayCount::CountingToday)
            ++days;
        break;
    }
    // Bounded while still 64 bits wide, so the narrowing cannot overflow.
    return static_cast<int>(qBound(qint64(0), days, qint64(std::numeric_limits<int>::max())));
}

bool bar_shows_days_only(DayCount count, bool days_only_chosen)
{
    return days_only_chosen || count != DayCount::WholeDays;
}

QDateTime earliest_target()
{
    return QDateTime(QDate(1753, 1, 1), QTime(0, 0));
}

QDateTime latest_target()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

// The result holds indices, not countdowns, so it fits only the list it was made from and must be
// made again when that list changes.
CountdownSchedule schedule_countdowns(const QList<Countdown> &countdowns, const QDateTime &now)
{
    CountdownSchedule schedule;
    schedule.made_at = now;
    for (int i = 0; i < countdowns.size(); ++i) {
        if (countdown_phase(countdowns.at(i).target, now) != CountdownPhase::Ended)
            schedule.showing.append(i);
    }
    // Targets on their day lie before any still ahead, so one order by
    // target puts them first.
    std::stable_sort(schedule.showing.begin(), schedule.showing.end(),
                     [&countdowns](int a, int b) { return countdowns.at(a).target < countdowns.at(b).target; });
    for (int i : std::as_const(schedule.showing)) {
        const QDateTime &target = countdowns.at(i).target;
        // Each countdown adds its own next step, its target or the end of that day, and the
        // earliest one ends the schedule.
        const QDateTime change = now < target ? target : end_of_target_day(target);
        if (!schedule.next_change.isValid() || change < schedule.next_change)
            schedule.next_change = change;
    }
    return schedule;
}

// Holds from made_at up to, but not including, next_change: at that very moment a phase has
// already changed.
bool schedule_holds(const CountdownSchedule &schedule, const QDateTime &now)
{
    if (!schedule.made_at.isValid() || now < schedule.made_at)
        return false;
    return !schedule.next_change.isValid() || now < schedule.next_change;
}

int rotation_slot(const QDateTime &now, int count, int seconds_each)
{
    if (count < 2 || seconds_each < 1 || !now.isValid())
        return 0;
    // Floor division, so that the turns are as steady before 1970.
    const qint64 span = qint64(seconds_each) * 1000;
    const qint64 ms = now.toMSecsSinceEpoch();
    // Division truncates toward zero, so a negative remainder needs one turn less: -1 ms with a
    // span of 5000 gives 0, then -1. With a count of 3 the slot is -1, moved up to 2 below.
    qint64 turn = ms / span;
    if (ms % span < 0)
        --turn;
    const qint64 slot = turn % count;
    return static_cast<int>(slot < 0 ? slot + count : slot);
}
