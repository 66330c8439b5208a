// SPDX-License-Identifier: GPL-3.0-or-later
// Reminders with manners, on injected clocks and an injected full-screen
// check (docs/testing.md, "tst_reminder_manners").

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "app/fullscreen_watch.h"
#include "countdown/reminder_manners.h"
#include "fixture.h"
#include "window_fixture.h"

Q_DECLARE_METATYPE(DueReminder)
Q_DECLARE_METATYPE(HeldReminder)
Q_DECLARE_METATYPE(QuietSpan)

namespace {

using S = WindowState;

const QString hold_line = QStringLiteral("全屏程序运行中，提醒已暂缓：");
const QString show_line = QStringLiteral("全屏已结束，显示暂缓的提醒：");
const QString late_drop_line = QStringLiteral("全屏超过10分钟，取消暂缓的提醒：");
const QString quiet_drop_held_line = QStringLiteral("提醒已暂停，取消暂缓的提醒：");
const QString quiet_drop_line = QStringLiteral("提醒已暂停，跳过此次提醒：");
const QString held_tooltip = QStringLiteral("有一个提醒已暂缓，全屏结束后显示");
const QString held_for_settings_tooltip = QStringLiteral("有一个提醒已暂缓，设置页面关闭后显示");
const QString settings_drop_line = QStringLiteral("设置页面超过10分钟未关闭，取消暂缓的提醒：");
const QString answered_line = QStringLiteral("已显示另一次提醒，取消暂缓的提醒：");

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The main object driven by hand: its full-screen check, wall clock and
// monotonic clock answer what the test holds in `full_screen`, `clock` and
// `ms`. No reminder at start and no listed time unless the test sets one.
struct Driven
{
    std::unique_ptr<Vorlix2> w;
    bool full_screen = false;
    int full_screen_asked = 0;
    QDateTime clock = at(QStringLiteral("2026-03-02 14:00:00"));
    qint64 ms = 100000;

    explicit Driven(const QList<QPair<QString, QVariant>> &extra = {})
    {
        write_quiet_config(extra);
        w = std::make_unique<Vorlix2>();
        w->timelist.clear();
        w->show();
        w->finish_start_up(); // the tray icon, as after the first frame
        w->full_screen_detector = [this] {
            ++full_screen_asked;
            return full_screen;
        };
        w->wall_clock = [this] {
            return clock;
        };
        w->monotonic_clock = [this] {
            return ms;
        };
        // Reminders on, as the check box would turn them on, without a save.
        w->is_show_BigWindow = true;
        w->previous_tick = clock.addSecs(-1);
    }

    // A tick at `time`, with the previous one a second before it.
    void tick_at(const QDateTime &time)
    {
        clock = time;
        w->previous_tick = time.addSecs(-1);
        w->tick();
    }
};

// Lets the reminder's animations and steps run out.
void run_reminder_out(Vorlix2 &w)
{
    for (int i = 0; i < 100 && (run_out_sweep(w) || fire_step(w) || run_out_fade(w)); ++i) {
    }
}

} // namespace

class tst_reminder_manners : public QObject
{
    Q_OBJECT

private slots:
    // The decisions.
    void due_reminder_decision_data();
    void due_reminder_decision();
    void held_reminder_decision_data();
    void held_reminder_decision();
    void quiet_time_ends_data();
    void quiet_time_ends();
    void quiet_at_data();
    void quiet_at();
    void click_allowed_data();
    void click_allowed();

    // The option in the settings page and in "config.ini".
    void hold_option_is_read_and_saved_data();
    void hold_option_is_read_and_saved();
    void hold_option_follows_the_reminder_switch();
    void no_full_screen_without_x11();

    // Held over full-screen work.
    void listed_time_over_full_screen_data();
    void listed_time_over_full_screen();
    void start_reminder_is_held_too();
    void nothing_held_without_the_option();
    void held_reminder_waits_for_the_settings_page();
    void one_reminder_answers_a_held_one_data();
    void one_reminder_answers_a_held_one();
    void held_reminder_names_what_it_waits_for();
    void start_reminder_reads_the_injected_clock();

    // Quiet for a while.
    void quiet_from_the_tray_data();
    void quiet_from_the_tray();
    void quiet_drops_a_held_reminder();
    void switching_reminders_off_drops_a_held_one();
    void resume_from_the_tray();
    void quiet_menu_is_before_quit();
    void quiet_ends_on_the_second_it_shows_data();
    void quiet_ends_on_the_second_it_shows();
    void until_tomorrow_where_midnight_is_skipped_data();
    void until_tomorrow_where_midnight_is_skipped();

    // The first second of the countdown page.
    void first_second_ignores_clicks_data();
    void first_second_ignores_clicks();
    void first_second_over_a_stepped_sweep();
};

