// SPDX-License-Identifier: GPL-3.0-or-later
// The countdowns against the clock, checked without any widget: their phases,
// their days under each way of counting them, which of them show and until
// when, the turns on the bar, what the bar, the tooltip and a reminder say,
// the lines of the file "countdowns", and the first start's language.

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTimeZone>
#include <QTranslator>

#include <memory>

#include "countdown/countdown_texts.h"
#include "countdown/countdowns.h"
#include "countdown/remaining_time.h"
#include "fixture.h"
#include "persistence/countdowns_lines.h"
#include "persistence/first_run_language.h"

namespace {

// A local date-time as the file writes it; parsed under the zone in force.
QDateTime at(const char *text)
{
    // Text that does not fit the format, the empty string included, gives an invalid date-time
    // instead of an error. The "no target" row relies on this to hand an unset target to the code
    // under test.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Countdowns with only their targets, "a|b|c".
QList<Countdown> targets(const QString &list)
{
    QList<Countdown> countdowns;
    // Splitting an empty string would give one empty part, and so one countdown with an invalid
    // target. Returning early is what makes the row "none" a truly empty list.
    if (list.isEmpty())
        return countdowns;
    // The order of the parts is kept, because the schedule's results are positions in this list:
    // in "a|b|c" the countdown made from b is 1.
    for (const QString &text : list.split(QLatin1Char('|')))
        countdowns.append({QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")), text, text, text});
    return countdowns;
}

// A translation of the build's run directory installed for the object's
// lifetime; zh-CN installs none.
class Interface
{
public:
    // Installs the translation for as long as the object lives. A file that fails to load is not
    // reported here but through ready(), so callers check that before they compare texts.
    explicit Interface(const QString &code)
    {
        // The source texts are the zh-CN ones, so no translator is made, and ready() takes the
        // null pointer as success.
        if (code == QLatin1String("zh-CN"))
            return;
        translator = std::make_unique<QTranslator>();
        loaded = translator->load(run_dir_translation(code));
        if (loaded)
            QCoreApplication::installTranslator(translator.get());
    }
    ~Interface()
    {
        // Runs before the member is destroyed, so the application lets go of the translator while
        // it still exists. If loading failed it was not installed, and removing it then does
        // nothing.
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    }
    bool ready() const
    {
        // Not ready means one thing: a translation was asked for and its file could not be loaded.
        return !translator || loaded;
    }

private:
    std::unique_ptr<QTranslator> translator;
    bool loaded = false;
};

// GBK as the system's 8-bit encoding, as on a Chinese Windows.
LineTextCodec gbk_codec()
{
    // Bytes to text comes first, text to bytes second. Both lambdas make their converter anew on
    // each call, so a broken sequence in one line leaves no state behind for the next. GBK is not
    // among Qt's built-in encodings, so finding it by name depends on the ICU support of the Qt
    // build.
    return {[](const QByteArray &bytes) {
                QStringDecoder decoder("GBK");
                return QString(decoder(bytes));
            },
            [](const QString &text) {
                QStringEncoder encoder("GBK");
                return QByteArray(encoder(text));
            }};
}

// A local date-time made before main() runs, in the zone the process starts with. The tests that
// switch the zone with ScopedLocalZone therefore take their targets from the rows' texts and do
// not use this one.
const QDateTime exam = QDateTime(QDate(2027, 6, 7), QTime(9, 0));

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in "_data"
// is not a test itself: it fills the table for the slot of the same name, which then runs once per
// row. A new test has to be declared under the private slots, with its table's name matching, or
// it does not run with its rows.
class tst_countdowns : public QObject
{
    Q_OBJECT

private slots:
    void phase_follows_the_clock_data();
    void phase_follows_the_clock();
    void days_as_each_count_counts_them_data();
    void days_as_each_count_counts_them();
    void seconds_left_are_64_bit_and_never_negative_data();
    void seconds_left_are_64_bit_and_never_negative();
    void stored_day_count_data();
    void stored_day_count();
    void bar_shows_days_only_under_calendar_counts();
    void date_field_range_is_counted_right();
    void schedule_orders_what_shows_data();
    void schedule_orders_what_shows();
    void schedule_holds_until_its_next_change();
    void rotation_takes_steady_turns_data();
    void rotation_takes_steady_turns();
    void bar_text_follows_the_phase_data();
    void bar_text_follows_the_phase();
    void bar_spoken_text_changes_with_the_minute();
    void tooltip_lines_data();
    void tooltip_lines();
    void tooltip_line_changes_when_its_text_does_data();
    void tooltip_line_changes_when_its_text_does();
    void tooltip_keeps_within_the_platform_data();
    void tooltip_keeps_within_the_platform();
    void reminder_texts_data();
    void reminder_texts();
    void other_countdowns_under_a_reminder();
    void texts_naming_the_date_data();
    void texts_naming_the_date();
    void plural_forms_follow_the_language_data();
    void plural_forms_follow_the_language();
    void default_texts_follow_the_language_data();
    void default_texts_follow_the_language();
    void first_run_language_follows_the_locale_data();
    void first_run_language_follows_the_locale();
    void target_from_text_data();
    void target_from_text();
    void line_holds_a_countdown_data();
    void line_holds_a_countdown();
    void line_in_the_system_encoding_data();
    void line_in_the_system_encoding();
    void line_written_for_a_countdown_data();
    void line_written_for_a_countdown();
};

// Every row's date-times are texts, read under the row's zone: a local
// date-time made under another zone would keep that zone's offset.
void tst_countdowns::phase_follows_the_clock_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("milliseconds"); // added to now
    QTest::addColumn<int>("phase");

    // The phases go through the table as plain numbers, and the test casts its result to int in
    // the same way before comparing.
    const int counting = int(CountdownPhase::Counting);
    const int today = int(CountdownPhase::TargetDay);
    const int ended = int(CountdownPhase::Ended);
    const QString target = QStringLiteral("2027-06-07 09:00:00");
    QTest::newRow("the evening before") << QByteArray() << target << "2027-06-06 19:00:00" << 0 << counting;
    QTest::newRow("a millisecond before") << QByteArray() << target << "2027-06-07 08:59:59" << 999 << counting;
    // The boundary belongs to the target's day: 08:59:59.999 in the row above still counts,
    // 09:00:00.000 does not.
    QTest::newRow("at the second") << QByteArray() << target << "2027-06-07 09:00:00" << 0 << today;
    QTest::newRow("later that day") << QByteArray() << target << "2027-06-07 15:30:00" << 0 << today;
    QTest::newRow("the day's last millisecond") << QByteArray() << target << "2027-06-07 23:59:59" << 999 << today;
    // The day's end is exclusive. 23:59:59.999 is still the target's day, and the first moment of
    // the next date is already past it.
    QTest::newRow("the next day") << QByteArray() << target << "2027-06-08 00:00:00" << 0 << ended;
    QTest::newRow("five days after") << QByteArray() << target << "2027-06-12 13:18:52" << 0 << ended;
    // An unset target counts as ended, so a countdown without a date neither counts down nor
    // claims to be today.
    QTest::newRow("no target") << QByteArray() << QString() << "2027-06-07 09:00:00" << 0 << ended;
    QTest::newRow("year 9999, from now") << QByteArray() << "9999-12-31 23:59:59"
                                         << "2027-01-03 12:00:00" << 0 << counting;
    // The end of this target's day lies in the year 10000, past what four digits can write, and
    // the phase must still come out right.
    QTest::newRow("year 9999, its last second") << QByteArray() << "9999-12-31 23:59:59"
                                                << "9999-12-31 23:59:59" << 0 << today;
    // Santiago skips midnight as summer time begins: the target's day ends
    // at the next day's first moment, 01:00.
    QTest::newRow("Santiago, before the skipped midnight") << QByteArray("America/Santiago") << "2026-09-05 09:00:00"
                                                           << "2026-09-05 23:59:59" << 0 << today;
    QTest::newRow("Santiago, the next day begins at 01:00") << QByteArray("America/Santiago") << "2026-09-05 09:00:00"
                                                            << "2026-09-06 01:00:00" << 0 << ended;
    // Berlin's clock goes back an hour: the target's day has 25 hours.
    QTest::newRow("Berlin, the long day's last hour") << QByteArray("Europe/Berlin") << "2027-10-31 00:00:00"
                                                      << "2027-10-31 23:30:00" << 0 << today;
    QTest::newRow("Berlin, after the long day") << QByteArray("Europe/Berlin") << "2027-10-31 00:00:00"
                                                << "2027-11-01 00:00:00" << 0 << ended;
}

void tst_countdowns::phase_follows_the_clock()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, target);
    QFETCH(QString, now);
    QFETCH(int, milliseconds);
    QFETCH(int, phase);
    // Rows without a zone run in UTC, so their results do not depend on the machine. The zone has
    // to be set before the two texts below are parsed, since a local date-time takes its offset
    // when it is made.
    const ScopedLocalZone local(zone.isEmpty() ? QByteArray("UTC") : zone);
    const QDateTime t = at(target.toLatin1());
    const QDateTime n = at(now.toLatin1()).addMSecs(milliseconds);
    // Checks the present moment and not the target, because the row "no target" passes an invalid
    // target on purpose.
    QVERIFY(n.isValid());
    QCOMPARE(int(countdown_phase(t, n)), phase);
    // The count stops at zero at the second and is never negative.
    if (phase != int(CountdownPhase::Counting)) {
        // Past the target the three ways of counting agree on zero. That includes CountingToday,
        // which gives 1 right up to the target's second.
        for (DayCount count : {DayCount::WholeDays, DayCount::CalendarDays, DayCount::CountingToday})
            QCOMPARE(countdown_days(t, n, count), 0);
        QCOMPARE(seconds_left(n, t), qint64(0));
    }
}

void tst_countdowns::days_as_each_count_counts_them_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("calendar");
    QTest::addColumn<int>("counting_today");

