// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown's arithmetic and text building, without any widget
// (docs/testing.md, "tst_countdown_math").

#include <QDateTime>
#include <QTest>

#include <climits>

#include "countdown/bar_layout.h"
#include "countdown/remaining_time.h"
#include "countdown/reminder_math.h"
#include "countdown/tick_timing.h"
#include "fixture.h"

namespace {

// Each row holds inputs and the results worked out by hand for them, and the test slot of the same
// name passes the inputs to one countdown function and compares. The rows cover splitting and
// formatting a remaining time, placing and sizing the bar and the large countdown, choosing
// reminder sounds, and timing ticks. The tests for listed times go further: they pass tick times
// in as arguments and carry a RungTimes record from call to call, so a clock that stands still,
// jumps or runs back can be played through without waiting.
const BarUnits chinese_units{QStringLiteral("天"), QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒 ")};

} // namespace

// Qt Test runs the private slots as test functions and pairs each with the slot of the same name
// plus "_data", which fills its table first. The two names must therefore change together: a table
// whose name no longer matches is not found, and QFETCH then has no column to read. Column names
// and types must likewise agree between addColumn and QFETCH.
class tst_countdown_math : public QObject
{
    Q_OBJECT

private slots:
    void split_remaining_gives_signed_parts_data();
    void split_remaining_gives_signed_parts();
    void remaining_days_truncates_toward_zero_data();
    void remaining_days_truncates_toward_zero();
    void seconds_until_truncates_in_64_bits_data();
    void seconds_until_truncates_in_64_bits();
    void bar_text_writes_every_part_data();
    void bar_text_writes_every_part();
    void bar_x_follows_position_data();
    void bar_x_follows_position();
    void bar_window_is_the_part_on_the_desktop_data();
    void bar_window_is_the_part_on_the_desktop();
    void bar_font_pixel_size_is_truncated_golden_ratio_data();
    void bar_font_pixel_size_is_truncated_golden_ratio();
    void bar_style_sheet_carries_radius();
    void screen_fraction_truncates_data();
    void screen_fraction_truncates();
    void block_rect_keeps_corners_data();
    void block_rect_keeps_corners();
    void countdown_font_sizes_follow_screen_height_data();
    void countdown_font_sizes_follow_screen_height();
    void countdown_sizes_usable_ends_the_shrink_data();
    void countdown_sizes_usable_ends_the_shrink();
    void tick_period_seconds_never_spins_data();
    void tick_period_seconds_never_spins();
    void next_tick_delay_lands_after_the_second_data();
    void next_tick_delay_lands_after_the_second();
    void listed_seconds_due_examine_seconds_since_previous_tick_data();
    void listed_seconds_due_examine_seconds_since_previous_tick();
    void seconds_while_the_window_was_up_are_skipped_data();
    void seconds_while_the_window_was_up_are_skipped();
    void clock_going_back_rings_each_time_once_data();
    void clock_going_back_rings_each_time_once();
    void rung_times_keep_the_newest_three_days();
    void changed_chars_spans_the_differences_data();
    void changed_chars_spans_the_differences();
    void last_digit_run_finds_the_seconds_data();
    void last_digit_run_finds_the_seconds();
    void centred_position_truncates_toward_zero_data();
    void centred_position_truncates_toward_zero();
    void flash_sounds_follow_thresholds_data();
    void flash_sounds_follow_thresholds();
};

// Every nonzero part carries the sign of the whole count, so the time after the target mirrors the
// time before it. For 157692345 the parts are 1825 days (157680000 s) and a rest of 12345 s, which
// is 3 h 25 min 45 s.
void tst_countdown_math::split_remaining_gives_signed_parts_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");

    QTest::newRow("1d 2h 3m 4s before") << day + 2 * hour + 3 * minute + 4 << 1 << 2 << 3 << 4;
    QTest::newRow("5h 7s before") << 5 * hour + 7 << 0 << 5 << 0 << 7;
    QTest::newRow("last second of a day") << day - 1 << 0 << 23 << 59 << 59;
    QTest::newRow("exactly one day") << day << 1 << 0 << 0 << 0;
    QTest::newRow("at the target") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("one second after") << -1 << 0 << 0 << 0 << -1;
    QTest::newRow("thirty seconds after") << -30 << 0 << 0 << 0 << -30;
    QTest::newRow("1d 2h 3m 4s after") << -(day + 2 * hour + 3 * minute + 4) << -1 << -2 << -3 << -4;
    QTest::newRow("exactly one day after") << -day << -1 << 0 << 0 << 0;
    QTest::newRow("five years before") << 157692345 << 1825 << 3 << 25 << 45;
    QTest::newRow("five years after") << -157692345 << -1825 << -3 << -25 << -45;
    QTest::newRow("largest 32-bit count") << INT_MAX << 24855 << 3 << 14 << 7;
    // INT_MIN has no positive counterpart in 32 bits, so a split that negated the count first and
    // put the sign back later would overflow here. The seconds are -8, not the mirror of the -7
    // that -INT_MAX would give.
    QTest::newRow("smallest 32-bit count") << INT_MIN << -24855 << -3 << -14 << -8;
}

// Besides comparing each part, the test puts the parts together again. The products are widened to
// qint64 first, so a wrong part shows up as a wrong sum and not as an overflow of int.
void tst_countdown_math::split_remaining_gives_signed_parts()
{
    QFETCH(int, remaining);
    QFETCH(int, days);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);

    const RemainingParts parts = split_remaining(remaining);
    QCOMPARE(parts.days, days);
    QCOMPARE(parts.hours, hours);
    QCOMPARE(parts.minutes, minutes);
    QCOMPARE(parts.seconds, seconds);
    // The parts always add up to the count again.
    QCOMPARE(qint64(parts.days) * day + qint64(parts.hours) * hour + qint64(parts.minutes) * minute + parts.seconds,
             qint64(remaining));
}

// The day count moves only when a full day is complete on either side of the target. From one
// second short of a day before it to one second short of a day after it the result is 0, so zero
// covers almost two days.
void tst_countdown_math::remaining_days_truncates_toward_zero_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("days");

    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("a second short of a day") << day - 1 << 0;
    QTest::newRow("one day") << day << 1;
    QTest::newRow("ten days and a bit") << 10 * day + 5 << 10;
    QTest::newRow("a second short of a day after") << -(day - 1) << 0;
    QTest::newRow("one day after") << -day << -1;
    QTest::newRow("three days and a bit after") << -(3 * day + 5) << -3;
}

