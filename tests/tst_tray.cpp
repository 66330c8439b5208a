// SPDX-License-Identifier: GPL-3.0-or-later
// The tray's conveniences and the start's second step (docs/testing.md,
// "tst_tray").

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSequentialAnimationGroup>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

#include "app/autostart.h"
#include "countdown/countdown_texts.h"
#include "countdown/reminder_math.h"
#include "window_fixture.h"

#include <optional>

#include "fixture.h"

namespace {

// Points XDG_CONFIG_HOME (and so the login entry) into the test's directory
// for its lifetime, and keeps VORLIX_LAUNCHER unset unless a test sets it.
class ConfigHome
{
public:
    explicit ConfigHome(const QString &path)
        : saved_config(qgetenv("XDG_CONFIG_HOME")), had_config(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          saved_launcher(qgetenv("VORLIX_LAUNCHER")), had_launcher(qEnvironmentVariableIsSet("VORLIX_LAUNCHER"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
        qunsetenv("VORLIX_LAUNCHER");
    }
    ~ConfigHome()
    {
        restore("XDG_CONFIG_HOME", had_config, saved_config);
        restore("VORLIX_LAUNCHER", had_launcher, saved_launcher);
    }
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QByteArray saved_config;
    bool had_config;
    QByteArray saved_launcher;
    bool had_launcher;
};

// Opens the tray menu as a user would (its aboutToShow runs) and closes it.
bool menu_says_checked(Vorlix2 &w)
{
    QMenu *menu = w.tray_menu;
    menu->popup(QPoint(100, 100));
    const bool checked = w.autostart_action->isChecked();
    menu->hide();
    return checked;
}

QString entry_value(const QString &entry, const QString &key)
{
    for (const QString &line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QString();
}

// A working directory name that a shell, the Exec quoting or the % field
// codes would each take apart if the entry were not quoted right.
const QString hostile_name = QStringLiteral("a b'c\"d$HOME`touch PWNED`%f\\n $(touch PWNED2);e");

} // namespace

class tst_tray : public QObject
{
    Q_OBJECT

private slots:
    void tooltip_text_data();
    void tooltip_text();
    void tooltip_follows_the_tick();
    void tooltip_is_set_only_when_its_text_changes();
    void left_click_opens_the_settings_page_data();
    void left_click_opens_the_settings_page();
    void menu_holds_start_at_login_between_refresh_and_quit();
    void exec_argument_quoting_data();
    void exec_argument_quoting();
    void string_value_escapes_data();
    void string_value_escapes();
    void entry_location_data();
    void entry_location();
    void start_at_login_writes_and_removes_the_entry();
    void start_at_login_through_the_launcher();
    void checked_state_is_read_from_the_system();
    void failure_gives_a_box_and_an_error_line_data();
    void failure_gives_a_box_and_an_error_line();
    void entry_starts_the_right_program_in_a_hostile_directory();
    void right_click_on_the_bar_opens_the_menu();
    void without_a_tray_one_info_line_says_so();
    void the_program_logs_the_missing_tray_at_start();
    void second_step_of_the_start_follows_the_bars_first_frame();
    void start_up_finishes_at_its_deadline_without_a_frame_data();
    void start_up_finishes_at_its_deadline_without_a_frame();
    void a_reminder_at_start_gets_its_sounds();
    void the_menu_works_before_the_icon();
    void a_sound_needed_before_the_second_step_is_made_then();
    void the_program_loads_its_sounds_after_the_start();
};

void tst_tray::tooltip_text_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("40 days 4 hours 30 minutes") << 40 * day + 4 * hour + 30 * 60 << "Vorlix\n距会考还剩：40天4时";
    QTest::newRow("one second short of 5 hours") << 5 * hour - 1 << "Vorlix\n距会考还剩：0天4时";
    QTest::newRow("a second") << 1 << "Vorlix\n距会考还剩：0天0时";
    QTest::newRow("at the target") << 0 << "Vorlix\n距会考还剩：就在今天！";
}

// A countdown's line under the title, as the tick makes it.
void tst_tray::tooltip_text()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2027, 1, 4), QTime(10, 0));
    const Countdown countdown{now.addSecs(seconds), QStringLiteral("距会考还剩："), QString(), QString()};
    const QString line = countdown_tooltip_line(countdown, now, DayCount::WholeDays, countdown_words());
    QCOMPARE(countdowns_tooltip(QStringLiteral("Vorlix"), {line}, QString(), 0), expected);
}

