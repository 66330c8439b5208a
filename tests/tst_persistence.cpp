// The files the program keeps in its working directory: the log, the time
// list and the configuration, read at start and on Refresh, written on save.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

#include "fixture.h"
#include "persistence/timelist_text.h"

namespace {

// Whole seconds on a 24-hour clock. Comparing through this text ignores milliseconds, which
// neither the log stamp nor the stored target keeps.
const QString date_time_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A hand-written "config.ini": the lines go under the [General] section, as
// QSettings writes top-level keys.
void write_raw_config(const QByteArray &lines)
{
    // Only the section header is added, so callers end each line with "\n" themselves. A later "["
    // line in the argument starts another section, which the format-error case makes use of.
    write_bytes(QStringLiteral("config.ini"), "[General]\n" + lines);
}

QStringList time_texts(const QList<QTime> &times)
{
    // QTime::toString() gives an empty string for an invalid time. The word "invalid" keeps such
    // entries visible, and the order of the list is kept, so a comparison also checks positions.
    QStringList texts;
    for (const QTime &time : times)
        texts.append(time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QStringLiteral("invalid"));
    return texts;
}

// The value of the member that a configuration key names.
QVariant member_value(const Vorlix2 &w, const QString &key)
{
    // Covers the boolean and integer keys that the conversion rows need. A new row in
    // stored_integers_convert_and_wrap_data() with another key needs its branch here first.
    if (key == QLatin1String("is_show_BigWindow"))
        return w.is_show_BigWindow;
    if (key == QLatin1String("is_show_SmallWindow"))
        return w.is_show_SmallWindow;
    if (key == QLatin1String("SmallWindow_on_top"))
        return w.SmallWindow_on_top;
    if (key == QLatin1String("border_radius"))
        return w.border_radius;
    // The unsigned 16-bit members go out as int, so that a wrapped value such as 65535 compares
    // directly with the int column of the test rows.
    if (key == QLatin1String("block_show_times"))
        return int(w.block_show_times);
    if (key == QLatin1String("SmallWindow_position"))
        return int(w.SmallWindow_position);
    if (key == QLatin1String("SmallWindow_height"))
        return int(w.SmallWindow_height);
    if (key == QLatin1String("remaining_days_to_play_countdown_sound"))
        return w.remaining_days_to_play_countdown_sound;
    if (key == QLatin1String("remaining_days_to_play_heartbeat_sound"))
        return w.remaining_days_to_play_heartbeat_sound;
    if (key == QLatin1String("update_interval"))
        return int(w.update_interval);
    // An unknown key yields an invalid QVariant, whose toInt() is 0. A row that expects 0 would
    // then pass without looking at a member, so its key must be listed above.
    return QVariant();
}

// A file that its owner may not read or write: root ignores the mode, so the
// caller skips when the file can still be opened.
bool make_inaccessible(const QString &name, QIODevice::OpenMode probe)
{
    // Takes away all permission bits, then tries the very access the caller wants to see fail.
    // True means the file really is closed to this process. A write probe should include Append,
    // since a plain WriteOnly open that succeeds would empty the file.
    QFile::setPermissions(name, QFileDevice::Permissions());
    QFile file(name);
    return !file.open(probe);
}

} // namespace

// Lays out real files in a temporary working directory, lets a Vorlix2 read them, and checks the
// outcome from several sides: members and widgets, the bytes left on disk, the log lines and the
// message boxes. Qt Test runs a slot once for each row that the slot of the same name with "_data"
// provides. The order inside a case matters: the directory first, then the files, then the
// MessageBoxCatcher where boxes count, and last the Vorlix2, whose constructor already loads the
// configuration and the time list. Saving goes through save_config(), which writes the time list
// as well.
class tst_persistence : public QObject
{
    Q_OBJECT

private slots:
    // log
    void log_line_has_exact_layout_data();
    void log_line_has_exact_layout();
    void missing_log_is_created_with_one_line();
    void log_appends_without_touching_earlier_lines();
    void unwritable_log_is_dropped_silently();
    void lines_written_during_construction_share_one_stamp();

    // time list
    void missing_timelist_is_created_with_defaults_silently();
    void timelist_is_read_line_by_line_data();
    void timelist_is_read_line_by_line();
    void unreadable_timelist_is_reported_and_kept_data();
    void unreadable_timelist_is_reported_and_kept();
    void timelist_rewrite_replaces_the_file();
    void timelist_file_lines_keep_what_is_no_time_data();
    void timelist_file_lines_keep_what_is_no_time();

    // configuration
    void key_table_is_what_a_save_writes();
    void config_round_trip_keeps_every_key();
    void partial_config_keeps_defaults_and_save_writes_all_keys();
    void stored_booleans_convert_like_qvariant_data();
    void stored_booleans_convert_like_qvariant();
    void stored_integers_convert_and_wrap_data();
    void stored_integers_convert_and_wrap();
    void invalid_target_becomes_tomorrow_data();
    void invalid_target_becomes_tomorrow();
    void unreadable_config_is_reported_data();
    void unreadable_config_is_reported();
    void failed_save_is_reported_data();
    void failed_save_is_reported();
    void refresh_takes_over_a_hand_edited_file();
    void refresh_on_unchanged_file_saves_nothing_data();
    void refresh_on_unchanged_file_saves_nothing();
    void refresh_keeps_the_tick_period_data();
    void refresh_keeps_the_tick_period();
    void zero_update_interval_ticks_every_second_data();
    void zero_update_interval_ticks_every_second();
};

// ---------------------------------------------------------------------------
// log

void tst_persistence::log_line_has_exact_layout_data()
{
    // QFETCH finds a column by this name and requires this type, so a change here must be repeated
    // in the test function.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("expected");

    const QDateTime morning(QDate(2025, 6, 1), QTime(8, 0));
    // The expected bytes are literal UTF-8 rather than the result of toUtf8(), which makes this
    // row an independent check of the encoding.
    QTest::newRow("info, chinese") << morning << QStringLiteral("INFO") << QStringLiteral("配置文件读取成功！")
                                   << QByteArray("2025-06-01 08:00:00 - [INFO] - "
                                                 "\xe9\x85\x8d\xe7\xbd\xae\xe6\x96\x87\xe4\xbb\xb6"
                                                 "\xe8\xaf\xbb\xe5\x8f\x96\xe6\x88\x90\xe5\x8a\x9f\xef\xbc\x81\n");
    // Shows zero padding and the 24-hour clock: 15:04:05 must not turn into 3:04:05 or 15:4:5.
    QTest::newRow("warning, afternoon, padded")
        << QDateTime(QDate(2009, 1, 2), QTime(15, 4, 5)) << QStringLiteral("WARNING")
        << QStringLiteral("目标时间无效，已设置为默认值：明天")
        << (QByteArray("2009-01-02 15:04:05 - [WARNING] - ") + QStringLiteral("目标时间无效，已设置为默认值：明天").toUtf8()
            + "\n");
    // The error code is already part of the message. The log adds the stamp, the level in brackets
    // and the line end around it.
    QTest::newRow("error with code") << morning << QStringLiteral("ERROR") << QStringLiteral("时间列表读取失败，错误代码：5")
                                     << (QByteArray("2025-06-01 08:00:00 - [ERROR] - ")
                                         + QStringLiteral("时间列表读取失败，错误代码：5").toUtf8() + "\n");
    // Nothing may be escaped, and "%1" must survive: text put into a template by one arg() call is
    // scanned again by the next.
    QTest::newRow("message unchanged") << morning << QStringLiteral("INFO")
                                       << QStringLiteral("<b>a & b</b> \"quoted\" \\ %1")
                                       << QByteArray("2025-06-01 08:00:00 - [INFO] - <b>a & b</b> \"quoted\" \\ %1\n");
}