void tst_reminder_manners::due_reminder_decision_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("hold_enabled");
    QTest::addColumn<bool>("full_screen");
    QTest::addColumn<DueReminder>("expected");
    QTest::newRow("nothing in the way") << false << false << false << DueReminder::Show;
    QTest::newRow("full screen, option off") << false << false << true << DueReminder::Show;
    QTest::newRow("option on, no full screen") << false << true << false << DueReminder::Show;
    QTest::newRow("option on, full screen") << false << true << true << DueReminder::Hold;
    QTest::newRow("quiet") << true << false << false << DueReminder::Drop;
    QTest::newRow("quiet over full screen") << true << true << true << DueReminder::Drop;
}

void tst_reminder_manners::due_reminder_decision()
{
    QFETCH(bool, quiet);
    QFETCH(bool, hold_enabled);
    QFETCH(bool, full_screen);
    QFETCH(DueReminder, expected);
    QCOMPARE(due_reminder_action(quiet, hold_enabled, full_screen), expected);
}

void tst_reminder_manners::held_reminder_decision_data()
{
    QTest::addColumn<int>("seconds_later");
    QTest::addColumn<bool>("full_screen");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<HeldReminder>("expected");
    QTest::newRow("still full screen") << 5 << true << false << HeldReminder::Keep;
    QTest::newRow("ends at once") << 1 << false << false << HeldReminder::Show;
    QTest::newRow("ends after 9:59") << 599 << false << false << HeldReminder::Show;
    QTest::newRow("ends at 10:00") << 600 << false << false << HeldReminder::Show;
    QTest::newRow("ends at 10:01") << 601 << false << false << HeldReminder::Drop;
    QTest::newRow("full screen at 10:00") << 600 << true << false << HeldReminder::Keep;
    QTest::newRow("full screen past 10:00") << 601 << true << false << HeldReminder::Drop;
    QTest::newRow("quiet meanwhile") << 30 << true << true << HeldReminder::Drop;
    QTest::newRow("clock turned back") << -120 << false << false << HeldReminder::Show;
}

void tst_reminder_manners::held_reminder_decision()
{
    QFETCH(int, seconds_later);
    QFETCH(bool, full_screen);
    QFETCH(bool, quiet);
    QFETCH(HeldReminder, expected);
    const QDateTime due = at(QStringLiteral("2026-03-02 23:55:00"));
    QCOMPARE(held_reminder_action(due, due.addSecs(seconds_later), full_screen, quiet), expected);
}

void tst_reminder_manners::quiet_time_ends_data()
{
    QTest::addColumn<QuietSpan>("span");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("until");
    QTest::newRow("30 minutes") << QuietSpan::HalfHour << "2026-03-02 14:20:10"
                                << "2026-03-02 14:50:10";
    QTest::newRow("30 minutes over midnight") << QuietSpan::HalfHour << "2026-03-02 23:50:00"
                                              << "2026-03-03 00:20:00";
    QTest::newRow("1 hour") << QuietSpan::Hour << "2026-03-02 14:20:10"
                            << "2026-03-02 15:20:10";
    QTest::newRow("until tomorrow") << QuietSpan::UntilTomorrow << "2026-03-02 14:20:10"
                                    << "2026-03-03 00:00:00";
    QTest::newRow("until tomorrow at midnight") << QuietSpan::UntilTomorrow << "2026-03-02 00:00:00"
                                                << "2026-03-03 00:00:00";
    QTest::newRow("until tomorrow, end of month") << QuietSpan::UntilTomorrow << "2026-02-28 21:00:00"
                                                  << "2026-03-01 00:00:00";
}

void tst_reminder_manners::quiet_time_ends()
{
    QFETCH(QuietSpan, span);
    QFETCH(QString, chosen);
    QFETCH(QString, until);
    QCOMPARE(quiet_end(span, at(chosen)), at(until));
}

void tst_reminder_manners::quiet_at_data()
{
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("quiet");
    QTest::newRow("not quiet") << ""
                               << "2026-03-02 14:00:00" << false;
    QTest::newRow("a second before the end") << "2026-03-02 14:30:00"
                                             << "2026-03-02 14:29:59" << true;
    QTest::newRow("at the end") << "2026-03-02 14:30:00"
                                << "2026-03-02 14:30:00" << false;
    QTest::newRow("after the end") << "2026-03-02 14:30:00"
                                   << "2026-03-02 16:00:00" << false;
}

void tst_reminder_manners::quiet_at()
{
    QFETCH(QString, until);
    QFETCH(QString, now);
    QFETCH(bool, quiet);
    QCOMPARE(reminders_quiet(at(until), at(now)), quiet);
}

void tst_reminder_manners::click_allowed_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<int>("guard");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("at once") << qint64(0) << 1000 << false;
    QTest::newRow("999 ms") << qint64(999) << 1000 << false;
    QTest::newRow("1000 ms") << qint64(1000) << 1000 << true;
    QTest::newRow("later") << qint64(5000) << 1000 << true;
    QTest::newRow("no guard") << qint64(0) << 0 << true;
}

