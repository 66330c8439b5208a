// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QFile>

#include "persistence/kept_line_file.h"
#include "persistence/line_file.h"
#include "persistence/timelist_text.h"

// What every keeper of a line file reports through and times by: the
// program's boxes, its log and its monotonic clock.
KeptFileOwner Vorlix2::kept_file_owner()
{
    KeptFileOwner owner;
    owner.report_failure = [this](const QString &box, const QString &log, bool show_box) {
        report_failure(box, log, show_box);
    };
    owner.log = [this](const QString &level, const QString &message) {
        write_log(level, message);
    };
    owner.monotonic_ms = [this] {
        return monotonic_ms();
    };
    return owner;
}

// The time list's keeper: the file watched, read again, edited in order
// (persistence/kept_line_file.h).
void Vorlix2::create_timelist_keeper()
{
    KeptFileTexts texts;
    texts.read_failed = QT_TRANSLATE_NOOP("Vorlix2", "时间列表读取失败<br>错误代码：");
    texts.write_failed = QT_TRANSLATE_NOOP("Vorlix2", "时间列表写入失败<br>错误代码：");
    texts.busy = QT_TRANSLATE_NOOP("Vorlix2", "时间列表正被其他程序写入，修改未保存");
    texts.changed = QStringLiteral("时间列表文件已更改，已重新读取！");
    texts.written = QStringLiteral("时间列表写入成功！");
    KeptFileOwner owner = kept_file_owner();
    owner.lines_read = [this](bool changed_on_disk) {
        take_timelist_lines(changed_on_disk);
    };
    // The administrator's times ring, whatever the file holds.
    owner.held = [this] {
        return timelist_held;
    };
    owner.read_failed = [this] {
        show_times_in_memory();
    };
    owner.lines_replaced = [this] {
        timelist = times_of(timelist_file.lines);
        refresh_timelist_editor();
    };
    owner.edit_failed = [this] {
        refresh_timelist_editor();
    };
    timelist_keeper = new KeptLineFile(timelist_file, texts, owner, this);
}

void Vorlix2::read_timelist()
{
    // The administrator's times: the file is neither read nor made
    // (persistence/policy.cpp).
    if (timelist_held) {
        timelist = policy_timelist;
        show_times_in_memory();
        return;
    }
    if (!QFile::exists(timelist_file.name)) {
        // Made from the list in memory. Where it cannot be made, every load
        // says so, and the page lists the times that ring.
        timelist_file.unreadable = false;
        timelist_file.stamp.clear();
        const Replaced written = timelist_keeper->write_text(timelist_file_bytes(timelist, timelist_file.lines));
        if (written.outcome == ReplaceOutcome::Raced) {
            // Another program made it meanwhile: its list is the one.
            timelist_keeper->read(false);
        } else if (written.outcome == ReplaceOutcome::Failed) {
            const char *failed = timelist_keeper->texts.write_failed;
            report_failure(timelist_keeper->box_text(failed, written.error),
                           timelist_keeper->log_text(failed, written.error));
            show_times_in_memory();
        }
        return;
    }
    timelist_keeper->read(false);
}

// The lines read: the times ring. An empty line says nothing worth a
// warning; any other text that is no time is kept as it is and never starts
// a reminder. A file of many such lines must not fill the log at every read.
void Vorlix2::take_timelist_lines(bool changed_on_disk)
{
    timelist = times_of(timelist_file.lines);
    log_unreadable_lines(
        timelist_file.lines, [](const QByteArray &text) { return !text.isEmpty() && !is_time_line(text); },
        QStringLiteral("时间列表中无法识别的行已原样保留："),
        QStringLiteral("时间列表中另有 %1 行无法识别，已原样保留"),
        [this](const QString &level, const QString &message) { write_log(level, message); });
    write_log(QStringLiteral("INFO"), changed_on_disk ? QStringLiteral("时间列表文件已更改，已重新读取！")
                                                      : QStringLiteral("时间列表读取成功！"));
    refresh_timelist_editor();
}

// The only writer of "timelist": the program writes the file when it changes
// the list itself (or makes the missing file), never on a settings save, so a
// hand edit is never overwritten from memory. Lines that are no time keep
// their place and bytes.
void Vorlix2::write_timelist()
{
    timelist_keeper->write_text(timelist_file_bytes(timelist, timelist_file.lines));
}

// The page lists the times that ring: those in memory, while the file gives
// none (it could not be read, or not be made).
void Vorlix2::show_times_in_memory()
{
    timelist_file.lines = split_lines(timelist_file_bytes(timelist, {}));
    refresh_timelist_editor();
}

// Shared with "config.ini" (persistence/config.cpp).
void Vorlix2::watch_file(QFileSystemWatcher *&watcher, QTimer *&settle, const QString &file, int settle_ms,
                         void (Vorlix2::*settled)())
{
    watch_file_settling(this, watcher, settle, file, settle_ms, [this, settled] { (this->*settled)(); });
}
