// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/lock_rules.h"

#include <limits>

// Decides whether an action may run and how long wrong password tries have to wait, from the
// arguments alone. The try functions change nothing in place: the caller asks try_wait_left_ms
// before a try, then replaces its record with the one after_wrong_try or after_right_try returns.
LockVerdict lock_verdict(LockedAction action, const LockConditions &conditions)
{
    switch (action) {
    case LockedAction::Refresh:
    case LockedAction::ResumeReminders:
        return LockVerdict::Go;
    case LockedAction::Quit:
        if (!conditions.quit_allowed)
            return LockVerdict::Refused;
        break;
    case LockedAction::OpenSettings:
        if (!conditions.settings_page_open)
            return LockVerdict::Refused;
        break;
    case LockedAction::StartAtLogin:
    case LockedAction::QuietReminders:
        break;
    }
    // This comes after the refusals, so an open page skips the password but does not lift a ban on
    // quitting.
    if (conditions.settings_page_up)
        return LockVerdict::Go;
    switch (conditions.password) {
    case PasswordRecord::None:
        return LockVerdict::Go;
    case PasswordRecord::Usable:
        return LockVerdict::AskPassword;
    case PasswordRecord::Broken:
        return LockVerdict::PasswordDamaged;
    }
    return LockVerdict::PasswordDamaged;
}

qint64 wrong_try_wait_ms(int wrong)
{
    if (wrong <= 0)
        return 0;
    // 2^(k-1) s reaches the limit long before the shift could overflow.
    if (wrong > 16)
        return wrong_try_max_wait_ms;
    // The sixth wrong try gives 1000 << 5 = 32000 ms; the seventh would give 64000 and is cut to
    // 60000.
    return qMin(wrong_try_max_wait_ms, qint64(1000) << (wrong - 1));
}

qint64 try_wait_left_ms(const PasswordTries &tries, qint64 now_ms)
{
    if (tries.next_try_ms <= now_ms)
        return 0;
    // A clock that went back (it should not: it is monotonic) waits no longer
    // than the longest wait.
    return qMin(tries.next_try_ms - now_ms, wrong_try_max_wait_ms);
}

PasswordTries after_wrong_try(const PasswordTries &tries, qint64 now_ms)
{
    PasswordTries next;
    // The count stops at the largest int, since adding one there would overflow.
    next.wrong = tries.wrong < std::numeric_limits<int>::max() ? tries.wrong + 1 : tries.wrong;
    next.next_try_ms = now_ms + wrong_try_wait_ms(next.wrong);
    return next;
}

PasswordTries after_right_try()
{
    return PasswordTries{};
}