void tst_tray::tooltip_follows_the_tick()
{
    TempWorkDir dir;
    // 40 days, 4 hours and a half: the half hour keeps the hour from changing
    // between the target being written and the tick.
    const QDateTime target = QDateTime::currentDateTime().addSecs(40 * day + 4 * hour + 30 * 60);
    write_quiet_config({{QStringLiteral("targetDateTime"), target.toString(date_time_format)}});
    Vorlix2 w;
    w.finish_start_up(); // the tray icon, as after the first frame
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Vorlix"));
    w.tick();
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Vorlix\n距会考还剩：40天4时"));

    // The lead text is the user's, the units follow the language.
    QVERIFY(QFile::copy(qEnvironmentVariable("VORLIX_TEST_RUN_DIR") + QStringLiteral("/lang/en.qm"),
                        QStringLiteral("en.qm.tmp")));
    QDir().mkdir(QStringLiteral("lang"));
    QVERIFY(QFile::rename(QStringLiteral("en.qm.tmp"), QStringLiteral("lang/en.qm")));
    w.language = QStringLiteral("en");
    w.fill_language_combo();
    w.select_configured_language();
    w.switch_language();
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Vorlix")); // until the next tick
    w.tick();
    const QString tooltip = w.tray_icon->toolTip();
    QVERIFY2(tooltip.startsWith(QStringLiteral("Vorlix\n距会考还剩：40d 4")), qPrintable(tooltip));
    QVERIFY2(!tooltip.contains(QStringLiteral("天")) && !tooltip.contains(QStringLiteral("时")), qPrintable(tooltip));
}

void tst_tray::tooltip_is_set_only_when_its_text_changes()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.finish_start_up(); // the tray icon, as after the first frame
    w.targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + 2 * hour + 30 * 60);
    w.tick();
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Vorlix\n距会考还剩：10天2时"));

    // A mark the program would overwrite if it set the tooltip again.
    const QString mark = QStringLiteral("mark");
    w.tray_icon->setToolTip(mark);
    w.tick(); // the same minute
    QCOMPARE(w.tray_icon->toolTip(), mark);
    w.targetDateTime = w.targetDateTime.addSecs(-120); // another minute, the same hour
    w.tick();
    QCOMPARE(w.tray_icon->toolTip(), mark);
    w.targetDateTime = w.targetDateTime.addSecs(-hour); // another hour
    w.tick();
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Vorlix\n距会考还剩：10天1时"));
}

void tst_tray::left_click_opens_the_settings_page_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("context menu") << QSystemTrayIcon::Context << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
}

void tst_tray::left_click_opens_the_settings_page()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, opens);
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.finish_start_up(); // the tray icon, as after the first frame
    w.show();
    // Whatever the first item does today, the click does the same.
    int first_item_runs = 0;
    connect(w.settings_action, &QAction::triggered, &w, [&first_item_runs] { ++first_item_runs; });

    emit w.tray_icon->activated(reason);
    QCOMPARE(first_item_runs, opens ? 1 : 0);
    QCOMPARE(w.settings_open, opens);
    if (opens) {
        QTRY_VERIFY_WITH_TIMEOUT(w.settings_page->isVisible(), 5000);
        QVERIFY(w.BigWindow->isVisible());
    } else {
        QTest::qWait(400);
        QVERIFY(!w.BigWindow->isVisible());
    }
}

