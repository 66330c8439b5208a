// SPDX-License-Identifier: GPL-3.0-or-later
// The tick on the main object: it runs on the wall-clock second and catches
// up on listed seconds it jumped over, within bounds, whatever its period (up
// to a minute) and lateness; a listed time rings once per day, also when the
// clock goes back. The time of the previous tick is set by hand, or the wall
// clock injected, so no test waits for the clock.

#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "countdown/tick_timing.h"
#include "fixture.h"
#include "window_fixture.h"

namespace {

// The current second of the wall clock, whole.
QTime this_second()
{
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute(), now.second());
}

// The whole second of a time.
QTime whole(const QTime &time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

// Lets a reminder's animations and steps run out, without waiting.
void run_reminder_out(Vorlix2 &w)
{
    for (int i = 0; i < 100 && (run_out_sweep(w) || fire_step(w) || run_out_fade(w)); ++i) {
    }
}

// The main object on an injected wall clock, its timer stopped: each tick is
// made by hand at the time the test sets, and a reminder it starts is run
// out at once and counted.
struct DrivenTicks
{
    std::unique_ptr<Vorlix2> w;
    QDateTime clock;
    QStringList rang; // the clock's time at each tick that started a reminder

    explicit DrivenTicks(int interval = 1000)
    {
        write_quiet_config({{QStringLiteral("update_interval"), interval}});
        w = std::make_unique<Vorlix2>();
        w->update_timer->stop();
        w->is_show_BigWindow = true;
        w->is_show_SmallWindow = false;
        w->wall_clock = [this] {
            return clock;
        };
    }

    void tick_at(const QDateTime &time)
    {
        clock = time;
        w->tick();
        w->update_timer->stop();
        if (w->BigWindow->isVisible()) {
            rang.append(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            run_reminder_out(*w);
        }
    }

    // Ticks `count` times, `step` seconds apart, from `first` on.
    void ticks(const QDateTime &first, int count, int step)
    {
        for (int i = 0; i < count; ++i)
            tick_at(first.addSecs(qint64(i) * step));
    }
};

} // namespace

class tst_tick : public QObject
{
    Q_OBJECT

private slots:
    void timer_is_armed_for_just_after_the_next_second_data();
    void timer_is_armed_for_just_after_the_next_second();
    void tick_rearms_the_timer();
    void jumped_over_second_starts_one_reminder_data();
    void jumped_over_second_starts_one_reminder();
    void gap_or_jump_back_replays_nothing_data();
    void gap_or_jump_back_replays_nothing();
    void second_passed_while_window_up_is_skipped();
    void first_tick_examines_from_the_start_data();
    void first_tick_examines_from_the_start();
    void late_ticks_lose_no_second_data();
    void late_ticks_lose_no_second();
    void long_tick_skips_what_passed_while_the_window_was_up_data();
    void long_tick_skips_what_passed_while_the_window_was_up();
    void clock_set_back_rings_nothing_again_data();
    void clock_set_back_rings_nothing_again();
};

void tst_tick::timer_is_armed_for_just_after_the_next_second_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("period");
    QTest::newRow("default") << 1000 << 1;
    QTest::newRow("0 means once a second") << 0 << 1;
    QTest::newRow("300 still once a second") << 300 << 1;
    QTest::newRow("3000") << 3000 << 3;
    QTest::newRow("a minute") << 60000 << 60;
    QTest::newRow("the largest stored value: a minute") << 65535 << 60;
}

void tst_tick::timer_is_armed_for_just_after_the_next_second()
{
    QFETCH(int, interval);
    QFETCH(int, period);

    TempWorkDir work;
    write_quiet_config({{QStringLiteral("update_interval"), interval}});
    Vorlix2 bar;
    const QDateTime now = QDateTime::currentDateTime();
    const int remaining = bar.update_timer->remainingTime();

    QVERIFY(bar.update_timer->isActive());
    QVERIFY(bar.update_timer->isSingleShot());
    QCOMPARE(bar.update_timer->timerType(), Qt::PreciseTimer);
    QVERIFY2(remaining > (period - 1) * 1000 && remaining <= period * 1000 + tick_margin_ms,
             qPrintable(QString::number(remaining)));
    // The tick falls a few milliseconds after a wall-clock second, whatever
    // the phase of the start-up (a few ms of leeway for this test's own run).
    const int ms = now.addMSecs(remaining).time().msec();
    QVERIFY2(ms >= tick_margin_ms - 2 && ms <= tick_margin_ms + 15, qPrintable(QString::number(ms)));
}

