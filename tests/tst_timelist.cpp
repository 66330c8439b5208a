// SPDX-License-Identifier: GPL-3.0-or-later
// The time list, "timelist" in the working directory: read at start, on
// Refresh and when it changes on disk, created when missing, rewritten, and
// what a line that is no time leaves in the log.

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>

#include <unistd.h>

#include "fixture.h"
#include "persistence/timelist_text.h"

class tst_timelist : public QObject
{
    Q_OBJECT

private slots:
    void missing_timelist_is_created_with_defaults_silently();
    void timelist_is_read_line_by_line_data();
    void timelist_is_read_line_by_line();
    void unreadable_timelist_is_reported_and_kept_data();
    void unreadable_timelist_is_reported_and_kept();
    void timelist_rewrite_replaces_the_file();
    void timelist_file_lines_keep_what_is_no_time_data();
    void timelist_file_lines_keep_what_is_no_time();
    void lines_read_back_as_they_were_joined();
    void hand_edit_of_the_time_list_survives_a_settings_change();
    void time_list_changed_on_disk_is_read_again_data();
    void time_list_changed_on_disk_is_read_again();
    void many_unreadable_lines_keep_the_log_short();
};

void tst_timelist::missing_timelist_is_created_with_defaults_silently()
{
    TempWorkDir dir;
    write_quiet_config();

    Vorlix2 w;

    QCOMPARE(read_bytes(QStringLiteral("timelist")), default_timelist_bytes);
    QCOMPARE(w.timelist.size(), 10);
    QCOMPARE(count_log_containing(QStringLiteral("时间列表")), 0);
    const QList<LogLine> lines = parsed_log();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).message, QStringLiteral("配置文件读取成功！"));
}

void tst_timelist::timelist_is_read_line_by_line_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("warned"); // lines named in a "WARNING" log line

    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
    QTest::newRow("crlf, last line without end")
        << QByteArray("08:00:00\r\n09:30:15\r\n23:59:59")
        << QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:30:15"), QStringLiteral("23:59:59")}
        << QStringList();
    QTest::newRow("duplicates and a blank line")
        << QByteArray("12:00:00\n12:00:00\n\n")
        << QStringList{QStringLiteral("12:00:00"), QStringLiteral("12:00:00"), QStringLiteral("invalid")}
        << QStringList();
    QTest::newRow("descending order kept")
        << QByteArray("18:00:00\n12:30:00\n07:05:09\n")
        << QStringList{QStringLiteral("18:00:00"), QStringLiteral("12:30:00"), QStringLiteral("07:05:09")}
        << QStringList();
    QTest::newRow("lines that are no time are kept word for word")
        << QByteArray("12:00\n25:00:00\n 08:00:00\n08:00:00 \n8:00:00\n10:20:30\n")
        << QStringList{QStringLiteral("12:00:00"), QStringLiteral("invalid"), QStringLiteral("invalid"),
                       QStringLiteral("invalid"),  QStringLiteral("invalid"), QStringLiteral("10:20:30")}
        << QStringList{QStringLiteral("25:00:00"), QStringLiteral(" 08:00:00"), QStringLiteral("08:00:00 "),
                       QStringLiteral("8:00:00")};
    QTest::newRow("hh:mm and a note, as people type them")
        << QByteArray("04:33\nlunch at 12:30\n23:59\n")
        << QStringList{QStringLiteral("04:33:00"), QStringLiteral("invalid"), QStringLiteral("23:59:00")}
        << QStringList{QStringLiteral("lunch at 12:30")};
    QTest::newRow("a note in Chinese, windows line ends")
        << QByteArray("\xe5\x8d\x88\xe9\xa5\xad\r\n07:30:00\r\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("07:30:00")} << QStringList{QStringLiteral("午饭")};
    // 午饭 in GBK, "café" in Latin-1: no UTF-8, named by their bytes.
    QTest::newRow("a note in GBK") << QByteArray("\xce\xe7\xb7\xb9\n07:30:00\n")
                                   << QStringList{QStringLiteral("invalid"), QStringLiteral("07:30:00")}
                                   // (its last three bytes happen to be a valid UTF-8 sequence)
                                   << QStringList{QStringLiteral("\\xCE") + QString::fromUtf8("\xe7\xb7\xb9")};
    QTest::newRow("a note in Latin-1") << QByteArray("07:30:00\ncaf\xe9\n")
                                       << QStringList{QStringLiteral("07:30:00"), QStringLiteral("invalid")}
                                       << QStringList{QStringLiteral("caf\\xE9")};
    QTest::newRow("CR-only line ends, as old Mac editors write")
        << QByteArray("08:00:00\r09:00:00\rbreak\r10:00:00")
        << QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), QStringLiteral("invalid"),
                       QStringLiteral("10:00:00")}
        << QStringList{QStringLiteral("break")};
    QTest::newRow("a lone CR ends a line, mixed line ends")
        << QByteArray("08:00:00\r\nnote\rmore\n09:00:00\n\r\n")
        << QStringList{QStringLiteral("08:00:00"), QStringLiteral("invalid"), QStringLiteral("invalid"),
                       QStringLiteral("09:00:00"), QStringLiteral("invalid")}
        << QStringList{QStringLiteral("note"), QStringLiteral("more")};
    QTest::newRow("NUL bytes and an escape sequence")
        << QByteArray("08:00:00\n\0\0\n\x1b[31mred\0x\n", 23)
        << QStringList{QStringLiteral("08:00:00"), QStringLiteral("invalid"), QStringLiteral("invalid")}
        << QStringList{QStringLiteral("\\x00\\x00"), QStringLiteral("\\x1B[31mred\\x00x")};
    const QByteArray long_line(1024 * 1024, 'z');
    QTest::newRow("a 1 MiB line") << QByteArray("08:00:00\n" + long_line + "\n09:00:00\n")
                                  << QStringList{QStringLiteral("08:00:00"), QStringLiteral("invalid"),
                                                 QStringLiteral("09:00:00")}
                                  << QStringList{QString(80, QLatin1Char('z')) + QStringLiteral("…（1048576 字节）")};
}

