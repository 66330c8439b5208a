// SPDX-License-Identifier: GPL-3.0-or-later
// The administrator's settings as the Windows build reads them from the
// registry, run under Wine by tests/e2e/windows_policy.sh after it wrote the
// values with `wine reg add` (the Windows build has no QtTest). Each check
// prints "ok <what>" or "FAIL <what>: <why>"; the exit code is the number of
// failures. Run in a folder whose config.ini holds
// the user's own values:
//   border_radius=12, sound_volume=80, BigWindow_text=我的, block_show_times=6,
//   SmallWindow_height=60, is_show_BigWindow=false.
//
// What Wine cannot show: Group Policy itself (gpupdate, the policy editor
// writing these values, precedence between GPOs), the Policies keys' ACLs
// that keep users from writing them on Windows, and a 32-bit view.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include <cstdio>

#include "app/vorlix2.h"
#include "persistence/policy_source.h"
#include "settings/lock_hash.h"

namespace {

int failures = 0;

void check(bool ok, const char *what, const QString &why = QString())
{
    if (ok) {
        std::printf("ok %s\n", what);
    } else {
        ++failures;
        std::printf("FAIL %s: %s\n", what, qPrintable(why));
    }
    std::fflush(stdout);
}

QString text_of(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool log_has(const QString &line)
{
    return text_of(QStringLiteral("Vorlix.log")).contains(line);
}

QString describe(const PolicyValue &value)
{
    return QStringLiteral("%1 %2 from %3").arg(value.registry_type, value.value.toString(), value.source);
}

bool marked(QWidget *control)
{
    QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(control);
    return control && !control->isEnabled() && readable &&
           readable->text(QAccessible::Description).startsWith(QStringLiteral("由管理员设置"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString machine = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Vorlix");
    const QString user = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Vorlix");

    // The sources as read: the types Windows keeps, the computer's first.
    {
        const PolicyRead read = read_system_policy();
        const PolicyValues &v = read.values;
        check(read.troubles.isEmpty(), "both keys are read", read.troubles.join(QLatin1Char(';')));
        const PolicyValue quit = v.value(QStringLiteral("allow_quit"));
        check(quit.registry_type == QLatin1String("REG_DWORD") && quit.value == QVariant(qint64(0)) &&
                  quit.source == machine,
              "a REG_DWORD of the computer", describe(quit));
        const PolicyValue volume = v.value(QStringLiteral("sound_volume"));
        check(volume.value == QVariant(qint64(40)) && volume.source == machine,
              "the computer's value wins over the user's", describe(volume));
        const PolicyValue muted = v.value(QStringLiteral("Sound_Muted"));
        check(muted.value == QVariant(qint64(1)) && muted.source == user, "a value the user's key alone holds",
              describe(muted));
        const PolicyValue times = v.value(QStringLiteral("timelist"));
        check(times.registry_type == QLatin1String("REG_MULTI_SZ") &&
                  times.value.toStringList() == QStringList{QStringLiteral("07:30:00"), QStringLiteral("12:00")},
              "a REG_MULTI_SZ as a list", times.value.toStringList().join(QLatin1Char('|')));
        const PolicyValue text = v.value(QStringLiteral("BigWindow_text"));
        check(text.registry_type == QLatin1String("REG_SZ") && text.value == QVariant(QStringLiteral("距期末")),
              "a REG_SZ in Chinese", describe(text));
        const PolicyValue binary = v.value(QStringLiteral("SmallWindow_height"));
        check(binary.registry_type == QLatin1String("REG_BINARY") && !binary.value.isValid(),
              "a REG_BINARY is no value", describe(binary));
    }

    // The program: the values in force, their controls locked and said so,
    // the log's lines.
    Vorlix2 w;
    check(!w.quit_allowed && !w.quit_action->isEnabled() &&
              w.quit_action->text() == QStringLiteral("退出（已由管理员禁用）"),
          "\"退出\" forbidden", w.quit_action->text());
    // The page is built when first wanted, as a user opens it: its controls
    // come locked.
    w.ensure_settings_page();
    check(w.sound_volume == 40 && marked(w.sound_volume_spin), "the computer's volume, its control locked",
          QString::number(w.sound_volume));
    check(w.sound_muted && marked(w.sound_muted_check), "the user's policy key in another case",
          QString::number(w.sound_muted));
    check(w.border_radius == 7 && marked(w.border_radius_spin), "a number given as REG_SZ",
          QString::number(w.border_radius));
    check(w.BigWindow_text == QStringLiteral("距期末") && marked(w.BigWindow_text_edit), "a text", w.BigWindow_text);
    check(w.timelist_held && w.timelist == QList<QTime>{QTime(7, 30), QTime(12, 0)} && marked(w.time_edit),
          "the reminder times", QString::number(w.timelist.size()));
    check(w.targetDateTime == QDateTime(QDate(2031, 6, 7), QTime(9, 0)), "the target date",
          w.targetDateTime.toString());
    check(w.block_show_times == 6 && w.block_show_times_spin->isEnabled() == w.is_show_BigWindow,
          "a broken number leaves the user's value", QString::number(w.block_show_times));
    check(w.update_interval == 1000, "a number beyond 16 bits is refused", QString::number(w.update_interval));
    check(w.SmallWindow_height == 60, "a REG_BINARY leaves the user's value", QString::number(w.SmallWindow_height));
    check(log_has(QStringLiteral("[INFO] - 以下设置由管理员设置：BigWindow_text, allow_quit, border_radius, "
                                 "settings_password, sound_muted, sound_volume, targetDateTime, timelist")),
          "one INFO line names the keys", text_of(QStringLiteral("Vorlix.log")));
    for (const char *line : {"[WARNING] - 管理员设置的 block_show_times 的值无效，已忽略",
                             "[WARNING] - 管理员设置的 update_interval 的值无效，已忽略",
                             "[WARNING] - 管理员设置的 SmallWindow_height 的值无效，已忽略",
                             "[WARNING] - 管理员设置中的 no_such_key 不是已知的设置项，已忽略"})
        check(log_has(QString::fromUtf8(line)), line);

    // The administrator's password asks; the user's own config.ini has none.
    check(password_record(w.settings_password) == PasswordRecord::Usable, "the password's hash is in force");
    w.settings_action->trigger();
    check(w.lock_dialog && w.lock_dialog->isVisible() && !w.settings_open, "\"设置\" asks for the password");
    if (w.lock_dialog) {
        w.lock_password_edit->setText(QStringLiteral("school22"));
        w.try_lock_password();
    }
    check(w.settings_open, "the administrator's password opens the page");

    // A save writes none of it into config.ini.
    w.SmallWindow_text_edit->setText(QStringLiteral("距高考还剩："));
    const QString saved = text_of(QStringLiteral("config.ini"));
    check(saved.contains(QStringLiteral("sound_volume=80")) && saved.contains(QStringLiteral("border_radius=12")) &&
              saved.contains(QStringLiteral("BigWindow_text=我的")) && !saved.contains(QStringLiteral("距期末")) &&
              !saved.contains(QStringLiteral("allow_quit")) && !saved.contains(QStringLiteral("pbkdf2")),
          "config.ini keeps the user's values", saved);
    return failures;
}
