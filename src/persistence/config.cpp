// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QTimer>

#include "app/start_up_stages.h"
#include "persistence/config_format.h"
#include "persistence/config_keys.h"
#include "persistence/config_text.h"
#include "persistence/file_write.h"

namespace {

const QString config_file = QStringLiteral("config.ini");

// As for "timelist": an editor saves in steps, and another program may write
// for a while; the file is read once it has been still this long.
constexpr int config_settle_ms = 200;

} // namespace

void Vorlix2::take_config_defaults()
{
    for (const QList<ConfigKey> *table : {&config_key_table(), &administrator_key_table()})
        for (const ConfigKey &key : *table)
            key.take(*this, config_member_value(key, key.default_value));
}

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
    // The administrator's values first: they decide which keys the file
    // gives (persistence/policy.cpp).
    if (!merge)
        apply_policy();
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
        IniFile ini;
        QByteArray bytes;
        if (file_present) {
            if (read_file_whole(config_file, bytes) == QFileDevice::NoError)
                ini = parsed_ini(bytes);
            else
                status = QSettings::AccessError;
        }
        const IniDialect dialect = native_ini_dialect();

        // The bar shown again when the file turns it on (a Refresh after a
        // hand edit); at the first load the entry point shows it.
        const bool bar_was_enabled = is_show_SmallWindow;
        // Every key goes into its member before any control is touched. A key
        // missing from the file keeps its member; so does a value that cannot
        // be read, with a warning naming the key (the target becomes
        // tomorrow). A key held elsewhere keeps what its source gave.
        QStringList taken;
        for (const ConfigKey &key : config_keys_in_read_order()) {
            const IniLine *line = ini.entry(key.name, dialect);
            if (!line || config_keys_held_elsewhere.contains(key.name))
                continue;
            const QVariant member = config_stored_form(key, key.member(*this));
            if (merge && member != config_base.value(key.name, member))
                continue; // just changed on the page: the change is what is saved
            taken.append(key.name);
            const QVariant value = config_member_value(key, ini_value_as(key.kind, ini.value(*line)));
            if (value.isValid()) {
                key.take(*this, value);
            } else if (key.kind == ConfigKind::DateTime) {
                key.take(*this, QDateTime::currentDateTime().addDays(1));
                write_log(QStringLiteral("WARNING"), QStringLiteral("目标时间无效，已设置为默认值：明天"));
            } else {
                write_log(QStringLiteral("WARNING"),
                          QStringLiteral("配置项 %1 的值无法读取，已保留原值").arg(key.name));
            }
        }

        // What the members hold now takes effect, whether or not the settings
        // page was ever built; a built page shows it after the language.
        apply_loaded_settings(bar_was_enabled);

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
                config_base.insert(key.name, config_stored_form(key, key.member(*this)));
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
        if (!merge) {
            read_timelist();
            read_countdowns();
        }
        // A value the load bounded is saved with the next change; the load
        // itself writes nothing.
        config_loading = outer_load;
    }
    if (!merge && is_show_BigWindow) {
        now = current_date_time();
        offer_reminder();
    }
}

// A save changes the lines of the keys whose values changed and adds those
// the file lacks; every other line stays as the user wrote it. A hand edit
// made since the file was last read or written is read first (a merge), so
// that the save keeps it; a file still being written by another program is
// waited for until it has been still for the settle time, and the settle
// timer saves.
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
        // A key held elsewhere keeps whatever line the file has for it.
        QList<IniSetting> settings;
        for (const ConfigKey &key : config_keys_in_write_order())
            if (!config_keys_held_elsewhere.contains(key.name))
                settings.append({key.name, key.kind, config_stored_form(key, key.member(*this))});
        const QByteArray bytes = ini_text_keeping(first_file ? QByteArray() : config_bytes, settings);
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
        config_base.insert(key.name, config_stored_form(key, key.member(*this)));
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