void tst_persistence::log_line_has_exact_layout()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, level);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    // The start has already logged at least the configuration read, so its output is the baseline
    // for the comparison below.
    const QByteArray before = read_bytes(QStringLiteral("Vorlix.log"));

    // The stamp is the cached `now`, not a fresh reading of the clock.
    w.now = now;
    w.write_log(level, message);

    // A changed earlier line, a second new line or a different line end would each break this
    // equality.
    QCOMPARE(read_bytes(QStringLiteral("Vorlix.log")), before + expected);
}

void tst_persistence::missing_log_is_created_with_one_line()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    // Succeeds only if the start had created the log. A handle kept open since then would go on
    // writing to the removed file, and the new file checked below would not appear.
    QVERIFY(QFile::remove(QStringLiteral("Vorlix.log")));

    w.write_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！"));

    QVERIFY(QFile::exists(QStringLiteral("Vorlix.log")));
    const QList<LogLine> lines = parsed_log();
    QCOMPARE(lines.size(), 1);
    // The start's stamp is cached in `now`, so the line must carry that time even though some time
    // has passed since.
    QCOMPARE(lines.at(0).stamp, w.now.toString(date_time_format));
    QCOMPARE(lines.at(0).level, QStringLiteral("INFO"));
    QCOMPARE(lines.at(0).message, QStringLiteral("时间列表读取成功！"));
}

void tst_persistence::log_appends_without_touching_earlier_lines()
{
    TempWorkDir dir;
    // Earlier content, including a last line without its line end and bytes
    // that are not valid UTF-8: appending must leave all of it alone.
    const QByteArray earlier = "2020-01-01 00:00:00 - [INFO] - old line\nnot a log line \xff\xfe";
    write_bytes(QStringLiteral("Vorlix.log"), earlier);
    write_quiet_config();

    Vorlix2 w;
    const QByteArray after_start = read_bytes(QStringLiteral("Vorlix.log"));
    // Both checks are needed: the prefix shows that the old bytes survived, the size that the
    // start really appended something.
    QVERIFY(after_start.startsWith(earlier));
    QVERIFY(after_start.size() > earlier.size());

    w.save_config();
    const QByteArray after_save = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(after_save.startsWith(after_start));
    // Matching from the closing bracket on leaves the stamp and the level out of it, while the
    // success line still has to be the last one.
    QVERIFY(after_save.endsWith(QStringLiteral("] - 配置文件写入成功！\n").toUtf8()));
}

void tst_persistence::unwritable_log_is_dropped_silently()
{
    TempWorkDir dir;
    // A directory in the log's place makes each attempt to open it for writing fail, whoever runs
    // the test.
    QVERIFY(QDir().mkdir(QStringLiteral("Vorlix.log")));
    // One configured value and a one-entry time list give the later checks something to recognise,
    // since the built-in list has ten entries.
    write_quiet_config({{QStringLiteral("border_radius"), 7}});
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    // Created before the Vorlix2, so that boxes raised during construction are caught too.
    MessageBoxCatcher boxes;

    Vorlix2 w;
    w.write_log(QStringLiteral("ERROR"), QStringLiteral("语言切换失败"));
    w.save_config();
    QTest::qWait(50);

    // Everything else went on as usual; only the lines are gone.
    QCOMPARE(w.border_radius, 7);
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("12:00:00")});
    QVERIFY(stored_config().contains(QStringLiteral("language")));
    QVERIFY(QFileInfo(QStringLiteral("Vorlix.log")).isDir());
    // An empty directory shows that no log was put inside it under some other name.
    QVERIFY(QDir(QStringLiteral("Vorlix.log")).isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_persistence::lines_written_during_construction_share_one_stamp()
{
    TempWorkDir dir;
    // An invalid target adds a warning to the two success lines, which gives three lines written
    // at different points of the construction.
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("not a time")}});
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");

    Vorlix2 w;

    const QList<LogLine> lines = parsed_log();
    // Without the time-list file written above there would be only two lines, because filling in
    // the default list is silent.
    QCOMPARE(lines.size(), 3); // the warning, the configuration read, the time-list read
    for (const LogLine &line : lines)
        QCOMPARE(line.stamp, w.now.toString(date_time_format));
}

// ---------------------------------------------------------------------------
// time list

void tst_persistence::missing_timelist_is_created_with_defaults_silently()
{
    TempWorkDir dir;
    write_quiet_config();

    Vorlix2 w;

    // The file is created during the start, without waiting for a first save.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), default_timelist_bytes);
    QCOMPARE(w.timelist.size(), 10);
    // Neither a success nor a failure line may mention the time list. Cases that count its success
    // line therefore write the file before the start.
    QCOMPARE(count_log_containing(QStringLiteral("时间列表")), 0);
    const QList<LogLine> lines = parsed_log();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).message, QStringLiteral("配置文件读取成功！"));
}

