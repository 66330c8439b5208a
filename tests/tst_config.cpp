// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration, "config.ini" in the working directory: its keys and
// stored forms, read at start and on Refresh, written on save, hand edits
// and failing saves.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "fixture.h"
#include "ini_differential.h"

namespace {

// A hand-written "config.ini": the lines go under the [General] section, as
// QSettings writes top-level keys.
void write_raw_config(const QByteArray &lines)
{
    write_bytes(QStringLiteral("config.ini"), "[General]\n" + lines);
}

// The member that a configuration key names, in the key's stored form (a
// list's items joined by '|'); the language as the interface has it.
QString member_text(const Vorlix2 &w, const QString &key)
{
    if (key == QLatin1String("language"))
        return w.language;
    // The row is used without a check for null, so the key must be one of the table's.
    const ConfigKey *row = config_key(key);
    const QVariant stored = config_stored_form(*row, row->member(w));
    // The '|' keeps items apart that may hold a comma themselves: zh-CN, "x,y" and @en become
    // "zh-CN|x,y|@en".
    if (stored.metaType().id() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char('|'));
    return stored.toString();
}

} // namespace

// The tests work on real files in a TempWorkDir that becomes the working folder. Most build a
// Vorlix2, which reads config.ini as it is constructed, so the file has to be written first and
// the message box catcher made before the window.
class tst_config : public QObject
{
    Q_OBJECT

private slots:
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
    void hand_edited_config_is_read_as_written_data();
    void hand_edited_config_is_read_as_written();
    void failing_saves_show_one_box_until_a_save_succeeds();
    void screen_keys_read_and_written_data();
    void screen_keys_read_and_written();
    void a_save_changes_only_the_lines_it_changes_data();
    void a_save_changes_only_the_lines_it_changes();
    void keys_held_elsewhere_are_neither_read_nor_written();
    void reading_and_writing_agree_with_qsettings();
    void windows_rules_data();
    void windows_rules();
};

// The one table of keys is what a save writes, in its write order, and a
// fresh object's values are the table's defaults.
void tst_config::key_table_is_what_a_save_writes()
{
    TempWorkDir dir;
    // The target is given as the table's own default, because the saved file is compared with the
    // defaults key by key below.
    write_quiet_config(
        {{QStringLiteral("targetDateTime"), config_key(QStringLiteral("targetDateTime"))->default_value}});
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.is_show_BigWindow = true; // the quiet file turned it off
    w.save_config();
    QVERIFY(boxes.boxes.isEmpty());

    const QList<ConfigKey> table = config_key_table();
    QCOMPARE(table.size(), config_key_count);
    QStringList names;
    QList<int> read_orders;
    QList<int> write_orders;
    for (const ConfigKey &key : table) {
        names.append(key.name);
        read_orders.append(key.read_order);
        write_orders.append(key.write_order);
    }
    std::sort(read_orders.begin(), read_orders.end());
    std::sort(write_orders.begin(), write_orders.end());
    // Once sorted, the orders must be exactly 1 to the number of keys. Two rows with the same
    // place would give something like 1, 2, 2, 4 and fail, as would a gap.
    QList<int> one_to_n;
    for (int i = 1; i <= config_key_count; ++i)
        one_to_n.append(i);
    QCOMPARE(read_orders, one_to_n);
    QCOMPARE(write_orders, one_to_n);
    // A set drops duplicates, so an equal size proves that no two rows share a name.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), config_key_count);
    // Places count from 0 here: block_show_times is read fifth but written thirteenth, so the two
    // orders really differ and must not be swapped.
    QCOMPARE(config_keys_in_read_order().at(4).name, QStringLiteral("block_show_times"));
    QCOMPARE(config_keys_in_write_order().at(4).name, QStringLiteral("targetDateTime"));
    QCOMPARE(config_keys_in_write_order().at(12).name, QStringLiteral("block_show_times"));

    QStringList stored = general_keys(read_bytes(QStringLiteral("config.ini")));
    stored.sort();
    names.sort();
    QCOMPARE(stored, names);
    QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
    // An INI file gives numbers and booleans back as text, so a stored "10" may not equal the
    // number 10 as a variant. The comparison as text accepts it.
    for (const ConfigKey &key : table)
        QVERIFY2(settings.value(key.name) == key.default_value ||
                     settings.value(key.name).toString() == key.default_value.toString(),
                 qPrintable(key.name));

    // Each row is found by its key, and a file holding no key leaves every
    // member at its row's default, shown by its control.
    QCOMPARE(config_key(u"no_such_key"), nullptr);
    write_bytes(QStringLiteral("config.ini"), "[General]\nis_show_BigWindow=true\n");
    Vorlix2 fresh;
    for (const ConfigKey &key : table) {
        // This compares addresses and not contents. It holds because the list is shared and not
        // copied until someone changes it, so `table` must stay const: a detached copy would have
        // other addresses and fail here.
        QCOMPARE(config_key(key.name), &key);
        QVERIFY2(key.member && key.take, qPrintable(key.name));
        // The member goes through its stored form first, since the table gives its defaults in
        // that form.
        QCOMPARE(config_stored_form(key, key.member(fresh)), key.default_value);
    }
    QCOMPARE(fresh.border_radius_spin->value(), 10);
    QCOMPARE(fresh.SmallWindow_text_edit->text(), QStringLiteral("距会考还剩："));
    QCOMPARE(fresh.sound_volume_spin->value(), 100);
    // A text fits its line edit, as the row says.
    QCOMPARE(config_key(u"SmallWindow_text")->maximum, fresh.SmallWindow_text_edit->maxLength());
    // For a text row `maximum` is the longest text in characters. If it and the line edit
    // disagreed, a text from the file could be cut in the page and then saved shortened.
    QCOMPARE(config_key(u"BigWindow_text")->maximum, fresh.BigWindow_text_edit->maxLength());
    QCOMPARE(config_key(u"BigWindow_small_text")->maximum, fresh.BigWindow_small_text_edit->maxLength());
}

void tst_config::config_round_trip_keeps_every_key()
{
    TempWorkDir dir;
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");
    QVERIFY2(QDir().mkdir(QStringLiteral("lang")), "cannot make lang/");
    // The language is set to "en" below, so its translation has to be in the working folder's own
    // "lang" folder.
    QVERIFY2(QFile::copy(run_dir + QStringLiteral("/lang/en.qm"), QStringLiteral("lang/en.qm")),
             "VORLIX_TEST_RUN_DIR must hold lang/en.qm");
    write_quiet_config();

    // The 789 milliseconds are there to be lost: the stored form ends at whole seconds, so the
    // second window is expected to read 04:05:06.
    const QDateTime target(QDate(2031, 2, 3), QTime(4, 5, 6, 789));
    const QStringList codes{QStringLiteral("zh-CN"), QStringLiteral("en"), QStringLiteral("ja")};
    // "English, US" holds the character that separates list items, so it must be quoted in the
    // file to come back as one name and not two.
    const QStringList names{QStringLiteral("简体中文（中国大陆）"), QStringLiteral("English, US"),
                            QStringLiteral("日本語")};
    {
        Vorlix2 w;
        // The members are set directly, past the page's controls, so the file is written by the
        // explicit save at the end of the block. The block also destroys this window before the
        // next one reads the file.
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
        // The blank at the end would be trimmed from a bare value. That is why the stored form
        // checked below carries quotes.
        w.BigWindow_small_text = QStringLiteral("THE FINAL IN ");
        w.remaining_days_to_play_countdown_sound = 45;
        // A negative number of days is kept as it is: this member is signed, unlike the 16-bit
        // ones.
        w.remaining_days_to_play_heartbeat_sound = -9;
        w.update_interval = 500;
        w.LanguageCodeList = codes;
        w.LanguageNameList = names;
        w.language = QStringLiteral("en");
        w.save_config();
    }

    const QMap<QString, QString> stored = stored_config();
    // A QMap returns its keys sorted, so the expected names are sorted as well. The lambda sorts a
    // copy and leaves the shared list in its own order.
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
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("\"THE FINAL IN \""));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_countdown_sound")), QStringLiteral("45"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_heartbeat_sound")), QStringLiteral("-9"));
    QCOMPARE(stored.value(QStringLiteral("update_interval")), QStringLiteral("500"));
    QCOMPARE(stored.value(QStringLiteral("LanguageCodeList")), QStringLiteral("zh-CN, en, ja"));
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
    // Equal to the target set above apart from its milliseconds.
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
    // Two windows were built in this folder and both log to the same file, so two successful reads
    // are counted.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 2);
}