void tst_countdown_math::remaining_days_truncates_toward_zero()
{
    QFETCH(int, remaining);
    QFETCH(int, days);
    QCOMPARE(remaining_days(remaining), days);
    // Both functions work out a day count, and they have to agree so that code using one never
    // shows a different day from code using the other.
    QCOMPARE(remaining_days(remaining), split_remaining(remaining).days);
}

// The difference is taken in milliseconds and cut to whole seconds afterwards. Going from 100 ms
// to 2000 ms is 1900 ms and gives 1, whereas dropping the milliseconds of each time first would
// give 2 - 0 = 2.
void tst_countdown_math::seconds_until_truncates_in_64_bits_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<qint64>("seconds");

    const QDateTime base(QDate(2025, 6, 1), QTime(8, 0, 0));
    QTest::newRow("same moment") << base << base << qint64(0);
    QTest::newRow("1d 2h 3m 4s") << base << base.addSecs(day + 2 * hour + 3 * minute + 4)
                                 << qint64(day + 2 * hour + 3 * minute + 4);
    // The order of the arguments decides the sign: with "from" 30 s later than "to" the target has
    // passed, and the result is -30.
    QTest::newRow("target passed") << base.addSecs(30) << base << qint64(-30);
    QTest::newRow("1.9 s ahead is one second") << base.addMSecs(100) << base.addMSecs(2000) << qint64(1);
    QTest::newRow("1.9 s behind is minus one second") << base.addMSecs(2000) << base.addMSecs(100) << qint64(-1);
    // The times lie in different wall-clock seconds, yet only 900 ms apart, so the result is 0.
    // The remaining time thus reads zero up to a second before the target.
    QTest::newRow("0.9 s ahead is zero") << base.addMSecs(100) << base.addMSecs(1000) << qint64(0);
    QTest::newRow("largest 32-bit count") << base << base.addSecs(INT_MAX) << qint64(INT_MAX);
    // Beyond about 68 years a 32-bit count wrapped: 80 years ahead read as
    // -20491 days.
    QTest::newRow("one past the largest 32-bit count")
        << base << base.addSecs(qint64(INT_MAX) + 1) << qint64(INT_MAX) + 1;
    // Cut to 32 bits this count would become 5, a believable value, where one past INT_MAX would
    // at least turn negative. The row catches a narrowing that a check of the sign alone would
    // miss.
    QTest::newRow("2^32 + 5") << base << base.addSecs((qint64(1) << 32) + 5) << (qint64(1) << 32) + 5;
}

void tst_countdown_math::seconds_until_truncates_in_64_bits()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(qint64, seconds);
    QCOMPARE(seconds_until(from, to), seconds);
}

// The expected texts start with one space even when the lead is empty, so that space comes from
// bar_text itself. The one at the end belongs to the seconds unit in chinese_units.
void tst_countdown_math::bar_text_writes_every_part_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("text");

    const QString lead = QStringLiteral("距会考还剩：");
    QTest::newRow("1d 2h 3m 4s before") << lead << day + 2 * hour + 3 * minute + 4
                                        << QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
    QTest::newRow("zero parts written") << lead << 5 * hour + 7 << QStringLiteral(" 距会考还剩：0天5时0分7秒 ");
    QTest::newRow("at the target") << lead << 0 << QStringLiteral(" 距会考还剩：0天0时0分0秒 ");
    QTest::newRow("1d 2h 3m 4s after") << lead << -(day + 2 * hour + 3 * minute + 4)
                                       << QStringLiteral(" 距会考还剩：-1天-2时-3分-4秒 ");
    // With the zero parts written without a sign, the minus stands at the seconds alone. Anything
    // reading the text must not expect a sign in front of the days.
    QTest::newRow("thirty seconds after") << lead << -30 << QStringLiteral(" 距会考还剩：0天0时0分-30秒 ");
    QTest::newRow("no leading zeros") << lead << 100 * day + 9 * minute
                                      << QStringLiteral(" 距会考还剩：100天0时9分0秒 ");
    QTest::newRow("empty lead") << QString() << 61 << QStringLiteral(" 0天0时1分1秒 ");
    // The lead goes into the text unescaped and unstripped, so whatever displays the text decides
    // whether markup in it has an effect.
    QTest::newRow("markup kept as typed")
        << QStringLiteral("<b>x</b>") << 1 << QStringLiteral(" <b>x</b>0天0时0分1秒 ");
}

void tst_countdown_math::bar_text_writes_every_part()
{
    QFETCH(QString, lead);
    QFETCH(int, remaining);
    QFETCH(QString, text);
    QCOMPARE(bar_text(lead, remaining, chinese_units), text);
}

// Position 1 halves the free width, 2 uses all of it, and the other values tried give 0. For a 601
// pixel bar on 1920 the free width is 1319, so the centre is 1319 / 2 = 659 and the right is 1319.
void tst_countdown_math::bar_x_follows_position_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<int>("bar_width");
    QTest::addColumn<int>("x");

    QTest::newRow("centre") << 1 << 1920 << 601 << 659;
    QTest::newRow("right") << 2 << 1920 << 601 << 1319;
    QTest::newRow("left") << 0 << 1920 << 601 << 0;
    // A number outside the known positions falls back to the left edge and is not clamped to the
    // nearest known one, which would put 7 on the right.
    QTest::newRow("hand-edited 7 is left") << 7 << 1920 << 601 << 0;
    QTest::newRow("largest position is left") << 65535 << 1920 << 601 << 0;
    QTest::newRow("centre on 1366") << 1 << 1366 << 400 << 483;
    QTest::newRow("full width centred") << 1 << 1920 << 1920 << 0;
    // A bar wider than the screen runs off the edges; the halving truncates toward zero.
    QTest::newRow("too wide, centre") << 1 << 1920 << 2001 << -40;
    QTest::newRow("too wide, right") << 2 << 1920 << 2001 << -81;
    QTest::newRow("too wide, left") << 0 << 1920 << 2001 << 0;
}

void tst_countdown_math::bar_x_follows_position()
{
    QFETCH(int, position);
    QFETCH(int, screen_width);
    QFETCH(int, bar_width);
    QFETCH(int, x);
    QCOMPARE(bar_x(position, screen_width, bar_width), x);
}

