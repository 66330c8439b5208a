// SPDX-License-Identifier: GPL-3.0-or-later
// The administrator's settings: every key of the table of settings (and the
// administrator's own keys, and the reminder times) set in the Linux policy
// file through the test seam, with a good value and a broken one; the values
// as the registry types them; what a policy value does to config.ini, the
// controls, the log and the lock.

#include <QAccessible>
#include <QAction>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/start_up_stages.h"
#include "persistence/config_keys.h"
#include "persistence/config_text.h"
#include "persistence/policy_check.h"
#include "persistence/policy_source.h"
#include "settings/lock_hash.h"
#include "window_fixture.h"

#include "fixture.h"

// Follows the administrator's values from a policy file, or from hand-made PolicyValue objects,
// into the window's members, controls and log, and checks that they never reach the user's own
// files. Most tests write the files in a temporary folder, name the policy file through
// ScopedPolicyFile, and only then construct Vorlix2, which loads everything as it is built; that
// order has to be kept. Many then rewrite the policy and reload, through load_config or the
// Refresh action, to see held keys change or return to the user. Helpers at the top supply one
// sample per key and the common checks.
Q_DECLARE_METATYPE(PolicyValue)

namespace {

// A key's value as the user's config.ini holds it, the administrator's, and
// an administrator's value that is no value of the key; the members the
// user's and the administrator's values give.
struct KeySample
{
    // Spelled as in the key tables, since the samples are compared with them name by name.
    QString key;
    QByteArray user; // empty for a key config.ini never holds
    QByteArray policy;
    // Must be refused for the key's type or range, so that the user's value stays in force.
    QByteArray broken;
    // What the key's member must read after a load, which can differ from the text in the file:
    // the line with "EXAM " and its trailing blank gives "EXAM".
    QVariant user_member;
    QVariant policy_member;
};

QDateTime at(const char *text)
{
    // Uses the program's own date format, so text that does not match it gives an invalid
    // QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text), config_date_time_format());
}

// One sample per key, ordered as config_key_table and then administrator_key_table. Apart from
// settings_password, the user's and the administrator's members differ in each row; otherwise a
// test could not tell whose value won.
QList<KeySample> key_samples()
{
    const QByteArray long_text(32768, 'x'); // one more than a line edit holds
    const QByteArray long_screen(257, 'x');
    // The broken values probe different refusals: 70000 and 65536 are beyond 16 bits, 4294967296
    // is 2 to the 32nd, 101 is one past the loudest volume, the date has a 13th month, \xff is no
    // valid UTF-8, and @Invalid() and @Rect are QSettings' notation for values that are not text.
    return {
        {"is_show_BigWindow", "true", "false", "2", true, false},
        {"is_show_SmallWindow", "true", "false", "on", true, false},
        {"SmallWindow_on_top", "true", "false", "-1", true, false},
        {"border_radius", "12", "7", "7px", 12, 7},
        {"block_show_times", "6", "3", "70000", 6, 3},
        {"targetDateTime", "2030-01-01 08:00:00", "2031-06-07 09:00:00", "2031-13-07 09:00:00",
         at("2030-01-01 08:00:00"), at("2031-06-07 09:00:00")},
        {"SmallWindow_text", "距高考还剩：", "距期末还剩：", long_text, QStringLiteral("距高考还剩："),
         QStringLiteral("距期末还剩：")},
        {"SmallWindow_position", "0", "2", "-1", 0, 2},
        {"SmallWindow_height", "60", "80", "abc", 60, 80},
        {"BigWindow_text", "距高考", "距期末", "@Invalid()", QStringLiteral("距高考"), QStringLiteral("距期末")},
        {"BigWindow_small_text", "EXAM ", "FINALS", "@Rect(1 2 3 4)", QStringLiteral("EXAM"), QStringLiteral("FINALS")},
        {"remaining_days_to_play_countdown_sound", "25", "20", "1.5", 25, 20},
        {"remaining_days_to_play_heartbeat_sound", "9", "10", "4294967296", 9, 10},
        {"update_interval", "1000", "500", "65536", 1000, 500},
        {"LanguageCodeList", "zh-CN, ja", "zh-CN, en", "\xff", QStringList{"zh-CN", "ja"}, QStringList{"zh-CN", "en"}},
        {"LanguageNameList", "简体中文, 日本語", "简体中文, English", "\xfe\xff",
         QStringList{QStringLiteral("简体中文"), QStringLiteral("日本語")},
         QStringList{QStringLiteral("简体中文"), QStringLiteral("English")}},
        {"language", "zh-CN", "en", "\xff", QStringLiteral("zh-CN"), QStringLiteral("en")},
        {"hold_in_fullscreen", "false", "true", "yes", false, true},
        {"sound_volume", "80", "40", "101", 80, 40},
        {"sound_muted", "false", "true", "muted", false, true},
        {"reminder_all_screens", "false", "true", "2", false, true},
        {"SmallWindow_screen", "VGA-1", "HDMI-1", long_screen, QStringLiteral("VGA-1"), QStringLiteral("HDMI-1")},
        {"SmallWindow_rotate", "true", "false", "2", true, false},
        {"day_count", "1", "2", "abc", 1, 2},
        {"SmallWindow_days_only", "true", "false", "on", true, false},
        {"settings_password", "", "", "", QString(), QString()}, // its own tests below
        {"allow_quit", "", "false", "nope", true, false},
        {"settings_page_open", "", "false", "2", true, false},
    };
}

// Q_ASSERT is gone from release builds, where an unknown name would dereference a null pointer;
// pass only names that the tables hold.
const ConfigKey &row_of(const QString &name)
{
    const ConfigKey *key = policy_key(name, Qt::CaseSensitive);
    Q_ASSERT(key);
    return *key;
}

// Tells the keys of config.ini from the administrator's own, such as allow_quit, which have no row
// in that table.
bool in_config_file(const QString &name)
{
    return config_key(name) != nullptr;
}

// config.ini with the user's own line for `key` (a quiet file otherwise).
void write_user_config(const KeySample &sample)
{
    QByteArray text = "[General]\n";
    // The quiet line is left out when is_show_BigWindow is itself the key under test, so that the
    // file never holds it twice.
    if (sample.key != QLatin1String("is_show_BigWindow"))
        text += "is_show_BigWindow=false\n";
    // A key that belongs in config.ini gets its line even when the user's text is empty. An
    // administrator's own key gets none, because the user's file never holds one.
    if (!sample.user.isEmpty() || in_config_file(sample.key))
        text += sample.key.toUtf8() + '=' + sample.user + '\n';
    write_bytes(QStringLiteral("config.ini"), text);
}

QString policy_file(const TempWorkDir &dir)
{
    return dir.file(QStringLiteral("policies.ini"));
}

// The line of `key` in config.ini as it stands ("" when there is none).
QByteArray config_line(const QString &key)
{
    // The equals sign is part of the match, so a longer key with the same beginning is not taken.
    // The line comes back as raw bytes, which lets callers notice even a change of escaping or
    // spacing.
    for (const QByteArray &line : read_bytes(QStringLiteral("config.ini")).split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return line;
    return QByteArray();
}

QString quick_hash(const QString &password)
{
    // The fixed salt makes the record the same for the same password, and the lowest iteration
    // count the program names keeps the tests quick.
    return password_hash_text(make_password_hash(password, QByteArray(16, 'p'), password_hash_min_iterations));
}

// All three signs are needed: disabled, the exact tooltip, and the note at the start of the
// accessible description, where the control's own text may follow. A false result therefore proves
// only that one sign is missing, which is why tests of a released control also look at them
// singly.
bool marked(QWidget *control)
{
    return !control->isEnabled() && control->toolTip() == QStringLiteral("由管理员设置") &&
           control->accessibleDescription().startsWith(QStringLiteral("由管理员设置"));
}

// Builds a value typed as the registry gives it, a qint64 for a number or a QStringList for
// several texts. No registry is touched, so the rows run on Linux too.
PolicyValue registry(const QVariant &value)
{
    PolicyValue v;
    v.value = value;
    v.source = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Vorlix");
    return v;
}

// The bytes stand for what follows the equals sign in an INI file. With stored_text set, escapes
// and commas are still to be read: a backslash and a t become a TAB, and a comma parts two items.
PolicyValue ini_text(const QByteArray &text)
{
    PolicyValue v;
    v.value = text;
    v.stored_text = true;
    return v;
}

} // namespace

// Tests that need files or a window make their own, so the slots do not depend on each other's
// order. The exception to watch is build_settings_page_at_start, which outlives a test and has to
// be put back by whoever changes it.
class tst_policy : public QObject
{
    Q_OBJECT

private slots:
    void samples_cover_every_key();
    void every_key_from_the_file_data();
    void every_key_from_the_file();
    void registry_values_data();
    void registry_values();
    void unknown_keys_are_named();
    void a_value_no_longer_set_is_the_users_again();
    void the_keys_are_logged_once();
    void reminder_times_from_the_policy();
    void broken_reminder_times_leave_the_users();
    void countdowns_from_the_policy();
    void broken_countdowns_leave_the_users();
    void the_first_countdowns_held_keys_stay();
    void countdown_values_data();
    void countdown_values();
    void password_from_the_policy_wins();
    void lock_group_follows_the_administrators_password();
    void refusals_and_marks_with_the_page_built_late();
    void a_broken_policy_password_locks();
    void an_empty_policy_password_unlocks();
    void quit_forbidden_and_page_closed();
    void a_page_closed_meanwhile_goes_at_refresh();
    void a_policy_file_that_cannot_be_read();
    void the_guides_example_file();
};

// Guards the samples: a key added to either table fails here until it has a row at the same place
// in key_samples.
void tst_policy::samples_cover_every_key()
{
    QStringList sampled;
    for (const KeySample &sample : key_samples())
        sampled.append(sample.key);
    QStringList keys;
    for (const QList<ConfigKey> *table : {&config_key_table(), &administrator_key_table()})
        for (const ConfigKey &key : *table)
            keys.append(key.name);
    QCOMPARE(sampled, keys);
}

void tst_policy::every_key_from_the_file_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("good");
    for (const KeySample &sample : key_samples()) {
        // Left out because it does not follow the common rule: a broken password record locks
        // instead of falling back to the user's value.
        if (sample.key == QLatin1String("settings_password"))
            continue;
        // Only the name and the flag go into the row, for instance "border_radius, good"; the test
        // looks the sample up again by name.
        QTest::addRow("%s, good", qPrintable(sample.key)) << sample.key << true;
        QTest::addRow("%s, broken", qPrintable(sample.key)) << sample.key << false;
    }
}