void tst_config::partial_config_keeps_defaults_and_save_writes_all_keys()
{
    TempWorkDir dir;
    // The three keys given differ from their defaults, so a value from the file cannot be mistaken
    // for a built-in one.
    write_raw_config("is_show_BigWindow=false\nborder_radius=3\nSmallWindow_text=abc\n");

    Vorlix2 w;
    QCOMPARE(w.is_show_BigWindow, false);
    QCOMPARE(w.border_radius, 3);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("abc"));
    QCOMPARE(w.SmallWindow_text_edit->text(), QStringLiteral("abc"));
    // Members whose keys the file lacks keep their built-in values.
    QCOMPARE(w.is_show_SmallWindow, true);
    QCOMPARE(w.SmallWindow_on_top, true);
    QCOMPARE(w.block_show_times, quint16(4));
    QCOMPARE(w.targetDateTime, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
    QCOMPARE(w.SmallWindow_position, quint16(1));
    QCOMPARE(w.SmallWindow_height, quint16(50));
    QCOMPARE(w.BigWindow_text, QStringLiteral("距会考"));
    QCOMPARE(w.BigWindow_small_text, QStringLiteral("THE EXAM IN "));
    QCOMPARE(w.remaining_days_to_play_countdown_sound, 30);
    QCOMPARE(w.remaining_days_to_play_heartbeat_sound, 14);
    QCOMPARE(w.update_interval, quint16(1000));
    // The built-in language lists are long and run in parallel: the code and the name of a
    // language stand at the same place, so both must have the same length.
    QCOMPARE(w.LanguageCodeList.size(), 190);
    QCOMPARE(w.LanguageNameList.size(), 190);
    QCOMPARE(w.language, QStringLiteral("zh-CN"));

    w.save_config();
    const QMap<QString, QString> stored = stored_config();
    // One save turns the three-line file into a complete one, with the defaults of the missing
    // keys written out.
    QCOMPARE(stored.size(), config_key_count);
    for (const QString &key : config_keys)
        QVERIFY2(stored.contains(key), qPrintable(key));
    QCOMPARE(stored.value(QStringLiteral("is_show_SmallWindow")), QStringLiteral("true"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_on_top")), QStringLiteral("true"));
    QCOMPARE(stored.value(QStringLiteral("border_radius")), QStringLiteral("3"));
    QCOMPARE(stored.value(QStringLiteral("targetDateTime")), QStringLiteral("2025-06-30 00:00:00"));
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("\"THE EXAM IN \""));
    QCOMPARE(stored.value(QStringLiteral("language")), QStringLiteral("zh-CN"));
    // Splitting at ", " is enough here because the comparison with the member shows that no
    // built-in code needs quotes or holds a comma.
    const QStringList stored_codes = stored.value(QStringLiteral("LanguageCodeList")).split(QStringLiteral(", "));
    QCOMPARE(stored_codes, w.LanguageCodeList);
}

void tst_config::stored_booleans_convert_like_qvariant_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("expected");

    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("yes") << QByteArray("yes") << true;
    // QVariant takes a text as false only when it is empty, "0" or "false" in any case. Everything
    // else is true, so even "no" switches the option on.
    QTest::newRow("no") << QByteArray("no") << true;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << false;
    QTest::newRow("False") << QByteArray("False") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void tst_config::stored_booleans_convert_like_qvariant()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, expected);

    TempWorkDir dir;
    write_raw_config("is_show_BigWindow=false\nis_show_SmallWindow=" + stored + "\nSmallWindow_on_top=" + stored +
                     "\n");

    Vorlix2 w;

    QCOMPARE(w.is_show_SmallWindow, expected);
    QCOMPARE(w.is_show_SmallWindow_check->isChecked(), expected);
    // The value has to reach the window as well as the member: a hidden bar goes with false.
    QCOMPARE(w.SmallWindow_label->isHidden(), !expected);
    QCOMPARE(w.SmallWindow_on_top, expected);
    QCOMPARE(w.on_top_radio->isChecked(), expected);
    // The two window flags exclude each other. The option picks one of them, and false means at
    // the bottom rather than neither.
    QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), expected);
    QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnBottomHint), !expected);
}

void tst_config::stored_integers_convert_and_wrap_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("warned"); // the value cannot be read: default kept, one warning

    QTest::newRow("radius not a number") << QStringLiteral("border_radius") << QByteArray("abc") << 10 << true;
    // A radius is signed and is not wrapped, so -3 stays -3, while the 16-bit keys below wrap.
    QTest::newRow("radius negative") << QStringLiteral("border_radius") << QByteArray("-3") << -3 << false;
    QTest::newRow("countdown days not a number")
        << QStringLiteral("remaining_days_to_play_countdown_sound") << QByteArray("thirty") << 30 << true;
    QTest::newRow("heartbeat days negative")
        << QStringLiteral("remaining_days_to_play_heartbeat_sound") << QByteArray("-100") << -100 << false;
    QTest::newRow("flashes not a number") << QStringLiteral("block_show_times") << QByteArray("many") << 4 << true;
    // The member has 16 bits: 70000 - 65536 = 4464. A value that wraps counts as read, so no
    // warning is expected.
    QTest::newRow("flashes wrap 70000") << QStringLiteral("block_show_times") << QByteArray("70000") << 4464 << false;
    QTest::newRow("height wrap 65537") << QStringLiteral("SmallWindow_height") << QByteArray("65537") << 1 << false;
    QTest::newRow("position wrap 65538") << QStringLiteral("SmallWindow_position") << QByteArray("65538") << 2 << false;
    // -1 wraps to the largest 16-bit value, 65535.
    QTest::newRow("interval wrap -1") << QStringLiteral("update_interval") << QByteArray("-1") << 65535 << false;
    QTest::newRow("interval not a number") << QStringLiteral("update_interval") << QByteArray("fast") << 1000 << true;
    // QVariant converts through 64 bits, as for QSettings' reader.
    QTest::newRow("radius beyond 32 bits") << QStringLiteral("border_radius") << QByteArray("4294967296") << 0 << false;
    // This is 2 to the power of 64 and no longer fits the 64-bit conversion. Unlike the row
    // before, where the lower 32 bits of 4294967296 give 0, it counts as unreadable and the
    // default 10 stays.
    QTest::newRow("radius beyond 64 bits")
        << QStringLiteral("border_radius") << QByteArray("18446744073709551616") << 10 << true;
    QTest::newRow("radius with blanks and a sign")
        << QStringLiteral("border_radius") << QByteArray(" +7 ") << 7 << false;
}

void tst_config::stored_integers_convert_and_wrap()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QFETCH(bool, warned);

    TempWorkDir dir;
    write_raw_config("is_show_BigWindow=false\n" + key.toUtf8() + "=" + stored + "\n");
    MessageBoxCatcher boxes;

    Vorlix2 w;

    QCOMPARE(member_text(w, key).toInt(), expected);
    // The stored 65538 wraps to 2, and the page must show the wrapped position, here the right
    // one.
    if (key == QLatin1String("SmallWindow_position"))
        QVERIFY(w.position_right_radio->isChecked());
    // The control must be able to show even 4464. If its range cut the number, the page and the
    // member would disagree.
    if (key == QLatin1String("block_show_times"))
        QCOMPARE(w.block_show_times_spin->value(), expected);
    // Counted exactly, so a warning for a good value fails as much as a missing or a doubled one.
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("配置项 %1 的值无法读取，已保留原值").arg(key)),
             warned ? 1 : 0);
    // One unreadable value does not make the whole read a failure.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 1);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_config::invalid_target_becomes_tomorrow_data()
{
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("words") << QByteArray("soon");
    // The time of day is part of the form, so a date alone is not completed with midnight but
    // counts as invalid.
    QTest::newRow("date only") << QByteArray("2025-06-30");
    QTest::newRow("slashes") << QByteArray("2025/06/30 00:00:00");
    // The form is right but the date does not exist, so checking the pattern alone would not be
    // enough.
    QTest::newRow("month 13") << QByteArray("2025-13-01 00:00:00");
    QTest::newRow("empty") << QByteArray("");
}

