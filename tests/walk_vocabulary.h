// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The language of user actions, and of what the window does on its own, in
// which the window-state tests speak: the seeded random walk picks actions at
// random, the reminder scenarios list them by name. After every action the
// walk can say what must always hold (broken()) and let everything run out
// (settles()). The animations and the step timer are driven, never waited
// for; `elapsed_ms` adds up the time they would have taken.

#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

#include "app/vorlix2.h"
#include "window_fixture.h"

inline QPoint centre_in_window(Vorlix2 &w, QWidget *widget)
{
    return widget->mapTo(w.BigWindow, widget->rect().center());
}

// A click where a user sees the widget: through the window, so that whatever
// lies on top there (the red panel) or takes no input gets it instead.
inline void click_through_window(Vorlix2 &w, QWidget *widget)
{
    QTest::mouseClick(w.BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre_in_window(w, widget));
}

// The window manager's close: the same request Alt+F4 makes.
inline void close_by_window_manager(Vorlix2 &w)
{
    w.BigWindow->windowHandle()->close();
}

inline bool countdown_state(WindowState state)
{
    return state == WindowState::CountdownPage || state == WindowState::Flashing || state == WindowState::Waiting;
}

// What the window was doing when the tray's Quit was chosen, and right after.
struct QuitSeen
{
    int exit_code = -1;
    WindowState state = WindowState::Hidden; // when Quit was chosen
    bool welcome_open = false;
    bool settings_open = false;
    QString changed; // what the choice itself changed, empty for nothing
};

// Chooses the tray's Quit inside the application's event loop, as the tray
// does, and returns the loop's exit code with what the window did. The
// window is looked at in the same event, right before and right after the
// choice: events that were already waiting (the animations catching up on
// real time) may run first. A quit that does not end the loop ends it after
// a while with -1 instead of hanging the test.
inline QuitSeen quit_from_the_tray(Vorlix2 &w)
{
    QuitSeen seen;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    stuck.start(2000);
    QMetaObject::invokeMethod(
        w.quit_action,
        [&w, &seen] {
            seen.state = w.window_state;
            seen.welcome_open = w.welcome_open;
            seen.settings_open = w.settings_open;
            w.quit_action->trigger();
            if (w.window_state != seen.state || w.welcome_open != seen.welcome_open ||
                w.settings_open != seen.settings_open)
                seen.changed = QStringLiteral("Quit went from %1 through a way out to %2")
                                   .arg(QString::fromLatin1(window_state_name(seen.state)),
                                        QString::fromLatin1(window_state_name(w.window_state)));
        },
        Qt::QueuedConnection);
    seen.exit_code = QApplication::exec();
    return seen;
}

// Lets every animation and step run out.
inline void run_everything_out(Vorlix2 &w)
{
    for (int i = 0; i < 100 && (run_out_sweep(w) || fire_step(w) || run_out_fade(w)); ++i) {
    }
}

// One random walk: what a user can do, what the window does on its own, and
// what a stale animation or timer can still deliver.
class Walk
{
public:
    Walk(Vorlix2 &w, SoundLog &log, QRandomGenerator &random) : w(w), log(log), random(random) {}

    enum Action {
        TraySettings,
        RefreshWithConfig,
        RefreshWithoutConfig,
        ClickPreview,
        ClickClose,
        ClickWelcomeStart,
        TickAtListedTime,
        ToggleReminders,
        ToggleBar,
        SweepInEnds,
        SweepEnds,
        SweepSteps,
        FadeEnds,
        FadeSteps,
        StepFires,
        ClickReminder,
        WindowManagerClose,
        KeySpace,
        KeyReturn,
        KeyEscape,
        KeyLetter,
        ScreenChange,
        StaleSweepInEnd,
        StaleSweepEnd,
        StaleFadeEnd,
        StaleStep,
        ToggleAllScreens,
        PlugScreen,
        ClickOtherScreen,
        TapReminder,
        WindowManagerMinimize,
        AddCountdown,
        ChangeCountdown,
        RemoveCountdown,
        ActionCount
    };

