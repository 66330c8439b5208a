// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

#include "countdown/countdowns.h"
#include "persistence/config_keys.h"
#include "persistence/policy_source.h"

// The administrator's values (persistence/policy_source.h) against the table
// of settings: which key each names and whether it is a value of that key.
// An administrator's value is taken as it was set or not at all: where
// "config.ini" has a value clamped, cut or read loosely, a policy's is refused
// (a WARNING and the user's own value), so that nobody believes a setting is
// in force that is not.

// The reminder times, which "timelist" holds for the user: a list of times
// of day.
const QString &policy_timelist_key();

// The countdowns after the first, which the file "countdowns" holds for the
// user (the first is config.ini's, and its keys are keys of their own).
const QString &policy_countdowns_key();

// The row a source's key names, in the table of "config.ini" or the
// administrator's own; nullptr for any other name (policy_timelist_key and
// policy_countdowns_key too).
// The registry's names count in any case, the file's as written.
const ConfigKey *policy_key(const QString &name, Qt::CaseSensitivity names);

// The key's name as the program spells it, for any key a source may set:
// a row's, policy_timelist_key() or policy_countdowns_key(); empty for an
// unknown one.
QString policy_key_name(const QString &name, Qt::CaseSensitivity names);

// `value` as the member of `key` takes it; an invalid QVariant when it is no
// such value as it stands:
// - a boolean is 1 or 0 (REG_DWORD, what Group Policy writes), or the text
//   true, false, 1 or 0 in any case;
// - a number is a REG_DWORD or REG_QWORD, or decimal digits with an optional
//   sign, within 32 bits and within the row's range (never clamped);
// - a text is a text (REG_SZ), no longer than the row keeps;
// - the target date is a text in config_date_time_format();
// - a list is a list (REG_MULTI_SZ, or an INI list), or one text.
QVariant policy_member_value(const ConfigKey &key, const PolicyValue &value);

// The reminder times: every item a time of day as "timelist" writes one
// ("hh:mm:ss", or "hh:mm"), sorted, each once. nullopt when any item is no
// time (the whole list is refused, not the one item). An empty list is no
// listed time at all.
std::optional<QList<QTime>> policy_times(const PolicyValue &value);

// The countdowns: every item one countdown as the file "countdowns" writes a
// line, its target ("yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm" or
// "yyyy-MM-dd") and then up to three texts, each after a TAB (in an INI list
// the escape \t, as QSettings writes it, or a TAB itself). In their order.
// nullopt when any item is none (a note, a blank item, a fourth text, a line
// end in a text): the whole list is refused, not the one item. An empty list
// is no countdown after the first.
std::optional<QList<Countdown>> policy_countdowns(const PolicyValue &value);

// What the log's line at start says: the keys, in their order, joined.
QString policy_keys_text(const QStringList &keys);
