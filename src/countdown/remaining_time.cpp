// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/remaining_time.h"

qint64 seconds_until(const QDateTime &from, const QDateTime &to)
{
    return from.secsTo(to);
}

qint64 seconds_left(const QDateTime &now, const QDateTime &target)
{
    // An invalid time reads the same as a target already reached.
    if (!now.isValid() || !target.isValid())
        return 0;
    return qMax<qint64>(0, now.secsTo(target));
}

RemainingParts split_remaining(qint64 r)
{
    RemainingParts parts;
    parts.days = r / 86400;
    // 90061 gives 1 day, 1 hour, 1 minute and 1 second: each remainder drops the larger units
    // first, so the narrowed values stay small.
    parts.hours = static_cast<int>((r % 86400) / 3600);
    parts.minutes = static_cast<int>((r % 3600) / 60);
    parts.seconds = static_cast<int>(r % 60);
    return parts;
}

qint64 remaining_days(qint64 remaining_seconds)
{
    return remaining_seconds / 86400;
}
