// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QWindow>

#include "countdown/remaining_time.h"
#include "countdown/reminder_math.h"
#include "countdown/reminder_sounds.h"
#include "countdown/reminder_window.h"

// Every operation below is a transition of window_state: it asks the table in
// window_state.cpp where the event leads and acts only when it leads somewhere.
// An animation end or a timer step that arrives in another state than the one
// that armed it does nothing.

namespace {

constexpr int flash_phase_ms = 500;
constexpr int page_wait_ms = 3000;
constexpr int fade_ms = 1000;
// A click asked for the reminder to go: it goes almost at once, and the
// quick start of the curve shows the click was taken.
constexpr int dismiss_fade_ms = 250;

} // namespace

WindowConditions Vorlix2::window_conditions() const
{
    const std::optional<int> days = alert_days();
    return {welcome_open, settings_open,
            block_show_times > 0 && days && reminder_flashes(*days, remaining_days_to_play_countdown_sound),
            reminder_due};
}

// The nearest countdown's days by the chosen count, which the flashes and
// sounds follow; none on its target's day or with none left, when the
// blocks neither flash nor sound.
std::optional<int> Vorlix2::alert_days() const
{
    const int nearest = nearest_countdown();
    if (nearest < 0)
        return std::nullopt;
    const Countdown &countdown = shown_countdowns.at(nearest);
    if (countdown_phase(countdown.target, now) != CountdownPhase::Counting)
        return std::nullopt;
    return countdown_days(countdown.target, now, chosen_day_count());
}

// The nearest countdown in the huge digits with its texts; on its day, the
// day has come; with none left, a page that says so.
void Vorlix2::set_countdown_texts()
{
    follow_countdowns();
    const int nearest = nearest_countdown();
    const ReminderTexts texts =
        nearest < 0 ? none_left_reminder_texts(countdown_texts)
                    : countdown_reminder_texts(shown_countdowns.at(nearest), now, chosen_day_count(), countdown_texts);
    BigWindow_text_label->setText(texts.text);
    remaining_label->setText(texts.remaining);
    days_label->setText(texts.number);
    days_unit_label->setText(texts.unit);
    BigWindow_small_text_label->setText(texts.small);
    // The next ones that have not ended, smaller, under it. With none left
    // the request for a new date stands there, across the page: the small
    // text's place is under "还剩", at the right of so long a text.
    const QStringList others = nearest < 0
                                   ? QStringList{texts.small}
                                   : other_countdown_lines(shown_countdowns, countdown_schedule.showing.mid(1), now,
                                                           chosen_day_count(), countdown_texts, other_countdowns_shown);
    if (nearest < 0)
        BigWindow_small_text_label->clear();
    other_countdowns_label->setText(others.join(QLatin1Char('\n')));
    other_countdowns_label->setVisible(!others.isEmpty());
}

void Vorlix2::show_blocks(bool visible)
{
    for (QLabel *block : std::as_const(blocks))
        block->setVisible(visible);
    blocks_lit = visible;
}

// The countdown page takes no input: the window comes up without taking the
// keyboard from whatever the user is typing into.
void Vorlix2::show_BigWindow_passive()
{
    show_full_screen_window(BigWindow);
    set_BigWindow_takes_keyboard(false);
}

