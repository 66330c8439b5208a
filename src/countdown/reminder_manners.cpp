// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/reminder_manners.h"

namespace {

int guard_start_ms = dismiss_guard_default_ms;

} // namespace

DueReminder due_reminder_action(bool quiet, bool hold_enabled, bool full_screen)
{
    if (quiet)
        return DueReminder::Drop;
    if (hold_enabled && full_screen)
        return DueReminder::Hold;
    return DueReminder::Show;
}

HeldReminder held_reminder_action(const QDateTime &due, const QDateTime &now, bool full_screen, bool quiet)
{
    if (quiet)
        return HeldReminder::Drop;
    // Even while the full screen goes on: after the limit it could never come.
    if (due.secsTo(now) > held_reminder_limit_seconds)
        return HeldReminder::Drop;
    return full_screen ? HeldReminder::Keep : HeldReminder::Show;
}

QDateTime quiet_end(QuietSpan span, const QDateTime &now)
{
    // On a whole second, the one the menu and the label show: the tick looks
    // at listed times by whole seconds, and a second that starts after the
    // end is no longer quiet.
    const QDateTime second = now.addMSecs(-now.time().msec());
    switch (span) {
    case QuietSpan::HalfHour:
        return second.addSecs(30 * 60);
    case QuietSpan::Hour:
        return second.addSecs(60 * 60);
    case QuietSpan::UntilTomorrow:
        // The day's first moment as the calendar gives it: where the clock
        // jumps over midnight, the day begins at 01:00.
        return now.date().addDays(1).startOfDay();
    }
    return second;
}

bool reminders_quiet(const QDateTime &until, const QDateTime &now)
{
    return until.isValid() && now < until;
}

bool dismiss_allowed(qint64 shown_ms, qint64 now_ms, int guard_ms)
{
    return now_ms - shown_ms >= guard_ms;
}

int dismiss_guard_start_ms()
{
    return guard_start_ms;
}

void set_dismiss_guard_start_ms(int ms)
{
    guard_start_ms = ms;
}