void tst_tick::tick_rearms_the_timer()
{
    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.update_timer->stop();

    bar.tick();

    QVERIFY(bar.update_timer->isActive());
    const int ms = bar.now.addMSecs(bar.update_timer->interval()).time().msec();
    QCOMPARE(ms, tick_margin_ms);
    QVERIFY(bar.update_timer->interval() <= 1000 + tick_margin_ms);
}

void tst_tick::jumped_over_second_starts_one_reminder_data()
{
    QTest::addColumn<int>("late");
    QTest::newRow("one second jumped over") << 1;
    QTest::newRow("held up for 1.6 s") << 2;
    QTest::newRow("a minute late") << 59;
}

// A tick that comes late still starts the reminder of a second it jumped
// over, once; the next tick does not start it again.
void tst_tick::jumped_over_second_starts_one_reminder()
{
    QFETCH(int, late);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.update_timer->stop();
    bar.is_show_BigWindow = true;
    const QTime listed = this_second().addSecs(-late);
    bar.timelist = {QTime(), listed};
    bar.previous_tick = QDateTime::currentDateTime().addSecs(-late - 1);
    QSignalSpy sweep_states(bar.sweep_sequence, &QAbstractAnimation::stateChanged);

    bar.tick();

    QVERIFY(bar.BigWindow->isVisible());
    QCOMPARE(sweep_states.count(), 1);
    QCOMPARE(bar.sweep_sequence->state(), QAbstractAnimation::Running);

    // The reminder runs out; the following ticks have nothing new to start.
    QVERIFY(wait_for_hidden(bar.BigWindow, 10000));
    bar.update_timer->stop();
    bar.tick();
    QVERIFY(!bar.BigWindow->isVisible());
    QCOMPARE(sweep_states.count(), 2); // started, stopped
}

void tst_tick::gap_or_jump_back_replays_nothing_data()
{
    QTest::addColumn<int>("previous_offset");
    QTest::addColumn<int>("listed_offset");
    QTest::newRow("one-hour gap") << -3600 << -1800;
    QTest::newRow("gap just over two minutes") << -122 << -30;
    QTest::newRow("clock went back ten seconds") << 10 << 5;
}

void tst_tick::gap_or_jump_back_replays_nothing()
{
    QFETCH(int, previous_offset);
    QFETCH(int, listed_offset);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.update_timer->stop();
    bar.is_show_BigWindow = true;
    bar.timelist = {this_second().addSecs(listed_offset)};
    bar.previous_tick = QDateTime::currentDateTime().addSecs(previous_offset);

    bar.tick();

    QVERIFY(!bar.BigWindow->isVisible());
    QCOMPARE(bar.sweep_sequence->state(), QAbstractAnimation::Stopped);
    // The next tick starts from this one, not from before the gap.
    QCOMPARE(bar.previous_tick, bar.now);
}

// A listed second that passes while the window is up (here the settings
// page) is skipped, not caught up once the page has closed.
void tst_tick::second_passed_while_window_up_is_skipped()
{
    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.update_timer->stop();
    bar.is_show_BigWindow = true;
    bar.BigWindow->show();
    bar.timelist = {this_second().addSecs(-1)};
    bar.previous_tick = QDateTime::currentDateTime().addSecs(-3);
    QSignalSpy sweep_states(bar.sweep_sequence, &QAbstractAnimation::stateChanged);

    bar.tick(); // the listed second is among those examined, but the window is up
    bar.BigWindow->hide();
    bar.tick();

    QCOMPARE(sweep_states.count(), 0);
}

void tst_tick::first_tick_examines_from_the_start_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("after_start"); // the listed second, seconds after the start's
    QTest::addColumn<int>("late");        // ms the first tick comes after its time

    QTest::newRow("once a second, the start's own second") << 1000 << 0 << 0;
    QTest::newRow("3 s, its last second") << 3000 << 2 << 0;
    QTest::newRow("30 s, 15 s after the start") << 30000 << 15 << 0;
    QTest::newRow("59500 ms, 15 s after the start") << 59500 << 15 << 0;
    QTest::newRow("a minute, 15 s after the start") << 60000 << 15 << 0;
    QTest::newRow("a minute, the start's own second") << 60000 << 0 << 0;
    QTest::newRow("a minute, its last second") << 60000 << 59 << 0;
    QTest::newRow("a minute, three seconds late") << 60000 << 61 << 3000;
    QTest::newRow("65535 ms, 15 s after the start") << 65535 << 15 << 0;
}