void tst_persistence::timelist_is_read_line_by_line_data()
{
    // `entries` is what the start must hold, with "invalid" for a line that is no time.
    // `rewritten` is the file after the next save.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<QStringList>("warned"); // lines named in a "WARNING" log line

    // An existing empty file means an empty list. The ten defaults are for a missing file only.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QByteArray() << QStringList();
    // The reader drops the "\r" and accepts a last line without an end. Saving settles on "\n"
    // after every entry, so the 28 bytes read here become 27.
    QTest::newRow("crlf, last line without end")
        << QByteArray("08:00:00\r\n09:30:15\r\n23:59:59")
        << QStringList{QStringLiteral("08:00:00"), QStringLiteral("09:30:15"), QStringLiteral("23:59:59")}
        << QByteArray("08:00:00\n09:30:15\n23:59:59\n") << QStringList();
    // A blank line is an entry too, invalid but not worth a warning, and it keeps its place on
    // saving. The final "\n" ends the third entry and does not open a fourth.
    QTest::newRow("duplicates and a blank line")
        << QByteArray("12:00:00\n12:00:00\n\n")
        << QStringList{QStringLiteral("12:00:00"), QStringLiteral("12:00:00"), QStringLiteral("invalid")}
        << QByteArray("12:00:00\n12:00:00\n\n") << QStringList();
    // File order is kept through reading and saving. Sorting the list anywhere would fail here.
    QTest::newRow("descending order kept")
        << QByteArray("18:00:00\n12:30:00\n07:05:09\n")
        << QStringList{QStringLiteral("18:00:00"), QStringLiteral("12:30:00"), QStringLiteral("07:05:09")}
        << QByteArray("18:00:00\n12:30:00\n07:05:09\n") << QStringList();
    // Reading is strict: an hour of 25, a space on either side or a one-digit hour makes the line
    // no time. Only "12:00" is completed, to 12:00:00. Four of the six lines are therefore warned
    // about and written back with their spaces intact.
    QTest::newRow("lines that are no time are kept word for word")
        << QByteArray("12:00\n25:00:00\n 08:00:00\n08:00:00 \n8:00:00\n10:20:30\n")
        << QStringList{QStringLiteral("12:00:00"), QStringLiteral("invalid"), QStringLiteral("invalid"),
                       QStringLiteral("invalid"),  QStringLiteral("invalid"), QStringLiteral("10:20:30")}
        << QByteArray("12:00:00\n25:00:00\n 08:00:00\n08:00:00 \n8:00:00\n10:20:30\n")
        << QStringList{QStringLiteral("25:00:00"), QStringLiteral(" 08:00:00"), QStringLiteral("08:00:00 "),
                       QStringLiteral("8:00:00")};
    // A short time is accepted only when it is the whole line. The "12:30" inside the note is not
    // picked out, while 04:33 and 23:59 gain their seconds on saving.
    QTest::newRow("hh:mm and a note, as people type them")
        << QByteArray("04:33\nlunch at 12:30\n23:59\n")
        << QStringList{QStringLiteral("04:33:00"), QStringLiteral("invalid"), QStringLiteral("23:59:00")}
        << QByteArray("04:33:00\nlunch at 12:30\n23:59:00\n") << QStringList{QStringLiteral("lunch at 12:30")};
    // The warning must quote the note as decoded text without the "\r". On saving, the note's own
    // bytes stay and only the line end changes.
    QTest::newRow("a note in Chinese, windows line ends")
        << QByteArray("\xe5\x8d\x88\xe9\xa5\xad\r\n07:30:00\r\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("07:30:00")}
        << QByteArray("\xe5\x8d\x88\xe9\xa5\xad\n07:30:00\n") << QStringList{QStringLiteral("午饭")};
}

void tst_persistence::timelist_is_read_line_by_line()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, rewritten);
    QFETCH(QStringList, warned);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), content);
    MessageBoxCatcher boxes;

    Vorlix2 w;

    QCOMPARE(time_texts(w.timelist), entries);
    // Lines that are no time do not make the read a failure: success is still logged, and once.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1);
    // Gathers all warnings, not just the expected ones, so that a surplus one, for the blank line
    // for instance, fails the comparison.
    QStringList warnings;
    for (const LogLine &line : parsed_log())
        if (line.level == QLatin1String("WARNING"))
            warnings.append(line.message);
    QStringList expected_warnings;
    for (const QString &line : warned)
        expected_warnings.append(QStringLiteral("时间列表中无法识别的行已原样保留：") + line);
    // Compared as lists, so one warning per rejected line is required, in file order.
    QCOMPARE(warnings, expected_warnings);
    // Has to come before the save below, which may normalise the same file, for example "12:00" to
    // "12:00:00".
    QCOMPARE(read_bytes(QStringLiteral("timelist")), content); // reading changes nothing

    w.save_config();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), rewritten);
    // Writing a rejected line back word for word must not turn its entry into a time, nor drop it
    // from the list.
    QCOMPARE(time_texts(w.timelist), entries);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_persistence::unreadable_timelist_is_reported_and_kept_data()
{
    // Two ways to make the read fail. The directory works for every user, the permission bits only
    // for one who is not root.
    QTest::addColumn<bool>("as_directory");
    QTest::newRow("a directory named timelist") << true;
    QTest::newRow("file without read permission") << false;
}

void tst_persistence::unreadable_timelist_is_reported_and_kept()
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
    // Installed once the obstacle is in place and before the start, which is where the failure is
    // reported.
    MessageBoxCatcher boxes;

    Vorlix2 w;
    // Gives the event loop a moment, so that a box shown only after the constructor returned is
    // counted as well.
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("错误"));
    QVERIFY(!boxes.boxes.at(0).has_parent);
    const QString box_prefix = QStringLiteral("时间列表读取失败<br>错误代码：");
    QVERIFY2(boxes.boxes.at(0).text.startsWith(box_prefix), qPrintable(boxes.boxes.at(0).text));
    // The two rows need not fail with the same error, so the number is taken from the box instead
    // of being fixed. It has to parse, differ from NoError and turn up again in the log: a box
    // ending in "：5" requires a log line ending in "：5".
    bool numeric = false;
    const int code = boxes.boxes.at(0).text.mid(box_prefix.size()).toInt(&numeric);
    QVERIFY(numeric);
    QVERIFY(code != QFileDevice::NoError);
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("时间列表读取失败，错误代码：") + QString::number(code)), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 0);
    // A failed read must not empty the list, or the next save could write out an empty one.
    QCOMPARE(w.timelist.size(), 10); // the defaults stay

    // A save that cannot write the list says nothing about it.
    const int lines_before = log_lines().size();
    w.save_config();
    QTest::qWait(20);
    QCOMPARE(boxes.boxes.size(), 1);
    // Exactly one line more, and the check below names it as the configuration's success, so the
    // skipped time list leaves no trace in the log either.
    QCOMPARE(log_lines().size(), lines_before + 1);
    QCOMPARE(parsed_log().last().message, QStringLiteral("配置文件写入成功！"));
}