void tst_config::invalid_target_becomes_tomorrow()
{
    QFETCH(QByteArray, stored);

    TempWorkDir dir;
    const QByteArray config = "is_show_BigWindow=false\ntargetDateTime=" + stored + "\n";
    write_raw_config(config);
    MessageBoxCatcher boxes;

    Vorlix2 w;
    // The event loop gets a moment so that a box shown with a delay would be caught as well.
    QTest::qWait(20);

    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    QVERIFY(w.targetDateTime.isValid());
    // "Tomorrow" was worked out while the window was built, a little before this test asks for the
    // time, hence a margin of a minute rather than equality.
    QVERIFY2(qAbs(w.targetDateTime.secsTo(tomorrow)) < 60, qPrintable(w.targetDateTime.toString(date_time_format)));
    // Compared as text in whole seconds, so milliseconds that one side may hold do not matter.
    QCOMPARE(w.targetDateTime_edit->dateTime().toString(date_time_format), w.targetDateTime.toString(date_time_format));
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("目标时间无效，已设置为默认值：明天")), 1);
    // The count over all levels shows that the target is mentioned just once, so the general
    // warning about an unreadable value is not added to this one.
    QCOMPARE(count_log_containing(QStringLiteral("目标时间")), 1);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), "[General]\n" + config);

    // The load left the bad line in the file as the check above shows. Only this save replaces it
    // with the new target.
    w.save_config();
    QCOMPARE(stored_config().value(QStringLiteral("targetDateTime")), w.targetDateTime.toString(date_time_format));
}

void tst_config::unreadable_config_is_reported_data()
{
    QTest::addColumn<bool>("as_directory");
    QTest::addColumn<int>("code");

    QTest::newRow("a directory named config.ini (access error)") << true << int(QSettings::AccessError);
}

void tst_config::unreadable_config_is_reported()
{
    QFETCH(bool, as_directory);
    QFETCH(int, code);

    TempWorkDir dir;
    if (as_directory)
        QVERIFY(QDir().mkdir(QStringLiteral("config.ini")));
    else
        write_raw_config("is_show_BigWindow=false\nborder_radius=4\n[broken\n");
    // The time list is a sound file, to show that trouble with the configuration does not stop the
    // rest of the load.
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;

    Vorlix2 w;
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    // Both sides come from helpers that describe the failure, so a mismatch prints what was seen
    // next to what was expected.
    QCOMPARE(failure_seen(boxes, QStringLiteral("配置文件读取失败"), code),
             failure_reported(QStringLiteral("配置文件读取失败"), code));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 0);
    QVERIFY(!w.welcome_open); // the file exists: no first run
    // What the file still gives is taken; the time list is read all the same.
    if (!as_directory)
        QCOMPARE(w.border_radius, 4);
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("12:00:00")});
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1);
}

void tst_config::failed_save_is_reported_data()
{
    QTest::addColumn<bool>("as_directory");
    QTest::newRow("config.ini replaced by a directory") << true;
    QTest::newRow("read-only config.ini") << false;
}

void tst_config::failed_save_is_reported()
{
    QFETCH(bool, as_directory);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;

    if (as_directory) {
        // The file is replaced only after the window has read it, so the start succeeds and it is
        // the save that fails.
        QVERIFY(QFile::remove(QStringLiteral("config.ini")));
        QVERIFY(QDir().mkdir(QStringLiteral("config.ini")));
    } else if (!make_inaccessible(QStringLiteral("config.ini"), QIODevice::WriteOnly | QIODevice::Append)) {
        // The root user may write to a file whatever its permission bits say, so the failure
        // cannot be brought about that way.
        QSKIP("the file stays writable without permission bits (running as root)");
    }

    // A changed list is put into memory only. The last check shows that the failing save of the
    // configuration does not write the time list either.
    w.timelist = {QTime(6, 0), QTime(5, 30)};
    w.SmallWindow_text_edit->setText(QStringLiteral("新文本")); // a settings change saves
    QTest::qWait(20);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(failure_seen(boxes, QStringLiteral("配置文件写入失败"), 1),
             failure_reported(QStringLiteral("配置文件写入失败"), 1));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 0);
    // The new text stays in the program although it did not reach the disk, so the user's typing
    // is not undone by the failure.
    QCOMPARE(w.SmallWindow_text, QStringLiteral("新文本"));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n"));
}

void tst_config::refresh_takes_over_a_hand_edited_file()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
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
    // "12:30" is accepted without seconds, and the line that is no time keeps its place as an
    // invalid entry, which gives three entries below.
    const QByteArray timelist = "07:15:00\n12:30\nlunch at 12:30\n";
    // Both files are replaced while the window still holds the old values. A save before the
    // refresh is finished would write those over the edits.
    write_bytes(QStringLiteral("config.ini"), config);
    write_bytes(QStringLiteral("timelist"), timelist);

    w.refresh_action->trigger(); // Refresh
    QTest::qWait(20);

    QCOMPARE(w.is_show_SmallWindow, false);
    QVERIFY(w.SmallWindow_label->isHidden());
    QCOMPARE(w.border_radius, 28);
    // The control is checked besides the member: one left at the old value could bring it back
    // with the next change on the page.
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
    // Whole files are compared and not values, so even a rewrite with the same meaning would be
    // found.
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), timelist);

    // The next change saves the whole file, the edits included, and leaves
    // the time list as the user wrote it.
    w.SmallWindow_text_edit->setText(QStringLiteral("还有："));
    const QMap<QString, QString> stored = stored_config();
    // The hand-written file lacked several keys. The save adds them, so the count is the full
    // number of the table.
    QCOMPARE(stored.size(), config_key_count);
    QCOMPARE(stored.value(QStringLiteral("is_show_BigWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("is_show_SmallWindow")), QStringLiteral("false"));
    QCOMPARE(stored.value(QStringLiteral("border_radius")), QStringLiteral("28"));
    QCOMPARE(stored.value(QStringLiteral("block_show_times")), QStringLiteral("9"));
    QCOMPARE(stored.value(QStringLiteral("targetDateTime")), QStringLiteral("2031-02-03 04:05:06"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_text")), QStringLiteral("还有："));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_position")), QStringLiteral("2"));
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_height")), QStringLiteral("60"));
    QCOMPARE(stored.value(QStringLiteral("BigWindow_text")), QStringLiteral("距高考"));
    // No quotes here, unlike the built-in "THE EXAM IN ": this text has no blank at its end that
    // would need them.
    QCOMPARE(stored.value(QStringLiteral("BigWindow_small_text")), QStringLiteral("THE FINAL IN"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_countdown_sound")), QStringLiteral("45"));
    QCOMPARE(stored.value(QStringLiteral("remaining_days_to_play_heartbeat_sound")), QStringLiteral("7"));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), timelist);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_config::refresh_on_unchanged_file_saves_nothing_data()
{
    QTest::addColumn<bool>("edit_first");
    QTest::newRow("file with defaults only") << false;
    QTest::newRow("file saved after edits on the page") << true;
}

void tst_config::refresh_on_unchanged_file_saves_nothing()
{
    QFETCH(bool, edit_first);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    Vorlix2 w;
    // Each of these changes saves by itself, so the file read next is one that the program wrote
    // after edits on the page.
    if (edit_first) {
        w.SmallWindow_text_edit->setText(QStringLiteral("还剩"));
        w.border_radius_spin->setValue(5);
        w.block_show_times_spin->setValue(2);
        w.SmallWindow_height_spin->setValue(40);
        w.targetDateTime_edit->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
        w.is_show_SmallWindow_check->setChecked(false);
    }
    // Counted now and compared later, because the edits above have already left success lines in
    // the log.
    const int saves = count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！"));
    const QByteArray config = read_bytes(QStringLiteral("config.ini"));

    // A load sets the controls, and a change in a control normally saves. This call must not set
    // off such a save, or a refresh could overwrite a file that is still being read.
    w.load_config();

    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), saves);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config);
    // One read at the start and one by the call above.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 2);
}

