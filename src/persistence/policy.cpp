// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "persistence/config_keys.h"
#include "persistence/policy_check.h"
#include "persistence/policy_source.h"
#include "settings/lock_hash.h"

namespace {

#ifdef Q_OS_WIN
// The registry's value names, which Windows compares in any case.
constexpr Qt::CaseSensitivity policy_names = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity policy_names = Qt::CaseSensitive;
#endif

// Not a hash: the lock stays shut until the administrator mends the value.
const QString unusable_password = QStringLiteral("(not a password record)");

} // namespace

// Every load asks the administrator's sources again: a policy changed while
// the program runs is in force after "刷新" or the next start.
void Vorlix2::apply_policy()
{
    const PolicyRead read = read_system_policy();
    for (const QString &trouble : read.troubles)
        write_log(QStringLiteral("WARNING"), trouble);

    QStringList held;
    QStringList from_policy;
    bool times_held = false;
    QList<QTime> times;
    bool listed_countdowns_held = false;
    QList<Countdown> countdowns;
    for (auto it = read.values.cbegin(); it != read.values.cend(); ++it) {
        const QString name = policy_key_name(it.key(), policy_names);
        if (name.isEmpty()) {
            write_log(QStringLiteral("WARNING"),
                      QStringLiteral("管理员设置中的 %1 不是已知的设置项，已忽略").arg(it.key()));
            continue;
        }
        if (from_policy.contains(name))
            continue; // the same key twice in the file's other spelling: the first heard
        if (name == policy_timelist_key()) {
            const std::optional<QList<QTime>> listed = policy_times(it.value());
            if (!listed) {
                write_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 %1 的值无效，已忽略").arg(name));
                continue;
            }
            times_held = true;
            times = *listed;
            from_policy.append(name);
            continue;
        }
        if (name == policy_countdowns_key()) {
            const std::optional<QList<Countdown>> listed = policy_countdowns(it.value());
            if (!listed) {
                write_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 %1 的值无效，已忽略").arg(name));
                continue;
            }
            listed_countdowns_held = true;
            countdowns = *listed;
            from_policy.append(name);
            continue;
        }
        const ConfigKey *key = policy_key(name, Qt::CaseSensitive);
        QVariant value = policy_member_value(*key, it.value());
        if (key->name == QLatin1String("settings_password") &&
            (!value.isValid() || password_record(value.toString()) == PasswordRecord::Broken)) {
            // A password the administrator meant to set is never dropped: what
            // it guards stays shut until the value is mended.
            write_log(
                QStringLiteral("WARNING"),
                QStringLiteral("管理员设置的 settings_password 不是有效的密码记录，需要密码的操作在改正前无法使用"));
            value = unusable_password;
        } else if (!value.isValid()) {
            write_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 %1 的值无效，已忽略").arg(name));
            continue;
        }
        key->take(*this, value);
        held.append(name);
        from_policy.append(name);
    }

    // What the administrator no longer sets is the user's again: its default,
    // until the file's own value, read next, takes its place.
    for (const QString &name : std::as_const(config_keys_held_elsewhere)) {
        if (held.contains(name))
            continue;
        if (const ConfigKey *key = policy_key(name, Qt::CaseSensitive))
            key->take(*this, config_member_value(*key, key->default_value));
        for (QWidget *control : held_controls(name))
            if (control)
                control->setEnabled(true);
    }
    if (timelist_held && !times_held)
        for (QWidget *control : held_controls(policy_timelist_key()))
            if (control)
                control->setEnabled(true);
    if (countdowns_held && !listed_countdowns_held)
        for (QWidget *control : held_controls(policy_countdowns_key()))
            if (control)
                control->setEnabled(true);
    config_keys_held_elsewhere = held;
    timelist_held = times_held;
    policy_timelist = times;
    if (timelist_held)
        timelist = times;
    // The countdowns in use follow when the file's are read, next.
    countdowns_held = listed_countdowns_held;
    policy_countdown_list = countdowns;

    from_policy.sort();
    if (from_policy != policy_keys_logged) {
        if (!from_policy.isEmpty())
            write_log(QStringLiteral("INFO"), QStringLiteral("以下设置由管理员设置：") + policy_keys_text(from_policy));
        else
            write_log(QStringLiteral("INFO"), QStringLiteral("管理员不再设置任何设置项"));
    }
    policy_keys_logged = from_policy;
    update_locked_actions();
    // A page the administrator closed meanwhile goes.
    if (!settings_page_open && settings_open)
        close_settings();
}

// The widgets that change a key (some may not be made yet).
QList<QWidget *> Vorlix2::held_controls(const QString &key) const
{
    if (key == policy_timelist_key())
        return {time_edit, add_time_button, change_time_button, remove_time_button};
    // The list stays, to be read and walked; the first countdown is changed
    // in "文本和时间", unless its own keys are held too.
    if (key == policy_countdowns_key())
        return {countdown_target_edit, countdown_bar_text_edit, countdown_reminder_text_edit, countdown_small_text_edit,
                add_countdown_button,  change_countdown_button, remove_countdown_button};
    const ConfigKey *row = policy_key(key, Qt::CaseSensitive);
    if (row && row->controls)
        return row->controls(*this);
    return {};
}

// Every control of a value the administrator set is disabled and tells why,
// also to screen readers; a control no longer held gets its own description
// back.
void Vorlix2::mark_held_controls()
{
    if (!settings_content)
        return; // the page, built later, is marked then
    const QString mark = tr("由管理员设置");
    QStringList keys = config_keys_held_elsewhere;
    if (timelist_held)
        keys.append(policy_timelist_key());
    if (countdowns_held)
        keys.append(policy_countdowns_key());
    QList<QWidget *> held;
    for (const QString &key : std::as_const(keys))
        for (QWidget *control : held_controls(key))
            if (control)
                held.append(control);
    for (auto it = held_marks.begin(); it != held_marks.end();) {
        if (!held.contains(it.key())) {
            if (it.key()->accessibleDescription() == it.value().second)
                it.key()->setAccessibleDescription(it.value().first);
            it.key()->setToolTip(QString());
            it = held_marks.erase(it);
        } else {
            ++it;
        }
    }
    for (QWidget *control : std::as_const(held)) {
        control->setEnabled(false);
        // Its own description: the one it has, unless that is the one set
        // here (a retranslation sets the own one again).
        QString own = control->accessibleDescription();
        const auto marked = held_marks.constFind(control);
        if (marked != held_marks.cend() && own == marked.value().second)
            own = marked.value().first;
        const QString described = own.isEmpty() ? mark : mark + QStringLiteral("。") + own;
        control->setAccessibleDescription(described);
        control->setToolTip(mark);
        held_marks.insert(control, {own, described});
    }
}

// The load's step for the lock's value: a value that is no hash is said once.
void Vorlix2::settings_password_loaded()
{
    if (password_record(settings_password) == PasswordRecord::Broken &&
        !config_keys_held_elsewhere.contains(QStringLiteral("settings_password"))) {
        if (broken_password_logged != settings_password)
            write_log(QStringLiteral("WARNING"),
                      QStringLiteral("设置密码的记录已损坏，需要密码的操作在重置前无法使用"));
        broken_password_logged = settings_password;
    } else {
        broken_password_logged.clear();
    }
    show_lock_controls();
    refresh_lock_dialog();
}