// The bar is cut to the desktop at its left and right edges, while its top and height stay as they
// are. Cutting works on edges: a bar from -40 with width 2001 ends at 1961, so on a desktop of
// 3840 pixels starting at 0 the window runs from 0 to 1961.
void tst_countdown_math::bar_window_is_the_part_on_the_desktop_data()
{
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("window");

    const QRect desktop(0, 0, 1920, 1080);
    QTest::newRow("inside") << QRect(659, 0, 601, 50) << desktop << QRect(659, 0, 601, 50);
    QTest::newRow("exactly the width") << QRect(0, 0, 1920, 50) << desktop << QRect(0, 0, 1920, 50);
    QTest::newRow("over both edges") << QRect(-3890, 0, 9700, 1000) << desktop << QRect(0, 0, 1920, 1000);
    QTest::newRow("over the left edge") << QRect(-81, 0, 2001, 70) << desktop << QRect(0, 0, 1920, 70);
    QTest::newRow("over the right edge") << QRect(0, 0, 2001, 70) << desktop << QRect(0, 0, 1920, 70);
    QTest::newRow("one pixel on") << QRect(-600, 0, 601, 50) << desktop << QRect(0, 0, 1, 50);
    // The height of 4464 is kept although the desktop has 1080, which shows that this is not a
    // plain intersection of the two rectangles.
    QTest::newRow("taller than the desktop") << QRect(0, 0, 601, 4464) << desktop << QRect(0, 0, 601, 4464);
    QTest::newRow("second screen on the right")
        << QRect(-40, 0, 2001, 70) << QRect(0, 0, 3840, 1080) << QRect(0, 0, 1961, 70);
    // Negative coordinates are on the desktop here, so the left edge stays at -40. The desktop
    // ends at -1366 + 3286 = 1920, which leaves a width of 1920 + 40 = 1960. Clamping to 0 would
    // lose 40 visible pixels.
    QTest::newRow("desktop starting left of 0")
        << QRect(-40, 0, 2001, 70) << QRect(-1366, 0, 3286, 1080) << QRect(-40, 0, 1960, 70);
    // The bar ends at -700 + 601 = -99, left of the desktop. It comes back unchanged, so the
    // caller gets a rectangle with a real size and not an empty one.
    QTest::newRow("none on the desktop") << QRect(-700, 0, 601, 50) << desktop << QRect(-700, 0, 601, 50);
}

void tst_countdown_math::bar_window_is_the_part_on_the_desktop()
{
    QFETCH(QRect, bar);
    QFETCH(QRect, desktop);
    QFETCH(QRect, window);
    QCOMPARE(bar_window_rect(bar, desktop), window);
}

// The rows fix the factor as well as the truncation: 50 * 0.618 = 30.9 gives 30, where rounding
// would give 31.
void tst_countdown_math::bar_font_pixel_size_is_truncated_golden_ratio_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixel_size");

    QTest::newRow("50") << 50 << 30;
    QTest::newRow("51") << 51 << 31;
    QTest::newRow("100") << 100 << 61;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("1 gives no usable size") << 1 << 0;
    QTest::newRow("0") << 0 << 0;
    // This row settles how many digits the factor has. 65535 * 0.618 is about 40500.6 and gives
    // 40500, while the longer 0.618034 would give 40502; smaller heights cannot tell the two
    // apart.
    QTest::newRow("largest height") << 65535 << 40500;
}

void tst_countdown_math::bar_font_pixel_size_is_truncated_golden_ratio()
{
    QFETCH(int, height);
    QFETCH(int, pixel_size);
    QCOMPARE(bar_font_pixel_size(height), pixel_size);
}

// The whole string is compared once, so a change to any colour, order or space in the style has to
// be made here too. A negative radius is written as it comes, without clamping, and no font family
// is set through the style.
void tst_countdown_math::bar_style_sheet_carries_radius()
{
    QCOMPARE(bar_style_sheet(10),
             QStringLiteral("background: rgba(255, 255, 255, 0.75); border-radius: 10px; color: red;"));
    QVERIFY(bar_style_sheet(-3).contains(QStringLiteral("border-radius: -3px; color: red;")));
    QVERIFY(!bar_style_sheet(10).contains(QStringLiteral("font-family")));
}

// Fractions of a pixel are dropped, not rounded: 768 * 0.2 = 153.6 gives 153. The rows at 1080
// come out whole, so they would expose a product that lands just under the integer.
void tst_countdown_math::screen_fraction_truncates_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("value");

    QTest::newRow("0.05 of 1080") << 1080 << 0.05 << 54;
    QTest::newRow("0.01 of 1920") << 1920 << 0.01 << 19;
    QTest::newRow("0.01 of 1366") << 1366 << 0.01 << 13;
    QTest::newRow("0.2 of 768") << 768 << 0.2 << 153;
    QTest::newRow("0.2 of 1080") << 1080 << 0.2 << 216;
    QTest::newRow("0.05 of 768") << 768 << 0.05 << 38;
}

void tst_countdown_math::screen_fraction_truncates()
{
    QFETCH(int, extent);
    QFETCH(double, fraction);
    QFETCH(int, value);
    QCOMPARE(screen_fraction(extent, fraction), value);
}

// Index bit by bit: 0 and 2 are on the left, 1 and 3 on the right, and 2 and 3 at the bottom.
// Margin and side both follow the screen height, 0.05 and 0.1 of it, so the blocks stay square and
// the side margins do not grow with the width.
void tst_countdown_math::block_rect_keeps_corners_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("rect");

    const QSize full_hd(1920, 1080);
    QTest::newRow("1920x1080 top left") << full_hd << 0 << QRect(54, 54, 108, 108);
    QTest::newRow("1920x1080 top right") << full_hd << 1 << QRect(1758, 54, 108, 108);
    QTest::newRow("1920x1080 bottom left") << full_hd << 2 << QRect(54, 918, 108, 108);
    QTest::newRow("1920x1080 bottom right") << full_hd << 3 << QRect(1758, 918, 108, 108);

    const QSize small(1366, 768);
    QTest::newRow("1366x768 top left") << small << 0 << QRect(38, 38, 76, 76);
    // The right edge shows where truncation happens. With the unrounded margin 38.4 and side 76.8
    // the position is 1366 - 115.2 = 1250.8, cut to 1250. Subtracting the truncated 38 and 76
    // would give 1252, so rounding earlier moves the right and bottom blocks by two pixels.
    QTest::newRow("1366x768 top right") << small << 1 << QRect(1250, 38, 76, 76);
    QTest::newRow("1366x768 bottom left") << small << 2 << QRect(38, 652, 76, 76);
    QTest::newRow("1366x768 bottom right") << small << 3 << QRect(1250, 652, 76, 76);
}

void tst_countdown_math::block_rect_keeps_corners()
{
    QFETCH(QSize, screen);
    QFETCH(int, index);
    QFETCH(QRect, rect);
    QCOMPARE(block_rect(index, screen), rect);
}