void tst_config::refresh_keeps_the_tick_period_data()
{
    QTest::addColumn<int>("at_start");
    QTest::addColumn<int>("edited");
    // The new interval is read but the running tick keeps its period: update_interval becomes 5000
    // while tick_period stays 1.
    QTest::newRow("1000 -> 5000") << 1000 << 5000;
    QTest::newRow("3000 -> 1000") << 3000 << 1000;
}

void tst_config::refresh_keeps_the_tick_period()
{
    QFETCH(int, at_start);
    QFETCH(int, edited);

    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("update_interval"), at_start}});
    Vorlix2 w;
    // The tick runs on whole wall-clock seconds.
    QCOMPARE(w.tick_period, at_start / 1000);

    // The interval is changed behind the running program, as a user's editor would do it.
    write_raw_config("is_show_BigWindow=false\nupdate_interval=" + QByteArray::number(edited) + "\n");
    w.load_config();

    QCOMPARE(int(w.update_interval), edited);
    QCOMPARE(w.tick_period, at_start / 1000);
    // A refresh must also not leave the tick stopped, which the two numbers alone would not show.
    QVERIFY(w.update_timer->isActive());
}

void tst_config::zero_update_interval_ticks_every_second_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("saved"); // the line's value after a save
    QTest::newRow("0") << QByteArray("0") << "0";
    // It reads as 0, the value the program holds: the save keeps the line.
    QTest::newRow("-0") << QByteArray("-0") << "-0";
    // 65536 - 65536 = 0. The line does not hold the number the program holds, so a save writes it
    // as "0", while "-0" already equals 0 and stays as written.
    QTest::newRow("65536 wraps to 0") << QByteArray("65536") << "0";
}

void tst_config::zero_update_interval_ticks_every_second()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, saved);

    TempWorkDir dir;
    write_raw_config("is_show_BigWindow=false\nupdate_interval=" + stored + "\n");
    Vorlix2 w;

    QCOMPARE(w.update_interval, quint16(0));
    // 0 / 1000 would give a period of no seconds at all, so one second is the least that is used.
    QCOMPARE(w.tick_period, 1);
    QVERIFY(w.update_timer->isActive());
    // The timer aims at the next whole second, so its interval may be shorter than 1000 ms. The 10
    // ms leave room for rounding.
    QVERIFY(w.update_timer->interval() <= 1000 + 10);

    w.save_config();
    QCOMPARE(stored_config().value(QStringLiteral("update_interval")), saved);
}

