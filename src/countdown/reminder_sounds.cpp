// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/reminder_sounds.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

QSoundEffect *make(QObject *parent, const QString &file)
{
    auto *effect = new QSoundEffect(parent);
    effect->setSource(QUrl::fromLocalFile(file));
    return effect;
}

void play(QSoundEffect *effect)
{
    effect->play();
}

void stop(QSoundEffect *effect)
{
    effect->stop();
}

void set_level(QSoundEffect *effect, float volume, bool muted)
{
    effect->setVolume(volume);
    effect->setMuted(muted);
}

const ReminderSoundFunctions functions{make, play, stop, set_level};

// Where this file is part of the program, the program finds it at once.
[[maybe_unused]] const bool registered = [] {
    linked_reminder_sound_functions = &functions;
    return true;
}();

} // namespace

extern "C" Q_DECL_EXPORT const ReminderSoundFunctions *vorlix_reminder_sound_functions()
{
    return &functions;
}
