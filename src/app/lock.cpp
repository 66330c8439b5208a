// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/keep_in_front.h"
#include "app/x11_requests.h"
#include "settings/lock_hash.h"

namespace {

// A finger's width at least, whatever the font: the dialog is used on
// classroom touch screens.
int touch_height(const QWidget *widget)
{
    return qMax(widget->sizeHint().height(), widget->fontMetrics().height() * 2);
}

QString lock_prompt(LockedAction action)
{
    switch (action) {
    case LockedAction::OpenSettings:
        return Vorlix2::tr("输入设置密码以打开设置页面。");
    case LockedAction::Quit:
        return Vorlix2::tr("输入设置密码以退出程序。");
    case LockedAction::QuietReminders:
        return Vorlix2::tr("输入设置密码以暂停提醒。");
    case LockedAction::StartAtLogin:
        return Vorlix2::tr("输入设置密码以更改开机启动。");
    case LockedAction::Refresh:
    case LockedAction::ResumeReminders:
        break;
    }
    return QString();
}

} // namespace

LockConditions Vorlix2::lock_conditions() const
{
    LockConditions conditions;
    conditions.password = password_record(settings_password);
    conditions.quit_allowed = quit_allowed;
    conditions.settings_page_open = settings_page_open;
    // Set only by a request that passed the lock (or needed none), until the
    // page goes.
    conditions.settings_page_up = settings_open;
    return conditions;
}

// The tray's actions go through here: at once, after the password, or not at
// all. A second request while the dialog is up brings it to the front, and
// the right password then runs the latest one.
void Vorlix2::run_locked(LockedAction action, std::function<void()> run)
{
    switch (lock_verdict(action, lock_conditions())) {
    case LockVerdict::Go:
        run();
        return;
    case LockVerdict::Refused:
        write_log(QStringLiteral("INFO"), action == LockedAction::Quit ? QStringLiteral("管理员不允许退出程序")
                                                                       : QStringLiteral("设置页面已由管理员关闭"));
        return;
    case LockVerdict::AskPassword:
    case LockVerdict::PasswordDamaged:
        break;
    }
    lock_action = action;
    lock_run = std::move(run);
    show_lock_dialog();
}

// "设置" in the tray and the bar's menu, the icon's left click, another
// start, the welcome page's "开始", and the page waiting for a box.
void Vorlix2::request_settings_page()
{
    // Not over a box that waits for its answer (app/message_box.cpp); the
    // request comes back here once it is answered.
    if (hold_settings_for_open_box())
        return;
    run_locked(LockedAction::OpenSettings, [this] { open_settings(); });
}