void tst_config::hand_edited_config_is_read_as_written_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected"); // "key=member" pairs
    QTest::addColumn<QStringList>("warned");   // keys named in a WARNING line
    QTest::addColumn<bool>("as_qsettings");    // QSettings reads the same values from the file

    // Section lines QSettings takes for the top-level section, and others.
    const QByteArray edits = "border_radius=17\nSmallWindow_text=\xe6\x89\x8b\xe6\x94\xb9\nsound_volume=33\n"; // 手改
    // What the three members must hold when the section line counts as the top-level one. Each
    // value differs from its default, so a section that was passed over shows at once.
    const QStringList edited{QStringLiteral("border_radius=17"), QStringLiteral("SmallWindow_text=手改"),
                             QStringLiteral("sound_volume=33")};
    const QStringList defaults{QStringLiteral("border_radius=10"), QStringLiteral("SmallWindow_text=距会考还剩："),
                               QStringLiteral("sound_volume=100")};
    for (const char *header : {"[general]", "[ General ]", "[General] ; my settings", "[GENERAL]junk", "[General",
                               "\t[General]", "[General;x]"})
        QTest::addRow("section line %s", header)
            << QByteArray(header) + "\n" + edits << edited << QStringList() << true;
    // These lines open a section of another name, so the three keys under them do not belong to
    // the program and each member keeps its default.
    for (const char *header : {"[%General]", "[Gen eral]", "[]", "[", "[General\\]"})
        QTest::addRow("section line %s: another section", header)
            << QByteArray(header) + "\n" + edits << defaults << QStringList() << true;
    // Both top-level parts are joined, whatever the case of their names, while the radius of 4 in
    // between belongs to "other" and does not replace the 3.
    QTest::newRow("[General] twice, another section between")
        << QByteArray("[General]\nborder_radius=3\n[other]\nborder_radius=4\n[general]\nSmallWindow_text=b\n")
        << QStringList{QStringLiteral("border_radius=3"), QStringLiteral("SmallWindow_text=b")} << QStringList()
        << true;
    QTest::newRow("a key given twice: the later line")
        << QByteArray("[General]\nborder_radius=3\nborder_radius=4\n") << QStringList{QStringLiteral("border_radius=4")}
        << QStringList() << true;

    // Keys as QSettings writes and reads them.
    QTest::newRow("escaped keys") << QByteArray(
                                         "[General]\nborder%5Fradius=17\n%53mallWindow_text=a\nsound%5fvolume=33\n"
                                         "%U0062lock_show_times=9\nSmallWindow%5Fheight\t= 60\n")
                                  << QStringList{QStringLiteral("border_radius=17"),
                                                 QStringLiteral("SmallWindow_text=a"),
                                                 QStringLiteral("sound_volume=33"),
                                                 QStringLiteral("block_show_times=9"),
                                                 QStringLiteral("SmallWindow_height=60")}
                                  << QStringList() << true;
    // Whether case matters in keys depends on the platform's form of the file, so the expected
    // value of the next row is chosen at run time: 17 where case is ignored, else the default 10.
    const bool any_case = native_ini_dialect().keys_ignore_case;
    QTest::newRow("a key in another case")
        << QByteArray("[General]\nBorder_Radius=17\n")
        << QStringList{any_case ? QStringLiteral("border_radius=17") : QStringLiteral("border_radius=10")}
        << QStringList() << true;
    // Each line looks close to border_radius but names another key: a leading slash, a section
    // written into the key, and a blank with a further letter.
    QTest::newRow("keys that are no top-level keys")
        << QByteArray("[General]\n/border_radius=17\nGeneral\\border_radius=18\nborder_radius x=19\n")
        << QStringList{QStringLiteral("border_radius=10")} << QStringList() << true;

    // Values as QSettings reads them.
    QTest::newRow("blanks after a quoted part")
        << QByteArray("[General]\nBigWindow_small_text=\"THE \" EXAM IN  \nSmallWindow_text=\"a\"  \n")
        << QStringList{QStringLiteral("BigWindow_small_text=THE EXAM IN  "), QStringLiteral("SmallWindow_text=a")}
        << QStringList() << true;
    // Only ASCII blanks are trimmed around a number. The wide and no-break spaces stay part of the
    // text, so it cannot be read. The warned keys stand in the order in which they are read, not
    // in the file's order, because the log is compared in sequence.
    QTest::newRow("a number after an ideographic or no-break space")
        << QByteArray("[General]\nborder_radius=\xe3\x80\x80"
                      "17\nsound_volume=\xc2\xa0"
                      "33\n"
                      "block_show_times=9\xe3\x80\x80\n")
        << QStringList{QStringLiteral("border_radius=10"), QStringLiteral("sound_volume=100"),
                       QStringLiteral("block_show_times=4")}
        << QStringList{QStringLiteral("border_radius"), QStringLiteral("block_show_times"),
                       QStringLiteral("sound_volume")}
        << true;
    // Quotes around a number do not turn it into another kind of value: all values are text in the
    // file and are converted only afterwards.
    QTest::newRow("a number with blanks, a tab, a sign, in quotes")
        << QByteArray("[General]\nborder_radius= 17 \nsound_volume=\t+33\nblock_show_times=\"9\"\n")
        << QStringList{QStringLiteral("border_radius=17"), QStringLiteral("sound_volume=33"),
                       QStringLiteral("block_show_times=9")}
        << QStringList() << true;
    // 4294967298 - 4294967296 = 2, the part that remains in 32 bits.
    QTest::newRow("a number beyond 32 bits, as QVariant converts it")
        << QByteArray("[General]\nremaining_days_to_play_countdown_sound=4294967298\n")
        << QStringList{QStringLiteral("remaining_days_to_play_countdown_sound=2")} << QStringList() << true;
    // A ';' outside quotes starts a comment, as QSettings reads it.
    QTest::newRow("a comment after a text")
        << QByteArray("[General]\nBigWindow_text=a;b\nBigWindow_small_text=x ; y\nSmallWindow_text=\"c;d\"\n")
        << QStringList{QStringLiteral("BigWindow_text=a"), QStringLiteral("BigWindow_small_text=x"),
                       QStringLiteral("SmallWindow_text=c;d")}
        << QStringList() << true;
    // The backslash forms stand for a quote, a backslash and a tab. In the list a doubled "@"
    // stands for a single one, since one "@" at the front marks a special value.
    QTest::newRow("the forms QSettings writes")
        << QByteArray("[General]\nSmallWindow_text=\"a, b\"\nBigWindow_text=\\\"q\\\" \\\\ \\t\n"
                      "BigWindow_small_text=\"  blanks  \"\nLanguageCodeList=zh-CN, \"x,y\", @@en\n")
        << QStringList{QStringLiteral("SmallWindow_text=a, b"), QStringLiteral("BigWindow_text=\"q\" \\ \t"),
                       QStringLiteral("BigWindow_small_text=  blanks  "),
                       QStringLiteral("LanguageCodeList=zh-CN|x,y|@en")}
        << QStringList() << true;
    // A lone CR ends a line too. "[broken" has no closing bracket but still opens a section, so
    // the text after it is not the program's and the default stays.
    QTest::newRow("CR line ends, a section after the keys")
        << QByteArray("[General]\rborder_radius=4\r[broken\rSmallWindow_text=x\r")
        << QStringList{QStringLiteral("border_radius=4"), QStringLiteral("SmallWindow_text=距会考还剩：")}
        << QStringList() << true;

    // Where the program reads otherwise than QSettings, on purpose.
    QTest::newRow("a comma in a text: as written")
        << QByteArray("[General]\nSmallWindow_text=距高考, 加油\n")
        << QStringList{QStringLiteral("SmallWindow_text=距高考, 加油")} << QStringList() << false;
    // QSettings carries an open quote on into the next lines, so the two keys below it would be
    // lost. Here the quote is taken as a plain character and both are read.
    QTest::newRow("a quote left open swallows no key")
        << QByteArray("[General]\nBigWindow_small_text=\"THE EXAM\nborder_radius=7\nBigWindow_text=\xe8\xb7\x9d\n")
        << QStringList{QStringLiteral("BigWindow_small_text=\"THE EXAM"), QStringLiteral("border_radius=7"),
                       QStringLiteral("BigWindow_text=距")}
        << QStringList() << false;
    // At the end of a line a backslash would join the next line to the value, and border_radius
    // would vanish into the path. It is read as an ordinary character.
    QTest::newRow("a backslash at the end of a line swallows no key")
        << QByteArray("[General]\nBigWindow_text=C:\\exams\\\nborder_radius=7\n")
        << QStringList{QStringLiteral("BigWindow_text=C:\\exams\\"), QStringLiteral("border_radius=7")} << QStringList()
        << false;
    // "\e" and "\f" look like escape sequences but belong to folder names, so the path is kept as
    // typed.
    QTest::newRow("a Windows path") << QByteArray("[General]\nBigWindow_text=C:\\exams\\final\n")
                                    << QStringList{QStringLiteral("BigWindow_text=C:\\exams\\final")} << QStringList()
                                    << false;
    // QSettings 6.4 reads the mark into the first key (later versions skip
    // it, as the program does).
    QTest::newRow("a UTF-8 byte order mark before the first key")
        << QByteArray("\xef\xbb\xbf[General]\nborder_radius=7\nSmallWindow_text=\xe8\xb7\x9d\n")
        << QStringList{QStringLiteral("is_show_BigWindow=false"), QStringLiteral("border_radius=7"),
                       QStringLiteral("SmallWindow_text=距")}
        << QStringList() << false;
    // QSettings' decoder drops a U+FEFF that comes first in what it decodes.
    QTest::newRow("a U+FEFF first in a text") << QByteArray("[General]\nSmallWindow_text=\xef\xbb\xbf"
                                                            "a\nBigWindow_text=\"\xef\xbb\xbf\"\n")
                                              << QStringList{QStringLiteral("SmallWindow_text=\xfeff"
                                                                            "a"),
                                                             QStringLiteral("BigWindow_text=\xfeff")}
                                              << QStringList() << false;
    // One row for each kind of unreadable value: a word for a number, bytes that are not UTF-8, a
    // special "@" form in a text and in a list, and a list where one boolean is expected. The
    // height among them is still taken, so a bad line costs only its own key.
    QTest::newRow("values that cannot be read keep their defaults")
        << QByteArray("[General]\nborder_radius=ten\nSmallWindow_text=\xce\xe7\nBigWindow_text=@Variant(\\0)\n"
                      "SmallWindow_height=60\nis_show_SmallWindow=false, true\nLanguageNameList=a, @Rect(1 2 3 4)\n")
        << QStringList{QStringLiteral("border_radius=10"), QStringLiteral("SmallWindow_text=距会考还剩："),
                       QStringLiteral("BigWindow_text=距会考"), QStringLiteral("SmallWindow_height=60"),
                       QStringLiteral("is_show_SmallWindow=true")}
        << QStringList{QStringLiteral("is_show_SmallWindow"), QStringLiteral("border_radius"),
                       QStringLiteral("SmallWindow_text"), QStringLiteral("BigWindow_text"),
                       QStringLiteral("LanguageNameList")}
        << false;
}