void tst_tray::menu_holds_start_at_login_between_refresh_and_quit()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.finish_start_up(); // the tray icon, as after the first frame
    QStringList texts;
    for (const QAction *action : w.tray_icon->contextMenu()->actions())
        texts.append(action->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("设置"), QStringLiteral("刷新"), QStringLiteral("开机启动"),
                                 QStringLiteral("暂停提醒"), QStringLiteral("退出")}));
    QCOMPARE(w.tray_icon->contextMenu()->actions(),
             (QList<QAction *>{w.settings_action, w.refresh_action, w.autostart_action, w.quiet_menu->menuAction(),
                               w.quit_action}));
    QVERIFY(w.autostart_action->isCheckable());
    for (const QAction *action : {w.settings_action, w.refresh_action, w.quit_action})
        QVERIFY(!action->isCheckable());
}

void tst_tray::exec_argument_quoting_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/opt/vorlix/vorlix"
                           << "\"/opt/vorlix/vorlix\"";
    QTest::newRow("blank") << "/home/a b/vorlix"
                           << "\"/home/a b/vorlix\"";
    QTest::newRow("double quote") << "/x\"y"
                                  << "\"/x\\\"y\"";
    QTest::newRow("single quote") << "/x'y"
                                  << "\"/x'y\"";
    QTest::newRow("dollar") << "/x$HOME"
                            << "\"/x\\$HOME\"";
    QTest::newRow("backtick") << "/x`id`"
                              << "\"/x\\`id\\`\"";
    QTest::newRow("backslash") << "/x\\y"
                               << "\"/x\\\\y\"";
    QTest::newRow("percent") << "/x%f%%"
                             << "\"/x%%f%%%%\"";
}

void tst_tray::exec_argument_quoting()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    QCOMPARE(desktop_exec_argument(argument), expected);
}

void tst_tray::string_value_escapes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/a b"
                           << "/home/a b";
    QTest::newRow("backslash") << "/x\\y"
                               << "/x\\\\y";
    QTest::newRow("line break") << "/x\ny"
                                << "/x\\ny";
    QTest::newRow("tab") << "/x\ty"
                         << "/x\\ty";
    QTest::newRow("carriage return") << "/x\ry"
                                     << "/x\\ry";
    QTest::newRow("leading blank") << " x y"
                                   << "\\sx y";
    // A quoted Exec argument's backslash becomes four in the file.
    QTest::newRow("exec backslash") << desktop_exec_argument(QStringLiteral("/x\\y")) << "\"/x\\\\\\\\y\"";
}

void tst_tray::string_value_escapes()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(desktop_entry_escape(value), expected);
}

void tst_tray::entry_location_data()
{
    QTest::addColumn<QString>("xdg_config_home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << "/cfg"
                         << "/cfg/autostart/vorlix.desktop";
    QTest::newRow("trailing slash") << "/cfg/"
                                    << "/cfg/autostart/vorlix.desktop";
    QTest::newRow("unset") << ""
                           << "/home/u/.config/autostart/vorlix.desktop";
    QTest::newRow("relative, so ignored") << "cfg"
                                          << "/home/u/.config/autostart/vorlix.desktop";
}

void tst_tray::entry_location()
{
    QFETCH(QString, xdg_config_home);
    QFETCH(QString, expected);
    QCOMPARE(autostart_file_path(xdg_config_home, QStringLiteral("/home/u")), expected);
}

void tst_tray::start_at_login_writes_and_removes_the_entry()
{
    TempWorkDir dir;
    ConfigHome home(dir.file(QStringLiteral("cfg")));
    QDir().mkdir(hostile_name);
    QDir::setCurrent(dir.file(hostile_name));
    write_quiet_config();
    const QByteArray config_before = read_bytes(QStringLiteral("config.ini"));
    Vorlix2 w;
    const QString entry_file = dir.file(QStringLiteral("cfg/autostart/vorlix.desktop"));

    QVERIFY(!menu_says_checked(w));
    w.autostart_action->trigger(); // unchecked -> checked
    QVERIFY(QFileInfo::exists(entry_file));
    QVERIFY(w.autostart_action->isChecked());
    const QString entry = read_text(entry_file);
    QCOMPARE(entry.section(QLatin1Char('\n'), 0, 0), QStringLiteral("[Desktop Entry]"));
    QCOMPARE(entry_value(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry_value(entry, QStringLiteral("Exec")),
             desktop_entry_escape(desktop_exec_argument(QCoreApplication::applicationFilePath())));
    QCOMPARE(entry_value(entry, QStringLiteral("Path")), desktop_entry_escape(QDir::currentPath()));
    QCOMPARE(entry_value(entry, QStringLiteral("TryExec")),
             desktop_entry_escape(QCoreApplication::applicationFilePath()));
    QVERIFY(QDir::currentPath().endsWith(hostile_name));
    QCOMPARE(count_log_ending(QStringLiteral("[INFO] - 开机启动已开启")), 1);
    // Nothing of it goes into the configuration.
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_before);

    QVERIFY(menu_says_checked(w));
    w.autostart_action->trigger(); // checked -> unchecked
    QVERIFY(!QFileInfo::exists(entry_file));
    QVERIFY(!w.autostart_action->isChecked());
    QCOMPARE(count_log_ending(QStringLiteral("[INFO] - 开机启动已关闭")), 1);
    QVERIFY(QDir(dir.file(QStringLiteral("cfg/autostart"))).exists());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_before);
}