void tst_persistence::timelist_rewrite_replaces_the_file()
{
    TempWorkDir dir;
    write_quiet_config();
    // Windows line ends and a missing last one ensure that the save changes the bytes, so the old
    // and the new content can be told apart.
    const QByteArray original = "12:00:00\r\n13:00:00";
    write_bytes(QStringLiteral("timelist"), original);
    // A second name for the same file: rewriting in place would change what it
    // shows, replacing the file by a new one leaves it as it was.
    QCOMPARE(::link("timelist", "timelist.link"), 0);

    Vorlix2 w;
    w.save_config();

    // The name now leads to the new content, while the second name checked next must still show
    // the old bytes.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n13:00:00\n"));
    QCOMPARE(read_bytes(QStringLiteral("timelist.link")), original);
    // No temporary or lock file is left behind.
    QStringList names = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The listing includes hidden entries, so a leftover dot file would show up as an extra name.
    // Sorting is case-sensitive, which puts the capital "V" ahead of the lower-case names.
    QCOMPARE(names, (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"),
                                 QStringLiteral("timelist"), QStringLiteral("timelist.link")}));
}

// ---------------------------------------------------------------------------
// configuration

void tst_persistence::timelist_file_lines_keep_what_is_no_time_data()
{
    // `lines` holds the text each entry was read from, paired with `times` by position. `written`
    // is the text a save should put in the file.
    QTest::addColumn<QList<QTime>>("times");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("written");

    // A default-constructed QTime is invalid and stands for an entry that could not be read as a
    // time.
    const QTime invalid;
    // For a valid time the stored text is ignored: 04:33 is written as "04:33:00" although its
    // line said "04:33".
    QTest::newRow("valid times in their canonical form")
        << QList<QTime>{QTime(4, 33), QTime(12, 0, 1)}
        << QStringList{QStringLiteral("04:33"), QStringLiteral("12:00:01")}
        << QStringList{QStringLiteral("04:33:00"), QStringLiteral("12:00:01")};
    // The invalid first entry takes the first line. The second is a valid time, so it is formatted
    // anew.
    QTest::newRow("a line that is no time, word for word")
        << QList<QTime>{invalid, QTime(8, 0)} << QStringList{QStringLiteral("lunch at 12:30"), QStringLiteral("08:00")}
        << QStringList{QStringLiteral("lunch at 12:30"), QStringLiteral("08:00:00")};
    // Three times against one line means the text belongs to some other list. None of it is used
    // then, not even for the invalid first entry, which has a line at its position, and invalid
    // entries come out empty.
    QTest::newRow("lines of another list say nothing")
        << QList<QTime>{invalid, QTime(8, 0), invalid} << QStringList{QStringLiteral("lunch at 12:30")}
        << QStringList{QString(), QStringLiteral("08:00:00"), QString()};
    // With no lines at all the same rule applies: the valid time is still formatted and the
    // invalid one becomes an empty line.
    QTest::newRow("no lines") << QList<QTime>{QTime(23, 59, 59), invalid} << QStringList()
                              << QStringList{QStringLiteral("23:59:59"), QString()};
}

void tst_persistence::timelist_file_lines_keep_what_is_no_time()
{
    QFETCH(QList<QTime>, times);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);

    // Checks the pairing rule directly, without a Vorlix2 or a file, so a failure here points at
    // the function and not at reading or saving.
    QCOMPARE(timelist_file_lines(times, lines), written);
}

// The one table of keys is what a save writes, in its write order, and a
// fresh object's values are the table's defaults.
void tst_persistence::key_table_is_what_a_save_writes()
{
    TempWorkDir dir;
    write_quiet_config();
    MessageBoxCatcher boxes;
    Vorlix2 w;
    // Brings the one value the quiet file had changed back to its default, so that every stored
    // value can be compared with the table below.
    w.is_show_BigWindow = true; // the quiet file turned it off
    w.save_config();
    QVERIFY(boxes.boxes.isEmpty());

    const QList<ConfigKey> table = config_key_table();
    // A new key changes this count, the 1 to 17 ranges below and the counts of 17 stored keys in
    // the partial-file and Refresh cases.
    QCOMPARE(table.size(), 17);
    QStringList names;
    QList<int> read_orders;
    QList<int> write_orders;
    for (const ConfigKey &key : table) {
        names.append(key.name);
        read_orders.append(key.read_order);
        write_orders.append(key.write_order);
    }
    // Sorting discards the table's own order and leaves the question whether the numbers run from
    // 1 to 17 without a gap or a duplicate.
    std::sort(read_orders.begin(), read_orders.end());
    std::sort(write_orders.begin(), write_orders.end());
    QList<int> one_to_17;
    for (int i = 1; i <= 17; ++i)
        one_to_17.append(i);
    QCOMPARE(read_orders, one_to_17);
    QCOMPARE(write_orders, one_to_17);
    // A set drops repeated names, so 17 remain only if all of them differ.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 17);
    // Positions count from 0, so at(4) is the fifth key. `block_show_times` is fifth in reading
    // but thirteenth in writing, which pins down that the two orders are separate.
    QCOMPARE(config_keys_in_read_order().at(4).name, QStringLiteral("block_show_times"));
    QCOMPARE(config_keys_in_write_order().at(4).name, QStringLiteral("targetDateTime"));
    QCOMPARE(config_keys_in_write_order().at(12).name, QStringLiteral("block_show_times"));

    QStringList stored = general_keys(read_bytes(QStringLiteral("config.ini")));
    // Both sides are sorted, since this comparison is about which keys are stored and not about
    // their order.
    stored.sort();
    names.sort();
    QCOMPARE(stored, names);
    QVERIFY(ini_holds_every_key(read_bytes(QStringLiteral("config.ini"))));
    // Values come back from an INI file as text or string lists. Lists are matched by the direct
    // comparison, while numbers and booleans may need the comparison by text.
    QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
    for (const ConfigKey &key : table)
        QVERIFY2(settings.value(key.name) == key.default_value ||
                     settings.value(key.name).toString() == key.default_value.toString(),
                 qPrintable(key.name));

    // A file without its last line, or without one key, is not complete.
    const QByteArray whole = read_bytes(QStringLiteral("config.ini"));
    // Taking one byte off the end removes the final line end. The last line then counts as cut
    // short, even though its key and value are still there.
    QVERIFY(!ini_holds_every_key(whole.left(whole.size() - 1)));
    // The leading "\n" and the "=" tie the match to the whole key. All lines are still there, but
    // one now has the unknown name "language_".
    QVERIFY(!ini_holds_every_key(QByteArray(whole).replace("\nlanguage=", "\nlanguage_=")));
}

