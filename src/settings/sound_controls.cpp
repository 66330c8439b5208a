// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include "countdown/reminder_math.h"
#include "countdown/reminder_sounds.h"
#include "persistence/config_keys.h"

void Vorlix2::create_sound_controls()
{
    sound_volume_spin = new QSpinBox(reminder_group);
    const ConfigKey *volume = config_key(u"sound_volume");
    sound_volume_spin->setRange(volume->minimum, volume->maximum);
    sound_muted_check = new QCheckBox(reminder_group);
    test_sound_button = new QPushButton(reminder_group);

    // After the flash count, before the preview.
    setTabOrder(block_show_times_spin, sound_volume_spin);
    setTabOrder(sound_volume_spin, sound_muted_check);
    setTabOrder(sound_muted_check, test_sound_button);
    setTabOrder(test_sound_button, preview_button);
}

// Both sounds take the volume and the mute; a reminder plays them as before,
// so a muted one still flashes its blocks.
void Vorlix2::apply_sound_volume()
{
    for (QSoundEffect *effect : {countdown_sound, heartbeat_sound}) {
        if (!effect)
            continue; // made later, with these settings
        sound_functions->set_level(effect, sound_effect_volume(sound_volume), sound_muted);
    }
}

void Vorlix2::choose_sound_volume()
{
    sound_volume = sound_volume_spin->value();
    apply_sound_volume();
    save_config();
}

void Vorlix2::choose_sound_muted()
{
    sound_muted = sound_muted_check->isChecked();
    apply_sound_volume();
    save_config();
}

// Started again rather than over itself: pressed twice, it plays once. A
// reminder that starts meanwhile stops it with its own sounds.
void Vorlix2::play_test_sound()
{
    create_sounds();
    if (!countdown_sound)
        return; // no sounds to be had
    if (stop_sound)
        stop_sound(countdown_sound);
    else
        sound_functions->stop(countdown_sound);
    play_effect(countdown_sound);
}