// Runs one key through its whole life: load, member, log, marks on the controls, a save of another
// setting, and a reload. The good and the broken value share the code, with the flag choosing
// which side must win.
void tst_policy::every_key_from_the_file()
{
    QFETCH(QString, key);
    QFETCH(bool, good);
    KeySample sample;
    for (const KeySample &s : key_samples())
        if (s.key == key)
            sample = s;
    const ConfigKey &row = row_of(key);
    TempWorkDir dir;
    write_user_config(sample);
    write_bytes(policy_file(dir), "[General]\n" + key.toUtf8() + '=' + (good ? sample.policy : sample.broken) + '\n');
    // Taken before the window exists, since a later save rewrites config.ini and this is the text
    // it has to preserve.
    const QByteArray user_line = config_line(key);
    ScopedPolicyFile policy(policy_file(dir));
    MessageBoxCatcher boxes;
    StillAnimationClock animations;
    Vorlix2 w;
    w.finish_start_up();

    // For border_radius a good value gives the policy's 7, while "7px" leaves the user's 12. For
    // allow_quit, which has no line of the user's, a broken value leaves the default, true.
    QCOMPARE(row.member(w), good ? sample.policy_member : sample.user_member);
    // Only an accepted value makes the key count as held; a refused one must leave the user free
    // to change it.
    QCOMPARE(w.config_keys_held_elsewhere.contains(key), good);
    const QString named = QStringLiteral("以下设置由管理员设置：") + key;
    // A refused key must not be listed among the administrator's settings, and an accepted one
    // must not be warned about.
    QCOMPARE(count_log(QStringLiteral("INFO"), named), good ? 1 : 0);
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 %1 的值无效，已忽略").arg(key)),
             good ? 0 : 1);
    // A key without a function for its controls gives an empty list, and the loop below then
    // checks nothing.
    const QList<QWidget *> controls = row.controls ? row.controls(w) : QList<QWidget *>();
    for (QWidget *control : controls) {
        QCOMPARE(marked(control), good);
        // Screen readers are told too.
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(readable->text(QAccessible::Description).startsWith(QStringLiteral("由管理员设置")), good);
    }

    // A save (another setting changed on the page) leaves the user's line of
    // the key as it was, and never writes an administrator's own key.
    QLineEdit *other = key == QLatin1String("SmallWindow_text") ? w.BigWindow_text_edit : w.SmallWindow_text_edit;
    // Setting the text from code is enough to start a save, as the log line checked next shows.
    // The field has to belong to another key, hence the big window's text when SmallWindow_text is
    // under test.
    other->setText(QStringLiteral("另一个设置"));
    QVERIFY(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")) >= 1);
    // Not compared when the value was refused and config.ini holds the key: it is then the user's
    // live setting, and a save may write it out anew.
    if (good || !in_config_file(key))
        QCOMPARE(config_line(key), user_line);
    if (!in_config_file(key))
        QVERIFY(!read_text(QStringLiteral("config.ini")).contains(key));

    // A Refresh reads the policy again, and says nothing new of it.
    w.load_config();
    // The key must still hold after a second load, and the log count stays at 1 because the set of
    // held keys has not changed.
    QCOMPARE(row.member(w), good ? sample.policy_member : sample.user_member);
    QCOMPARE(count_log(QStringLiteral("INFO"), named), good ? 1 : 0);
    QCOMPARE(box_texts(boxes), QStringList());
}

