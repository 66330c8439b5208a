// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/kept_line_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

#include "persistence/file_write.h"
#include "persistence/log_text.h"

namespace {

// Unreadable lines named one by one in the log; the rest are counted in one line.
constexpr int named_unreadable_lines = 3;

} // namespace

KeptLineFile::KeptLineFile(LineFile &file, KeptFileTexts texts, KeptFileOwner owner, QObject *parent)
    : QObject(parent), file(file), texts(std::move(texts)), owner(std::move(owner))
{
}

QString KeptLineFile::box_text(const char *source, int code) const
{
    const QString text = QCoreApplication::translate("Vorlix2", source);
    return code < 0 ? text : text + QString::number(code);
}

QString KeptLineFile::log_text(const char *source, int code) const
{
    const QString text = QString::fromUtf8(source).replace(QStringLiteral("<br>"), QStringLiteral("，"));
    return code < 0 ? text : text + QString::number(code);
}

QFileDevice::FileError KeptLineFile::read(bool changed_on_disk)
{
    const QFileDevice::FileError code = read_line_file(file);
    if (code != QFileDevice::NoError) {
        // Never written over until a read succeeds. Noticed on disk, the
        // failure is not the answer to anything the user did just now: the
        // log keeps it without a box.
        owner.report_failure(box_text(texts.read_failed, code), log_text(texts.read_failed, code), !changed_on_disk);
        owner.read_failed();
        watch();
        return code;
    }
    owner.lines_read(changed_on_disk);
    watch();
    return code;
}

// Only when every byte reached the file does the program take the new lines,
// so that what it shows is always what is on disk. A file that exists and
// could not be read is left alone: the failure of its read is the answer.
Replaced KeptLineFile::write_text(const QByteArray &text)
{
    const Replaced written = replace_line_file(file, text);
    if (written.outcome == ReplaceOutcome::Written || written.outcome == ReplaceOutcome::Overtaken)
        owner.lines_replaced();
    watch();
    return written;
}

void KeptLineFile::watch()
{
    watch_file_settling(this, watcher, settle, file.name, settle_ms, [this] { settled(); });
}

// The file has been still for the settle time: it is read if it changed, and
// the edits made meanwhile are made on what it holds now. While another
// program still writes it, it is waited for (within the limit; then what is
// there is read, and the edits fail).
void KeptLineFile::settled()
{
    if (owner.held && owner.held())
        return;
    if (!pending.isEmpty()) {
        make_edits();
        return;
    }
    // The watcher's own settle time has passed since the last change seen;
    // only a program that still holds the file open is waited for.
    if (line_file_busy(file, 0) && wait())
        return;
    waiting_since = -1;
    take_changes();
}

void KeptLineFile::take_changes(bool look_at_bytes)
{
    switch (line_file_change(file, look_at_bytes)) {
    case DiskChange::None:
        if (take_overtaken_lines(file)) {
            owner.log(QStringLiteral("INFO"), texts.changed);
            owner.lines_replaced();
        }
        watch(); // untouched (a file that could not be read is tried again when it changes)
        return;
    case DiskChange::Gone:
        // Gone (an editor between its steps, or removed): nothing there to
        // keep, and a write makes it anew.
        file.unreadable = false;
        file.stamp.clear();
        file.overtaken.reset();
        watch();
        return;
    case DiskChange::Changed:
        read(true);
        return;
    }
}

bool KeptLineFile::settling()
{
    return line_file_busy(file, settle_ms);
}

// A change on disk that the watcher has not taken yet is read first, so that
// an edit never undoes a hand edit.
void KeptLineFile::edit(const Edit &edit, const std::function<void(bool)> &after)
{
    pending.append(PendingEdit{edit, after});
    if (pending.size() == 1)
        make_edits();
}

