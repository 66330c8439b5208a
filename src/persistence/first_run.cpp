#include "persistence/first_run.h"

QDateTime next_june_30(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime candidate(QDate(local.date().year(), 6, 30), QTime(0, 0));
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
