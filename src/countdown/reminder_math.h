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
// left of "还剩" included); the unit follows the number, the small text runs
// under "还剩", and the page is as large as what it holds.
struct CountdownPieceSizes
{
    QSize text, remaining, unit, days, small, red_bar;
};
struct CountdownPiecePlaces
{
    QPoint text, remaining, unit, days, small, red_bar;
    QSize page;
};
CountdownPiecePlaces countdown_piece_places(const CountdownPieceSizes &sizes, int screen_height);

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
