// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/bar_layout.h"

#include "countdown/remaining_time.h"

#include <cmath>

QString bar_text(const QString &lead, qint64 remaining_seconds, const BarUnits &units)
{
    const RemainingParts p = split_remaining(remaining_seconds);
    return QLatin1Char(' ') + lead + QString::number(p.days) + units.day + QString::number(p.hours) + units.hour +
           QString::number(p.minutes) + units.minute + QString::number(p.seconds) + units.second;
}

QString bar_text_shape(const QString &text)
{
    QString shape = text;
    for (QChar &c : shape) {
        // Only ASCII 1 to 9 are rewritten, so "1d23h" becomes "0d00h". Going from 9 to 10 adds a
        // character and so changes the shape.
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    }
    return shape;
}

// Counted from the screen's left edge: a 600 pixel bar on a 1920 pixel screen gets 660 or 1320. A
// bar wider than the screen gets a negative x.
int bar_x(int position, int screen_width, int bar_width)
{
    switch (position) {
    case 1:
        return (screen_width - bar_width) / 2;
    case 2:
        return screen_width - bar_width;
    default:
        return 0;
    }
}

QRect bar_screen_rect(const QString &chosen, const QList<ScreenPlace> &screens, const QRect &primary)
{
    if (!chosen.isEmpty()) {
        for (const ScreenPlace &screen : screens) {
            // A screen reporting an empty geometry is passed over, which leads to the primary one.
            if (screen.name == chosen && !screen.geometry.isEmpty())
                return screen.geometry;
        }
    }
    return primary;
}

QList<ScreenChoice> bar_screen_choices(const QString &chosen, const QList<ScreenPlace> &screens,
                                       const ScreenChoiceTexts &texts)
{
    QList<ScreenChoice> choices{{texts.primary, QString()}};
    // With no screen chosen nothing can be absent, so no extra entry is added.
    bool chosen_listed = chosen.isEmpty();
    for (const ScreenPlace &screen : screens) {
        // One pass: a name holding "%2" stays as it is.
        choices.append({texts.connected.arg(screen.name, QString::number(screen.geometry.width()),
                                            QString::number(screen.geometry.height())),
                        screen.name});
        chosen_listed = chosen_listed || screen.name == chosen;
    }
    if (!chosen_listed)
        choices.append({texts.absent.arg(chosen), chosen});
    return choices;
}

QRect bar_window_rect(const QRect &bar, const QRect &desktop)
{
    const int left = qMax(bar.left(), desktop.left());
    const int right = qMin(bar.right(), desktop.right());
    if (left > right)
        return bar;
    // QRect::right() is the last pixel inside, hence the + 1: a bar over 1800 to 2099 on a desktop
    // ending at 1919 keeps 120 pixels.
    return QRect(left, bar.top(), right - left + 1, bar.height());
}

int bar_font_pixel_size(int height)
{
    return static_cast<int>(height * 0.618);
}

int bar_min_height(int platform_pixel_size)
{
    // The smallest height whose 0.618 reaches the platform's size.
    int height = static_cast<int>(std::ceil(platform_pixel_size / 0.618));
    while (bar_font_pixel_size(height) < platform_pixel_size)
        ++height;
    return height;
}

int bar_max_height(int screen_height, int min_height)
{
    return qMax(min_height, screen_height / 4);
}

int bounded_bar_height(int height, int min_height, int max_height)
{
    return qBound(min_height, height, qMax(min_height, max_height));
}

int bounded_bar_radius(int radius, int height)
{
    return qBound(0, radius, height / 2);
}

QString bar_lead_that_fits(const QString &lead, const QString &time_text, int max_width,
                           const std::function<int(const QString &)> &width_of,
                           const std::function<QString(const QString &, int)> &elided)
{
    const auto text_with = [&time_text](const QString &shown) {
        return QLatin1Char(' ') + shown + time_text;
    };
    if (lead.isEmpty() || width_of(text_with(lead)) <= max_width)
        return lead;
    // The room the time leaves, narrowed until the whole text fits: a text's
    // width is not quite the sum of its parts' (kerning, fallback fonts).
    int room = max_width - width_of(text_with(QString()));
    while (room > 0) {
        const QString shown = elided(lead, room);
        if (!shown.isEmpty() && width_of(text_with(shown)) <= max_width)
            return shown;
        room -= qMax(1, room / 16);
    }
    return QString();
}

QString bar_style_sheet(int radius)
{
    return QStringLiteral("background: rgba(255, 255, 255, 0.75); border-radius: ") + QString::number(radius) +
           QStringLiteral("px; color: red;");
}

Qt::WindowFlags bar_window_flags(bool on_top)
{
    // Exactly one of the two layer hints is set.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
           (on_top ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint);
}

CharSpan changed_chars(const QString &before, const QString &after)
{
    const int n = qMin(before.size(), after.size());
    int first = 0;
    while (first < n && before[first] == after[first])
        ++first;
    // Texts of unequal length skip the loop below, so the span runs to the longer one's end: "9"
    // and "10" give {0, 2}.
    int last = qMax(before.size(), after.size());
    while (last > first && last <= n && before[last - 1] == after[last - 1])
        --last;
    return {first, last};
}

CharSpan last_digit_run(const QString &text)
{
    int last = text.size();
    while (last > 0 && !text[last - 1].isDigit())
        --last;
    if (last == 0)
        return {static_cast<int>(text.size()), static_cast<int>(text.size())};
    // For "3m07s" the end is 4 and the start moves back to 2, giving {2, 4}.
    int first = last;
    while (first > 0 && text[first - 1].isDigit())
        --first;
    return {first, last};
}
