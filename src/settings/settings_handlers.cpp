// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "countdown/bar_layout.h"
#include "persistence/config_keys.h"

// The handlers of the settings page that take more than a line or two. Each
// stores the control's value, applies its effect at once and saves.

void Vorlix2::choose_language()
{
    language_choice = language_combo->currentText();
    // A language chosen on the page replaces one kept for its missing file
    // (a load sets the entry itself and keeps it).
    if (!config_loading)
        language_kept.clear();
    switch_language();
    layout_settings_page();
    save_config();
}

// The bar changes its layer at once: on X11 its new native window is mapped
// with the new state, on Windows Qt moves it into or out of the topmost band
// as the flags change. So no restart is asked for.
void Vorlix2::choose_bar_layer()
{
    SmallWindow_on_top = on_top_radio->isChecked();
    setWindowFlags(bar_window_flags(SmallWindow_on_top));
    hide();
    show();
    save_config();
}

void Vorlix2::choose_bar_position()
{
    if (position_left_radio->isChecked())
        SmallWindow_position = 0;
    else if (position_centre_radio->isChecked())
        SmallWindow_position = 1;
    else
        SmallWindow_position = 2;
    update_SmallWindow();
    save_config();
}

void Vorlix2::close_settings()
{
    settings_open = false;
    clear_lock_controls();
    if (next_window_state(window_state, WindowEvent::Close, window_conditions()) == WindowState::FadingOut)
        start_fade();
}

void Vorlix2::choose_bar_height()
{
    SmallWindow_height = static_cast<quint16>(SmallWindow_height_spin->value());
    apply_bar_height();
    // The radius's range follows the height.
    update_bar_size_ranges();
    update_SmallWindow();
    save_config();
}

void Vorlix2::choose_bar_radius()
{
    border_radius = border_radius_spin->value();
    apply_bar_radius();
    save_config();
}

void Vorlix2::choose_reminder_enabled()
{
    is_show_BigWindow = is_show_BigWindow_check->isChecked();
    enable_reminder_controls(is_show_BigWindow);
    update_next_reminder_label();
    save_config();
}

void Vorlix2::choose_bar_enabled()
{
    is_show_SmallWindow = is_show_SmallWindow_check->isChecked();
    set_bar_visible(is_show_SmallWindow);
    enable_bar_controls(is_show_SmallWindow);
    save_config();
}

void Vorlix2::preview_reminder()
{
    settings_page->hide();
    settings_open = false;
    start_reminder();
}

void Vorlix2::enable_reminder_controls(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(hold_in_fullscreen_check), static_cast<QWidget *>(reminder_all_screens_check),
          static_cast<QWidget *>(countdown_sound_days_spin), static_cast<QWidget *>(heartbeat_sound_days_spin),
          static_cast<QWidget *>(block_show_times_spin), static_cast<QWidget *>(preview_button),
          static_cast<QWidget *>(sound_volume_spin), static_cast<QWidget *>(sound_muted_check),
          static_cast<QWidget *>(test_sound_button)})
        control->setEnabled(enabled);
    lock_held_controls();
}

void Vorlix2::enable_bar_controls(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(on_top_radio), static_cast<QWidget *>(on_bottom_radio),
          static_cast<QWidget *>(position_left_radio), static_cast<QWidget *>(position_centre_radio),
          static_cast<QWidget *>(position_right_radio), static_cast<QWidget *>(SmallWindow_screen_caption),
          static_cast<QWidget *>(SmallWindow_screen_combo), static_cast<QWidget *>(SmallWindow_height_spin),
          static_cast<QWidget *>(border_radius_spin)})
        control->setEnabled(enabled);
    lock_held_controls();
}

// What a load applies of a value beyond showing it in its control (the rows
// of persistence/config_keys.cpp name these). The handlers do more: the load
// shows the bar only where the entry point or a handler does, and leaves the
// label's height, the bar's place and the countdown page to the next tick
// and reminder.

void Vorlix2::reminder_enabled_loaded()
{
    enable_reminder_controls(is_show_BigWindow);
}

void Vorlix2::bar_enabled_loaded()
{
    if (!is_show_SmallWindow)
        set_bar_visible(false);
    enable_bar_controls(is_show_SmallWindow);
}

void Vorlix2::show_bar_layer()
{
    apply_bar_layer();
    on_top_radio->setChecked(SmallWindow_on_top);
    on_bottom_radio->setChecked(!SmallWindow_on_top);
}

// The radius's range follows the height read with it; the spin box shows
// the radius the bar has (the member keeps the file's).
void Vorlix2::show_bar_radius()
{
    apply_bar_radius();
    update_bar_size_ranges();
}

void Vorlix2::show_bar_position()
{
    position_left_radio->setChecked(SmallWindow_position == 0);
    position_centre_radio->setChecked(SmallWindow_position == 1);
    position_right_radio->setChecked(SmallWindow_position == 2);
}

void Vorlix2::reminder_text_loaded()
{
    BigWindow_text_label->setText(BigWindow_text);
}

// A control whose value an administrator sets stays locked, whatever enables
// its group.
void Vorlix2::lock_held_controls()
{
    if (!settings_content)
        return; // the page, built later, is locked then
    for (const QString &name : std::as_const(config_keys_held_elsewhere)) {
        const ConfigKey *key = config_key(name);
        if (key && key->controls)
            for (QWidget *control : key->controls(*this))
                control->setEnabled(false);
    }
    mark_held_controls(); // and says why (persistence/policy.cpp)
}