// The three sizes are 0.2, 0.05 and 0.5 of the screen height times the factor, cut to whole pixels
// after the multiplication. At 768 and 0.9 the small size is 768 * 0.05 * 0.9 = 34.56 and gives
// 34. The steps column counts subtractions of a tenth from 1.0.
void tst_countdown_math::countdown_font_sizes_follow_screen_height_data()
{
    QTest::addColumn<int>("screen_height");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("days");

    QTest::newRow("1080 at 1.0") << 1080 << 0 << 216 << 54 << 540;
    QTest::newRow("768 at 1.0") << 768 << 0 << 153 << 38 << 384;
    QTest::newRow("1080 at 0.9") << 1080 << 1 << 194 << 48 << 486;
    QTest::newRow("768 at 0.9") << 768 << 1 << 138 << 34 << 345;
    QTest::newRow("1080 at 0.5") << 1080 << 5 << 108 << 27 << 270;
    // Nine subtractions leave a little more than 0.1.
    QTest::newRow("1080 at 0.1") << 1080 << 9 << 21 << 5 << 54;
    QTest::newRow("768 at 0.1") << 768 << 9 << 15 << 3 << 38;
    QTest::newRow("1080 after ten steps") << 1080 << 10 << 0 << 0 << 0;
    // The days size is -53 and not -54 because the factor after eleven steps is a little above
    // -0.1, and truncation goes toward zero. An exact -0.1 typed in here would test a different
    // value.
    QTest::newRow("1080 after eleven steps") << 1080 << 11 << -21 << -5 << -53;
}

void tst_countdown_math::countdown_font_sizes_follow_screen_height()
{
    QFETCH(int, screen_height);
    QFETCH(int, steps);
    QFETCH(int, text);
    QFETCH(int, small);
    QFETCH(int, days);

    // The factor is built by repeated steps and not written as a decimal, so the rounding error
    // that piles up on the way is part of the test. It decides values at the edge, such as 54
    // against 53.
    const CountdownFontSizes sizes = countdown_font_sizes(screen_height, factor_after(steps));
    QCOMPARE(sizes.text, text);
    QCOMPARE(sizes.small, small);
    QCOMPARE(sizes.days, days);
}

// The column holds the number of the last step whose sizes can still be used. A value of -1 means
// that no step qualifies, since the counting starts at 0.
void tst_countdown_math::countdown_sizes_usable_ends_the_shrink_data()
{
    QTest::addColumn<int>("screen_height");
    QTest::addColumn<int>("last_usable_step");

    // The shrink stops at the smallest factor whose three sizes are positive:
    // ten tenths down the factor is a tiny positive number with sizes 0.
    QTest::newRow("1080") << 1080 << 9;
    QTest::newRow("768") << 768 << 9;
    // Height 200 sits right on the edge: 200 * 0.05 = 10, and times a factor slightly above 0.1
    // this is just over 1, so the small size is 1 and step 9 still counts. A factor slightly below
    // 0.1 would end the shrink a step earlier.
    QTest::newRow("200") << 200 << 9;
    // On small screens the small text's 0.05 reaches zero one step earlier.
    QTest::newRow("100") << 100 << 8;
    // 19 * 0.05 = 0.95 is cut to 0 at the full factor already. Code that shrinks until the sizes
    // no longer fit has to cope with a screen where not even the first size is usable.
    QTest::newRow("19: unusable even at full size") << 19 << -1;
}

void tst_countdown_math::countdown_sizes_usable_ends_the_shrink()
{
    QFETCH(int, screen_height);
    QFETCH(int, last_usable_step);

    // Running to step 12 goes through the tiny positive factor at step 10 and on to negative ones,
    // so the answer must stay false once it has turned false.
    for (int steps = 0; steps <= 12; ++steps) {
        const double f = factor_after(steps);
        const CountdownFontSizes sizes = countdown_font_sizes(screen_height, f);
        const bool all_positive = sizes.text > 0 && sizes.small > 0 && sizes.days > 0;
        // Two separate checks: this one ties the function to the sizes countdown_font_sizes really
        // returns, the next one to the step expected by hand. If the size fractions changed, the
        // first could still hold while the second failed.
        QCOMPARE(countdown_sizes_usable(screen_height, f), all_positive);
        QCOMPARE(countdown_sizes_usable(screen_height, f), steps <= last_usable_step);
    }
}

// Each axis is half of the screen size minus the window size. A window larger than the screen gets
// a negative position, so it overhangs on both sides: (1920 - 2001) / 2 = -40 and (1080 - 1083) /
// 2 = -1, where rounding down would give -41 and -2.
void tst_countdown_math::centred_position_truncates_toward_zero_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("even margins") << QSize(1920, 1080) << QSize(1000, 500) << QPoint(460, 290);
    QTest::newRow("odd margins") << QSize(1920, 1080) << QSize(1001, 501) << QPoint(459, 289);
    QTest::newRow("screen sized") << QSize(1366, 768) << QSize(1366, 768) << QPoint(0, 0);
    QTest::newRow("wider than the screen") << QSize(1920, 1080) << QSize(2001, 1083) << QPoint(-40, -1);
}

void tst_countdown_math::centred_position_truncates_toward_zero()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QCOMPARE(centred_position(screen, size), position);
}