// The constructor's first tick, however long its period and a little late,
// examines every second from the start's on.
void tst_tick::first_tick_examines_from_the_start()
{
    QFETCH(int, interval);
    QFETCH(int, after_start);
    QFETCH(int, late);

    TempWorkDir work;
    DrivenTicks d(interval);
    Vorlix2 &w = *d.w;
    // The constructor put the previous tick a second before the start, and
    // armed the timer for the first one.
    const QDateTime started = w.previous_tick.addSecs(1);
    const QDateTime first = started.addMSecs(w.update_timer->interval() + late);
    QCOMPARE(w.tick_period, tick_period_seconds(interval));
    QVERIFY(first.toSecsSinceEpoch() - started.toSecsSinceEpoch() >= w.tick_period);
    w.timelist = {whole(started.time()).addSecs(after_start)};

    d.tick_at(first);
    QCOMPARE(d.rang.size(), 1);
    // The next tick, a period on, has nothing new.
    d.tick_at(first.addSecs(w.tick_period));
    QCOMPARE(d.rang.size(), 1);
}

void tst_tick::late_ticks_lose_no_second_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("late");   // s the tick comes after its time
    QTest::addColumn<int>("listed"); // s after the previous tick
    QTest::addColumn<bool>("rings");

    QTest::newRow("a minute on time, its first second") << 60000 << 0 << 1 << true;
    QTest::newRow("a minute on time, its last second") << 60000 << 0 << 60 << true;
    QTest::newRow("a minute a second late, its first second") << 60000 << 1 << 1 << true;
    QTest::newRow("a minute a second late, the late second") << 60000 << 1 << 61 << true;
    QTest::newRow("a minute five seconds late") << 60000 << 5 << 30 << true;
    QTest::newRow("a minute a minute late") << 60000 << 60 << 2 << true;
    QTest::newRow("a minute later than the limit: a suspend") << 60000 << 61 << 30 << false;
    QTest::newRow("a minute later than the limit, its own second") << 60000 << 61 << 121 << true;
    QTest::newRow("30 s, four seconds late") << 30000 << 4 << 33 << true;
    QTest::newRow("once a second, three seconds late") << 1000 << 3 << 2 << true;
    QTest::newRow("the previous tick's second is not examined again") << 60000 << 1 << 0 << false;
}

// In steady running a tick that comes late still rings every listed second
// since the previous one, once.
void tst_tick::late_ticks_lose_no_second()
{
    QFETCH(int, interval);
    QFETCH(int, late);
    QFETCH(int, listed);
    QFETCH(bool, rings);

    TempWorkDir work;
    DrivenTicks d(interval);
    Vorlix2 &w = *d.w;
    const QDateTime previous(QDate(2026, 3, 4), QTime(10, 0, 0, tick_margin_ms));
    w.timelist = {QTime(10, 0).addSecs(listed)};
    d.tick_at(previous);
    QCOMPARE(d.rang.size(), listed == 0 ? 1 : 0);
    d.rang.clear();
    const QDateTime late_tick = previous.addSecs(w.tick_period + late);
    d.tick_at(late_tick);
    QCOMPARE(d.rang.size(), rings ? 1 : 0);
    d.tick_at(late_tick.addSecs(w.tick_period));
    QCOMPARE(d.rang.size(), rings ? 1 : 0);
}

void tst_tick::long_tick_skips_what_passed_while_the_window_was_up_data()
{
    QTest::addColumn<QTime>("listed");
    QTest::addColumn<bool>("rings");
    QTest::newRow("before the page came") << QTime(10, 0, 3) << true;
    QTest::newRow("while the page was up") << QTime(10, 0, 20) << false;
    QTest::newRow("the second the page went") << QTime(10, 0, 30) << false;
    QTest::newRow("after the page went") << QTime(10, 0, 45) << true;
}

