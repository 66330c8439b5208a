#include "app/vorlix2.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <utility>

#include "persistence/file_write.h"
#include "persistence/log_text.h"
#include "persistence/timelist_text.h"

namespace {

const QString timelist_file = QStringLiteral("timelist");

// Unreadable lines named one by one in the log; the rest are counted in one line.
constexpr int named_unreadable_lines = 3;

// An editor saves in steps (truncate and write, or write a new file and
// rename it): the list is read once the file has been still for this long.
constexpr int settle_ms = 200;

} // namespace

void Vorlix2::read_timelist()
{
    if (!QFile::exists(timelist_file)) {
        // Made from the list in memory. Where it cannot be made, every load
        // says so, and the page lists the times that ring.
        timelist_unreadable = false;
        const QFileDevice::FileError error =
            write_timelist_bytes(timelist_file_text(timelist_file_bytes(timelist, timelist_lines), timelist_encoding));
        if (error != QFileDevice::NoError) {
            report_failure(tr("时间列表写入失败<br>错误代码：") + QString::number(error),
                           QStringLiteral("时间列表写入失败，错误代码：") + QString::number(error));
            show_times_in_memory();
        }
        return;
    }
    read_timelist_file(false);
}

void Vorlix2::read_timelist_file(bool changed_on_disk)
{
    QByteArray bytes;
    const QFileDevice::FileError code = read_file_whole(timelist_file, bytes);
    if (code != QFileDevice::NoError) {
        // Never written over until a read succeeds; the times in memory ring
        // on, and the page lists them.
        timelist_unreadable = true;
        timelist_read_error = code;
        timelist_stamp = timelist_file_stamp();
        // Noticed on disk, the failure is not the answer to anything the user
        // did just now: the log keeps it without a box.
        report_failure(tr("时间列表读取失败<br>错误代码：") + QString::number(code),
                       QStringLiteral("时间列表读取失败，错误代码：") + QString::number(code), !changed_on_disk);
        show_times_in_memory();
        watch_timelist();
        return;
    }
    timelist_unreadable = false;
    timelist_encoding = timelist_encoding_of(bytes);
    timelist_lines = split_timelist(timelist_text_of(bytes, timelist_encoding));
    timelist = times_of(timelist_lines);
    timelist_bytes = bytes;
    timelist_stamp = timelist_file_stamp();

    // An empty line says nothing worth a warning; any other text that is no
    // time is kept as it is and never starts a reminder. A file of many such
    // lines must not fill the log at every read.
    int unreadable = 0;
    for (int i = 0; i < timelist_lines.size(); ++i) {
        const QByteArray &text = timelist_lines.at(i).text;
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
    write_timelist_bytes(timelist_file_text(timelist_file_bytes(timelist, timelist_lines), timelist_encoding));
}

// The file replaced whole; only when every byte reached it do the list in
// memory and the settings page's list take the new lines, so that both always
// show what is on disk. A file that exists and could not be read is left
// alone: the failure of its read is the answer.
QFileDevice::FileError Vorlix2::write_timelist_bytes(const QByteArray &bytes)
{
    if (timelist_unreadable)
        return timelist_read_error;
    const QFileDevice::FileError error = write_file_whole(timelist_file, bytes);
    if (error == QFileDevice::NoError) {
        timelist_lines = split_timelist(timelist_text_of(bytes, timelist_encoding));
        timelist = times_of(timelist_lines);
        timelist_bytes = bytes;
        timelist_stamp = timelist_file_stamp();
        refresh_timelist_editor();
    }
    watch_timelist();
    return error;
}

// The page lists the times that ring: those in memory, while the file gives
// none (it could not be read, or not be made).
void Vorlix2::show_times_in_memory()
{
    timelist_lines = split_timelist(timelist_file_bytes(timelist, {}));
    refresh_timelist_editor();
}

QString Vorlix2::timelist_file_stamp() const
{
    const QFileInfo info(timelist_file);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

void Vorlix2::watch_timelist()
{
    watch_file(timelist_watcher, timelist_settle, timelist_file, settle_ms, &Vorlix2::timelist_changed_on_disk);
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
// the edits made meanwhile on the page are made on what it holds now.
void Vorlix2::timelist_changed_on_disk()
{
    take_timelist_changes();
    const QList<std::function<void()>> edits = std::exchange(pending_timelist_edits, {});
    for (const std::function<void()> &edit : edits)
        edit();
}

void Vorlix2::take_timelist_changes()
{
    const QString stamp = timelist_file_stamp();
    if (stamp == timelist_stamp) {
        watch_timelist();
        return; // untouched (a file that could not be read is tried again when it changes)
    }
    if (stamp.isEmpty()) {
        // Gone (an editor between its steps): nothing there to keep.
        timelist_unreadable = false;
        watch_timelist();
        return;
    }
    QByteArray bytes;
    if (!timelist_unreadable && read_file_whole(timelist_file, bytes) == QFileDevice::NoError &&
        bytes == timelist_bytes) {
        timelist_stamp = stamp; // touched, not changed
        watch_timelist();
        return;
    }
    read_timelist_file(true);
}

// Written less than the settle time ago: another program may be between its
// steps. (Something that is no file, or a change of mode only, is nothing to
// wait for.)
bool Vorlix2::timelist_settling() const
{
    const QFileInfo info(timelist_file);
    return info.isFile() && info.lastModified().msecsTo(QDateTime::currentDateTime()) < settle_ms;
}