// Days count down to the target and go negative after it, and k numbers the flashes from 1. A
// reminder flashes when days is at or below the countdown threshold; the heartbeat also needs days
// at or below its own threshold and an odd k. For 10 days with 30 and 14, flash 1 has both sounds
// and flash 2 the countdown sound alone.
void tst_countdown_math::flash_sounds_follow_thresholds_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("countdown_threshold");
    QTest::addColumn<int>("heartbeat_threshold");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("flashes");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<bool>("heartbeat");

    // Defaults 30 / 14.
    QTest::newRow("10 d, flash 1") << 10 << 30 << 14 << 1 << true << true << true;
    QTest::newRow("10 d, flash 2") << 10 << 30 << 14 << 2 << true << true << false;
    QTest::newRow("10 d, flash 3") << 10 << 30 << 14 << 3 << true << true << true;
    QTest::newRow("10 d, flash 4") << 10 << 30 << 14 << 4 << true << true << false;
    QTest::newRow("10 d, largest odd flash") << 10 << 30 << 14 << 65535 << true << true << true;
    QTest::newRow("20 d, flash 1") << 20 << 30 << 14 << 1 << true << true << false;
    QTest::newRow("20 d, flash 2") << 20 << 30 << 14 << 2 << true << true << false;
    QTest::newRow("heartbeat threshold counts") << 14 << 30 << 14 << 1 << true << true << true;
    QTest::newRow("a day above heartbeat threshold") << 15 << 30 << 14 << 1 << true << true << false;
    QTest::newRow("countdown threshold counts") << 30 << 30 << 14 << 1 << true << true << false;
    QTest::newRow("a day above countdown threshold") << 31 << 30 << 14 << 1 << false << false << false;
    QTest::newRow("far away") << 400 << 30 << 14 << 1 << false << false << false;
    // After the target every reminder flashes with both sounds on odd flashes.
    QTest::newRow("at the target, flash 1") << 0 << 30 << 14 << 1 << true << true << true;
    QTest::newRow("3 d after, flash 1") << -3 << 30 << 14 << 1 << true << true << true;
    QTest::newRow("3 d after, flash 2") << -3 << 30 << 14 << 2 << true << true << false;
    // A heartbeat threshold above the countdown threshold: no flashing at all
    // between the two, since flashing needs d within the countdown threshold.
    QTest::newRow("t_h above t_c, between") << 35 << 30 << 40 << 1 << false << true << true;
    QTest::newRow("t_h above t_c, below both") << 25 << 30 << 40 << 2 << true << true << false;
    // Negative thresholds: nothing until the target has passed by a full day.
    QTest::newRow("t_c -1, at the target") << 0 << -1 << -1 << 1 << false << false << false;
    QTest::newRow("t_c -1, a day after") << -1 << -1 << -1 << 1 << true << true << true;
    QTest::newRow("t_c -1, two days after, even") << -2 << -1 << -1 << 2 << true << true << false;
    // The thresholds are compared as signed numbers: -4 is below 30 but above -5, so the countdown
    // sound plays and the heartbeat waits until day -5.
    QTest::newRow("t_h -5, four days after") << -4 << 30 << -5 << 1 << true << true << false;
    QTest::newRow("t_h -5, five days after") << -5 << 30 << -5 << 1 << true << true << true;
    QTest::newRow("both zero, at the target") << 0 << 0 << 0 << 3 << true << true << true;
    QTest::newRow("both zero, a day before") << 1 << 0 << 0 << 3 << false << false << false;
}

void tst_countdown_math::flash_sounds_follow_thresholds()
{
    QFETCH(int, days);
    QFETCH(int, countdown_threshold);
    QFETCH(int, heartbeat_threshold);
    QFETCH(int, k);
    QFETCH(bool, flashes);
    QFETCH(bool, countdown);
    QFETCH(bool, heartbeat);

    QCOMPARE(reminder_flashes(days, countdown_threshold), flashes);
    const FlashSounds sounds = flash_sounds(days, countdown_threshold, heartbeat_threshold, k);
    QCOMPARE(sounds.countdown, countdown);
    QCOMPARE(sounds.heartbeat, heartbeat);
    // The heartbeat never plays without the countdown sound.
    QVERIFY(!sounds.heartbeat || sounds.countdown);
}

// The interval in milliseconds is rounded to the nearest second and then held between 1 and 60.
// The lower bound matters most: an interval of 0 would otherwise give a period of 0 and a timer
// that fires without pause.
void tst_countdown_math::tick_period_seconds_never_spins_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("seconds");

    QTest::newRow("default") << 1000 << 1;
    QTest::newRow("0 ticks once a second") << 0 << 1;
    QTest::newRow("250 still once a second") << 250 << 1;
    QTest::newRow("1499 rounds down") << 1499 << 1;
    QTest::newRow("1500 rounds up") << 1500 << 2;
    QTest::newRow("2000") << 2000 << 2;
    QTest::newRow("59499 rounds down") << 59499 << 59;
    // 59500 reaches 60 by rounding and 60001 by the upper bound, so the two rows test different
    // steps although their results are equal.
    QTest::newRow("59500 rounds up to a minute") << 59500 << 60;
    QTest::newRow("a minute") << 60000 << 60;
    QTest::newRow("over a minute: a minute") << 60001 << 60;
    QTest::newRow("the largest stored value: a minute") << 65535 << 60;
}

void tst_countdown_math::tick_period_seconds_never_spins()
{
    QFETCH(int, interval);
    QFETCH(int, seconds);
    QCOMPARE(tick_period_seconds(interval), seconds);
}

// The delay is the period in milliseconds, less the time already spent in the current second, plus
// the margin. A tick 300 ms late gets 1000 - 300 + margin, so lateness is made up at once and does
// not add up from tick to tick.
void tst_countdown_math::next_tick_delay_lands_after_the_second_data()
{
    QTest::addColumn<int>("ms_into_second");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("delay");

    QTest::newRow("on time") << tick_margin_ms << 1 << 1000;
    QTest::newRow("late by 300 ms") << 300 << 1 << 700 + tick_margin_ms;
    QTest::newRow("early, just before the boundary") << 998 << 1 << 2 + tick_margin_ms;
    // At 0 ms the delay is a full second plus the margin. The margin alone would bring the next
    // tick within the same second.
    QTest::newRow("exactly on the boundary") << 0 << 1 << 1000 + tick_margin_ms;
    QTest::newRow("two-second period") << 100 << 2 << 1900 + tick_margin_ms;
}

void tst_countdown_math::next_tick_delay_lands_after_the_second()
{
    QFETCH(int, ms_into_second);
    QFETCH(int, period);
    QFETCH(int, delay);

    // The function sees just the clock time and the period. Adding the expected delay to the same
    // moment below shows where the next tick would fall: for 300 ms it is the margin after
    // 10:20:31.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30).addMSecs(ms_into_second));
    QCOMPARE(next_tick_delay(now, period), delay);
    // The next tick falls in a later wall-clock second, just after its start.
    const QDateTime next = now.addMSecs(delay);
    QCOMPARE(next.time().msec(), tick_margin_ms);
    QVERIFY(next.toSecsSinceEpoch() > now.toSecsSinceEpoch());
}