    const QString target = QStringLiteral("2027-06-07 09:00:00");
    // The three counts at their farthest apart. Only 14 hours are left, so no whole day; the dates
    // 6 and 7 June are 1 apart; counting today as well makes 2.
    QTest::newRow("the evening before a morning exam")
        << QByteArray() << target << "2027-06-06 19:00:00" << 0 << 1 << 2;
    // 25 hours are left, which is one whole day, so here the whole days and the calendar days
    // agree.
    QTest::newRow("the morning before") << QByteArray() << target << "2027-06-06 08:00:00" << 1 << 1 << 2;
    QTest::newRow("the morning of the exam") << QByteArray() << target << "2027-06-07 07:00:00" << 0 << 0 << 1;
    QTest::newRow("the last second") << QByteArray() << target << "2027-06-07 08:59:59" << 0 << 0 << 1;
    // CountingToday drops from 1 to 0 at this second, although the date is still the same.
    QTest::newRow("at the second") << QByteArray() << target << "2027-06-07 09:00:00" << 0 << 0 << 0;
    QTest::newRow("later that day") << QByteArray() << target << "2027-06-07 20:00:00" << 0 << 0 << 0;
    QTest::newRow("the next day") << QByteArray() << target << "2027-06-08 09:00:00" << 0 << 0 << 0;
    // 6 days and 23 hours are left, hence 6 whole days. The row below starts an hour earlier, on
    // the hour of the target, and gets its full 7; the dates are 7 apart in both.
    QTest::newRow("a week before, after the hour") << QByteArray() << target << "2027-05-31 10:00:00" << 6 << 7 << 8;
    QTest::newRow("a week before, on the hour") << QByteArray() << target << "2027-05-31 09:00:00" << 7 << 7 << 8;
    QTest::newRow("30 days before at midnight") << QByteArray() << target << "2027-05-08 00:00:00" << 30 << 30 << 31;
    // The summer time days: 23 and 25 hours; calendar days do not mind.
    QTest::newRow("Berlin, over the short day") << QByteArray("Europe/Berlin") << "2027-03-29 00:00:00"
                                                << "2027-03-27 00:00:00" << 1 << 2 << 3;
    // 49 hours pass here, as 31 October has 25. The extra hour does not make up another day, so
    // the whole days stay at 2.
    QTest::newRow("Berlin, over the long day") << QByteArray("Europe/Berlin") << "2027-11-01 00:00:00"
                                               << "2027-10-30 00:00:00" << 2 << 2 << 3;
    // Half an hour is left, yet midnight lies in between, so the calendar count is 1 and the whole
    // days are 0.
    QTest::newRow("Berlin, the long day's last hour before a midnight exam")
        << QByteArray("Europe/Berlin") << "2027-11-01 00:00:00"
        << "2027-10-31 23:30:00" << 0 << 1 << 2;
    // Two days less four hours on the clock, and an hour less again because of the skipped one: 43
    // hours, so 1 whole day.
    QTest::newRow("Santiago, over the skipped midnight") << QByteArray("America/Santiago") << "2026-09-07 08:00:00"
                                                         << "2026-09-05 12:00:00" << 1 << 2 << 3;
    QTest::newRow("Sydney, over the long day") << QByteArray("Australia/Sydney") << "2027-04-05 09:00:00"
                                               << "2027-04-03 09:00:00" << 2 << 2 << 3;
    // 32 bits of seconds reached about 68 years: 80 years ahead wrapped.
    QTest::newRow("80 years ahead") << QByteArray("UTC") << "2107-01-03 12:00:00"
                                    << "2027-01-03 12:00:00" << 29219 << 29219 << 29220;
    // From noon to 23:59:59 adds less than a day, so the whole days and the calendar days give the
    // same number even over this distance.
    QTest::newRow("the year 9999") << QByteArray("UTC") << "9999-12-31 23:59:59"
                                   << "2027-01-03 12:00:00" << 2912075 << 2912075 << 2912076;
}

void tst_countdowns::days_as_each_count_counts_them()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, target);
    QFETCH(QString, now);
    QFETCH(int, whole);
    QFETCH(int, calendar);
    QFETCH(int, counting_today);
    const ScopedLocalZone local(zone.isEmpty() ? QByteArray("UTC") : zone);
    const QDateTime t = at(target.toLatin1());
    const QDateTime n = at(now.toLatin1());
    // An invalid target counts zero days, so without this check a text that failed to parse could
    // pass for a real zero in some rows.
    QVERIFY2(t.isValid() && n.isValid(), "TZ is not honoured, or the system has no such zone");
    QCOMPARE(countdown_days(t, n, DayCount::WholeDays), whole);
    QCOMPARE(countdown_days(t, n, DayCount::CalendarDays), calendar);
    QCOMPARE(countdown_days(t, n, DayCount::CountingToday), counting_today);
}

void tst_countdowns::seconds_left_are_64_bit_and_never_negative_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("days");

    // Fixed in UTC, so adding seconds and days gives the same distances whatever the machine's
    // zone is.
    const QDateTime base(QDate(2027, 1, 3), QTime(12, 0), QTimeZone::utc());
    QTest::newRow("a day and a second") << base << base.addSecs(day + 1) << qint64(day + 1) << qint64(1);
    // The difference is taken in milliseconds and then cut down to seconds. Cutting both moments
    // to seconds first would give 1 - 0 = 1 here instead of 0.
    QTest::newRow("0.9 s ahead is zero") << base.addMSecs(100) << base.addMSecs(1000) << qint64(0) << qint64(0);
    QTest::newRow("at the target") << base << base << qint64(0) << qint64(0);
    QTest::newRow("five days after") << base.addDays(5) << base << qint64(0) << qint64(0);
    // 2147483648 seconds is one more than a signed 32-bit number holds. Divided by 86400 it gives
    // 24855 full days.
    QTest::newRow("past 32 bits") << base << base.addSecs(qint64(INT_MAX) + 1) << qint64(INT_MAX) + 1 << qint64(24855);
    // Kept in 32 bits this distance would wrap round to 5 seconds. In 64 bits it is 4294967301
    // seconds, or 49710 full days.
    QTest::newRow("2^32 + 5") << base << base.addSecs((qint64(1) << 32) + 5) << (qint64(1) << 32) + 5 << qint64(49710);
    QTest::newRow("to the end of 9999") << base << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc())
                                        << qint64(2912075) * day + 11 * hour + 59 * 60 + 59 << qint64(2912075);
    // A missing target leaves nothing to count, the same answer as a target that has passed.
    QTest::newRow("no target") << base << QDateTime() << qint64(0) << qint64(0);
}