// Each row gives one typed value and the member it must become. The same key returns with good and
// bad types, so the rows together draw the border between what is converted and what is refused.
void tst_policy::registry_values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("member"); // invalid: refused
    // An invalid QVariant is how policy_member_value reports a refusal, so the refused rows expect
    // exactly that.
    const QVariant refused;
    // REG_DWORD, as Group Policy writes a boolean policy.
    QTest::newRow("boolean 1") << "allow_quit" << QVariant(qint64(1)) << QVariant(true);
    QTest::newRow("boolean 0") << "sound_muted" << QVariant(qint64(0)) << QVariant(false);
    // A number is not taken as true merely for being other than zero: 1 and 0 are the accepted
    // ones here, and 2 is refused.
    QTest::newRow("boolean 2") << "sound_muted" << QVariant(qint64(2)) << refused;
    // Text is trimmed and read without regard to case before it is compared.
    QTest::newRow("boolean as text") << "sound_muted" << QVariant(QStringLiteral(" TRUE ")) << QVariant(true);
    QTest::newRow("boolean as a list") << "sound_muted" << QVariant(QStringList{"true"}) << refused;
    QTest::newRow("boolean of another type") << "sound_muted" << QVariant() << refused;
    QTest::newRow("number") << "sound_volume" << QVariant(qint64(40)) << QVariant(40);
    QTest::newRow("number as text") << "sound_volume" << QVariant(QStringLiteral("+40")) << QVariant(40);
    QTest::newRow("number out of range") << "sound_volume" << QVariant(qint64(101)) << refused;
    // 4294967297 is 2 to the 32nd plus 1. Cut to 32 bits it would become 1, a believable radius,
    // so the range has to be checked before the value is narrowed.
    QTest::newRow("number beyond 32 bits") << "border_radius" << QVariant(qint64(4294967297)) << refused;
    // Arrives as 4294967295, above the largest signed 32-bit number, and is refused instead of
    // wrapping round to -1.
    QTest::newRow("REG_DWORD 0xffffffff") << "border_radius" << QVariant(qint64(0xffffffff)) << refused;
    QTest::newRow("16 bits, the most") << "update_interval" << QVariant(qint64(65535)) << QVariant(65535);
    QTest::newRow("16 bits, one more") << "update_interval" << QVariant(qint64(65536)) << refused;
    QTest::newRow("negative where any number goes") << "border_radius" << QVariant(qint64(-3)) << QVariant(-3);
    QTest::newRow("number as a list") << "border_radius" << QVariant(QStringList{"3"}) << refused;
    QTest::newRow("number with a unit") << "border_radius" << QVariant(QStringLiteral("3 px")) << refused;
    QTest::newRow("text") << "BigWindow_text" << QVariant(QStringLiteral("距期末"))
                          << QVariant(QStringLiteral("距期末"));
    // A registry text is already one value, so its comma is kept and does not split it.
    QTest::newRow("text with a comma") << "BigWindow_text" << QVariant(QStringLiteral("距期末, 加油"))
                                       << QVariant(QStringLiteral("距期末, 加油"));
    // Numbers are not turned into text: 5 does not become "5".
    QTest::newRow("text as a number") << "BigWindow_text" << QVariant(qint64(5)) << refused;
    QTest::newRow("text as a list") << "BigWindow_text" << QVariant(QStringList{"a", "b"}) << refused;
    QTest::newRow("date") << "targetDateTime" << QVariant(QStringLiteral("2031-06-07 09:00:00"))
                          << QVariant(at("2031-06-07 09:00:00"));
    // June has 30 days, so the text has the right form but names no date.
    QTest::newRow("date that is none") << "targetDateTime" << QVariant(QStringLiteral("2031-06-31 09:00:00"))
                                       << refused;
    QTest::newRow("list") << "LanguageCodeList" << QVariant(QStringList{"zh-CN", "en"})
                          << QVariant(QStringList{"zh-CN", "en"});
    // A single text is accepted where a list belongs and becomes a list of one.
    QTest::newRow("list of one text") << "LanguageCodeList" << QVariant(QStringLiteral("en"))
                                      << QVariant(QStringList{"en"});
    QTest::newRow("list as a number") << "LanguageCodeList" << QVariant(qint64(1)) << refused;
}

void tst_policy::registry_values()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, member);
    // Needs no window: the conversion works on the key's row and the value alone.
    QCOMPARE(policy_member_value(row_of(key), registry(value)), member);
}

