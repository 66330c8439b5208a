// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <utility>

#include "countdown/remaining_time.h"
#include "countdown/tick_timing.h"

void Vorlix2::tick()
{
    now = current_date_time();
    // Re-armed for the next wall-clock second at once, so that the work below
    // (or a late event loop) never shifts the phase of later ticks.
    update_timer->start(next_tick_delay(now, tick_period));
    follow_countdowns();
    if (is_show_SmallWindow)
        update_SmallWindow();
    // Every second since the previous tick is examined, so a late tick (or a
    // tick of a minute) still starts a reminder whose second it jumped over;
    // seconds that pass while the window is up (a reminder, the settings or
    // welcome page) are skipped.
    const QDateTime previous = previous_tick;
    previous_tick = now;
    // A quiet time ends on the clock the tick reads, not on a timer of its own.
    if (quiet_until.isValid() && !reminders_quiet(quiet_until, now))
        resume_reminders();
    const QList<ClockSpan> window_was_up = std::exchange(window_up_spans, {});
    QList<ListedSecond> due;
    if (is_show_BigWindow && !BigWindow->isVisible())
        due = listed_seconds_due(previous, now, timelist, rung_times, window_was_up);
    if (!due.isEmpty()) {
        // One reminder answers every time it found; each has rung for its
        // day, shown, held or kept quiet alike.
        for (const ListedSecond &listed : std::as_const(due))
            rung_times.add(listed);
        offer_reminder();
    } else {
        settle_held_reminder();
    }
    update_tray_tooltip();
    if (settings_page->isVisible())
        update_next_reminder_label();
}

// The seconds while the window is up are skipped by the next tick that finds
// it gone: it examines those before it came and after it went.
void Vorlix2::tick_window_event(QObject *watched, QEvent *event)
{
    if (watched != BigWindow)
        return;
    if (event->type() == QEvent::Show && !window_up_since.isValid()) {
        window_up_since = current_date_time();
    } else if (event->type() == QEvent::Hide && window_up_since.isValid()) {
        window_up_spans.append(ClockSpan{window_up_since, current_date_time()});
        window_up_since = QDateTime();
    }
}