// The clock is injected: two tick times and the list, no waiting.
void tst_countdown_math::listed_seconds_due_examine_seconds_since_previous_tick_data()
{
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<QDateTime>("current");
    QTest::addColumn<QList<QTime>>("times");
    QTest::addColumn<QStringList>("due"); // "yyyy-MM-dd hh:mm:ss", oldest first

    const QDate date(2026, 3, 4);
    const auto at = [date](int h, int m, int s, int ms = 0) {
        return QDateTime(date, QTime(h, m, s, ms));
    };
    const QDateTime at_0812_59 = at(8, 12, 59, 3);
    const QList<QTime> list{QTime(8, 13), QTime(18, 6)};
    const QStringList rings{QStringLiteral("2026-03-04 08:13:00")};
    const QStringList none;

    // An invalid previous time stands for "no tick yet". The current second is then examined on
    // its own, and its milliseconds do not matter.
    QTest::newRow("first tick on the listed second") << QDateTime() << at(8, 13, 0, 500) << list << rings;
    QTest::newRow("first tick after it") << QDateTime() << at(8, 13, 1, 4) << list << none;
    QTest::newRow("on time, the listed second") << at_0812_59 << at(8, 13, 0, 4) << list << rings;
    QTest::newRow("on time, the second before") << at(8, 12, 58, 4) << at_0812_59 << list << none;
    QTest::newRow("a second jumped over") << at_0812_59 << at(8, 13, 1, 600) << list << rings;
    QTest::newRow("held up 1.6 s around it") << at(8, 12, 59, 900) << at(8, 13, 1, 500) << list << rings;
    QTest::newRow("a gap of exactly a minute") << at(8, 12, 30) << at(8, 13, 30) << list << rings;
    QTest::newRow("the previous tick's own second is not examined again")
        << at(8, 13, 0, 500) << at(8, 14, 0, 4) << list << none;
    // A tick of a minute, on time and late: every second since the previous
    // tick, the listed one included, whatever the lateness.
    QTest::newRow("a one-minute tick on time") << at(8, 12, 10, 4) << at(8, 13, 10, 4) << list << rings;
    QTest::newRow("a one-minute tick a second late") << at(8, 12, 10, 4) << at(8, 13, 11, 4) << list << rings;
    QTest::newRow("a one-minute tick five seconds late") << at(8, 12, 1, 4) << at(8, 13, 6, 4) << list << rings;
    QTest::newRow("a one-minute tick a minute late") << at(8, 12, 0, 4) << at(8, 14, 0, 4) << list << rings;
    // The first tick after a start at 08:12:40.5: the constructor puts the
    // previous tick a second before the start, and the first one-minute tick
    // comes 61 s after that; a time listed 15 s after the start rings.
    QTest::newRow("the first one-minute tick after the start")
        << at(8, 12, 39, 500) << at(8, 13, 41, 4) << QList<QTime>{QTime(8, 12, 55)}
        << QStringList{QStringLiteral("2026-03-04 08:12:55")};
    QTest::newRow("the first one-minute tick sees the start's own second")
        << at(8, 12, 39, 500) << at(8, 13, 41, 4) << QList<QTime>{QTime(8, 12, 40)}
        << QStringList{QStringLiteral("2026-03-04 08:12:40")};
    QTest::newRow("a gap of the limit, two minutes") << at(8, 11, 30) << at(8, 13, 30) << list << rings;
    // The gap is 121 s, one more than the limit, and 08:13:00 is not the current second, so it is
    // dropped. This keeps a computer that wakes after a long sleep from ringing for times long
    // past.
    QTest::newRow("a gap over the limit replays nothing") << at(8, 11, 29) << at(8, 13, 30) << list << none;
    QTest::newRow("a one-hour gap replays nothing") << at(7, 30, 0) << at(8, 30, 0) << list << none;
    QTest::newRow("a one-hour gap still sees its own second") << at(7, 13, 0) << at(8, 13, 0, 20) << list << rings;
    QTest::newRow("the same second again") << at(8, 13, 0, 4) << at(8, 13, 0, 900) << list << none;
    QTest::newRow("a jump back replays nothing") << at(8, 13, 5) << at(8, 12, 50) << list << none;
    // Taken by itself a jump back onto a listed second is due, even if that second has rung
    // already. Keeping it from ringing twice is the job of the RungTimes record, which this call
    // does without.
    QTest::newRow("a jump back onto a listed second") << at(8, 13, 5) << at(8, 13, 0, 4) << list << rings;
    // Each result carries the date of its own second, not that of the previous tick, so midnight
    // belongs to the next day. 23:59:59 is missing because it is the previous tick's own second.
    QTest::newRow("over midnight") << at(23, 59, 59) << QDateTime(date.addDays(1), QTime(0, 0, 1))
                                   << QList<QTime>{QTime(0, 0), QTime(23, 59, 59)}
                                   << QStringList{QStringLiteral("2026-03-05 00:00:00")};
    // The list is unsorted and names 08:12:40 twice, but the result is in clock order with each
    // second once. 09:00 lies after the current tick and stays out.
    QTest::newRow("two listed seconds in one tick, each once")
        << at(8, 12, 0, 4) << at(8, 13, 0, 4)
        << QList<QTime>{QTime(8, 12, 40), QTime(8, 12, 10), QTime(8, 12, 40), QTime(9, 0)}
        << QStringList{QStringLiteral("2026-03-04 08:12:10"), QStringLiteral("2026-03-04 08:12:40")};
    // A time matches on the exact start of a second, so 08:13:00.001 never comes due. Entries must
    // be whole seconds before they are put in the list.
    QTest::newRow("invalid entries never match")
        << at_0812_59 << at(8, 13, 0, 4) << QList<QTime>{QTime(), QTime(25, 0), QTime(8, 13, 0, 1)} << none;
    QTest::newRow("empty list") << at_0812_59 << at(8, 13, 0, 4) << QList<QTime>() << none;
}