void tst_reminder_manners::click_allowed()
{
    QFETCH(qint64, after);
    QFETCH(int, guard);
    QFETCH(bool, allowed);
    QCOMPARE(dismiss_allowed(50000, 50000 + after, guard), allowed);
}

void tst_reminder_manners::hold_option_is_read_and_saved_data()
{
    QTest::addColumn<QString>("stored"); // "" : no such key
    QTest::addColumn<bool>("member");
    QTest::newRow("a file without the key") << "" << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
}

void tst_reminder_manners::hold_option_is_read_and_saved()
{
    QFETCH(QString, stored);
    QFETCH(bool, member);
    TempWorkDir work;
    QList<QPair<QString, QVariant>> extra;
    if (!stored.isEmpty())
        extra.append({QStringLiteral("hold_in_fullscreen"), stored});
    write_quiet_config(extra);
    Vorlix2 w;
    QCOMPARE(w.hold_in_fullscreen, member);
    QCOMPARE(w.hold_in_fullscreen_check->isChecked(), member);
    // Nothing saved by the load: a file without the key keeps without it.
    QCOMPARE(stored_config().contains(QStringLiteral("hold_in_fullscreen")), !stored.isEmpty());

    // The check box saves at once, after the 17 keys. (It is disabled with
    // the reminders off, so it is set, not clicked.)
    w.hold_in_fullscreen_check->setChecked(!member);
    QCOMPARE(w.hold_in_fullscreen, !member);
    QCOMPARE(stored_value(QStringLiteral("hold_in_fullscreen")), !member ? QStringLiteral("true") : "false");
    // QSettings orders the file's lines itself; the table has the key last.
    QStringList keys = general_keys(read_bytes(QStringLiteral("config.ini")));
    QStringList expected = config_keys;
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(config_keys.indexOf(QStringLiteral("hold_in_fullscreen")), 17);
}

void tst_reminder_manners::hold_option_follows_the_reminder_switch()
{
    TempWorkDir work;
    write_config({{QStringLiteral("is_show_BigWindow"), false}});
    Vorlix2 w;
    QVERIFY(!w.hold_in_fullscreen_check->isEnabled());
    QCOMPARE(w.hold_in_fullscreen_check->parentWidget(), static_cast<QWidget *>(w.reminder_group));
    QVERIFY(!w.hold_in_fullscreen_check->toolTip().isEmpty());
    w.is_show_BigWindow_check->click();
    QVERIFY(w.hold_in_fullscreen_check->isEnabled());
    // Placed right under the reminder switch.
    w.layout_settings_page();
    QCOMPARE(w.hold_in_fullscreen_check->y(), w.is_show_BigWindow_check->y() + w.is_show_BigWindow_check->height());
    QVERIFY(w.countdown_sound_days_spin->y() >= w.hold_in_fullscreen_check->y() + w.hold_in_fullscreen_check->height());
}

// Only the xcb platform is asked; the tests run on the offscreen one.
void tst_reminder_manners::no_full_screen_without_x11()
{
    QVERIFY(!other_window_full_screen());
}

void tst_reminder_manners::listed_time_over_full_screen_data()
{
    QTest::addColumn<int>("full_screen_ends_after");
    QTest::addColumn<QString>("outcome"); // "show" or "drop"
    QTest::newRow("a minute") << 60 << "show";
    QTest::newRow("ten minutes") << 600 << "show";
    QTest::newRow("ten minutes and a second") << 601 << "drop";
    QTest::newRow("an hour") << 3600 << "drop";
}

