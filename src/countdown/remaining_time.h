// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// The time left to the target, in whole seconds and in its parts. Counts are
// 64-bit: a target thousands of years ahead (the date field reaches 9999)
// neither wraps nor narrows.

struct RemainingParts
{
    qint64 days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Whole seconds from `from` to `to`, truncated toward zero; negative once
// `to` has passed.
qint64 seconds_until(const QDateTime &from, const QDateTime &to);

// The seconds left until `target` at `now`: never negative, 0 from the
// target's second on. Whatever shows a count takes it from here.
qint64 seconds_left(const QDateTime &now, const QDateTime &target);

// Splits a signed second count; every part truncates toward zero and so carries
// the sign of the count.
RemainingParts split_remaining(qint64 remaining_seconds);

// The remaining days as whole 24-hour periods.
qint64 remaining_days(qint64 remaining_seconds);
