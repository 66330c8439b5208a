// The tick on the main object: it runs on the wall-clock second and catches
// up on listed seconds it jumped over, within bounds. The time of the
// previous tick is set by hand, so no test waits for the clock.

#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "countdown/tick_timing.h"
#include "fixture.h"

namespace {

// The current second of the wall clock, whole.
QTime this_second()
{
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute(), now.second());
}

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
};

void tst_tick::timer_is_armed_for_just_after_the_next_second_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("period");
    QTest::newRow("default") << 1000 << 1;
    QTest::newRow("0 means once a second") << 0 << 1;
    QTest::newRow("300 still once a second") << 300 << 1;
    QTest::newRow("3000") << 3000 << 3;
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

QTEST_MAIN(tst_tick)
#include "tst_tick.moc"