// A hand-edited file is read as QSettings reads it (the rows that say so are
// held against QSettings itself), with the program's own rules where it does
// not; a value that cannot be read keeps its default with one warning naming
// the key, and no box. A save keeps every line of the file that it does not
// change; a change on the page writes the stored form, which QSettings reads
// back the same.
void tst_config::hand_edited_config_is_read_as_written()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warned);
    QFETCH(bool, as_qsettings);

    TempWorkDir dir;
    // Quiet: no reminder at start; after a byte order mark, which must stay first.
    const QByteArray bom = "\xef\xbb\xbf";
    // The added line has to come after the mark, which takes three bytes, and before the section
    // line of the row. Keys above the first section count as top-level ones, so the reminder stays
    // off in each row.
    const QByteArray written =
        file.startsWith(bom) ? bom + "is_show_BigWindow=false\n" + file.mid(3) : "is_show_BigWindow=false\n" + file;
    write_bytes(QStringLiteral("config.ini"), written);
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;

    for (const QString &pair : expected) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // The key is joined to both sides, so a mismatch names the key and not just two values.
        QCOMPARE(key + QLatin1Char('=') + member_text(w, key), pair);
    }
    if (as_qsettings) {
        // What QSettings reads of the same file, as QVariant converts it
        // (without a value: the default).
        QSettings qsettings(QStringLiteral("config.ini"), QSettings::IniFormat);
        for (const QString &pair : expected) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            // QSettings has no notion of keeping a default for a bad value: a word read as a
            // number would give 0. Such keys are therefore left out of this comparison.
            if (warned.contains(key))
                continue;
            const ConfigKey *row = config_key(key);
            const QVariant theirs = qsettings.value(key, row->default_value);
            // QSettings returns what stands in the file without knowing the type it is meant for,
            // so the value is first converted by the kind of the key, as a caller of QSettings
            // would do.
            const QVariant member = row->kind == ConfigKind::TextList  ? QVariant(theirs.toStringList())
                                    : row->kind == ConfigKind::Integer ? QVariant(theirs.toInt())
                                                                       : QVariant(theirs.toString());
            const QString text = member.metaType().id() == QMetaType::QStringList
                                     ? member.toStringList().join(QLatin1Char('|'))
                                     : member.toString();
            QCOMPARE(key + QLatin1Char('=') + text, pair);
        }
    }
    QStringList warnings;
    for (const LogLine &line : parsed_log())
        if (line.level == QLatin1String("WARNING"))
            warnings.append(line.message);
    QStringList expected_warnings;
    for (const QString &key : warned)
        expected_warnings.append(QStringLiteral("配置项 %1 的值无法读取，已保留原值").arg(key));
    // The lists must match in number and in order, so a key warned about twice or a surplus
    // warning fails as well.
    QCOMPARE(warnings, expected_warnings);
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！")), 1);

    // A save keeps every line but those of the keys whose values cannot be
    // read, and adds the keys the file lacks; it reads back the same.
    w.save_config();
    const QByteArray saved = read_bytes(QStringLiteral("config.ini"));
    // The helper describes the lines that were lost, and an empty answer means that all were kept.
    // It needs the dialect, because the platforms do not treat keys and places alike.
    QCOMPARE(ini_differential::lines_not_kept(written, saved, native_ini_dialect()), QString());
    const IniFile ini = parsed_ini(saved);
    const IniFile hand_edited = parsed_ini(written);
    for (const ConfigKey &key : config_key_table()) {
        const IniLine *now = ini.entry(key.name, native_ini_dialect());
        const IniLine *then = hand_edited.entry(key.name, native_ini_dialect());
        // After a save each key of the table must have a line, whether or not the user's file had
        // one.
        QVERIFY2(now, qPrintable(key.name));
        // A key that could be read keeps its value in the file. One that could not has been
        // written over with its default, so it is left out.
        if (then && !warned.contains(key.name))
            QCOMPARE(ini.value(*now), hand_edited.value(*then));
    }
    // The saved file is read again through Refresh, and the members must come out as they did from
    // the hand-written one.
    w.refresh_action->trigger();
    for (const QString &pair : expected) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(key + QLatin1Char('=') + member_text(w, key), pair);
    }

    // Each text changed on the page is written in the stored form, which
    // QSettings reads back the same (where no line the user left runs on).
    w.SmallWindow_text_edit->setText(w.SmallWindow_text + QStringLiteral(", 改"));
    // A comma and a semicolon are added because either one, left bare, would change how QSettings
    // reads the text. Both force the quoted form.
    w.BigWindow_text_edit->setText(w.BigWindow_text + QStringLiteral(";改"));
    // QSettings joins a line with an open quote or a last backslash to the next one, so what it
    // reads from such a file says nothing about the lines the program wrote.
    bool runs_on = false;
    const IniFile changed = parsed_ini(read_bytes(QStringLiteral("config.ini")));
    for (const IniLine &line : changed.lines)
        runs_on = runs_on || line.runs_on;
    if (!runs_on) {
        // (QSettings drops a U+FEFF that comes first, which the program keeps.)
        const auto unmarked = [](QString text) {
            return text.remove(QChar(0xfeff));
        };
        QSettings stored(QStringLiteral("config.ini"), QSettings::IniFormat);
        QCOMPARE(unmarked(stored.value(QStringLiteral("SmallWindow_text")).toString()), unmarked(w.SmallWindow_text));
        QCOMPARE(unmarked(stored.value(QStringLiteral("BigWindow_text")).toString()), unmarked(w.BigWindow_text));
    }
    QCOMPARE(box_texts(boxes), QStringList());
}

// Typing "hello" into a field while "config.ini" cannot be written: one box,
// five error lines; a save that succeeds ends the run, and the next failure
// shows a box again.
void tst_config::failing_saves_show_one_box_until_a_save_succeeds()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    const QString box = QStringLiteral("错误|配置文件写入失败<br>错误代码：1");
    const QString failed = QStringLiteral("配置文件写入失败，错误代码：1");
    {
        // Only config.ini is short of room. The log can still grow, which the count of error lines
        // below depends on.
        ScopedWriteRoom full(ScopedWriteRoom::bytes_free(100), {QStringLiteral("config.ini")});
        w.SmallWindow_text_edit->setFocus();
        // Five letters are five changes, and each of them tries to save.
        QTest::keyClicks(w.SmallWindow_text_edit, QStringLiteral("hello"));
        QTest::qWait(50);
        // The first failure shows the box and the four after it only log, or a box would pop up
        // for each key pressed.
        QCOMPARE(box_texts(boxes), QStringList{box});
        QCOMPARE(count_log(QStringLiteral("ERROR"), failed), 5);
        // The typed letters follow the built-in text and are kept in the program, although none of
        // the five saves succeeded.
        QCOMPARE(w.SmallWindow_text, QStringLiteral("距会考还剩：hello"));
    }
    // The limit ended with the block above, so this save succeeds. It also opens the way for the
    // next failure to be shown again.
    w.SmallWindow_text_edit->setText(QStringLiteral("saved"));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 1);
    QCOMPARE(QSettings(QStringLiteral("config.ini"), QSettings::IniFormat).value(QStringLiteral("SmallWindow_text")),
             QVariant(QStringLiteral("saved")));
    {
        ScopedWriteRoom read_only(ScopedWriteRoom::read_only(), {QStringLiteral("config.ini")});
        w.BigWindow_text_edit->setText(QStringLiteral("x"));
        // The second failure in a row stays silent. This gives two boxes in all, one for each run
        // of failures, and 5 + 2 = 7 error lines.
        w.BigWindow_text_edit->setText(QStringLiteral("y"));
        QTest::qWait(50);
    }
    QCOMPARE(box_texts(boxes), (QStringList{box, box}));
    QCOMPARE(count_log(QStringLiteral("ERROR"), failed), 7);
    // The time list was not touched by all these saves of the configuration.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n"));
}

// The reminder on every screen and the bar's screen: a file without them
// reads as before (the primary screen only), and what is stored reads back.
void tst_config::screen_keys_read_and_written_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("all_screens");
    QTest::addColumn<QString>("bar_screen");
    QTest::addColumn<QString>("combo_text");
    QTest::newRow("a file without them") << QByteArray("border_radius=3\n") << false << QString() << "主屏幕";
    // The named screen is not connected here. Its name is still kept and listed with a note, so
    // the choice is not lost while a screen is unplugged.
    QTest::newRow("both set") << QByteArray("reminder_all_screens=true\nSmallWindow_screen=HDMI-2\n") << true
                              << "HDMI-2"
                              << "HDMI-2（未连接）";
    // A name that is stored stays a name, even when it is that of the primary screen. Only an
    // empty value means the primary screen as such, shown as "主屏幕".
    QTest::newRow("the primary screen by its name") << QByteArray("SmallWindow_screen=primary\n") << false << "primary"
                                                    << "primary（1920×1080）";
    QTest::newRow("empty") << QByteArray("reminder_all_screens=false\nSmallWindow_screen=\n") << false << QString()
                           << "主屏幕";
    // Without the quotes the comma would be in question and the last blank would be trimmed, and
    // the name would no longer match its screen.
    QTest::newRow("a name with a comma and a blank, quoted")
        << QByteArray("SmallWindow_screen=\"DP-1, left \"\n") << false << "DP-1, left "
        << "DP-1, left （未连接）";
}