void Vorlix2::create_lock_dialog()
{
    // A window of its own, above every other (the full-screen window
    // included, whose transient it becomes while that is up), never in the
    // task bar.
    lock_dialog =
        new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    lock_dialog->setObjectName(QStringLiteral("lock_dialog"));
    lock_dialog->setAttribute(Qt::WA_DeleteOnClose, false);

    lock_prompt_label = new QLabel(lock_dialog);
    lock_prompt_label->setWordWrap(true);
    lock_prompt_label->setTextFormat(Qt::PlainText);
    // Wide enough for every prompt and state on one or two lines: the dialog
    // keeps its width while its texts change.
    lock_prompt_label->setMinimumWidth(lock_prompt_label->fontMetrics().height() * 22);

    lock_password_caption = new QLabel(lock_dialog);
    lock_password_edit = new QLineEdit(lock_dialog);
    lock_password_edit->setEchoMode(QLineEdit::Password);
    lock_password_edit->setMinimumHeight(touch_height(lock_password_edit));
    lock_password_caption->setBuddy(lock_password_edit);

    lock_status_label = new QLabel(lock_dialog);
    lock_status_label->setWordWrap(true);
    lock_status_label->setTextFormat(Qt::PlainText);

    lock_ok_button = new QPushButton(lock_dialog);
    lock_cancel_button = new QPushButton(lock_dialog);
    // Return presses "确定"; Escape, "取消" and the window's close cancel.
    lock_ok_button->setDefault(true);
    lock_cancel_button->setAutoDefault(false);
    for (QPushButton *button : {lock_ok_button, lock_cancel_button})
        button->setMinimumHeight(touch_height(button));

    auto *field_row = new QHBoxLayout;
    field_row->addWidget(lock_password_caption);
    field_row->addWidget(lock_password_edit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(lock_ok_button);
    buttons->addWidget(lock_cancel_button);
    auto *layout = new QVBoxLayout(lock_dialog);
    layout->addWidget(lock_prompt_label);
    layout->addLayout(field_row);
    layout->addWidget(lock_status_label);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    lock_wait_timer = new QTimer(lock_dialog);
    lock_wait_timer->setSingleShot(true);
    connect(lock_wait_timer, &QTimer::timeout, this, &Vorlix2::update_lock_dialog);
    connect(lock_password_edit, &QLineEdit::textChanged, this, &Vorlix2::update_lock_dialog);
    connect(lock_ok_button, &QAbstractButton::clicked, this, &Vorlix2::try_lock_password);
    connect(lock_cancel_button, &QAbstractButton::clicked, lock_dialog, &QDialog::reject);
    connect(lock_dialog, &QDialog::finished, this, &Vorlix2::lock_dialog_closed);
    // It comes back in front whenever the full-screen window comes up.
    BigWindow->installEventFilter(new KeepInFront(lock_dialog, lock_dialog));
}

void Vorlix2::show_lock_dialog()
{
    if (!lock_dialog)
        create_lock_dialog();
    update_lock_dialog();
    if (!lock_dialog->isVisible()) {
        // The keyboard goes back where it was when the dialog goes, unless
        // what it let through took it (the settings page).
        lock_window_before = QApplication::activeWindow();
        lock_keyboard_owner_before = x11_foreign_keyboard_owner();
        lock_dialog->winId();
        QWindow *window = lock_dialog->windowHandle();
        window->setTransientParent(BigWindow->isVisible() ? BigWindow->windowHandle() : nullptr);
        lock_dialog->adjustSize();
        // On the floating bar's screen, where the teacher looks.
        QRect place = lock_dialog->frameGeometry();
        place.moveCenter(bar_screen().center());
        lock_dialog->move(place.topLeft());
        lock_dialog->show();
    }
    lock_dialog->raise();
    lock_dialog->activateWindow();
    if (lock_password_edit->isEnabled())
        lock_password_edit->setFocus(Qt::OtherFocusReason);
    else
        lock_cancel_button->setFocus(Qt::OtherFocusReason);
}

// The dialog's texts and what it takes now: a try, or none while the last
// wrong one's wait runs, or none at all when the stored value is no hash.
void Vorlix2::update_lock_dialog()
{
    if (!lock_dialog)
        return;
    lock_dialog->setWindowTitle(tr("设置密码"));
    lock_password_caption->setText(tr("密码(&P)："));
    lock_password_edit->setAccessibleName(tr("设置密码"));
    lock_ok_button->setText(tr("确定"));
    const bool damaged = password_record(settings_password) == PasswordRecord::Broken;
    lock_cancel_button->setText(damaged ? tr("关闭") : tr("取消"));

    QString status;
    bool can_try = false;
    if (damaged) {
        lock_prompt_label->setText(tr("设置密码的记录已损坏，无法核对密码。请按使用说明重置密码。"));
    } else {
        lock_prompt_label->setText(lock_prompt(lock_action));
        const qint64 wait_ms = try_wait_left_ms(password_tries, monotonic_ms());
        if (wait_ms > 0) {
            const int seconds = int((wait_ms + 999) / 1000);
            status = tr("密码错误（连续第 %1 次）。%n 秒后可以再试。", nullptr, seconds).arg(password_tries.wrong);
            lock_wait_timer->start(int(wait_ms));
        } else {
            lock_wait_timer->stop();
            can_try = true;
            if (password_tries.wrong > 0)
                status = tr("密码错误（连续第 %1 次），请再试一次。").arg(password_tries.wrong);
        }
    }
    const bool was_waiting = !lock_password_edit->isEnabled();
    lock_password_caption->setVisible(!damaged);
    lock_password_edit->setVisible(!damaged);
    lock_ok_button->setVisible(!damaged);
    lock_password_edit->setEnabled(can_try);
    lock_ok_button->setEnabled(can_try && !lock_password_edit->text().isEmpty());
    lock_status_label->setText(status);
    lock_status_label->setVisible(!status.isEmpty());
    // A screen reader reads the field's description with the field, and is
    // told of a new state at once.
    lock_password_edit->setAccessibleDescription(status);
    if (status != lock_status_label->accessibleName()) {
        lock_status_label->setAccessibleName(status);
        if (!status.isEmpty() && lock_dialog->isVisible()) {
            QAccessibleEvent alert(lock_status_label, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
    }
    if (can_try && was_waiting && lock_dialog->isVisible() && lock_dialog->isActiveWindow())
        lock_password_edit->setFocus(Qt::OtherFocusReason);
}

// A load changed what the dialog waits for: it goes where its action now
// needs no password or is not allowed at all (the action does not run).
void Vorlix2::refresh_lock_dialog()
{
    if (!lock_dialog || !lock_dialog->isVisible())
        return;
    const LockVerdict verdict = lock_verdict(lock_action, lock_conditions());
    if (verdict == LockVerdict::Go || verdict == LockVerdict::Refused)
        lock_dialog->reject();
    else
        update_lock_dialog();
}

// The password is checked (a tenth of a second: the key is made slowly on
// purpose); the field is emptied either way.
void Vorlix2::try_lock_password()
{
    if (!lock_dialog || !lock_password_edit->isEnabled() || try_wait_left_ms(password_tries, monotonic_ms()) > 0)
        return;
    const QString typed = lock_password_edit->text();
    if (typed.isEmpty())
        return;
    const std::optional<PasswordHash> hash = parsed_password_hash(settings_password);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool right = hash && password_matches(*hash, typed);
    QGuiApplication::restoreOverrideCursor();
    lock_password_edit->clear();
    if (!right) {
        password_tries = after_wrong_try(password_tries, monotonic_ms());
        write_log(QStringLiteral("WARNING"), QStringLiteral("设置密码错误（连续第 %1 次）").arg(password_tries.wrong));
        update_lock_dialog();
        if (!lock_password_edit->isEnabled())
            lock_cancel_button->setFocus(Qt::OtherFocusReason);
        return;
    }
    password_tries = after_right_try();
    write_log(QStringLiteral("INFO"), QStringLiteral("设置密码正确"));
    const std::function<void()> run = std::move(lock_run);
    lock_run = nullptr;
    if (lock_action == LockedAction::OpenSettings) {
        // The page takes the keyboard, and gives it back, when it closes, to
        // the window that had it before the dialog.
        if (lock_keyboard_owner_before)
            keyboard_owner_before = lock_keyboard_owner_before;
        lock_window_before = nullptr;
        lock_keyboard_owner_before = 0;
    }
    lock_dialog->accept();
    if (run)
        run();
}

// Cancelled (Escape, "取消", the window's close) or accepted: the keyboard
// goes back to the window that had it, unless the action took it.
void Vorlix2::lock_dialog_closed()
{
    lock_run = nullptr;
    lock_wait_timer->stop();
    lock_password_edit->clear();
    if (lock_window_before && lock_window_before->isVisible()) {
        lock_window_before->activateWindow();
    } else if (lock_keyboard_owner_before) {
        x11_give_keyboard(lock_keyboard_owner_before);
    }
    lock_window_before = nullptr;
    lock_keyboard_owner_before = 0;
}

// The tray's rows show what the administrator does not allow.
void Vorlix2::update_locked_actions()
{
    settings_action->setEnabled(settings_page_open);
    settings_action->setText(settings_page_open ? tr("设置") : tr("设置（已由管理员关闭）"));
    quit_action->setEnabled(quit_allowed);
    quit_action->setText(quit_allowed ? tr("退出") : tr("退出（已由管理员禁用）"));
    mark_held_controls();
}