void tst_policy::unknown_keys_are_named()
{
    TempWorkDir dir;
    write_quiet_config();
    // On Linux a key is the key as written, as in config.ini.
    write_bytes(policy_file(dir), "Allow_Quit=false\nno_such_key=1\n[Other]\nallow_quit=false\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    // Stays true for two reasons: Allow_Quit differs in case, and the correctly spelled allow_quit
    // stands in another section, where it does not count.
    QVERIFY(w.quit_allowed);
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置中的 Allow_Quit 不是已知的设置项，已忽略")),
             1);
    QCOMPARE(
        count_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置中的 no_such_key 不是已知的设置项，已忽略")), 1);
    // With no key accepted there is nothing to announce, so the line that lists the
    // administrator's settings must be missing altogether.
    QCOMPARE(count_log_containing(QStringLiteral("以下设置由管理员设置")), 0);
    // On Windows any case names the key (the registry's names).
    QCOMPARE(policy_key_name(QStringLiteral("Allow_Quit"), Qt::CaseInsensitive), QStringLiteral("allow_quit"));
    // The reminder times and the countdowns are known names as well, and the answer is the
    // program's own spelling. A name that is not known gives an empty string.
    QCOMPARE(policy_key_name(QStringLiteral("TIMELIST"), Qt::CaseInsensitive), QStringLiteral("timelist"));
    QCOMPARE(policy_key_name(QStringLiteral("TIMELIST"), Qt::CaseSensitive), QString());
    QCOMPARE(policy_key_name(QStringLiteral("Countdowns"), Qt::CaseInsensitive), QStringLiteral("countdowns"));
    QCOMPARE(policy_key_name(QStringLiteral("Countdowns"), Qt::CaseSensitive), QString());
}

void tst_policy::a_value_no_longer_set_is_the_users_again()
{
    TempWorkDir dir;
    // Gives border_radius a line of the user's and sound_volume none, so the two ways back are
    // both covered: to the user's 12 and to the default 100.
    write_bytes(QStringLiteral("config.ini"), "[General]\nis_show_BigWindow=false\nborder_radius=12\n");
    write_bytes(policy_file(dir), "border_radius=3\nsound_volume=40\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    // Read directly after construction: the policy is already in force, without any further call.
    QCOMPARE(w.border_radius, 3);
    QCOMPARE(w.sound_volume, 40);
    QVERIFY(marked(w.border_radius_spin));
    const QString own = w.sound_volume_spin->accessibleDescription();
    QVERIFY(own.startsWith(QStringLiteral("由管理员设置")));

    write_bytes(policy_file(dir), "");
    w.refresh_action->trigger();
    // The file's own value, or the default where the file has none.
    QCOMPARE(w.border_radius, 12);
    QCOMPARE(w.sound_volume, 100);
    QVERIFY(w.config_keys_held_elsewhere.isEmpty());
    QVERIFY(w.border_radius_spin->isEnabled());
    QVERIFY(!marked(w.border_radius_spin));
    // (The volume's group is off with the reminder.)
    QCOMPARE(w.sound_volume_spin->isEnabled(), w.is_show_BigWindow);
    QVERIFY(w.sound_volume_spin->toolTip().isEmpty());
    QVERIFY(!w.sound_volume_spin->accessibleDescription().startsWith(QStringLiteral("由管理员设置")));
    // Once the last held key is gone, one line says so, in place of an empty list of keys.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("管理员不再设置任何设置项")), 1);
    // And the user changes it again, into config.ini.
    w.sound_volume_spin->setValue(70);
    QCOMPARE(config_line(QStringLiteral("sound_volume")), QByteArray("sound_volume=70"));
}

void tst_policy::the_keys_are_logged_once()
{
    TempWorkDir dir;
    write_quiet_config();
    // Written in a different order from the one expected below, because the log sorts the names.
    // An empty countdowns value is still a value and is listed with the rest.
    write_bytes(policy_file(dir), "sound_volume=40\nallow_quit=false\ntimelist=08:00:00\ncountdowns=\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    const QString first = QStringLiteral("以下设置由管理员设置：allow_quit, countdowns, sound_volume, timelist");
    QCOMPARE(count_log(QStringLiteral("INFO"), first), 1);
    // Two reloads of an unchanged policy must add nothing to the log.
    w.load_config();
    w.load_config();
    QCOMPARE(count_log_containing(QStringLiteral("以下设置由管理员设置")), 1);
    // Dropping three of the four keys changes the set, so the shorter list is logged once and the
    // total rises to 2.
    write_bytes(policy_file(dir), "sound_volume=40\n");
    w.load_config();
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("以下设置由管理员设置：sound_volume")), 1);
    QCOMPARE(count_log_containing(QStringLiteral("以下设置由管理员设置")), 2);
}

void tst_policy::reminder_times_from_the_policy()
{
    TempWorkDir dir;
    write_quiet_config();
    const QByteArray mine = "08:00:00\n# lunch\n13:00:00\n";
    write_bytes(QStringLiteral("timelist"), mine);
    // Three items give two times: 12:00 and 12:00:00 are the same moment, and the result is
    // sorted, with 07:30:00 first.
    write_bytes(policy_file(dir), "timelist=12:00, 07:30:00, 12:00:00\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    w.layout_settings_page();
    QCOMPARE(time_texts(w.timelist), (QStringList{QStringLiteral("07:30:00"), QStringLiteral("12:00:00")}));
    QVERIFY(w.timelist_held);
    QStringList shown;
    for (int i = 0; i < w.timelist_list->count(); ++i)
        shown.append(w.timelist_list->item(i)->text());
    QCOMPARE(shown, (QStringList{QStringLiteral("07:30:00"), QStringLiteral("12:00:00")}));
    // The casts give the elements of the braced list one common type, which the loop needs to
    // deduce it.
    for (QWidget *control :
         {static_cast<QWidget *>(w.time_edit), static_cast<QWidget *>(w.add_time_button),
          static_cast<QWidget *>(w.change_time_button), static_cast<QWidget *>(w.remove_time_button)})
        QVERIFY2(marked(control), qPrintable(control->objectName()));
    // A time chosen in the list offers no change.
    w.timelist_list->setCurrentRow(0);
    QVERIFY(!w.change_time_button->isEnabled());
    QVERIFY(!w.remove_time_button->isEnabled());
    // The user's file is neither read into the list nor written.
    write_bytes(QStringLiteral("timelist"), "09:00:00\n");
    w.timelist_keeper->settled(); // as the watcher does once the file is still
    // Called directly, past the disabled button and with a row chosen, to show that the handler
    // itself refuses while the times are held.
    w.remove_listed_time();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("09:00:00\n"));
    QCOMPARE(time_texts(w.timelist), (QStringList{QStringLiteral("07:30:00"), QStringLiteral("12:00:00")}));

    // Without the policy the file is the list again, and the page edits it.
    write_bytes(policy_file(dir), "");
    w.refresh_action->trigger();
    QVERIFY(!w.timelist_held);
    // The list comes from the file as it is now, 09:00:00, not from the times that stood there
    // when the window was built.
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("09:00:00")});
    QVERIFY(w.time_edit->isEnabled());
    QVERIFY(w.add_time_button->isEnabled());
    QVERIFY(!marked(w.time_edit));
    Q_UNUSED(mine);
}