void tst_countdowns::seconds_left_are_64_bit_and_never_negative()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, target);
    QFETCH(qint64, seconds);
    QFETCH(qint64, days);
    QCOMPARE(seconds_left(now, target), seconds);
    const RemainingParts parts = split_remaining(seconds);
    QCOMPARE(parts.days, days);
    // With the days checked above, putting the parts together again shows that hours, minutes and
    // seconds account for exactly the rest, with nothing lost in the split.
    QCOMPARE(parts.days * day + parts.hours * hour + parts.minutes * 60 + parts.seconds, seconds);
}

void tst_countdowns::stored_day_count_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("count");
    QTest::newRow("0") << 0 << int(DayCount::WholeDays);
    QTest::newRow("1") << 1 << int(DayCount::CalendarDays);
    QTest::newRow("2") << 2 << int(DayCount::CountingToday);
    // The stored number may have been edited by hand, so a value outside 0 to 2 falls back to
    // WholeDays instead of being cast to a count that does not exist.
    QTest::newRow("hand-edited 3") << 3 << int(DayCount::WholeDays);
    QTest::newRow("hand-edited -1") << -1 << int(DayCount::WholeDays);
}

void tst_countdowns::stored_day_count()
{
    QFETCH(int, stored);
    QFETCH(int, count);
    // Goes through the conversion and not a cast, as the conversion is where numbers out of range
    // are caught.
    QCOMPARE(int(day_count_from_stored(stored)), count);
}

void tst_countdowns::bar_shows_days_only_under_calendar_counts()
{
    // Under WholeDays the user's setting, the second argument, decides. Calendar counts override
    // it: their number is a difference of dates, and hours, minutes and seconds beside it would
    // not add up to the time left.
    QVERIFY(!bar_shows_days_only(DayCount::WholeDays, false));
    QVERIFY(bar_shows_days_only(DayCount::WholeDays, true));
    for (DayCount count : {DayCount::CalendarDays, DayCount::CountingToday}) {
        QVERIFY(bar_shows_days_only(count, false));
        QVERIFY(bar_shows_days_only(count, true));
    }
}

