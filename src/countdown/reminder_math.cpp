// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/reminder_math.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

int screen_fraction(int extent, double fraction)
{
    return static_cast<int>(extent * fraction);
}

CountdownFontSizes countdown_font_sizes(int screen_height, double factor)
{
    CountdownFontSizes sizes;
    sizes.text = static_cast<int>(screen_height * 0.2 * factor);
    sizes.small = static_cast<int>(screen_height * 0.05 * factor);
    sizes.days = static_cast<int>(screen_height * 0.5 * factor);
    return sizes;
}

bool countdown_sizes_usable(int screen_height, double factor)
{
    const CountdownFontSizes s = countdown_font_sizes(screen_height, factor);
    // The small text runs out first: at height 1080 and factor 0.018 it is 0.97, cut to 0, while
    // the main text still gets 3.
    return s.text > 0 && s.small > 0 && s.days > 0;
}

QRect block_rect(int index, QSize screen)
{
    const int w = screen.width();
    const int h = screen.height();
    const int side = screen_fraction(h, 0.1);
    const int near = screen_fraction(h, 0.05);
    // The block's 0.1 of the height plus a 0.05 margin: on 1920x1080 it starts at 1758, is 108
    // wide and leaves 54, as on the left.
    const int right = static_cast<int>(w - 0.15 * h);
    const int bottom = screen_fraction(h, 0.85);
    const bool is_right = index == 1 || index == 3;
    const bool is_bottom = index == 2 || index == 3;
    return QRect(is_right ? right : near, is_bottom ? bottom : near, side, side);
}

CountdownPiecePlaces countdown_piece_places(const CountdownPieceSizes &s)
{
    CountdownPiecePlaces p;
    const int column = std::max(s.text.width(), s.remaining.width() + s.red_bar.width());
    p.text = QPoint(column - s.text.width(), 0);
    // Only the last line counts: three lines of 100 with an ascent of 80 give 300 - 100 + 80 =
    // 280.
    const int last_baseline = s.text.height() - s.text_line_height + s.text_ascent;
    p.remaining = QPoint(column - s.remaining.width(), last_baseline + s.text_size - s.remaining_ascent);
    // A fifth of the number's box hangs below the bottom of "还剩"; a tall number gets a negative y
    // here, which the shift by `top` undoes.
    p.days = QPoint(column, p.remaining.y() + s.remaining.height() - (4 * s.days.height()) / 5);
    p.unit = QPoint(p.days.x() + s.days.width(), p.remaining.y());
    // Clear of the number's ink, which ends on its baseline.
    const int under_the_number = p.days.y() + s.days_ascent + std::max(2, s.text_size / 16);
    p.small =
        QPoint(p.remaining.x() + s.small_indent, std::max(p.remaining.y() + s.remaining.height(), under_the_number));
    p.red_bar = QPoint(p.remaining.x() - s.red_bar.width(), p.remaining.y() + s.small.height());
    // The other countdowns count towards the width, so centring them below cannot give a negative
    // x.
    const int right = std::max({p.unit.x() + s.unit.width(), p.small.x() + s.small.width(), s.others.width()});
    // The number stands higher than the main text when it is the taller.
    const int top = std::min(0, p.days.y());
    const int bottom = std::max({p.small.y() + s.small.height(), p.days.y() + s.days.height(),
                                 p.red_bar.y() + s.red_bar.height(), p.remaining.y() + s.remaining.height()});
    p.others = QPoint((right - s.others.width()) / 2, bottom + (s.others.isEmpty() ? 0 : s.others_gap));
    const int page_bottom = s.others.isEmpty() ? bottom : p.others.y() + s.others.height();
    // One shift for every piece keeps their spacing; the page's height below must take off the
    // same `top`.
    for (QPoint *place : {&p.text, &p.remaining, &p.unit, &p.days, &p.small, &p.red_bar, &p.others})
        place->ry() -= top;
    p.page = QSize(right, page_bottom - top);
    return p;
}

QSize countdown_room(QSize screen)
{
    // Each margin is cut to whole pixels before doubling: a height of 1080 loses 2 * 21 and leaves
    // 1038.
    return QSize(screen.width(), screen.height() - 2 * screen_fraction(screen.height(), 0.02));
}

double countdown_factor_for(double factor, int row_width, int room)
{
    if (row_width <= room || row_width <= 0)
        return factor;
    // A row of 2400 at factor 1.0 in a room of 1920 gives 0.8; multiplying by the double first
    // avoids an integer division.
    return factor * room / row_width;
}

QPoint centred_position(QSize screen, QSize size)
{
    return QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

FlashSounds flash_sounds(int days, int countdown_threshold, int heartbeat_threshold, int k)
{
    FlashSounds sounds;
    // Tested first, so that days within both thresholds get the heartbeat too; it joins on odd k
    // only, the countdown sound on each flash.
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

float sound_effect_volume(int percent)
{
    // Clamped before the power, whose base is then 0 to 1; 50 gives a gain of about 0.32.
    const double v = qBound(0, percent, 100) / 100.0;
    // Loudness halves with every 10 dB less, so a level of 10 * log2(v) dB
    // sounds v times as loud: an amplitude of 10^(log2(v) / 2), which is
    // v^(log2(10) / 2). 100 % is 0 dB, 50 % is -10 dB, 25 % is -20 dB, and 0 %
    // is silence.
    return static_cast<float>(std::pow(v, std::log2(10.0) / 2.0));
}
