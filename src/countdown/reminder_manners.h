// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// When a reminder that falls due comes, waits or is left out: over a
// full-screen program, during a quiet time, and in the first moment of its
// countdown page. Pure decisions; the main object feeds them its clock.

// How long a reminder held over full-screen work may still come late.
constexpr int held_reminder_limit_seconds = 10 * 60;

// How long the countdown page ignores clicks after it came: a click already on
// its way when the page appeared does not end it unseen.
constexpr int dismiss_guard_default_ms = 1000;

enum class DueReminder {
    Show, // the reminder comes now
    Hold, // it waits for the full screen to end
    Drop, // it does not come (reminders are quiet)
};

// A reminder falls due. `full_screen` is whether another program's window is
// full screen (only asked for when holding is on).
DueReminder due_reminder_action(bool quiet, bool hold_enabled, bool full_screen);

enum class HeldReminder {
    Keep, // the full screen goes on, and there is still time
    Show, // the full screen ended in time
    Drop, // too late, or reminders were made quiet meanwhile
};

// A reminder held since `due`, looked at `now`. It comes when the full screen
// ends within held_reminder_limit_seconds of its time, the limit included; a
// clock turned back counts as no time passed.
HeldReminder held_reminder_action(const QDateTime &due, const QDateTime &now, bool full_screen, bool quiet);

enum class QuietSpan {
    HalfHour,
    Hour,
    UntilTomorrow, // the start of the next day (midnight, where it exists)
};

// The end of a quiet time chosen at `now`, on a whole second.
QDateTime quiet_end(QuietSpan span, const QDateTime &now);

// Whether reminders are quiet at `now` (an invalid `until`: never).
bool reminders_quiet(const QDateTime &until, const QDateTime &now);

// Whether a click at `now_ms` on a countdown page that came at `shown_ms`
// (both on one monotonic clock) may end it.
bool dismiss_allowed(qint64 shown_ms, qint64 now_ms, int guard_ms);

// The guard length new main objects start with. Tests that click a reminder
// away at once set it to zero; the program never changes it.
int dismiss_guard_start_ms();
void set_dismiss_guard_start_ms(int ms);