void tst_countdowns::date_field_range_is_counted_right()
{
    // Both ends are local date-times without a zone of their own, so they are the same wall clock
    // readings wherever the test runs.
    QCOMPARE(earliest_target(), QDateTime(QDate(1753, 1, 1), QTime(0, 0)));
    QCOMPARE(latest_target(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    // Its last second counts down and comes, its day ends.
    const QDateTime now(QDate(2027, 1, 3), QTime(12, 0));
    // This distance is about 251 thousand million seconds, far past 32 bits, so the comparison has
    // to be made in qint64.
    QVERIFY(seconds_left(now, latest_target()) > qint64(2912075) * day);
    const CountdownWords words = countdown_words();
    const Countdown far{latest_target(), QStringLiteral("距会考还剩："), QString(), QString()};
    // No translation is installed in this test, so the words are the source ones. From noon to
    // 23:59:59 is 11 hours, 59 minutes and 59 seconds.
    QCOMPARE(countdown_bar_text(far, QDateTime(QDate(2027, 1, 3), QTime(12, 0)), DayCount::WholeDays, false, words),
             QStringLiteral(" 距会考还剩：2912075天11时59分59秒 "));
    QCOMPARE(countdown_phase(latest_target(), latest_target()), CountdownPhase::TargetDay);
    // The end falls in the year 10000. An invalid result here would leave the phase check below
    // with nothing to compare against.
    QVERIFY(end_of_target_day(latest_target()).isValid());
    QCOMPARE(countdown_phase(latest_target(), end_of_target_day(latest_target())), CountdownPhase::Ended);
    // Its first moment is ended long ago, and counts no negative days.
    QCOMPARE(countdown_phase(earliest_target(), now), CountdownPhase::Ended);
    QCOMPARE(countdown_days(earliest_target(), now, DayCount::CountingToday), 0);
}

void tst_countdowns::schedule_orders_what_shows_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("now");
    // Positions in the list as given, not the countdowns themselves, in the order in which they
    // show.
    QTest::addColumn<QList<int>>("showing");
    QTest::addColumn<QString>("next_change"); // empty: none

    const QString now = QStringLiteral("2027-06-07 10:00:00");
    QTest::newRow("none") << QString() << now << QList<int>{} << QString();
    QTest::newRow("one ahead") << "2027-06-20 09:00:00" << now << QList<int>{0} << "2027-06-20 09:00:00";
    // The targets fall in December, June and September, so position 1 comes first, then 2, then 0.
    // The next change is the nearest target, when that countdown comes to its day.
    QTest::newRow("nearest first") << "2027-12-20 09:00:00|2027-06-20 09:00:00|2027-09-01 08:00:00" << now
                                   << QList<int>{1, 2, 0} << "2027-06-20 09:00:00";
    // The countdown at position 1 passed its target an hour ago and shows until midnight. That
    // midnight comes before the other one's target on 20 June, so it is the next change.
    QTest::newRow("on its day first, until the day ends")
        << "2027-06-20 09:00:00|2027-06-07 09:00:00" << now << QList<int>{1, 0} << "2027-06-08 00:00:00";
    // The next change is the earliest moment at which either of the two changes. The first one's
    // day ends at midnight, but the second one's target comes before that, at 14:00.
    QTest::newRow("later today before its day's end")
        << "2027-06-07 09:00:00|2027-06-07 14:00:00" << now << QList<int>{0, 1} << "2027-06-07 14:00:00";
    QTest::newRow("an ended one left out")
        << "2027-06-06 09:00:00|2027-06-20 09:00:00" << now << QList<int>{1} << "2027-06-20 09:00:00";
    // With nothing left to show or to wait for, the next change is an invalid date-time, which
    // schedule_holds takes as no end.
    QTest::newRow("all ended: nothing more changes")
        << "2027-06-06 09:00:00|2026-06-07 09:00:00" << now << QList<int>{} << QString();
    // The sort has to be stable. Positions 0 and 1 have the same target, and swapping them from
    // one schedule to the next would make them change places on screen.
    QTest::newRow("equal targets keep their order") << "2027-06-20 09:00:00|2027-06-20 09:00:00|2027-06-10 09:00:00"
                                                    << now << QList<int>{2, 0, 1} << "2027-06-10 09:00:00";
    // The July targets are positions 0 to 9, those of 1 to 10 June are 10 to 19. On 7 June the
    // first six of June have ended, so 16 leads, being on its day. At midnight two things happen
    // at once: 16 ends and 17 reaches its target.
    QTest::newRow("twenty") << "2027-07-01 00:00:00|2027-07-02 00:00:00|2027-07-03 00:00:00|2027-07-04 00:00:00|"
                               "2027-07-05 00:00:00|2027-07-06 00:00:00|2027-07-07 00:00:00|2027-07-08 00:00:00|"
                               "2027-07-09 00:00:00|2027-07-10 00:00:00|2027-06-01 00:00:00|2027-06-02 00:00:00|"
                               "2027-06-03 00:00:00|2027-06-04 00:00:00|2027-06-05 00:00:00|2027-06-06 00:00:00|"
                               "2027-06-07 00:00:00|2027-06-08 00:00:00|2027-06-09 00:00:00|2027-06-10 00:00:00"
                            << now << QList<int>{16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "2027-06-08 00:00:00";
}

void tst_countdowns::schedule_orders_what_shows()
{
    QFETCH(QString, list);
    QFETCH(QString, now);
    QFETCH(QList<int>, showing);
    QFETCH(QString, next_change);
    const QDateTime n = at(now.toLatin1());
    const CountdownSchedule schedule = schedule_countdowns(targets(list), n);
    QCOMPARE(schedule.showing, showing);
    // The moment is kept in the schedule because schedule_holds needs it to notice a clock that
    // was set back.
    QCOMPARE(schedule.made_at, n);
    if (next_change.isEmpty())
        QVERIFY(!schedule.next_change.isValid());
    else
        QCOMPARE(schedule.next_change, at(next_change.toLatin1()));
}

void tst_countdowns::schedule_holds_until_its_next_change()
{
    const QList<Countdown> list = targets(QStringLiteral("2027-06-07 09:00:00|2027-06-20 09:00:00"));
    const QDateTime evening = at("2027-06-06 20:00:00");
    // Both targets are ahead, so this schedule lasts until the nearer one, at 09:00 the next
    // morning.
    const CountdownSchedule schedule = schedule_countdowns(list, evening);
    QCOMPARE(schedule.showing, (QList<int>{0, 1}));
    QVERIFY(schedule_holds(schedule, evening));
    // The last millisecond before the change still belongs to the old schedule. The change itself
    // is the first moment that does not.
    QVERIFY(schedule_holds(schedule, at("2027-06-07 08:59:59").addMSecs(999)));
    // At the target's second the first one comes to its day.
    QVERIFY(!schedule_holds(schedule, at("2027-06-07 09:00:00")));
    // The order stays 0, 1, but the schedule had to be made again: the first countdown is now on
    // its day, and the next change has moved from its target to its midnight.
    const CountdownSchedule on_the_day = schedule_countdowns(list, at("2027-06-07 09:00:00"));
    QCOMPARE(on_the_day.showing, (QList<int>{0, 1}));
    QCOMPARE(on_the_day.next_change, at("2027-06-08 00:00:00"));
    // The next day it has ended.
    QVERIFY(!schedule_holds(on_the_day, at("2027-06-08 00:00:00")));
    const CountdownSchedule next_day = schedule_countdowns(list, at("2027-06-08 00:00:00"));
    QCOMPARE(next_day.showing, (QList<int>{1}));
    // A clock set back before the moment it was made for may bring an ended
    // one back: it no longer holds.
    QVERIFY(!schedule_holds(next_day, at("2027-06-07 23:59:59")));
    QCOMPARE(schedule_countdowns(list, at("2027-06-07 23:59:59")).showing, (QList<int>{0, 1}));
    // None made yet holds nowhere; none with nothing to change holds on.
    QVERIFY(!schedule_holds(CountdownSchedule(), evening));
    const CountdownSchedule none = schedule_countdowns({}, evening);
    // An invalid next change sets no end, so an empty schedule does not have to be made again as
    // time goes by.
    QVERIFY(schedule_holds(none, evening.addYears(100)));
}

void tst_countdowns::rotation_takes_steady_turns_data()
{
    QTest::addColumn<qint64>("epoch_seconds");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("slot");

    // The slot is the number of full five-second turns since 1970, modulo the count. It rests on
    // the clock alone, so no state is kept from one call to the next. The rows are written for
    // turns of five seconds and have to change along with rotation_seconds.
    QTest::newRow("one shows alone") << qint64(1799999999) << 1 << 0;
    // A count of zero gives slot 0 instead of a division by zero, so callers still have to check
    // for an empty list before they use the slot as a position.
    QTest::newRow("none") << qint64(1799999999) << 0 << 0;
    // 1800000000 / 5 = 360000000, which 3 divides evenly, so a round begins exactly here. Five
    // seconds later the quotient is one higher and the slot is 1.
    QTest::newRow("first turn") << qint64(1800000000) << 3 << 0;
    QTest::newRow("its last second") << qint64(1800000004) << 3 << 0;
    QTest::newRow("second turn") << qint64(1800000005) << 3 << 1;
    QTest::newRow("third turn") << qint64(1800000010) << 3 << 2;
    QTest::newRow("round again") << qint64(1800000015) << 3 << 0;
    // The turn just before 1970 is number -1, which must come out as slot 2. Plain % in C++ would
    // give -1, a position outside the list.
    QTest::newRow("before 1970") << qint64(-1) << 3 << 2;
}

void tst_countdowns::rotation_takes_steady_turns()
{
    QFETCH(qint64, epoch_seconds);
    QFETCH(int, count);
    QFETCH(int, slot);
    // A few milliseconds past the second, as a timer would come, must not change the turn. For the
    // row before 1970 this is 996 ms before the epoch, still inside turn -1.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(epoch_seconds).addMSecs(4);
    QCOMPARE(rotation_slot(now, count, rotation_seconds), slot);
}

namespace {

// The words as the given interface language has them.
CountdownWords words_in(const QString &code)
{
    // Installed for this call alone, to find out whether the translation loads and to take the
    // plain texts under it. It is removed again on return.
    const Interface language(code);
    if (!language.ready())
        return CountdownWords();
    // The numbers' forms are looked up when asked for: keep the translation.
    CountdownWords w = countdown_words();
    // A second installation that outlives this call. It is shared by the three functions below,
    // and the translator is removed when the last copy of them is gone.
    auto held = std::make_shared<Interface>(code);
    // Wraps a function so that it also owns the installation. The inner lambda looks unchanged
    // from outside but holds its own share, so copying the words is fine.
    const auto keep = [held](const std::function<QString(int)> &f) {
        return [held, f](int n) {
            return f(n);
        };
    };
    w.days = keep(w.days);
    w.unit = keep(w.unit);
    w.other = keep(w.other);
    return w;
}

// A countdown's own texts are the user's and are not translated, so they are picked here by
// language. Codes other than "en" get the Chinese ones. The small text is the same in both.
Countdown exam_countdown(const QString &code)
{
    if (code == QLatin1String("en"))
        return {exam, QStringLiteral("Exam in: "), QStringLiteral("Until the exam"), QStringLiteral("THE EXAM IN ")};
    return {exam, QStringLiteral("距会考还剩："), QStringLiteral("距会考"), QStringLiteral("THE EXAM IN ")};
}

} // namespace

void tst_countdowns::bar_text_follows_the_phase_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("days_only");
    QTest::addColumn<QString>("text");

    const int whole = int(DayCount::WholeDays);
    const int calendar = int(DayCount::CalendarDays);
    const int today = int(DayCount::CountingToday);
    // From 26 May to 7 June is 12 days, and from 03:29:53 to 09:00:00 is 5:30:07. The blanks at
    // both ends are part of the bar's text and are compared too.
    QTest::newRow("full count") << "zh-CN"
                                << "2027-05-26 03:29:53" << whole << false << " 距会考还剩：12天5时30分7秒 ";
    QTest::newRow("days only") << "zh-CN"
                               << "2027-05-26 03:29:53" << whole << true << " 距会考还剩：12天 ";
    // The setting for days only is off here and still no hours appear, because a calendar count
    // forces the short form.
    QTest::newRow("the evening before, calendar days")
        << "zh-CN"
        << "2027-06-06 19:00:00" << calendar << false << " 距会考还剩：1天 ";
    QTest::newRow("the evening before, counting today")
        << "zh-CN"
        << "2027-06-06 19:00:00" << today << false << " 距会考还剩：2天 ";
    // Leading zero parts are kept, so the text does not lose its days or hours as the target comes
    // near.
    QTest::newRow("a second before") << "zh-CN"
                                     << "2027-06-07 08:59:59" << whole << false << " 距会考还剩：0天0时0分1秒 ";
    // From the target's second on, the words for today stand in place of the number. This holds
    // for the short form as well, as the next row shows.
    QTest::newRow("at the second") << "zh-CN"
                                   << "2027-06-07 09:00:00" << whole << false << " 距会考还剩：就在今天！ ";
    QTest::newRow("later that day, days only")
        << "zh-CN"
        << "2027-06-07 18:00:00" << calendar << true << " 距会考还剩：就在今天！ ";
    QTest::newRow("English, full count") << "en"
                                         << "2027-05-26 03:29:53" << whole << false << " Exam in: 12d 5h 30m 7s ";
    QTest::newRow("English, 1 day") << "en"
                                    << "2027-06-06 19:00:00" << calendar << false << " Exam in: 1 day ";
    QTest::newRow("English, 2 days") << "en"
                                     << "2027-06-06 19:00:00" << today << false << " Exam in: 2 days ";
    // One hour is left, which is 0 whole days, and English puts zero in the plural.
    QTest::newRow("English, 0 days") << "en"
                                     << "2027-06-07 08:00:00" << whole << true << " Exam in: 0 days ";
    QTest::newRow("English, at the second") << "en"
                                            << "2027-06-07 09:00:00" << whole << false << " Exam in: today! ";
}

void tst_countdowns::bar_text_follows_the_phase()
{
    QFETCH(QString, language);
    QFETCH(QString, now);
    QFETCH(int, count);
    QFETCH(bool, days_only);
    QFETCH(QString, text);
    const CountdownWords words = words_in(language);
    QVERIFY2(words.days, "VORLIX_TEST_RUN_DIR must hold the translations");
    // Runs the whole path from target and moment through phase and count to the words, with the
    // count cast back from the number in the table.
    QCOMPARE(countdown_bar_text(exam_countdown(language), at(now.toLatin1()), DayCount(count), days_only, words), text);
}

void tst_countdowns::bar_spoken_text_changes_with_the_minute()
{
    const CountdownWords words = words_in(QStringLiteral("zh-CN"));
    const Countdown c = exam_countdown(QStringLiteral("zh-CN"));
    const QDateTime now = at("2027-05-26 03:29:53");
    // The spoken form leaves out the seconds and the bar's outer blanks, so a screen reader has
    // nothing new to say until the minute changes.
    QCOMPARE(countdown_bar_spoken(c, now, DayCount::WholeDays, false, words),
             QStringLiteral("距会考还剩：12天5时30分"));
    // After 6 seconds 5 hours, 30 minutes and 1 second are left, still the same text. After 8
    // seconds it is 5:29:59, and the minute has changed.
    QCOMPARE(countdown_bar_spoken(c, now.addSecs(6), DayCount::WholeDays, false, words),
             QStringLiteral("距会考还剩：12天5时30分"));
    QCOMPARE(countdown_bar_spoken(c, now.addSecs(8), DayCount::WholeDays, false, words),
             QStringLiteral("距会考还剩：12天5时29分"));
    QCOMPARE(countdown_bar_spoken(c, now, DayCount::CalendarDays, false, words), QStringLiteral("距会考还剩：12天"));
    QCOMPARE(countdown_bar_spoken(c, exam, DayCount::WholeDays, false, words),
             QStringLiteral("距会考还剩：就在今天！"));
    // With no countdown left the bar still shows a text, with the same blank at each end as a
    // running one.
    QCOMPARE(none_left_bar_text(words), QStringLiteral(" 所有倒计时均已结束 "));
}

void tst_countdowns::tooltip_lines_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");

    // From 27 April to 7 June is 41 days, and from 04:18 to 09:00 is 4 hours and 42 minutes. The
    // tooltip stops at whole hours and drops the minutes without rounding.
    QTest::newRow("days and hours") << "zh-CN"
                                    << "2027-04-27 04:18:00" << int(DayCount::WholeDays) << "距会考还剩：41天4时";
    QTest::newRow("calendar days") << "zh-CN"
                                   << "2027-04-27 04:18:00" << int(DayCount::CalendarDays) << "距会考还剩：41天";
    QTest::newRow("on the day") << "zh-CN"
                                << "2027-06-07 10:00:00" << int(DayCount::WholeDays) << "距会考还剩：就在今天！";
    QTest::newRow("English, days and hours") << "en"
                                             << "2027-04-27 04:18:00" << int(DayCount::WholeDays) << "Exam in: 41d 4h ";
    QTest::newRow("English, 1 day") << "en"
                                    << "2027-06-06 04:18:00" << int(DayCount::CalendarDays) << "Exam in: 1 day";
}

