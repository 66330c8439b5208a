// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The reminder window's sizes and places on a screen, and the sounds of its
// flashes, kept free of widgets so that they can be checked directly.

// A screen fraction: computed in double precision and truncated toward zero.
int screen_fraction(int extent, double fraction);

// Pixel sizes of the countdown page at scale factor f.
struct CountdownFontSizes
{
    int text = 0;  // main text, "还剩" and the unit
    int small = 0; // small text line
    int days = 0;  // the number of days
};
CountdownFontSizes countdown_font_sizes(int screen_height, double factor);

// True while every pixel size at that factor is one the font accepts.
bool countdown_sizes_usable(int screen_height, double factor);

// Corner block i (0 top left, 1 top right, 2 bottom left, 3 bottom right).
QRect block_rect(int index, QSize screen);

// The countdown page's pieces as they measure at their fonts, and where the
// page puts them: the main text and "还剩" share their right edge, where the
// number starts, in a column as wide as the wider of the two (the red bar
// left of "还剩" included); the baseline of "还剩" lies `text_size` below
// that of the main text's last line (of `text_line_height`, its baseline
// `text_ascent` below its top), as "还剩" stood 0.2 of the screen's height
// below a Chinese main text of one line; the unit follows the
// number, the small text runs under "还剩", `small_indent` to the right (and
// under the number's baseline, `days_ascent` below its top), and
// the area of other countdowns (empty: none) comes under it all, centred.
// The page is as large as what it holds, its top the highest piece's.
struct CountdownPieceSizes
{
    QSize text, remaining, unit, days, small, red_bar;
    int text_line_height = 0;
    int text_ascent = 0;
    int remaining_ascent = 0;
    int days_ascent = 0;
    int text_size = 0;
    int small_indent = 0;
    QSize others;
    int others_gap = 0;
};
struct CountdownPiecePlaces
{
    QPoint text, remaining, unit, days, small, red_bar, others;
    QSize page;
};
CountdownPiecePlaces countdown_piece_places(const CountdownPieceSizes &sizes);

// The room the countdown page may take on a screen: its whole width, as the
// page always could, and its height but 0.02 of it at the top and bottom.
QSize countdown_room(QSize screen);

// The factor that makes a row of `row_width` at factor `factor` fit `room`,
// assuming widths grow with the fonts: never above `factor`.
double countdown_factor_for(double factor, int row_width, int room);

// Top-left position that centres a box of `size` on a screen of `screen`.
QPoint centred_position(QSize screen, QSize size);

// Which sounds flash k plays, d days before the target.
struct FlashSounds
{
    bool countdown = false;
    bool heartbeat = false;
    bool operator==(const FlashSounds &other) const
    {
        return countdown == other.countdown && heartbeat == other.heartbeat;
    }
};
FlashSounds flash_sounds(int days, int countdown_threshold, int heartbeat_threshold, int k);

// Whether a reminder d days before the target goes on to flash the blocks.
bool reminder_flashes(int days, int countdown_threshold);

// The linear gain a sound plays at for a volume of 0 to 100 %: the control is
// read as loudness, as people hear it, so that 50 % sounds about half as loud
// as 100 % (-10 dB) and 25 % about a quarter (-20 dB). 100 % plays the file
// as it is, 0 % is silent.
float sound_effect_volume(int percent);
