// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the full-screen window's animations and waits out at once, without
// sleeping, and records the sounds the reminder plays.

#include <QAnimationDriver>
#include <QLabel>
#include <QMetaObject>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSoundEffect>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <utility>

#include "app/vorlix2.h"

// While it lives, the animations move only when a test sets their time: the
// clock that moves them on screen stands still, so that a driven run takes
// exactly the times it steps through, however long the machine takes.
class StillAnimationClock : public QAnimationDriver
{
public:
    StillAnimationClock()
    {
        install();
    }
    ~StillAnimationClock() override
    {
        uninstall();
    }
    StillAnimationClock(const StillAnimationClock &) = delete;
    StillAnimationClock &operator=(const StillAnimationClock &) = delete;

    // Its time stands at its start too: an animation that starts while
    // others run would otherwise catch them up on the real time that passed
    // (an event loop run, as a quit's, meets them where the test left them).
    qint64 elapsed() const override
    {
        return 0;
    }
};

// A tick at a listed second, on the program's own clock moved for this one
// tick: a second after the last tick and after every span of the window
// being up. A span that ends within the current second rightly keeps that
// second from ringing, and on a busy machine the real clock often leaves one
// there; a second already rung would not ring again either.
inline void tick_at_a_listed_second(Vorlix2 &w)
{
    QDateTime at = w.current_date_time();
    if (w.previous_tick.isValid() && w.previous_tick > at)
        at = w.previous_tick;
    for (const ClockSpan &span : std::as_const(w.window_up_spans))
        if (span.to > at)
            at = span.to;
    if (w.window_up_since.isValid() && w.window_up_since > at)
        at = w.window_up_since;
    at = at.addSecs(1);
    at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    w.timelist = {at.time()};
    w.previous_tick = at.addSecs(-1);
    const std::function<QDateTime()> clock = std::exchange(w.wall_clock, [at] { return at; });
    w.tick();
    w.wall_clock = clock;
    w.timelist.clear();
}

// Lets the sweep run until the panel covers the screen (show_page runs).
inline bool run_out_sweep_in(Vorlix2 &w)
{
    if (w.sweep_sequence->state() != QAbstractAnimation::Running || w.sweep_sequence->currentAnimation() != w.sweep_in)
        return false;
    w.sweep_sequence->setCurrentTime(w.sweep_in->duration());
    return true;
}

// Lets the whole sweep run out (show_page, if still due, then the after-sweep step).
inline bool run_out_sweep(Vorlix2 &w)
{
    if (w.sweep_sequence->state() != QAbstractAnimation::Running)
        return false;
    w.sweep_sequence->setCurrentTime(w.sweep_sequence->totalDuration());
    return true;
}

inline bool run_out_fade(Vorlix2 &w)
{
    if (w.fade_out->state() != QAbstractAnimation::Running)
        return false;
    w.fade_out->setCurrentTime(w.fade_out->totalDuration());
    return true;
}

// Fires the pending flash or wait step now, through the timer's own signal.
inline bool fire_step(Vorlix2 &w)
{
    if (!w.step_timer->isActive())
        return false;
    w.step_timer->stop();
    QMetaObject::invokeMethod(w.step_timer, "timeout", Qt::DirectConnection);
    return true;
}

inline bool any_block_shown(const Vorlix2 &w)
{
    for (QLabel *block : w.blocks)
        if (!block->isHidden())
            return true;
    return false;
}

// Sound calls as "k:countdown.wav", k being the flash they belong to, and
// which sounds are playing: a play starts one, a stop ends it (the test's
// sounds never end on their own).
struct SoundLog
{
    QStringList calls;
    QStringList stops;      // "countdown.wav" for each stop, in order
    QStringList playing;    // the sounds started and not stopped since
    QStringList violations; // sounds played with the countdown page not on screen

    void attach(Vorlix2 &w)
    {
        w.play_sound = [this, &w](QSoundEffect *effect) {
            const QString name = effect ? effect->source().fileName() : QStringLiteral("(a sound never made)");
            calls.append(QString::number(w.flash_number) + QLatin1Char(':') + name);
            if (!playing.contains(name))
                playing.append(name);
            if (w.window_state != WindowState::Flashing || !w.BigWindow->isVisible() || !w.countdown_page->isVisible())
                violations.append(QStringLiteral("%1 in state %2").arg(name, window_state_name(w.window_state)));
        };
        w.stop_sound = [this](QSoundEffect *effect) {
            const QString name = effect->source().fileName();
            stops.append(name);
            playing.removeAll(name);
        };
    }
};