    static QString name(int action)
    {
        static const char *const names[] = {"tray Settings",
                                            "Refresh",
                                            "Refresh without config.ini",
                                            "click Preview",
                                            "click Close",
                                            "click welcome Start",
                                            "tick at a listed time",
                                            "toggle reminders",
                                            "toggle bar",
                                            "sweep-in ends",
                                            "sweep ends",
                                            "sweep runs a while",
                                            "fade ends",
                                            "fade runs a while",
                                            "step fires",
                                            "click on the reminder",
                                            "window manager's close",
                                            "key Space",
                                            "key Return",
                                            "key Escape",
                                            "key letter",
                                            "screen change",
                                            "stale sweep-in end",
                                            "stale sweep end",
                                            "stale fade end",
                                            "stale step",
                                            "toggle reminder on every screen",
                                            "plug a screen in or out",
                                            "click on another screen",
                                            "tap on the reminder",
                                            "window manager's minimize",
                                            "add a countdown",
                                            "change a countdown",
                                            "remove a countdown"};
        static_assert(sizeof(names) / sizeof(names[0]) == ActionCount, "a name for every action");
        return QString::fromLatin1(names[action]);
    }

    // The action of that name, or -1.
    static int action_named(const QString &text)
    {
        for (int action = 0; action < ActionCount; ++action)
            if (name(action) == text)
                return action;
        return -1;
    }

    // Runs an action given by its name, as a scenario lists it; "sweep runs
    // 300 ms" and "fade runs 300 ms" step by that much. Returns whether it ran;
    // `detail` says why not for a name the walk does not know.
    bool run_named(const QString &text, QString &detail)
    {
        static const QRegularExpression stepped(QStringLiteral("^(sweep|fade) runs (\\d+) ms$"));
        const QRegularExpressionMatch match = stepped.match(text);
        if (match.hasMatch()) {
            fixed_step_ms = match.captured(2).toInt();
            const bool ran = run(match.captured(1) == QLatin1String("sweep") ? SweepSteps : FadeSteps, detail);
            fixed_step_ms = 0;
            return ran;
        }
        const int action = action_named(text);
        if (action < 0) {
            detail = QStringLiteral("no action named \"%1\"").arg(text);
            return false;
        }
        return run(action, detail);
    }

    // Lets the animations and steps run out, checking after each what must
    // always hold; an empty text when it did.
    QString run_out()
    {
        QString detail;
        for (int i = 0; i < 100; ++i) {
            if (!run(SweepEnds, detail) && !run(StepFires, detail) && !run(FadeEnds, detail))
                break;
            const QString error = broken();
            if (!error.isEmpty())
                return error;
        }
        return QString();
    }