void tst_timelist::timelist_is_read_line_by_line()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, warned);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), content);
    MessageBoxCatcher boxes;

    Vorlix2 w;

    QCOMPARE(time_texts(w.timelist), entries);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1);
    QStringList warnings;
    for (const LogLine &line : parsed_log())
        if (line.level == QLatin1String("WARNING"))
            warnings.append(line.message);
    // The first three are named, the rest counted.
    QStringList expected_warnings;
    for (const QString &line : warned.mid(0, 3))
        expected_warnings.append(QStringLiteral("时间列表中无法识别的行已原样保留：") + line);
    if (warned.size() > 3)
        expected_warnings.append(QStringLiteral("时间列表中另有 %1 行无法识别，已原样保留").arg(warned.size() - 3));
    QCOMPARE(warnings, expected_warnings);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), content); // reading changes nothing

    // A settings save leaves the list's file alone; the program's own write
    // of the unchanged list gives back every byte.
    w.save_config();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), content);
    w.write_timelist();
    QVERIFY(read_bytes(QStringLiteral("timelist")) == content); // no dump of a mebibyte on failure
    QCOMPARE(time_texts(w.timelist), entries);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_timelist::unreadable_timelist_is_reported_and_kept_data()
{
    QTest::addColumn<bool>("as_directory");
    QTest::newRow("a directory named timelist") << true;
    QTest::newRow("file without read permission") << false;
}

void tst_timelist::unreadable_timelist_is_reported_and_kept()
{
    QFETCH(bool, as_directory);

    TempWorkDir dir;
    write_quiet_config();
    if (as_directory) {
        QVERIFY(QDir().mkdir(QStringLiteral("timelist")));
    } else {
        write_bytes(QStringLiteral("timelist"), "12:00:00\n");
        if (!make_inaccessible(QStringLiteral("timelist"), QIODevice::ReadOnly))
            QSKIP("the file stays readable without permission bits (running as root)");
    }
    MessageBoxCatcher boxes;

    Vorlix2 w;
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    const QString box_prefix = QStringLiteral("时间列表读取失败<br>错误代码：");
    QVERIFY2(boxes.boxes.at(0).text.startsWith(box_prefix), qPrintable(boxes.boxes.at(0).text));
    bool numeric = false;
    const int code = boxes.boxes.at(0).text.mid(box_prefix.size()).toInt(&numeric);
    QVERIFY(numeric);
    QVERIFY(code != QFileDevice::NoError);
    QCOMPARE(failure_seen(boxes, QStringLiteral("时间列表读取失败"), code),
             failure_reported(QStringLiteral("时间列表读取失败"), code));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 0);
    QCOMPARE(w.timelist.size(), 10); // the defaults stay

    // A save that cannot write the list says nothing about it.
    const int lines_before = log_lines().size();
    w.save_config();
    QTest::qWait(20);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(log_lines().size(), lines_before + 1);
    QCOMPARE(parsed_log().last().message, QStringLiteral("配置文件写入成功！"));
}