void tst_tray::start_at_login_through_the_launcher()
{
    TempWorkDir dir;
    ConfigHome home(dir.file(QStringLiteral("cfg")));
    write_quiet_config();
    const QString launcher = dir.file(QStringLiteral("bin $x/vorlix-launcher"));
    QDir().mkpath(QFileInfo(launcher).absolutePath());
    write_bytes(launcher, "#!/bin/sh\n");
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("VORLIX_LAUNCHER", QFile::encodeName(launcher));
    Vorlix2 w;
    w.autostart_action->trigger();
    const QString entry = read_text(dir.file(QStringLiteral("cfg/autostart/vorlix.desktop")));
    QCOMPARE(entry_value(entry, QStringLiteral("Exec")), desktop_entry_escape(desktop_exec_argument(launcher)));
    QCOMPARE(entry_value(entry, QStringLiteral("TryExec")), desktop_entry_escape(launcher));
    // The launcher finds its own working directory.
    QVERIFY2(!entry.contains(QStringLiteral("\nPath=")), qPrintable(entry));
}

void tst_tray::checked_state_is_read_from_the_system()
{
    TempWorkDir dir;
    ConfigHome home(dir.file(QStringLiteral("cfg")));
    write_quiet_config();
    Vorlix2 w;
    QVERIFY(!menu_says_checked(w));
    QDir().mkpath(dir.file(QStringLiteral("cfg/autostart")));
    write_bytes(dir.file(QStringLiteral("cfg/autostart/vorlix.desktop")), "[Desktop Entry]\n");
    QVERIFY(menu_says_checked(w));
    QVERIFY(QFile::remove(dir.file(QStringLiteral("cfg/autostart/vorlix.desktop"))));
    QVERIFY(!menu_says_checked(w));
    QCOMPARE(config_keys.size(), config_key_count);
    QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
    QVERIFY(settings.allKeys().size() <= config_key_count);
}

void tst_tray::failure_gives_a_box_and_an_error_line_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    // "autostart" is a file, so no entry can be made in it.
    QTest::newRow("writing") << true << "a file in the way" << int(QFileDevice::OpenError);
    // The disk fills while the entry is written (through the write seam).
    QTest::newRow("writing on a full disk") << true << "full disk" << int(QFileDevice::WriteError);
    QTest::newRow("writing into a read-only folder") << true << "read-only" << int(QFileDevice::OpenError);
    // "vorlix.desktop" is a directory holding a file, so it cannot be removed.
    QTest::newRow("removing") << false << "a file in the way" << int(QFileDevice::RemoveError);
}

