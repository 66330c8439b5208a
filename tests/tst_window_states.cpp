// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen window's states and the random walk over them
// (docs/testing.md, "tst_window_states").

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "fixture.h"
#include "offscreen_screens.h"
#include "walk_vocabulary.h"
#include "window_fixture.h"

// Drives a real Vorlix2 object through the states of its full-screen window and compares
// window_state, the visible page, the animations, the step timer and the sounds with what is
// expected. The test slots build the object with quiet_object() after a TempWorkDir and mostly
// move time by hand: run_out_sweep_in() ends the slide-in, run_out_sweep() the whole sweep,
// fire_step() a flash or wait step and run_out_fade() the fade. Those helpers return whether there
// was something to run, so their results serve both as checks and as loop conditions. Table-driven
// slots take their rows from the slot of the same name ending in _data. Two slots share one random
// walk, which differs in its seed and in how a sequence ends.
Q_DECLARE_METATYPE(WindowState)
Q_DECLARE_METATYPE(WindowEvent)
Q_DECLARE_METATYPE(FullScreenVerdict)

namespace {

using S = WindowState;
using E = WindowEvent;

// Runs a reminder from the sweep to its first step (flash or wait).
void sweep_to_page(Vorlix2 &w)
{
    // A failed check inside this helper returns from the helper alone and the calling test goes
    // on. That is why callers compare window_state themselves right after the call.
    QVERIFY(run_out_sweep_in(w));
    QCOMPARE(w.window_state, S::CountdownPage);
    QVERIFY(w.countdown_page->isVisible());
    // The slide-in has already run out above, so this call finishes the remaining slide-out.
    // Splitting the sweep in two is what lets the page be checked while the panel is still on its
    // way out.
    QVERIFY(run_out_sweep(w));
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot's _data partner
// first to fill its table; a slot without one runs once. Each table row gets a fresh call of the
// test function, so rows share no object and can be added or reordered freely.
class tst_window_states : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data();
    void transitions();
    void animations_are_pinned();
    void flash_timeline_data();
    void flash_timeline();
    void page_wait_is_three_seconds_data();
    void page_wait_is_three_seconds();
    void stale_steps_do_nothing();
    void keyboard_flags();
    void click_ends_the_reminder_data();
    void click_ends_the_reminder();
    void clicks_elsewhere_change_nothing();
    void window_manager_close_data();
    void window_manager_close();
    void closing_during_a_new_sweep_shows_no_reminder();
    void preview_gives_the_keyboard_back();
    void a_new_sweep_ends_the_old_sounds();
    void refresh_keeps_the_settings_backdrop();
    void quit_ends_the_program_data();
    void quit_ends_the_program();
    void random_sequences_keep_the_invariants();
    void random_sequences_end_with_quit();
    void full_screen_verdicts_data();
    void full_screen_verdicts();
    void taken_away_window_ends_what_it_showed_data();
    void taken_away_window_ends_what_it_showed();
    void geometry_is_asked_for_again();
    void every_map_refuses_the_keyboard();
    void a_page_is_logged_once_the_panel_has_left_data();
    void a_page_is_logged_once_the_panel_has_left();

private:
    // Stands outside the private slots, so Qt Test does not run it as a test of its own. The two
    // random_sequences slots call it with their seed and their way of ending a sequence.
    void walk_random_sequences(quint32 default_seed, bool end_with_quit);
};

// Each event in each state, on the real window: the state it leads to and
// what the user sees then (the page shown, and whether the window is up).
void tst_window_states::transitions_data()
{
    // setup and action are words that transitions() matches by string comparison, some by prefix
    // or suffix. "countdown page, 40 days" for example starts with "countdown page", which runs
    // the slide-in, and ends with "40 days", which picks the far target. A spelling that no branch
    // knows ends in QFAIL.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    // The expected state travels through the table as a QVariant, which is why WindowState is
    // declared as a metatype at the top.
    QTest::addColumn<WindowState>("to");
    QTest::addColumn<QString>("page"); // the one page shown afterwards, or "none"

    // Literals and QStrings can be mixed in a row: Qt Test stores a const char * as a QString, so
    // both fit the QString columns.
    const QString none = QStringLiteral("none");
    const QString countdown = QStringLiteral("countdown");
    const QString settings = QStringLiteral("settings");
    const QString welcome = QStringLiteral("welcome");

    QTest::newRow("reminder from hidden") << "hidden"
                                          << "Refresh" << S::SweepingIn << none;
    QTest::newRow("reminder keeps a running sweep") << "sweeping in"
                                                    << "Refresh" << S::SweepingIn << none;
    // A reminder started over the fade takes the old page down at once, hence "none". The row for
    // Settings over the same fade expects the countdown page to stay drawn until the panel covers
    // it.
    QTest::newRow("reminder over a fade") << "fading"
                                          << "Refresh" << S::SweepingIn << none;
    QTest::newRow("reminder over the settings page's fade") << "settings fading"
                                                            << "Refresh" << S::SweepingIn << none;
    // The setup closes the settings page and asks for a reminder while that page still fades. Once
    // the panel covers the window, the closed page must not come back beside the countdown.
    QTest::newRow("covered: the reminder's page, alone") << "settings fading, reminder sweeping"
                                                         << "sweep-in ends" << S::CountdownPage << countdown;
    // Here the settings page is still open, so it stays drawn under the panel, unlike the row
    // above where it had been closed before the Refresh.
    QTest::newRow("reminder over the settings page keeps it up") << "settings page"
                                                                 << "Refresh" << S::SweepingIn << settings;
    // The welcome page is not interrupted: neither a Refresh with a config.ini in place nor the
    // tray's Settings starts a sweep over it.
    QTest::newRow("welcome page holds a reminder") << "welcome page"
                                                   << "Refresh" << S::WelcomePage << welcome;
    QTest::newRow("settings from hidden") << "hidden"
                                          << "tray Settings" << S::SweepingIn << none;
    QTest::newRow("settings over a flashing reminder") << "flashing"
                                                       << "tray Settings" << S::SweepingIn << countdown;
    QTest::newRow("settings during the sweep-out") << "countdown page"
                                                   << "tray Settings" << S::SweepingIn << countdown;
    QTest::newRow("settings during the closing fade") << "fading"
                                                      << "tray Settings" << S::SweepingIn << countdown;
    QTest::newRow("settings while up") << "settings page"
                                       << "tray Settings" << S::SettingsPage << settings;
    QTest::newRow("settings wait for the welcome page") << "welcome page"
                                                        << "tray Settings" << S::WelcomePage << welcome;
    QTest::newRow("welcome over the settings page") << "settings page"
                                                    << "Refresh without config.ini" << S::SweepingIn << none;
    QTest::newRow("welcome rebuilt") << "welcome page"
                                     << "Refresh without config.ini" << S::WelcomePage << welcome;
    QTest::newRow("welcome start leads into the settings page") << "welcome page"
                                                                << "click Start" << S::SweepingIn << none;
    QTest::newRow("close the settings page") << "settings page"
                                             << "click Close" << S::FadingOut << settings;
    // The setup opens settings, closes them by a click and opens them again during the fade. The
    // old page is still visible but disabled, so the click on its button must leave the sweep
    // running.
    QTest::newRow("close drawn under a new sweep takes no click") << "settings again while fading"
                                                                  << "click Close" << S::SweepingIn << settings;
    QTest::newRow("a close that arrives anyway during the sweep") << "settings again while fading"
                                                                  << "close request" << S::SweepingIn << settings;
    QTest::newRow("preview replaces the settings page") << "settings page"
                                                        << "click Preview" << S::SweepingIn << none;
    QTest::newRow("click on the countdown page") << "countdown page"
                                                 << "click" << S::FadingOut << countdown;
    QTest::newRow("click on a flashing reminder") << "flashing"
                                                  << "click" << S::FadingOut << countdown;
    QTest::newRow("click on a waiting reminder") << "waiting"
                                                 << "click" << S::FadingOut << countdown;
    QTest::newRow("click on the settings page") << "settings page"
                                                << "click" << S::SettingsPage << settings;
    QTest::newRow("click during the sweep-in") << "sweeping in"
                                               << "click" << S::SweepingIn << none;
    QTest::newRow("covered: the reminder's page") << "sweeping in"
                                                  << "sweep-in ends" << S::CountdownPage << countdown;
    QTest::newRow("covered: settings") << "settings sweeping in"
                                       << "sweep-in ends" << S::SettingsPage << settings;
    // The reminder's sweep is under way when Settings is chosen. Both wishes meet in one sweep,
    // and the settings page is the one shown when the panel covers the window.
    QTest::newRow("covered: settings over a reminder") << "settings over a reminder sweep"
                                                       << "sweep-in ends" << S::SettingsPage << settings;
    QTest::newRow("covered: welcome first") << "welcome sweeping in"
                                            << "sweep-in ends" << S::WelcomePage << welcome;
    // With the settings closed before the panel covered the window there is no page left to show,
    // so the covered window goes straight into the fade with nothing on it.
    QTest::newRow("covered after its page was closed") << "settings closed while sweeping"
                                                       << "sweep-in ends" << S::FadingOut << none;
    QTest::newRow("stale sweep-in end over a fade") << "fading"
                                                    << "stale sweep-in end" << S::FadingOut << countdown;
    QTest::newRow("sweep done: flashes") << "countdown page"
                                         << "sweep ends" << S::Flashing << countdown;
    // The same step as in the row above, but with a target 40 days away the reminder has nothing
    // to flash and goes into the plain wait.
    QTest::newRow("sweep done: wait") << "countdown page, 40 days"
                                      << "sweep ends" << S::Waiting << countdown;
    QTest::newRow("sweep done: the settings page holds") << "settings page, sweeping out"
                                                         << "sweep ends" << S::SettingsPage << settings;
    QTest::newRow("stale sweep end over a fade") << "fading"
                                                 << "stale sweep end" << S::FadingOut << countdown;
    // transitions() sets one flash, so a single step after the sweep leaves the last flash dark
    // and the next step has to start the fade.
    QTest::newRow("the last flash ends in the fade") << "last flash dark"
                                                     << "step" << S::FadingOut << countdown;
    QTest::newRow("the wait ends in the fade") << "waiting"
                                               << "step" << S::FadingOut << countdown;
    QTest::newRow("stale step on the settings page") << "settings page"
                                                     << "stale step" << S::SettingsPage << settings;
    QTest::newRow("stale step during a sweep") << "sweeping in"
                                               << "stale step" << S::SweepingIn << none;
    QTest::newRow("fade done") << "fading"
                               << "fade ends" << S::Hidden << none;
    QTest::newRow("stale fade end during a sweep") << "sweeping in"
                                                   << "stale fade end" << S::SweepingIn << none;
    QTest::newRow("stale fade end on the settings page") << "settings page"
                                                         << "stale fade end" << S::SettingsPage << settings;
}

// Brings a fresh object into the row's setup, performs the one action and then compares the state,
// the window, the pages, the click target and the sounds with the row. The setup goes through the
// tray actions, clicks and timers where it can, so a failure may also come from a QVERIFY on the
// way there.
void tst_window_states::transitions()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(WindowState, to);
    QFETCH(QString, page);

