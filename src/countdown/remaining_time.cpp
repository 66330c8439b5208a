/*
 * Reduces two moments to a signed second count, then cuts it by integer division: 90061 gives 1
 * day and 1:01:01.
 */
#include "countdown/remaining_time.h"

int seconds_until(const QDateTime &from, const QDateTime &to)
{
    return static_cast<int>(from.secsTo(to));
}

RemainingParts split_remaining(int r)
{
    RemainingParts parts;
    parts.days = r / 86400;
    parts.hours = (r % 86400) / 3600;
    parts.minutes = (r % 3600) / 60;
    parts.seconds = r % 60;
    return parts;
}

int remaining_days(int remaining_seconds)
{
    return remaining_seconds / 86400;
}