// A one-minute tick, the settings page up from 10:00:05 to 10:00:30: a
// listed second that passed while it was up is skipped, one before or after
// it rings at the next tick.
void tst_tick::long_tick_skips_what_passed_while_the_window_was_up()
{
    QFETCH(QTime, listed);
    QFETCH(bool, rings);

    TempWorkDir work;
    DrivenTicks d(60000);
    Vorlix2 &w = *d.w;
    const QDate day(2026, 3, 4);
    w.timelist = {listed};
    d.tick_at(QDateTime(day, QTime(10, 0, 0, 4)));
    d.clock = QDateTime(day, QTime(10, 0, 5));
    w.settings_action->trigger();
    QVERIFY(run_out_sweep(w));
    QCOMPARE(w.window_state, WindowState::SettingsPage);
    d.clock = QDateTime(day, QTime(10, 0, 30, 500));
    w.close_settings();
    run_reminder_out(w);
    QVERIFY(!w.BigWindow->isVisible());

    d.tick_at(QDateTime(day, QTime(10, 1, 0, 4)));
    QCOMPARE(d.rang.size(), rings ? 1 : 0);
    // Not caught up later either.
    d.tick_at(QDateTime(day, QTime(10, 2, 0, 4)));
    QCOMPARE(d.rang.size(), rings ? 1 : 0);
}

void tst_tick::clock_set_back_rings_nothing_again_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QDateTime>("first"); // ticks from here, `step` apart
    QTest::addColumn<int>("before");      // ticks before the clock goes back
    QTest::addColumn<QDateTime>("back");  // where the clock is set
    QTest::addColumn<int>("after");       // ticks after it
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("rang");

    const QDate day(2026, 3, 4);
    QTest::newRow("NTP, two seconds") << 1000 << QStringList{"10:00:40"} << QDateTime(day, QTime(10, 0, 35, 4)) << 7
                                      << QDateTime(day, QTime(10, 0, 39, 4)) << 5 << 1
                                      << QStringList{"2026-03-04 10:00:40"};
    QTest::newRow("by hand, eight minutes: 10:02 to 09:59")
        << 1000 << QStringList{"10:00:40", "10:01:30", "10:03:10"} << QDateTime(day, QTime(10, 0, 0, 4)) << 25
        << QDateTime(day, QTime(9, 59, 0, 4)) << 60 << 5
        << QStringList{"2026-03-04 10:00:40", "2026-03-04 10:01:30", "2026-03-04 10:03:10"};
    QTest::newRow("by hand, one-minute ticks")
        << 60000 << QStringList{"10:00:40", "10:01:30"} << QDateTime(day, QTime(10, 0, 0, 4)) << 3
        << QDateTime(day, QTime(9, 59, 0, 4)) << 4 << 60 << QStringList{"2026-03-04 10:01:00", "2026-03-04 10:02:00"};
    QTest::newRow("an hour, a new time zone")
        << 1000 << QStringList{"10:00:00", "10:30:00"} << QDateTime(day, QTime(9, 59, 55, 4)) << 200
        << QDateTime(day, QTime(9, 59, 55, 4)) << 200 << 10
        << QStringList{"2026-03-04 10:00:05", "2026-03-04 10:30:05"};
    QTest::newRow("back across midnight")
        << 1000 << QStringList{"23:59:55", "00:00:10"} << QDateTime(day, QTime(23, 59, 50, 4)) << 10
        << QDateTime(day, QTime(23, 59, 45, 4)) << 10 << 5 << QStringList{"2026-03-04 23:59:55", "2026-03-05 00:00:10"};
}

// Listed times that rang ring nothing again when the clock is set back over
// them; a time the clock has not reached before still rings.
void tst_tick::clock_set_back_rings_nothing_again()
{
    QFETCH(int, interval);
    QFETCH(QStringList, times);
    QFETCH(QDateTime, first);
    QFETCH(int, before);
    QFETCH(QDateTime, back);
    QFETCH(int, after);
    QFETCH(int, step);
    QFETCH(QStringList, rang);

    TempWorkDir work;
    DrivenTicks d(interval);
    Vorlix2 &w = *d.w;
    w.timelist.clear();
    for (const QString &time : times)
        w.timelist.append(QTime::fromString(time, QStringLiteral("hh:mm:ss")));
    w.previous_tick = first.addSecs(-step);
    d.ticks(first, before, step);
    d.ticks(back, after, step);
    QCOMPARE(d.rang, rang);
}

QTEST_MAIN(tst_tick)
#include "tst_tick.moc"
