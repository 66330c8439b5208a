#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// How a key's value is stored in "config.ini" and what its member holds.
enum class ConfigKind {
    Boolean,  // bool, stored as true or false
    Integer,  // 32-bit signed; a 16-bit member keeps its low 16 bits
    DateTime, // text "yyyy-MM-dd hh:mm:ss"
    Text,
    TextList,
};

// The members that "config.ini" holds, one per key.
enum class ConfigKeyId {
    is_show_BigWindow,
    is_show_SmallWindow,
    SmallWindow_on_top,
    border_radius,
    block_show_times,
    targetDateTime,
    SmallWindow_text,
    SmallWindow_position,
    SmallWindow_height,
    BigWindow_text,
    BigWindow_small_text,
    remaining_days_to_play_countdown_sound,
    remaining_days_to_play_heartbeat_sound,
    update_interval,
    LanguageCodeList,
    LanguageNameList,
    language,
    // Added after the original keys; a file without them reads as before.
    hold_in_fullscreen,
    sound_volume,
    sound_muted,
    reminder_all_screens,
    SmallWindow_screen,
};

struct ConfigKey
{
    ConfigKeyId id;
    QString name;
    ConfigKind kind;
    QVariant default_value; // in its stored form
    int read_order;         // from 1: the load takes the keys in this order
    int write_order;        // from 1: the save writes them in this order
};

// Every key of the file, once: the load, the save, the check that a saved file
// is complete and the tests all take the keys from here.
const QList<ConfigKey> &config_key_table();

const QList<ConfigKey> &config_keys_in_read_order();
const QList<ConfigKey> &config_keys_in_write_order();
QStringList config_key_names(); // in read order

const QString &config_date_time_format();

// Whether an INI text as QSettings writes it ends with a line end and holds
// every key in its top-level section: what a write cut short does not.
bool ini_holds_every_key(const QByteArray &ini);