void tst_persistence::config_round_trip_keeps_every_key()
{
    TempWorkDir dir;
    // The environment variable names the directory that holds the built translations. The case
    // needs one because it stores "en" as the language and starts again with it.
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");
    QVERIFY2(QDir().mkdir(QStringLiteral("lang")), "cannot make lang/");
    QVERIFY2(QFile::copy(run_dir + QStringLiteral("/lang/en.qm"), QStringLiteral("lang/en.qm")),
             "VORLIX_TEST_RUN_DIR must hold lang/en.qm");
    write_quiet_config();

    // The 789 milliseconds are there to be lost: the file stores whole seconds, and the second
    // start must come up with 04:05:06 exactly.
    const QDateTime target(QDate(2031, 2, 3), QTime(4, 5, 6, 789));
    const QStringList codes{QStringLiteral("zh-CN"), QStringLiteral("en"), QStringLiteral("ja")};
    // The comma inside "English, US" is deliberate, because a comma also separates the entries of
    // a stored list.
    const QStringList names{QStringLiteral("简体中文（中国大陆）"), QStringLiteral("English, US"),
                            QStringLiteral("日本語")};
    {
        // Lives in a scope of its own, so it is gone before the second Vorlix2 starts and the file
        // is what carries the values across.
        Vorlix2 w;
        // The values are chosen away from the built-in ones, such as 9 flashes instead of 4 and a
        // height of 64 instead of 50. A key that was not stored would come back as its default and
        // be noticed.
        w.is_show_BigWindow = false;
        w.is_show_SmallWindow = false;
        w.SmallWindow_on_top = false;
        w.border_radius = 7;
        w.block_show_times = 9;
        w.targetDateTime = target;
        w.SmallWindow_text = QStringLiteral("倒计时：");
        w.SmallWindow_position = 2;
        w.SmallWindow_height = 64;
        w.BigWindow_text = QStringLiteral("距高考");
        // The space at the end is significant and has to survive the file.
        w.BigWindow_small_text = QStringLiteral("THE FINAL IN ");
        w.remaining_days_to_play_countdown_sound = 45;
        // The day limits are signed, so a negative number must pass unchanged, unlike in the
        // 16-bit members.
        w.remaining_days_to_play_heartbeat_sound = -9;
        w.update_interval = 500;
        w.LanguageCodeList = codes;
        w.LanguageNameList = names;
        w.language = QStringLiteral("en");
        w.save_config();
    }

    const QMap<QString, QString> stored = stored_config();
    // QMap returns its keys sorted, so the shared `config_keys` is copied and sorted inside the
    // lambda, which leaves the original order alone.
    QCOMPARE(stored.keys(), [] {
        QStringList sorted = config_keys;
        sorted.sort();
        return sorted;
    }());
    QCOMPARE(stored.value(QStringLiteral("is_show_BigWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("is_show_SmallWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_on_top")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("border_radius")), QStringLiteral("7"));
    QCOMPARE(stored.value(QStringLiteral("block_show_times")), QStringLiteral("9"));
    QCOMPARE(stored.value(QStringLiteral("targetDateTime")), QStringLiteral("2031-02-03 04:05:06"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_text")), QStringLiteral("倒计时："));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_position")), QStringLiteral("2"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_height")), QStringLiteral("64"));
    QCOMPARE(stored.value(QStringLiteral("BigWindow_text")), QStringLiteral("距高考"));
    // Written in quotes, because QSettings trims unquoted space at the ends of an INI value.
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("\"THE FINAL IN \""));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_countdown_sound")), QStringLiteral("45"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_heartbeat_sound")), QStringLiteral("-9"));
    QCOMPARE(stored.value(QStringLiteral("update_interval")), QStringLiteral("500"));
    QCOMPARE(stored.value(QStringLiteral("LanguageCodeList")), QStringLiteral("zh-CN, en, ja"));
    // The entry with the comma is quoted. Without the quotes the list would read back as four
    // names instead of three.
    QCOMPARE(stored.value(QStringLiteral("LanguageNameList")),
             QStringLiteral("简体中文（中国大陆）, \"English, US\", 日本語"));
    QCOMPARE(stored.value(QStringLiteral("language")), QStringLiteral("en"));

    // A new start reads every value back.
    Vorlix2 w;
    QCOMPARE(w.is_show_BigWindow, false);
    QCOMPARE(w.is_show_SmallWindow, false);
    QCOMPARE(w.SmallWindow_on_top, false);
    QCOMPARE(w.border_radius, 7);
    QCOMPARE(w.block_show_times, quint16(9));
    // Built without milliseconds, which shows that the fraction did not find its way back.
    QCOMPARE(w.targetDateTime, QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6)));
    QCOMPARE(w.SmallWindow_text, QStringLiteral("倒计时："));
    QCOMPARE(w.SmallWindow_position, quint16(2));
    QCOMPARE(w.SmallWindow_height, quint16(64));
    QCOMPARE(w.BigWindow_text, QStringLiteral("距高考"));
    QCOMPARE(w.BigWindow_small_text, QStringLiteral("THE FINAL IN "));
    QCOMPARE(w.remaining_days_to_play_countdown_sound, 45);
    QCOMPARE(w.remaining_days_to_play_heartbeat_sound, -9);
    QCOMPARE(w.update_interval, quint16(500));
    QCOMPARE(w.LanguageCodeList, codes);
    QCOMPARE(w.LanguageNameList, names);
    QCOMPARE(w.language, QStringLiteral("en"));
    // One success line per start. Both objects appended to the same log, so a second start that
    // failed to read would leave the count at 1.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 2);
}

