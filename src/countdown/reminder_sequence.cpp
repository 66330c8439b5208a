#include "app/vorlix2.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QSoundEffect>
#include <QTimer>
#include <QWindow>

#include "countdown/countdown_math.h"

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
    return {welcome_open, settings_open,
            block_show_times > 0 &&
                reminder_flashes(remaining_days(remaining_seconds), remaining_days_to_play_countdown_sound)};
}

void Vorlix2::set_countdown_texts()
{
    const QString days = QString::number(remaining_days(remaining_seconds));
    days_label->setText(days);
    BigWindow_small_text_label->setText(BigWindow_small_text + days + QStringLiteral(" DAYS"));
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
    if (!BigWindow->isVisible())
        BigWindow->show();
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
    set_BigWindow_takes_keyboard(true);
    BigWindow->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

// Enters SweepingIn: whatever the window was doing ends, and the panel enters
// from the left again.
void Vorlix2::begin_sweep()
{
    step_timer->stop();
    fade_out->stop();
    show_blocks(false);
    dismiss_button->hide();
    BigWindow->setWindowOpacity(1.0);
    window_state = WindowState::SweepingIn;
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
    now = QDateTime::currentDateTime();
    remaining_seconds = seconds_until(now, targetDateTime);
    set_countdown_texts();
    layout_countdown_page(1.0);
    centre_countdown_page();
    countdown_page->hide();
    backdrop_label->hide();
    if (from == WindowState::SweepingIn) {
        sweep_label->show();
        show_BigWindow_passive();
        return; // the running sweep brings the page
    }
    begin_sweep();
}

void Vorlix2::open_settings()
{
    settings_open = true;
    if (next_window_state(window_state, WindowEvent::Settings, window_conditions()) == WindowState::SweepingIn &&
        window_state != WindowState::SweepingIn)
        begin_sweep();
}

// The red panel covers the screen: swap in the page the state leads to.
void Vorlix2::show_page()
{
    const WindowState to = next_window_state(window_state, WindowEvent::SweepCovered, window_conditions());
    if (to == window_state)
        return;
    window_state = to;
    backdrop_label->show();
    if (to == WindowState::WelcomePage) {
        countdown_page->hide();
        settings_page->hide();
        activate_page(welcome_button);
    } else if (to == WindowState::SettingsPage) {
        layout_settings_page();
        countdown_page->hide();
        settings_page->show();
        // The first steps after the welcome page: the date to count down to.
        activate_page(focus_target_field ? static_cast<QWidget *>(targetDateTime_edit) : SmallWindow_text_edit);
        focus_target_field = false;
    } else {
        set_countdown_texts();
        layout_countdown_page(1.0);
        centre_countdown_page();
        countdown_page->show();
        settings_page->hide();
        dismiss_button->raise();
        dismiss_button->show();
    }
}

void Vorlix2::after_sweep()
{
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
    if (play_sound)
        play_sound(effect);
    else
        effect->play();
}

void Vorlix2::flash_blocks(quint16 k)
{
    if (window_state != WindowState::Flashing)
        return;
    flash_number = k;
    const FlashSounds sounds = flash_sounds(remaining_days(remaining_seconds), remaining_days_to_play_countdown_sound,
                                            remaining_days_to_play_heartbeat_sound, k);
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
    show_blocks(false);
    dismiss_button->hide();
    fade_out->stop();
    fade_out->setDuration(duration_ms);
    fade_out->setEasingCurve(curve);
    fade_out->start(QAbstractAnimation::KeepWhenStopped);
}

// A click on the countdown page: the reminder ends now, and a sound already
// playing stops with it.
void Vorlix2::dismiss_reminder()
{
    const WindowState to = next_window_state(window_state, WindowEvent::Dismiss, window_conditions());
    if (to == window_state || to != WindowState::FadingOut)
        return; // no countdown page up, or already fading
    countdown_sound->stop();
    heartbeat_sound->stop();
    fade_window(dismiss_fade_ms, QEasingCurve::OutCubic);
}

// Covers the whole window while the countdown page is up; it takes no focus,
// so the click reaches it without moving the keyboard.
void Vorlix2::create_dismiss_button()
{
    dismiss_button = new QPushButton(BigWindow);
    dismiss_button->setGeometry(QRect(QPoint(0, 0), screen_rect.size()));
    dismiss_button->setFlat(true);
    dismiss_button->setFocusPolicy(Qt::NoFocus);
    dismiss_button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    dismiss_button->hide();
    connect(dismiss_button, &QAbstractButton::clicked, this, &Vorlix2::dismiss_reminder);
}

void Vorlix2::close_reminder()
{
    if (next_window_state(window_state, WindowEvent::FadeDone, window_conditions()) != WindowState::Hidden)
        return; // a sweep or a page came in during the fade
    window_state = WindowState::Hidden;
    BigWindow->hide();
    BigWindow->setWindowOpacity(1.0);
    dismiss_button->hide();
    countdown_page->hide();
    settings_page->hide();
}
