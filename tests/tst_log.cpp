// SPDX-License-Identifier: GPL-3.0-or-later
// The log, "Vorlix.log" (docs/testing.md, "tst_log").

#include <QDir>
#include <QFile>
#include <QTest>

#include "fixture.h"

// Checks the log file from the outside: a case sets up a temporary working directory, writes a
// configuration there, constructs a Vorlix2 and then compares the raw bytes or parsed lines of
// Vorlix.log. The order matters, because construction already reads the configuration and the time
// list and logs lines of its own. Files that a case depends on are therefore planted before the
// object exists, and lines logged at startup are captured or removed before an exact comparison.
class tst_log : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the next one by its _data suffix and runs that test once per
    // row.
    void log_line_has_exact_layout_data();
    void log_line_has_exact_layout();
    void missing_log_is_created_with_one_line();
    void log_appends_without_touching_earlier_lines();
    void unwritable_log_is_dropped_silently();
    void lines_written_during_construction_share_one_stamp();
};

void tst_log::log_line_has_exact_layout_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("expected");

    const QDateTime morning(QDate(2025, 6, 1), QTime(8, 0));
    QTest::newRow("info, chinese") << morning << QStringLiteral("INFO") << QStringLiteral("配置文件读取成功！")
                                   << QByteArray("2025-06-01 08:00:00 - [INFO] - "
                                                 "\xe9\x85\x8d\xe7\xbd\xae\xe6\x96\x87\xe4\xbb\xb6"
                                                 "\xe8\xaf\xbb\xe5\x8f\x96\xe6\x88\x90\xe5\x8a\x9f\xef\xbc\x81\n");
    // Hour 15 with minute 4 and second 5 must give 15:04:05, which pins the 24-hour clock and the
    // zero padding; 2 January as 01-02 pins month before day.
    QTest::newRow("warning, afternoon, padded")
        << QDateTime(QDate(2009, 1, 2), QTime(15, 4, 5)) << QStringLiteral("WARNING")
        << QStringLiteral("目标时间无效，已设置为默认值：明天")
        << (QByteArray("2009-01-02 15:04:05 - [WARNING] - ") +
            QStringLiteral("目标时间无效，已设置为默认值：明天").toUtf8() + "\n");
    QTest::newRow("error with code") << morning << QStringLiteral("ERROR")
                                     << QStringLiteral("时间列表读取失败，错误代码：5")
                                     << (QByteArray("2025-06-01 08:00:00 - [ERROR] - ") +
                                         QStringLiteral("时间列表读取失败，错误代码：5").toUtf8() + "\n");
    // The %1 would be replaced if the message were inserted first and another arg() call followed
    // on the same string.
    QTest::newRow("message unchanged") << morning << QStringLiteral("INFO")
                                       << QStringLiteral("<b>a & b</b> \"quoted\" \\ %1")
                                       << QByteArray("2025-06-01 08:00:00 - [INFO] - <b>a & b</b> \"quoted\" \\ %1\n");
}

void tst_log::log_line_has_exact_layout()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, level);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    // Taken after construction, so the startup lines count as earlier content and not as part of
    // the expected line.
    const QByteArray before = read_bytes(QStringLiteral("Vorlix.log"));

    // The stamp is the cached `now`, not a fresh reading of the clock.
    w.now = now;
    w.write_log(level, message);

    QCOMPARE(read_bytes(QStringLiteral("Vorlix.log")), before + expected);
}

void tst_log::missing_log_is_created_with_one_line()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    // Also proves that construction had created the log, since remove() fails on a missing file.
    QVERIFY(QFile::remove(QStringLiteral("Vorlix.log")));

    w.write_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！"));

    QVERIFY(QFile::exists(QStringLiteral("Vorlix.log")));
    const QList<LogLine> lines = parsed_log();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).stamp, w.now.toString(date_time_format));
    QCOMPARE(lines.at(0).level, QStringLiteral("INFO"));
    QCOMPARE(lines.at(0).message, QStringLiteral("时间列表读取成功！"));
}

void tst_log::log_appends_without_touching_earlier_lines()
{
    TempWorkDir dir;
    // Earlier content, including a last line without its line end and bytes
    // that are not valid UTF-8: appending must leave all of it alone.
    const QByteArray earlier = "2020-01-01 00:00:00 - [INFO] - old line\nnot a log line \xff\xfe";
    write_bytes(QStringLiteral("Vorlix.log"), earlier);
    write_quiet_config();

    Vorlix2 w;
    const QByteArray after_start = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(after_start.startsWith(earlier));
    // The prefix check alone would also pass if nothing had been appended.
    QVERIFY(after_start.size() > earlier.size());

    w.save_config();
    const QByteArray after_save = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(after_save.startsWith(after_start));
    // The match starts at the bracket closing the level, so the stamp is left out.
    QVERIFY(after_save.endsWith(QStringLiteral("] - 配置文件写入成功！\n").toUtf8()));
}

void tst_log::unwritable_log_is_dropped_silently()
{
    TempWorkDir dir;
    // A directory of that name makes opening the log for writing fail, whatever rights the user
    // running the tests has.
    QVERIFY(QDir().mkdir(QStringLiteral("Vorlix.log")));
    write_quiet_config({{QStringLiteral("border_radius"), 7}});
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;

    Vorlix2 w;
    w.write_log(QStringLiteral("ERROR"), QStringLiteral("语言切换失败"));
    w.save_config();
    // Runs the event loop briefly, so a message box opened with a delay would still be caught.
    QTest::qWait(50);

    // Everything else went on as usual; only the lines are gone.
    QCOMPARE(w.border_radius, 7);
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("12:00:00")});
    QVERIFY(stored_config().contains(QStringLiteral("language")));
    QVERIFY(QFileInfo(QStringLiteral("Vorlix.log")).isDir());
    QVERIFY(QDir(QStringLiteral("Vorlix.log")).isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_log::lines_written_during_construction_share_one_stamp()
{
    TempWorkDir dir;
    // An unreadable target time provokes the warning, the first of the three lines expected below.
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("not a time")}});
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");

    Vorlix2 w;

    const QList<LogLine> lines = parsed_log();
    QCOMPARE(lines.size(), 3); // the warning, the configuration read, the time-list read
    for (const LogLine &line : lines)
        QCOMPARE(line.stamp, w.now.toString(date_time_format));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_log)
#include "tst_log.moc"