void tst_persistence::partial_config_keeps_defaults_and_save_writes_all_keys()
{
    TempWorkDir dir;
    // Three keys of seventeen, one each of a boolean, a number and a text. The rest of the case
    // shows that missing keys are not an error.
    write_raw_config("is_show_BigWindow=false\nborder_radius=3\nSmallWindow_text=abc\n");

    Vorlix2 w;
    QCOMPARE(w.is_show_BigWindow, false);
    QCOMPARE(w.border_radius, 3);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("abc"));
    // A loaded value has to reach the settings page as well as the member, or the page would show
    // something that is not in force.
    QCOMPARE(w.SmallWindow_text_edit->text(), QStringLiteral("abc"));
    // Members whose keys the file lacks keep their built-in values.
    QCOMPARE(w.is_show_SmallWindow, true);
    QCOMPARE(w.SmallWindow_on_top, true);
    QCOMPARE(w.block_show_times, quint16(4));
    // A missing key gives this fixed date. The fallback to tomorrow is for a key that is present
    // with an unusable value.
    QCOMPARE(w.targetDateTime, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
    QCOMPARE(w.SmallWindow_position, quint16(1));
    QCOMPARE(w.SmallWindow_height, quint16(50));
    QCOMPARE(w.BigWindow_text, QStringLiteral("距会考"));
    QCOMPARE(w.BigWindow_small_text, QStringLiteral("THE EXAM IN "));
    QCOMPARE(w.remaining_days_to_play_countdown_sound, 30);
    QCOMPARE(w.remaining_days_to_play_heartbeat_sound, 14);
    QCOMPARE(w.update_interval, quint16(1000));
    QCOMPARE(w.LanguageCodeList.size(), 190);
    QCOMPARE(w.LanguageNameList.size(), 190);
    QCOMPARE(w.language, QStringLiteral("zh-CN"));

    w.save_config();
    const QMap<QString, QString> stored = stored_config();
    // The save completes the file: the three keys it started with become all seventeen, defaults
    // included.
    QCOMPARE(stored.size(), 17);
    for (const QString &key : config_keys)
        QVERIFY2(stored.contains(key), qPrintable(key));
    QCOMPARE(stored.value(QStringLiteral("is_show_SmallWindow")), QStringLiteral("true"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_on_top")), QStringLiteral("true"));
    // The value from the file must win over the default when the whole set is written.
    QCOMPARE(stored.value(QStringLiteral("border_radius")), QStringLiteral("3"));
    QCOMPARE(stored.value(QStringLiteral("targetDateTime")), QStringLiteral("2025-06-30 00:00:00"));
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("\"THE EXAM IN \""));
    QCOMPARE(stored.value(QStringLiteral("language")), QStringLiteral("zh-CN"));
    // Splitting at ", " is enough for the codes, since none of them holds a comma that would bring
    // quotes into the line. The names could not be split this way.
    const QStringList stored_codes = stored.value(QStringLiteral("LanguageCodeList")).split(QStringLiteral(", "));
    QCOMPARE(stored_codes, w.LanguageCodeList);
}

void tst_persistence::stored_booleans_convert_like_qvariant_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("expected");

    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("yes") << QByteArray("yes") << true;
    // QVariant turns a string into false only if it is empty, "0" or "false" in any case.
    // Everything else is true, and so is "no".
    QTest::newRow("no") << QByteArray("no") << true;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << false;
    QTest::newRow("False") << QByteArray("False") << false;
    // A key that is present with nothing after the "=" counts as false. That differs from a
    // missing key, which keeps the default true.
    QTest::newRow("empty") << QByteArray("") << false;
}

void tst_persistence::stored_booleans_convert_like_qvariant()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, expected);

    TempWorkDir dir;
    // The same text goes into two keys, so each row checks the conversion for the visibility of
    // the small window and for its stacking at once.
    write_raw_config("is_show_BigWindow=false\nis_show_SmallWindow=" + stored + "\nSmallWindow_on_top=" + stored
                     + "\n");

    Vorlix2 w;

    QCOMPARE(w.is_show_SmallWindow, expected);
    // Member, check box and label are set separately from the one stored value and must agree
    // after the start.
    QCOMPARE(w.is_show_SmallWindow_check->isChecked(), expected);
    QCOMPARE(w.SmallWindow_label->isHidden(), !expected);
    QCOMPARE(w.SmallWindow_on_top, expected);
    QCOMPARE(w.on_top_radio->isChecked(), expected);
    // Exactly one of the two hints is set: false means staying at the bottom and not merely
    // ordinary stacking.
    QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), expected);
    QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnBottomHint), !expected);
}

void tst_persistence::stored_integers_convert_and_wrap_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");

    // Text that is no number converts to 0. The default is for missing keys and does not come back
    // in this case.
    QTest::newRow("radius not a number") << QStringLiteral("border_radius") << QByteArray("abc") << 0;
    // The radius is a signed int and is taken as stored, with no lower limit applied on reading.
    QTest::newRow("radius negative") << QStringLiteral("border_radius") << QByteArray("-3") << -3;
    QTest::newRow("countdown days not a number")
        << QStringLiteral("remaining_days_to_play_countdown_sound") << QByteArray("thirty") << 0;
    QTest::newRow("heartbeat days negative")
        << QStringLiteral("remaining_days_to_play_heartbeat_sound") << QByteArray("-100") << -100;
    QTest::newRow("flashes not a number") << QStringLiteral("block_show_times") << QByteArray("many") << 0;
    // These members have 16 bits, so a stored number is reduced modulo 65536: 70000 - 65536 =
    // 4464.
    QTest::newRow("flashes wrap 70000") << QStringLiteral("block_show_times") << QByteArray("70000") << 4464;
    QTest::newRow("height wrap 65537") << QStringLiteral("SmallWindow_height") << QByteArray("65537") << 1;
    // 65538 - 65536 = 2, a position that exists, so the wrapped number also selects a radio button
    // below.
    QTest::newRow("position wrap 65538") << QStringLiteral("SmallWindow_position") << QByteArray("65538") << 2;
    // -1 wraps to 65536 - 1 = 65535, the longest interval the member can hold.
    QTest::newRow("interval wrap -1") << QStringLiteral("update_interval") << QByteArray("-1") << 65535;
    QTest::newRow("interval not a number") << QStringLiteral("update_interval") << QByteArray("fast") << 0;
}

void tst_persistence::stored_integers_convert_and_wrap()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);

    TempWorkDir dir;
    // One key at a time is stored besides the switched-off big window, so a wrong result can only
    // come from that key.
    write_raw_config("is_show_BigWindow=false\n" + key.toUtf8() + "=" + stored + "\n");

    Vorlix2 w;

    QCOMPARE(member_value(w, key).toInt(), expected);
    // The row for this key wraps to 2, which stands for the right-hand position.
    if (key == QLatin1String("SmallWindow_position"))
        QVERIFY(w.position_right_radio->isChecked());
    // QSpinBox clamps a value to its range, so 4464 appears here only if the range reaches that
    // far. A narrower one would show a number other than the member's.
    if (key == QLatin1String("block_show_times"))
        QCOMPARE(w.block_show_times_spin->value(), expected);
}

void tst_persistence::invalid_target_becomes_tomorrow_data()
{
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("words") << QByteArray("soon");
    // The time part is required: a date alone is not completed with midnight.
    QTest::newRow("date only") << QByteArray("2025-06-30");
    QTest::newRow("slashes") << QByteArray("2025/06/30 00:00:00");
    // Fits the pattern of digits but names no real month, so checking the form alone would not be
    // enough.
    QTest::newRow("month 13") << QByteArray("2025-13-01 00:00:00");
    QTest::newRow("empty") << QByteArray("");
}