void tst_timelist::timelist_rewrite_replaces_the_file()
{
    TempWorkDir dir;
    write_quiet_config();
    const QByteArray original = "12:00:00\r\n13:00:00";
    write_bytes(QStringLiteral("timelist"), original);
    // A second name for the same file: rewriting in place would change what it
    // shows, replacing the file by a new one leaves it as it was.
    QCOMPARE(::link("timelist", "timelist.link"), 0);

    Vorlix2 w;
    w.save_config();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), original); // a settings save leaves it alone
    w.timelist.append(QTime(14, 0));
    w.write_timelist();

    // The file's own line end for the line added and for the last line.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\r\n13:00:00\r\n14:00:00\r\n"));
    QCOMPARE(read_bytes(QStringLiteral("timelist.link")), original);
    // No temporary or lock file is left behind.
    QStringList names = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(names, (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist"),
                                 QStringLiteral("timelist.link")}));
}

void tst_timelist::timelist_file_lines_keep_what_is_no_time_data()
{
    QTest::addColumn<QByteArray>("read");    // the file as read
    QTest::addColumn<QList<QTime>>("times"); // the list the program holds now
    QTest::addColumn<QByteArray>("written");

    const QTime invalid;
    QTest::newRow("unchanged list: the file as it was")
        << QByteArray("04:33\r\nlunch\r12:00:01") << QList<QTime>{QTime(4, 33), invalid, QTime(12, 0, 1)}
        << QByteArray("04:33\r\nlunch\r12:00:01");
    QTest::newRow("a time changed: that line in the canonical form")
        << QByteArray("04:33\nlunch\n12:00:01\n") << QList<QTime>{QTime(4, 34), invalid, QTime(12, 0, 1)}
        << QByteArray("04:34:00\nlunch\n12:00:01\n");
    QTest::newRow("a time added: at the end, with the file's line end")
        << QByteArray("\xce\xe7\xb7\xb9\r\n08:00:00") << QList<QTime>{invalid, QTime(8, 0), QTime(9, 0)}
        << QByteArray("\xce\xe7\xb7\xb9\r\n08:00:00\r\n09:00:00\r\n");
    QTest::newRow("a time removed: notes stay in place")
        << QByteArray("08:00:00\nnote\n09:00:00\n\n") << QList<QTime>{QTime(9, 0)} << QByteArray("09:00:00\nnote\n\n");
    QTest::newRow("a time removed between a CR and a blank line: both stay")
        << QByteArray("note\r12:00:00\n\n") << QList<QTime>{invalid, invalid} << QByteArray("note\r\n\n");
    QTest::newRow("no file read: every entry, LF")
        << QByteArray() << QList<QTime>{QTime(23, 59, 59), invalid} << QByteArray("23:59:59\n\n");
}

void tst_timelist::timelist_file_lines_keep_what_is_no_time()
{
    QFETCH(QByteArray, read);
    QFETCH(QList<QTime>, times);
    QFETCH(QByteArray, written);

    QCOMPARE(timelist_file_bytes(times, split_lines(read)), written);
}

// Seeded random texts of line ends, blanks and times, cut into lines, some
// dropped and some added: joined, they read back as the same lines, a line
// end added to (a lone CR before a blank LF line, a line without one that
// is no longer last) but never taken from.
void tst_timelist::lines_read_back_as_they_were_joined()
{
    QRandomGenerator random(33);
    const QByteArray alphabet("ab0:\r\n\r\n\n");
    const QList<QByteArray> ends{"\n", "\r\n", "\r", ""};
    for (int round = 0; round < 2000; ++round) {
        QByteArray text;
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        QList<FileLine> lines = split_lines(text);
        QCOMPARE(join_lines(lines, "\n"), text);
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (random.bounded(3) == 0)
                lines.removeAt(i);
        if (random.bounded(2) == 0)
            lines.insert(
                random.bounded(int(lines.size()) + 1),
                FileLine{random.bounded(2) ? QByteArray("12:00:00") : QByteArray(), ends.at(random.bounded(3))});
        const QByteArray joined = join_lines(lines, "\n");
        const QList<FileLine> back = split_lines(joined);
        // A last line of nothing without a line end is no line at all.
        const bool empty_last = !lines.isEmpty() && lines.last().text.isEmpty() && lines.last().end.isEmpty();
        QCOMPARE(back.size(), lines.size() - (empty_last ? 1 : 0));
        for (qsizetype i = 0; i < back.size(); ++i) {
            const QByteArray why = QByteArray("round ") + QByteArray::number(round) + ": " + joined.toPercentEncoding();
            QVERIFY2(back.at(i).text == lines.at(i).text, why.constData());
            QVERIFY2(back.at(i).end.startsWith(lines.at(i).end), why.constData());
        }
    }
}