void tst_tray::failure_gives_a_box_and_an_error_line()
{
    QFETCH(bool, enable);
    QFETCH(QString, fault);
    QFETCH(int, code);
    TempWorkDir dir;
    ConfigHome home(dir.file(QStringLiteral("cfg")));
    QDir().mkpath(dir.file(QStringLiteral("cfg")));
    const QString entry_file = dir.file(QStringLiteral("cfg/autostart/vorlix.desktop"));
    std::optional<ScopedWriteRoom> room;
    if (fault == QLatin1String("full disk"))
        room.emplace(ScopedWriteRoom::bytes_free(40), QStringList{entry_file});
    else if (fault == QLatin1String("read-only"))
        room.emplace(ScopedWriteRoom::read_only(), QStringList{entry_file});
    else if (enable)
        write_bytes(dir.file(QStringLiteral("cfg/autostart")), "a file\n");
    else {
        QDir().mkpath(entry_file);
        write_bytes(entry_file + QStringLiteral("/x"), "x\n");
    }
    write_quiet_config();
    Vorlix2 w;
    MessageBoxCatcher catcher;
    QCOMPARE(menu_says_checked(w), !enable);
    w.autostart_action->trigger();

    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(failure_seen(catcher, QStringLiteral("开机启动设置失败"), code),
             failure_reported(QStringLiteral("开机启动设置失败"), code));
    QCOMPARE(count_log_ending(QStringLiteral("[INFO] - 开机启动已开启")), 0);
    // The mark shows what the system has, not what was asked for.
    QCOMPARE(w.autostart_action->isChecked(), !enable);
    QCOMPARE(menu_says_checked(w), !enable);
    if (!room)
        return;
    // No entry cut short, and nothing left beside where it would be.
    QVERIFY(!QFileInfo::exists(entry_file));
    QCOMPARE(QDir(dir.file(QStringLiteral("cfg/autostart"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// The entry is given to GLib's launcher, which reads Exec and Path as a
// desktop session does. The program is a script in the hostile directory that
// reports where it runs and with how many arguments; a file "PWNED" would mean
// that part of a name ran as a command.
void tst_tray::entry_starts_the_right_program_in_a_hostile_directory()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) is not installed");
    TempWorkDir dir;
    const QString work = dir.file(hostile_name);
    QVERIFY(QDir().mkpath(work));
    // GLib looks for the program before it undoes the doubled '%': the entry
    // must start a program whose own path holds one too.
    const QString bin = dir.file(QStringLiteral("bin a'b\"c$HOME`touch PWNED`\\f 100%"));
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/run me $1");
    const QString report = dir.file(QStringLiteral("report"));
    write_bytes(
        program,
        "#!/bin/sh\n{ pwd; printf '%s\\n' \"$#\" \"$0\"; } > \"$VORLIX_REPORT.tmp\" && mv \"$VORLIX_REPORT.tmp\" "
        "\"$VORLIX_REPORT\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = dir.file(QStringLiteral("vorlix.desktop"));
    write_bytes(entry, autostart_desktop_entry(program, work).toUtf8());

    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess check;
        check.start(validate, {entry});
        QVERIFY(check.waitForFinished(20000));
        const QString said = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
        QVERIFY2(check.exitCode() == 0 && !said.contains(QStringLiteral("error")), qPrintable(said));
    }

    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLIX_REPORT"), report);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    launch.setProcessEnvironment(env);
    launch.setWorkingDirectory(dir.path());
    launch.start(gio, {QStringLiteral("launch"), entry});
    QVERIFY(launch.waitForFinished(20000));
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 10000);
    const QStringList lines = read_text(report).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), work);
    QCOMPARE(lines.value(1), QStringLiteral("0"));
    QCOMPARE(lines.value(2), program);
    QStringList pwned;
    for (const QString &base : {dir.path(), work, bin, QDir::homePath(), QDir::rootPath()})
        for (const QString &name : {QStringLiteral("PWNED"), QStringLiteral("PWNED2")})
            if (QFileInfo::exists(base + QLatin1Char('/') + name))
                pwned.append(base + QLatin1Char('/') + name);
    QVERIFY2(pwned.isEmpty(), qPrintable(pwned.join(QLatin1Char(' '))));

    // Once the program is removed, the entry starts nothing: GLib, as the
    // desktop session does at login, refuses an entry whose TryExec is missing.
    QVERIFY(QFile::remove(report));
    QVERIFY(QFile::remove(program));
    QProcess after_removal;
    after_removal.setProcessEnvironment(env);
    after_removal.setWorkingDirectory(dir.path());
    after_removal.start(gio, {QStringLiteral("launch"), entry});
    QVERIFY(after_removal.waitForFinished(20000));
    QVERIFY2(after_removal.exitCode() != 0, after_removal.readAllStandardError().constData());
    QVERIFY(!QFileInfo::exists(report));
}

