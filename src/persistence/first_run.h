#pragma once

#include <QDateTime>
#include <QRect>
#include <QSize>

// The first June 30, 00:00:00 local time, that is still ahead of `now`.
QDateTime next_june_30(const QDateTime &now);

// The target a first run counts down to: the one it has, while that is still
// ahead of `now`; otherwise the next June 30, so that a new user never sees a
// count of negative days.
QDateTime first_run_target(const QDateTime &target, const QDateTime &now);

// The welcome page's start button on a screen of `screen`'s size.
QRect welcome_button_rect(QSize screen);
