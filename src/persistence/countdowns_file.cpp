// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QFile>

#include "persistence/countdowns_editing.h"
#include "persistence/countdowns_lines.h"
#include "persistence/kept_line_file.h"

// The file "countdowns" beside "config.ini": the countdowns after the first,
// one a line, kept as the time list is (persistence/kept_line_file.h). The
// program makes it only when the user adds a countdown: a folder without it
// counts down to the first countdown alone, as before the file existed.
void Vorlix2::create_countdowns_keeper()
{
    KeptFileTexts texts;
    texts.read_failed = QT_TRANSLATE_NOOP("Vorlix2", "倒计时文件读取失败<br>错误代码：");
    texts.write_failed = QT_TRANSLATE_NOOP("Vorlix2", "倒计时文件写入失败<br>错误代码：");
    texts.busy = QT_TRANSLATE_NOOP("Vorlix2", "倒计时文件正被其他程序写入，修改未保存");
    texts.changed = QStringLiteral("倒计时文件已更改，已重新读取！");
    texts.written = QStringLiteral("倒计时文件写入成功！");
    KeptFileOwner owner = kept_file_owner();
    owner.lines_read = [this](bool changed_on_disk) {
        take_countdowns_lines(changed_on_disk);
    };
    // The countdowns in memory count on; the page lists them.
    owner.read_failed = [this] {
        countdowns_changed();
    };
    // The administrator's countdowns count, whatever the file holds.
    owner.held = [this] {
        return countdowns_held;
    };
    owner.lines_replaced = [this] {
        file_countdowns = countdowns_of(countdowns_file.lines, countdowns_codec);
        countdowns_changed();
    };
    owner.edit_failed = [this] {
        countdowns_changed();
    };
    countdowns_keeper = new KeptLineFile(countdowns_file, texts, owner, this);
}

// With every load (the start, "刷新"): read when it is there; a file that is
// not there holds no countdown, and is watched for, so that one made by hand
// is read.
void Vorlix2::read_countdowns()
{
    // The administrator's countdowns: the file is neither read nor made
    // (persistence/policy.cpp); it is read again once they are no longer set.
    if (countdowns_held) {
        file_countdowns = policy_countdown_list;
        countdowns_changed();
        return;
    }
    if (!QFile::exists(countdowns_file.name)) {
        countdowns_file.lines.clear();
        countdowns_file.bytes.clear();
        countdowns_file.stamp.clear();
        countdowns_file.unreadable = false;
        file_countdowns.clear();
        countdowns_changed();
        countdowns_keeper->watch();
        return;
    }
    countdowns_keeper->read(false);
}

// The lines read. Blank lines and notes that start with "#" say nothing worth
// a warning; any other line that holds no countdown is kept as it is, and
// named in the log (the first three), as the time list's are.
void Vorlix2::take_countdowns_lines(bool changed_on_disk)
{
    file_countdowns = countdowns_of(countdowns_file.lines, countdowns_codec);
    log_unreadable_lines(countdowns_file.lines, is_unreadable_countdown_line,
                         QStringLiteral("倒计时文件中无法识别的行已原样保留："),
                         QStringLiteral("倒计时文件中另有 %1 行无法识别，已原样保留"),
                         [this](const QString &level, const QString &message) { write_log(level, message); });
    write_log(QStringLiteral("INFO"), changed_on_disk ? QStringLiteral("倒计时文件已更改，已重新读取！")
                                                      : QStringLiteral("倒计时文件读取成功！"));
    countdowns_changed();
}

// Edits of the file, made on its lines as they are at that moment. A new
// file is written in UTF-8 with the system's line ends; on Windows with a
// byte order mark, which every Notepad reads as UTF-8.
void Vorlix2::edit_countdowns(const std::function<QList<FileLine>(const QList<FileLine> &)> &edit,
                              const std::function<void(bool)> &after)
{
    if (countdowns_held)
        return; // the administrator's countdowns (persistence/policy.cpp)
#ifdef Q_OS_WIN
    if (countdowns_file.stamp.isEmpty() && countdowns_file.lines.isEmpty())
        countdowns_file.encoding = TextEncoding::Utf8Bom;
#endif
    countdowns_keeper->edit(edit, after);
}

void Vorlix2::add_countdown(const Countdown &countdown, const std::function<void(bool)> &after)
{
    const LineTextCodec codec = countdowns_codec;
    edit_countdowns(
        [countdown, codec, this](const QList<FileLine> &lines) {
            return lines_with_countdown_added(lines, countdown, lines_in_8bit(lines, countdowns_file.encoding), codec);
        },
        after);
}

void Vorlix2::change_countdown(const Countdown &from, const Countdown &to, const std::function<void(bool)> &after)
{
    const LineTextCodec codec = countdowns_codec;
    edit_countdowns(
        [from, to, codec, this](const QList<FileLine> &lines) {
            return lines_with_countdown_changed(lines, from, to, lines_in_8bit(lines, countdowns_file.encoding), codec);
        },
        after);
}

void Vorlix2::remove_countdown(const Countdown &countdown, const std::function<void(bool)> &after)
{
    const LineTextCodec codec = countdowns_codec;
    edit_countdowns([countdown, codec](
                        const QList<FileLine> &lines) { return lines_with_countdown_removed(lines, countdown, codec); },
                    after);
}