// Makes the waiting edits, first to last, until one has to wait. A box
// shown on the way runs the event loop, where the settle timer may come back
// here: the edits go on in the loop that is running.
void KeptLineFile::make_edits()
{
    if (making_edits)
        return;
    const QScopedValueRollback<bool> making(making_edits, true);
    int races = 0;
    bool look_again = false;
    while (!pending.isEmpty()) {
        if (settling()) {
            if (wait())
                return;
            if (!file.overtaken) {
                // Written by another program all the while: no edit replaces
                // a file that is still being written.
                fail_waiting_edits();
                return;
            }
            // What a program that overtook a write has left by now is taken.
        }
        waiting_since = -1;
        take_changes(std::exchange(look_again, false));
        if (file.unreadable) {
            // Tried once more before the edit gives up (an error that passed).
            QByteArray bytes;
            if (read_file_whole(file.name, bytes) == QFileDevice::NoError)
                read(true);
        }
        const PendingEdit next = pending.first();
        const auto done = [this, &next](bool ok) {
            pending.removeFirst();
            if (next.after)
                next.after(ok);
        };
        if (file.unreadable) {
            const QFileDevice::FileError error = file.read_error;
            owner.report_failure(box_text(texts.write_failed, error), log_text(texts.write_failed, error), true);
            owner.edit_failed();
            done(false);
            continue;
        }
        const QList<FileLine> &lines = file.lines;
        const QByteArray text = join_lines(next.edit(lines), line_end_of(lines));
        if (!file.stamp.isEmpty() && file_of_text(text, file.encoding) == file.bytes) {
            done(true); // nothing to change
            continue;
        }
        const Replaced written = write_text(text);
        switch (written.outcome) {
        case ReplaceOutcome::Written:
            races = 0;
            owner.log(QStringLiteral("INFO"), texts.written);
            done(true);
            break;
        case ReplaceOutcome::Raced:
            // The file changed between the read and the replacement: made
            // again on what is there now, or, changing on and on, once it
            // has been still.
            look_again = true;
            if (++races < 3)
                break;
            races = 0;
            if (!wait())
                fail_waiting_edits();
            return;
        case ReplaceOutcome::Overtaken:
            // Another program wrote into the replaced file after all: made
            // again on what it leaves there, once it is done.
            if (wait())
                return;
            break;
        case ReplaceOutcome::Failed:
            owner.report_failure(box_text(texts.write_failed, written.error),
                                 log_text(texts.write_failed, written.error), true);
            owner.edit_failed();
            done(false);
            break;
        }
    }
    waiting_since = -1;
}

// Every waiting edit fails, with one box: the file has been written by
// another program for longer than the edits wait.
void KeptLineFile::fail_waiting_edits()
{
    waiting_since = -1;
    const QList<PendingEdit> failed = std::exchange(pending, {});
    owner.report_failure(box_text(texts.busy), log_text(texts.busy), true);
    owner.edit_failed();
    for (const PendingEdit &edit : failed)
        if (edit.after)
            edit.after(false);
    // What the other program writes is read once it is done.
    wait();
}

// Waits a settle time more for another program's write (the settle timer
// comes back to the edits or the read), unless the edits have waited for
// wait_limit_ms already. False: waited long enough.
bool KeptLineFile::wait()
{
    const qint64 now = owner.monotonic_ms();
    if (waiting_since < 0)
        waiting_since = now;
    else if (now - waiting_since >= wait_limit_ms)
        return false;
    watch();
    settle->start();
    return true;
}

void watch_file_settling(QObject *context, QFileSystemWatcher *&watcher, QTimer *&settle, const QString &file,
                         int settle_ms, const std::function<void()> &settled)
{
    if (!watcher) {
        watcher = new QFileSystemWatcher(context);
        settle = new QTimer(context);
        settle->setSingleShot(true);
        settle->setInterval(settle_ms);
        QObject::connect(settle, &QTimer::timeout, context, settled);
        QTimer *timer = settle;
        const auto start = [timer] {
            timer->start();
        };
        QObject::connect(watcher, &QFileSystemWatcher::fileChanged, context, start);
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, context, start);
    }
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    if (QFile::exists(file))
        watcher->addPath(file);
    if (watcher->directories().isEmpty())
        watcher->addPath(QStringLiteral("."));
}

void log_unreadable_lines(const QList<FileLine> &lines, const std::function<bool(const QByteArray &)> &worth_a_warning,
                          const QString &named, const QString &counted,
                          const std::function<void(const QString &level, const QString &message)> &log)
{
    int unreadable = 0;
    for (const FileLine &line : lines) {
        if (!worth_a_warning(line.text))
            continue;
        if (++unreadable <= named_unreadable_lines)
            log(QStringLiteral("WARNING"), named + log_quoted_line(line.text));
    }
    if (unreadable > named_unreadable_lines)
        log(QStringLiteral("WARNING"), counted.arg(unreadable - named_unreadable_lines));
}