// Set on the native window, so that a window already on screen changes too
// (X11: its WM_HINTS input field), and a click does not take the keyboard.
void Vorlix2::set_BigWindow_takes_keyboard(bool takes)
{
    if (QWindow *window = BigWindow->windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
}

// The settings and welcome pages take input, so they take the keyboard.
void Vorlix2::activate_page(QWidget *focus)
{
    if (!BigWindow->isActiveWindow())
        remember_keyboard_owner();
    set_BigWindow_takes_keyboard(true);
    BigWindow->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

// The countdown page takes no input, so nothing of the window keeps the
// keyboard: no hidden control of the settings page holds the focus, and a
// window that holds the keyboard (a preview from the settings page) gives it
// back to the window the user typed into before; this happens as the
// reminder starts, while nothing of it is drawn but the panel.
void Vorlix2::release_keyboard()
{
    if (QWidget *focus = BigWindow->focusWidget())
        focus->clearFocus();
    QWindow *window = BigWindow->windowHandle();
    const bool held = BigWindow->isVisible() && BigWindow->isActiveWindow() && window &&
                      !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    set_BigWindow_takes_keyboard(false);
    if (held)
        hand_keyboard_back();
}

// While the panel sweeps in, the page it is about to cover takes no input: a
// click or a key (Space on the close button that kept the focus) would act on
// a page on its way out. Disabled, none of its controls can take the focus
// either, not even when the window is activated.
void Vorlix2::freeze_old_page()
{
    if (settings_page->isVisible())
        settings_page->setEnabled(false);
    if (QWidget *focus = BigWindow->focusWidget())
        focus->clearFocus();
}

// The window remembers its focus widget even when it is not the active
// window; a page about to be deleted must not stay that widget.
void Vorlix2::release_welcome_focus()
{
    QWidget *focus = BigWindow->focusWidget();
    if (focus && welcome_label->isAncestorOf(focus))
        focus->clearFocus();
}

// Enters SweepingIn: whatever the window was doing ends, a sound of the old
// page with it, and the panel enters from the left again.
void Vorlix2::begin_sweep()
{
    step_timer->stop();
    fade_out->stop();
    stop_effects();
    show_blocks(false);
    dismiss_button->hide();
    BigWindow->setWindowOpacity(1.0);
    window_state = WindowState::SweepingIn;
    freeze_old_page();
    sweep_label->show();
    show_BigWindow_passive();
    sweep_sequence->stop();
    sweep_sequence->start(QAbstractAnimation::KeepWhenStopped);
}

void Vorlix2::start_reminder()
{
    const WindowState from = window_state;
    const WindowState to = next_window_state(from, WindowEvent::Reminder, window_conditions());
    if (to == WindowState::WelcomePage)
        return; // the welcome page holds until its button
    reminder_due = true;
    now = current_date_time();
    set_countdown_texts();
    // Laid out as the panel covers the screen (show_page): the panel's first
    // frame does not wait for the page's texts to be measured.
    countdown_page->hide();
    // The countdown page comes: the desktop shows through until the panel
    // covers it. A page that the sweep brings back (the settings page under a
    // Refresh) stays up on its backdrop meanwhile.
    if (!welcome_open && !settings_open) {
        settings_page->hide();
        backdrop_label->hide();
        release_keyboard();
    }
    if (from == WindowState::SweepingIn) {
        sweep_label->show();
        show_BigWindow_passive();
        return; // the running sweep brings the page
    }
    begin_sweep();
}

void Vorlix2::open_settings()
{
    // Not over a box that waits for its answer (app/message_box.cpp).
    if (hold_settings_for_open_box())
        return;
    // Built now rather than under the sweep that brings it.
    ensure_settings_page();
    settings_open = true;
    if (next_window_state(window_state, WindowEvent::Settings, window_conditions()) == WindowState::SweepingIn &&
        window_state != WindowState::SweepingIn)
        begin_sweep();
    // A page up already may be minimized, lie under other windows or have
    // lost the keyboard: it comes back, to the front, and takes it.
    if (window_state == WindowState::SettingsPage || window_state == WindowState::WelcomePage) {
        show_full_screen_window(BigWindow);
        BigWindow->raise();
        QWidget *focus = BigWindow->focusWidget();
        if (!focus)
            focus = window_state == WindowState::SettingsPage ? static_cast<QWidget *>(SmallWindow_text_edit)
                                                              : static_cast<QWidget *>(welcome_button);
        activate_page(focus);
    }
}

// The red panel covers the screen: swap in the page the state leads to.
void Vorlix2::show_page()
{
    const WindowState to = next_window_state(window_state, WindowEvent::SweepCovered, window_conditions());
    if (to == window_state)
        return;
    reminder_due = false;
    settings_page->setEnabled(true);
    if (to == WindowState::FadingOut) {
        // The page the sweep was for was closed meanwhile: nothing to show.
        countdown_page->hide();
        settings_page->hide();
        fade_window(dismiss_fade_ms, QEasingCurve::OutCubic);
        return;
    }
    window_state = to;
    backdrop_label->show();
    if (to == WindowState::WelcomePage) {
        countdown_page->hide();
        settings_page->hide();
        activate_page(welcome_button);
    } else if (to == WindowState::SettingsPage) {
        ensure_settings_page();
        layout_settings_page();
        countdown_page->hide();
        settings_page->show();
        // The first steps after the welcome page: the date to count down to.
        activate_page(focus_target_field ? static_cast<QWidget *>(targetDateTime_edit) : SmallWindow_text_edit);
        focus_target_field = false;
    } else {
        settings_page->hide();
        release_keyboard();
        set_countdown_texts();
        layout_countdown_page(1.0);
        centre_countdown_page();
        countdown_page->show();
        dismiss_button->raise();
        dismiss_button->show();
        countdown_page_shown_ms = monotonic_ms();
        end_answered_held_reminder();
        announce_reminder();
    }
}

void Vorlix2::after_sweep()
{
    // The panel has left the screen: the page is wholly there and takes its
    // input (the countdown page its click after its first moment). The log
    // says so, and whatever drives the program from outside waits for it.
    if (window_state == WindowState::CountdownPage || window_state == WindowState::SettingsPage ||
        window_state == WindowState::WelcomePage)
        write_log(QStringLiteral("INFO"),
                  QStringLiteral("全屏窗口已显示：") + QString::fromLatin1(window_state_name(window_state)));
    const WindowState to = next_window_state(window_state, WindowEvent::SweepDone, window_conditions());
    if (to == window_state)
        return; // a page that holds until the user acts, or a state left already
    window_state = to;
    if (to == WindowState::Flashing) {
        flash_blocks(1);
    } else {
        step_timer->start(page_wait_ms);
    }
}

void Vorlix2::play_effect(QSoundEffect *effect)
{
    if (!effect)
        return; // no sounds to be had (see create_sounds)
    if (play_sound)
        play_sound(effect);
    else
        sound_functions->play(effect);
}

// Every way out of the flashes ends their sounds: a sound plays only while
// the blocks flash.
void Vorlix2::stop_effects()
{
    for (QSoundEffect *effect : {countdown_sound, heartbeat_sound}) {
        if (!effect)
            continue; // not made yet: nothing plays
        if (stop_sound)
            stop_sound(effect);
        else
            sound_functions->stop(effect);
    }
}

void Vorlix2::flash_blocks(quint16 k)
{
    if (window_state != WindowState::Flashing)
        return;
    flash_number = k;
    const std::optional<int> days = alert_days();
    const FlashSounds sounds =
        days ? flash_sounds(*days, remaining_days_to_play_countdown_sound, remaining_days_to_play_heartbeat_sound, k)
             : FlashSounds();
    if (sounds.countdown || sounds.heartbeat)
        create_sounds();
    if (sounds.countdown)
        play_effect(countdown_sound);
    if (sounds.heartbeat)
        play_effect(heartbeat_sound);
    show_blocks(true);
    step_timer->start(flash_phase_ms);
}

// The step timer ran out: the next phase of a flash, or the end of the flashes
// or of the wait.
void Vorlix2::step_elapsed()
{
    if (window_state == WindowState::Flashing) {
        if (blocks_lit) {
            show_blocks(false);
            step_timer->start(flash_phase_ms);
        } else if (flash_number < block_show_times) {
            flash_blocks(flash_number + 1);
        } else if (next_window_state(window_state, WindowEvent::FlashesDone, window_conditions()) ==
                   WindowState::FadingOut) {
            start_fade();
        }
    } else if (next_window_state(window_state, WindowEvent::WaitDone, window_conditions()) == WindowState::FadingOut) {
        start_fade();
    }
}

void Vorlix2::start_fade()
{
    fade_window(fade_ms, QEasingCurve::InCubic);
}

// Enters FadingOut.
void Vorlix2::fade_window(int duration_ms, QEasingCurve::Type curve)
{
    window_state = WindowState::FadingOut;
    step_timer->stop();
    stop_effects();
    show_blocks(false);
    dismiss_button->hide();
    fade_out->stop();
    fade_out->setDuration(duration_ms);
    fade_out->setEasingCurve(curve);
    fade_out->start(QAbstractAnimation::KeepWhenStopped);
}

// A click on the countdown page: the reminder ends now, and a sound already
// playing stops with it (the fade stops it). In the page's first moment a
// click (or the window manager's close) was made before the user saw it, and
// is ignored.
void Vorlix2::dismiss_reminder()
{
    const WindowState to = next_window_state(window_state, WindowEvent::Dismiss, window_conditions());
    if (to == window_state || to != WindowState::FadingOut)
        return; // no countdown page up, or already fading
    if (!dismiss_allowed(countdown_page_shown_ms, monotonic_ms(), dismiss_guard_ms))
        return;
    fade_window(dismiss_fade_ms, QEasingCurve::OutCubic);
}

// The window manager's close would hide the window behind the state's back:
// it is taken as the page's own way out instead, and the window stays until
// that way hides it. Once the program quits, a close is only a close.
bool Vorlix2::eventFilter(QObject *watched, QEvent *event)
{
    if (start_up_event(watched, event))
        return true;
    if (timelist_editor_event(watched, event))
        return true;
    if (countdowns_editor_event(watched, event))
        return true;
    full_screen_window_event(watched, event);
    tick_window_event(watched, event);
    if (companion_event(watched, event))
        return true;
    if (watched == settings_page && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (window_state == WindowState::SettingsPage)
            close_settings();
        return true;
    }
    if (watched == BigWindow && event->type() == QEvent::Close && !quitting) {
        event->ignore();
        handle_close_request();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Vorlix2::handle_close_request()
{
    switch (window_close_meaning(window_state)) {
    case CloseRequest::CloseSettings:
        close_settings();
        break;
    case CloseRequest::StartWelcome:
        dismiss_welcome_page();
        break;
    case CloseRequest::EndReminder:
        dismiss_reminder();
        break;
    case CloseRequest::Refused:
        break;
    }
}

// Covers the whole window while the countdown page is up; it takes no focus,
// so the click reaches it without moving the keyboard.
void Vorlix2::create_dismiss_button()
{
    dismiss_button = create_click_surface(BigWindow, screen_rect.size());
    connect(dismiss_button, &QAbstractButton::clicked, this, &Vorlix2::dismiss_reminder);
}

void Vorlix2::close_reminder()
{
    if (next_window_state(window_state, WindowEvent::FadeDone, window_conditions()) != WindowState::Hidden)
        return; // a sweep or a page came in during the fade
    window_state = WindowState::Hidden;
    put_away_BigWindow();
}

// The window goes with whatever it showed.
void Vorlix2::put_away_BigWindow()
{
    // A sweep-out still under way (a click during it) ends with the window.
    sweep_sequence->stop();
    sweep_label->move(screen_rect.width(), 0);
    if (QWidget *focus = BigWindow->focusWidget())
        focus->clearFocus();
    BigWindow->hide();
    BigWindow->setWindowOpacity(1.0);
    dismiss_button->hide();
    countdown_page->hide();
    settings_page->hide();
}
