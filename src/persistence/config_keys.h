// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include "persistence/config_text.h"

class QWidget;
class Vorlix2;

// How a value read from a source is checked before its member takes it.
enum class ConfigCheck {
    AsRead,    // a bool, an int or a list as read
    Clamped,   // an int brought into [minimum, maximum]
    Low16Bits, // an int of which a 16-bit member keeps the low 16 bits
    Fitted,    // a text cut to at most `maximum` characters
    DateTime,  // a text in config_date_time_format(), parsed as local time
};

// One setting of "config.ini": the key, how the file stores it, its default,
// how a value from any source is checked, its member and its control. Every
// load, save, merge of a hand edit and test takes the settings from the one
// table below; a new setting is a row there, its member in the class and its
// control (CONTRIBUTING.md, "Adding a setting", has the recipe).
struct ConfigKey
{
    QString name;
    ConfigKind kind;
    QVariant default_value; // in its stored form
    int read_order;         // from 1: the load takes the keys in this order
    int write_order;        // from 1: a new file gets them in this order where QSettings keeps it
    ConfigCheck check = ConfigCheck::AsRead;
    int minimum = 0;
    int maximum = 0;

    // The member, in its own form (bool, int, QString, QStringList, QDateTime),
    // and the member taking a checked value.
    QVariant (*member)(const Vorlix2 &w) = nullptr;
    void (*take)(Vorlix2 &w, const QVariant &checked) = nullptr;
    // The control shows the member and what the value governs follows, as a
    // load does it (none: the load's language step shows it, or no control).
    void (*show)(Vorlix2 &w) = nullptr;
    // The control's change to its handler, which stores, applies and saves.
    void (*connect)(Vorlix2 &w) = nullptr;
    // The widgets a value set elsewhere (an administrator's) locks.
    QList<QWidget *> (*controls)(const Vorlix2 &w) = nullptr;
};

// Every key of the file, once, in table (read) order.
const QList<ConfigKey> &config_key_table();
// The row of a key; nullptr for a key the program does not know.
const ConfigKey *config_key(QStringView name);

// The settings only an administrator gives (persistence/policy_source.h):
// rows as above, for members that "config.ini" never holds: "退出" allowed
// (allow_quit) and the settings page open to users (settings_page_open).
const QList<ConfigKey> &administrator_key_table();

const QList<ConfigKey> &config_keys_in_read_order();
const QList<ConfigKey> &config_keys_in_write_order();
QStringList config_key_names(); // in read order

const QString &config_date_time_format();

// A value of `key` from any source, in the stored form (what ini_value_as
// reads from "config.ini", or a text, a number or a list from elsewhere), as
// its member takes it: checked as the row says. An invalid QVariant when it
// cannot be taken (no number for a number, no date-time for the target, a
// list for a single value); the caller keeps the member and says so.
QVariant config_member_value(const ConfigKey &key, const QVariant &stored);

// A member's value in the stored form of its key (a date-time as its text).
QVariant config_stored_form(const ConfigKey &key, const QVariant &member);