// The README's own workflow: the list edited in a text editor while the
// program runs, then a setting changed before anything else.
void tst_timelist::hand_edit_of_the_time_list_survives_a_settings_change()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;

    const QByteArray edited = "07:00:00\r\n# the note of a GBK editor: \xce\xe7\xb7\xb9\r\n13:15\r\n";
    write_bytes(QStringLiteral("timelist"), edited);
    w.SmallWindow_text_edit->setText(QStringLiteral("改了一个设置"));
    w.block_show_times_spin->setValue(7);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 2);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), edited);

    // Refresh reads it, and still writes nothing.
    w.refresh_action->trigger();
    QCOMPARE(time_texts(w.timelist),
             (QStringList{QStringLiteral("07:00:00"), QStringLiteral("invalid"), QStringLiteral("13:15:00")}));
    w.SmallWindow_text_edit->setText(QStringLiteral("又改了一个"));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), edited);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_timelist::time_list_changed_on_disk_is_read_again_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("written in place") << QStringLiteral("in place");
    QTest::newRow("replaced by a rename, as editors save") << QStringLiteral("rename");
    QTest::newRow("removed, then written anew") << QStringLiteral("remove");
}

// The list takes effect without Refresh, with one INFO line; the program's
// own saves and a touch that changes nothing read nothing.
void tst_timelist::time_list_changed_on_disk_is_read_again()
{
    QFETCH(QString, how);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    const QString reread = QStringLiteral("时间列表文件已更改，已重新读取！");

    // Settings saves (files made and renamed in the folder) read nothing again.
    w.SmallWindow_text_edit->setText(QStringLiteral("一"));
    w.SmallWindow_text_edit->setText(QStringLiteral("二"));
    QTest::qWait(400);
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 0);

    const QByteArray edited = "09:45:00\nnote\n";
    if (how == QLatin1String("rename")) {
        write_bytes(QStringLiteral("timelist.swp"), edited);
        QVERIFY(::rename("timelist.swp", "timelist") == 0);
    } else if (how == QLatin1String("remove")) {
        QVERIFY(QFile::remove(QStringLiteral("timelist")));
        QTest::qWait(500); // longer than an editor's steps: the file is gone for a while
        write_bytes(QStringLiteral("timelist"), edited);
    } else {
        write_bytes(QStringLiteral("timelist"), edited);
    }
    QTRY_COMPARE_WITH_TIMEOUT(time_texts(w.timelist),
                              (QStringList{QStringLiteral("09:45:00"), QStringLiteral("invalid")}), 5000);
    QTest::qWait(400); // a second event of the same edit reads nothing more
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1); // the start's read

    // Still watched after the first change.
    write_bytes(QStringLiteral("timelist"), "10:00:00\n");
    QTRY_COMPARE_WITH_TIMEOUT(time_texts(w.timelist), QStringList{QStringLiteral("10:00:00")}, 5000);
    // The same bytes written again: a touch, nothing read.
    write_bytes(QStringLiteral("timelist"), "10:00:00\n");
    QTest::qWait(400);
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 2);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("10:00:00\n"));
    QVERIFY(boxes.boxes.isEmpty());
}

// 100 000 lines that are no time, with escape sequences: three named (the
// control characters escaped), the rest counted, at every read.
void tst_timelist::many_unreadable_lines_keep_the_log_short()
{
    TempWorkDir dir;
    write_quiet_config();
    QByteArray list = "08:00:00\n";
    for (int i = 0; i < 100000; ++i)
        list += "\x1b]0;title\x07\x1b[2J line " + QByteArray::number(i) + "\n";
    write_bytes(QStringLiteral("timelist"), list);
    MessageBoxCatcher boxes;
    Vorlix2 w;

    const auto check = [&](int reads) {
        QCOMPARE(count_log_containing(QStringLiteral("时间列表中无法识别的行已原样保留：")), 3 * reads);
        QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("时间列表中另有 99997 行无法识别，已原样保留")),
                 reads);
        QCOMPARE(count_log(QStringLiteral("WARNING"),
                           QStringLiteral("时间列表中无法识别的行已原样保留：\\x1B]0;title\\x07\\x1B[2J line 1")),
                 reads);
        const QByteArray log = read_bytes(QStringLiteral("Vorlix.log"));
        QVERIFY2(!log.contains('\x1b') && !log.contains('\x07'), "a control character reached the log");
        QVERIFY2(log.size() < 2000 * reads, qPrintable(QString::number(log.size())));
    };
    check(1);
    QCOMPARE(w.timelist.size(), 100001);
    w.refresh_action->trigger();
    check(2);
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(tst_timelist)
#include "tst_timelist.moc"