    // Locals are destroyed in reverse order, so the object, declared later, goes before the work
    // directory does. The relative config.ini that the branches below remove has to belong to this
    // directory, not to the one the test was started in.
    TempWorkDir work;
    MessageBoxCatcher boxes;
    // One flash keeps the flashing setups short: lit after the sweep, dark after one step, fading
    // after the second.
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}, {QStringLiteral("block_show_times"), 1}});
    SoundLog log;
    log.attach(*w);
    const bool quiet = setup.endsWith(QLatin1String("40 days")) || setup == QLatin1String("waiting");
    // The extra hour keeps the count of whole days steady while the test runs. With 10 * day +
    // hour, a few seconds later there are still 10 whole days left; with exactly 10 * day there
    // would be 9.
    w->targetDateTime = QDateTime::currentDateTime().addSecs((quiet ? 40 : 10) * day + hour);
    // The setups below count on a hidden window with nothing running. A start reminder still under
    // way would mix its own steps into them.
    run_everything_out(*w); // the start's reminder

    // The empty branch is deliberate: "hidden" needs no steps, but without it the word would fall
    // through to the QFAIL at the end.
    if (setup == QLatin1String("hidden")) {
    } else if (setup == QLatin1String("sweeping in")) {
        w->start_reminder();
    } else if (setup.startsWith(QLatin1String("countdown page"))) {
        w->start_reminder();
        // Stops at the moment the panel covers the window, so the page is up and the slide-out
        // still runs. The next branch calls run_out_sweep() instead, which passes over that moment
        // and ends at the first flash or the wait.
        QVERIFY(run_out_sweep_in(*w));
    } else if (setup == QLatin1String("flashing") || setup == QLatin1String("waiting") ||
               setup == QLatin1String("last flash dark")) {
        w->start_reminder();
        QVERIFY(run_out_sweep(*w));
        if (setup == QLatin1String("last flash dark"))
            QVERIFY(fire_step(*w));
    } else if (setup == QLatin1String("fading")) {
        w->start_reminder();
        QVERIFY(run_out_sweep(*w));
        // The click goes to the native window, so Qt finds the widget under the point by itself.
        // This checks what a user's click would hit, including a button that is hidden or
        // disabled.
        QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else if (setup.startsWith(QLatin1String("settings"))) {
        if (setup == QLatin1String("settings over a reminder sweep"))
            w->start_reminder();
        // For "settings over a reminder sweep" this trigger comes second, while the reminder's
        // panel is already moving. "settings sweeping in" matches none of the inner branches and
        // stays as this line leaves it.
        w->settings_action->trigger();
        if (setup == QLatin1String("settings page")) {
            QVERIFY(run_out_sweep(*w));
        } else if (setup == QLatin1String("settings page, sweeping out")) {
            QVERIFY(run_out_sweep_in(*w));
        } else if (setup == QLatin1String("settings again while fading")) {
            QVERIFY(run_out_sweep(*w));
            // The click starts the fade, and the trigger that follows reopens the page before the
            // fade has run out. Running the fade out in between would give the plain "hidden"
            // case.
            click_through_window(*w, w->close_settings_button);
            w->settings_action->trigger();
        } else if (setup == QLatin1String("settings closed while sweeping")) {
            // Called directly because the page is not drawn yet during this sweep, so there is no
            // button on the window that a click could reach.
            w->close_settings();
        } else if (setup.startsWith(QLatin1String("settings fading"))) {
            QVERIFY(run_out_sweep(*w));
            click_through_window(*w, w->close_settings_button);
            if (setup.endsWith(QLatin1String("reminder sweeping")))
                w->refresh_action->trigger();
        }
    } else if (setup.startsWith(QLatin1String("welcome"))) {
        // A Refresh that finds no config.ini is what brings up the welcome page. The file has to
        // be gone before the trigger.
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
        if (setup == QLatin1String("welcome page"))
            QVERIFY(run_out_sweep(*w));
    } else {
        QFAIL("unknown setup");
    }

    if (action == QLatin1String("Refresh")) {
        // The welcome setup has deleted config.ini. Without writing it back, this action would
        // turn into "Refresh without config.ini" and the row would test the rebuilt welcome page
        // instead of a held reminder.
        if (!QFile::exists(QStringLiteral("config.ini")))
            w->save_config();
        w->refresh_action->trigger();
    } else if (action == QLatin1String("Refresh without config.ini")) {
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
    } else if (action == QLatin1String("tray Settings")) {
        w->settings_action->trigger();
    } else if (action == QLatin1String("click Start")) {
        click_through_window(*w, w->welcome_button);
        // Carries out deletions queued with deleteLater() now. The test has not gone back to the
        // event loop, so they would otherwise still be pending when the checks below look at the
        // welcome label.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (action == QLatin1String("click Close")) {
        click_through_window(*w, w->close_settings_button);
    } else if (action == QLatin1String("close request")) {
        w->close_settings();
    } else if (action == QLatin1String("click Preview")) {
        click_through_window(*w, w->preview_button);
    } else if (action == QLatin1String("click")) {
        QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else if (action == QLatin1String("sweep-in ends")) {
        QVERIFY(run_out_sweep_in(*w));
    } else if (action == QLatin1String("sweep ends")) {
        QVERIFY(run_out_sweep(*w));
    } else if (action == QLatin1String("step")) {
        QVERIFY(fire_step(*w));
    } else if (action == QLatin1String("fade ends")) {
        QVERIFY(run_out_fade(*w));
    } else if (action == QLatin1String("stale sweep-in end")) {
        // A signal can be invoked by name through the meta-object, so this emits finished()
        // without the animation having reached its end. With a direct connection the slots
        // connected that way have run before the call returns.
        QMetaObject::invokeMethod(w->sweep_in, "finished", Qt::DirectConnection);
    } else if (action == QLatin1String("stale sweep end")) {
        // A sequence that still runs could later emit its own finished(). Stopping it first leaves
        // the one emitted by hand below as the only one.
        if (w->sweep_sequence->state() == QAbstractAnimation::Running)
            w->sweep_sequence->stop();
        QMetaObject::invokeMethod(w->sweep_sequence, "finished", Qt::DirectConnection);
    } else if (action == QLatin1String("stale step")) {
        // Proves that the step is stale: no timer is armed, yet its timeout arrives. Going by name
        // is needed, because QTimer::timeout is a private signal that code outside the class
        // cannot emit directly.
        QVERIFY(!w->step_timer->isActive());
        QMetaObject::invokeMethod(w->step_timer, "timeout", Qt::DirectConnection);
    } else if (action == QLatin1String("stale fade end")) {
        // As with the stale step, the signal must come from a fade that is not running, or the row
        // would test an ordinary end of the fade.
        QVERIFY(w->fade_out->state() != QAbstractAnimation::Running);
        QMetaObject::invokeMethod(w->fade_out, "finished", Qt::DirectConnection);
    } else {
        QFAIL("unknown action");
    }

    // Compared as names, so a failure prints two readable states instead of bare numbers.
    QCOMPARE(QString::fromLatin1(window_state_name(w->window_state)), QString::fromLatin1(window_state_name(to)));
    QCOMPARE(w->BigWindow->isVisible(), window_shown_in(to));
    // The list collects whatever pages are visible. Two pages at once would give "countdown
    // settings", which matches no row, so the comparison also proves that the expected page stands
    // alone. A widget in a hidden window counts as not visible, which is why the Hidden rows
    // expect "none".
    QStringList shown;
    if (w->countdown_page->isVisible())
        shown.append(QStringLiteral("countdown"));
    if (w->settings_page->isVisible())
        shown.append(QStringLiteral("settings"));
    if (w->welcome_label && w->welcome_label->isVisible())
        shown.append(QStringLiteral("welcome"));
    QCOMPARE(shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(' ')), page);
    // A page takes clicks only when it is the state's own page.
    QCOMPARE(w->dismiss_button->isVisible(), countdown_state(to));
    // A settings page drawn under a new sweep is a leftover picture and must be disabled; in the
    // other states where it is visible, including its own fade, it stays enabled.
    if (w->settings_page->isVisible())
        QCOMPARE(w->settings_page->isEnabled(), to != S::SweepingIn);
    QVERIFY(log.violations.isEmpty());
    // The flashing state is the one place where a sound may still be playing. Wherever else a row
    // ends, a sound left over from the state before is an error.
    if (to != S::Flashing)
        QCOMPARE(log.playing, QStringList());
}