void tst_countdowns::tooltip_lines()
{
    QFETCH(QString, language);
    QFETCH(QString, now);
    QFETCH(int, count);
    QFETCH(QString, line);
    const CountdownWords words = words_in(language);
    QVERIFY2(words.days, "VORLIX_TEST_RUN_DIR must hold the translations");
    QCOMPARE(countdown_tooltip_line(exam_countdown(language), at(now.toLatin1()), DayCount(count), words), line);
}

void tst_countdowns::tooltip_line_changes_when_its_text_does_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("changes"); // plus one millisecond for the hours

    // At 05:00:00.000 exactly 4 hours are left besides the days, so the line still says 4. A
    // millisecond later it is just under 4 and the line says 3.
    QTest::newRow("the next whole hour left")
        << "2027-04-27 04:18:00" << int(DayCount::WholeDays) << "2027-04-27 05:00:00.001";
    // Asked on the boundary itself, the answer must still lie ahead: one millisecond on, not the
    // present moment and not an hour later.
    QTest::newRow("on an hour's second") << "2027-04-27 05:00:00" << int(DayCount::WholeDays)
                                         << "2027-04-27 05:00:00.001";
    // With 50 minutes left the line already says 0 hours, so no whole hour remains to wait for.
    // The next change is the target, and without the extra millisecond, as the phase changes at
    // the target itself.
    QTest::newRow("the last hour: at the target")
        << "2027-06-07 08:10:00" << int(DayCount::WholeDays) << "2027-06-07 09:00:00.000";
    QTest::newRow("calendar days: midnight")
        << "2027-04-27 04:18:00" << int(DayCount::CalendarDays) << "2027-04-28 00:00:00.000";
    // On the last day midnight is no longer the next change. The count stays at 1 until the target
    // at 09:00, when the words for today take over.
    QTest::newRow("calendar days on the day: the target")
        << "2027-06-07 04:18:00" << int(DayCount::CountingToday) << "2027-06-07 09:00:00.000";
    QTest::newRow("on its day: its end") << "2027-06-07 10:00:00" << int(DayCount::WholeDays)
                                         << "2027-06-08 00:00:00.000";
    QTest::newRow("ended: never") << "2027-06-08 10:00:00" << int(DayCount::WholeDays) << QString();
}

void tst_countdowns::tooltip_line_changes_when_its_text_does()
{
    QFETCH(QString, now);
    QFETCH(int, count);
    QFETCH(QString, changes);
    const Countdown c = exam_countdown(QStringLiteral("zh-CN"));
    const CountdownWords words = words_in(QStringLiteral("zh-CN"));
    const QDateTime n = at(now.toLatin1());
    const QDateTime change = countdown_tooltip_line_changes(c, n, DayCount(count));
    if (changes.isEmpty()) {
        // An invalid date-time means the line does not change again, so a caller has to check for
        // it before setting a timer.
        QVERIFY(!change.isValid());
        return;
    }
    QCOMPARE(change, QDateTime::fromString(changes, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    // The line is the same up to the moment, and another from it on.
    const QString line = countdown_tooltip_line(c, n, DayCount(count), words);
    // Together with the check below this pins the moment from both sides: a change reported too
    // late fails here, one reported too early fails there.
    QCOMPARE(countdown_tooltip_line(c, change.addMSecs(-1), DayCount(count), words), line);
    // An ended countdown has no line.
    QVERIFY(countdown_phase(c.target, change) == CountdownPhase::Ended ||
            countdown_tooltip_line(c, change, DayCount(count), words) != line);
}

void tst_countdowns::tooltip_keeps_within_the_platform_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("tooltip");

    // The lines come nearest first, which is what lets the farthest be dropped from the end.
    const QStringList three{QStringLiteral("距会考还剩：41天4时"), QStringLiteral("距期末还剩：150天2时"),
                            QStringLiteral("距高考还剩：500天3时")};
    // A limit of 0 means none. The name comes first, then the countdowns, and an empty status adds
    // no line of its own.
    QTest::newRow("no limit") << three << QString() << 0
                              << "Vorlix\n距会考还剩：41天4时\n距期末还剩：150天2时\n距高考还剩：500天3时";
    QTest::newRow("with the status") << three.mid(0, 1) << QStringLiteral("提醒暂停至 15:30") << 0
                                     << "Vorlix\n距会考还剩：41天4时\n提醒暂停至 15:30";
    // The name, the first line, the "…" and the status, with the line breaks between them, make 32
    // characters. The second countdown's 12 and a line break would make 45, over the limit of 40.
    // The status is kept at the cost of the farther countdowns.
    QTest::newRow("the farthest give way")
        << three << QStringLiteral("提醒暂停至 15:30") << 40 << "Vorlix\n距会考还剩：41天4时\n…\n提醒暂停至 15:30";
    // 6 + 11 + 12 + 12 characters and three line breaks make 44, so the limit is inclusive and
    // nothing is cut.
    QTest::newRow("exactly at the limit")
        << three << QString() << 44 << "Vorlix\n距会考还剩：41天4时\n距期末还剩：150天2时\n距高考还剩：500天3时";
    // When not even the nearest line fits, it is cut itself: 7 characters for the name and the
    // line break, 4 of the line and the "…" fill the 12.
    QTest::newRow("cut where the nearest does not fit") << three << QString() << 12 << "Vorlix\n距会考还…";
    QTest::newRow("none left") << QStringList{QStringLiteral("所有倒计时均已结束"),
                                              QStringLiteral("请在设置页面中输入新的目标时间")}
                               << QString() << 127 << "Vorlix\n所有倒计时均已结束\n请在设置页面中输入新的目标时间";
}

void tst_countdowns::tooltip_keeps_within_the_platform()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, status);
    QFETCH(int, limit);
    QFETCH(QString, tooltip);
    const QString text = countdowns_tooltip(QStringLiteral("Vorlix"), lines, status, limit);
    QCOMPARE(text, tooltip);
    // The size counts UTF-16 units, and the limit is held against the same unit.
    if (limit > 0)
        QVERIFY(text.size() <= limit);
}