void tst_reminder_manners::listed_time_over_full_screen()
{
    QFETCH(int, full_screen_ends_after);
    QFETCH(QString, outcome);
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;

    d.tick_at(due);
    QCOMPARE(w.window_state, S::Hidden);
    QVERIFY(!w.BigWindow->isVisible());
    QCOMPARE(count_log(QStringLiteral("INFO"), hold_line + QStringLiteral("14:20:00")), 1);
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_tooltip));

    // Still full screen: it waits, a tick at a time, without a further line.
    // Past the limit it goes even before the full screen ends.
    const int last_full_screen_tick = std::min(full_screen_ends_after - 1, 600);
    for (int s : {1, 2, 300, last_full_screen_tick}) {
        d.tick_at(due.addSecs(s));
        QCOMPARE(w.window_state, S::Hidden);
    }
    // Past the limit a reminder still held can never come: it goes at once.
    if (full_screen_ends_after > held_reminder_limit_seconds + 1) {
        d.tick_at(due.addSecs(held_reminder_limit_seconds + 1));
        QVERIFY(!w.held_reminder_due.isValid());
        QCOMPARE(count_log(QStringLiteral("INFO"), late_drop_line + QStringLiteral("14:20:00")), 1);
    }
    d.full_screen = false;
    d.tick_at(due.addSecs(full_screen_ends_after));

    const int shown = count_log(QStringLiteral("INFO"), show_line + QStringLiteral("14:20:00"));
    const int dropped = count_log(QStringLiteral("INFO"), late_drop_line + QStringLiteral("14:20:00"));
    if (outcome == QLatin1String("show")) {
        QCOMPARE(shown, 1);
        QCOMPARE(dropped, 0);
        QCOMPARE(w.window_state, S::SweepingIn);
        QVERIFY(w.BigWindow->isVisible());
    } else {
        QCOMPARE(shown, 0);
        QCOMPARE(dropped, 1);
        QCOMPARE(w.window_state, S::Hidden);
    }
    QCOMPARE(count_log(QStringLiteral("INFO"), hold_line + QStringLiteral("14:20:00")), 1);
    QVERIFY(!w.held_reminder_due.isValid());
    QVERIFY(!w.tray_icon->toolTip().contains(held_tooltip));
    // Nothing more happens on the next ticks.
    run_out_sweep(w);
    d.tick_at(due.addSecs(full_screen_ends_after + 1));
    QCOMPARE(count_log_containing(QStringLiteral("暂缓的提醒")), 1);
}

// The reminder of a configuration load (the start of the program) follows
// the same rule as a listed time.
void tst_reminder_manners::start_reminder_is_held_too()
{
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    d.full_screen = true;
    write_config({{QStringLiteral("is_show_BigWindow"), true}, {QStringLiteral("hold_in_fullscreen"), true}});
    w.load_config();
    QCOMPARE(w.window_state, S::Hidden);
    QCOMPARE(count_log(QStringLiteral("INFO"), hold_line + QStringLiteral("14:00:00")), 1);

    d.full_screen = false;
    d.tick_at(d.clock.addSecs(3));
    QCOMPARE(w.window_state, S::SweepingIn);
    QCOMPARE(count_log(QStringLiteral("INFO"), show_line + QStringLiteral("14:00:00")), 1);
}

void tst_reminder_manners::nothing_held_without_the_option()
{
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;
    d.tick_at(due);
    QCOMPARE(w.window_state, S::SweepingIn);
    // Nobody asked the desktop.
    QCOMPARE(d.full_screen_asked, 0);
    QCOMPARE(count_log_containing(QStringLiteral("暂缓")), 0);
}

// The settings page up when the full screen ends: the reminder waits for the
// page as it waited for the full screen, within the same ten minutes.
void tst_reminder_manners::held_reminder_waits_for_the_settings_page()
{
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;
    d.tick_at(due);
    d.full_screen = false;
    w.settings_action->trigger();
    QVERIFY(run_out_sweep(w));
    QCOMPARE(w.window_state, S::SettingsPage);
    d.tick_at(due.addSecs(30));
    QCOMPARE(w.window_state, S::SettingsPage);
    QVERIFY(w.held_reminder_due.isValid());
    w.close_settings();
    QVERIFY(run_out_fade(w));
    d.tick_at(due.addSecs(40));
    QCOMPARE(w.window_state, S::SweepingIn);
    QCOMPARE(count_log(QStringLiteral("INFO"), show_line + QStringLiteral("14:20:00")), 1);
}

// A reminder held over full screen, and another that comes before it: the
// one that comes answers both, and the held one does not follow it. The
// full screen ends in the second before a listed time; with ticks apart the
// tick that finds the listed time examines several seconds.
void tst_reminder_manners::one_reminder_answers_a_held_one_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("period"); // seconds from one tick to the next

    QTest::newRow("a listed time") << "listed" << 1;
    QTest::newRow("a listed time, ticks 5 s apart") << "listed" << 5;
    QTest::newRow("a listed time, ticks a minute apart") << "listed" << 60;
    QTest::newRow("Refresh") << "refresh" << 1;
    QTest::newRow("Preview from the settings page") << "preview" << 1;
}