void tst_policy::broken_reminder_times_leave_the_users()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    // One item that is no time spoils the whole value: 07:30:00 is not taken by itself, and the
    // user's 08:00:00 stays.
    write_bytes(policy_file(dir), "timelist=07:30:00, lunch\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    QVERIFY(!w.timelist_held);
    QCOMPARE(time_texts(w.timelist), QStringList{QStringLiteral("08:00:00")});
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 timelist 的值无效，已忽略")), 1);
    // Pure: every item a time, or none taken.
    QCOMPARE(policy_times(registry(QStringList{"07:30", "12:00:00"})).value_or(QList<QTime>()).size(), 2);
    QVERIFY(!policy_times(registry(QStringList{"07:30", "25:00:00"})));
    QVERIFY(!policy_times(registry(qint64(730))));
    // The fallback holds 01:00 on purpose. Were the empty value refused, the fallback would come
    // back and differ from the empty list that is expected.
    QCOMPARE(policy_times(ini_text("")).value_or(QList<QTime>{QTime(1, 0)}), QList<QTime>());
}

// The administrator's countdowns after the first, as an INI list: QSettings
// writes a TAB in an item as \t, and an item with a comma in quotes.
void tst_policy::countdowns_from_the_policy()
{
    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), "[General]\nis_show_BigWindow=false\n"
                                              "targetDateTime=2030-01-01 08:00:00\n");
    const QByteArray mine = "# the class's own\n2029-03-01 08:00:00\t月考\n";
    write_bytes(QStringLiteral("countdowns"), mine);
    // The doubled backslashes put a backslash and a t into the file, as QSettings writes a TAB.
    // The quotes keep the comma of the second item inside its text, so the value has two
    // countdowns and not three.
    write_bytes(policy_file(dir), "countdowns=2030-06-07 09:00:00\\t\xe8\xb7\x9d\xe9\xab\x98\xe8\x80\x83\\t\xe9\xab\x98"
                                  "\xe8\x80\x83\\tEXAM, \"2030-01-10 08:00\\t\xe6\x9c\x9f\xe6\x9c\xab, "
                                  "\xe5\x8a\xa0\xe6\xb2\xb9\"\n");
    ScopedPolicyFile policy(policy_file(dir));
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    QVERIFY(w.countdowns_held);
    // Texts that are not given stay empty, and a target without seconds gets :00. The order is the
    // administrator's: the June date comes before the January one.
    const QList<Countdown> held{
        {at("2030-06-07 09:00:00"), QStringLiteral("距高考"), QStringLiteral("高考"), QStringLiteral("EXAM")},
        {at("2030-01-10 08:00:00"), QStringLiteral("期末, 加油"), QString(), QString()},
    };
    QCOMPARE(w.file_countdowns, held);
    // The first stays config.ini's.
    QCOMPARE(w.shown_countdowns.size(), 3);
    // The three shown are the one from config.ini, which this policy does not touch, and the two
    // held ones.
    QCOMPARE(w.shown_countdowns.first().target, at("2030-01-01 08:00:00"));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("以下设置由管理员设置：countdowns")), 1);
    QCOMPARE(count_log_containing(QStringLiteral("倒计时文件")), 0);

    // The editor lists them, locked, and says why (screen readers too).
    QCOMPARE(w.countdowns_list->count(), 3);
    // The row looked at is the last, where 2030-06-07 belongs by date as the latest of the three
    // targets, although the policy names it first.
    QVERIFY(w.countdowns_list->item(2)->data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("距高考")));
    // The list itself stays enabled so that its rows can still be chosen and read; only the
    // controls that change something are locked.
    QVERIFY(w.countdowns_list->isEnabled());
    const QList<QWidget *> locked = w.held_controls(QStringLiteral("countdowns"));
    // A control added to the countdowns' editor changes this number and has to be held as well.
    QCOMPARE(locked.size(), 7);
    for (QWidget *control : locked) {
        QVERIFY2(marked(control), qPrintable(control->accessibleName()));
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(control);
        QVERIFY(readable->text(QAccessible::Description).startsWith(QStringLiteral("由管理员设置")));
    }
    // Still so in another language.
    w.retranslate();
    // The marks are texts themselves, so a change of language that sets tooltips and descriptions
    // anew has to put them back.
    for (QWidget *control : locked)
        QVERIFY2(marked(control), qPrintable(control->accessibleName()));
    // A row chosen offers no change; the keys and the handlers change nothing.
    for (int row = 0; row < w.countdowns_list->count(); ++row) {
        w.countdowns_list->setCurrentRow(row);
        QVERIFY(!w.change_countdown_button->isEnabled());
        QVERIFY(!w.remove_countdown_button->isEnabled());
        QVERIFY(marked(w.remove_countdown_button));
    }
    w.countdowns_list->setCurrentRow(1);
    // The handlers are called past the disabled buttons, first on a held row and then on row 0,
    // which belongs to config.ini. Neither may change a countdown or open a message box.
    w.remove_listed_countdown();
    w.change_listed_countdown();
    w.add_listed_countdown();
    w.countdowns_list->setCurrentRow(0);
    w.change_listed_countdown();
    w.remove_listed_countdown();
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(w.file_countdowns, held);
    QCOMPARE(w.targetDateTime, at("2030-01-01 08:00:00"));

    // The user's file is neither read nor written, and the value goes
    // nowhere else.
    write_bytes(QStringLiteral("countdowns"), "2029-04-01 08:00:00\t期中\n");
    w.countdowns_keeper->settled(); // as the watcher does once the file is still
    w.load_config();
    QCOMPARE(read_bytes(QStringLiteral("countdowns")), QByteArray("2029-04-01 08:00:00\t期中\n"));
    // Both ways to the user's file have now been tried, the keeper's and a reload, and the held
    // list is still the policy's.
    QCOMPARE(w.file_countdowns, held);
    w.SmallWindow_text_edit->setText(QStringLiteral("另一个设置"));
    QVERIFY(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")) >= 1);
    // The key and one of its texts are both searched for, so the administrator's countdowns would
    // be noticed under another name too.
    QVERIFY(!read_text(QStringLiteral("config.ini")).contains(QStringLiteral("countdowns")));
    QVERIFY(!read_text(QStringLiteral("config.ini")).contains(QStringLiteral("距高考")));
    QCOMPARE(count_log_containing(QStringLiteral("倒计时文件")), 0);

    // Without the policy the file is the list again, and the page edits it.
    write_bytes(policy_file(dir), "");
    w.refresh_action->trigger();
    QVERIFY(!w.countdowns_held);
    const QList<Countdown> users{{at("2029-04-01 08:00:00"), QStringLiteral("期中"), QString(), QString()}};
    // The file was changed while the policy held the list, and that newer content, 期中, is what the
    // user gets back.
    QCOMPARE(w.file_countdowns, users);
    for (QWidget *control : locked)
        QVERIFY(!marked(control));
    QVERIFY(w.add_countdown_button->isEnabled());
    QVERIFY(w.countdown_target_edit->isEnabled());
    QVERIFY(w.countdown_target_edit->toolTip().isEmpty());
    Q_UNUSED(mine);
}

