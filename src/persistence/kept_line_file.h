// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "persistence/line_file.h"

class QFileSystemWatcher;
class QTimer;

// A file of lines the program keeps for the user ("timelist", "countdowns")
// as it runs: watched, read again once a change on disk has settled, and
// edited in the order the edits came, each made on what the file holds at
// that moment. An edit waits while another program writes the file (it holds
// it open for writing, or changed it less than the settle time ago), for
// wait_limit_ms at most; it is made again when the file changed between the
// read and the replacement, or on what a program that wrote into the replaced
// file left there. A file that could not be read is never written over; a
// write that fails is reported with a box and an ERROR line. The keeping of
// the bytes themselves is persistence/line_file.h's.

// The texts of one file. The three failures are the sources of messages in
// the main object's translation context (QT_TRANSLATE_NOOP): the box shows the
// translation and the error code, the log the source with "，" for "<br>".
// The other three are log lines.
struct KeptFileTexts
{
    const char *read_failed = nullptr;  // "时间列表读取失败<br>错误代码："
    const char *write_failed = nullptr; // "时间列表写入失败<br>错误代码："
    const char *busy = nullptr;         // "时间列表正被其他程序写入，修改未保存"
    QString changed;                    // "时间列表文件已更改，已重新读取！"
    QString written;                    // "时间列表写入成功！"
};

// What the file asks of the program that keeps it.
struct KeptFileOwner
{
    std::function<void(const QString &box, const QString &log, bool show_box)> report_failure;
    std::function<void(const QString &level, const QString &message)> log;
    std::function<qint64()> monotonic_ms;
    // The lines were read (from a change on disk, or not): take them, and
    // say so in the log.
    std::function<void(bool changed_on_disk)> lines_read;
    // The file could not be read: show what the program holds instead.
    std::function<void()> read_failed;
    // The program's lines are on disk, or another program's were taken.
    std::function<void()> lines_replaced;
    // An edit failed: show the lines as they are.
    std::function<void()> edit_failed;
    // While it says so, the file is another source's to give (the
    // administrator's): a change on disk is not read. None: never.
    std::function<bool()> held;
};

class KeptLineFile : public QObject
{
public:
    using Edit = std::function<QList<FileLine>(const QList<FileLine> &)>;

    // An editor saves in steps (truncate and write, or write a new file and
    // rename it): the file is read once it has been still for this long.
    static constexpr int settle_ms = 200;
    // The longest an edit waits for another program's write.
    static constexpr qint64 wait_limit_ms = 10000;

    KeptLineFile(LineFile &file, KeptFileTexts texts, KeptFileOwner owner, QObject *parent);

    LineFile &file;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *settle = nullptr;
    struct PendingEdit
    {
        Edit edit;
        std::function<void(bool)> after;
    };
    QList<PendingEdit> pending;
    qint64 waiting_since = -1; // monotonic ms; -1: not waiting
    bool making_edits = false;

    // Reads the whole file; a failure is reported (with its box unless the
    // change was noticed on disk, which answers nothing the user did) and the
    // file is not written until a read succeeds.
    QFileDevice::FileError read(bool changed_on_disk);
    // `text` replaces the file whole, in the encoding it was read in, while it
    // still holds what the lines were made from.
    Replaced write_text(const QByteArray &text);
    void watch();
    // The edit is made on the lines as the file holds them and written at
    // once; `after` runs when it is made (true) or failed (false).
    void edit(const Edit &edit, const std::function<void(bool)> &after);
    // A change on disk is read; the lines another program left in a file
    // that a write replaced are taken. `look_at_bytes`: the bytes are
    // compared even where the stamp says nothing changed.
    void take_changes(bool look_at_bytes = false);
    bool settling();
    // The file has been still for the settle time (the watcher's timer).
    void settled();

    // The failures' texts, as the box and the log have them.
    QString box_text(const char *source, int code = -1) const;
    QString log_text(const char *source, int code = -1) const;
    const KeptFileTexts texts;

private:
    KeptFileOwner owner;
    void make_edits();
    void fail_waiting_edits();
    bool wait();
};

// Watches `file` (and the folder, for an editor that renames a new file over
// it); `settled` runs once neither changed for `settle_ms`. The watcher and
// its timer are made on the first call, as children of `context`.
void watch_file_settling(QObject *context, QFileSystemWatcher *&watcher, QTimer *&settle, const QString &file,
                         int settle_ms, const std::function<void()> &settled);

// The lines no entry of their file that are worth a warning: the first
// three named in the log (control characters escaped, long lines cut), the
// rest counted in one line more.
void log_unreadable_lines(const QList<FileLine> &lines, const std::function<bool(const QByteArray &)> &worth_a_warning,
                          const QString &named, const QString &counted,
                          const std::function<void(const QString &level, const QString &message)> &log);