namespace {

// Turning the results into text keeps their order and their date, so a comparison also catches a
// wrong order or a wrong day, and a failure prints readable times.
QStringList due_texts(const QList<ListedSecond> &due)
{
    QStringList texts;
    for (const ListedSecond &listed : due)
        texts.append(QDateTime(listed.date, listed.time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    return texts;
}

} // namespace

void tst_countdown_math::listed_seconds_due_examine_seconds_since_previous_tick()
{
    QFETCH(QDateTime, previous);
    QFETCH(QDateTime, current);
    QFETCH(QList<QTime>, times);
    QFETCH(QStringList, due);
    QCOMPARE(due_texts(listed_seconds_due(previous, current, times)), due);
    // What has rung is not due again.
    RungTimes rung;
    // The same call is made again with the results recorded. It has to return an empty list, which
    // shows that the record holds back the very entries the function handed out, dates included.
    for (const ListedSecond &listed : listed_seconds_due(previous, current, times))
        rung.add(listed);
    QCOMPARE(listed_seconds_due(previous, current, times, rung), QList<ListedSecond>());
}

// All rows share one tick from 10:00:00.004 to 10:01:00.004 with six listed times. A second is
// left out when its start lies after the moment the window was shown and not after the moment it
// was hidden: for 10:00:29.900 to 10:00:40.000 both 10:00:30 and 10:00:31 go, and 10:01:00 stays.
void tst_countdown_math::seconds_while_the_window_was_up_are_skipped_data()
{
    QTest::addColumn<QStringList>("spans"); // "hh:mm:ss.zzz-hh:mm:ss.zzz": shown, hidden
    QTest::addColumn<QStringList>("due");

    QTest::newRow("none") << QStringList()
                          << QStringList{"10:00:03", "10:00:05", "10:00:06", "10:00:30", "10:00:31", "10:01:00"};
    // The second it came in is examined (a tick of a second at its start
    // found the window gone), the one it went in is not.
    QTest::newRow("up from 10:00:05 to 10:00:30")
        << QStringList{"10:00:05.000-10:00:30.500"} << QStringList{"10:00:03", "10:00:05", "10:00:31", "10:01:00"};
    QTest::newRow("up twice") << QStringList{"10:00:02.100-10:00:04.000", "10:00:29.900-10:00:40.000"}
                              << QStringList{"10:00:05", "10:00:06", "10:01:00"};
    QTest::newRow("up all the while") << QStringList{"09:59:00.000-10:01:00.004"} << QStringList();
}

void tst_countdown_math::seconds_while_the_window_was_up_are_skipped()
{
    QFETCH(QStringList, spans);
    QFETCH(QStringList, due);
    const QDate day(2026, 3, 4);
    const auto at = [day](const QString &text) {
        return QDateTime(day, QTime::fromString(text, QStringLiteral("hh:mm:ss.zzz")));
    };
    QList<ClockSpan> skipped;
    // A span is split at its dash, which works because the times contain none. They need all three
    // digits of milliseconds, since the format asks for them and a time that does not parse would
    // make the span's end invalid.
    for (const QString &span : spans)
        skipped.append(ClockSpan{at(span.section(QLatin1Char('-'), 0, 0)), at(span.section(QLatin1Char('-'), 1))});
    const QList<QTime> times{QTime(10, 0, 3),  QTime(10, 0, 5),  QTime(10, 0, 6),
                             QTime(10, 0, 30), QTime(10, 0, 31), QTime(10, 1, 0)};
    QStringList texts;
    // The empty braces stand for a record with nothing rung, so any missing time is due to the
    // spans alone.
    for (const ListedSecond &listed :
         listed_seconds_due(at(QStringLiteral("10:00:00.004")), at(QStringLiteral("10:01:00.004")), times, {}, skipped))
        texts.append(listed.time.toString(QStringLiteral("hh:mm:ss")));
    QCOMPARE(texts, due);
}

// Runs of ticks on an injected clock ("yyyy-MM-dd hh:mm:ss.zzz NxS": N ticks,
// S seconds of the clock apart), each run starting where the clock was set;
// every time rings once per day, however the clock goes back.
void tst_countdown_math::clock_going_back_rings_each_time_once_data()
{
    QTest::addColumn<QByteArray>("zone");    // empty: the process's own
    QTest::addColumn<int>("january_offset"); // the zone's offset in January, to see it in force
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("rang");

    // The first run ends at 10:00:41 and the second starts at 10:00:39, so 10:00:40 is passed
    // twice and must appear once.
    QTest::newRow("NTP steps back two seconds")
        << QByteArray() << 0 << QStringList{"10:00:40"}
        << QStringList{"2026-03-04 10:00:30.004 12x1", "2026-03-04 10:00:39.004 10x1"}
        << QStringList{"2026-03-04 10:00:40"};
    // The first run reaches 10:02:00 and rings the first two times. The second passes these again
    // without ringing and goes on to 10:03:00, where 10:02:30 is new. Remembering only the latest
    // tick would not be enough to tell them apart.
    QTest::newRow("set back eight minutes, 10:02 to 09:59")
        << QByteArray() << 0 << QStringList{"10:00:40", "10:01:30", "10:02:30"}
        << QStringList{"2026-03-04 10:00:00.004 121x1", "2026-03-04 09:59:00.004 241x1"}
        << QStringList{"2026-03-04 10:00:40", "2026-03-04 10:01:30", "2026-03-04 10:02:30"};
    QTest::newRow("set back eight minutes, one-minute ticks")
        << QByteArray() << 0 << QStringList{"10:00:40", "10:01:30", "10:02:30"}
        << QStringList{"2026-03-04 10:00:00.004 3x60", "2026-03-04 09:59:00.500 5x60"}
        << QStringList{"2026-03-04 10:00:40", "2026-03-04 10:01:30", "2026-03-04 10:02:30"};
    QTest::newRow("an hour back, a time zone changed by hand")
        << QByteArray() << 0 << QStringList{"10:00:00", "10:15:00", "10:45:00"}
        << QStringList{"2026-03-04 09:59:50.004 200x10", "2026-03-04 09:33:10.004 500x10"}
        << QStringList{"2026-03-04 10:00:00", "2026-03-04 10:15:00", "2026-03-04 10:45:00"};
    // After midnight the clock returns to the day before, so the record has to tell 23:59:55 of
    // one date from 00:00:10 of the next while both are still in use.
    QTest::newRow("back across midnight")
        << QByteArray() << 0 << QStringList{"23:59:55", "00:00:10", "00:00:50"}
        << QStringList{"2026-03-04 23:59:50.004 41x1", "2026-03-04 23:59:40.004 80x1"}
        << QStringList{"2026-03-04 23:59:55", "2026-03-05 00:00:10", "2026-03-05 00:00:50"};
    // What has rung is remembered by date and time together. With the time alone, a daily time
    // would ring on the first day and then stay silent.
    QTest::newRow("the next day rings again")
        << QByteArray() << 0 << QStringList{"10:00:40"}
        << QStringList{"2026-03-04 10:00:39.004 3x1", "2026-03-05 10:00:39.004 3x1"}
        << QStringList{"2026-03-04 10:00:40", "2026-03-05 10:00:40"};
    // Summer time ends at 03:00, back to 02:00: the hour comes twice, its
    // times ring once.
    QTest::newRow("the hour the end of summer time repeats")
        << QByteArray("Europe/Berlin") << 3600 << QStringList{"02:30:00", "02:59:59", "03:00:00"}
        << QStringList{"2026-10-25 01:59:00.004 800x10"}
        << QStringList{"2026-10-25 02:30:00", "2026-10-25 02:59:59", "2026-10-25 03:00:00"};
    QTest::newRow("the repeated hour, one-minute ticks")
        << QByteArray("Europe/Berlin") << 3600 << QStringList{"02:30:00"}
        << QStringList{"2026-10-25 01:59:00.004 200x60"} << QStringList{"2026-10-25 02:30:00"};
    // Summer time begins at 02:00, on to 03:00: the hour's times never come,
    // the ones after it ring.
    QTest::newRow("the hour the start of summer time skips")
        << QByteArray("Europe/Berlin") << 3600 << QStringList{"02:30:00", "03:00:30"}
        << QStringList{"2026-03-29 01:58:00.004 5x60"} << QStringList{"2026-03-29 03:00:30"};
    QTest::newRow("midnight twice, Havana")
        << QByteArray("America/Havana") << -18000 << QStringList{"00:30:00"}
        << QStringList{"2026-10-31 23:59:00.004 200x60"} << QStringList{"2026-11-01 00:30:00"};
}

void tst_countdown_math::clock_going_back_rings_each_time_once()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, january_offset);
    QFETCH(QStringList, times);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, rang);

    // Held in a pointer so that rows without a zone leave the process's own in place. It has to
    // exist before any QDateTime below is made and to live until the method ends, because those
    // times are read as local time.
    std::unique_ptr<ScopedLocalZone> local;
    if (!zone.isEmpty()) {
        local = std::make_unique<ScopedLocalZone>(zone);
        // If the zone did not take effect, the row would run without the clock change it is about
        // and its result would say nothing. The January offset, such as 3600 s for Berlin, shows
        // that the zone is in force.
        QVERIFY2(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() == january_offset,
                 "TZ is not honoured, or the system has no such zone");
    }
    QList<QTime> list;
    for (const QString &time : times)
        list.append(QTime::fromString(time, QStringLiteral("hh:mm:ss")));
    // The record and the previous tick are set up once, outside the loop over the runs. That way
    // the first tick of a later run sees the last tick of the one before it, and the jump between
    // them reaches listed_seconds_due.
    RungTimes rung;
    QStringList rings;
    QDateTime previous;
    for (const QString &run : ticks) {
        const QStringList parts = run.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        QDateTime clock = QDateTime::fromString(parts.at(0) + QLatin1Char(' ') + parts.at(1),
                                                QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        QVERIFY(clock.isValid());
        const QStringList count_step = parts.at(2).split(QLatin1Char('x'));
        for (int i = 0; i < count_step.at(0).toInt(); ++i) {
            // The order within a tick counts: ask for what is due, record it, then make this tick
            // the previous one. Recording before the next call is what stops a second ring when
            // the clock passes the same time again.
            const QList<ListedSecond> due = listed_seconds_due(previous, clock, list, rung);
            for (const ListedSecond &listed : due)
                rung.add(listed);
            rings += due_texts(due);
            previous = clock;
            clock = clock.addSecs(count_step.at(1).toInt());
        }
    }
    QCOMPARE(rings, rang);
}