void tst_reminder_manners::one_reminder_answers_a_held_one()
{
    QFETCH(QString, how);
    QFETCH(int, period);
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime held = at(QStringLiteral("2026-03-02 14:20:00"));
    const QDateTime listed = at(QStringLiteral("2026-03-02 14:25:00"));
    w.timelist = {held.time(), listed.time()};
    d.full_screen = true;
    d.tick_at(held);
    QVERIFY(w.held_reminder_due.isValid());
    d.tick_at(listed.addSecs(-1));
    QCOMPARE(w.window_state, S::Hidden);
    d.full_screen = false;

    if (how == QLatin1String("listed")) {
        // The first tick after the full screen ended: the listed second lies
        // within the seconds it examines.
        const QDateTime tick = listed.addSecs(period / 2);
        d.clock = tick;
        w.previous_tick = tick.addSecs(-period);
        w.tick();
    } else if (how == QLatin1String("refresh")) {
        write_config({{QStringLiteral("is_show_BigWindow"), true}, {QStringLiteral("hold_in_fullscreen"), true}});
        d.clock = listed;
        w.refresh_action->trigger();
    } else {
        // The settings page came before the full screen ended; the held
        // reminder waits for it, and the preview's reminder answers it.
        w.settings_action->trigger();
        QVERIFY(run_out_sweep(w));
        d.tick_at(listed.addSecs(1));
        QVERIFY(w.held_reminder_due.isValid());
        w.is_show_BigWindow_check->setChecked(true);
        w.preview_button->click();
    }
    QCOMPARE(w.window_state, S::SweepingIn);
    QVERIFY(run_out_sweep_in(w));
    QCOMPARE(w.window_state, S::CountdownPage);
    QVERIFY(!w.held_reminder_due.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), answered_line + QStringLiteral("14:20:00")), 1);
    QVERIFY(!w.tray_icon->toolTip().contains(QStringLiteral("暂缓")));

    run_reminder_out(w);
    QCOMPARE(w.window_state, S::Hidden);
    for (int s = 10; s <= 60; s += 10) {
        d.tick_at(listed.addSecs(period + s));
        QCOMPARE(w.window_state, S::Hidden);
    }
    QCOMPARE(count_log_containing(show_line), 0);
    QCOMPARE(count_log(QStringLiteral("INFO"), hold_line + QStringLiteral("14:20:00")), 1);
}

// The tooltip and the log say what a held reminder waits for: another
// program's full screen, or the settings page while it is up.
void tst_reminder_manners::held_reminder_names_what_it_waits_for()
{
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;
    d.tick_at(due);
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_tooltip));

    // The settings page comes up over the full screen: the reminder now waits
    // for the page.
    w.settings_action->trigger();
    QVERIFY(run_out_sweep(w));
    d.tick_at(due.addSecs(20));
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_for_settings_tooltip));
    QVERIFY(!w.tray_icon->toolTip().contains(held_tooltip));

    // The page closes, the full screen goes on: the full screen again. The
    // page's fade still names the page.
    w.close_settings();
    d.tick_at(due.addSecs(21));
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_for_settings_tooltip));
    QVERIFY(run_out_fade(w));
    d.tick_at(due.addSecs(22));
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_tooltip));

    // The page again, the full screen over meanwhile, the page left up past
    // the ten minutes: the drop says it was the page.
    w.settings_action->trigger();
    QVERIFY(run_out_sweep(w));
    d.full_screen = false;
    d.tick_at(due.addSecs(300));
    QCOMPARE(w.window_state, S::SettingsPage);
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + held_for_settings_tooltip));
    d.tick_at(due.addSecs(held_reminder_limit_seconds + 1));
    QVERIFY(!w.held_reminder_due.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), settings_drop_line + QStringLiteral("14:20:00")), 1);
    QCOMPARE(count_log_containing(late_drop_line), 0);
    QVERIFY(!w.tray_icon->toolTip().contains(QStringLiteral("暂缓")));
    QCOMPARE(w.window_state, S::SettingsPage);
}

// A reminder takes its time left from the clock the rest of the program
// reads, the injected one here.
void tst_reminder_manners::start_reminder_reads_the_injected_clock()
{
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    d.clock = at(QStringLiteral("2031-05-01 09:00:00"));
    w.targetDateTime = at(QStringLiteral("2031-05-11 10:00:00"));
    w.start_reminder();
    QCOMPARE(w.now, d.clock);
    QCOMPARE(w.remaining_seconds, 10 * 86400 + 3600);
    QCOMPARE(w.days_label->text(), QStringLiteral("10"));
    QCOMPARE(w.BigWindow_small_text_label->text(), w.BigWindow_small_text + QStringLiteral("10 DAYS"));
    QVERIFY(run_out_sweep_in(w));
    QCOMPARE(w.days_label->text(), QStringLiteral("10"));
}

void tst_reminder_manners::quiet_from_the_tray_data()
{
    QTest::addColumn<QString>("item"); // "30", "60" or "tomorrow"
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("until_text");
    QTest::newRow("30 minutes") << "30"
                                << "2026-03-02 14:00:00"
                                << "2026-03-02 14:30:00"
                                << "提醒暂停至 14:30";
    QTest::newRow("30 minutes from past the minute") << "30"
                                                     << "2026-03-02 14:00:40"
                                                     << "2026-03-02 14:30:40"
                                                     << "提醒暂停至 14:30:40";
    QTest::newRow("1 hour") << "60"
                            << "2026-03-02 14:00:00"
                            << "2026-03-02 15:00:00"
                            << "提醒暂停至 15:00";
    QTest::newRow("1 hour over midnight") << "60"
                                          << "2026-03-02 23:30:00"
                                          << "2026-03-03 00:30:00"
                                          << "提醒暂停至明天 00:30";
    QTest::newRow("until tomorrow") << "tomorrow"
                                    << "2026-03-02 14:00:00"
                                    << "2026-03-03 00:00:00"
                                    << "提醒暂停至明天 00:00";
}