// Fixes targets, lengths, curves and end points as literal values, so a change of the look has to
// be made here as well. The second half then runs a reminder and checks that the panel really is
// at those points.
void tst_window_states::animations_are_pinned()
{
    TempWorkDir work;
    auto w = quiet_object();
    const QRect s = QGuiApplication::primaryScreen()->geometry();

    QCOMPARE(w->sweep_in->targetObject(), static_cast<QObject *>(w->sweep_label));
    QCOMPARE(w->sweep_in->propertyName(), QByteArray("pos"));
    QCOMPARE(w->sweep_in->duration(), 250);
    QCOMPARE(w->sweep_in->easingCurve().type(), QEasingCurve::Linear);
    // The panel is as wide as the screen. On a screen 1920 wide it starts at x = -1920, just out
    // of view on the left, covers the window at 0 and ends at 1920, just out of view on the right.
    QCOMPARE(w->sweep_in->startValue().toPoint(), QPoint(-s.width(), 0));
    // The panel moves in the window's own coordinates, wherever the screen
    // lies on the desktop (a second screen left of the primary one).
    QCOMPARE(w->sweep_in->endValue().toPoint(), QPoint(0, 0));

    QCOMPARE(w->sweep_out->targetObject(), static_cast<QObject *>(w->sweep_label));
    QCOMPARE(w->sweep_out->propertyName(), QByteArray("pos"));
    QCOMPARE(w->sweep_out->duration(), 1000);
    QCOMPARE(w->sweep_out->easingCurve().type(), QEasingCurve::OutCubic);
    QCOMPARE(w->sweep_out->startValue().toPoint(), QPoint(0, 0));
    QCOMPARE(w->sweep_out->endValue().toPoint(), QPoint(s.width(), 0));

    // The order inside the group matters: slide-in first, slide-out second. They run one after the
    // other, so the total is 250 + 1000 = 1250 ms.
    QCOMPARE(w->sweep_sequence->animationCount(), 2);
    QCOMPARE(w->sweep_sequence->animationAt(0), static_cast<QAbstractAnimation *>(w->sweep_in));
    QCOMPARE(w->sweep_sequence->animationAt(1), static_cast<QAbstractAnimation *>(w->sweep_out));
    QCOMPARE(w->sweep_sequence->totalDuration(), 1250);

    QCOMPARE(w->fade_out->targetObject(), static_cast<QObject *>(w->BigWindow));
    // The opacity belongs to the window as a whole, so whichever page is up fades together with
    // its background and no page needs a fade of its own.
    QCOMPARE(w->fade_out->propertyName(), QByteArray("windowOpacity"));
    QCOMPARE(w->fade_out->duration(), 1000);
    QCOMPARE(w->fade_out->easingCurve().type(), QEasingCurve::InCubic);
    QCOMPARE(w->fade_out->startValue().toDouble(), 1.0);
    QCOMPARE(w->fade_out->endValue().toDouble(), 0.0);

    // The reminder starts the panel off the left edge and ends it off the right one.
    w->start_reminder();
    QCOMPARE(w->BigWindow->geometry(), s);
    QCOMPARE(w->sweep_label->pos(), QPoint(-s.width(), 0));
    QCOMPARE(w->sweep_sequence->state(), QAbstractAnimation::Running);
    // The page is swapped only behind a panel that covers the whole window.
    QVERIFY(run_out_sweep_in(*w));
    // Position and size are both compared: a panel at 0,0 that was smaller than the window would
    // let the change of pages be seen at its edges.
    QCOMPARE(w->sweep_label->geometry(), QRect(QPoint(0, 0), s.size()));
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->sweep_label->pos(), QPoint(s.width(), 0));
}

void tst_window_states::flash_timeline_data()
{
    // Seconds from now to the target, given to addSecs(). The two day columns after it are the
    // largest day counts at which the countdown and the heartbeat sound still play.
    QTest::addColumn<int>("to_target");
    QTest::addColumn<int>("countdown_days");
    QTest::addColumn<int>("heartbeat_days");
    QTest::addColumn<int>("flashes");
    QTest::addColumn<QString>("sounds");

    // An entry is the number of the flash, a colon and the file. The rows join the expected
    // entries with spaces, in the order of playing, to match the joined log.
    const QString c = QStringLiteral("%1:countdown.wav");
    const QString h = QStringLiteral("%1:heartbeat.wav");
    // 10 days lie within both thresholds. The countdown sounds on flashes 1 to 4 and the heartbeat
    // on 1 and 3, which makes six entries, with the countdown first where both play.
    QTest::newRow("10 days: heartbeat on odd flashes")
        << 10 * day + hour << 30 << 14 << 4
        << QStringList{c.arg(1), h.arg(1), c.arg(2), c.arg(3), h.arg(3), c.arg(4)}.join(QLatin1Char(' '));
    // 20 is within 30 but beyond 14, so the flashes keep the countdown and lose the heartbeat.
    QTest::newRow("20 days: countdown alone")
        << 20 * day + hour << 30 << 14 << 3 << QStringList{c.arg(1), c.arg(2), c.arg(3)}.join(QLatin1Char(' '));
    // 30 whole days against a threshold of 30: the limit itself still counts as inside, so the
    // reminder flashes instead of waiting.
    QTest::newRow("threshold day counts")
        << 30 * day + hour << 30 << 14 << 2 << QStringList{c.arg(1), c.arg(2)}.join(QLatin1Char(' '));
    // Fourteen hours are no whole day: within a threshold of 0 days.
    QTest::newRow("14 hours, whole days, threshold 0")
        << 14 * hour << 0 << -1 << 1 << QStringList{c.arg(1)}.join(QLatin1Char(' '));
}

// Walks the flashes step by step and checks the blocks and the timer in both halves, then compares
// the complete sound log at the end. That catches a sound on the wrong flash as well as one too
// many.
void tst_window_states::flash_timeline()
{
    QFETCH(int, to_target);
    QFETCH(int, countdown_days);
    QFETCH(int, heartbeat_days);
    QFETCH(int, flashes);
    QFETCH(QString, sounds);

    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("block_show_times"), flashes},
                           {QStringLiteral("remaining_days_to_play_countdown_sound"), countdown_days},
                           {QStringLiteral("remaining_days_to_play_heartbeat_sound"), heartbeat_days}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);

    w->start_reminder();
    // Starting the sweep must not play anything; the first sound belongs to the first lit flash.
    QVERIFY(log.calls.isEmpty());
    sweep_to_page(*w);
    // One flash takes two steps, 500 ms lit and 500 ms dark. With 4 flashes the loop fires eight
    // steps, and the last of them has to start the fade instead of lighting a fifth flash.
    for (int k = 1; k <= flashes; ++k) {
        QCOMPARE(w->window_state, S::Flashing);
        for (QLabel *block : w->blocks)
            QVERIFY2(block->isVisible(), qPrintable(QStringLiteral("flash %1 on").arg(k)));
        QCOMPARE(w->step_timer->interval(), 500);
        QVERIFY(w->step_timer->isSingleShot());
        QVERIFY(fire_step(*w));
        // The sweep has ended long before, so it is the step alone that turns the blocks off here.
        // The fade must still be stopped, also in the dark half of the last flash.
        QVERIFY2(!any_block_shown(*w), qPrintable(QStringLiteral("flash %1 off").arg(k)));
        QCOMPARE(w->step_timer->interval(), 500);
        QCOMPARE(w->fade_out->state(), QAbstractAnimation::Stopped);
        QVERIFY(fire_step(*w));
    }
    // The fade starts right after the last off-phase.
    QCOMPARE(w->window_state, S::FadingOut);
    QCOMPARE(w->fade_out->state(), QAbstractAnimation::Running);
    // The fade is driven by its animation. A step timer still armed now would fire into the fade
    // or into the next reminder.
    QVERIFY(!w->step_timer->isActive());
    QCOMPARE(log.calls.join(QLatin1Char(' ')), sounds);
    QVERIFY(run_out_fade(*w));
    QCOMPARE(w->window_state, S::Hidden);
    QVERIFY(!w->BigWindow->isVisible());
    // The fade leaves the opacity at 0. It has to be put back once the window is hidden, or the
    // next sweep would run on a window nobody can see.
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(log.violations.isEmpty());
}

void tst_window_states::page_wait_is_three_seconds_data()
{
    QTest::addColumn<int>("to_target");
    QTest::addColumn<int>("flashes");
    QTest::addColumn<int>("day_count");

    QTest::newRow("40 days, beyond the countdown threshold") << 40 * day + hour << 4 << 0;
    // 5 days are within the threshold, but there is no flash to show. The reminder must then wait
    // like a distant one, not fade out the moment the panel has left.
    QTest::newRow("5 days with no flashes set") << 5 * day + hour << 0 << 0;
    // The thresholds follow the chosen count: counting today, fourteen hours
    // are one day or two, beyond a threshold of 0.
    QTest::newRow("14 hours, counting today, threshold 0") << 14 * hour << 4 << int(DayCount::CountingToday);
    // No count is left after the target: no flash, no sound.
    QTest::newRow("3 days after the target") << -3 * day - hour << 4 << 0;
    // Less than a day past the target, a plain division into whole days gives -3600 / 86400 = 0,
    // which would lie within the threshold of 30. The row makes sure that a passed target is told
    // apart from a near one.
    QTest::newRow("an hour after the target") << -hour << 4 << 0;
}

