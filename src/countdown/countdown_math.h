#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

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

// The bar's window: the part of the bar (global coordinates) that lies across
// the desktop, the bar's full height; the whole bar when none of it does.
QRect bar_window_rect(const QRect &bar, const QRect &desktop);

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

// The tick's period in whole seconds for a configured `update_interval` in
// milliseconds: rounded to the nearest second, at least one (the text changes
// once a second, and 0 would spin) and at most sixty (so that the catch-up of
// listed times never gives up between two ticks).
int tick_period_seconds(int update_interval);

// Milliseconds from `now` until the next tick: `period_seconds` wall-clock
// seconds on from the second `now` falls in, plus a small margin so that the
// tick lands just after the boundary. A tick that comes a little early (just
// before a boundary) is thus followed by one just after it.
int next_tick_delay(const QDateTime &now, int period_seconds);

// Margin of every tick past its wall-clock second, in milliseconds.
constexpr int tick_margin_ms = 4;

// Whether a listed time of day falls in one of the whole seconds a tick at
// `current` examines: every second after the one `previous` fell in, up to and
// including the current one. The first tick (`previous` invalid), a clock that
// went backwards and a gap of more than a minute examine the current second
// alone, so nothing is replayed after a suspend or a change of the clock.
bool listed_time_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times);

// The longest gap between two ticks, in seconds, whose seconds are all examined.
constexpr int tick_catch_up_seconds = 60;

// Characters [first, last) of two texts of one length that differ; empty
// (first == last) when they are equal.
struct CharSpan
{
    int first = 0;
    int last = 0;
};
CharSpan changed_chars(const QString &before, const QString &after);

// Characters [first, last) of the last run of digits in a text (the bar's
// seconds); both equal to the text's length when it holds no digit.
CharSpan last_digit_run(const QString &text);