    // Runs the action when a user, the clock or a stale object could; returns
    // whether it ran. `detail` says more about what it did.
    bool run(int action, QString &detail)
    {
        detail.clear();
        switch (action) {
        case TraySettings:
            w.settings_action->trigger();
            settings_asked = true;
            return true;
        case RefreshWithConfig:
            if (!QFile::exists(QStringLiteral("config.ini")))
                w.save_config();
            w.refresh_action->trigger();
            return true;
        case RefreshWithoutConfig:
            QFile::remove(QStringLiteral("config.ini"));
            w.refresh_action->trigger();
            return true;
        case ClickPreview:
            return click(w.preview_button);
        case ClickClose:
            return click(w.close_settings_button);
        case ClickWelcomeStart:
            return w.welcome_button && click(w.welcome_button);
        case TickAtListedTime:
            tick_at_a_listed_second(w);
            return true;
        case ToggleReminders:
            w.is_show_BigWindow_check->setChecked(!w.is_show_BigWindow_check->isChecked());
            return true;
        case ToggleBar:
            w.is_show_SmallWindow_check->setChecked(!w.is_show_SmallWindow_check->isChecked());
            return true;
        case SweepInEnds: {
            if (w.sweep_sequence->state() != QAbstractAnimation::Running)
                return false;
            return advance(w.sweep_in->duration() - w.sweep_sequence->currentTime(),
                           [this] { return run_out_sweep_in(w); });
        }
        case SweepEnds: {
            const int left = w.sweep_sequence->totalDuration() - w.sweep_sequence->currentTime();
            return advance(left, [this] { return run_out_sweep(w); });
        }
        case SweepSteps: {
            if (w.sweep_sequence->state() != QAbstractAnimation::Running)
                return false;
            const int at = w.sweep_sequence->currentTime();
            const int step = fixed_step_ms > 0 ? fixed_step_ms : 1 + int(random.bounded(400));
            detail = QStringLiteral("%1 ms").arg(step);
            const int to = std::min(at + step, w.sweep_sequence->totalDuration());
            return advance(to - at, [this, to] {
                w.sweep_sequence->setCurrentTime(to);
                return true;
            });
        }
        case FadeEnds: {
            const int left = w.fade_out->totalDuration() - w.fade_out->currentTime();
            return advance(left, [this] { return run_out_fade(w); });
        }
        case FadeSteps: {
            if (w.fade_out->state() != QAbstractAnimation::Running)
                return false;
            const int at = w.fade_out->currentTime();
            const int step = fixed_step_ms > 0 ? fixed_step_ms : 1 + int(random.bounded(400));
            detail = QStringLiteral("%1 ms").arg(step);
            const int to = std::min(at + step, w.fade_out->totalDuration());
            return advance(to - at, [this, to] {
                w.fade_out->setCurrentTime(to);
                return true;
            });
        }
        case StepFires: {
            return advance(w.step_timer->interval(), [this] { return fire_step(w); });
        }
        case ClickReminder: {
            if (!w.BigWindow->isVisible())
                return false;
            const WindowState before = w.window_state;
            QTest::mouseClick(w.BigWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(w.BigWindow->width() / 3, w.BigWindow->height() / 3));
            check_first_second(before, "a click");
            return true;
        }
        case WindowManagerClose: {
            // A window manager closes only a window on screen.
            if (!w.BigWindow->isVisible())
                return false;
            const WindowState before = w.window_state;
            const CloseRequest meaning = window_close_meaning(before);
            close_by_window_manager(w);
            check_first_second(before, "the window manager's close");
            if (meaning == CloseRequest::CloseSettings)
                settings_asked = false;
            else if (meaning == CloseRequest::StartWelcome)
                settings_asked = true; // as its start button, into the settings page
            return true;
        }
        case KeySpace:
            return key(Qt::Key_Space, detail);
        case KeyReturn:
            return key(Qt::Key_Return, detail);
        case KeyEscape:
            return key(Qt::Key_Escape, detail);
        case KeyLetter:
            return key(Qt::Key_K, detail);
        case ScreenChange: {
            static const QRect screens[] = {QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 768),
                                            QRect(1366, 0, 1920, 1080)};
            const QRect next = screens[random.bounded(3)];
            if (next == w.screen_rect)
                return false;
            detail = QStringLiteral("%1x%2 at %3,%4").arg(next.width()).arg(next.height()).arg(next.x()).arg(next.y());
            w.apply_screen_rect(next);
            return true;
        }
        case StaleSweepInEnd:
            if (w.sweep_sequence->state() == QAbstractAnimation::Running &&
                w.sweep_sequence->currentAnimation() == w.sweep_in)
                return false; // its end is still to come: not stale
            QMetaObject::invokeMethod(w.sweep_in, "finished", Qt::DirectConnection);
            return true;
        case StaleSweepEnd:
            if (w.sweep_sequence->state() == QAbstractAnimation::Running)
                return false;
            QMetaObject::invokeMethod(w.sweep_sequence, "finished", Qt::DirectConnection);
            return true;
        case StaleFadeEnd:
            if (w.fade_out->state() == QAbstractAnimation::Running)
                return false;
            QMetaObject::invokeMethod(w.fade_out, "finished", Qt::DirectConnection);
            return true;
        case StaleStep:
            if (w.step_timer->isActive())
                return false;
            QMetaObject::invokeMethod(w.step_timer, "timeout", Qt::DirectConnection);
            return true;
        case ToggleAllScreens:
            w.reminder_all_screens_check->setChecked(!w.reminder_all_screens_check->isChecked());
            return true;
        case PlugScreen:
            if (!plug_screen)
                return false;
            detail = plug_screen();
            if (detail == QLatin1String("in") && w.BigWindow->isVisible())
                plugged_while_up = true;
            return true;
        case ClickOtherScreen: {
            QWidget *other = nullptr;
            for (const ScreenCompanion &c : w.companions)
                if (c.window->isVisible())
                    other = c.window;
            if (!other)
                return false;
            const WindowState before = w.window_state;
            QTest::mouseClick(other->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(other->width() / 3, other->height() / 3));
            check_first_second(before, "a click on another screen");
            return true;
        }
        case TapReminder: {
            if (!w.BigWindow->isVisible())
                return false;
            static QPointingDevice *touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
            const WindowState before = w.window_state;
            const QPoint at(w.BigWindow->width() / 3, w.BigWindow->height() / 3);
            QTest::touchEvent(w.BigWindow->windowHandle(), touch).press(0, at);
            QTest::touchEvent(w.BigWindow->windowHandle(), touch).release(0, at);
            check_first_second(before, "a tap");
            return true;
        }
        case AddCountdown: {
            // The page's fields and "添加": a target long past, on this day,
            // in a few seconds, in days to come.
            const QDateTime target = countdown_target();
            detail = target.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            w.countdown_target_edit->setDateTime(target);
            w.countdown_bar_text_edit->setText(QStringLiteral("W%1 ").arg(++countdowns_added));
            w.countdown_reminder_text_edit->clear();
            w.countdown_small_text_edit->clear();
            w.add_countdown_button->click();
            return true;
        }
        case ChangeCountdown: {
            const int count = w.countdowns_list->count();
            if (count < 2)
                return false;
            w.countdowns_list->setCurrentRow(1 + int(random.bounded(count - 1)));
            if (w.chosen_countdown() <= 0)
                return false;
            const QDateTime target = countdown_target();
            detail = target.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            w.countdown_target_edit->setDateTime(target);
            w.change_countdown_button->click();
            return true;
        }
        case RemoveCountdown: {
            const int count = w.countdowns_list->count();
            if (count < 2)
                return false;
            w.countdowns_list->setCurrentRow(1 + int(random.bounded(count - 1)));
            if (w.chosen_countdown() <= 0)
                return false;
            // By the button, or by Delete in the list where it is on screen.
            if (w.countdowns_list->isVisible() && random.bounded(2) == 0) {
                detail = QStringLiteral("Delete");
                QTest::keyClick(w.countdowns_list, Qt::Key_Delete);
            } else {
                w.remove_countdown_button->click();
            }
            return true;
        }
        case WindowManagerMinimize:
            // As a task bar does it; the program looks once things settle.
            if (!w.BigWindow->isVisible())
                return false;
            w.BigWindow->windowHandle()->setWindowStates(Qt::WindowMinimized);
            w.check_full_screen_windows();
            settings_asked = false;
            welcome_put_away = w.welcome_open;
            return true;
        }
        return false;
    }

    // A countdown's target for the walk: long past, earlier today, in a
    // few seconds, in days to come, years ahead.
    QDateTime countdown_target()
    {
        static const qint64 offsets[] = {-3 * 86400, -1, 5, 2 * 86400 + 3600, 40 * 86400, 3000LL * 86400};
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 offset = offsets[random.bounded(6)];
        // Earlier today, never yesterday.
        if (offset == -1)
            return QDateTime(now.date(), QTime(0, 0)).addSecs(now.time().msecsSinceStartOfDay() / 2000);
        return now.addSecs(offset);
    }

    // What must hold of the countdowns: the page lists every one, and no count
    // shown is negative.
    QString countdowns_broken() const
    {
        if (w.countdowns_list->count() != 1 + w.file_countdowns.size())
            return QStringLiteral("the page lists %1 countdowns of %2")
                .arg(w.countdowns_list->count())
                .arg(1 + w.file_countdowns.size());
        static const QRegularExpression negative(QStringLiteral("-\\d"));
        if (w.SmallWindow_label->text().contains(negative))
            return QStringLiteral("a negative count on the bar: ") + w.SmallWindow_label->text();
        for (const QLabel *label : {w.days_label, w.BigWindow_small_text_label, w.other_countdowns_label})
            if (label->text().contains(negative))
                return QStringLiteral("a negative count on the reminder: ") + label->text();
        return QString();
    }

    // What must hold after every event; an empty text when it does.
    QString broken() const
    {
        const QString countdowns_error = countdowns_broken();
        if (!countdowns_error.isEmpty())
            return countdowns_error;
        QWidget *big = w.BigWindow;
        const WindowState state = w.window_state;
        const bool welcome_shown = w.welcome_label && w.welcome_label->isVisible();
        const bool countdown_shown = w.countdown_page->isVisible();
        const bool settings_shown = w.settings_page->isVisible();
        const int pages = int(welcome_shown) + int(countdown_shown) + int(settings_shown);
        const bool sweep_running = w.sweep_sequence->state() == QAbstractAnimation::Running;
        const bool sweeping_in = sweep_running && w.sweep_sequence->currentAnimation() == w.sweep_in;
        const bool sweeping_out = sweep_running && !sweeping_in;
        const bool fading = w.fade_out->state() == QAbstractAnimation::Running;
        const bool countdown = countdown_state(state);

        // Sounds.
        if (!log.violations.isEmpty())
            return QStringLiteral("a sound without the countdown page: ") + log.violations.join(QStringLiteral(", "));
        if (state != WindowState::Flashing && !log.playing.isEmpty())
            return QStringLiteral("still playing outside the flashes: ") + log.playing.join(QStringLiteral(", "));

        // The window and its pages: exactly the page of the state.
        if (big->isVisible() != window_shown_in(state))
            return QStringLiteral("the window's visibility does not match its state");
        if (countdown && (!countdown_shown || pages != 1))
            return QStringLiteral("the countdown page is not the one page shown");
        if (state == WindowState::SettingsPage && (!settings_shown || pages != 1))
            return QStringLiteral("the settings page is not the one page shown");
        if (state == WindowState::WelcomePage && (!welcome_shown || pages != 1))
            return QStringLiteral("the welcome page is not the one page shown");
        if ((state == WindowState::SweepingIn || state == WindowState::FadingOut) && pages > 1)
            return QStringLiteral("two pages shown at once");
        if (big->isVisible() && pages == 0 && !sweep_running && !fading)
            return QStringLiteral("the window is on screen without a page or an animation");
        if (settings_shown && !w.backdrop_label->isVisible())
            return QStringLiteral("the settings page is up without its backdrop");
        if (w.dismiss_button->isVisible() != countdown)
            return QStringLiteral("the click surface does not match the countdown page");
        if (state != WindowState::Flashing && any_block_shown(w))
            return QStringLiteral("blocks shown outside the flashes");

        // Who runs: each animation and the timer only in their states.
        if (w.step_timer->isActive() != (state == WindowState::Flashing || state == WindowState::Waiting))
            return QStringLiteral("the step timer runs outside flashing and waiting, or not in them");
        if (fading != (state == WindowState::FadingOut))
            return QStringLiteral("the fade runs outside fading out, or not in it");
        if (sweeping_in != (state == WindowState::SweepingIn))
            return QStringLiteral("the sweep-in runs outside sweeping in, or not in it");
        if (sweeping_out && !(state == WindowState::CountdownPage || state == WindowState::SettingsPage ||
                              state == WindowState::WelcomePage || state == WindowState::FadingOut))
            return QStringLiteral("the sweep-out runs with no page up");
        if (state == WindowState::CountdownPage && !sweeping_out)
            return QStringLiteral("the countdown page waits for a sweep-out that does not run");
        if (state != WindowState::FadingOut && big->windowOpacity() != 1.0)
            return QStringLiteral("opacity %1 outside the fade").arg(big->windowOpacity());

        // The keyboard.
        QWidget *focus = big->focusWidget();
        if (focus && (!big->isVisible() || !focus->isVisible()))
            return QStringLiteral("a hidden widget holds the focus: %1").arg(focus->metaObject()->className());
        if (state == WindowState::SweepingIn && focus)
            return QStringLiteral("the page under the sweep holds the focus");
        if (state == WindowState::SweepingIn && settings_shown && w.settings_page->isEnabled())
            return QStringLiteral("the settings page under the sweep takes input");
        if (countdown) {
            if (!big->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                return QStringLiteral("the countdown page takes the keyboard");
            // (Whether the window is the active one is checked where the walk
            // does not run the offscreen platform's event queue, which makes
            // every window shown active.)
            if (focus)
                return QStringLiteral("a widget holds the focus on the countdown page");
        }

        // The other screens.
        const QString screens_error = other_screens_broken();
        if (!screens_error.isEmpty())
            return screens_error;

        // The welcome page and the requests. A welcome page the window
        // manager put away waits, hidden, for the tray's "设置".
        if (big->isVisible())
            welcome_put_away = false;
        if (w.welcome_open && !welcome_put_away) {
            if (!big->isVisible())
                return QStringLiteral("the welcome page exists but the window is hidden");
            if (state != WindowState::SweepingIn && !welcome_shown)
                return QStringLiteral("the welcome page is not what shows");
        }
        if (!w.welcome_open && w.is_show_SmallWindow && !w.isVisible())
            return QStringLiteral("the floating bar is enabled but not on screen");
        if (settings_asked) {
            if (!w.settings_open)
                return QStringLiteral("the settings request was dropped");
            if (state != WindowState::SweepingIn && state != WindowState::SettingsPage &&
                state != WindowState::WelcomePage)
                return QStringLiteral("a settings request leads nowhere");
        }
        return QString();
    }

    // Lets the animations and steps run out; what is left must be a page that
    // waits for the user, or nothing.
    QString settles()
    {
        const QString error = run_out();
        if (!error.isEmpty())
            return error;
        const WindowState state = w.window_state;
        if (state == WindowState::Hidden && !settings_asked && (!w.welcome_open || welcome_put_away))
            return QString();
        if (state == WindowState::SettingsPage && settings_asked && !w.welcome_open)
            return QString();
        if (state == WindowState::WelcomePage && w.welcome_open)
            return QString();
        return QStringLiteral("settled in state %1").arg(QString::fromLatin1(window_state_name(state)));
    }

    // The tray's Quit from wherever the walk stands: the event loop ends with
    // 0, and no page's way out runs on the way (the state and the requests
    // stay as they were). `state` is the one Quit was chosen in. Whether
    // anything was written shows only once the object is gone, which is the
    // caller's to check.
    QString quit(QString &state)
    {
        const QuitSeen seen = quit_from_the_tray(w);
        state = QString::fromLatin1(window_state_name(seen.state));
        if (seen.exit_code != 0)
            return QStringLiteral("Quit ended the event loop with %1").arg(seen.exit_code);
        if (!w.quitting)
            return QStringLiteral("the loop ended, but not through Quit");
        return seen.changed;
    }

    // Puts the countdown page's first second on the walk's clock: from then on a
    // click or close in that second must leave the reminder up, and one after
    // it must end the reminder. The object must not outlive the walk.
    void keep_first_second()
    {
        w.dismiss_guard_ms = 1000;
        w.monotonic_clock = [this] {
            return elapsed_ms;
        };
        first_second_kept = true;
    }

    // What must hold of the other screens' windows: none is up without
    // BigWindow, nor with the settings or welcome page; every other screen
    // shows the countdown page with BigWindow when the option is on; each
    // window up shows what BigWindow shows, the panel at the same fraction
    // of the width; no plain window is on screen but these.
    QString other_screens_broken() const
    {
        const WindowState state = w.window_state;
        int up = 0;
        for (const ScreenCompanion &c : w.companions) {
            if (!c.window->isVisible())
                continue;
            ++up;
            const QString name = c.screen->name();
            if (!w.BigWindow->isVisible())
                return QStringLiteral("the window of %1 is up without BigWindow").arg(name);
            if (!w.reminder_all_screens)
                return QStringLiteral("the window of %1 is up with the option off").arg(name);
            if (state == WindowState::SettingsPage || state == WindowState::WelcomePage)
                return QStringLiteral("the window of %1 is up with the %2").arg(name, window_state_name(state));
            if (c.window->geometry() != c.screen->geometry() || c.screen->geometry() == w.screen_rect)
                return QStringLiteral("the window of %1 does not cover its screen alone").arg(name);
            if (c.page.page->isHidden() != w.countdown_page->isHidden())
                return QStringLiteral("the countdown page of %1 differs").arg(name);
            if (c.backdrop->isHidden() != w.backdrop_label->isHidden())
                return QStringLiteral("the backdrop of %1 differs").arg(name);
            for (int i = 0; i < 4; ++i)
                if (c.blocks.at(i)->isHidden() != w.blocks.at(i)->isHidden())
                    return QStringLiteral("block %1 of %2 differs").arg(i).arg(name);
            const qint64 W = w.screen_rect.width();
            if (qAbs(c.sweep->x() * W - qint64(w.sweep_label->x()) * c.window->width()) > W)
                return QStringLiteral("the panel of %1 is out of step").arg(name);
            if (c.sweep->isHidden() != w.sweep_label->isHidden())
                return QStringLiteral("the panel of %1 differs").arg(name);
            if (!qFuzzyCompare(c.window->windowOpacity(), w.BigWindow->windowOpacity()))
                return QStringLiteral("the opacity of %1 differs").arg(name);
            if (c.click_surface->isHidden() != w.dismiss_button->isHidden())
                return QStringLiteral("the click surface of %1 differs").arg(name);
            if (!c.page.page->isHidden() && c.page.days->text() != w.days_label->text())
                return QStringLiteral("%1 shows other days").arg(name);
        }
        // A screen plugged in while the window is up joins at the next
        // reminder; every other one shows the countdown page.
        if (!w.BigWindow->isVisible())
            plugged_while_up = false;
        if (w.reminder_all_screens && countdown_state(state)) {
            for (QScreen *screen : QGuiApplication::screens()) {
                if (screen == QGuiApplication::primaryScreen() || screen->geometry() == w.screen_rect)
                    continue;
                const bool has_window = std::any_of(w.companions.cbegin(), w.companions.cend(),
                                                    [screen](const ScreenCompanion &c) { return c.screen == screen; });
                const bool shown =
                    std::any_of(w.companions.cbegin(), w.companions.cend(), [screen](const ScreenCompanion &c) {
                        return c.screen == screen && c.window->isVisible();
                    });
                if (!shown && (has_window || !plugged_while_up))
                    return QStringLiteral("%1 shows no reminder").arg(screen->name());
            }
        }
        int plain_windows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && qstrcmp(top->metaObject()->className(), "QWidget") == 0)
                ++plain_windows;
        if (plain_windows != up + int(w.BigWindow->isVisible()))
            return QStringLiteral("a window is stranded: %1 plain windows up").arg(plain_windows);
        return QString();
    }