void tst_window_states::page_wait_is_three_seconds()
{
    QFETCH(int, to_target);
    QFETCH(int, flashes);
    QFETCH(int, day_count);

    TempWorkDir work;
    // A nonzero day_count marks the row about counting today, which needs the narrow thresholds 0
    // and -1. The other rows use 30 and 14, so their silence comes from the date or from the flash
    // count.
    auto w = quiet_object({{QStringLiteral("block_show_times"), flashes},
                           {QStringLiteral("remaining_days_to_play_countdown_sound"), day_count ? 0 : 30},
                           {QStringLiteral("remaining_days_to_play_heartbeat_sound"), day_count ? -1 : 14}});
    SoundLog log;
    log.attach(*w);
    // Set on the object before start_reminder(), so that the count the thresholds are held against
    // already follows the row.
    w->day_count = day_count;
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);

    w->start_reminder();
    sweep_to_page(*w);
    QCOMPARE(w->window_state, S::Waiting);
    QVERIFY(w->step_timer->isActive());
    // The wait uses the same step timer as the flashes, with a longer interval. This is why
    // fire_step() below ends it like a flash step.
    QCOMPARE(w->step_timer->interval(), 3000);
    QVERIFY(w->countdown_page->isVisible());
    QVERIFY(!any_block_shown(*w));
    QCOMPARE(w->fade_out->state(), QAbstractAnimation::Stopped);
    QVERIFY(fire_step(*w));
    QCOMPARE(w->window_state, S::FadingOut);
    QCOMPARE(w->fade_out->state(), QAbstractAnimation::Running);
    QVERIFY(run_out_fade(*w));
    QVERIFY(!w->BigWindow->isVisible());
    QVERIFY(log.calls.isEmpty());
}

// Steps armed by a state that has been left change nothing, however they arrive.
void tst_window_states::stale_steps_do_nothing()
{
    TempWorkDir work;
    auto w = quiet_object();
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    w->start_reminder();
    sweep_to_page(*w);
    QCOMPARE(w->window_state, S::Flashing);
    // At 10 days the first flash plays both the countdown and the heartbeat. The number has to
    // stay at 2 until the end of the test, which shows that none of the late calls plays a sound.
    QCOMPARE(log.calls.size(), 2);

    w->settings_action->trigger();
    QCOMPARE(w->window_state, S::SweepingIn);
    // The timer is stopped as the state is left. The calls below go further and act as if a step
    // had slipped through all the same.
    QVERIFY(!w->step_timer->isActive());
    QVERIFY(!any_block_shown(*w));

    // These are the ways a reminder moves on: a timer step, the second flash, the end of a sweep
    // and the closing fade. Called while a new sweep is running, they must find that the state is
    // no longer theirs and return.
    w->step_elapsed();
    w->flash_blocks(2);
    w->after_sweep();
    w->close_reminder();
    QCOMPARE(w->window_state, S::SweepingIn);
    QCOMPARE(log.calls.size(), 2);
    QVERIFY(!any_block_shown(*w));
    QVERIFY(w->BigWindow->isVisible());
    QCOMPARE(w->fade_out->state(), QAbstractAnimation::Stopped);

    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(w->window_state, S::SettingsPage);
    QVERIFY(run_out_sweep(*w));
    // The same once more on the settings page itself, where a step that did not check its state
    // would fade out a page the user is working on.
    w->step_elapsed();
    w->close_reminder();
    QCOMPARE(w->window_state, S::SettingsPage);
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(!w->step_timer->isActive());
    QCOMPARE(log.calls.size(), 2);
}

// Checks the focus rules on two levels: the flags of the floating bar, and the native flag of the
// full-screen window, which changes with the page.
void tst_window_states::keyboard_flags()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    // The wait for activation further down runs the event loop. With the list of times empty, no
    // listed time can bring a reminder into the middle of it.
    w->timelist.clear();

    // The floating bar has no input: it never takes the keyboard, in either layer.
    QVERIFY(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    w->on_bottom_radio->click();
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Changing the window flags of a QWidget hides it, so the bar has to be shown again after its
    // layer has changed.
    QVERIFY(w->isVisible());
    // Goes back to the upper layer through the member and apply_bar_layer(), without the radio
    // button, so the flag is checked on both routes.
    w->SmallWindow_on_top = true;
    w->apply_bar_layer();
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // The full-screen window comes up without activation for the countdown
    // page, and is activated, with the first field focused, for the settings page.
    QVERIFY(w->BigWindow->testAttribute(Qt::WA_ShowWithoutActivating));
    // The widget's own flags are free of the bit. The one that changes from page to page sits on
    // the native QWindow, which is what the checks below read through windowHandle().
    QVERIFY(!w->BigWindow->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    w->start_reminder();
    QVERIFY(run_out_sweep(*w));
    QVERIFY(QApplication::activeWindow() != w->BigWindow);
    // The native window refuses the keyboard while the countdown page is up,
    // so that a click on it leaves the keyboard where it was.
    QVERIFY(w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Without a focus policy, a click on the button that covers the countdown page does not move
    // the focus inside the window either.
    QCOMPARE(w->dismiss_button->focusPolicy(), Qt::NoFocus);
    w->settings_action->trigger();
    QVERIFY(run_out_sweep_in(*w));
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(!w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Activation arrives as an event, so it has to be waited for. QApplication::focusWidget()
    // reports a widget of the active window, which is why the focus is compared after this and not
    // before.
    QVERIFY(QTest::qWaitForWindowActive(w->BigWindow, 2000));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->SmallWindow_text_edit));

    // A reminder over the settings page refuses it again.
    w->preview_button->click();
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(w->window_state, S::CountdownPage);
    QVERIFY(w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

void tst_window_states::click_ends_the_reminder_data()
{
    QTest::addColumn<int>("to_target");
    // -1 leaves the panel sliding out, 0 runs the sweep to its end and stops at the first step,
    // and larger values fire that many steps.
    QTest::addColumn<int>("steps"); // flash or wait steps run before the click
    QTest::addColumn<WindowState>("state");
    QTest::addColumn<QString>("where");

    QTest::newRow("sweeping out, top left corner") << 10 * day + hour << -1 << S::CountdownPage << "top left";
    QTest::newRow("first flash lit, on a block") << 10 * day + hour << 0 << S::Flashing << "block";
    QTest::newRow("first flash dark, on the days") << 10 * day + hour << 1 << S::Flashing << "days";
    // The steps alternate between dark and lit: 0 is the first flash lit, 1 dark, 2 the second
    // lit, 3 dark, 4 the third lit.
    QTest::newRow("third flash lit, centre") << 10 * day + hour << 4 << S::Flashing << "centre";
    QTest::newRow("waiting, bottom right corner") << 40 * day + hour << 0 << S::Waiting << "bottom right";
}

// Clicks at different places and moments of a reminder and expects the same quick end. Afterwards
// a second, untouched reminder on the same object proves that nothing of the quick end has stuck.
void tst_window_states::click_ends_the_reminder()
{
    QFETCH(int, to_target);
    QFETCH(int, steps);
    QFETCH(WindowState, state);
    QFETCH(QString, where);

    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("block_show_times"), 4}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);

    w->start_reminder();
    QVERIFY(run_out_sweep_in(*w));
    if (steps >= 0)
        QVERIFY(run_out_sweep(*w));
    for (int i = 0; i < steps; ++i)
        QVERIFY(fire_step(*w));
    QCOMPARE(w->window_state, state);
    // Taken before the click and compared twice, after the fade and after the second reminder.
    // That one has its target 40 days away, so it adds no sound and the number can stay the same.
    const int sounds = log.calls.size();

    const QSize size = w->BigWindow->size();
    // The centre is the default, used by the "centre" row. The corner points lie one pixel inside
    // the edge, so the click button has to reach right to the border of the window.
    QPoint at(size.width() / 2, size.height() / 2);
    if (where == QLatin1String("top left"))
        at = QPoint(1, 1);
    else if (where == QLatin1String("bottom right"))
        at = QPoint(size.width() - 2, size.height() - 2);
    else if (where == QLatin1String("block"))
        at = w->blocks.at(0)->geometry().center();
    else if (where == QLatin1String("days"))
        at = w->days_label->mapTo(w->BigWindow, w->days_label->rect().center());
    QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);

    // A short fade at once, nothing more of the reminder.
    QCOMPARE(w->window_state, S::FadingOut);
    QCOMPARE(w->fade_out->state(), QAbstractAnimation::Running);
    QCOMPARE(w->fade_out->duration(), 250);
    QCOMPARE(w->fade_out->easingCurve().type(), QEasingCurve::OutCubic);
    // A click can come while the blocks are lit. They must go dark at once and not stay lit
    // through the fade.
    QVERIFY(!any_block_shown(*w));
    QVERIFY(!w->step_timer->isActive());
    // Nothing is armed any more, so there is no step left to fire and the helper reports false.
    QVERIFY(!fire_step(*w));
    // Its sounds end with it.
    QCOMPARE(log.playing, QStringList());
    QVERIFY(w->dismiss_button->isHidden());
    QVERIFY(run_out_fade(*w));
    QCOMPARE(w->window_state, S::Hidden);
    QVERIFY(!w->BigWindow->isVisible());
    // A sweep-out that the click cut short ends with the window.
    QCOMPARE(w->sweep_sequence->state(), QAbstractAnimation::Stopped);
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QCOMPARE(log.calls.size(), sounds);
    QVERIFY(log.violations.isEmpty());

    // The next reminder runs its course and fades as it always does.
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);
    w->start_reminder();
    sweep_to_page(*w);
    QCOMPARE(w->window_state, S::Waiting);
    QVERIFY(fire_step(*w));
    QCOMPARE(w->window_state, S::FadingOut);
    // Both kinds of fade use the one fade_out object. After the click has set it to 250 ms and
    // OutCubic, an ordinary end has to put back 1000 ms and InCubic.
    QCOMPARE(w->fade_out->duration(), 1000);
    QCOMPARE(w->fade_out->easingCurve().type(), QEasingCurve::InCubic);
    QVERIFY(run_out_fade(*w));
    QCOMPARE(log.calls.size(), sounds);
}