void tst_tray::right_click_on_the_bar_opens_the_menu()
{
    TempWorkDir dir;
    ConfigHome home(dir.file(QStringLiteral("cfg")));
    write_quiet_config();
    Vorlix2 w;
    w.finish_start_up(); // the tray icon, as after the first frame
    w.show();
    w.tick();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QDir().mkpath(dir.file(QStringLiteral("cfg/autostart")));
    write_bytes(dir.file(QStringLiteral("cfg/autostart/vorlix.desktop")), "[Desktop Entry]\n");

    QMenu *menu = w.tray_icon->contextMenu();
    QVERIFY(!menu->isVisible());
    // Through the window system, as a real right click on the label's text.
    const QPoint on_label = w.SmallWindow_label->geometry().center();
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, on_label);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 3000);
    QVERIFY(w.autostart_action->isChecked()); // read from the system as it opened
    menu->hide();

    // A left click opens nothing.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, on_label);
    QTest::qWait(200);
    QVERIFY(!menu->isVisible());
}

void tst_tray::without_a_tray_one_info_line_says_so()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    const QString line = QStringLiteral("[INFO] - 系统托盘不可用，右键单击悬浮条打开菜单");
    QCOMPARE(count_log_ending(line), 0); // not from the constructor
    w.report_tray_availability();
    // Asked as the entry point asks, before the icon exists: the answer waits
    // for the icon, which comes with the second step of the start.
    QCOMPARE(count_log_ending(line), 0);
    w.finish_start_up();
    // The offscreen platform has no tray.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QCOMPARE(count_log_ending(line), 1);
}

void tst_tray::the_program_logs_the_missing_tray_at_start()
{
    const QString program = qEnvironmentVariable("VORLIX_PROGRAM");
    if (program.isEmpty())
        QSKIP("VORLIX_PROGRAM is not set");
    TempWorkDir dir;
    write_quiet_config();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("cfg")));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY(process.waitForStarted(10000));
    const QString line = QStringLiteral("[INFO] - 系统托盘不可用，右键单击悬浮条打开菜单");
    QTRY_VERIFY_WITH_TIMEOUT(count_log_ending(line) == 1, 15000);
    QTest::qWait(300);
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    QCOMPARE(count_log_ending(line), 1);
    QCOMPARE(count_log_ending(QStringLiteral("[INFO] - 配置文件读取成功！")), 1);
}

// The constructor leaves the icon and the sounds out; the bar's first frame
// brings them, with the volume of the configuration.
void tst_tray::second_step_of_the_start_follows_the_bars_first_frame()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("sound_volume"), 40}});
    Vorlix2 w;
    QVERIFY(!w.tray_icon);
    QVERIFY(!w.countdown_sound);
    QVERIFY(!w.heartbeat_sound);
    // The menu is there: the bar's right click and a box's Quit need it.
    QCOMPARE(w.tray_menu->actions().size(), 5);
    QVERIFY(!w.start_up_finished);

    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.start_up_finished, 5000);
    // Queued by the label's paint, not by the deadline, which calls it directly.
    QVERIFY(w.start_up_queued);
    QVERIFY(w.tray_icon);
    QVERIFY(w.tray_icon->isVisible());
    QCOMPARE(w.tray_icon->contextMenu(), w.tray_menu);
    QCOMPARE(w.tray_icon->toolTip(), w.tray_tooltip);
    QVERIFY(w.countdown_sound);
    QCOMPARE(w.countdown_sound->source().fileName(), QStringLiteral("countdown.wav"));
    QCOMPARE(w.heartbeat_sound->source().fileName(), QStringLiteral("heartbeat.wav"));
    QCOMPARE(w.heartbeat_sound->volume(), sound_effect_volume(40));

    // Once only.
    QSystemTrayIcon *icon = w.tray_icon;
    QSoundEffect *sound = w.countdown_sound;
    w.finish_start_up();
    QCOMPARE(w.tray_icon, icon);
    QCOMPARE(w.countdown_sound, sound);
}