void tst_reminder_manners::quiet_from_the_tray()
{
    QFETCH(QString, item);
    QFETCH(QString, chosen);
    QFETCH(QString, until);
    QFETCH(QString, until_text);
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    d.clock = at(chosen);
    // A countdown still ahead, whose bar counts on.
    w.targetDateTime = at(chosen).addDays(40);
    QVERIFY(!w.quiet_until_action->isVisible());
    QVERIFY(!w.resume_action->isEnabled());

    QAction *action = item == QLatin1String("30")   ? w.quiet_half_hour_action
                      : item == QLatin1String("60") ? w.quiet_hour_action
                                                    : w.quiet_tomorrow_action;
    action->trigger();
    const QDateTime end = at(until);
    QCOMPARE(w.quiet_until, end);
    QCOMPARE(w.quiet_until_action->text(), until_text);
    QVERIFY(w.quiet_until_action->isVisible());
    QVERIFY(!w.quiet_until_action->isEnabled());
    QVERIFY(w.resume_action->isEnabled());
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + until_text));
    QCOMPARE(count_log(QStringLiteral("INFO"),
                       QStringLiteral("提醒已暂停至 ") + end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
             1);

    // A listed time during the quiet time is dropped, not kept for later;
    // the bar keeps counting.
    const QDateTime quiet_second = end.addSecs(-1);
    w.timelist = {quiet_second.time(), end.time()};
    d.tick_at(quiet_second.addSecs(-1));
    const qint64 remaining_before = w.remaining_seconds;
    d.tick_at(quiet_second);
    QCOMPARE(w.remaining_seconds, remaining_before - 1);
    QVERIFY(w.update_timer->isActive());
    QCOMPARE(w.window_state, S::Hidden);
    QCOMPARE(count_log(QStringLiteral("INFO"), quiet_drop_line + quiet_second.toString(QStringLiteral("hh:mm:ss"))), 1);

    // At the end the reminders come back by themselves, this very second's too.
    d.tick_at(end);
    QVERIFY(!w.quiet_until.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("提醒已恢复")), 1);
    QCOMPARE(w.window_state, S::SweepingIn);
    QVERIFY(!w.quiet_until_action->isVisible());
    QVERIFY(!w.resume_action->isEnabled());
    QVERIFY(!w.tray_icon->toolTip().contains(until_text));
}

void tst_reminder_manners::quiet_drops_a_held_reminder()
{
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;
    d.tick_at(due);
    QVERIFY(w.held_reminder_due.isValid());
    d.clock = due.addSecs(5);
    w.quiet_hour_action->trigger();
    d.full_screen = false;
    d.tick_at(due.addSecs(6));
    QCOMPARE(w.window_state, S::Hidden);
    QCOMPARE(count_log(QStringLiteral("INFO"), quiet_drop_held_line + QStringLiteral("14:20:00")), 1);
    QCOMPARE(count_log_containing(show_line), 0);
}

// Reminders switched off while one is held: it goes, with its line.
void tst_reminder_manners::switching_reminders_off_drops_a_held_one()
{
    TempWorkDir work;
    Driven d({{QStringLiteral("hold_in_fullscreen"), true}});
    Vorlix2 &w = *d.w;
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.full_screen = true;
    d.tick_at(due);
    QVERIFY(w.held_reminder_due.isValid());
    w.is_show_BigWindow = false;
    d.full_screen = false;
    d.tick_at(due.addSecs(10));
    QVERIFY(!w.held_reminder_due.isValid());
    QCOMPARE(w.window_state, S::Hidden);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("全屏提醒已关闭，取消暂缓的提醒：14:20:00")), 1);
    QCOMPARE(count_log_containing(QStringLiteral("暂缓的提醒")), 1);
}

void tst_reminder_manners::resume_from_the_tray()
{
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    w.quiet_tomorrow_action->trigger();
    QVERIFY(w.quiet_until.isValid());
    w.resume_action->trigger();
    QVERIFY(!w.quiet_until.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("提醒已恢复")), 1);
    const QDateTime due = at(QStringLiteral("2026-03-02 14:20:00"));
    w.timelist = {due.time()};
    d.tick_at(due);
    QCOMPARE(w.window_state, S::SweepingIn);
}