// The window manager's close (Alt+F4) on each page does what the page's own
// way out does; between pages it is refused. The window is never left hidden
// with a state that shows it, and the tray's Settings works afterwards.
void tst_window_states::window_manager_close_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<WindowState>("state");
    QTest::addColumn<WindowState>("after"); // right after the close
    QTest::addColumn<int>("fade_ms");       // the fade the close starts, 0 for none

    // The settings page takes the ordinary fade of 1000 ms, the reminder rows below the quick one
    // of 250 ms. The number therefore also tells which way out the close has taken.
    QTest::newRow("settings page: its close button") << "settings" << S::SettingsPage << S::FadingOut << 1000;
    QTest::newRow("settings page sweeping out") << "settings sweeping out" << S::SettingsPage << S::FadingOut << 1000;
    // There is no fade here: the welcome page leads on to the settings page, so a close starts the
    // next sweep.
    QTest::newRow("welcome page: its start button") << "welcome" << S::WelcomePage << S::SweepingIn << 0;
    QTest::newRow("countdown page after a preview") << "preview" << S::CountdownPage << S::FadingOut << 250;
    QTest::newRow("flashing after a preview") << "preview flashing" << S::Flashing << S::FadingOut << 250;
    QTest::newRow("waiting") << "waiting" << S::Waiting << S::FadingOut << 250;
    QTest::newRow("sweeping in: refused") << "sweeping in" << S::SweepingIn << S::SweepingIn << 0;
    // The 1000 ms belong to the fade that the setup's own click has started. The refused close
    // must leave it running and not shorten it to 250.
    QTest::newRow("fading out: refused") << "fading" << S::FadingOut << S::FadingOut << 1000;
}

// Brings up the page, sends one close and checks what follows, then lets everything run out and
// opens the settings again. The last part matters because a state that no longer matches the
// window would block the way back.
void tst_window_states::window_manager_close()
{
    QFETCH(QString, page);
    QFETCH(WindowState, state);
    QFETCH(WindowState, after);
    QFETCH(int, fade_ms);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    // Reminders off: only a working Settings brings the window back.
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("block_show_times"), 2}});
    SoundLog log;
    log.attach(*w);
    // The reminder of "sweeping in" goes on after the refused close. At 40 days it waits silently,
    // so the sound count compared after the run-out still holds.
    const bool quiet_page = page == QLatin1String("waiting") || page == QLatin1String("sweeping in");
    w->targetDateTime = QDateTime::currentDateTime().addSecs((quiet_page ? 40 : 10) * day + hour);

    if (page == QLatin1String("welcome")) {
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
        QVERIFY(run_out_sweep(*w));
    } else if (page == QLatin1String("waiting") || page == QLatin1String("sweeping in")) {
        w->start_reminder();
        if (page == QLatin1String("waiting"))
            sweep_to_page(*w);
    } else {
        // The remaining rows all pass through the settings page: the previews are started from its
        // button and "fading" from its close button.
        w->settings_action->trigger();
        if (page == QLatin1String("settings sweeping out"))
            QVERIFY(run_out_sweep_in(*w));
        else
            QVERIFY(run_out_sweep(*w));
        if (page.startsWith(QLatin1String("preview"))) {
            w->is_show_BigWindow_check->setChecked(true); // the preview button is live
            click_through_window(*w, w->preview_button);
            QVERIFY(run_out_sweep_in(*w));
            if (page == QLatin1String("preview flashing"))
                QVERIFY(run_out_sweep(*w));
        } else if (page == QLatin1String("fading")) {
            click_through_window(*w, w->close_settings_button);
        }
    }
    QCOMPARE(window_state_name(w->window_state), window_state_name(state));
    QVERIFY(w->BigWindow->isVisible());
    // Counted before the close. A reminder that was cut short must not play the sound of a further
    // flash while the rest runs out.
    const int sounds = log.calls.size();

    close_by_window_manager(*w);
    QCOMPARE(window_state_name(w->window_state), window_state_name(after));
    QVERIFY2(w->BigWindow->isVisible(), "the close itself hides nothing");
    // The welcome and the sweeping rows give 0 because the close starts no fade there, so there is
    // no animation to compare.
    if (fade_ms > 0) {
        QCOMPARE(w->fade_out->state(), QAbstractAnimation::Running);
        QCOMPARE(w->fade_out->duration(), fade_ms);
    }
    QCOMPARE(log.playing, QStringList());

    if (page == QLatin1String("sweeping in")) {
        QVERIFY(run_out_sweep_in(*w));
        QCOMPARE(w->window_state, S::CountdownPage); // the reminder goes on
    }
    // Everything runs out: the page that waits for the user, or nothing.
    for (int i = 0; i < 50 && (run_out_sweep(*w) || fire_step(*w) || run_out_fade(*w)); ++i)
        QCOMPARE(w->BigWindow->isVisible(), window_shown_in(w->window_state));
    QCOMPARE(log.calls.size(), sounds);
    // Closing the welcome page has brought up the settings page, which waits for the user and does
    // not run out by itself. It takes a second close to reach the hidden state that the checks
    // below expect.
    if (page == QLatin1String("welcome")) {
        QCOMPARE(w->window_state, S::SettingsPage); // the first steps lead there
        QVERIFY(!w->welcome_open);
        close_by_window_manager(*w);
        QVERIFY(run_out_fade(*w));
    }
    QCOMPARE(w->window_state, S::Hidden);
    QVERIFY(!w->BigWindow->isVisible());

    // The tray's Settings brings the page back.
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, S::SettingsPage);
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

// Settings, close, Settings again: while the new sweep runs, the old page is
// still drawn but takes neither a key (Space on the close button that kept
// the focus) nor a click; and a close that arrives anyway ends in no reminder.
void tst_window_states::closing_during_a_new_sweep_shows_no_reminder()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("block_show_times"), 4}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    click_through_window(*w, w->close_settings_button);
    QCOMPARE(w->window_state, S::FadingOut);
    // This is the starting point of the key check: the clicked button has kept the focus. If it
    // had not, the Space below would prove nothing.
    QCOMPARE(w->BigWindow->focusWidget(), static_cast<QWidget *>(w->close_settings_button));
    w->settings_action->trigger();
    QCOMPARE(w->window_state, S::SweepingIn);
    QVERIFY(w->close_settings_button->isVisible());

    QVERIFY(w->BigWindow->focusWidget() == nullptr);
    // There is no focus widget left, so the key goes to the window itself. settings_open still
    // being true shows that it has not pressed the close button.
    QTest::keyClick(w->BigWindow, Qt::Key_Space);
    QVERIFY(w->settings_open);
    QVERIFY(!w->settings_page->isEnabled());
    click_through_window(*w, w->close_settings_button);
    QVERIFY(w->settings_open);
    QCOMPARE(w->window_state, S::SweepingIn);

    // However a close still arrives, the sweep shows no countdown page.
    w->close_settings();
    // The sweep goes on after the close and reaches the point where a page is chosen. With the
    // settings closed and no reminder asked for, that must not fall back to the countdown page.
    QVERIFY(run_out_sweep_in(*w));
    QVERIFY(w->window_state != S::CountdownPage);
    QVERIFY(!w->countdown_page->isVisible());
    QVERIFY(!w->dismiss_button->isVisible());
    // The || stops at the first helper that had something to run, so one turn moves the window on
    // by one stage and the loop ends when nothing is left. The limit of 20 keeps a window that
    // circles through its states from hanging the test.
    for (int i = 0; i < 20 && (run_out_sweep(*w) || fire_step(*w) || run_out_fade(*w)); ++i)
        QVERIFY(!w->countdown_page->isVisible());
    QCOMPARE(w->window_state, S::Hidden);
    QVERIFY(log.calls.isEmpty());
}

// After a preview the countdown page holds no keyboard: the settings page
// goes down, no hidden control keeps the focus, the window is not the active
// one, and keys sent to it change nothing.
void tst_window_states::preview_gives_the_keyboard_back()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}, {QStringLiteral("block_show_times"), 4}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);
    run_everything_out(*w); // the start's reminder
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    // The text field must really hold the keyboard before the preview starts, or the checks that
    // it has lost it would pass without meaning.
    QVERIFY(QTest::qWaitForWindowActive(w->BigWindow, 2000));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->SmallWindow_text_edit));
    // The text and the bytes of config.ini are taken before the keys are sent. If a K still
    // reached the text field that had the focus, one of the two would differ at the end.
    const QString bar_text = w->SmallWindow_text;
    const QByteArray config = read_bytes(QStringLiteral("config.ini"));

    click_through_window(*w, w->preview_button);
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(w->window_state, S::CountdownPage);
    QVERIFY(w->countdown_page->isVisible());
    QVERIFY2(!w->settings_page->isVisible(), "the settings page goes down");
    QCOMPARE(w->BigWindow->focusWidget(), static_cast<QWidget *>(nullptr));
    QVERIFY(w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(QApplication::activeWindow() != w->BigWindow);

    // Whatever reaches the window goes nowhere.
    for (Qt::Key key : {Qt::Key_K, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(w->BigWindow->focusWidget() ? w->BigWindow->focusWidget() : w->BigWindow, key);
    QCOMPARE(w->window_state, S::CountdownPage);
    // The panel is still in its second half, so none of the keys has cut the slide-out short or
    // ended the reminder.
    QCOMPARE(w->sweep_sequence->currentAnimation(), static_cast<QAbstractAnimation *>(w->sweep_out));
    QCOMPARE(w->SmallWindow_text, bar_text);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config);
}

// Settings over a flashing reminder: the new sweep ends the old page's sounds.
void tst_window_states::a_new_sweep_ends_the_old_sounds()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("block_show_times"), 4}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);
    w->start_reminder();
    sweep_to_page(*w);
    QCOMPARE(w->window_state, S::Flashing);
    // The extra parentheses are needed: braces do not keep the preprocessor from splitting at the
    // comma, and QCOMPARE would otherwise get too many arguments.
    QCOMPARE(log.playing, (QStringList{QStringLiteral("countdown.wav"), QStringLiteral("heartbeat.wav")}));

    w->settings_action->trigger();
    QCOMPARE(w->window_state, S::SweepingIn);
    QCOMPARE(log.playing, QStringList());
}

