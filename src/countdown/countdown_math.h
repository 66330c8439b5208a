#pragma once

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>

// Pure arithmetic and text building of the countdown, kept free of widgets so
// that it can be checked directly.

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

struct BarUnits
{
    QString day;
    QString hour;
    QString minute;
    QString second;
};

// " " + lead + D + day + H + hour + M + minute + S + second.
QString bar_text(const QString &lead, int remaining_seconds, const BarUnits &units);

// The bar's text with every digit written as 0: two texts of one shape differ
// in their digits only.
QString bar_text_shape(const QString &text);

// x of the floating bar: 1 centre, 2 right, anything else left.
int bar_x(int position, int screen_width, int bar_width);

// Font pixel size that goes with a bar height (0.618 of it, truncated).
int bar_font_pixel_size(int height);

// Style sheet of the bar's label once a radius has been applied.
QString bar_style_sheet(int radius);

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