void tst_countdowns::reminder_texts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts"); // text, remaining, number, unit, small

    const int whole = int(DayCount::WholeDays);
    const int calendar = int(DayCount::CalendarDays);
    QTest::newRow("twelve days") << "zh-CN"
                                 << "2027-05-26 03:29:53" << whole
                                 << QStringList{"距会考", "还剩", "12", "天", "THE EXAM IN 12 DAYS"};
    // 14 hours are left, so the whole days read 0 although the exam is tomorrow. The calendar days
    // in the next row read 1 for the same moment.
    QTest::newRow("the evening before, whole days")
        << "zh-CN"
        << "2027-06-06 19:00:00" << whole << QStringList{"距会考", "还剩", "0", "天", "THE EXAM IN 0 DAYS"};
    QTest::newRow("the evening before, calendar days")
        << "zh-CN"
        << "2027-06-06 19:00:00" << calendar << QStringList{"距会考", "还剩", "1", "天", "THE EXAM IN 1 DAY"};
    // On the day the word for today goes where the number stands, and the texts before and after
    // it are empty. The small text has no such word and says 0 DAYS.
    QTest::newRow("on the day") << "zh-CN"
                                << "2027-06-07 09:00:00" << whole
                                << QStringList{"距会考", "", "今天", "", "THE EXAM IN 0 DAYS"};
    // The English unit brings its own leading blank, so number and unit can be put side by side
    // without one. The Chinese unit has none.
    QTest::newRow("English, 1 day") << "en"
                                    << "2027-06-06 19:00:00" << calendar
                                    << QStringList{"Until the exam", "Remaining", "1", " day", "THE EXAM IN 1 DAY"};
    QTest::newRow("English, 12 days") << "en"
                                      << "2027-05-26 03:29:53" << whole
                                      << QStringList{"Until the exam", "Remaining", "12", " days",
                                                     "THE EXAM IN 12 DAYS"};
    QTest::newRow("English, on the day") << "en"
                                         << "2027-06-07 12:00:00" << whole
                                         << QStringList{"Until the exam", "", "TODAY", "", "THE EXAM IN 0 DAYS"};
}

void tst_countdowns::reminder_texts()
{
    QFETCH(QString, language);
    QFETCH(QString, now);
    QFETCH(int, count);
    QFETCH(QStringList, texts);
    const CountdownWords words = words_in(language);
    QVERIFY2(words.days, "VORLIX_TEST_RUN_DIR must hold the translations");
    const ReminderTexts r =
        countdown_reminder_texts(exam_countdown(language), at(now.toLatin1()), DayCount(count), words);
    // Compared as one list, so a failure names the position of the first text that differs, in the
    // order given at the column.
    QCOMPARE((QStringList{r.text, r.remaining, r.number, r.unit, r.small}), texts);
}

void tst_countdowns::other_countdowns_under_a_reminder()
{
    const CountdownWords zh = words_in(QStringLiteral("zh-CN"));
    const QList<Countdown> list{
        {at("2027-06-07 09:00:00"), QString(), QStringLiteral("距会考"), QString()},
        {at("2027-06-19 08:00:00"), QString(), QStringLiteral("距期末"), QString()},
        {at("2027-11-03 08:00:00"), QString(), QStringLiteral("距高考"), QString()},
        {at("2027-06-01 08:00:00"), QString(), QStringLiteral("已结束"), QString()},
        {at("2027-06-07 14:00:00"), QString(), QStringLiteral("距口语"), QString()},
    };
    const QDateTime now = at("2027-06-07 15:00:00");
    // The caller picks which countdowns to list by their positions. From 7 June to 19 June is 12
    // days, to 3 November 149.
    QCOMPARE(other_countdown_lines(list, {1, 2}, now, DayCount::CalendarDays, zh, 3),
             (QStringList{"距期末 12 天", "距高考 149 天"}));
    // An ended one is left out, one on its day says so, the rest past the
    // most shown are "…".
    QCOMPARE(other_countdown_lines(list, {4, 3, 1, 2}, now, DayCount::CalendarDays, zh, 2),
             (QStringList{"距口语 就在今天", "距期末 12 天", "…"}));
    // The message fills the large text and the hint the small one. The three parts around the
    // number stay empty, as there is no number to show.
    QCOMPARE(none_left_reminder_texts(zh),
             (ReminderTexts{"所有倒计时均已结束", QString(), QString(), QString(), "请在设置页面中输入新的目标时间"}));

    // Made only after the last use of the Chinese words. zh-CN installs no translator, so while
    // this one is installed those words would look up their number forms in English.
    const CountdownWords en = words_in(QStringLiteral("en"));
    QVERIFY2(en.days, "VORLIX_TEST_RUN_DIR must hold the translations");
    QList<Countdown> english = list;
    english[1].reminder_text = QStringLiteral("Until the finals");
    // Twelve hours are left, but the dates are one apart, so it is 1 day and the singular. A day
    // earlier, below, the plural is needed.
    QCOMPARE(other_countdown_lines(english, {1}, at("2027-06-18 20:00:00"), DayCount::CalendarDays, en, 3),
             (QStringList{"Until the finals: 1 day"}));
    QCOMPARE(other_countdown_lines(english, {1}, at("2027-06-17 20:00:00"), DayCount::CalendarDays, en, 3),
             (QStringList{"Until the finals: 2 days"}));
}

void tst_countdowns::texts_naming_the_date_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("shown");

    // An empty text is filled in from the target's date. The small text is built as month/day in
    // English, whatever the interface language.
    QTest::newRow("none given") << "zh-CN" << QStringList{"", "", ""}
                                << QStringList{"距 6月7日 还剩：", "距 6月7日", "6/7 IN "};
    // The three texts are filled in one by one: giving the bar's text leaves the other two to be
    // made from the date.
    QTest::newRow("the bar's given") << "zh-CN" << QStringList{"期末还剩：", "", ""}
                                     << QStringList{"期末还剩：", "距 6月7日", "6/7 IN "};
    // A text with blanks counts as given and is kept to the letter. Trimming it would change what
    // the user typed for the bar.
    QTest::newRow("all given, blanks kept")
        << "zh-CN" << QStringList{" 期末 ", "期末", "FINALS IN "} << QStringList{" 期末 ", "期末", "FINALS IN "};
    QTest::newRow("English") << "en" << QStringList{"", "", ""}
                             << QStringList{"Until Jun 7: ", "Until Jun 7", "6/7 IN "};
    QTest::newRow("Japanese") << "ja" << QStringList{"", "", ""}
                              << QStringList{"6月7日まであと：", "6月7日まで", "6/7 IN "};
    QTest::newRow("Traditional Chinese") << "zh-TW" << QStringList{"", "", ""}
                                         << QStringList{"距 6月7日 還剩：", "距 6月7日", "6/7 IN "};
}