// Held, a folder without the file gets none: it is not made.
void tst_policy::broken_countdowns_leave_the_users()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("countdowns"), "2029-03-01 08:00:00\t月考\n");
    // The first item is good, but lunch is no date, so the whole value is refused and the
    // countdown from the user's file remains.
    write_bytes(policy_file(dir), "countdowns=2030-06-07 09:00:00\\t距高考, lunch\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    QVERIFY(!w.countdowns_held);
    const QList<Countdown> users{{at("2029-03-01 08:00:00"), QStringLiteral("月考"), QString(), QString()}};
    QCOMPARE(w.file_countdowns, users);
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("管理员设置的 countdowns 的值无效，已忽略")), 1);
    QCOMPARE(count_log_containing(QStringLiteral("以下设置由管理员设置")), 0);

    // An empty value: no countdown after the first, and no file made.
    QVERIFY(QFile::remove(QStringLiteral("countdowns")));
    // Empty differs from not set: the key is held with no countdowns after the first, where a
    // missing line would hand the list back to the user.
    write_bytes(policy_file(dir), "countdowns=\n");
    w.load_config();
    QVERIFY(w.countdowns_held);
    QVERIFY(w.file_countdowns.isEmpty());
    w.layout_settings_page();
    w.add_listed_countdown();
    QVERIFY(!QFile::exists(QStringLiteral("countdowns")));
}

