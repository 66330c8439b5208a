// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class QSoundEffect;
class QString;

// The two reminder sounds go through Qt Multimedia, whose libraries (the
// audio output and its codecs) take longer to load than the floating bar
// takes to come up. The program loads them after the bar's first frame:
// on Linux from the module vorlix_sounds next to the executable (or in
// <prefix>/<libdir>/vorlix), elsewhere (and in the tests) from the program
// itself, which is then linked with reminder_sounds.cpp.
struct ReminderSoundFunctions
{
    // A sound effect of `parent` for the file (a path relative to the
    // working directory).
    QSoundEffect *(*make)(QObject *parent, const QString &file);
    void (*play)(QSoundEffect *effect);
    void (*stop)(QSoundEffect *effect);
    void (*set_level)(QSoundEffect *effect, float volume, bool muted);
};

// What reminder_sounds.cpp offers, where it is linked in or loaded.
extern "C" const ReminderSoundFunctions *vorlix_reminder_sound_functions();

// Set by reminder_sounds.cpp as it starts, where it is part of the program.
inline const ReminderSoundFunctions *linked_reminder_sound_functions = nullptr;
