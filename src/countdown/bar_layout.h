// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <qnamespace.h>

#include <functional>

// The floating bar's text, place, size and look, kept free of widgets so
// that they can be checked directly.

struct BarUnits
{
    QString day;
    QString hour;
    QString minute;
    QString second;
};

// " " + lead + D + day + H + hour + M + minute + S + second.
QString bar_text(const QString &lead, qint64 remaining_seconds, const BarUnits &units);

// The bar's text with every digit written as 0: two texts of one shape differ
// in their digits only.
QString bar_text_shape(const QString &text);

// x of the floating bar: 1 centre, 2 right, anything else left.
int bar_x(int position, int screen_width, int bar_width);

// A connected screen by its name (as the system gives it) and its place on
// the desktop.
struct ScreenPlace
{
    QString name;
    QRect geometry;
};

// The screen the bar lies on: the one named `chosen` while it is connected;
// otherwise (none chosen, or that screen gone) the primary screen.
QRect bar_screen_rect(const QString &chosen, const QList<ScreenPlace> &screens, const QRect &primary);

// The entries of the bar's screen list: the primary screen first (an empty
// name), then every connected screen by its name and size, and a chosen
// screen that is not connected last, so that the list shows what is kept.
struct ScreenChoice
{
    QString text;
    QString name;
};
struct ScreenChoiceTexts
{
    QString primary;   // "主屏幕"
    QString connected; // "%1（%2×%3）": name, width, height
    QString absent;    // "%1（未连接）": name
};
QList<ScreenChoice> bar_screen_choices(const QString &chosen, const QList<ScreenPlace> &screens,
                                       const ScreenChoiceTexts &texts);

// The bar's window: the part of the bar (global coordinates) that lies across
// the desktop, the bar's full height; the whole bar when none of it does.
QRect bar_window_rect(const QRect &bar, const QRect &desktop);

// Font pixel size that goes with a bar height (0.618 of it, truncated).
int bar_font_pixel_size(int height);

// The bar's height is bounded: no lower than lets its font be the platform's
// font size (`platform_pixel_size`), no higher than a quarter of its
// screen's height (or that minimum, on a screen too low for it). Its corner
// radius lies between 0 and half its height.
int bar_min_height(int platform_pixel_size);
int bar_max_height(int screen_height, int min_height);
int bounded_bar_height(int height, int min_height, int max_height);
int bounded_bar_radius(int radius, int height);

// The lead text as a bar of at most `max_width` shows it: whole where the
// bar's text fits, else cut at its end with "…" (an empty lead where even
// that leaves no room); the time is never cut. `width_of` measures a text of
// the bar as it lays it out, the 20 px around it included.
QString bar_lead_that_fits(const QString &lead, const QString &time_text, int max_width,
                           const std::function<int(const QString &)> &width_of,
                           const std::function<QString(const QString &, int)> &elided);

// Style sheet of the bar's label once a radius has been applied.
QString bar_style_sheet(int radius);

// The bar's window flags on its layer: it has no input and never takes the
// keyboard, whatever its layer.
Qt::WindowFlags bar_window_flags(bool on_top);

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