// The first countdown is config.ini's: changed in the countdowns' list, a key
// of it the administrator sets keeps its value, the others change.
void tst_policy::the_first_countdowns_held_keys_stay()
{
    TempWorkDir dir;
    write_quiet_config();
    // Holds a single key of the first countdown, so the editor as a whole is not locked and its
    // change button stays usable.
    write_bytes(policy_file(dir), "targetDateTime=2031-06-07 09:00:00\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    w.layout_settings_page();
    QVERIFY(!w.countdowns_held);
    w.countdowns_list->setCurrentRow(0);
    QVERIFY(w.change_countdown_button->isEnabled());
    w.countdown_target_edit->setDateTime(at("2032-01-01 08:00:00"));
    w.countdown_bar_text_edit->setText(QStringLiteral("距期末还剩："));
    // Applies both edits at once. The target is held and keeps 2031, while the bar's text is free
    // and goes into the member and into config.ini.
    w.change_listed_countdown();
    QCOMPARE(w.targetDateTime, at("2031-06-07 09:00:00"));
    QCOMPARE(w.SmallWindow_text, QStringLiteral("距期末还剩："));
    QCOMPARE(config_line(QStringLiteral("SmallWindow_text")), QByteArray("SmallWindow_text=距期末还剩："));
    // The date that was refused must not slip into the file either, where it would take effect
    // once the policy is gone.
    QVERIFY(!config_line(QStringLiteral("targetDateTime")).contains("2032"));
}

void tst_policy::countdown_values_data()
{
    QTest::addColumn<PolicyValue>("value");
    QTest::addColumn<int>("count"); // -1: refused
    const QString tab = QStringLiteral("\t");
    // A countdown may carry up to three texts after its target, and the target may be a date
    // without a time.
    QTest::newRow("REG_MULTI_SZ") << registry(QStringList{"2030-06-07 09:00:00\tA\tB\tC", "2030-01-10"}) << 2;
    // A single registry text is one countdown, and its comma belongs to the text. In the INI row
    // below, the comma parts two countdowns.
    QTest::newRow("REG_SZ, one countdown") << registry(QStringLiteral("2030-06-07 09:00\tA, B")) << 1;
    QTest::newRow("INI, a literal TAB") << ini_text("2030-06-07 09:00:00\tA, 2030-01-10") << 2;
    QTest::newRow("INI, empty") << ini_text("") << 0;
    QTest::newRow("a fourth text") << registry(QStringList{"2030-06-07 09:00:00\tA\tB\tC\tD"}) << -1;
    // The backslash and the n are read as a line end, which a text may not contain.
    QTest::newRow("a line end in a text") << ini_text("2030-06-07 09:00:00\\tA\\nB") << -1;
    // The user's countdowns file may hold lines that begin with #, but in a policy value such an
    // item spoils the whole.
    QTest::newRow("a note") << registry(QStringList{"2030-06-07", "# finals"}) << -1;
    QTest::newRow("a blank item") << ini_text("2030-06-07, , 2030-01-10") << -1;
    QTest::newRow("no such date") << registry(QStringList{"2030-02-30 09:00:00\tA"}) << -1;
    QTest::newRow("the seconds' form cut") << registry(QStringList{"2030-06-07 09\tA"}) << -1;
    // The digits look like a date, but a number is not read as one.
    QTest::newRow("a number") << registry(qint64(20300607)) << -1;
    Q_UNUSED(tab);
}

void tst_policy::countdown_values()
{
    QFETCH(PolicyValue, value);
    QFETCH(int, count);
    const std::optional<QList<Countdown>> countdowns = policy_countdowns(value);
    // The -1 keeps a refused value apart from an accepted empty one, whose size is 0.
    QCOMPARE(countdowns ? int(countdowns->size()) : -1, count);
}

void tst_policy::password_from_the_policy_wins()
{
    TempWorkDir dir;
    const QString mine = quick_hash(QStringLiteral("teacher1"));
    write_quiet_config({{QStringLiteral("settings_password"), mine}});
    const QString schools = quick_hash(QStringLiteral("school22"));
    write_bytes(policy_file(dir), "settings_password=" + schools.toUtf8() + "\n");
    ScopedPolicyFile policy(policy_file(dir));
    std::unique_ptr<Vorlix2> w = std::make_unique<Vorlix2>();
    // Both files hold a usable record, and the administrator's is the one in force.
    QCOMPARE(w->settings_password, schools);
    w->settings_action->trigger();
    QVERIFY(w->lock_dialog && w->lock_dialog->isVisible());
    // The teacher's own password opens nothing.
    w->lock_password_edit->setText(QStringLiteral("teacher1"));
    w->try_lock_password();
    QVERIFY(!w->settings_open);
    // Resets the record of tries to what a right one leaves, so that the wrong try just made has
    // no bearing on the next.
    w->password_tries = after_right_try();
    w->update_lock_dialog();
    w->lock_password_edit->setText(QStringLiteral("school22"));
    w->try_lock_password();
    QVERIFY(w->settings_open);
    // Never written into config.ini: the user's line stays.
    w->SmallWindow_text_edit->setText(QStringLiteral("改"));
    // The save after the change must write back the teacher's own record, not the one in force.
    QCOMPARE(stored_value(QStringLiteral("settings_password")), mine);
    QVERIFY(!read_text(QStringLiteral("config.ini")).contains(schools));
}

// The group "教师锁" under the administrator's password: its fields and
// buttons locked and marked, its line saying why; once the administrator no
// longer sets it (a Refresh), the user's own password is in force and the
// group changes it again.
void tst_policy::lock_group_follows_the_administrators_password()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(policy_file(dir), "settings_password=" + quick_hash(QStringLiteral("school22")).toUtf8() + "\n");
    ScopedPolicyFile policy(policy_file(dir));
    StillAnimationClock animations;
    Vorlix2 w;
    w.finish_start_up();
    w.ensure_settings_page();
    const QList<QWidget *> controls{w.new_password_edit, w.repeat_password_edit, w.set_password_button,
                                    w.remove_password_button};
    for (QWidget *control : controls)
        QVERIFY2(marked(control), qPrintable(control->objectName()));
    QCOMPARE(w.lock_state_label->text(), QStringLiteral("密码由管理员设置，在此无法更改。"));
    // Neither the button nor Return in the field changes it.
    const QString schools = w.settings_password;
    w.new_password_edit->setText(QStringLiteral("mine1234"));
    w.repeat_password_edit->setText(QStringLiteral("mine1234"));
    // Two matching entries would be enough to set a password, so only the handlers' own check on
    // the held key stops the change.
    w.set_settings_password();
    w.remove_settings_password();
    QCOMPARE(w.settings_password, schools);
    QCOMPARE(stored_value(QStringLiteral("settings_password")), QString());

    // The policy stays in place but no longer names the password. That alone must release the key,
    // without the file being emptied.
    write_bytes(policy_file(dir), "allow_quit=true\n");
    w.load_config();
    QVERIFY(w.settings_password.isEmpty());
    QCOMPARE(w.lock_state_label->text(), QStringLiteral("未设置密码，任何人都可以打开设置和退出。"));
    // The first three are the two fields and the button that sets a password. The fourth, for
    // removing one, stays off for a reason of its own.
    for (QWidget *control : controls.mid(0, 3)) {
        QVERIFY(control->isEnabled());
        QVERIFY(control->toolTip().isEmpty());
        QVERIFY(!control->accessibleDescription().startsWith(QStringLiteral("由管理员设置")));
    }
    QVERIFY(!w.remove_password_button->isEnabled()); // no password to remove
    w.new_password_edit->setText(QStringLiteral("mine1234"));
    w.repeat_password_edit->setText(QStringLiteral("mine1234"));
    // This time through the real button, to show that the whole way from the fields to config.ini
    // works again.
    w.set_password_button->click();
    QCOMPARE(password_record(w.settings_password), PasswordRecord::Usable);
    QCOMPARE(stored_value(QStringLiteral("settings_password")), w.settings_password);
}

// As the program starts: no settings page until it is wanted. The tray's rows
// say what the administrator forbids after the load's language switch, and
// the page, built later, comes with its controls locked and marked.
void tst_policy::refusals_and_marks_with_the_page_built_late()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(policy_file(dir), "allow_quit=0\nsound_volume=40\nsettings_password=" +
                                      quick_hash(QStringLiteral("school22")).toUtf8() + "\n");
    ScopedPolicyFile policy(policy_file(dir));
    StillAnimationClock animations;
    // Off only while the window is constructed, and back on before the first check, because a
    // failing check leaves the function at once and would pass the changed flag on to later tests.
    build_settings_page_at_start = false;
    Vorlix2 w;
    build_settings_page_at_start = true;
    w.finish_start_up();
    QVERIFY(!w.settings_content);
    QVERIFY(!w.quit_action->isEnabled());
    QCOMPARE(w.quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));
    w.refresh_action->trigger();
    // A reload has to cope without the page and must not build it as a side effect.
    QVERIFY(!w.settings_content);
    QCOMPARE(w.quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));

    w.ensure_settings_page();
    // The policy was loaded before these controls existed, so building the page has to apply the
    // locks and marks itself.
    QVERIFY(marked(w.sound_volume_spin));
    for (QWidget *control :
         QList<QWidget *>{w.new_password_edit, w.repeat_password_edit, w.set_password_button, w.remove_password_button})
        QVERIFY(marked(control));
    QCOMPARE(w.lock_state_label->text(), QStringLiteral("密码由管理员设置，在此无法更改。"));
    QCOMPARE(w.quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));
}

