// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/accessibility.h"
#include "countdown/countdown_texts.h"

// The tray's menu. It exists from the start (the bar's right click opens it
// too); the icon that carries it comes with the rest of the start-up, see
// show_tray_icon.
void Vorlix2::create_tray_menu()
{
    auto *menu = new QMenu(this);
    tray_menu = menu;
    tray_tooltip = tr("Vorlix");

    settings_action = menu->addAction(tr("设置"));
    // The actions that change what students may not change go through the
    // teacher's lock (app/lock.cpp).
    connect(settings_action, &QAction::triggered, this, &Vorlix2::request_settings_page);
    refresh_action = menu->addAction(tr("刷新"));
    connect(refresh_action, &QAction::triggered, this, &Vorlix2::load_config);
    autostart_action = menu->addAction(tr("开机启动"));
    autostart_action->setCheckable(true);
    connect(autostart_action, &QAction::triggered, this, [this](bool checked) {
        update_autostart_action(); // until the lock lets the change through
        run_locked(LockedAction::StartAtLogin, [this, checked] {
            set_autostart(checked);
            update_autostart_action(); // a failed change leaves the mark as it was
        });
    });
    // The entry is the system's, not ours: look at it each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &Vorlix2::update_autostart_action);
    // Quiet for a while: the first row says until when, shown only then.
    quiet_menu = menu->addMenu(tr("暂停提醒"));
    quiet_until_action = quiet_menu->addAction(QString());
    quiet_until_action->setEnabled(false);
    quiet_until_action->setVisible(false);
    quiet_half_hour_action = quiet_menu->addAction(tr("30 分钟"));
    connect(quiet_half_hour_action, &QAction::triggered, this,
            [this] { run_locked(LockedAction::QuietReminders, [this] { quiet_reminders(QuietSpan::HalfHour); }); });
    quiet_hour_action = quiet_menu->addAction(tr("1 小时"));
    connect(quiet_hour_action, &QAction::triggered, this,
            [this] { run_locked(LockedAction::QuietReminders, [this] { quiet_reminders(QuietSpan::Hour); }); });
    quiet_tomorrow_action = quiet_menu->addAction(tr("直到明天"));
    connect(quiet_tomorrow_action, &QAction::triggered, this, [this] {
        run_locked(LockedAction::QuietReminders, [this] { quiet_reminders(QuietSpan::UntilTomorrow); });
    });
    quiet_menu->addSeparator();
    resume_action = quiet_menu->addAction(tr("恢复提醒"));
    resume_action->setEnabled(false);
    connect(resume_action, &QAction::triggered, this, &Vorlix2::resume_reminders);
    // "明天" is relative to the day the menu opens on.
    connect(quiet_menu, &QMenu::aboutToShow, this, &Vorlix2::update_quiet_menu);
    quit_action = menu->addAction(tr("退出"));
    connect(quit_action, &QAction::triggered, this,
            [this] { run_locked(LockedAction::Quit, [this] { quit_program(); }); });
}

// The icon in the tray. Its platform part (a tray service over D-Bus, or the
// shell's notification area) is the slowest piece of the start, so it comes
// once the bar is on screen. The icon is drawn in the sizes a tray asks for,
// 16 to 64 px; a 512 px image took longer to decode than all of them.
void Vorlix2::show_tray_icon()
{
    if (tray_icon)
        return;
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/vorlix.png").arg(size), QSize(size, size));
    tray_icon = new QSystemTrayIcon(icon, this);
    tray_icon->setToolTip(tray_tooltip);

    // A left click, or Enter on the icon chosen with the keyboard, does what
    // the menu's first item does, the settings page. On Windows Qt shows its
    // own menu for the menu key and the right click without the keyboard,
    // which stays with the taskbar: the menu takes it, as a native one does.
    connect(tray_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        QMenu *menu = tray_icon->contextMenu();
        const bool menu_lacks_keyboard =
            QGuiApplication::platformName() == QLatin1String("windows") && menu && !menu->platformMenu();
        switch (tray_response(reason, menu_lacks_keyboard)) {
        case TrayResponse::OpenSettings:
            settings_action->trigger();
            break;
        case TrayResponse::GiveMenuTheKeyboard:
            if (menu->isVisible())
                menu->activateWindow();
            break;
        case TrayResponse::Nothing:
            break;
        }
    });

    tray_icon->setContextMenu(tray_menu);
    tray_icon->show();
}

// Not QCoreApplication::quit: that first asks every window to close and gives
// the quit up as soon as one refuses, and the full-screen window takes a close
// as its page's way out ("开始", "关闭设置", the end of a reminder) or refuses
// it between pages. exit() ends every running event loop without asking any
// window; main then destroys the windows without a close event, so nothing is
// loaded, saved or animated on the way out.
void Vorlix2::quit_program()
{
    quitting = true;
    QCoreApplication::exit(0);
}

// Called from the tick. The tooltip names every countdown that has not
// ended, nearest first; it is made again only when one of its lines changes
// (countdown_tooltip_line_changes: once an hour for each, or at midnight
// under a calendar count), when what shows changes, or when the quiet time or
// a held reminder asks for it; and handed to the tray only when it differs.
void Vorlix2::update_tray_tooltip()
{
    // Also asked for between ticks (the quiet time, a held reminder).
    follow_countdowns();
    if (tray_tooltip_valid && (!tray_tooltip_until.isValid() || now < tray_tooltip_until))
        return;
    tray_tooltip_valid = true;
    tray_tooltip_until = QDateTime();
    QStringList lines;
    for (int index : std::as_const(countdown_schedule.showing)) {
        const Countdown &countdown = shown_countdowns.at(index);
        lines.append(countdown_tooltip_line(countdown, now, chosen_day_count(), countdown_texts));
        const QDateTime change = countdown_tooltip_line_changes(countdown, now, chosen_day_count());
        if (change.isValid() && (!tray_tooltip_until.isValid() || change < tray_tooltip_until))
            tray_tooltip_until = change;
    }
    if (lines.isEmpty())
        lines = QStringList{countdown_texts.none_left, countdown_texts.ask_new_date};
    const QString text = countdowns_tooltip(tr("Vorlix"), lines, reminder_status_text(), tray_tooltip_limit());
    if (text == tray_tooltip)
        return;
    tray_tooltip = text;
    if (tray_icon)
        tray_icon->setToolTip(text);
}

// Run once at start: on a desktop without a tray (GNOME without an
// extension) the menu is still reached through the floating bar. Asking
// costs as much as making the icon, so it waits for the icon.
void Vorlix2::report_tray_availability()
{
    if (!tray_icon) {
        tray_report_due = true;
        return;
    }
    tray_report_due = false;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        write_log(QStringLiteral("INFO"), QStringLiteral("系统托盘不可用，右键单击悬浮条打开菜单"));
}

void Vorlix2::show_bar_menu(const QPoint &pos)
{
    tray_menu->popup(mapToGlobal(pos));
}
