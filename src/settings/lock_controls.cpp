// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settings/lock_hash.h"
#include "settings/settings_math.h"

// The group "教师锁" on the settings page: a new password typed twice sets or
// changes it, "取消密码" removes it. The page is open (it was opened with the
// password, or none was set), so nothing more is asked here. One line says
// the state, or what the last choice did: the group stays as short as the
// page's right column allows on a 1366 x 768 screen.
void Vorlix2::create_lock_controls(QWidget *parent)
{
    lock_group = new QGroupBox(parent);
    lock_state_label = new QLabel(lock_group);
    lock_state_label->setWordWrap(true);
    lock_state_label->setTextFormat(Qt::PlainText);
    new_password_caption = new QLabel(lock_group);
    new_password_edit = new QLineEdit(lock_group);
    repeat_password_caption = new QLabel(lock_group);
    repeat_password_edit = new QLineEdit(lock_group);
    for (QLineEdit *edit : {new_password_edit, repeat_password_edit})
        edit->setEchoMode(QLineEdit::Password);
    new_password_caption->setBuddy(new_password_edit);
    repeat_password_caption->setBuddy(repeat_password_edit);
    set_password_button = new QPushButton(lock_group);
    remove_password_button = new QPushButton(lock_group);

    // The state, both fields on one row (each after its caption), the
    // buttons under them.
    auto *rows = new QGridLayout(lock_group);
    rows->addWidget(lock_state_label, 0, 0, 1, 4);
    rows->addWidget(new_password_caption, 1, 0);
    rows->addWidget(new_password_edit, 1, 1);
    rows->addWidget(repeat_password_caption, 1, 2);
    rows->addWidget(repeat_password_edit, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(set_password_button, 1);
    buttons->addWidget(remove_password_button, 1);
    rows->addLayout(buttons, 2, 0, 1, 4);
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(3, 1);

    connect(set_password_button, &QAbstractButton::clicked, this, &Vorlix2::set_settings_password);
    // Return in the second field sets it, as the button does.
    connect(repeat_password_edit, &QLineEdit::returnPressed, this, &Vorlix2::set_settings_password);
    connect(remove_password_button, &QAbstractButton::clicked, this, &Vorlix2::remove_settings_password);
    retranslate_lock_controls();
}

void Vorlix2::retranslate_lock_controls()
{
    if (!lock_group)
        return;
    lock_group->setTitle(tr("教师锁"));
    new_password_caption->setText(tr("新密码："));
    new_password_edit->setAccessibleName(tr("新密码"));
    repeat_password_caption->setText(tr("再次输入："));
    repeat_password_edit->setAccessibleName(tr("再次输入新密码"));
    remove_password_button->setText(tr("取消密码"));
    remove_password_button->setAccessibleDescription(tr("任何人都可以再打开设置页面和退出程序"));
    const QString guarded = tr("设置密码后，打开设置页面、退出、暂停提醒和更改开机启动时需要输入密码。");
    lock_state_label->setToolTip(guarded);
    new_password_edit->setAccessibleDescription(guarded);
    show_lock_controls();
}

// What the group says and offers for the password as it stands; `message`,
// what a choice just did, in the state's place.
void Vorlix2::show_lock_controls(const QString &message)
{
    if (!lock_group)
        return;
    const PasswordRecord record = password_record(settings_password);
    const bool held = config_keys_held_elsewhere.contains(QStringLiteral("settings_password"));
    QString state;
    if (held)
        state =
            record == PasswordRecord::None ? tr("管理员已为本机取消密码。") : tr("密码由管理员设置，在此无法更改。");
    else if (record == PasswordRecord::None)
        state = tr("未设置密码，任何人都可以打开设置和退出。");
    else if (record == PasswordRecord::Usable)
        state = tr("已设置密码，关闭设置页面后生效。");
    else
        state = tr("密码记录已损坏：请设置新密码或取消密码。");
    lock_state_label->setText(message.isEmpty() ? state : message);
    set_password_button->setText(record == PasswordRecord::None ? tr("设置密码", "button: set the password")
                                                                : tr("更改密码"));
    set_password_button->setAccessibleDescription(tr("两次输入的新密码相同时生效"));
    // The administrator's password is not changed here (the group's controls
    // are its row's, locked and released with it: persistence/policy.cpp);
    // without a password there is nothing to remove.
    if (!held)
        remove_password_button->setEnabled(record != PasswordRecord::None);
}

// The rows at the page's spacing; the fields keep their own height, as the
// reminder times' field does, so that the group fits under the times on a
// 1366 x 768 screen at the page's largest fonts.
void Vorlix2::layout_lock_controls()
{
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), settings_font_step);
    auto *rows = static_cast<QGridLayout *>(lock_group->layout());
    rows->setSpacing(m.spacing);
    for (QLayout *row : rows->findChildren<QLayout *>())
        row->setSpacing(m.spacing);
}

void Vorlix2::set_settings_password()
{
    if (!lock_group || config_keys_held_elsewhere.contains(QStringLiteral("settings_password")))
        return;
    const QString password = new_password_edit->text();
    const QString repeated = repeat_password_edit->text();
    switch (new_password_check(password, repeated)) {
    case NewPassword::Empty:
        show_lock_controls(tr("请输入新密码。"));
        new_password_edit->setFocus(Qt::OtherFocusReason);
        return;
    case NewPassword::TooShort:
        show_lock_controls(tr("密码至少需要 %n 个字符。", nullptr, password_min_length));
        new_password_edit->setFocus(Qt::OtherFocusReason);
        return;
    case NewPassword::Mismatch:
        show_lock_controls(tr("两次输入的密码不一致。"));
        repeat_password_edit->clear();
        repeat_password_edit->setFocus(Qt::OtherFocusReason);
        return;
    case NewPassword::Acceptable:
        break;
    }
    const bool changed = password_record(settings_password) != PasswordRecord::None;
    settings_password = password_hash_text(make_password_hash(password));
    new_password_edit->clear();
    repeat_password_edit->clear();
    password_tries = after_right_try();
    write_log(QStringLiteral("INFO"), changed ? QStringLiteral("设置密码已更改") : QStringLiteral("设置密码已设置"));
    show_lock_controls(changed ? tr("密码已更改。") : tr("密码已设置。"));
    save_config();
}

// A closed page keeps no password half typed, nor what the last choice did.
void Vorlix2::clear_lock_controls()
{
    if (!lock_group)
        return;
    new_password_edit->clear();
    repeat_password_edit->clear();
    show_lock_controls();
}

void Vorlix2::remove_settings_password()
{
    if (!lock_group || config_keys_held_elsewhere.contains(QStringLiteral("settings_password")) ||
        password_record(settings_password) == PasswordRecord::None)
        return;
    settings_password.clear();
    new_password_edit->clear();
    repeat_password_edit->clear();
    write_log(QStringLiteral("INFO"), QStringLiteral("设置密码已取消"));
    show_lock_controls(tr("密码已取消。"));
    save_config();
}