using ConfigKeys = QList<QPair<QString, QVariant>>;

// Where no frame of the bar comes (the bar switched off, or a reminder at
// start holding the screen), the deadline a second after the start brings
// the icon and the sounds. The deadline is driven here, through its own signal.
void tst_tray::start_up_finishes_at_its_deadline_without_a_frame_data()
{
    QTest::addColumn<ConfigKeys>("config");
    QTest::addColumn<bool>("reminder_at_start");
    const QString soon = QDateTime::currentDateTime().addDays(100).toString(date_time_format);
    QTest::newRow("bar switched off") << ConfigKeys{{QStringLiteral("is_show_BigWindow"), false},
                                                    {QStringLiteral("is_show_SmallWindow"), false}}
                                      << false;
    QTest::newRow("reminder at start") << ConfigKeys{{QStringLiteral("is_show_BigWindow"), true},
                                                     {QStringLiteral("targetDateTime"), soon}}
                                       << true;
}

void tst_tray::start_up_finishes_at_its_deadline_without_a_frame()
{
    QFETCH(ConfigKeys, config);
    QFETCH(bool, reminder_at_start);
    TempWorkDir dir;
    write_config(config);
    StillAnimationClock clock;
    Vorlix2 w;
    w.show_bar_at_start();
    QCOMPARE(w.BigWindow->isVisible(), reminder_at_start);
    QVERIFY(w.start_up_deadline->isActive());
    QCOMPARE(w.start_up_deadline->interval(), 1000);
    QVERIFY(w.start_up_deadline->isSingleShot());
    // Whatever the event loop meets meanwhile (the bar's label painted
    // behind the reminder, too) leaves the second step to the deadline.
    if (reminder_at_start) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(!w.start_up_finished);
    QVERIFY(!w.start_up_queued);
    QVERIFY(!w.tray_icon);
    QVERIFY(!w.countdown_sound);

    w.start_up_deadline->stop();
    QMetaObject::invokeMethod(w.start_up_deadline, "timeout", Qt::DirectConnection);
    QVERIFY(w.start_up_finished);
    QVERIFY(w.tray_icon);
    QCOMPARE(w.tray_icon->contextMenu(), w.tray_menu);
    QVERIFY(w.countdown_sound);
    QVERIFY(w.heartbeat_sound);
}

// A reminder at start flashes before the second step: each flash that has a
// sound gets it then, made from the right file at the configured volume.
void tst_tray::a_reminder_at_start_gets_its_sounds()
{
    TempWorkDir dir;
    // Ten days left: the countdown sound at every flash, the heartbeat at
    // every other one.
    write_config(
        {{QStringLiteral("is_show_BigWindow"), true},
         {QStringLiteral("sound_volume"), 60},
         {QStringLiteral("targetDateTime"), QDateTime::currentDateTime().addDays(10).toString(date_time_format)}});
    StillAnimationClock clock;
    Vorlix2 w;
    SoundLog sounds;
    sounds.attach(w);
    w.show_bar_at_start();
    QVERIFY(w.BigWindow->isVisible());
    QVERIFY(!w.start_up_finished);
    QVERIFY(run_out_sweep(w));
    for (int i = 0; i < 10 && sounds.calls.size() < 2; ++i)
        QVERIFY(fire_step(w));
    QVERIFY(!w.start_up_finished);
    QCOMPARE(sounds.calls, (QStringList{QStringLiteral("1:countdown.wav"), QStringLiteral("1:heartbeat.wav")}));
    QVERIFY(sounds.violations.isEmpty());
    QCOMPARE(w.countdown_sound->volume(), sound_effect_volume(60));
    QCOMPARE(w.heartbeat_sound->volume(), sound_effect_volume(60));
    QCOMPARE(w.countdown_sound->source(), QUrl::fromLocalFile(QStringLiteral("./sound/countdown.wav")));

    // The deadline then brings the icon and keeps the sounds the flash made.
    QSoundEffect *countdown = w.countdown_sound;
    QMetaObject::invokeMethod(w.start_up_deadline, "timeout", Qt::DirectConnection);
    QVERIFY(w.tray_icon);
    QCOMPARE(w.countdown_sound, countdown);
}

