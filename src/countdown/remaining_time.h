#pragma once

#include <QDateTime>

// The time left to the target, in whole seconds and in its parts.

struct RemainingParts
{
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Whole seconds from `from` to `to`, narrowed to 32 bits like the stored member.
int seconds_until(const QDateTime &from, const QDateTime &to);

// Splits a signed second count; every part truncates toward zero and so carries
// the sign of the count.
RemainingParts split_remaining(int remaining_seconds);

// The remaining days as the reminder uses them.
int remaining_days(int remaining_seconds);
