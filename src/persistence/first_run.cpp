// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/first_run.h"

#include "countdown/reminder_math.h"

#include <cmath>

// Works out what a first start shows: a target date that is still ahead, and a welcome page sized
// and placed from the screen, the platform font and the text's own size.
QDateTime next_june_30(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime candidate(QDate(local.date().year(), 6, 30), QTime(0, 0));
    // Midnight of June 30 itself already counts as passed, so the result is strictly later than
    // `now`.
    if (candidate <= local)
        candidate = QDateTime(QDate(local.date().year() + 1, 6, 30), QTime(0, 0));
    return candidate;
}

QDateTime first_run_target(const QDateTime &target, const QDateTime &now)
{
    if (target.isValid() && target > now)
        return target;
    return next_june_30(now);
}

WelcomeFontSizes welcome_font_sizes(int platform_pixel_size)
{
    return {static_cast<int>(std::lround(platform_pixel_size * 10.0 / 3.0)),
            static_cast<int>(std::lround(platform_pixel_size * 5.0 / 3.0))};
}

QSize welcome_button_size(QSize screen, QSize hint)
{
    const int long_side = qMax(screen.width(), screen.height());
    const int short_side = qMin(screen.width(), screen.height());
    return QSize(qMax(hint.width() + 2 * hint.height(), screen_fraction(long_side, 0.1)),
                 qMax(hint.height() * 3 / 2, screen_fraction(short_side, 0.1)));
}

WelcomePlaces welcome_places(QSize screen, int greeting_height, QSize button, int gap)
{
    WelcomePlaces places;
    places.greeting_top = (screen.height() - greeting_height) / 2;
    int top = qMax(screen_fraction(screen.height(), 0.6), places.greeting_top + greeting_height + gap);
    // On a 1000 px high screen with an 800 px greeting, a 100 px button and a gap of 20, the
    // button would start at 920 and end at 1020, past 980; the pair then moves up to 40 and 860.
    if (top + button.height() > screen.height() - gap) {
        const int together = greeting_height + gap + button.height();
        places.greeting_top = qMax(0, (screen.height() - together) / 2);
        top = places.greeting_top + greeting_height + gap;
    }
    places.button = QRect(QPoint((screen.width() - button.width()) / 2, top), button);
    return places;
}