// Before the second step, the bar's right click opens the tray's menu, and
// its rows work: the icon only carries the same menu later.
void tst_tray::the_menu_works_before_the_icon()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    QVERIFY(!w.tray_icon);
    w.show_bar_menu(QPoint(10, 10));
    QVERIFY(w.tray_menu->isVisible());
    w.tray_menu->hide();
    w.settings_action->trigger();
    QVERIFY(w.settings_open);
    QVERIFY(!w.start_up_finished);
    w.quit_action->trigger();
    QVERIFY(w.quitting);
    w.finish_start_up();
    QCOMPARE(w.tray_icon->contextMenu(), w.tray_menu);
}

// The test button (or a flash) before the second step makes the sounds then,
// with the configured volume, and hands the seam a sound effect.
void tst_tray::a_sound_needed_before_the_second_step_is_made_then()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("sound_volume"), 25}});
    Vorlix2 w;
    QStringList played;
    w.play_sound = [&played](QSoundEffect *effect) {
        played.append(
            QStringLiteral("%1 %2").arg(effect->source().fileName()).arg(double(effect->volume()), 0, 'f', 3));
    };
    w.stop_sound = [](QSoundEffect *) {
    };
    w.stop_effects(); // nothing made, nothing to stop
    QVERIFY(!w.countdown_sound);
    w.play_test_sound();
    QCOMPARE(played, QStringList{QStringLiteral("countdown.wav %1").arg(double(sound_effect_volume(25)), 0, 'f', 3)});
    QVERIFY(!w.tray_icon);
    QSoundEffect *sound = w.countdown_sound;
    w.finish_start_up();
    QCOMPARE(w.countdown_sound, sound);
}

// The program itself is not linked with Qt Multimedia: the second step of
// its start loads the sounds' module, and Qt Multimedia with it.
void tst_tray::the_program_loads_its_sounds_after_the_start()
{
    const QString program = qEnvironmentVariable("VORLIX_PROGRAM");
    if (program.isEmpty())
        QSKIP("VORLIX_PROGRAM is not set");
#ifndef Q_OS_LINUX
    QSKIP("the module of the sounds is Linux's");
#endif
    const auto mapped = [](qint64 pid) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
    };
    // Linked: what the dynamic linker maps before the program's own code runs.
    QProcess linker;
    linker.start(QStringLiteral("ldd"), {program});
    if (!linker.waitForFinished(10000))
        QSKIP("no ldd");
    QVERIFY(!QString::fromLocal8Bit(linker.readAllStandardOutput()).contains(QStringLiteral("Multimedia")));

    TempWorkDir dir;
    write_quiet_config();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("cfg")));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY(process.waitForStarted(10000));
    // The tray's line comes with the second step, after the sounds.
    const QString line = QStringLiteral("[INFO] - 系统托盘不可用，右键单击悬浮条打开菜单");
    QTRY_VERIFY_WITH_TIMEOUT(count_log_ending(line) == 1, 15000);
    const QString maps = mapped(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    QVERIFY2(maps.contains(QStringLiteral("libvorlix_sounds")), "the sounds' module is not loaded");
    QVERIFY(maps.contains(QStringLiteral("libQt6Multimedia")));
    QCOMPARE(count_log_containing(QStringLiteral("提醒音无法播放")), 0);
}

QTEST_MAIN(tst_tray)
#include "tst_tray.moc"