void tst_policy::a_broken_policy_password_locks()
{
    TempWorkDir dir;
    write_quiet_config();
    // The password itself where its hash belongs.
    write_bytes(policy_file(dir), "settings_password=school22\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    QCOMPARE(
        count_log(QStringLiteral("WARNING"),
                  QStringLiteral("管理员设置的 settings_password 不是有效的密码记录，需要密码的操作在改正前无法使用")),
        1);
    // Falling back to the user's value, as other keys do, would mean no password here and leave
    // everything open. The record is kept as broken instead, so the lock holds.
    QCOMPARE(password_record(w.settings_password), PasswordRecord::Broken);
    // Counts as held although the value is broken, unlike the keys in every_key_from_the_file.
    QVERIFY(w.config_keys_held_elsewhere.contains(QStringLiteral("settings_password")));
    w.quit_action->trigger();
    QVERIFY(w.lock_dialog->isVisible());
    // No password can match a broken record, so the dialog appears without a field to type one.
    QVERIFY(!w.lock_password_edit->isVisible());
    QVERIFY(!w.quitting);
    w.lock_cancel_button->click();
    // The text is not the password either.
    QVERIFY(!w.settings_password.contains(QStringLiteral("school22")));
}

void tst_policy::an_empty_policy_password_unlocks()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("settings_password"), quick_hash(QStringLiteral("teacher1"))}});
    // An empty value is a decision of its own: it overrules the teacher's password and removes the
    // lock, where leaving the line out would keep that password in force.
    write_bytes(policy_file(dir), "settings_password=\n");
    ScopedPolicyFile policy(policy_file(dir));
    StillAnimationClock animations;
    Vorlix2 w;
    QCOMPARE(password_record(w.settings_password), PasswordRecord::None);
    w.settings_action->trigger();
    // The dialog was never created, so the page opened without being asked for a password at all.
    QVERIFY(!w.lock_dialog);
    QVERIFY(w.settings_open);
}

void tst_policy::quit_forbidden_and_page_closed()
{
    TempWorkDir dir;
    write_quiet_config();
    // Uses both spellings of a refusal, 0 and false.
    write_bytes(policy_file(dir), "allow_quit=0\nsettings_page_open=false\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    QVERIFY(!w.quit_allowed);
    QVERIFY(!w.settings_page_open);
    QVERIFY(!w.quit_action->isEnabled());
    QCOMPARE(w.quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));
    QVERIFY(!w.settings_action->isEnabled());
    QCOMPARE(w.settings_action->text(), QStringLiteral("设置（已由管理员关闭）"));
    // The greyed rows in the tray are not the only way in: a second start of the program and a
    // direct request must be turned down as well.
    w.show_settings_for_another_start();
    w.request_settings_page();
    QVERIFY(!w.settings_open);
    // No password is set, so nothing but the administrator's refusal can stop the action. The
    // refusal is logged once.
    w.run_locked(LockedAction::Quit, [&w] { w.quit_program(); });
    QVERIFY(!w.quitting);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("管理员不允许退出程序")), 1);
}

void tst_policy::a_page_closed_meanwhile_goes_at_refresh()
{
    TempWorkDir dir;
    write_quiet_config();
    // The policy file does not exist yet, which is no error: the window starts with the page
    // allowed.
    ScopedPolicyFile policy(policy_file(dir));
    StillAnimationClock animations;
    Vorlix2 w;
    w.settings_action->trigger();
    // Plays the opening to its end first, so that the policy meets a page that is fully open and
    // not one still on its way.
    QVERIFY(run_out_sweep(w));
    QCOMPARE(w.window_state, WindowState::SettingsPage);
    write_bytes(policy_file(dir), "settings_page_open=false\n");
    w.refresh_action->trigger();
    QVERIFY(!w.settings_open);
    // The page counts as closed at once, while the window is still fading out; code that looks at
    // only one of the two can be misled.
    QCOMPARE(w.window_state, WindowState::FadingOut);
}

void tst_policy::a_policy_file_that_cannot_be_read()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("sound_volume"), 80}});
    QVERIFY(QDir().mkdir(policy_file(dir))); // a folder where the file belongs (also as root)
    ScopedPolicyFile policy(policy_file(dir));
    MessageBoxCatcher boxes;
    Vorlix2 w;
    QCOMPARE(w.sound_volume, 80);
    // The log names the path once, and the user's 80 stays in force without a message box.
    QCOMPARE(count_log_containing(QStringLiteral("管理员设置文件 %1 无法读取").arg(policy_file(dir))), 1);
    QCOMPARE(box_texts(boxes), QStringList());
}

// The example of docs/administrators.md, as an administrator copies it.
void tst_policy::the_guides_example_file()
{
    TempWorkDir dir;
    write_quiet_config();
    // The password record is split over two literals that the compiler joins, so there is no line
    // end between them.
    write_bytes(policy_file(dir), "[General]\n"
                                  "allow_quit=false\n"
                                  "settings_page_open=true\n"
                                  "settings_password=pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$"
                                  "jPo47qmBQHh2kaqHJkqGAKBg0RZWqzVknSSAmSPaX6c=\n"
                                  "targetDateTime=2027-06-07 09:00:00\n"
                                  "SmallWindow_text=距高考还剩：\n"
                                  "timelist=08:00:00, 12:30:00, 17:00:00\n"
                                  "sound_volume=60\n");
    ScopedPolicyFile policy(policy_file(dir));
    Vorlix2 w;
    // No warning at all means that each key of the example is known and each value accepted.
    QCOMPARE(count_log_containing(QStringLiteral("WARNING")), 0);
    // Capitals sort before small letters, so SmallWindow_text leads the list ahead of allow_quit.
    QCOMPARE(count_log(QStringLiteral("INFO"),
                       QStringLiteral("以下设置由管理员设置：SmallWindow_text, allow_quit, settings_page_open, "
                                      "settings_password, sound_volume, targetDateTime, timelist")),
             1);
    QVERIFY(!w.quit_allowed);
    QVERIFY(w.settings_page_open);
    const std::optional<PasswordHash> hash = parsed_password_hash(w.settings_password);
    // Shows that the record in the guide belongs to the password given here; a new record needs
    // the matching password in this line.
    QVERIFY(hash && password_matches(*hash, QStringLiteral("老师的密码")));
    QCOMPARE(w.targetDateTime, at("2027-06-07 09:00:00"));
    QCOMPARE(w.SmallWindow_text, QStringLiteral("距高考还剩："));
    QCOMPARE(time_texts(w.timelist),
             (QStringList{QStringLiteral("08:00:00"), QStringLiteral("12:30:00"), QStringLiteral("17:00:00")}));
    QCOMPARE(w.sound_volume, 60);
}

QTEST_MAIN(tst_policy)
#include "tst_policy.moc"