void tst_persistence::invalid_target_becomes_tomorrow()
{
    QFETCH(QByteArray, stored);

    TempWorkDir dir;
    // Kept in a variable so that the bytes can be compared again after the start.
    const QByteArray config = "is_show_BigWindow=false\ntargetDateTime=" + stored + "\n";
    write_raw_config(config);
    MessageBoxCatcher boxes;

    Vorlix2 w;
    QTest::qWait(20);

    // Taken after the start, so it lies slightly later than the moment the fallback used. The
    // check below therefore allows a difference of up to a minute in either direction.
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    QVERIFY(w.targetDateTime.isValid());
    QVERIFY2(qAbs(w.targetDateTime.secsTo(tomorrow)) < 60, qPrintable(w.targetDateTime.toString(date_time_format)));
    // Compared as text to the second, because the member comes from the running clock and may
    // carry milliseconds.
    QCOMPARE(w.targetDateTime_edit->dateTime().toString(date_time_format), w.targetDateTime.toString(date_time_format));
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("目标时间无效，已设置为默认值：明天")), 1);
    // Counts lines of every level, so nothing besides the one warning may mention the target.
    QCOMPARE(count_log_containing(QStringLiteral("目标时间")), 1);
    QVERIFY(boxes.boxes.isEmpty());
    // The fallback exists in memory only. The unusable text stays in the file until something
    // saves.
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), "[General]\n" + config);

    w.save_config();
    // The save replaces the unusable text with the substituted date, so a later start finds a
    // valid target.
    QCOMPARE(stored_config().value(QStringLiteral("targetDateTime")), w.targetDateTime.toString(date_time_format));
}

void tst_persistence::unreadable_config_is_reported_data()
{
    QTest::addColumn<bool>("as_directory");
    QTest::addColumn<int>("code");

    // The expected codes come from the QSettings status values, so the number in the box and in
    // the log has to be that status.
    QTest::newRow("a directory named config.ini (access error)") << true << int(QSettings::AccessError);
    QTest::newRow("broken section header (format error)") << false << int(QSettings::FormatError);
}

void tst_persistence::unreadable_config_is_reported()
{
    QFETCH(bool, as_directory);
    QFETCH(int, code);

    TempWorkDir dir;
    // The other row puts valid lines ahead of a section header that lacks its "]". That makes
    // QSettings report a format error while still giving it something to read.
    if (as_directory)
        QVERIFY(QDir().mkdir(QStringLiteral("config.ini")));
    else
        write_raw_config("is_show_BigWindow=false\nborder_radius=4\n[broken\n");
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;

    Vorlix2 w;
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("错误"));
    QVERIFY(!boxes.boxes.at(0).has_parent);
    // The box separates the two parts with "<br>", the log line checked next with a comma, and
    // both must end in the same code.
    QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("配置文件读取失败<br>错误代码：") + QString::number(code));
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("配置文件读取失败，错误代码：") + QString::number(code)), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 0);
    QVERIFY(!w.welcome_open); // the file exists: no first run
    // What the file still gives is taken; the time list is read all the same.
    if (!as_directory)
        QCOMPARE(w.border_radius, 4);
    // A failed configuration must not stop the load early, since the time list is read after it.
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("12:00:00")});
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1);
}

void tst_persistence::failed_save_is_reported_data()
{
    // Both rows break the file only after a good start, so the failure belongs to the save and not
    // to the read.
    QTest::addColumn<bool>("as_directory");
    QTest::newRow("config.ini replaced by a directory") << true;
    QTest::newRow("read-only config.ini") << false;
}

void tst_persistence::failed_save_is_reported()
{
    QFETCH(bool, as_directory);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;

    if (as_directory) {
        // The file has to go first, as a directory cannot be made under a name that is taken.
        QVERIFY(QFile::remove(QStringLiteral("config.ini")));
        QVERIFY(QDir().mkdir(QStringLiteral("config.ini")));
    } else if (!make_inaccessible(QStringLiteral("config.ini"), QIODevice::WriteOnly | QIODevice::Append)) {
        // The probe in the condition opens with Append, so if it succeeds, the configuration is
        // left with its content.
        QSKIP("the file stays writable without permission bits (running as root)");
    }

    // Set directly on the member, and out of order on purpose. The save caused by the text change
    // below has to write it to disk.
    w.timelist = {QTime(6, 0), QTime(5, 30)};
    w.SmallWindow_text_edit->setText(QStringLiteral("新文本")); // a settings change saves
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("错误"));
    QVERIFY(!boxes.boxes.at(0).has_parent);
    // 1 is QSettings::AccessError, expected from the directory and from the read-only file alike.
    QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("配置文件写入失败<br>错误代码：1"));
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("配置文件写入失败，错误代码：1")), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 0);
    // The new text stays in force although it could not be stored. A failed save does not roll the
    // change back.
    QCOMPARE(w.SmallWindow_text, QStringLiteral("新文本"));
    // The time list is written even when the configuration fails, in the order of the member.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("06:00:00\n05:30:00\n"));
}