// A Refresh over the settings page sweeps the page in again; meanwhile it
// stays up on its dark backdrop.
void tst_window_states::refresh_keeps_the_settings_backdrop()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    run_everything_out(*w); // the start's reminder
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    // The page was open and is to be shown again, so the sweep runs over it and not over an empty
    // window.
    w->refresh_action->trigger();
    QCOMPARE(w->window_state, S::SweepingIn);
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(w->backdrop_label->isVisible());
    // The backdrop is checked again after the change of pages, since the page stays and must not
    // lose what lies behind it.
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(w->window_state, S::SettingsPage);
    QVERIFY(w->backdrop_label->isVisible());
}

// The click ends only a reminder's countdown page.
void tst_window_states::clicks_elsewhere_change_nothing()
{
    TempWorkDir work;
    auto w = quiet_object();
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);
    const QPoint corner(1, 1);

    // During the slide-in there is no page yet that a click could end, so the reminder has to go
    // on.
    w->start_reminder();
    QCOMPARE(w->window_state, S::SweepingIn);
    QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, corner);
    QCOMPARE(w->window_state, S::SweepingIn);

    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, S::SettingsPage);
    QVERIFY(w->dismiss_button->isHidden());
    // dismiss_button is hidden on the settings page, so this click lands on the page itself. The
    // direct call two lines below tests the function without the button in front of it.
    QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, corner);
    QCOMPARE(w->window_state, S::SettingsPage);
    w->dismiss_reminder(); // however it arrives
    QCOMPARE(w->window_state, S::SettingsPage);

    w->close_settings_button->click();
    QCOMPARE(w->window_state, S::FadingOut);
    QCOMPARE(w->fade_out->duration(), 1000);
    w->dismiss_reminder();
    // A dismissal that comes during the fade of the settings page must not turn it into the quick
    // one, which would give 250 here.
    QCOMPARE(w->fade_out->duration(), 1000);
    QVERIFY(run_out_fade(*w));
    QCOMPARE(w->window_state, S::Hidden);
}

// The tray's Quit ends the program with 0 from every state of the window,
// at once: no page's way out runs first (no "开始" load, no save of the
// settings page, no end of a reminder), and nothing is written, also not
// while the object goes.
void tst_window_states::quit_ends_the_program_data()
{
    // One row for each of the window's eight states. The words are matched in
    // quit_ends_the_program(), where the ones not named in a branch of their own take the last one
    // and start a reminder.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<WindowState>("state");

    QTest::newRow("hidden") << "hidden" << S::Hidden;
    QTest::newRow("welcome page") << "welcome" << S::WelcomePage;
    QTest::newRow("settings page") << "settings" << S::SettingsPage;
    QTest::newRow("sweeping in") << "sweeping in" << S::SweepingIn;
    QTest::newRow("countdown page in its first second") << "first second" << S::CountdownPage;
    QTest::newRow("flashing") << "flashing" << S::Flashing;
    QTest::newRow("waiting") << "waiting" << S::Waiting;
    QTest::newRow("fading out") << "fading" << S::FadingOut;
}