void tst_config::screen_keys_read_and_written()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, all_screens);
    QFETCH(QString, bar_screen);
    QFETCH(QString, combo_text);
    if (current_screen() != QSize(1920, 1080))
        QSKIP("the list names the 1920x1080 screen");
    TempWorkDir dir;
    write_raw_config("is_show_BigWindow=false\n" + lines);
    {
        Vorlix2 w;
        QCOMPARE(w.reminder_all_screens, all_screens);
        QCOMPARE(w.reminder_all_screens_check->isChecked(), all_screens);
        QCOMPARE(w.SmallWindow_screen, bar_screen);
        QCOMPARE(w.SmallWindow_screen_combo->currentText(), combo_text);
        // The shown text carries a size or a note. The plain name is the item's data, and that is
        // what must equal the stored value.
        QCOMPARE(w.SmallWindow_screen_combo->currentData().toString(), bar_screen);
        // The load saved nothing; a save writes both keys as they were read.
        QCOMPARE(read_bytes(QStringLiteral("config.ini")), "[General]\nis_show_BigWindow=false\n" + lines);
        w.save_config();
    }
    QCOMPARE(stored_config().size(), config_key_count);
    QCOMPARE(stored_value(QStringLiteral("reminder_all_screens")),
             all_screens ? QStringLiteral("true") : QStringLiteral("false"));
    // The second window reads what the first one saved, which closes the circle from file to
    // member to file.
    Vorlix2 again;
    QCOMPARE(again.reminder_all_screens, all_screens);
    QCOMPARE(again.SmallWindow_screen, bar_screen);
}

namespace {

// The file the program writes for the defaults, with the reminder off.
QByteArray quiet_defaults()
{
    QList<QPair<QString, QVariant>> values;
    // The write order is used so that the text equals what a save produces. The rows below can
    // then describe both file and result as small replacements in it.
    for (const ConfigKey &key : config_keys_in_write_order())
        values.append({key.name, key.name == QLatin1String("is_show_BigWindow") ? QVariant(false) : key.default_value});
    return ini_text(values);
}

// The text is taken by value, so the caller's bytes stay as they are. Each occurrence is replaced,
// which the CR LF row relies on, and a pattern that does not occur changes nothing: `from` must
// match the file's bytes exactly.
QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    return text.replace(from, to);
}

} // namespace

void tst_config::a_save_changes_only_the_lines_it_changes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key"); // set to `value` (in the member's form), then saved
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("after");

    // The expected bytes depend on where new keys go. A dialect that keeps the order of the file
    // puts them elsewhere, and windows_rules covers that one.
    if (native_ini_dialect().keeps_key_order)
        QSKIP("the rows give the bytes of the Linux dialect");
    const QByteArray base = quiet_defaults();
    // The usual result of a row: the default file with the radius at 12 and nothing else changed.
    const QByteArray radius_12 = replaced(base, "border_radius=10\n", "border_radius=12\n");
    const QString radius = QStringLiteral("border_radius");

    // Only 10 becomes 12. The comment behind the value on the same line stays too, so the line is
    // not simply written anew.
    QTest::newRow("comments, blank lines, unknown keys, another section")
        << "; 我的设置\n" + replaced(base, "border_radius=10\n", "\n; 圆角\nborder_radius=10 ; px\nnote=mine\n") +
               "\n[other]\nx=1\n"
        << radius << QVariant(12)
        << "; 我的设置\n" + replaced(base, "border_radius=10\n", "\n; 圆角\nborder_radius=12 ; px\nnote=mine\n") +
               "\n[other]\nx=1\n";
    // "%5F" is the escaped underscore, so this is border_radius in another spelling. The spelling,
    // the blank and the tab all stay, and only the number is replaced.
    QTest::newRow("the key as written, the blanks")
        << replaced(base, "border_radius=10\n", "border%5Fradius =\t10\n") << radius << QVariant(12)
        << replaced(base, "border_radius=10\n", "border%5Fradius =\t12\n");
    // "TRUE" reads as true, the value the program holds, so the line is left alone even though a
    // fresh save would write "true".
    QTest::newRow("a line that reads as its value stays")
        << replaced(base, "SmallWindow_on_top=true\n", "  SmallWindow_on_top = TRUE ; 置顶\n") << radius << QVariant(12)
        << replaced(radius_12, "SmallWindow_on_top=true\n", "  SmallWindow_on_top = TRUE ; 置顶\n");
    QTest::newRow("a section line QSettings takes for [General]")
        << replaced(base, "[General]", "[general] ; mine") << radius << QVariant(12)
        << replaced(radius_12, "[General]", "[general] ; mine");
    // Replaced and added lines must follow the line ends of the file, or it would end up with a
    // mixture.
    QTest::newRow("CR LF line ends") << replaced(base, "\n", "\r\n") << radius << QVariant(12)
                                     << replaced(radius_12, "\n", "\r\n");
    QTest::newRow("a byte order mark") << "\xef\xbb\xbf" + base << radius << QVariant(12) << "\xef\xbb\xbf" + radius_12;
    // The last line has no line end before the save and gets none afterwards.
    QTest::newRow("no line end at the end") << base.chopped(1) << radius << QVariant(12) << radius_12.chopped(1);
    // The missing key returns to the place it has in a file written from scratch, so the result
    // equals the default file with the new radius.
    QTest::newRow("a key the file lacks goes where QSettings puts it")
        << replaced(base, "sound_volume=100\n", "") << radius << QVariant(12) << radius_12;
    // Here the line end before the missing last key is cut off too. The save must add one first,
    // or the new key would run on from the line above it.
    QTest::newRow("after a last line without a line end")
        << replaced(base, "\nupdate_interval=1000\n", "") << radius << QVariant(12) << radius_12;
    // This file does not switch the reminder off, so the default true is written. That is why the
    // expected text is changed back in this one place.
    QTest::newRow("no top-level section: it comes first")
        << QByteArray("; mine\n[other]\nx=1\n") << radius << QVariant(12)
        << replaced(radius_12, "is_show_BigWindow=false", "is_show_BigWindow=true") + "\n; mine\n[other]\nx=1\n";
    // The later line is the one that is read, so it is the one to change. Changing the 5 would
    // have no effect on the next start.
    QTest::newRow("a key given twice: its later line")
        << replaced(base, "border_radius=10\n", "border_radius=5\nborder_radius=10\n") << radius << QVariant(12)
        << replaced(base, "border_radius=10\n", "border_radius=5\nborder_radius=12\n");
    // "ten" cannot be read, so the program holds the default 10 and writes it, although the change
    // made in this row concerns another key.
    QTest::newRow("a value that cannot be read is written over")
        << replaced(base, "border_radius=10\n", "border_radius=ten\n") << "block_show_times" << QVariant(5)
        << replaced(base, "block_show_times=4\n", "block_show_times=5\n");
    // 250 is above the limit and is held as 100. The line no longer equals what the program holds,
    // so the save corrects it along with the radius.
    QTest::newRow("a value the program clamps is written as it holds it")
        << replaced(base, "sound_volume=100\n", "sound_volume=250\n") << radius << QVariant(12) << radius_12;
    // The bare comma reads as written in this program, so the line counts as unchanged and is not
    // put into quotes.
    QTest::newRow("a text QSettings would read as a list stays as written")
        << replaced(base, "SmallWindow_text=距会考还剩：\n", "SmallWindow_text=距高考, 加油\n") << radius
        << QVariant(12) << replaced(radius_12, "SmallWindow_text=距会考还剩：\n", "SmallWindow_text=距高考, 加油\n");
    // Compare the row before: the same text set by a change is written with quotes, the form that
    // QSettings also reads as one text.
    QTest::newRow("a text changed: its stored form")
        << base << "SmallWindow_text" << QVariant(QStringLiteral("距高考, 加油"))
        << replaced(base, "SmallWindow_text=距会考还剩：\n", "SmallWindow_text=\"距高考, 加油\"\n");
    // QSettings would read a key put after a quote left open as part of it.
    QTest::newRow("no new key after a line that runs on")
        << replaced(base, "sound_muted=false\nsound_volume", "note=\"open\nsound_volume") << radius << QVariant(12)
        << replaced(radius_12, "sound_volume", "note=\"open\nsound_volume");
    // UTF-16 (Windows Notepad's "Unicode") comes back in UTF-8.
    const QString unicode = QStringLiteral("; 备注\n") + QString::fromUtf8(base);
    // The length is given because these are the two bytes of the UTF-16 mark, low byte first, and
    // not a text to be measured.
    QByteArray utf16("\xff\xfe", 2);
    // Each unit takes two bytes, hence twice the size. The units are copied in the machine's own
    // byte order, which has to be low byte first to fit the mark above.
    utf16 += QByteArray(reinterpret_cast<const char *>(unicode.utf16()), unicode.size() * 2);
    QTest::newRow("UTF-16") << utf16 << radius << QVariant(12) << "; 备注\n" + radius_12;
}

