// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QWidget>

#include "app/fullscreen_watch.h"

namespace {

QString log_time(const QDateTime &t)
{
    return t.toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

QDateTime Vorlix2::current_date_time() const
{
    return wall_clock ? wall_clock() : QDateTime::currentDateTime();
}

qint64 Vorlix2::monotonic_ms() const
{
    if (monotonic_clock)
        return monotonic_clock();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool Vorlix2::full_screen_work() const
{
    return full_screen_detector ? full_screen_detector() : other_window_full_screen();
}

// A reminder falls due by itself at `now`: a listed time or a configuration
// load. The welcome page is no reminder and always comes.
void Vorlix2::offer_reminder()
{
    if (welcome_open) {
        start_reminder();
        return;
    }
    const bool quiet = reminders_quiet(quiet_until, now);
    // The X server or the shell is asked only when the answer matters.
    const bool full_screen = !quiet && hold_in_fullscreen && full_screen_work();
    switch (due_reminder_action(quiet, hold_in_fullscreen, full_screen)) {
    case DueReminder::Show:
        start_reminder();
        break;
    case DueReminder::Hold:
        // A later one while one waits: one reminder, counted from the later time.
        held_reminder_due = now;
        held_for_settings_page = false;
        write_log(QStringLiteral("INFO"), QStringLiteral("全屏程序运行中，提醒已暂缓：") + log_time(now));
        tray_tooltip_valid = false;
        update_tray_tooltip();
        break;
    case DueReminder::Drop:
        write_log(QStringLiteral("INFO"), QStringLiteral("提醒已暂停，跳过此次提醒：") + log_time(now));
        break;
    }
}

// Run by the tick at `now` when no new reminder fell due.
void Vorlix2::settle_held_reminder()
{
    if (!held_reminder_due.isValid())
        return;
    const bool switched_off = !is_show_BigWindow;
    const bool quiet = reminders_quiet(quiet_until, now) || switched_off;
    // The settings page or a preview up: the reminder waits for it as for
    // a full-screen program, within the same limit.
    const bool window_up = BigWindow->isVisible();
    const bool busy = window_up || (hold_in_fullscreen && full_screen_work());
    // What it waits for, as the tooltip and the log say: the settings page
    // (or the welcome page that leads there) while it is up, and the full
    // screen once the window is gone. The window's other moments (the page's
    // fade, a reminder's sweep) leave it as it was.
    const bool for_settings_page = window_up && (settings_open || welcome_open || held_for_settings_page);
    if (for_settings_page != held_for_settings_page) {
        held_for_settings_page = for_settings_page;
        tray_tooltip_valid = false;
    }
    const HeldReminder action = held_reminder_action(held_reminder_due, now, busy, quiet);
    if (action == HeldReminder::Keep)
        return; // the tick's tooltip update follows
    const QString time = log_time(held_reminder_due);
    held_reminder_due = QDateTime();
    tray_tooltip_valid = false;
    if (action == HeldReminder::Show) {
        write_log(QStringLiteral("INFO"), QStringLiteral("全屏已结束，显示暂缓的提醒：") + time);
        start_reminder();
    } else if (switched_off) {
        write_log(QStringLiteral("INFO"), QStringLiteral("全屏提醒已关闭，取消暂缓的提醒：") + time);
    } else if (quiet) {
        write_log(QStringLiteral("INFO"), QStringLiteral("提醒已暂停，取消暂缓的提醒：") + time);
    } else if (held_for_settings_page) {
        write_log(QStringLiteral("INFO"), QStringLiteral("设置页面超过10分钟未关闭，取消暂缓的提醒：") + time);
    } else {
        write_log(QStringLiteral("INFO"), QStringLiteral("全屏超过10分钟，取消暂缓的提醒：") + time);
    }
    update_tray_tooltip();
}

// A reminder's countdown page came: it answers a held reminder too, which
// would otherwise follow it as a second one.
void Vorlix2::end_answered_held_reminder()
{
    if (!held_reminder_due.isValid())
        return;
    write_log(QStringLiteral("INFO"),
              QStringLiteral("已显示另一次提醒，取消暂缓的提醒：") + log_time(held_reminder_due));
    held_reminder_due = QDateTime();
    held_for_settings_page = false;
    tray_tooltip_valid = false;
    update_tray_tooltip();
}

void Vorlix2::quiet_reminders(QuietSpan span)
{
    quiet_until = quiet_end(span, current_date_time());
    write_log(QStringLiteral("INFO"),
              QStringLiteral("提醒已暂停至 ") + quiet_until.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    update_quiet_menu();
    update_next_reminder_label();
    tray_tooltip_valid = false;
    update_tray_tooltip();
}

// From the menu, or from the tick when the quiet time is over.
void Vorlix2::resume_reminders()
{
    if (!quiet_until.isValid())
        return;
    quiet_until = QDateTime();
    write_log(QStringLiteral("INFO"), QStringLiteral("提醒已恢复"));
    update_quiet_menu();
    update_next_reminder_label();
    tray_tooltip_valid = false;
    update_tray_tooltip();
}

// "提醒暂停至 15:30", or "提醒暂停至明天 00:00" when the quiet time ends on
// another day; "15:30:40" when it does not end on a whole minute, so that the
// text says to the second when reminders come back.
QString Vorlix2::quiet_until_text() const
{
    const QString time =
        quiet_until.toString(quiet_until.time().second() == 0 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
    return quiet_until.date() == current_date_time().date() ? tr("提醒暂停至 %1").arg(time)
                                                            : tr("提醒暂停至明天 %1").arg(time);
}

// The tray tooltip's last lines: until when reminders are quiet, and that one
// is held; empty when neither.
QString Vorlix2::reminder_status_text() const
{
    QStringList lines;
    if (quiet_until.isValid())
        lines.append(quiet_until_text());
    if (held_reminder_due.isValid())
        lines.append(held_for_settings_page ? tr("有一个提醒已暂缓，设置页面关闭后显示")
                                            : tr("有一个提醒已暂缓，全屏结束后显示"));
    return lines.join(QLatin1Char('\n'));
}

void Vorlix2::update_quiet_menu()
{
    const bool quiet = quiet_until.isValid();
    quiet_until_action->setVisible(quiet);
    if (quiet)
        quiet_until_action->setText(quiet_until_text());
    resume_action->setEnabled(quiet);
}
