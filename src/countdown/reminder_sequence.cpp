#include "app/vorlix2.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSoundEffect>
#include <QTimer>

#include "countdown/countdown_math.h"

void Vorlix2::set_countdown_texts()
{
    const QString days = QString::number(remaining_days(remaining_seconds));
    days_label->setText(days);
    BigWindow_small_text_label->setText(BigWindow_small_text + days + QStringLiteral(" DAYS"));
}

void Vorlix2::start_reminder()
{
    now = QDateTime::currentDateTime();
    remaining_seconds = seconds_until(now, targetDateTime);
    set_countdown_texts();
    layout_countdown_page(1.0);
    centre_countdown_page();
    countdown_page->hide();
    backdrop_label->hide();
    sweep_label->show();
    BigWindow->show();
    if (sweep_sequence->state() == QAbstractAnimation::Running && sweep_sequence->currentAnimation() == sweep_out) {
        // The running sweep has already swapped its page in: take it back to
        // the start, so that this reminder's page is swept in too instead of
        // an empty backdrop being left behind.
        sweep_sequence->setCurrentTime(0);
        return;
    }
    sweep_sequence->start(QAbstractAnimation::KeepWhenStopped);
}

// A settings or welcome page takes the window over from a reminder that may
// still be flashing or fading: that reminder ends here.
void Vorlix2::end_running_reminder()
{
    ++reminder_generation;
    for (QLabel *block : std::as_const(blocks))
        block->hide();
    if (fade_out->state() == QAbstractAnimation::Running)
        fade_out->stop();
    // A fade that ended while the panel was sweeping in has hidden the window
    // under the page about to be shown; the page holds, so the window must be up.
    BigWindow->setWindowOpacity(1.0);
    BigWindow->show();
}

// The red panel covers the screen: swap in the page the flags ask for.
void Vorlix2::show_page()
{
    backdrop_label->show();
    if (welcome_open) {
        end_running_reminder();
        countdown_page->hide();
        settings_page->hide();
    } else if (settings_open) {
        end_running_reminder();
        layout_settings_page();
        countdown_page->hide();
        settings_page->show();
    } else {
        set_countdown_texts();
        layout_countdown_page(1.0);
        centre_countdown_page();
        countdown_page->show();
        settings_page->hide();
    }
}

void Vorlix2::after_sweep()
{
    if (settings_open && !welcome_open && !settings_page->isVisible()) {
        // Settings was chosen after this sweep had passed the point where it
        // swaps pages: sweep again so the settings page comes in, rather than
        // leave the countdown page on screen with nothing to close it.
        sweep_sequence->start(QAbstractAnimation::KeepWhenStopped);
        return;
    }
    if (welcome_open || settings_open)
        return; // the page holds until the user acts
    if (reminder_flashes(remaining_days(remaining_seconds), remaining_days_to_play_countdown_sound)) {
        flash_blocks(1);
    } else {
        const quint32 generation = reminder_generation;
        QTimer::singleShot(3000, this, [this, generation] {
            if (generation == reminder_generation)
                fade_out->start(QAbstractAnimation::KeepWhenStopped);
        });
    }
}

void Vorlix2::flash_blocks(quint16 k)
{
    const quint32 generation = reminder_generation;
    if (block_show_times == 0) {
        QTimer::singleShot(3000, this, [this, generation] {
            if (generation == reminder_generation)
                fade_out->start(QAbstractAnimation::KeepWhenStopped);
        });
        return;
    }
    const FlashSounds sounds = flash_sounds(remaining_days(remaining_seconds), remaining_days_to_play_countdown_sound,
                                            remaining_days_to_play_heartbeat_sound, k);
    if (sounds.countdown)
        countdown_sound->play();
    if (sounds.heartbeat)
        heartbeat_sound->play();
    for (QLabel *block : std::as_const(blocks))
        block->show();

    // A settings or welcome page that took the window over in the meantime
    // ends this reminder: no more blocks, sounds or fade.
    QTimer::singleShot(500, this, [this, k, generation] {
        if (generation != reminder_generation)
            return;
        for (QLabel *block : std::as_const(blocks))
            block->hide();
        QTimer::singleShot(500, this, [this, k, generation] {
            if (generation != reminder_generation)
                return;
            if (k < block_show_times)
                flash_blocks(k + 1);
            else
                fade_out->start(QAbstractAnimation::KeepWhenStopped);
        });
    });
}

void Vorlix2::close_reminder()
{
    BigWindow->hide();
    BigWindow->setWindowOpacity(1.0);
    countdown_page->hide();
    settings_page->hide();
}
