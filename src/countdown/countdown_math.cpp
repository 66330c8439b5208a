/*
 * Does the countdown's arithmetic: splitting the remaining seconds, building the bar's text,
 * sizing the page and timing the ticks. Everything is computed from the arguments, with no state
 * between calls. For the ticks, tick_period_seconds() gives the period that next_tick_delay()
 * takes, and listed_time_due() looks back over the seconds since the previous tick; both the
 * period and the look-back are bounded by tick_catch_up_seconds.
 */
#include "countdown/countdown_math.h"

int seconds_until(const QDateTime &from, const QDateTime &to)
{
    // Negative once `to` lies before `from`.
    return static_cast<int>(from.secsTo(to));
}

RemainingParts split_remaining(int r)
{
    // 93784 gives 1 day, 2 hours, 3 minutes and 4 seconds; -3661 gives 0, -1, -1 and -1.
    RemainingParts parts;
    parts.days = r / 86400;
    parts.hours = (r % 86400) / 3600;
    parts.minutes = (r % 3600) / 60;
    parts.seconds = r % 60;
    return parts;
}

int remaining_days(int remaining_seconds)
{
    // Less than a day past the target still counts as day 0, since -1 / 86400 is 0.
    return remaining_seconds / 86400;
}

QString bar_text(const QString &lead, int remaining_seconds, const BarUnits &units)
{
    const RemainingParts p = split_remaining(remaining_seconds);
    return QLatin1Char(' ') + lead + QString::number(p.days) + units.day + QString::number(p.hours)
           + units.hour + QString::number(p.minutes) + units.minute + QString::number(p.seconds)
           + units.second;
}

QString bar_text_shape(const QString &text)
{
    QString shape = text;
    for (QChar &c : shape) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    }
    return shape;
}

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

QRect bar_window_rect(const QRect &bar, const QRect &desktop)
{
    // Only the horizontal extent is clipped; top and height stay the bar's own.
    const int left = qMax(bar.left(), desktop.left());
    const int right = qMin(bar.right(), desktop.right());
    if (left > right)
        return bar;
    return QRect(left, bar.top(), right - left + 1, bar.height());
}

int bar_font_pixel_size(int height)
{
    return static_cast<int>(height * 0.618);
}

QString bar_style_sheet(int radius)
{
    return QStringLiteral("background: rgba(255, 255, 255, 0.75); border-radius: ")
           + QString::number(radius) + QStringLiteral("px; color: red;");
}

int screen_fraction(int extent, double fraction)
{
    return static_cast<int>(extent * fraction);
}

CountdownFontSizes countdown_font_sizes(int screen_height, double factor)
{
    CountdownFontSizes sizes;
    // A screen 1080 high at factor 1 gives 216, 54 and 540.
    sizes.text = static_cast<int>(screen_height * 0.2 * factor);
    sizes.small = static_cast<int>(screen_height * 0.05 * factor);
    sizes.days = static_cast<int>(screen_height * 0.5 * factor);
    return sizes;
}

bool countdown_sizes_usable(int screen_height, double factor)
{
    const CountdownFontSizes s = countdown_font_sizes(screen_height, factor);
    // The small text reaches 0 first: at height 1080 and factor 0.01 it is 0 while the days still
    // get 5.
    return s.text > 0 && s.small > 0 && s.days > 0;
}

QRect block_rect(int index, QSize screen)
{
    const int w = screen.width();
    const int h = screen.height();
    // Sizes and margins all derive from the height, so blocks are square and margins equal. On
    // 1920 x 1080 the side is 108, near 54, right 1758 and bottom 918, which leaves 54 pixels
    // beyond the far blocks too.
    const int side = screen_fraction(h, 0.1);
    const int near = screen_fraction(h, 0.05);
    const int right = static_cast<int>(w - 0.15 * h);
    const int bottom = screen_fraction(h, 0.85);
    const bool is_right = index == 1 || index == 3;
    const bool is_bottom = index == 2 || index == 3;
    return QRect(is_right ? right : near, is_bottom ? bottom : near, side, side);
}

QPoint centred_position(QSize screen, QSize size)
{
    return QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

FlashSounds flash_sounds(int days, int countdown_threshold, int heartbeat_threshold, int k)
{
    FlashSounds sounds;
    // Tested first, so these days get the countdown sound even if the other threshold is lower.
    // The heartbeat joins on odd k only.
    if (days <= heartbeat_threshold) {
        sounds.countdown = true;
        sounds.heartbeat = k % 2 == 1;
    } else if (days <= countdown_threshold) {
        sounds.countdown = true;
    }
    return sounds;
}

bool reminder_flashes(int days, int countdown_threshold)
{
    return days <= countdown_threshold;
}

int tick_period_seconds(int update_interval)
{
    // 1499 ms rounds to 1 second and 1500 ms to 2; 0 is raised to 1, and 90000 ms is cut to 60.
    const int seconds = (update_interval + 500) / 1000;
    return seconds < 1 ? 1 : (seconds > tick_catch_up_seconds ? tick_catch_up_seconds : seconds);
}

int next_tick_delay(const QDateTime &now, int period_seconds)
{
    const qint64 ms = now.toMSecsSinceEpoch() % 1000;
    // The remainder is negative for times before 1970: -250 means 750 ms into the second.
    const int into_second = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    // With a period of 1, 300 ms into a second gives 704 ms, and 998 ms gives 6; both land 4 ms
    // past the next boundary.
    return period_seconds * 1000 - into_second + tick_margin_ms;
}

bool listed_time_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times)
{
    const QTime exact = current.time();
    // Milliseconds are dropped because the list is searched for exact equality.
    const QTime second(exact.hour(), exact.minute(), exact.second());
    qint64 seconds = 1;
    if (previous.isValid()) {
        const qint64 gap = current.toSecsSinceEpoch() - previous.toSecsSinceEpoch();
        // A gap of 0 means this second was already examined, so the loop does not run and a time
        // is not reported twice. A gap of 3 at 08:00:02 tests :02, :01 and :00.
        if (gap >= 0 && gap <= tick_catch_up_seconds)
            seconds = gap;
    }
    // Newest first; QTime wraps around midnight, as the time of day does.
    for (qint64 k = 0; k < seconds; ++k) {
        if (times.contains(second.addSecs(static_cast<int>(-k))))
            return true;
    }
    return false;
}

CharSpan changed_chars(const QString &before, const QString &after)
{
    const int n = qMin(before.size(), after.size());
    int first = 0;
    while (first < n && before[first] == after[first])
        ++first;
    int last = qMax(before.size(), after.size());
    // Stopping at `first` keeps the span from turning negative: equal texts end with both at their
    // length.
    while (last > first && last <= n && before[last - 1] == after[last - 1])
        --last;
    return {first, last};
}

CharSpan last_digit_run(const QString &text)
{
    int last = text.size();
    while (last > 0 && !text[last - 1].isDigit())
        --last;
    // Without a digit the span is empty and sits at the end of the text.
    if (last == 0)
        return {static_cast<int>(text.size()), static_cast<int>(text.size())};
    int first = last;
    while (first > 0 && text[first - 1].isDigit())
        --first;
    return {first, last};
}