// A hand-edited file, a change, the bytes on disk: only the changed key's
// line differs (its value), a missing key is added where QSettings would put
// it, and every other line stays as the user wrote it.
void tst_config::a_save_changes_only_the_lines_it_changes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, after);

    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), before);
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), before); // a load writes nothing
    // The table's own setter takes the value, so one test can change a key of any kind without
    // knowing its control on the page.
    config_key(key)->take(w, value);
    w.save_config();
    // Compared byte for byte, since the values alone would not show a lost comment, a moved line
    // or a changed line end.
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), after);
    QCOMPARE(box_texts(boxes), QStringList());
    // Saved again, nothing changes.
    w.save_config();
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), after);
}

// A key whose value a source other than the file gives (an administrator's
// policy) keeps that value through a load, its control stays locked, and a
// save neither writes its line nor adds one.
void tst_config::keys_held_elsewhere_are_neither_read_nor_written()
{
    TempWorkDir dir;
    const QByteArray file = replaced(quiet_defaults(), "border_radius=10\n", "border_radius=17 ; mine\n");
    // One of the two governed keys has a line in the file and the other has none. This covers both
    // promises: a line is not changed, and a missing one is not added.
    write_bytes(QStringLiteral("config.ini"), replaced(file, "sound_volume=100\n", ""));
    MessageBoxCatcher boxes;
    Vorlix2 w;
    // Before the policy is in place the user's own 17 is in force.
    QCOMPARE(w.border_radius, 17);

    // The administrator's file, read by every load (persistence/policy.cpp).
    const QString policy_path = dir.file(QStringLiteral("policies.ini"));
    write_bytes(policy_path, "border_radius=5\nsound_volume=40\n");
    ScopedPolicyFile policy(policy_path);
    // The policy is picked up by an ordinary load, with no new start needed.
    w.load_config();
    QCOMPARE(w.config_keys_held_elsewhere,
             (QStringList{QStringLiteral("border_radius"), QStringLiteral("sound_volume")}));
    // The policy's 5 wins over the 17 that still stands in the file.
    QCOMPARE(w.border_radius, 5);
    QCOMPARE(w.border_radius_spin->value(), 5);
    QCOMPARE(w.sound_volume_spin->value(), 40);
    QVERIFY(!w.border_radius_spin->isEnabled());
    QVERIFY(!w.sound_volume_spin->isEnabled());
    // Enabling the groups again leaves them locked.
    w.is_show_SmallWindow_check->click();
    // Two clicks bring the option back to where it was, but on the way the group's controls are
    // switched off and on again. That must not unlock a governed one.
    w.is_show_SmallWindow_check->click();
    w.is_show_BigWindow_check->click();
    QVERIFY(!w.border_radius_spin->isEnabled());
    QVERIFY(!w.sound_volume_spin->isEnabled());
    // A control without a policy comes back to life, so the lock holds for single keys and not for
    // the whole group.
    QVERIFY(w.SmallWindow_height_spin->isEnabled());

    // A change to a free key sets off the save whose effect on the two governed keys is checked
    // next.
    w.SmallWindow_text_edit->setText(QStringLiteral("改"));
    const QByteArray saved = read_bytes(QStringLiteral("config.ini"));
    // The user's 17 and the comment are still there and the policy's 5 has not leaked into the
    // file, so the old value is back if the policy goes away.
    QVERIFY2(saved.contains("\nborder_radius=17 ; mine\n"), saved.constData());
    QVERIFY2(!saved.contains("sound_volume"), saved.constData());
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("改"));
    QCOMPARE(box_texts(boxes), QStringList());
}

// The seeded differential check (tests/ini_differential.h): random
// hand-edited files read by the program and by QSettings, the program's saves
// read again by QSettings, and files in QSettings' own form saved by both.
void tst_config::reading_and_writing_agree_with_qsettings()
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer slows the program down a good deal, so fewer files are tried under it.
    const int cases = 300;
#else
    const int cases = 1500;
#endif
    // On Linux this folder lives in memory, which spares the disk. Where it is missing or closed,
    // the usual temporary folder is used.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm"); // thousands of small files for QSettings to read
    // The first number is the seed. It is fixed, so a difference found once turns up again in the
    // next run with the same number of cases.
    const ini_differential::Outcome outcome = ini_differential::run(20260611, cases, native_ini_dialect());
    // The counts show that each kind of file really occurred. No differences among no files would
    // prove nothing.
    qInfo("%d files read, %d written, %d in QSettings' form (%d with a line QSettings runs on): %d differences",
          outcome.files_read, outcome.files_written, outcome.qsettings_form_files, outcome.runs_on_files,
          int(outcome.differences.size()));
    QVERIFY2(outcome.differences.isEmpty(), qPrintable(outcome.differences.join(QStringLiteral("\n\n"))));
}

void tst_config::windows_rules_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("values"); // "key=number" in the order they are set
    QTest::addColumn<QByteArray>("after");

    // "b" stays before "a": the order of setting counts here, not the alphabet.
    QTest::newRow("a new file: in the order set")
        << QByteArray() << QStringList{"b=1", "a=2"} << QByteArray("[General]\r\nb=1\r\na=2\r\n");
    // The new key goes right behind z=1 and before the blank line, so the gap between the sections
    // stays where it was. Setting z to the 1 it already has leaves its line alone.
    QTest::newRow("a new key after the section's last key")
        << QByteArray("[General]\r\nz=1\r\n\r\n[other]\r\nx=1\r\n") << QStringList{"z=1", "a=2"}
        << QByteArray("[General]\r\nz=1\r\na=2\r\n\r\n[other]\r\nx=1\r\n");
    // The key is found although its case differs, and the user's spelling stays. A second line for
    // the same key would leave two that compete.
    QTest::newRow("a key in another case is the key")
        << QByteArray("[General]\r\nBorder_Radius=5\r\n") << QStringList{"border_radius=7"}
        << QByteArray("[General]\r\nBorder_Radius=7\r\n");
    // The new section is set off from the one before it by a blank line.
    QTest::newRow("no top-level section: it comes last") << QByteArray("[other]\r\nx=1\r\n") << QStringList{"a=2"}
                                                         << QByteArray("[other]\r\nx=1\r\n\r\n[General]\r\na=2\r\n");
    // Put at the end, the new section would be swallowed by the open quote, so it goes in front
    // instead of taking its usual last place.
    QTest::newRow("before a last section in which a line runs on")
        << QByteArray("[other]\r\nx=\"open\r\n") << QStringList{"a=2"}
        << QByteArray("[General]\r\na=2\r\n\r\n[other]\r\nx=\"open\r\n");
    // The file is a single backslash, which joins whatever follows to itself. The new section must
    // therefore come before it even though there is no other section.
    QTest::newRow("no section, a line that runs on")
        << QByteArray("\\\r\n") << QStringList{"a=2"} << QByteArray("[General]\r\na=2\r\n\r\n\\\r\n");
}

// How a save places keys where QSettings on Windows keeps the order of a
// file (checked against it under Wine by bench_ini_differential).
void tst_config::windows_rules()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, after);

    QList<IniSetting> settings;
    // "b=1" becomes the key "b" with the number 1. The list keeps the order of the row, which the
    // first row depends on.
    for (const QString &value : values)
        settings.append(
            {value.section(QLatin1Char('='), 0, 0), ConfigKind::Integer, value.section(QLatin1Char('='), 1).toInt()});
    // The dialect is passed in by name rather than taken from the platform, so the Windows rules
    // are tested on other systems as well.
    QCOMPARE(ini_text_keeping(before, settings, windows_ini_dialect()), after);
}

// The application object has to exist before a window can be built, and QTEST_MAIN creates it
// ahead of the tests. The .moc file belongs here because the class is declared in this source
// file.
QTEST_MAIN(tst_config)
#include "tst_config.moc"