void tst_persistence::refresh_takes_over_a_hand_edited_file()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
    // Started on the old files, so that the values checked later can only come from the Refresh.
    Vorlix2 w;

    // Both files edited by hand. Several keys at once, some of them read late
    // in the load, others early; the time list is read last of all: no save
    // made half-way may bring an old value back.
    const QByteArray config = "[General]\n"
                              "is_show_BigWindow=false\n"
                              "is_show_SmallWindow=false\n"
                              "border_radius=28\n"
                              "block_show_times=9\n"
                              "targetDateTime=2031-02-03 04:05:06\n"
                              "SmallWindow_text=\xe5\x80\x92\xe8\xae\xa1\xe6\x97\xb6\xef\xbc\x9a\n" // 倒计时：
                              "SmallWindow_position=2\n"
                              "SmallWindow_height=60\n"
                              "BigWindow_text=\xe8\xb7\x9d\xe9\xab\x98\xe8\x80\x83\n" // 距高考
                              "BigWindow_small_text=THE FINAL IN\n"
                              "remaining_days_to_play_countdown_sound=45\n"
                              "remaining_days_to_play_heartbeat_sound=7\n";
    // Has a short time and a note on purpose: a save would change the "12:30", and the note has no
    // valid time to fall back on.
    const QByteArray timelist = "07:15:00\n12:30\nlunch at 12:30\n";
    write_bytes(QStringLiteral("config.ini"), config);
    write_bytes(QStringLiteral("timelist"), timelist);

    // Goes through the tray menu entry rather than load_config(), so the connection between the
    // two is covered as well.
    tray_action(w, tray_refresh)->trigger(); // Refresh
    QTest::qWait(20);

    QCOMPARE(w.is_show_SmallWindow, false);
    QVERIFY(w.SmallWindow_label->isHidden());
    QCOMPARE(w.border_radius, 28);
    // Updating a widget can signal a change just as the user's hand does, and a change on the page
    // saves. The load therefore has to set the widgets without setting off that save.
    QCOMPARE(w.border_radius_spin->value(), 28);
    QCOMPARE(w.block_show_times, quint16(9));
    QCOMPARE(w.targetDateTime, QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6)));
    QCOMPARE(w.SmallWindow_text, QStringLiteral("倒计时："));
    QCOMPARE(w.SmallWindow_position, quint16(2));
    QCOMPARE(w.SmallWindow_height, quint16(60));
    QCOMPARE(w.BigWindow_text, QStringLiteral("距高考"));
    QCOMPARE(w.BigWindow_small_text, QStringLiteral("THE FINAL IN"));
    QCOMPARE(w.remaining_days_to_play_countdown_sound, 45);
    QCOMPARE(w.remaining_days_to_play_heartbeat_sound, 7);
    QCOMPARE(time_texts(w.timelist),
             (QStringList{QStringLiteral("07:15:00"), QStringLiteral("12:30:00"), QStringLiteral("invalid")}));

    // The load wrote neither file: both are as the user left them.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 0);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config);
    // A hidden save would show here even without a log line, because it would have turned "12:30"
    // into "12:30:00".
    QCOMPARE(read_bytes(QStringLiteral("timelist")), timelist);

    // The next change saves the whole file, the edits included, and the time
    // list as it was read.
    w.SmallWindow_text_edit->setText(QStringLiteral("还有："));
    const QMap<QString, QString> stored = stored_config();
    // The edited file held twelve keys. The save adds the five it lacked, so the count rises to
    // 17.
    QCOMPARE(stored.size(), 17);
    QCOMPARE(stored.value(QStringLiteral("is_show_BigWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("is_show_SmallWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("border_radius")), QStringLiteral("28"));
    QCOMPARE(stored.value(QStringLiteral("block_show_times")), QStringLiteral("9"));
    QCOMPARE(stored.value(QStringLiteral("targetDateTime")), QStringLiteral("2031-02-03 04:05:06"));
    // This is the one value the page changed after the Refresh. The others must still be those
    // edited by hand.
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_text")), QStringLiteral("还有："));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_position")), QStringLiteral("2"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_height")), QStringLiteral("60"));
    QCOMPARE(stored.value(QStringLiteral("BigWindow_text")), QStringLiteral("距高考"));
    // No quotes this time, because the text has no space at its end, in contrast to the round-trip
    // case.
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("THE FINAL IN"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_countdown_sound")), QStringLiteral("45"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_heartbeat_sound")), QStringLiteral("7"));
    // Changing a text saves the time list too. The short time gets its seconds and the note is
    // written back word for word.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("07:15:00\n12:30:00\nlunch at 12:30\n"));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_persistence::refresh_on_unchanged_file_saves_nothing_data()
{
    // The first row reloads the file as it was before the start, the second one that the program
    // itself has written.
    QTest::addColumn<bool>("edit_first");
    QTest::newRow("file with defaults only") << false;
    QTest::newRow("file saved after edits on the page") << true;
}

void tst_persistence::refresh_on_unchanged_file_saves_nothing()
{
    QFETCH(bool, edit_first);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    Vorlix2 w;
    if (edit_first) {
        // Made through the widgets, so each change takes the same path as a user's and triggers
        // its save.
        w.SmallWindow_text_edit->setText(QStringLiteral("还剩"));
        w.border_radius_spin->setValue(5);
        w.block_show_times_spin->setValue(2);
        w.SmallWindow_height_spin->setValue(40);
        w.targetDateTime_edit->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
        w.is_show_SmallWindow_check->setChecked(false);
    }
    // Taken after the edits, whose own saves must not be held against the reload.
    const int saves = count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！"));
    const QByteArray config = read_bytes(QStringLiteral("config.ini"));

    w.load_config();

    // Even if a save produced identical bytes, it would add a success line, so the count notices
    // what the byte comparison below cannot.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), saves);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config);
    // One read at the start and one from the reload, which shows that the reload really ran and
    // did not just leave everything as it was.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 2);
}

void tst_persistence::refresh_keeps_the_tick_period_data()
{
    // Both directions are tried, a longer and a shorter interval, since a period taken as the
    // larger or the smaller of the two would pass one of them.
    QTest::addColumn<int>("at_start");
    QTest::addColumn<int>("edited");
    QTest::newRow("1000 -> 5000") << 1000 << 5000;
    QTest::newRow("3000 -> 1000") << 3000 << 1000;
}

void tst_persistence::refresh_keeps_the_tick_period()
{
    QFETCH(int, at_start);
    QFETCH(int, edited);

    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("update_interval"), at_start}});
    Vorlix2 w;
    // The tick runs on whole wall-clock seconds.
    QCOMPARE(w.tick_period, at_start / 1000);

    write_raw_config("is_show_BigWindow=false\nupdate_interval=" + QByteArray::number(edited) + "\n");
    // The reload stores the new interval but leaves the running tick alone. With 1000 -> 5000,
    // `update_interval` becomes 5000 while `tick_period` stays at 1000 / 1000 = 1.
    w.load_config();

    QCOMPARE(int(w.update_interval), edited);
    QCOMPARE(w.tick_period, at_start / 1000);
    // The timer must also survive the reload, because an unchanged period is of no use once the
    // ticking has stopped.
    QVERIFY(w.update_timer->isActive());
}

void tst_persistence::zero_update_interval_ticks_every_second_data()
{
    // Three different texts that all arrive as 0 in the member: the number itself, a word that
    // does not convert, and 65536, which wraps to 65536 - 65536 = 0.
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("not a number") << QByteArray("often");
    QTest::newRow("65536 wraps to 0") << QByteArray("65536");
}

void tst_persistence::zero_update_interval_ticks_every_second()
{
    QFETCH(QByteArray, stored);

    TempWorkDir dir;
    write_raw_config("is_show_BigWindow=false\nupdate_interval=" + stored + "\n");
    Vorlix2 w;

    QCOMPARE(w.update_interval, quint16(0));
    // Plain division would give 0 / 1000 = 0 seconds. The period is held at one second instead,
    // which keeps the timer from firing without pause.
    QCOMPARE(w.tick_period, 1);
    QVERIFY(w.update_timer->isActive());
    // An upper bound rather than an exact value, since the wait up to the next whole second can be
    // shorter than a second. The 10 ms are slack.
    QVERIFY(w.update_timer->interval() <= 1000 + 10);

    w.save_config();
    // The one-second period is not written back as a setting: the file gets the 0 that the member
    // holds, even where it said "often" before.
    QCOMPARE(stored_config().value(QStringLiteral("update_interval")), QStringLiteral("0"));
}

QTEST_MAIN(tst_persistence)
#include "tst_persistence.moc"