void tst_reminder_manners::quiet_menu_is_before_quit()
{
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    const QList<QAction *> actions = w.tray_icon->contextMenu()->actions();
    QCOMPARE(actions.size(), 5);
    QCOMPARE(actions.at(2), w.autostart_action);
    QCOMPARE(actions.at(3)->menu(), w.quiet_menu);
    QCOMPARE(actions.last(), w.quit_action);
    QCOMPARE(w.quiet_menu->title(), QStringLiteral("暂停提醒"));
    QStringList texts;
    for (const QAction *action : w.quiet_menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    QCOMPARE(texts, (QStringList{QString(), QStringLiteral("30 分钟"), QStringLiteral("1 小时"),
                                 QStringLiteral("直到明天"), QStringLiteral("恢复提醒")}));
}

// The quiet time ends on the whole second its texts show, whatever the
// milliseconds of the click: the tick of that second, early or late in it,
// brings the listed reminder of that second.
void tst_reminder_manners::quiet_ends_on_the_second_it_shows_data()
{
    QTest::addColumn<int>("chosen_ms");
    QTest::addColumn<int>("tick_ms");
    for (const int chosen : {0, 4, 600}) {
        for (const int tick : {0, 4}) {
            QTest::addRow("chosen at .%03d, tick at .%03d", chosen, tick) << chosen << tick;
        }
    }
}

void tst_reminder_manners::quiet_ends_on_the_second_it_shows()
{
    QFETCH(int, chosen_ms);
    QFETCH(int, tick_ms);
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    w.timelist = {QTime(14, 29, 59), QTime(14, 30)};
    d.tick_at(at(QStringLiteral("2026-03-02 14:00:00")).addMSecs(chosen_ms));
    w.quiet_half_hour_action->trigger();
    const QDateTime end = at(QStringLiteral("2026-03-02 14:30:00"));
    QCOMPARE(w.quiet_until, end);
    QCOMPARE(w.quiet_until_action->text(), QStringLiteral("提醒暂停至 14:30"));
    QVERIFY(w.tray_icon->toolTip().endsWith(QStringLiteral("\n提醒暂停至 14:30")));
    QCOMPARE(w.next_reminder_label->text(), QStringLiteral("提醒暂停至 14:30\n下次提醒：14:30:00"));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("提醒已暂停至 2026-03-02 14:30:00")), 1);

    // The second before is quiet to its last millisecond.
    d.tick_at(end.addMSecs(-1000 + tick_ms));
    QCOMPARE(w.window_state, S::Hidden);
    d.clock = end.addMSecs(-1);
    w.tick();
    QCOMPARE(w.window_state, S::Hidden);
    QVERIFY(w.quiet_until.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), quiet_drop_line + QStringLiteral("14:29:59")), 1);

    // The promised second: no longer quiet, and its reminder comes.
    d.tick_at(end.addMSecs(tick_ms));
    QVERIFY(!w.quiet_until.isValid());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("提醒已恢复")), 1);
    QCOMPARE(w.window_state, S::SweepingIn);
    QCOMPARE(count_log(QStringLiteral("INFO"), quiet_drop_line + QStringLiteral("14:30:00")), 0);
}

// "直到明天" on the evening before a clock change at midnight: the next day
// begins at its first moment that exists (01:00), and the quiet time lasts
// until then; where midnight comes twice, it is the first one.
void tst_reminder_manners::until_tomorrow_where_midnight_is_skipped_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("evening"); // the day "直到明天" is chosen on
    QTest::addColumn<QString>("until");
    QTest::addColumn<bool>("midnight_skipped");

    QTest::newRow("Santiago") << QByteArray("America/Santiago") << "2026-09-05"
                              << "2026-09-06 01:00:00" << true;
    QTest::newRow("Havana") << QByteArray("America/Havana") << "2026-03-07"
                            << "2026-03-08 01:00:00" << true;
    QTest::newRow("Azores") << QByteArray("Atlantic/Azores") << "2026-03-28"
                            << "2026-03-29 01:00:00" << true;
    QTest::newRow("Beirut") << QByteArray("Asia/Beirut") << "2026-03-28"
                            << "2026-03-29 01:00:00" << true;
    QTest::newRow("Cairo") << QByteArray("Africa/Cairo") << "2026-04-23"
                           << "2026-04-24 01:00:00" << true;
    QTest::newRow("Havana, midnight twice") << QByteArray("America/Havana") << "2026-10-31"
                                            << "2026-11-01 00:00:00" << false;
}

