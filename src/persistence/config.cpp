#include "app/vorlix2.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include "app/start_up_stages.h"
#include "persistence/config_format.h"
#include "persistence/config_keys.h"
#include "persistence/config_text.h"
#include "persistence/file_write.h"

namespace {

const QString config_file = QStringLiteral("config.ini");

// No system names a screen with more characters than this.
constexpr int screen_name_max_length = 256;
// What the settings page's line edits hold at most (QLineEdit's maxLength).
constexpr int text_max_length = 32767;
// As for "timelist": an editor saves in steps, and another program may write
// for a while; the file is read once it has been still this long.
constexpr int config_settle_ms = 200;

// A text is kept to what its line edit can hold (text_max_length). The
// settings page could never show or keep more, and a longer text (a file edited
// by hand, a paste gone wrong) costs text layout in every tick of the bar and at
// every reminder start: a mebibyte stalls the program for many seconds.
QString fitted(QString text, int max_length)
{
    if (text.size() <= max_length)
        return text;
    // Never keep half of a surrogate pair.
    if (max_length > 0 && text.at(max_length - 1).isHighSurrogate())
        --max_length;
    text.truncate(max_length);
    return text;
}

// A member in the form the file stores it.
QVariant stored_value(const Vorlix2 &w, ConfigKeyId id)
{
    using Id = ConfigKeyId;
    switch (id) {
    case Id::is_show_BigWindow:
        return w.is_show_BigWindow;
    case Id::is_show_SmallWindow:
        return w.is_show_SmallWindow;
    case Id::SmallWindow_on_top:
        return w.SmallWindow_on_top;
    case Id::border_radius:
        return w.border_radius;
    case Id::block_show_times:
        return static_cast<int>(w.block_show_times);
    case Id::targetDateTime:
        return w.targetDateTime.toString(config_date_time_format());
    case Id::SmallWindow_text:
        return w.SmallWindow_text;
    case Id::SmallWindow_position:
        return static_cast<int>(w.SmallWindow_position);
    case Id::SmallWindow_height:
        return static_cast<int>(w.SmallWindow_height);
    case Id::BigWindow_text:
        return w.BigWindow_text;
    case Id::BigWindow_small_text:
        return w.BigWindow_small_text;
    case Id::remaining_days_to_play_countdown_sound:
        return w.remaining_days_to_play_countdown_sound;
    case Id::remaining_days_to_play_heartbeat_sound:
        return w.remaining_days_to_play_heartbeat_sound;
    case Id::update_interval:
        return static_cast<int>(w.update_interval);
    case Id::LanguageCodeList:
        return w.LanguageCodeList;
    case Id::LanguageNameList:
        return w.LanguageNameList;
    case Id::language:
        return w.language_kept.isEmpty() ? w.language : w.language_kept;
    case Id::hold_in_fullscreen:
        return w.hold_in_fullscreen;
    case Id::sound_volume:
        return w.sound_volume;
    case Id::sound_muted:
        return w.sound_muted;
    case Id::reminder_all_screens:
        return w.reminder_all_screens;
    case Id::SmallWindow_screen:
        return w.SmallWindow_screen;
    }
    return QVariant();
}

// Puts a value read by ini_value_as into its member. Returns false for a
// date-time that does not parse, whose member is then left as it was.
bool take_stored_value(Vorlix2 &w, ConfigKeyId id, const QVariant &value)
{
    using Id = ConfigKeyId;
    // 16-bit members keep the low 16 bits of whatever integer the file holds.
    const auto low_16 = [&value] {
        return static_cast<quint16>(value.toInt());
    };
    switch (id) {
    case Id::is_show_BigWindow:
        w.is_show_BigWindow = value.toBool();
        break;
    case Id::is_show_SmallWindow:
        w.is_show_SmallWindow = value.toBool();
        break;
    case Id::SmallWindow_on_top:
        w.SmallWindow_on_top = value.toBool();
        break;
    case Id::border_radius:
        w.border_radius = value.toInt();
        break;
    case Id::block_show_times:
        w.block_show_times = low_16();
        break;
    case Id::targetDateTime: {
        const QDateTime parsed = QDateTime::fromString(value.toString(), config_date_time_format());
        if (!parsed.isValid())
            return false;
        w.targetDateTime = parsed;
        break;
    }
    case Id::SmallWindow_text:
        w.SmallWindow_text = fitted(value.toString(), text_max_length);
        break;
    case Id::SmallWindow_position:
        w.SmallWindow_position = low_16();
        break;
    case Id::SmallWindow_height:
        w.SmallWindow_height = low_16();
        break;
    case Id::BigWindow_text:
        w.BigWindow_text = fitted(value.toString(), text_max_length);
        break;
    case Id::BigWindow_small_text:
        w.BigWindow_small_text = fitted(value.toString(), text_max_length);
        break;
    case Id::remaining_days_to_play_countdown_sound:
        w.remaining_days_to_play_countdown_sound = value.toInt();
        break;
    case Id::remaining_days_to_play_heartbeat_sound:
        w.remaining_days_to_play_heartbeat_sound = value.toInt();
        break;
    case Id::update_interval:
        w.update_interval = low_16();
        break;
    case Id::LanguageCodeList:
        w.LanguageCodeList = value.toStringList();
        break;
    case Id::LanguageNameList:
        w.LanguageNameList = value.toStringList();
        break;
    case Id::language:
        w.language = value.toString();
        break;
    case Id::hold_in_fullscreen:
        w.hold_in_fullscreen = value.toBool();
        break;
    case Id::sound_volume:
        // Clamped here: the spin box would clamp a hand-edited value without
        // telling its handler when it shows that value already.
        w.sound_volume = qBound(0, value.toInt(), 100);
        break;
    case Id::sound_muted:
        w.sound_muted = value.toBool();
        break;
    case Id::reminder_all_screens:
        w.reminder_all_screens = value.toBool();
        break;
    case Id::SmallWindow_screen:
        // A screen's name is short; a longer text names none.
        w.SmallWindow_screen = fitted(value.toString(), screen_name_max_length);
        break;
    }
    return true;
}

// The configuration as QSettings writes it, made in memory (no scratch file
// of QSettings', no temporary folder).
QByteArray config_file_text(const Vorlix2 &w)
{
    QList<QPair<QString, QVariant>> values;
    for (const ConfigKey &key : config_keys_in_write_order())
        values.append({key.name, stored_value(w, key.id)});
    return ini_text(values);
}

} // namespace

