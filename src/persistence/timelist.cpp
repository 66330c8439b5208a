#include "app/vorlix2.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "persistence/file_write.h"
#include "persistence/line_file.h"
#include "persistence/log_text.h"
#include "persistence/timelist_text.h"

namespace {

// Unreadable lines named one by one in the log; the rest are counted in one line.
constexpr int named_unreadable_lines = 3;

// An editor saves in steps (truncate and write, or write a new file and
// rename it): the list is read once the file has been still for this long,
// and nobody holds it open for writing.
constexpr int settle_ms = 200;

} // namespace

void Vorlix2::read_timelist()
{
    if (!QFile::exists(timelist_file.name)) {
        // Made from the list in memory. Where it cannot be made, every load
        // says so, and the page lists the times that ring.
        timelist_file.unreadable = false;
        timelist_file.stamp.clear();
        const Replaced written = write_timelist_text(timelist_file_bytes(timelist, timelist_file.lines));
        if (written.outcome == ReplaceOutcome::Raced) {
            // Another program made it meanwhile: its list is the one.
            read_timelist_file(false);
        } else if (written.outcome == ReplaceOutcome::Failed) {
            report_failure(tr("时间列表写入失败<br>错误代码：") + QString::number(written.error),
                           QStringLiteral("时间列表写入失败，错误代码：") + QString::number(written.error));
            show_times_in_memory();
        }
        return;
    }
    read_timelist_file(false);
}

void Vorlix2::read_timelist_file(bool changed_on_disk)
{
    const QFileDevice::FileError code = read_line_file(timelist_file);
    if (code != QFileDevice::NoError) {
        // Never written over until a read succeeds; the times in memory ring
        // on, and the page lists them.
        // Noticed on disk, the failure is not the answer to anything the user
        // did just now: the log keeps it without a box.
        report_failure(tr("时间列表读取失败<br>错误代码：") + QString::number(code),
                       QStringLiteral("时间列表读取失败，错误代码：") + QString::number(code), !changed_on_disk);
        show_times_in_memory();
        watch_timelist();
        return;
    }
    timelist = times_of(timelist_file.lines);

    // An empty line says nothing worth a warning; any other text that is no
    // time is kept as it is and never starts a reminder. A file of many such
    // lines must not fill the log at every read.
    int unreadable = 0;
    for (int i = 0; i < timelist_file.lines.size(); ++i) {
        const QByteArray &text = timelist_file.lines.at(i).text;
        if (timelist.at(i).isValid() || text.isEmpty())
            continue;
        if (++unreadable <= named_unreadable_lines)
            write_log(QStringLiteral("WARNING"),
                      QStringLiteral("时间列表中无法识别的行已原样保留：") + log_quoted_line(text));
    }
    if (unreadable > named_unreadable_lines)
        write_log(QStringLiteral("WARNING"),
                  QStringLiteral("时间列表中另有 %1 行无法识别，已原样保留").arg(unreadable - named_unreadable_lines));
    write_log(QStringLiteral("INFO"), changed_on_disk ? QStringLiteral("时间列表文件已更改，已重新读取！")
                                                      : QStringLiteral("时间列表读取成功！"));
    refresh_timelist_editor();
    watch_timelist();
}

// The only writer of "timelist": the program writes the file when it changes
// the list itself (or makes the missing file), never on a settings save, so a
// hand edit is never overwritten from memory. Lines that are no time keep
// their place and bytes.
void Vorlix2::write_timelist()
{
    write_timelist_text(timelist_file_bytes(timelist, timelist_file.lines));
}

// The file replaced whole, in the encoding it was read in, while it still
// holds what the lines were made from; only when every byte reached it do the
// list in memory and the settings page's list take the new lines, so that both
// always show what is on disk. A file that exists and could not be read is
// left alone: the failure of its read is the answer.
Replaced Vorlix2::write_timelist_text(const QByteArray &text)
{
    const Replaced written = replace_line_file(timelist_file, text);
    if (written.outcome == ReplaceOutcome::Written || written.outcome == ReplaceOutcome::Overtaken) {
        timelist = times_of(timelist_file.lines);
        refresh_timelist_editor();
    }
    watch_timelist();
    return written;
}

// The page lists the times that ring: those in memory, while the file gives
// none (it could not be read, or not be made).
void Vorlix2::show_times_in_memory()
{
    timelist_file.lines = split_lines(timelist_file_bytes(timelist, {}));
    refresh_timelist_editor();
}

void Vorlix2::watch_timelist()
{
    watch_file(timelist_watcher, timelist_settle, timelist_file.name, settle_ms, &Vorlix2::timelist_changed_on_disk);
}

// The file itself is watched, and the folder for an editor that replaces the
// file by renaming a new one over it (the old watch then follows the old file).
void Vorlix2::watch_file(QFileSystemWatcher *&watcher, QTimer *&settle, const QString &file, int settle_ms,
                         void (Vorlix2::*settled)())
{
    if (!watcher) {
        watcher = new QFileSystemWatcher(this);
        settle = new QTimer(this);
        settle->setSingleShot(true);
        settle->setInterval(settle_ms);
        connect(settle, &QTimer::timeout, this, settled);
        QTimer *timer = settle;
        const auto start = [timer] {
            timer->start();
        };
        connect(watcher, &QFileSystemWatcher::fileChanged, this, start);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, start);
    }
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    if (QFile::exists(file))
        watcher->addPath(file);
    if (watcher->directories().isEmpty())
        watcher->addPath(QStringLiteral("."));
}

// The file has been still for the settle time: it is read if it changed, and
// the edits made meanwhile on the page are made on what it holds now. While
// another program still writes it, it is waited for (within the limit; then
// what is there is read, and the edits fail).
void Vorlix2::timelist_changed_on_disk()
{
    if (!pending_timelist_edits.isEmpty()) {
        make_timelist_edits();
        return;
    }
    // The watcher's own settle time has passed since the last change seen;
    // only a program that still holds the file open is waited for.
    if (line_file_busy(timelist_file, 0) && wait_for_timelist())
        return;
    timelist_waiting_since = -1;
    take_timelist_changes();
}

// A change on disk is read; the lines another program left in a file that a
// write of the program replaced are taken as the list, for the edit to be
// made again on them. `look_at_bytes`: the bytes are compared even where the
// stamp says nothing changed (a write refused as raced).
void Vorlix2::take_timelist_changes(bool look_at_bytes)
{
    switch (line_file_change(timelist_file, look_at_bytes)) {
    case DiskChange::None:
        if (take_overtaken_lines(timelist_file)) {
            timelist = times_of(timelist_file.lines);
            write_log(QStringLiteral("INFO"), QStringLiteral("时间列表文件已更改，已重新读取！"));
            refresh_timelist_editor();
        }
        watch_timelist(); // untouched (a file that could not be read is tried again when it changes)
        return;
    case DiskChange::Gone:
        // Gone (an editor between its steps, or removed): nothing there to
        // keep, and a write makes it anew.
        timelist_file.unreadable = false;
        timelist_file.stamp.clear();
        timelist_file.overtaken.reset();
        watch_timelist();
        return;
    case DiskChange::Changed:
        read_timelist_file(true);
        return;
    }
}

// Another program may be between the steps of its write: it holds the file
// open for writing, or changed it less than the settle time ago.
bool Vorlix2::timelist_settling()
{
    return line_file_busy(timelist_file, settle_ms);
}
