// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include "countdown/countdown_texts.h"
#include "countdown/countdowns.h"
#include "countdown/remaining_time.h"

// The first countdown, as "config.ini" holds it: its texts as stored, empty
// ones too.
Countdown Vorlix2::first_countdown() const
{
    return {targetDateTime, SmallWindow_text, BigWindow_text, BigWindow_small_text};
}

DayCount Vorlix2::chosen_day_count() const
{
    return day_count_from_stored(day_count);
}

// The list changed (a read or an edit of the file, a load, a change of the
// first countdown, of the language): what shows is made again at the next
// look.
void Vorlix2::countdowns_changed()
{
    shown_countdowns.clear();
    shown_countdowns.reserve(file_countdowns.size() + 1);
    shown_countdowns.append(first_countdown());
    for (const Countdown &countdown : std::as_const(file_countdowns))
        shown_countdowns.append(with_texts_naming_date(countdown, countdown_texts));
    countdown_schedule = CountdownSchedule();
    tray_tooltip_valid = false;
    refresh_countdowns_editor();
}

// The texts that name a date, and every word of the countdowns, follow the
// interface language.
void Vorlix2::countdown_language_changed()
{
    countdown_texts = countdown_words();
    countdowns_changed();
}

// At every tick, and before a reminder: the first countdown is the members'
// (a load, a hand edit merged, the page's fields change them without telling
// the list), and the schedule holds until its next change. Either costs a
// few comparisons; only a change makes them again.
void Vorlix2::follow_countdowns()
{
    if (shown_countdowns.isEmpty() || shown_countdowns.first() != first_countdown())
        countdowns_changed();
    if (!schedule_holds(countdown_schedule, now)) {
        countdown_schedule = schedule_countdowns(shown_countdowns, now);
        tray_tooltip_valid = false;
        // A countdown's day came or ended: the page marks it.
        refresh_countdowns_editor();
    }
    const int nearest = nearest_countdown();
    remaining_seconds = nearest < 0 ? 0 : seconds_left(now, shown_countdowns.at(nearest).target);
}

int Vorlix2::nearest_countdown() const
{
    return countdown_schedule.showing.isEmpty() ? -1 : countdown_schedule.showing.first();
}

// The nearest countdown; with SmallWindow_rotate, each that has not ended in
// turn, rotation_seconds each.
int Vorlix2::bar_countdown() const
{
    const QList<int> &showing = countdown_schedule.showing;
    if (showing.isEmpty())
        return -1;
    if (!SmallWindow_rotate)
        return showing.first();
    return showing.at(rotation_slot(now, int(showing.size()), rotation_seconds));
}