void Vorlix2::load_config()
{
    read_config(ConfigRead::Load);
}

// A load takes the whole file. A merge, before a save, takes only the keys
// whose members nobody changed since the file was last read or written, so
// that a hand edit made meanwhile is kept beside the change being saved; it
// starts no reminder and reads no time list.
void Vorlix2::read_config(ConfigRead how)
{
    const bool merge = how == ConfigRead::Merge;
    const bool file_present = QFile::exists(config_file);
    if (!file_present && (merge || !settings_in_memory_only)) {
        config_unreadable = false; // nothing there to keep
        if (!merge)
            show_welcome_page();
    } else {
        // A control changed below runs its handler, whose save would write
        // the members out before the rest of this load (the time list first
        // of all) has read what the user edited: a load saves nothing. (A
        // Refresh chosen while a box of this load is open nests a load.)
        const bool outer_load = config_loading;
        config_loading = true;
        // Without a file (a folder that keeps none) the members stay as they
        // are and only the controls are set from them.
        QSettings::Status status = QSettings::NoError;
        QHash<QString, QByteArray> stored;
        QByteArray bytes;
        if (file_present) {
            if (read_file_whole(config_file, bytes) == QFileDevice::NoError)
                stored = ini_top_level_values(bytes);
            else
                status = QSettings::AccessError;
        }

        // The bar shown again when the file turns it on (a Refresh after a
        // hand edit); at the first load the entry point shows it.
        const bool bar_was_enabled = is_show_SmallWindow;
        // Every key goes into its member. A key
        // missing from the file keeps its member; so does a value that cannot
        // be read, with a warning naming the key.
        bool target_invalid = false;
        QStringList unreadable_keys;
        QStringList taken;
        for (const ConfigKey &key : config_keys_in_read_order()) {
            const auto found = stored.constFind(key.name);
            if (found == stored.constEnd())
                continue;
            const QVariant member = stored_value(*this, key.id);
            if (merge && member != config_base.value(key.name, member))
                continue; // just changed on the page: the change is what is saved
            taken.append(key.name);
            const QVariant value = ini_value_as(key.kind, found.value());
            if (!value.isValid() && key.kind != ConfigKind::DateTime) {
                unreadable_keys.append(key.name);
                continue;
            }
            if (!take_stored_value(*this, key.id, value)) {
                target_invalid = true;
                targetDateTime = QDateTime::currentDateTime().addDays(1);
            }
        }
        for (const QString &key : std::as_const(unreadable_keys))
            write_log(QStringLiteral("WARNING"), QStringLiteral("配置项 %1 的值无法读取，已保留原值").arg(key));

        // What the members hold now takes effect, whether or not the settings
        // page was ever built; a built page shows it after the language.
        if (!is_show_SmallWindow)
            set_bar_visible(false);
        else if (!bar_was_enabled)
            set_bar_visible(true);
        apply_bar_layer();
        apply_bar_radius();
        apply_bar_height();
        if (target_invalid)
            write_log(QStringLiteral("WARNING"), QStringLiteral("目标时间无效，已设置为默认值：明天"));
        BigWindow_text_label->setText(BigWindow_text);
        apply_sound_volume();
        follow_reminder_all_screens();

        start_up_stage_done("first load");
        fill_language_combo();
        start_up_stage_done("language scan");
        select_configured_language();
        keep_language_without_file(!merge);
        switch_language();
        show_settings_values();

        // What the file holds now, key by key, in the form a later merge
        // compares the members with (a value the load bounded counts as
        // read: only the user's own changes are kept over a hand edit).
        for (const ConfigKey &key : config_key_table())
            if (!merge || taken.contains(key.name))
                config_base.insert(key.name, stored_value(*this, key.id));
        config_unreadable = file_present && status != QSettings::NoError;
        if (file_present)
            config_stamp = config_file_stamp();
        if (!config_unreadable)
            config_bytes = bytes;
        watch_config();

        if (merge) {
            // A failed merge says nothing here: the save that follows fails
            // and says so.
            if (!config_unreadable)
                write_log(QStringLiteral("INFO"), QStringLiteral("配置文件已更改，已重新读取！"));
        } else if (status != QSettings::NoError) {
            report_failure(tr("配置文件读取失败<br>错误代码：") + QString::number(status),
                           QStringLiteral("配置文件读取失败，错误代码：") + QString::number(status));
        } else if (file_present) {
            write_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！"));
        }
        if (!merge)
            read_timelist();
        // A value the load bounded is saved with the next change; the load
        // itself writes nothing.
        config_loading = outer_load;
    }
    if (!merge && is_show_BigWindow) {
        now = current_date_time();
        offer_reminder();
    }
}