// Ten days with five times each are added, 50 in all, and 3 * 5 = 15 remain. The limit goes by
// date and not by number of entries, so a day with many times does not push out the day before.
// Here day and hour are loop counters and not lengths in seconds.
void tst_countdown_math::rung_times_keep_the_newest_three_days()
{
    RungTimes rung;
    const QDate first(2026, 3, 1);
    for (int day = 0; day < 10; ++day)
        for (int hour = 8; hour < 13; ++hour)
            rung.add(ListedSecond{first.addDays(day), QTime(hour, 0)});
    QCOMPARE(rung.size(), 15);
    QVERIFY(rung.contains(ListedSecond{first.addDays(7), QTime(8, 0)}));
    QVERIFY(rung.contains(ListedSecond{first.addDays(9), QTime(12, 0)}));
    // Days are counted from 0, so the kept ones are 7, 8 and 9. The latest time of day 6 is the
    // newest entry that has to be gone.
    QVERIFY(!rung.contains(ListedSecond{first.addDays(6), QTime(12, 0)}));
    QVERIFY(!rung.contains(ListedSecond{first.addDays(9), QTime(12, 0, 1)}));
    // A day older than those kept is not taken; yesterday's still is.
    rung.add(ListedSecond{first, QTime(8, 0)});
    QVERIFY(!rung.contains(ListedSecond{first, QTime(8, 0)}));
    // The newest date held is day 9, yet a time of day 8 is still accepted. A clock set back
    // across midnight needs this, or its times would ring again on each pass.
    rung.add(ListedSecond{first.addDays(8), QTime(14, 0)});
    QVERIFY(rung.contains(ListedSecond{first.addDays(8), QTime(14, 0)}));
}

// The result is one half-open range of character positions, from the first difference to just
// after the last. Equal texts give an empty range at the end: both values are the text's length,
// here 11.
void tst_countdown_math::changed_chars_spans_the_differences_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("equal") << QStringLiteral(" 1天2时3分47秒 ") << QStringLiteral(" 1天2时3分47秒 ") << 11 << 11;
    QTest::newRow("one digit") << QStringLiteral(" 1天2时3分47秒 ") << QStringLiteral(" 1天2时3分46秒 ") << 8 << 9;
    QTest::newRow("two digits") << QStringLiteral(" 1天2时3分40秒 ") << QStringLiteral(" 1天2时3分39秒 ") << 7 << 9;
    // The minute changes at position 5 and the last digit of the seconds at 8, so the range is 5
    // to 9. It also takes in the unit and the digit between them that did not change, as one range
    // cannot leave them out.
    QTest::newRow("across units") << QStringLiteral(" 1天2时4分10秒 ") << QStringLiteral(" 1天2时3分19秒 ") << 5 << 9;
    QTest::newRow("first character") << QStringLiteral("9秒") << QStringLiteral("8秒") << 0 << 1;
}

void tst_countdown_math::changed_chars_spans_the_differences()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, first);
    QFETCH(int, last);
    const CharSpan span = changed_chars(before, after);
    QCOMPARE(span.first, first);
    QCOMPARE(span.last, last);
}

// The range is half-open and covers the digits alone. In the text after the target the minus is at
// 10 and the 4 at 11, so the result is 11 to 12 and the sign stays outside.
void tst_countdown_math::last_digit_run_finds_the_seconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("two digits") << QStringLiteral(" 距会考还剩：12天5时30分47秒 ") << 15 << 17;
    QTest::newRow("one digit") << QStringLiteral(" 距会考还剩：12天5时30分7秒 ") << 15 << 16;
    QTest::newRow("after the target") << QStringLiteral(" -1天-2时-3分-4秒 ") << 11 << 12;
    // Units with spaces and several letters must not disturb the search, which goes by digits and
    // not by the Chinese unit characters.
    QTest::newRow("English units") << QStringLiteral(" 1 d 2 h 3 min 45 s ") << 15 << 17;
    // If there are no digits, both ends are the text's length, the same empty range that
    // changed_chars gives for equal texts.
    QTest::newRow("no digit") << QStringLiteral("abc") << 3 << 3;
}

void tst_countdown_math::last_digit_run_finds_the_seconds()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, last);
    const CharSpan span = last_digit_run(text);
    QCOMPARE(span.first, first);
    QCOMPARE(span.last, last);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so moc's output has to
// be included here, after the class definition. Without it the slots' meta-object code would be
// missing and the program would not link.
QTEST_MAIN(tst_countdown_math)
#include "tst_countdown_math.moc"
