// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLibrary>
#include <QTimer>

#include "app/all_users.h"
#include "app/start_up_stages.h"
#include "countdown/reminder_sounds.h"

namespace {

// The latest moment for the second step, when no frame of the bar triggers it
// (a hidden bar, or a reminder or the welcome page on screen at start).
constexpr int start_up_deadline_ms = 1000;

} // namespace

// The second step of the start-up: the sounds, then the tray icon (and the
// line of the log that says when there is no tray). Runs once.
void Vorlix2::finish_start_up()
{
    if (start_up_finished)
        return;
    start_up_finished = true;
    start_up_deadline->stop();
    SmallWindow_label->removeEventFilter(this);
    start_up_stage_done("(second step queued)");
    create_sounds();
    start_up_stage_done("sounds (second step)");
    show_tray_icon();
    start_up_stage_done("tray icon (second step)");
    if (tray_report_due)
        report_tray_availability();
    start_up_stage_done("tray availability (second step)");
}

// After the event that painted the bar's first frame, so that the frame is on
// screen before the slow parts start. While the full-screen window is up at
// start (a reminder sweeping in, the welcome page) its frames come first: the
// deadline finishes the start then.
void Vorlix2::queue_finish_start_up()
{
    if (start_up_queued || start_up_finished)
        return;
    if (BigWindow->isVisible())
        return;
    start_up_queued = true;
    QTimer::singleShot(0, this, &Vorlix2::finish_start_up);
}

// The filter on the bar's label, until the second step ran.
bool Vorlix2::start_up_event(QObject *watched, QEvent *event)
{
    if (watched == SmallWindow_label && event->type() == QEvent::Paint)
        queue_finish_start_up();
    return false;
}

// The sounds' functions: the program's own, or the module's, loaded once
// (and kept: the sound effects are its objects). Null where neither is
// there; the failure names the places looked in.
const ReminderSoundFunctions *reminder_sounds(QString &failure)
{
#ifdef VORLIX_SOUNDS_LINKED
    (void)failure;
    return vorlix_reminder_sound_functions();
#else
    if (linked_reminder_sound_functions)
        return linked_reminder_sound_functions;
    static QString tried;
    static const ReminderSoundFunctions *loaded = [] {
        const QString here = QCoreApplication::applicationDirPath();
        // Beside the program, in its build folder (tests and benchmarks one
        // folder below) as where it is installed.
        for (const QString &folder : {here, here + QStringLiteral("/..")}) {
            QLibrary module(QDir::cleanPath(folder) + QStringLiteral("/vorlix_sounds"));
            using Offer = const ReminderSoundFunctions *(*)();
            if (module.load()) {
                if (auto offer = reinterpret_cast<Offer>(module.resolve("vorlix_reminder_sound_functions")))
                    return offer();
            }
            tried += (tried.isEmpty() ? QString() : QStringLiteral("; ")) + module.errorString();
        }
        return static_cast<const ReminderSoundFunctions *>(nullptr);
    }();
    failure = tried;
    return loaded;
#endif
}

// The two reminder sounds. Making a sound effect starts Qt Multimedia's audio
// (the default output device); the files load in the background. Without
// Qt Multimedia the reminders come without sound, and the log says so once.
void Vorlix2::create_sounds()
{
    if (countdown_sound || sounds_missing)
        return;
    QString failure;
    const ReminderSoundFunctions *sounds = reminder_sounds(failure);
    if (!sounds) {
        sounds_missing = true;
        write_log(QStringLiteral("WARNING"), QStringLiteral("提醒音无法播放：") + failure);
        return;
    }
    sound_functions = sounds;
    const QString folder = sound_folder();
    countdown_sound = sounds->make(this, folder + QStringLiteral("/countdown.wav"));
    heartbeat_sound = sounds->make(this, folder + QStringLiteral("/heartbeat.wav"));
    apply_sound_volume();
}

// Called at the end of the constructor: the bar's first paint, or the
// deadline, starts the second step.
void Vorlix2::begin_start_up_second_step()
{
    SmallWindow_label->installEventFilter(this);
    start_up_deadline = new QTimer(this);
    start_up_deadline->setSingleShot(true);
    start_up_deadline->setInterval(start_up_deadline_ms);
    connect(start_up_deadline, &QTimer::timeout, this, &Vorlix2::finish_start_up);
    start_up_deadline->start();
}
