// SPDX-License-Identifier: GPL-3.0-or-later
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

// The welcome page's sizes. Its greeting and its button's text follow the
// platform's font (40 and 20 px at a 12 px platform font). The button is a
// tenth of the screen's long side wide and a tenth of its short side high
// (192 x 108 on a 1920 x 1080 screen either way round), and never smaller
// than its text needs (`hint`) with room around it; its top stands at 0.6 of
// the screen's height, or lower, `gap` under the greeting's last line.
struct WelcomeFontSizes
{
    int greeting = 0;
    int button = 0;
};
WelcomeFontSizes welcome_font_sizes(int platform_pixel_size);
QSize welcome_button_size(QSize screen, QSize hint);

// Where the greeting's lines (`greeting_height` tall) start and where the
// button goes: the greeting centred on the screen and the button under it,
// its top at 0.6 of the screen's height or `gap` under the greeting; where
// the two do not fit so, they stand together in the middle, `gap` apart.
struct WelcomePlaces
{
    int greeting_top = 0;
    QRect button;
};
WelcomePlaces welcome_places(QSize screen, int greeting_height, QSize button, int gap);
