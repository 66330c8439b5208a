/*
 * Keeps one table of the settings stored in "config.ini" and derives the rest from it: two sorted
 * copies, the list of names and the completeness check. The table is built on the first call that
 * needs it, and each sorted copy is made from it on its own first use. Callers get references to
 * these lists, which live until the program ends and don't change.
 */
#include "persistence/config_keys.h"

#include <algorithm>

#include "settings/language_table.h"

namespace {

QList<ConfigKey> make_table()
{
    using K = ConfigKind;
    using Id = ConfigKeyId;
    // Columns are id, name, kind, default, read order, write order. Each order uses every number
    // from 1 to 22 once, so a new row takes the next free number in both. They differ in places:
    // block_show_times is read 5th but written 13th, which moves the seven keys after it up by
    // one.
    return {
        {Id::is_show_BigWindow, QStringLiteral("is_show_BigWindow"), K::Boolean, true, 1, 1},
        {Id::is_show_SmallWindow, QStringLiteral("is_show_SmallWindow"), K::Boolean, true, 2, 2},
        {Id::SmallWindow_on_top, QStringLiteral("SmallWindow_on_top"), K::Boolean, true, 3, 3},
        {Id::border_radius, QStringLiteral("border_radius"), K::Integer, 10, 4, 4},
        {Id::block_show_times, QStringLiteral("block_show_times"), K::Integer, 4, 5, 13},
        {Id::targetDateTime, QStringLiteral("targetDateTime"), K::DateTime, QStringLiteral("2025-06-30 00:00:00"), 6,
         5},
        {Id::SmallWindow_text, QStringLiteral("SmallWindow_text"), K::Text, QStringLiteral("距会考还剩："), 7, 6},
        {Id::SmallWindow_position, QStringLiteral("SmallWindow_position"), K::Integer, 1, 8, 7},
        {Id::SmallWindow_height, QStringLiteral("SmallWindow_height"), K::Integer, 50, 9, 8},
        {Id::BigWindow_text, QStringLiteral("BigWindow_text"), K::Text, QStringLiteral("距会考"), 10, 9},
        {Id::BigWindow_small_text, QStringLiteral("BigWindow_small_text"), K::Text, QStringLiteral("THE EXAM IN "), 11,
         10},
        {Id::remaining_days_to_play_countdown_sound, QStringLiteral("remaining_days_to_play_countdown_sound"),
         K::Integer, 30, 12, 11},
        {Id::remaining_days_to_play_heartbeat_sound, QStringLiteral("remaining_days_to_play_heartbeat_sound"),
         K::Integer, 14, 13, 12},
        {Id::update_interval, QStringLiteral("update_interval"), K::Integer, 1000, 14, 14},
        {Id::LanguageCodeList, QStringLiteral("LanguageCodeList"), K::TextList, builtin_language_codes(), 15, 15},
        {Id::LanguageNameList, QStringLiteral("LanguageNameList"), K::TextList, builtin_language_names(), 16, 16},
        {Id::language, QStringLiteral("language"), K::Text, QStringLiteral("zh-CN"), 17, 17},
        // Keys added later come after the first 17; a file without them
        // keeps their defaults, the behaviour before they existed.
        {Id::hold_in_fullscreen, QStringLiteral("hold_in_fullscreen"), K::Boolean, false, 18, 18},
        {Id::sound_volume, QStringLiteral("sound_volume"), K::Integer, 100, 19, 19},
        {Id::sound_muted, QStringLiteral("sound_muted"), K::Boolean, false, 20, 20},
        // The reminder on the primary screen alone, the bar on the primary
        // screen (a screen's name as the system gives it; empty: the primary).
        {Id::reminder_all_screens, QStringLiteral("reminder_all_screens"), K::Boolean, false, 21, 21},
        {Id::SmallWindow_screen, QStringLiteral("SmallWindow_screen"), K::Text, QString(), 22, 22},
    };
}

// The member pointer picks which order field to compare, so one function serves both lists.
// std::sort may swap equal elements, so the result is fixed only while the order numbers are
// unique.
QList<ConfigKey> sorted_by(int ConfigKey::*order)
{
    // A copy: sorting detaches it, and the shared table keeps its own order.
    QList<ConfigKey> keys = config_key_table();
    std::sort(keys.begin(), keys.end(),
              [order](const ConfigKey &a, const ConfigKey &b) { return a.*order < b.*order; });
    return keys;
}

} // namespace

const QList<ConfigKey> &config_key_table()
{
    static const QList<ConfigKey> table = make_table();
    return table;
}

// Sorted once: every save and every load walks one of the two.
const QList<ConfigKey> &config_keys_in_read_order()
{
    static const QList<ConfigKey> keys = sorted_by(&ConfigKey::read_order);
    return keys;
}

const QList<ConfigKey> &config_keys_in_write_order()
{
    static const QList<ConfigKey> keys = sorted_by(&ConfigKey::write_order);
    return keys;
}

QStringList config_key_names()
{
    QStringList names;
    for (const ConfigKey &key : config_keys_in_read_order())
        names.append(key.name);
    return names;
}

const QString &config_date_time_format()
{
    static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return format;
}

bool ini_holds_every_key(const QByteArray &ini)
{
    // A cut inside the last value, such as "sound_volume=10" from 100, would still show its key;
    // the missing line end gives it away. Empty input fails here too.
    if (!ini.endsWith('\n'))
        return false;
    QList<QByteArray> found;
    bool top_level = true;
    for (const QByteArray &raw : ini.split('\n')) {
        // Also drops the CR of a CR LF line end, without which "[General]" would not match below.
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            top_level = line == "[General]";
            continue;
        }
        const int equals = line.indexOf('=');
        // Needs at least one character before '='. The value isn't looked at, so "language="
        // counts as present.
        if (top_level && equals > 0)
            found.append(line.left(equals).trimmed());
    }
    // Names are compared without undoing key escapes, which holds while they use only letters,
    // digits and '_'. Extra or repeated keys do no harm.
    for (const ConfigKey &key : config_key_table())
        if (!found.contains(key.name.toUtf8()))
            return false;
    return true;
}