void tst_countdowns::texts_naming_the_date()
{
    QFETCH(QString, language);
    QFETCH(QStringList, given);
    QFETCH(QStringList, shown);
    const Interface interface(language);
    QVERIFY2(interface.ready(), "VORLIX_TEST_RUN_DIR must hold the translations");
    // The words are used while the translation is still installed, in this same scope, so they
    // need no wrapping as in words_in.
    const Countdown c = with_texts_naming_date({exam, given.at(0), given.at(1), given.at(2)}, countdown_words());
    QCOMPARE(c.target, exam);
    QCOMPARE((QStringList{c.bar_text, c.reminder_text, c.small_text}), shown);
}

void tst_countdowns::plural_forms_follow_the_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("days");  // 0, 1, 2 days on their own
    QTest::addColumn<QStringList>("units"); // after 0, 1, 2 on a reminder

    QTest::newRow("zh-CN") << "zh-CN" << QStringList{"0天", "1天", "2天"} << QStringList{"天", "天", "天"};
    // Zero takes the plural and 1 alone the singular. The other three languages have one form for
    // the three numbers.
    QTest::newRow("en") << "en" << QStringList{"0 days", "1 day", "2 days"} << QStringList{" days", " day", " days"};
    QTest::newRow("ja") << "ja" << QStringList{"0日", "1日", "2日"} << QStringList{"日", "日", "日"};
    QTest::newRow("zh-TW") << "zh-TW" << QStringList{"0天", "1天", "2天"} << QStringList{"天", "天", "天"};
}

void tst_countdowns::plural_forms_follow_the_language()
{
    QFETCH(QString, language);
    QFETCH(QStringList, days);
    QFETCH(QStringList, units);
    const Interface interface(language);
    QVERIFY2(interface.ready(), "VORLIX_TEST_RUN_DIR must hold the translations");
    // Must come after the translation is installed. The number forms are then looked up inside the
    // loop, while it is still in force.
    const CountdownWords w = countdown_words();
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(w.days(n), days.at(n));
        QCOMPARE(w.unit(n), units.at(n));
    }
    // The small text is English everywhere, so is its plural.
    QCOMPARE(small_text_days(1), QStringLiteral(" DAY"));
    QCOMPARE(small_text_days(0), QStringLiteral(" DAYS"));
    QCOMPARE(small_text_days(2), QStringLiteral(" DAYS"));
}

void tst_countdowns::default_texts_follow_the_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("zh-CN") << "zh-CN" << QStringList{"距会考还剩：", "距会考", "THE EXAM IN "};
    QTest::newRow("en") << "en" << QStringList{"Exam in: ", "Until the exam", "THE EXAM IN "};
    QTest::newRow("ja") << "ja" << QStringList{"試験まであと：", "試験まで", "THE EXAM IN "};
    QTest::newRow("zh-TW") << "zh-TW" << QStringList{"距會考還剩：", "距會考", "THE EXAM IN "};
}

void tst_countdowns::default_texts_follow_the_language()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    const Interface interface(language);
    QVERIFY2(interface.ready(), "VORLIX_TEST_RUN_DIR must hold the translations");
    // The texts are read under the translation in force at this call, so a countdown made now
    // keeps this language even if the interface changes later.
    const Countdown c = default_countdown_texts();
    QCOMPARE((QStringList{c.bar_text, c.reminder_text, c.small_text}), texts);
    // The source texts are the built-in defaults of "config.ini".
    if (language == QLatin1String("zh-CN")) {
        // The defaults are stated in two places, the settings table and the source texts, and
        // these checks keep them from drifting apart. The other languages cannot match, as the
        // table holds the source language alone.
        QCOMPARE(config_key(u"SmallWindow_text")->default_value.toString(), c.bar_text);
        QCOMPARE(config_key(u"BigWindow_text")->default_value.toString(), c.reminder_text);
        QCOMPARE(config_key(u"BigWindow_small_text")->default_value.toString(), c.small_text);
    }
}

void tst_countdowns::first_run_language_follows_the_locale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("language");

    // zh-CN is not in the list because it is built in and needs no translation file. That is also
    // why it can be the answer when nothing is offered.
    const QStringList all{"en", "ja", "zh-TW"};
    QTest::newRow("ja_JP") << "ja_JP" << all << "ja";
    QTest::newRow("zh_TW") << "zh_TW" << all << "zh-TW";
    // Neither Hong Kong nor Macau has a translation of its own. Both write traditional characters,
    // so they get the one for Taiwan.
    QTest::newRow("zh_HK") << "zh_HK" << all << "zh-TW";
    QTest::newRow("zh_MO") << "zh_MO" << all << "zh-TW";
    QTest::newRow("zh_Hant") << "zh_Hant" << all << "zh-TW";
    QTest::newRow("zh_CN") << "zh_CN" << all << "zh-CN";
    QTest::newRow("zh_SG") << "zh_SG" << all << "zh-CN";
    QTest::newRow("en_US") << "en_US" << all << "en";
    // A language without a translation gets English, as does the "C" locale, which names no
    // language.
    QTest::newRow("de_DE") << "de_DE" << all << "en";
    QTest::newRow("C") << "C" << all << "en";
    QTest::newRow("ja_JP without ja") << "ja_JP" << QStringList{"en"} << "en";
    // A Chinese locale falls back to the built-in Chinese and not to English, even though English
    // is offered here.
    QTest::newRow("zh_TW without zh-TW") << "zh_TW" << QStringList{"en"} << "zh-CN";
    QTest::newRow("de_DE without any") << "de_DE" << QStringList{} << "zh-CN";
}

void tst_countdowns::first_run_language_follows_the_locale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, offered);
    QFETCH(QString, language);
    // The function asks through a callback which translations exist, so the rows can play an
    // installation that lacks some of them.
    QCOMPARE(first_run_language(QLocale(locale), [&offered](const QString &code) { return offered.contains(code); }),
             language);
}

void tst_countdowns::target_from_text_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("target"); // empty: none

    QTest::newRow("full") << QByteArray() << QByteArray("2027-06-07 09:00:00") << "2027-06-07 09:00:00";
    QTest::newRow("to the minute") << QByteArray() << QByteArray("2027-06-07 09:00") << "2027-06-07 09:00:00";
    QTest::newRow("a day") << QByteArray() << QByteArray("2027-06-07") << "2027-06-07 00:00:00";
    QTest::newRow("blanks around") << QByteArray() << QByteArray("  2027-06-07 09:00  ") << "2027-06-07 09:00:00";
    QTest::newRow("year 9999") << QByteArray() << QByteArray("9999-12-31 23:59:59") << "9999-12-31 23:59:59";
    QTest::newRow("no such day") << QByteArray() << QByteArray("2027-02-29") << QString();
    // Hour 24 is refused and not read as midnight of the next day, so a typing slip does not
    // silently move the date.
    QTest::newRow("no such hour") << QByteArray() << QByteArray("2027-06-07 24:00:00") << QString();
    QTest::newRow("one digit") << QByteArray() << QByteArray("2027-6-7 09:00") << QString();
    QTest::newRow("a T between") << QByteArray() << QByteArray("2027-06-07T09:00:00") << QString();
    QTest::newRow("slashes") << QByteArray() << QByteArray("2027/06/07") << QString();
    QTest::newRow("seconds with a fraction") << QByteArray() << QByteArray("2027-06-07 09:00:00.5") << QString();
    // Ten characters long with the dashes in place, so a number parser that accepts signs would
    // read it as the year 27. The digits have to be checked themselves.
    QTest::newRow("a sign") << QByteArray() << QByteArray("+027-06-07") << QString();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QString();
    // Summer time begins at 02:00 in Berlin: 02:30 is read as 03:30.
    QTest::newRow("Berlin, a skipped time")
        << QByteArray("Europe/Berlin") << QByteArray("2027-03-28 02:30") << "2027-03-28 03:30:00";
    // A date alone means the start of that day, which on this date is 01:00, as there is no 00:00.
    QTest::newRow("Santiago, the skipped midnight")
        << QByteArray("America/Santiago") << QByteArray("2026-09-06") << "2026-09-06 01:00:00";
    QTest::newRow("Santiago, in the skipped hour")
        << QByteArray("America/Santiago") << QByteArray("2026-09-06 00:30") << "2026-09-06 01:30:00";
}