void tst_reminder_manners::until_tomorrow_where_midnight_is_skipped()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, evening);
    QFETCH(QString, until);
    QFETCH(bool, midnight_skipped);
    const ScopedLocalZone local(zone);
    const QDate day = QDate::fromString(evening, Qt::ISODate);
    // The zone is in force: its midnight is missing, or there.
    QVERIFY2(QDateTime(day.addDays(1), QTime(0, 0)).isValid() != midnight_skipped,
             "TZ is not honoured, or the system has no such zone");

    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    w.timelist = {QTime(21, 0), QTime(0, 0), QTime(1, 0)};
    d.tick_at(QDateTime(day, QTime(20, 0)));
    w.quiet_tomorrow_action->trigger();

    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QVERIFY(w.quiet_until.isValid());
    QCOMPARE(w.quiet_until.toString(format), until);
    // The first moment of the next day: a second earlier is the evening's day.
    QCOMPARE(w.quiet_until.addSecs(-1).date(), day);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("提醒已暂停至 ") + until), 1);
    const QString until_text = QStringLiteral("提醒暂停至明天 ") + until.mid(11, 5);
    QCOMPARE(w.quiet_until_action->text(), until_text);
    QVERIFY(w.tray_icon->toolTip().endsWith(QLatin1Char('\n') + until_text));

    // The evening's listed time is dropped, not shown.
    d.tick_at(QDateTime(day, QTime(21, 0)));
    QCOMPARE(w.window_state, S::Hidden);
    QCOMPARE(count_log(QStringLiteral("INFO"), quiet_drop_line + QStringLiteral("21:00:00")), 1);
    // Quiet to the end, and not a second longer.
    d.tick_at(w.quiet_until.addSecs(-1));
    QCOMPARE(w.window_state, S::Hidden);
    QVERIFY(w.quiet_until.isValid());
    d.tick_at(w.quiet_until);
    QVERIFY(!w.quiet_until.isValid());
    QCOMPARE(w.window_state, S::SweepingIn);
}

void tst_reminder_manners::first_second_ignores_clicks_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("how"); // "click" or "close"
    QTest::addColumn<bool>("ends");
    QTest::newRow("click at once") << qint64(0) << "click" << false;
    QTest::newRow("click at 999 ms") << qint64(999) << "click" << false;
    QTest::newRow("click at 1000 ms") << qint64(1000) << "click" << true;
    QTest::newRow("close at once") << qint64(0) << "close" << false;
    QTest::newRow("close at 1000 ms") << qint64(1000) << "close" << true;
}

void tst_reminder_manners::first_second_ignores_clicks()
{
    QFETCH(qint64, after);
    QFETCH(QString, how);
    QFETCH(bool, ends);
    TempWorkDir work;
    Driven d;
    Vorlix2 &w = *d.w;
    w.dismiss_guard_ms = dismiss_guard_default_ms;
    w.start_reminder();
    QVERIFY(run_out_sweep_in(w));
    QCOMPARE(w.window_state, S::CountdownPage);
    d.ms += after;
    const QPoint point(w.BigWindow->width() / 3, w.BigWindow->height() / 3);
    if (how == QLatin1String("click"))
        QTest::mouseClick(w.BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    else
        w.BigWindow->windowHandle()->close();
    QCOMPARE(w.window_state, ends ? S::FadingOut : S::CountdownPage);
    QVERIFY(w.BigWindow->isVisible());
}

// The sweep stepped as the walk steps it, the monotonic clock along with it:
// the first click that takes is the first one a second after the page came,
// on whichever page (sweeping out, flashing or waiting) that is.
void tst_reminder_manners::first_second_over_a_stepped_sweep()
{
    for (const int days : {10, 40}) {
        // Only the steps move the sweep: the event loop a click runs does not
        // move it on by the real time that passed.
        StillAnimationClock still;
        TempWorkDir work;
        Driven d;
        Vorlix2 &w = *d.w;
        w.dismiss_guard_ms = dismiss_guard_default_ms;
        w.targetDateTime = d.clock.addDays(days).addSecs(3600);
        w.start_reminder();
        qint64 elapsed = 0;
        qint64 page_came = -1;
        qint64 ended_at = -1;
        const QPoint point(w.BigWindow->width() / 2, w.BigWindow->height() / 2);
        while (ended_at < 0 && elapsed < 6000) {
            constexpr int step = 90;
            elapsed += step;
            d.ms += step;
            if (w.sweep_sequence->state() == QAbstractAnimation::Running)
                w.sweep_sequence->setCurrentTime(
                    std::min<int>(w.sweep_sequence->currentTime() + step, w.sweep_sequence->totalDuration()));
            else if (w.step_timer->isActive() && elapsed % 450 == 0)
                fire_step(w);
            if (page_came < 0 && w.window_state == S::CountdownPage)
                page_came = elapsed;
            QTest::mouseClick(w.BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
            if (w.window_state == S::FadingOut)
                ended_at = elapsed;
        }
        QVERIFY2(page_came > 0, qPrintable(QString::number(days)));
        QVERIFY2(ended_at >= page_came + 1000,
                 qPrintable(
                     QStringLiteral("%1 days: page at %2 ms, ended at %3 ms").arg(days).arg(page_came).arg(ended_at)));
        QVERIFY2(ended_at < page_came + 1000 + 90, qPrintable(QString::number(ended_at)));
    }
}

QTEST_MAIN(tst_reminder_manners)
#include "tst_reminder_manners.moc"