// Every save writes the whole file. A hand edit made since the file was last
// read or written is read first (a merge), so that the save keeps it; a file
// still being written by another program is waited for until it has been
// still for the settle time, and the settle timer saves.
void Vorlix2::save_config()
{
    if (config_loading || config_save_pending)
        return;
    if (config_changed_on_disk()) {
        if (config_settling()) {
            config_save_pending = true;
            watch_config();
            if (!config_settle->isActive())
                config_settle->start();
            return;
        }
        read_config(ConfigRead::Merge);
    } else if (config_unreadable) {
        read_config(ConfigRead::Merge); // tried again before the save gives up
    }
    write_config();
}

void Vorlix2::write_config()
{
    // No "config.ini" yet: the first start's save, or one in a folder where
    // the first start could keep none.
    const bool first_file = !QFile::exists(config_file);
    QSettings::Status status = QSettings::AccessError;
    // A file that exists and could not be read is never written over.
    if (!config_unreadable) {
        const QByteArray bytes = config_file_text(*this);
        if (write_file_whole(config_file, bytes) == QFileDevice::NoError) {
            status = QSettings::NoError;
            remember_config_as_written(bytes);
        }
    }
    if (status == QSettings::NoError) {
        save_failure_shown = false;
        settings_in_memory_only = false;
        write_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！"));
        return;
    }
    // One box for a run of failures (a field typed into while the file
    // cannot be written fails at every keystroke); every failure is logged.
    // The flag is set before the box, whose event loop may run another save.
    const bool show_box = !save_failure_shown;
    save_failure_shown = true;
    if (first_file && !settings_in_memory_only) {
        settings_in_memory_only = true;
        report_failure(tr("无法在此文件夹中保存设置，本次运行使用当前设置<br>错误代码：") + QString::number(status),
                       QStringLiteral("无法在此文件夹中保存设置，本次运行使用当前设置，错误代码：") +
                           QString::number(status),
                       show_box);
        return;
    }
    report_failure(tr("配置文件写入失败<br>错误代码：") + QString::number(status),
                   QStringLiteral("配置文件写入失败，错误代码：") + QString::number(status), show_box);
}

void Vorlix2::remember_config_as_written(const QByteArray &bytes)
{
    config_bytes = bytes;
    config_stamp = config_file_stamp();
    config_unreadable = false;
    for (const ConfigKey &key : config_key_table())
        config_base.insert(key.name, stored_value(*this, key.id));
    watch_config();
}

QString Vorlix2::config_file_stamp() const
{
    const QFileInfo info(config_file);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

// Whether "config.ini" holds something else than the program last read or
// wrote. A touch (the same bytes) is no change; a file gone is none either:
// the save makes it anew.
bool Vorlix2::config_changed_on_disk()
{
    const QString stamp = config_file_stamp();
    if (stamp == config_stamp || stamp.isEmpty())
        return false;
    QByteArray bytes;
    if (!config_unreadable && read_file_whole(config_file, bytes) == QFileDevice::NoError && bytes == config_bytes) {
        config_stamp = stamp;
        return false;
    }
    return true;
}

// Written less than the settle time ago: another program may be between its
// steps. (Something that is no file, or a change of mode only, is nothing to
// wait for.)
bool Vorlix2::config_settling() const
{
    const QFileInfo info(config_file);
    return info.isFile() && info.lastModified().msecsTo(QDateTime::currentDateTime()) < config_settle_ms;
}

void Vorlix2::watch_config()
{
    watch_file(config_watcher, config_settle, config_file, config_settle_ms, &Vorlix2::config_settled);
}

// The file has been still for the settle time. A save that waited for it
// reads the file again and saves; a file that could not be read is tried
// again when it changes (its mode given back, a cloud file fetched).
void Vorlix2::config_settled()
{
    if (!config_save_pending) {
        if (config_unreadable && config_changed_on_disk())
            read_config(ConfigRead::Merge);
        return;
    }
    config_save_pending = false;
    if (config_changed_on_disk() || config_unreadable)
        read_config(ConfigRead::Merge);
    write_config();
}