private:
    void check_first_second(WindowState before, const char *what)
    {
        if (!first_second_kept || !countdown_state(before) || !key_error.isEmpty())
            return;
        const qint64 shown_for = elapsed_ms - w.countdown_page_shown_ms;
        const bool ended = w.window_state == WindowState::FadingOut;
        if (shown_for < w.dismiss_guard_ms && ended)
            key_error = QStringLiteral("%1 %2 ms after the countdown page came ended the reminder")
                            .arg(QLatin1String(what))
                            .arg(shown_for);
        else if (shown_for >= w.dismiss_guard_ms && !ended)
            key_error = QStringLiteral("%1 %2 ms after the countdown page came left the reminder up")
                            .arg(QLatin1String(what))
                            .arg(shown_for);
    }

    // Moves the clock on by `ms` and then runs `act`, so that what `act` shows
    // or hides happens at the new time; the clock stays when it did not run.
    template <typename Act> bool advance(int ms, Act act)
    {
        elapsed_ms += ms;
        if (act())
            return true;
        elapsed_ms -= ms;
        return false;
    }

    bool click(QWidget *widget)
    {
        if (!widget->isVisible() || !widget->isEnabled())
            return false;
        const bool requests_settings = widget == w.welcome_button;
        const bool ends_settings = widget == w.close_settings_button || widget == w.preview_button;
        const WindowState before = w.window_state;
        const bool was_open = w.settings_open;
        click_through_window(w, widget);
        // The click reached the button when the state moved or the request changed.
        if (w.window_state != before || w.settings_open != was_open || (requests_settings && !w.welcome_button)) {
            if (requests_settings)
                settings_asked = true; // the first steps lead into the settings page
            else if (ends_settings)
                settings_asked = false;
        }
        return true;
    }

    // A key goes to the window that holds the keyboard, and there to its focus
    // widget. The walk sends it to the full-screen window whenever it is up,
    // also when the window should have given the keyboard away: what the
    // window does with it shows whether a hidden control could still take it.
    bool key(Qt::Key key, QString &detail)
    {
        if (!w.BigWindow->isVisible())
            return false;
        QWidget *focus = w.BigWindow->focusWidget();
        detail = focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("no focus");
        const WindowState before = w.window_state;
        const QString bar_text = w.SmallWindow_text;
        // Space and Return press the focused button.
        if ((key == Qt::Key_Space || key == Qt::Key_Return) && focus) {
            if (focus == w.close_settings_button || focus == w.preview_button)
                settings_asked = false;
            else if (w.welcome_button && focus == w.welcome_button)
                settings_asked = true;
        }
        // Escape that reaches the settings page closes it, as its close
        // button does; no control of the page takes it.
        const bool escapes_settings = key == Qt::Key_Escape && before == WindowState::SettingsPage && focus &&
                                      w.settings_page->isAncestorOf(focus);
        if (escapes_settings)
            settings_asked = false;
        // Where the window's own key handling sends it: its focus widget, or
        // the window itself when it has none.
        QTest::keyClick(focus ? focus : w.BigWindow, key);
        if (escapes_settings && w.window_state != WindowState::FadingOut)
            key_error = QStringLiteral("Escape left the settings page up");
        if ((countdown_state(before) || before == WindowState::SweepingIn) &&
            (w.window_state != before || w.SmallWindow_text != bar_text))
            key_error = QStringLiteral("a key changed something in state %1")
                            .arg(QString::fromLatin1(window_state_name(before)));
        return true;
    }

    Vorlix2 &w;
    SoundLog &log;
    QRandomGenerator &random;
    bool settings_asked = false;
    bool first_second_kept = false;
    mutable bool plugged_while_up = false; // a screen came while the window was up
    mutable bool welcome_put_away = false;

public:
    // Plugs a screen in or out and says which; unset, the walk leaves the
    // screens alone.
    std::function<QString()> plug_screen;
    QString key_error;
    qint64 elapsed_ms = 0;    // the time the driven animations and steps stood for
    int fixed_step_ms = 0;    // for "sweep runs a while" and "fade runs a while"; 0: at random
    int countdowns_added = 0; // names the countdowns the walk adds
};
