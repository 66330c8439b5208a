/*
 * Works out the date a first run counts down to and where the welcome page's button sits.
 */
#include "persistence/first_run.h"

#include "countdown/reminder_math.h"

QDateTime next_june_30(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime candidate(QDate(local.date().year(), 6, 30), QTime(0, 0));
    // At exactly June 30, 00:00 the candidate equals now, so `<=` moves on to next year.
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

QRect welcome_button_rect(QSize screen)
{
    return QRect(screen_fraction(screen.width(), 0.45), screen_fraction(screen.height(), 0.6),
                 screen_fraction(screen.width(), 0.1), screen_fraction(screen.height(), 0.1));
}
