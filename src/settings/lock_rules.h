// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include "settings/lock_hash.h"

// The teacher's lock: which of the tray's actions ask for the settings
// password, and how wrong tries are slowed. Pure decisions; the main object
// feeds them what it holds and its monotonic clock.

// Everything the tray (and the floating bar's menu, and a second start)
// offers. The reminders themselves are no action here: they come and go for
// everyone.
enum class LockedAction {
    OpenSettings,    // "设置", the icon's left click, a second start, the welcome page's "开始"
    Refresh,         // "刷新"
    StartAtLogin,    // "开机启动"
    QuietReminders,  // the rows of "暂停提醒"
    ResumeReminders, // "恢复提醒"
    Quit,            // "退出"
};

// What the administrator's settings allow; both true unless a policy says
// otherwise.
struct LockConditions
{
    PasswordRecord password = PasswordRecord::None;
    bool quit_allowed = true;
    bool settings_page_open = true; // the page may be opened by users at all
    bool settings_page_up = false;  // the page is on screen: it was opened with the password
};

enum class LockVerdict {
    Go,              // runs at once
    AskPassword,     // runs once the password is given
    PasswordDamaged, // asks, but no password can be checked: the stored value is no hash
    Refused,         // the administrator does not allow it
};

// Only the actions that change what students may not change ask: "刷新" and
// "恢复提醒" go for everyone. While the settings page is up (it was opened
// with the password) nothing asks again.
LockVerdict lock_verdict(LockedAction action, const LockConditions &conditions);

// Wrong tries in a row, and the monotonic time before which no new try is
// taken. After the k-th wrong try the next one waits 2^(k-1) seconds (1, 2,
// 4, …), at most wrong_try_max_wait_ms; a right password starts the count
// again. Kept for the life of the process, whether or not the dialog stays
// open.
struct PasswordTries
{
    int wrong = 0;
    qint64 next_try_ms = 0;
};

constexpr qint64 wrong_try_max_wait_ms = 60 * 1000;

// The wait after `wrong` wrong tries in a row (0 for none).
qint64 wrong_try_wait_ms(int wrong);

// The time left, on the same clock, before a try is taken (0: now).
qint64 try_wait_left_ms(const PasswordTries &tries, qint64 now_ms);

PasswordTries after_wrong_try(const PasswordTries &tries, qint64 now_ms);
PasswordTries after_right_try();