void tst_countdowns::target_from_text()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, text);
    QFETCH(QString, target);
    const ScopedLocalZone local(zone.isEmpty() ? QByteArray("UTC") : zone);
    const QDateTime read = countdown_target_from_text(text);
    if (target.isEmpty()) {
        QVERIFY(!read.isValid());
        return;
    }
    QVERIFY(read.isValid());
    QCOMPARE(read.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), target);
    // Writing gives the full form with seconds, and the time as it was resolved: the skipped 02:30
    // in Berlin is written back as 03:30:00.
    QCOMPARE(countdown_target_text(read), target.toLatin1());
}

void tst_countdowns::line_holds_a_countdown_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("worth_a_warning");

    QTest::newRow("date and time alone") << QByteArray("2027-06-07 09:00:00") << true << QStringList{"", "", ""}
                                         << false;
    QTest::newRow("with three texts") << QByteArray("2027-06-07 09:00\t距高考还剩：\t距高考\tTHE GAOKAO IN ") << true
                                      << QStringList{"距高考还剩：", "距高考", "THE GAOKAO IN "} << false;
    // Fields are separated by single TABs, so the empty second text still holds its place and the
    // third stays the third.
    QTest::newRow("blanks kept") << QByteArray("2027-06-07\t 期末 \t\t  ") << true << QStringList{" 期末 ", "", "  "}
                                 << false;
    QTest::newRow("one text") << QByteArray("2027-06-07\t期末还剩：") << true << QStringList{"期末还剩：", "", ""}
                              << false;
    // Fields past the third text are ignored, and the line still counts as a countdown without a
    // warning.
    QTest::newRow("more fields than three")
        << QByteArray("2027-06-07\ta\tb\tc\td") << true << QStringList{"a", "b", "c"} << false;
    QTest::newRow("a blank before the date")
        << QByteArray(" 2027-06-07\ta") << true << QStringList{"a", "", ""} << false;
    // Notes and blank lines are not countdowns, but they are there on purpose, so they raise no
    // warning. A warning is for lines that look meant as a countdown and cannot be read.
    QTest::newRow("a note") << QByteArray("# 期末考试") << false << QStringList() << false;
    QTest::newRow("a blank line") << QByteArray() << false << QStringList() << false;
    QTest::newRow("blanks") << QByteArray("   ") << false << QStringList() << false;
    // The first field runs up to the first TAB, so here it is the whole line, and that is no date.
    // Reading just the date would drop the user's text without a word.
    QTest::newRow("a text after a blank, not a TAB") << QByteArray("2027-06-07 期末") << false << QStringList() << true;
    QTest::newRow("a date that is none") << QByteArray("2027-13-01\t期末") << false << QStringList() << true;
    QTest::newRow("words") << QByteArray("期末考试 6 月 19 日") << false << QStringList() << true;
    // The length is given because a QByteArray made from a plain literal would end at the NUL: ten
    // characters of date, the NUL and the TAB are 12 bytes.
    QTest::newRow("NUL bytes") << QByteArray("2027-06-07\0\t", 12) << false << QStringList() << true;
    // One mebibyte of digits begins like a year, yet must be turned down like any other line that
    // is no date.
    QTest::newRow("a long line") << QByteArray(1 << 20, '7') << false << QStringList() << true;
}

void tst_countdowns::line_holds_a_countdown()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, countdown);
    QFETCH(QStringList, texts);
    QFETCH(bool, worth_a_warning);
    const std::optional<Countdown> c = countdown_from_line(line, system_line_text_codec());
    // The three functions have to agree on what a countdown line is. If one drifted, a line could
    // be read as a countdown and warned about as well.
    QCOMPARE(c.has_value(), countdown);
    QCOMPARE(is_countdown_line(line), countdown);
    QCOMPARE(is_unreadable_countdown_line(line), worth_a_warning);
    if (c)
        QCOMPARE((QStringList{c->bar_text, c->reminder_text, c->small_text}), texts);
}

void tst_countdowns::line_in_the_system_encoding_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("bar_text");

    QTest::newRow("UTF-8") << QByteArray("2027-06-19\t期末还剩：") << QStringLiteral("期末还剩：");
    // UTF-8 is tried first. These bytes cannot be UTF-8, since DA after C6 is no continuation
    // byte, so they go to the codec passed in.
    QTest::newRow("GBK") << QByteArray("2027-06-19\t\xC6\xDA\xC4\xA9\xBB\xB9\xCA\xA3\xA3\xBA")
                         << QStringLiteral("期末还剩：");
    QTest::newRow("ASCII") << QByteArray("2027-06-19\tFinals in: ") << QStringLiteral("Finals in: ");
}

// A file that Notepad saved as "ANSI" on a Chinese Windows holds GBK.
void tst_countdowns::line_in_the_system_encoding()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, bar_text);
    // The UTF-8 row passes through this same GBK codec and must still come out right, so the codec
    // serves as the fallback and not as the first choice.
    const std::optional<Countdown> c = countdown_from_line(line, gbk_codec());
    QVERIFY(c.has_value());
    QCOMPARE(c->bar_text, bar_text);
    // Written back in that encoding where the file is in it, to the byte.
    QCOMPARE(countdown_line(*c, !is_utf8(line), gbk_codec()), line.replace("2027-06-19", "2027-06-19 00:00:00"));
}

void tst_countdowns::line_written_for_a_countdown_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("all three") << QStringList{"距高考还剩：", "距高考", "THE GAOKAO IN "}
                               << QByteArray("2027-06-07 09:00:00\t距高考还剩：\t距高考\tTHE GAOKAO IN ");
    // Empty texts at the end leave no TABs behind, so a countdown without texts is a bare date and
    // time.
    QTest::newRow("none") << QStringList{"", "", ""} << QByteArray("2027-06-07 09:00:00");
    // Empty texts before a given one do keep their TABs. Without them the small text would be read
    // back as the bar's.
    QTest::newRow("the small one only") << QStringList{"", "", "IN "} << QByteArray("2027-06-07 09:00:00\t\t\tIN ");
    // A TAB or a line end inside a text would break the line apart, so each such character becomes
    // a blank: the two of "\r\n" become two.
    QTest::newRow("a TAB and line ends in a text")
        << QStringList{"a\tb", "c\r\nd", ""} << QByteArray("2027-06-07 09:00:00\ta b\tc  d");
}

void tst_countdowns::line_written_for_a_countdown()
{
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, line);
    const Countdown c{exam, texts.at(0), texts.at(1), texts.at(2)};
    // The second argument asks for the system encoding. With false the line is written as UTF-8,
    // as the expected bytes in the rows are.
    QCOMPARE(countdown_line(c, false, system_line_text_codec()), line);
    // It reads back as the countdown written, but for what a line cannot hold.
    const std::optional<Countdown> back = countdown_from_line(line, system_line_text_codec());
    QVERIFY(back.has_value());
    QCOMPARE(back->target, exam);
    // The row with a TAB in its text is left out, as its TAB and line ends were written as blanks
    // and cannot come back. Its target is still checked above.
    if (!line.contains(' ') || !texts.join(QString()).contains(QLatin1Char('\t')))
        QCOMPARE(*back, c);
}

// The macro's main() makes the application object before the first test runs, which installing a
// translator needs.
QTEST_MAIN(tst_countdowns)
#include "tst_countdowns.moc"