void tst_window_states::quit_ends_the_program()
{
    QFETCH(QString, setup);
    QFETCH(WindowState, state);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    // The animations stand still while the event loop runs.
    StillAnimationClock still;
    auto w = quiet_object({{QStringLiteral("block_show_times"), 4}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime =
        QDateTime::currentDateTime().addSecs((setup == QLatin1String("waiting") ? 40 : 10) * day + hour);
    // A clock moved by hand. The lambda reads the local variable by reference, so adding to ms
    // below is what lets time pass for the object.
    qint64 ms = 5000;
    w->monotonic_clock = [&ms] {
        return ms;
    };

    if (setup == QLatin1String("welcome")) {
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
        QVERIFY(run_out_sweep(*w));
    } else if (setup == QLatin1String("settings")) {
        w->settings_action->trigger();
        QVERIFY(run_out_sweep(*w));
        // A field with the keyboard, whose leaving could save.
        w->SmallWindow_text_edit->setFocus();
    } else if (setup == QLatin1String("sweeping in")) {
        w->start_reminder();
    } else if (setup == QLatin1String("first second")) {
        // The default guard has to be set before the reminder starts, so that it applies to the
        // page that comes up.
        w->dismiss_guard_ms = dismiss_guard_default_ms;
        w->start_reminder();
        QVERIFY(run_out_sweep_in(*w));
        // The clock goes from 5000 to 5010, so the quit falls 10 ms after the page has come up,
        // well inside the first second that the row is named after.
        ms += 10;
    } else if (setup != QLatin1String("hidden")) {
        w->start_reminder();
        sweep_to_page(*w);
        if (setup == QLatin1String("fading"))
            QTest::mouseClick(w->BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    QCOMPARE(window_state_name(w->window_state), window_state_name(state));
    // Name and content of the files before the quit. The comparison waits until the object has
    // been destroyed, so that a write in its destructor is noticed too.
    const QMap<QString, QByteArray> files = working_directory_files();
    const int sounds = log.calls.size();

    // Returns the exit code together with what the window looked like at the quit. Its state must
    // be the one set up, and an empty "changed" means that nothing has moved meanwhile.
    const QuitSeen seen = quit_from_the_tray(*w);
    QCOMPARE(seen.exit_code, 0);
    QVERIFY(w->quitting);
    // Chosen in the state set up, and at once: the window is as the quit
    // found it.
    QCOMPARE(window_state_name(seen.state), window_state_name(state));
    QCOMPARE(seen.changed, QString());
    QCOMPARE(window_state_name(w->window_state), window_state_name(state));
    // The flags tell whether a way out has run: leaving the welcome page or the settings page
    // properly would have cleared them. They have to stay true for the page that was open and
    // false for the rest.
    QCOMPARE(w->welcome_open, setup == QLatin1String("welcome"));
    QCOMPARE(w->settings_open, setup == QLatin1String("settings"));
    QCOMPARE(log.calls.size(), sounds);
    // A close that still reaches the window while the program quits (the
    // window manager's, or Qt's) is a close, not the page's way out. (A
    // window never shown has no native window to close.)
    if (w->BigWindow->windowHandle())
        close_by_window_manager(*w);
    QVERIFY(!w->BigWindow->isVisible());
    QCOMPARE(window_state_name(w->window_state), window_state_name(state));
    QCOMPARE(w->welcome_open, setup == QLatin1String("welcome"));
    QCOMPARE(w->settings_open, setup == QLatin1String("settings"));
    // The object is destroyed here by hand, before the files are compared. Left to the end of the
    // function, its last writes would come after the check.
    w.reset();
    QCOMPARE(working_directory_files(), files);
    QVERIFY(boxes.boxes.isEmpty());
}

// Random sequences, each ended by letting everything run out.
void tst_window_states::random_sequences_keep_the_invariants()
{
    walk_random_sequences(20261216, false);
}

// Other random sequences, each ended by the tray's Quit from wherever it
// stands: the event loop ends with 0, no way out runs, nothing is written,
// also not while the object goes.
void tst_window_states::random_sequences_end_with_quit()
{
    walk_random_sequences(20261217, true);
}

// For each sequence, builds a new object with random settings, runs 4 to 23 random actions and
// asks the Walk after each one whether an invariant is broken. It then lets the window run out or
// quits from the tray. The first error stops everything and prints the whole trail of actions and
// states.
void tst_window_states::walk_random_sequences(quint32 default_seed, bool end_with_quit)
{
    // CI walks the same sequences every time; VORLIX_SEED chooses others (and
    // repeats a failure that a seed printed below).
    const quint32 seed =
        qEnvironmentVariableIsSet("VORLIX_SEED") ? qEnvironmentVariableIntValue("VORLIX_SEED") : default_seed;
    // The count can be raised for a long search. A low one may fail the coverage checks at the
    // end, even though no invariant has been broken.
    const int sequences =
        qEnvironmentVariableIsSet("VORLIX_SEQUENCES") ? qEnvironmentVariableIntValue("VORLIX_SEQUENCES") : 300;
    qInfo("seed %u (set VORLIX_SEED to choose another), %d sequences", seed, sequences);
    // One generator serves all sequences, so sequence n repeats only if the ones before it run
    // too. An additional draw anywhere in the loop shifts all later ones and makes a seed noted
    // earlier lead to other sequences.
    QRandomGenerator random(seed);
    MessageBoxCatcher boxes;
    // One target in the past and three ahead. With thresholds of 30 and 14 days as in the tables
    // above, those three give both sounds, the countdown alone, and a plain wait.
    const qint64 targets[] = {-3 * day - hour, 5 * day + hour, 20 * day + hour, 40 * day + hour};
    // 0 makes even a near target wait, 1 is the shortest run through the flashes, and 4 leaves
    // room for other actions between them.
    const int flash_counts[] = {0, 1, 4};
    QMap<QString, int> reached;   // how often each state was reached, to show the walk covers them
    QMap<QString, int> actions;   // how often each action ran
    QMap<QString, int> quit_from; // the states Quit was chosen in

    // Every sequence starts on the screens of its screens-*.json; the walk
    // plugs a projector in right of the primary screen, or takes it out.
    const offscreen::ScreenLayoutRestorer screens;
    const QString projector = QStringLiteral("walk projector");
    // Works as a switch: a projector that is there is taken out, otherwise it is plugged in. The
    // word returned says which of the two happened.
    auto plug = [&screens, &projector] {
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        QJsonObject config = offscreen::configuration();
        if (offscreen::screen_named(projector)) {
            offscreen::set_configuration(offscreen::without_screen(config, projector));
            return QStringLiteral("out");
        }
        // QRect::right() is the last column inside the rectangle. For a primary screen 1920 wide
        // at x = 0 it is 1919, so the projector begins at 1920, without a gap or an overlap.
        offscreen::set_configuration(
            offscreen::with_screen(config, projector, QRect(primary.right() + 1, primary.y(), 1366, 768)));
        return QStringLiteral("in");
    };

    for (int n = 0; n < sequences; ++n) {
        TempWorkDir work;
        // The sequence before may have ended with the projector plugged in. The layout is put back
        // before the object is built, so that it starts on the same screens.
        offscreen::set_configuration(screens.start);
        const bool reminders = random.bounded(2) == 1;
        const bool all_screens = random.bounded(2) == 1;
        auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), reminders},
                               {QStringLiteral("reminder_all_screens"), all_screens},
                               {QStringLiteral("block_show_times"), flash_counts[random.bounded(3)]}});
        w->targetDateTime = QDateTime::currentDateTime().addSecs(targets[random.bounded(4)]);
        SoundLog log;
        log.attach(*w);
        Walk walk(*w, log, random);
        walk.keep_first_second();
        walk.plug_screen = plug;
        QStringList done;
        // bounded(20) gives 0 to 19, so a sequence has 4 to 23 actions.
        const int length = 4 + random.bounded(20);
        // The invariants must hold before the first action too; an object that starts out broken
        // skips the loop and is reported with an empty trail.
        QString error = walk.broken();
        while (done.size() < length && error.isEmpty()) {
            // Half the picks let the window go on by itself, so that the walk
            // gets past the sweep into the flashes, the waits and the fades.
            static const int own_steps[] = {Walk::SweepInEnds, Walk::SweepEnds, Walk::SweepSteps,
                                            Walk::FadeEnds,    Walk::FadeSteps, Walk::StepFires};
            // The 6 is the length of own_steps and has to grow with it. The other half draws from
            // all actions by number and may pick one of the window's own steps as well.
            int action =
                random.bounded(2) == 0 ? own_steps[random.bounded(6)] : int(random.bounded(int(Walk::ActionCount)));
            // On a one-screen layout another screen's reminder is up only now
            // and then: when it is, it gets clicked often enough to be tried.
            const bool other_up = std::any_of(w->companions.cbegin(), w->companions.cend(),
                                              [](const ScreenCompanion &c) { return c.window->isVisible(); });
            // The draw of bounded(4) happens only while another screen's window is visible. In
            // that case a quarter of the picks are replaced by the click on it.
            if (other_up && random.bounded(4) == 0)
                action = Walk::ClickOtherScreen;
            QString detail;
            // An action that does not fit the present state reports false. It does not count
            // towards the length, so the sequence still reaches its number of real actions, but
            // its draws are used up.
            if (!walk.run(action, detail))
                continue;
            // The walk does not return to the event loop between actions, so what was released
            // with deleteLater() has to be cleared here. Otherwise the invariants would be checked
            // against widgets that are about to go.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QString state = QString::fromLatin1(window_state_name(w->window_state));
            // An entry reads "action (detail) -> state", without the brackets if there is no
            // detail. The trail is what one follows to replay a failure by hand.
            done.append(Walk::name(action) + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + ')') +
                        QStringLiteral(" -> ") + state);
            ++reached[state];
            ++actions[Walk::name(action)];
            // An error noted while keys were sent comes first; without one, the general invariants
            // are asked.
            error = walk.key_error.isEmpty() ? walk.broken() : walk.key_error;
        }
        if (error.isEmpty() && end_with_quit) {
            // Taken right before the quit, since the actions of the walk may have written files
            // themselves.
            const QMap<QString, QByteArray> files = working_directory_files();
            QString state;
            error = walk.quit(state);
            done.append(QStringLiteral("tray Quit from ") + state);
            ++quit_from[state];
            // The object has to go before the files are compared, so that its destructor is
            // covered. Nothing after this line in the round may use w.
            w.reset();
            if (error.isEmpty() && working_directory_files() != files)
                error = QStringLiteral("Quit wrote into the working directory");
        } else if (error.isEmpty()) {
            error = walk.settles();
            // Marks in the trail that the error came up while the window was running out, not in
            // the last action listed above it.
            if (!error.isEmpty())
                done.append(QStringLiteral("(everything run out)"));
        }
        if (!error.isEmpty()) {
            // Seed and number are filled in first, the four strings together in one call. That
            // call replaces the places in a single pass, so a percent sign with a digit inside the
            // error or the trail is not taken for a place to fill.
            const QString message = QStringLiteral("seed %1, sequence %2 (reminders %3, on every screen %4): %5\n  %6")
                                        .arg(seed)
                                        .arg(n)
                                        .arg(reminders ? QStringLiteral("on") : QStringLiteral("off"),
                                             all_screens ? QStringLiteral("on") : QStringLiteral("off"), error,
                                             done.join(QStringLiteral("\n  ")));
            QFAIL(qPrintable(message));
        }
    }
    QStringList summary;
    for (auto it = reached.cbegin(); it != reached.cend(); ++it)
        summary.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    qInfo("states after events: %s", qPrintable(summary.join(QStringLiteral(", "))));
    summary.clear();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        summary.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    qInfo("actions run: %s", qPrintable(summary.join(QStringLiteral(", "))));
    // Proves that the walk has covered the ground: all eight states came up after some action, and
    // the next line asks the same of the actions. An action that can no longer run anywhere would
    // show up here, although no invariant fails.
    QCOMPARE(reached.size(), 8);
    QCOMPARE(actions.size(), int(Walk::ActionCount));
    if (end_with_quit) {
        summary.clear();
        for (auto it = quit_from.cbegin(); it != quit_from.cend(); ++it)
            summary.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
        qInfo("Quit chosen in: %s", qPrintable(summary.join(QStringLiteral(", "))));
        QCOMPARE(quit_from.size(), 8); // Quit from every state
    }
    QVERIFY(boxes.boxes.isEmpty());
}

// What the server and the window manager say of a shown full-screen window,
// against what the program asked for.
void tst_window_states::full_screen_verdicts_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("mapped");
    // Tells a window that has not come up yet from one that was up and has been withdrawn; both
    // are unmapped at the moment of the check.
    QTest::addColumn<bool>("mapped_before");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<int>("ms_since_shown");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("requests");
    QTest::addColumn<FullScreenVerdict>("verdict");

    const QRect screen(0, 0, 1920, 1080);
    using V = FullScreenVerdict;
    QTest::newRow("not shown") << false << false << false << false << 0 << screen << 0 << V::Fine;
    QTest::newRow("on screen as asked") << true << true << true << false << 700 << screen << 0 << V::Fine;
    QTest::newRow("not mapped yet") << true << false << false << false << 500 << screen << 0 << V::Waiting;
    // One millisecond before the deadline the verdict is still Waiting, and the next row, exactly
    // at the deadline, expects TakenAway. Together they pin on which side the limit falls.
    QTest::newRow("never mapped, just in time")
        << true << false << false << false << full_screen_map_deadline_ms - 1 << screen << 0 << V::Waiting;
    QTest::newRow("never mapped by the deadline")
        << true << false << false << false << full_screen_map_deadline_ms << screen << 0 << V::TakenAway;
    // Unmapped as in the rows above, but an earlier map turns the missing one into a withdrawal.
    QTest::newRow("withdrawn after its map") << true << false << true << false << 900 << screen << 0 << V::TakenAway;
    QTest::newRow("minimized") << true << true << true << true << 900 << screen << 0 << V::TakenAway;
    QTest::newRow("minimized, unmapped") << true << false << true << true << 900 << screen << 0 << V::TakenAway;
    // The panel takes 27 pixels at the top: 27 + 1053 = 1080, so the window ends at the right line
    // but starts too low.
    QTest::newRow("below a panel") << true << true << true << false << 600 << QRect(0, 27, 1920, 1053) << 0
                                   << V::AskGeometry;
    QTest::newRow("above a task bar, asked once")
        << true << true << true << false << 600 << QRect(0, 0, 1920, 1054) << 1 << V::AskGeometry;
    // The same wrong geometry as in the row above, but the number of requests has reached its
    // limit. The verdict is then Fine, so the program does not go on arguing with the window
    // manager.
    QTest::newRow("a window manager that insists keeps its way")
        << true << true << true << false << 600 << QRect(0, 0, 1920, 1054) << full_screen_geometry_requests << V::Fine;
}

void tst_window_states::full_screen_verdicts()
{
    QFETCH(bool, shown);
    QFETCH(bool, mapped);
    QFETCH(bool, mapped_before);
    QFETCH(bool, minimized);
    QFETCH(int, ms_since_shown);
    QFETCH(QRect, geometry);
    QFETCH(int, requests);
    QFETCH(FullScreenVerdict, verdict);

    // The watch holds what the program wanted and remembers; the facts hold what is seen at this
    // moment. The verdict depends on these two alone, so no real window is needed.
    FullScreenWatch watch;
    watch.wanted = QRect(0, 0, 1920, 1080);
    watch.mapped_since_shown = mapped_before;
    watch.geometry_requests = requests;
    FullScreenFacts facts;
    facts.shown = shown;
    facts.mapped = mapped;
    facts.minimized = minimized;
    facts.ms_since_shown = ms_since_shown;
    facts.geometry = geometry;
    // Compared as numbers, so that a failure prints both values.
    QCOMPARE(int(full_screen_verdict(watch, facts)), int(verdict));
}

// The window manager minimizes the full-screen window: what it showed ends,
// as if closed, and nothing of it blocks what comes next.
void tst_window_states::taken_away_window_ends_what_it_showed_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<WindowState>("back"); // where the tray's "设置" leads afterwards

    QTest::newRow("settings page") << "settings page" << S::SettingsPage;
    QTest::newRow("flashing reminder") << "flashing" << S::SettingsPage;
    QTest::newRow("sweeping in") << "sweeping in" << S::SettingsPage;
    // A welcome page that was taken away is still owed to the user, so the tray's Settings leads
    // back to it and not to the settings page.
    QTest::newRow("welcome page") << "welcome page" << S::WelcomePage;
}

// Brings up one kind of page, minimizes the native window and runs the check. Everything that
// belonged to the page must then be over: the state, the sounds, the timer and the sweep. The
// second half shows that the window can still be used.
void tst_window_states::taken_away_window_ends_what_it_showed()
{
    QFETCH(QString, setup);
    QFETCH(WindowState, back);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}, {QStringLiteral("block_show_times"), 4}});
    SoundLog log;
    log.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);
    run_everything_out(*w);
    if (setup == QLatin1String("settings page")) {
        w->settings_action->trigger();
        QVERIFY(run_out_sweep(*w));
    } else if (setup == QLatin1String("flashing")) {
        w->start_reminder();
        QVERIFY(run_out_sweep(*w));
        QCOMPARE(w->window_state, S::Flashing);
        // Makes sure that there is a sound to end; otherwise the empty list after the check would
        // say nothing.
        QVERIFY(!log.playing.isEmpty());
    } else if (setup == QLatin1String("sweeping in")) {
        w->start_reminder();
    } else {
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
        QVERIFY(run_out_sweep(*w));
        QCOMPARE(w->window_state, S::WelcomePage);
    }
    QVERIFY(w->BigWindow->isVisible());

    // As icewm's task bar does it: the window is iconified.
    w->BigWindow->windowHandle()->setWindowStates(Qt::WindowMinimized);
    // Called directly, so the test does not depend on when the program would next look at its
    // windows.
    w->check_full_screen_windows();

    QCOMPARE(w->window_state, S::Hidden);
    QVERIFY(!w->BigWindow->isVisible());
    QVERIFY(!w->settings_open);
    QCOMPARE(log.playing, QStringList());
    QVERIFY(!w->step_timer->isActive());
    QCOMPARE(w->sweep_sequence->state(), QAbstractAnimation::Stopped);
    // The minimized state has to be taken off the native window too, or the next page would be
    // shown on a window that is still iconified.
    QVERIFY(!w->BigWindow->windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
    // Exactly one line: the check reports the loss once for this window.
    QCOMPARE(count_log_containing(QStringLiteral("全屏窗口已被窗口管理器收起")), 1);

    // The tray brings the page back, whole.
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, back);
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(!w->BigWindow->windowState().testFlag(Qt::WindowMinimized));
    QCOMPARE(w->BigWindow->geometry(), w->screen_rect);

    // The second round is left out for the welcome page, which holds reminders back and would not
    // let the listed time through.
    if (back == S::SettingsPage) {
        // Minimized again, a listed time then brings its reminder.
        w->BigWindow->windowHandle()->setWindowStates(Qt::WindowMinimized);
        w->check_full_screen_windows();
        QCOMPARE(w->window_state, S::Hidden);
        tick_at_a_listed_second(*w);
        QCOMPARE(w->window_state, S::SweepingIn);
        QVERIFY(run_out_sweep_in(*w));
        QCOMPARE(w->window_state, S::CountdownPage);
    }
}

// A window manager that puts the window elsewhere is asked for the screen
// again, a few times at most.
void tst_window_states::geometry_is_asked_for_again()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day);
    run_everything_out(*w);
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    // Moves the top edge down by 27 and leaves the bottom where it is, so the window gets 27
    // pixels shorter, as if below a panel.
    const QRect below_panel = w->screen_rect.adjusted(0, 27, 0, 0);
    // Each turn plays the window manager once: the window is put in the wrong place and the check
    // has to bring it back. This uses up exactly the number of requests allowed.
    for (int time = 1; time <= full_screen_geometry_requests; ++time) {
        w->BigWindow->windowHandle()->setGeometry(below_panel);
        // Geometry set on the native window reaches the widget through events, so the comparison
        // is repeated until it holds. Without this wait the check could still see the old
        // geometry.
        QTRY_COMPARE(w->BigWindow->geometry(), below_panel);
        w->check_full_screen_windows();
        QTRY_COMPARE(w->BigWindow->geometry(), w->screen_rect);
    }
    w->BigWindow->windowHandle()->setGeometry(below_panel);
    QTRY_COMPARE(w->BigWindow->geometry(), below_panel);
    w->check_full_screen_windows();
    // One time more than allowed, and the window stays where it was put. The page must stay open
    // as well, since a wrong place is no reason to end it.
    QCOMPARE(w->BigWindow->geometry(), below_panel);
    QCOMPARE(w->window_state, S::SettingsPage);
}

// The native window exists, refusing the keyboard, before its first map, and
// every later map refuses it again, also after a page took it.
void tst_window_states::every_map_refuses_the_keyboard()
{
    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    QVERIFY(w->BigWindow->windowHandle());
    QVERIFY(w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // Notes, for each Show event of the window, whether the native window refuses the keyboard at
    // that moment.
    struct ShowWatch : QObject
    {
        QList<bool> refused;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Qt sends a widget its show event right before it is shown, so the flag read here is
            // the one the window is mapped with. The cast relies on the filter being installed on
            // a widget with a native window, which BigWindow is.
            if (event->type() == QEvent::Show)
                refused.append(
                    static_cast<QWidget *>(watched)->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
            // False passes the event on, so watching does not change how the window comes up.
            return false;
        }
    } watch;
    // The start reminder maps the window too. Running it out before the filter is installed keeps
    // its show out of the list.
    run_everything_out(*w);
    w->BigWindow->installEventFilter(&watch);
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    QVERIFY(!w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    click_through_window(*w, w->close_settings_button);
    QVERIFY(run_out_fade(*w));
    // The page comes again: it maps refusing, and takes the keyboard after.
    w->settings_action->trigger();
    // One entry for each of the two times the settings page was opened. The second is the
    // important one: the page had taken the keyboard before, and the flag has to be back by the
    // next map.
    QCOMPARE(watch.refused, QList<bool>({true, true}));
    QVERIFY(run_out_sweep(*w));
    QVERIFY(!w->BigWindow->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

void tst_window_states::a_page_is_logged_once_the_panel_has_left_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("closed_meanwhile"); // the page closed while the panel slides out

    QTest::newRow("countdown page") << "countdown page" << false;
    QTest::newRow("settings page") << "settings page" << false;
    QTest::newRow("welcome page") << "welcome page" << false;
    QTest::newRow("settings page closed during the sweep") << "settings page" << true;
}

// What the end-to-end tests wait for before they act on a page: one line,
// once the panel has left the screen, and none for a page gone before that.
void tst_window_states::a_page_is_logged_once_the_panel_has_left()
{
    QFETCH(QString, page);
    QFETCH(bool, closed_meanwhile);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    run_everything_out(*w);
    // The page names in the table are the names window_state_name() gives, which the test checks
    // below. The same word therefore serves as the expected state and as the end of the log line.
    const QString line = QStringLiteral("全屏窗口已显示：") + page;
    // Counted after the start reminder has run out, because that one may have logged its own page.
    // What follows compares differences, not totals.
    const int before = count_log_containing(QStringLiteral("全屏窗口已显示："));
    const int before_this_page = count_log_containing(line);

    if (page == QLatin1String("countdown page")) {
        w->start_reminder();
    } else if (page == QLatin1String("settings page")) {
        w->settings_action->trigger();
    } else {
        QFile::remove(QStringLiteral("config.ini"));
        w->refresh_action->trigger();
    }
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(QString::fromLatin1(window_state_name(w->window_state)), page);
    // The page is already up here, but the panel still covers it. A line written now would send a
    // reader of the log to a page that cannot be used yet.
    QCOMPARE(count_log_containing(QStringLiteral("全屏窗口已显示：")), before);
    if (closed_meanwhile)
        w->close_settings();
    QVERIFY(run_out_sweep(*w));
    // Closed during the slide-out, the page must not be announced any more, so the count stays as
    // it was; otherwise it grows by one.
    QCOMPARE(count_log_containing(line), before_this_page + (closed_meanwhile ? 0 : 1));
    // The same comparison without the page name shows that no other page was announced in its
    // place.
    QCOMPARE(count_log_containing(QStringLiteral("全屏窗口已显示：")), before + (closed_meanwhile ? 0 : 1));
}

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file, so the output of moc has to be included after it.
QTEST_MAIN(tst_window_states)
#include "tst_window_states.moc"
