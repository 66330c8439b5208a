// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's lock: the password's hash and its stored form, the slowing of
// wrong tries on an injected clock, which of the tray's actions ask in each
// state of the lock, the dialog (keyboard, touch, screen readers, above the
// full-screen window), and the sources of the administrator's settings.

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include <functional>

#include "app/autostart.h"
#include "persistence/policy_source.h"
#include "settings/lock_hash.h"
#include "settings/lock_rules.h"
#include "window_fixture.h"

#include "fixture.h"

// Qt Test cases that drive the password lock from its pure functions up to a whole Vorlix2 window.
// The lower layer feeds tables of input to the hash, the waiting rules, lock_verdict and the
// policy readers, and compares what they return. The upper layer builds a window in a temporary
// directory, puts a hash into settings_password or config.ini, chooses an action and looks at the
// dialog, the window's flags, the log and the stored file. A table slot ending in _data runs
// before the slot of the same name, which fetches one row at a time. The window tests depend on
// order: conditions are set first, update_locked_actions() carries them to the menu, and only then
// is an action chosen.
Q_DECLARE_METATYPE(LockedAction)
Q_DECLARE_METATYPE(LockVerdict)
Q_DECLARE_METATYPE(PasswordRecord)
Q_DECLARE_METATYPE(NewPassword)

namespace {

// Typed key by key; QTest types ASCII only (a Chinese one goes through an
// input method, which hands the field its text: same_characters_give_the_same_key).
const QString teacher_password = QStringLiteral("chalk&Board7");

// A hash as the program stores it, but quick to check (the tests check many).
QString quick_hash(const QString &password)
{
    // The fixed salt makes the result repeatable: the same password gives the same text each time,
    // so a test can compare a stored value with it. The low iteration count still has to be one
    // that the parser accepts, which is why it is the named minimum and not simply 1.
    return password_hash_text(make_password_hash(password, QByteArray(16, 's'), password_hash_min_iterations));
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Points XDG_CONFIG_HOME (the login entry of "开机启动") into the test's
// directory for its lifetime.
class ConfigHome
{
public:
    // The old value is read in the initialiser list, before the body overwrites the variable. The
    // flag is kept beside it because qgetenv() gives an empty array both for a variable that is
    // unset and for one that is set to nothing.
    explicit ConfigHome(const QString &path)
        : saved(qgetenv("XDG_CONFIG_HOME")), had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }
    // A variable that was not set before is removed again, not left empty, so later tests see the
    // environment as it was.
    ~ConfigHome()
    {
        if (had)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // A copy would restore the variable a second time, and at the wrong moment, when the first of
    // the two objects dies.
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;

private:
    QByteArray saved;
    bool had;
};

// A quit ends no loop in a test; the next event loop would end at once. An
// event loop run to its end clears that.
void clear_quit()
{
    // The exit is queued on a zero timer so that it happens inside exec(). Called before exec(),
    // exit() would have no running loop to end and exec() would not return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The pointer is tested first, so a window that has no dialog object counts as one whose dialog is
// not up.
bool dialog_up(const Vorlix2 &w)
{
    return w.lock_dialog && w.lock_dialog->isVisible();
}

// Types into the dialog's field and presses Return.
void type_password(Vorlix2 &w, const QString &password)
{
    // The keys are sent straight to the field, so this works on a dialog that the window system
    // has not activated yet. A disabled field drops them: a caller that wants a second try must
    // first let the wait run out.
    w.lock_password_edit->setFocus();
    QTest::keyClicks(w.lock_password_edit, password);
    QTest::keyClick(w.lock_password_edit, Qt::Key_Return);
}

// One of the tray's actions, as a user reaches it, and whether what it does
// happened.
struct TrayAction
{
    // What the lock is expected to ask about. The table of expected outcomes is worked out from
    // this value alone, so several ways to reach the same action share one expectation.
    LockedAction action;
    std::function<void(Vorlix2 &)> choose;
    // Looks at the effect and not at the click. It must be false before the action is chosen,
    // otherwise a blocked action would seem to have run.
    std::function<bool(Vorlix2 &)> done;
};

// Counts successful loads through their log line. Building the window accounts for the first, so a
// refresh that ran brings the number to 2.
int file_reads()
{
    return count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！"));
}

// The map's key is both the row's name and the way the test finds the action again, so the names
// must be unique. The functions take the window as an argument and hold no pointer to one, because
// the table is built anew for each row, before that row's window exists.
QHash<QString, TrayAction> tray_actions()
{
    // This flag is already set when the action returns, while window_state reaches SettingsPage
    // only after the sweep has run out. Testing the flag lets a row end without driving the
    // animation.
    const auto page_open = [](Vorlix2 &w) {
        return w.settings_open;
    };
    const auto quiet = [](Vorlix2 &w) {
        return w.quiet_until.isValid();
    };
    QHash<QString, TrayAction> actions;
    actions.insert(QStringLiteral("设置"),
                   {LockedAction::OpenSettings, [](Vorlix2 &w) { w.settings_action->trigger(); }, page_open});
    actions.insert(QStringLiteral("the icon's left click"),
                   {LockedAction::OpenSettings,
                    [](Vorlix2 &w) { emit w.tray_icon->activated(QSystemTrayIcon::Trigger); }, page_open});
    // The floating bar's right click opens the same menu: its row is clicked.
    actions.insert(QStringLiteral("设置 in the bar's menu"),
                   {LockedAction::OpenSettings,
                    [](Vorlix2 &w) {
                        w.show_bar_menu(QPoint(10, 10));
                        QMenu *menu = w.tray_menu;
                        // The macro leaves with a plain return when it fails, which is why it may
                        // stand in a lambda that returns nothing. It ends the lambda and not the
                        // test, so the test goes on to its own checks.
                        QTRY_VERIFY(menu->isVisible());
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w.settings_action).center());
                    },
                    page_open});
    actions.insert(QStringLiteral("a second start"),
                   {LockedAction::OpenSettings, [](Vorlix2 &w) { w.show_settings_for_another_start(); }, page_open});
    actions.insert(QStringLiteral("刷新"), {LockedAction::Refresh, [](Vorlix2 &w) { w.refresh_action->trigger(); },
                                            [](Vorlix2 &) {
                                                return file_reads() == 2;
                                            }});
    actions.insert(QStringLiteral("开机启动"),
                   {LockedAction::StartAtLogin, [](Vorlix2 &w) { w.autostart_action->trigger(); },
                    [](Vorlix2 &w) {
                        // Both halves must agree: the login entry has to exist and the menu has to
                        // show its tick. One without the other would mislead the user.
                        return w.autostart_enabled() && w.autostart_action->isChecked();
                    }});
    actions.insert(QStringLiteral("30 分钟"),
                   {LockedAction::QuietReminders, [](Vorlix2 &w) { w.quiet_half_hour_action->trigger(); }, quiet});
    actions.insert(QStringLiteral("1 小时"),
                   {LockedAction::QuietReminders, [](Vorlix2 &w) { w.quiet_hour_action->trigger(); }, quiet});
    actions.insert(QStringLiteral("直到明天"),
                   {LockedAction::QuietReminders, [](Vorlix2 &w) { w.quiet_tomorrow_action->trigger(); }, quiet});
    // This one works backwards: it is done when no quiet time is set, which is also the state of a
    // new window. The test therefore starts a quiet hour first, or there would be nothing to end.
    actions.insert(QStringLiteral("恢复提醒"),
                   {LockedAction::ResumeReminders, [](Vorlix2 &w) { w.resume_action->trigger(); },
                    [](Vorlix2 &w) {
                        return !w.quiet_until.isValid();
                    }});
    actions.insert(QStringLiteral("退出"), {LockedAction::Quit, [](Vorlix2 &w) { w.quit_action->trigger(); },
                                            [](Vorlix2 &w) {
                                                return w.quitting;
                                            }});
    return actions;
}

} // namespace

// Qt Test calls the private slots in the order in which they are declared here, with a fresh
// tst_lock row for each line of a table. The object itself has no fields, so what one test leaves
// for the next can only be state of the process, such as the environment or a pending quit.
class tst_lock : public QObject
{
    Q_OBJECT

private slots:
    // The hash.
    void key_is_pbkdf2_hmac_sha256_data();
    void key_is_pbkdf2_hmac_sha256();
    void stored_form_round_trips();
    void same_characters_give_the_same_key();
    void hash_made_by_another_tool_is_read_data();
    void hash_made_by_another_tool_is_read();
    void broken_stored_forms_are_no_hash_data();
    void broken_stored_forms_are_no_hash();
    void record_of_a_stored_value_data();
    void record_of_a_stored_value();
    void bytes_compared_whole_data();
    void bytes_compared_whole();
    void new_password_checks_data();
    void new_password_checks();

    // The slowing, as pure rules.
    void wait_after_wrong_tries_data();
    void wait_after_wrong_tries();
    void tries_on_an_injected_clock();

    // Which actions ask.
    void verdict_of_every_action_data();
    void verdict_of_every_action();
    void every_tray_action_in_every_state_data();
    void every_tray_action_in_every_state();
    void administrator_refusals_show_in_the_menu();

    // The dialog.
    void right_password_runs_the_latest_action_asked_for();
    void escape_cancels_and_gives_the_keyboard_back();
    void wrong_tries_are_slowed_and_logged();
    void damaged_record_lets_nothing_through();
    void dialog_serves_screen_readers_and_fingers();
    void dialog_stays_above_the_full_screen_window();
    void welcome_page_start_asks_for_the_password();
    void a_load_that_removes_the_password_closes_the_dialog();
    void the_password_from_config_ini();

    // The group "教师锁" on the settings page.
    void group_refuses_a_new_password_data();
    void group_refuses_a_new_password();
    void group_sets_changes_and_removes_the_password();
    void a_closed_page_keeps_no_half_typed_password();

    // The administrator's settings, as their sources hold them.
    void policy_file_keys_data();
    void policy_file_keys();
    void policy_sources_merge_first_wins_data();
    void policy_sources_merge_first_wins();
    void policy_file_through_the_seam();
};

// --------------------------------------------------------------- the hash

void tst_lock::key_is_pbkdf2_hmac_sha256_data()
{
    // RFC 7914, section 11 (the first 32 bytes of its 64).
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("key");
    // The published keys have 64 bytes, yet comparing 32 is exact: PBKDF2 builds its output in
    // blocks of the hash's size, 32 bytes for SHA-256, and the first block does not depend on how
    // many follow. One iteration tests the first HMAC alone, 80000 the chaining.
    QTest::newRow("passwd, 1") << QStringLiteral("passwd") << QByteArray("salt") << 1
                               << hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    QTest::newRow("Password, 80000") << QStringLiteral("Password") << QByteArray("NaCl") << 80000
                                     << hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
}

void tst_lock::key_is_pbkdf2_hmac_sha256()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    // password_key() takes the count as given, even 1. The limits on iterations belong to the
    // stored form and are tested with the parser.
    QCOMPARE(password_key(password, salt, iterations), key);
}

void tst_lock::stored_form_round_trips()
{
    // Made with the default arguments, so this is the hash that a teacher's new password would get
    // from this function, at full cost. Most other tests use the cheap form instead.
    const PasswordHash made = make_password_hash(teacher_password);
    QCOMPARE(made.iterations, password_hash_iterations);
    QCOMPARE(made.salt.size(), password_salt_bytes);
    QCOMPARE(made.key.size(), password_key_bytes);
    const QString text = password_hash_text(made);
    // The count is written out here on purpose: a change of the default shows up as a change of
    // the stored text. Hashes already stored carry their own count, so they stay readable.
    QVERIFY(text.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    // Nothing an INI file would have to quote.
    QVERIFY(!text.contains(QLatin1Char('=')));
    // Four parts: the name, the iterations, the salt and the key. The dollar sign is no base64
    // character, so splitting at it cannot cut the salt or the key.
    QCOMPARE(text.split(QLatin1Char('$')).size(), 4);

    // From here on the text alone is used. What password_matches() needs, the count and the salt,
    // has to come back out of it, or the right password would no longer fit.
    const std::optional<PasswordHash> read = parsed_password_hash(text);
    QVERIFY(read);
    QCOMPARE(read->iterations, made.iterations);
    QCOMPARE(read->salt, made.salt);
    QCOMPARE(read->key, made.key);
    QVERIFY(password_matches(*read, teacher_password));
    // A trailing blank is part of a password and is not trimmed away, unlike blanks around the
    // stored hash.
    QVERIFY(!password_matches(*read, teacher_password + QLatin1Char(' ')));
    QVERIFY(!password_matches(*read, QString()));
    QCOMPARE(password_record(text), PasswordRecord::Usable);

    // A fresh salt each time: the same password never gives the same text.
    const PasswordHash again = make_password_hash(teacher_password, password_hash_min_iterations);
    // Equal salts would show at a glance that two installations use the same password, and would
    // let one table of computed keys serve for both.
    QVERIFY(again.salt != made.salt);
    QVERIFY(password_hash_text(again) != text);
}

void tst_lock::same_characters_give_the_same_key()
{
    // "é" as one character and as e with its accent.
    const QString composed = QStringLiteral("caf\u00e9!");
    // The two strings look the same but differ in their bytes: the first ends in c3 a9 for the
    // letter, the second has 65 cc 81. They give one key only if the text is brought to one
    // Unicode form before it is hashed. Without that, a password set on one keyboard could fail on
    // another.
    const QString decomposed = QStringLiteral("cafe\u0301!");
    const PasswordHash hash = make_password_hash(composed, QByteArray(16, 'x'), password_hash_min_iterations);
    QVERIFY(password_matches(hash, decomposed));
}

void tst_lock::hash_made_by_another_tool_is_read_data()
{
    // Made with Python's hashlib.pbkdf2_hmac("sha256", "老师的密码".encode(),
    // bytes(range(16)), 100000) and base64.b64encode, as the documentation
    // shows administrators.
    QTest::addColumn<QString>("text");
    // The three rows are one hash in three spellings. A 16-byte salt takes 22 base64 characters
    // and two signs of padding, a 32-byte key takes 43 and one. Python writes the padding, the
    // program leaves it out, and both must be read.
    QTest::newRow("padded") << QStringLiteral(
        "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$jPo47qmBQHh2kaqHJkqGAKBg0RZWqzVknSSAmSPaX6c=");
    QTest::newRow("unpadded") << QStringLiteral(
        "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw$jPo47qmBQHh2kaqHJkqGAKBg0RZWqzVknSSAmSPaX6c");
    QTest::newRow("blanks around") << QStringLiteral(
        "  pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw$jPo47qmBQHh2kaqHJkqGAKBg0RZWqzVknSSAmSPaX6c \t");
}

void tst_lock::hash_made_by_another_tool_is_read()
{
    QFETCH(QString, text);
    const std::optional<PasswordHash> hash = parsed_password_hash(text);
    QVERIFY(hash);
    QCOMPARE(hash->iterations, 100000);
    // The decoded salt is compared byte for byte, because a slip in the decoding would otherwise
    // show only as a password that does not match, with no hint at the cause.
    QCOMPARE(hash->salt, hex("000102030405060708090a0b0c0d0e0f"));
    QVERIFY(password_matches(*hash, QStringLiteral("老师的密码")));
    // The password with its last character missing must fail. This guards against a comparison
    // that would be satisfied with the beginning.
    QVERIFY(!password_matches(*hash, QStringLiteral("老师的密")));
}

void tst_lock::broken_stored_forms_are_no_hash_data()
{
    QTest::addColumn<QString>("text");
    const QString salt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw");
    const QString key = QStringLiteral("jPo47qmBQHh2kaqHJkqGAKBg0RZWqzVknSSAmSPaX6c");
    // Joins four parts into a stored form, so that a row can spoil exactly one of them and keep
    // the other three valid. A refusal then has one possible cause.
    const auto form = [](const QString &name, const QString &iterations, const QString &s, const QString &k) {
        return name + QLatin1Char('$') + iterations + QLatin1Char('$') + s + QLatin1Char('$') + k;
    };
    const QString name = QStringLiteral("pbkdf2-sha256");
    QTest::newRow("a plain password") << QStringLiteral("粉笔和黑板");
    QTest::newRow("another algorithm") << form(QStringLiteral("pbkdf2-sha1"), QStringLiteral("100000"), salt, key);
    QTest::newRow("the name in capitals") << form(QStringLiteral("PBKDF2-SHA256"), QStringLiteral("100000"), salt, key);
    QTest::newRow("three parts") << name + QStringLiteral("$100000$") + salt;
    QTest::newRow("five parts") << form(name, QStringLiteral("100000"), salt, key) + QStringLiteral("$x");
    QTest::newRow("no iterations") << form(name, QString(), salt, key);
    // The two rows lie just outside the accepted range: 999 is too few and 10000001 too many. The
    // upper limit matters as well, since a count from a file decides how long a check keeps the
    // program busy.
    QTest::newRow("too few iterations") << form(name, QStringLiteral("999"), salt, key);
    QTest::newRow("too many iterations") << form(name, QStringLiteral("10000001"), salt, key);
    // This number does not fit into 64 bits. It must be refused as too large and must not wrap
    // round to a count that looks valid.
    QTest::newRow("huge iterations") << form(name, QStringLiteral("99999999999999999999"), salt, key);
    // The rows from here to the full-width digits hold a number to one spelling: ASCII digits,
    // with no sign, blank, leading zero or prefix. 0x186a0 is 100000 too, but is refused, since a
    // lenient number parser would let such spellings through.
    QTest::newRow("signed iterations") << form(name, QStringLiteral("+100000"), salt, key);
    QTest::newRow("negative iterations") << form(name, QStringLiteral("-100000"), salt, key);
    QTest::newRow("iterations with a blank") << form(name, QStringLiteral(" 100000"), salt, key);
    QTest::newRow("iterations led by 0") << form(name, QStringLiteral("0100000"), salt, key);
    QTest::newRow("iterations in hex") << form(name, QStringLiteral("0x186a0"), salt, key);
    QTest::newRow("full-width digits") << form(name, QStringLiteral("１００００００"), salt, key);
    QTest::newRow("no salt") << form(name, QStringLiteral("100000"), QString(), key);
    // Ten characters carry 60 bits, which is 7 whole bytes. The base64 is well formed, so it is
    // the length of the salt that gets it refused.
    QTest::newRow("salt too short") << form(name, QStringLiteral("100000"), QStringLiteral("AAECAwQFBg"), key);
    // QByteArray's decoder skips characters it does not know unless it is told to stop at them.
    // This row and the next one with a blank fail only if decoding is strict.
    QTest::newRow("salt not base64") << form(name, QStringLiteral("100000"), QStringLiteral("AAEC*wQFBgcICQoL"), key);
    QTest::newRow("salt with a blank") << form(name, QStringLiteral("100000"), QStringLiteral("AAEC AwQFBgcICQoL"),
                                               key);
    // 22 characters hold 132 bits, 4 more than the 16 bytes need, and those 4 must be zero. The
    // valid salt ends in w, which is 110000; x is 110001 and sets a spare bit. A lenient decoder
    // would read the same 16 bytes from both.
    QTest::newRow("salt non-canonical") << form(name, QStringLiteral("100000"),
                                                QStringLiteral("AAECAwQFBgcICQoLDA0ODx"), key);
    QTest::newRow("salt non-ASCII") << form(name, QStringLiteral("100000"),
                                            QStringLiteral("AAECAwQFBgcICQoLDA0OD\u00e9"), key);
    // 40 characters decode to 30 bytes, below the 32 of a key. The next row has 45 characters,
    // which leaves one over after eleven groups of four, and no base64 text has such a length.
    QTest::newRow("key one byte short") << form(name, QStringLiteral("100000"), salt, key.left(40));
    QTest::newRow("key one byte long") << form(name, QStringLiteral("100000"), salt, key + QStringLiteral("AA"));
    // The key needs a single sign of padding to fill its last group, so a second one is wrong.
    // Padding may be left out, but where it is given it has to be the right amount.
    QTest::newRow("key too much padding") << form(name, QStringLiteral("100000"), salt, key + QStringLiteral("=="));
    QTest::newRow("a line end inside") << form(name, QStringLiteral("100000"), salt + QLatin1Char('\n'), key);
}

void tst_lock::broken_stored_forms_are_no_hash()
{
    QFETCH(QString, text);
    QVERIFY(!parsed_password_hash(text));
    // Both answers are checked because they must agree. A text that cannot be read is Broken and
    // not None: if it counted as no password, spoiling the line in the file would open the lock.
    QCOMPARE(password_record(text), PasswordRecord::Broken);
}

void tst_lock::record_of_a_stored_value_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<PasswordRecord>("record");
    QTest::newRow("empty") << QString() << PasswordRecord::None;
    // Blanks alone count as nothing stored, in line with the parser, which ignores blanks around a
    // hash.
    QTest::newRow("blanks") << QStringLiteral(" \t ") << PasswordRecord::None;
    QTest::newRow("a hash") << quick_hash(QStringLiteral("abcd")) << PasswordRecord::Usable;
    // Three characters off the end leave 40 of the key's 43. A value cut short keeps the lock shut
    // and does not turn into an open one.
    QTest::newRow("a hash cut short") << quick_hash(QStringLiteral("abcd")).chopped(3) << PasswordRecord::Broken;
    // This is how QSettings writes an invalid QVariant into an INI file, so it can turn up in a
    // real one. It is text like any other here, and no hash.
    QTest::newRow("junk") << QStringLiteral("@Invalid()") << PasswordRecord::Broken;
}

void tst_lock::record_of_a_stored_value()
{
    QFETCH(QString, stored);
    QFETCH(PasswordRecord, record);
    QCOMPARE(password_record(stored), record);
}

void tst_lock::bytes_compared_whole_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("0123456789") << QByteArray("0123456789") << true;
    // A difference at the first byte and one at the last must give the same answer. Together with
    // the row of a single bit, they catch a comparison that looks at only part of the bytes.
    QTest::newRow("first differs") << QByteArray("x123456789") << QByteArray("0123456789") << false;
    QTest::newRow("last differs") << QByteArray("012345678x") << QByteArray("0123456789") << false;
    QTest::newRow("one bit") << QByteArray("\x01", 1) << QByteArray("\x03", 1) << false;
    // The shorter array is a true beginning of the longer one, so the lengths have to be compared
    // as well as the bytes they share.
    QTest::newRow("shorter") << QByteArray("012345678") << QByteArray("0123456789") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
}

void tst_lock::bytes_compared_whole()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(same_bytes(a, b), same);
    // Asked both ways round, so the row with unequal lengths has the shorter array once on each
    // side.
    QCOMPARE(same_bytes(b, a), same);
}

void tst_lock::new_password_checks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<NewPassword>("verdict");
    // An empty password is also shorter than four characters and equal to its repeat. Empty has to
    // be decided first, so that the page can ask for a password and not complain about its length.
    QTest::newRow("empty") << QString() << QString() << NewPassword::Empty;
    QTest::newRow("three characters") << QStringLiteral("abc") << QStringLiteral("abc") << NewPassword::TooShort;
    QTest::newRow("four Chinese characters")
        << QStringLiteral("老师好啊") << QStringLiteral("老师好啊") << NewPassword::Acceptable;
    // Two UTF-16 units each: three characters are still three.
    QTest::newRow("three characters beyond the BMP")
        << QStringLiteral("\U0001F600\U0001F600\U0001F600") << QStringLiteral("\U0001F600\U0001F600\U0001F600")
        << NewPassword::TooShort;
    QTest::newRow("typed differently") << QStringLiteral("abcd") << QStringLiteral("abce") << NewPassword::Mismatch;
    QTest::newRow("repeat empty") << QStringLiteral("abcd") << QString() << NewPassword::Mismatch;
    QTest::newRow("good") << QStringLiteral("abcd") << QStringLiteral("abcd") << NewPassword::Acceptable;
}

void tst_lock::new_password_checks()
{
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(NewPassword, verdict);
    QCOMPARE(new_password_check(password, repeated), verdict);
}

// --------------------------------------------------------------- the slowing

void tst_lock::wait_after_wrong_tries_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<qint64>("wait_ms");
    QTest::newRow("none") << 0 << qint64(0);
    // The wait doubles from one second: 1, 2, 4, 8, 16, 32. The seventh would be 64000 ms and is
    // cut to 60000.
    QTest::newRow("1") << 1 << qint64(1000);
    QTest::newRow("2") << 2 << qint64(2000);
    QTest::newRow("3") << 3 << qint64(4000);
    QTest::newRow("6") << 6 << qint64(32000);
    QTest::newRow("7, capped") << 7 << qint64(60000);
    QTest::newRow("40") << 40 << qint64(60000);
    // Doubling this often would overflow a 64-bit number long before the end, so the limit has to
    // take effect before the doubling gets there.
    QTest::newRow("most") << std::numeric_limits<int>::max() << qint64(60000);
    // A count below zero is treated like none at all. It must not reach a shift or a power, where
    // a negative exponent has no meaning.
    QTest::newRow("negative") << -3 << qint64(0);
}

void tst_lock::wait_after_wrong_tries()
{
    QFETCH(int, wrong);
    QFETCH(qint64, wait_ms);
    QCOMPARE(wrong_try_wait_ms(wrong), wait_ms);
}

void tst_lock::tries_on_an_injected_clock()
{
    // The start is not zero, so a rule that took the clock's value for a length of time would
    // show. The functions keep nothing between calls: they take the tries and the time and return
    // the new tries.
    qint64 now = 5000;
    PasswordTries tries;
    QCOMPARE(try_wait_left_ms(tries, now), 0);
    tries = after_wrong_try(tries, now);
    QCOMPARE(tries.wrong, 1);
    QCOMPARE(try_wait_left_ms(tries, now), 1000);
    // The first wrong try at 5000 blocks until 6000. At 5999 one millisecond is left and at 6000
    // none, so the end of the wait already belongs to the time when a try is allowed.
    QCOMPARE(try_wait_left_ms(tries, now + 999), 1);
    QCOMPARE(try_wait_left_ms(tries, now + 1000), 0);
    now += 1000;
    // This try is made in the very millisecond the wait ends, at 6000, and still counts as the
    // second in a row: a wait that has run out does not forgive the tries before it. It blocks
    // until 8000.
    tries = after_wrong_try(tries, now);
    QCOMPARE(try_wait_left_ms(tries, now + 1999), 1);
    QCOMPARE(try_wait_left_ms(tries, now + 2000), 0);
    now += 2000;
    tries = after_wrong_try(tries, now);
    QCOMPARE(tries.wrong, 3);
    QCOMPARE(try_wait_left_ms(tries, now), 4000);
    // A clock that went back waits no longer than the longest wait.
    QCOMPARE(try_wait_left_ms(tries, now - 1000000), wrong_try_max_wait_ms);
    tries = after_right_try();
    QCOMPARE(tries.wrong, 0);
    QCOMPARE(try_wait_left_ms(tries, now), 0);
}

// --------------------------------------------------------------- which actions ask

void tst_lock::verdict_of_every_action_data()
{
    QTest::addColumn<LockedAction>("action");
    QTest::addColumn<PasswordRecord>("password");
    QTest::addColumn<bool>("quit_allowed");
    // page_open is the administrator's permission to use the page at all, page_up says that the
    // page is on the screen at this moment. They sound alike but pull in different directions: the
    // first can refuse, the second lifts the question.
    QTest::addColumn<bool>("page_open");
    QTest::addColumn<bool>("page_up");
    QTest::addColumn<LockVerdict>("verdict");

    const QList<QPair<const char *, LockedAction>> actions{
        {"settings", LockedAction::OpenSettings},       {"refresh", LockedAction::Refresh},
        {"start at login", LockedAction::StartAtLogin}, {"quiet", LockedAction::QuietReminders},
        {"resume", LockedAction::ResumeReminders},      {"quit", LockedAction::Quit},
    };
    // Refresh and resume are free in every state of this table. Neither weakens what the lock
    // keeps: one reads the file again, the other brings reminders back.
    const auto guarded = [](LockedAction action) {
        return action != LockedAction::Refresh && action != LockedAction::ResumeReminders;
    };
    for (const auto &[name, action] : actions) {
        const LockVerdict asked = guarded(action) ? LockVerdict::AskPassword : LockVerdict::Go;
        const LockVerdict damaged = guarded(action) ? LockVerdict::PasswordDamaged : LockVerdict::Go;
        QTest::addRow("%s, no password", name)
            << action << PasswordRecord::None << true << true << false << LockVerdict::Go;
        QTest::addRow("%s, password", name) << action << PasswordRecord::Usable << true << true << false << asked;
        QTest::addRow("%s, damaged", name) << action << PasswordRecord::Broken << true << true << false << damaged;
        // With the page up the password has already been given, or was not needed, so asking again
        // would serve nothing. This holds for a damaged record too, which leaves a way to set a
        // new password from the open page.
        QTest::addRow("%s, password, page up", name)
            << action << PasswordRecord::Usable << true << true << true << LockVerdict::Go;
        QTest::addRow("%s, damaged, page up", name)
            << action << PasswordRecord::Broken << true << true << true << LockVerdict::Go;
        // The administrator's refusal stands above the password: quitting is refused with no
        // password set and, in the next row, with the page up as well. The same two rows check
        // that the other five actions are not touched by it.
        const LockVerdict no_quit = action == LockedAction::Quit ? LockVerdict::Refused : LockVerdict::Go;
        QTest::addRow("%s, quit forbidden", name)
            << action << PasswordRecord::None << false << true << false << no_quit;
        QTest::addRow("%s, quit forbidden, page up", name)
            << action << PasswordRecord::Usable << false << true << true << no_quit;
        // A closed page refuses to open without asking first, since a right password could not
        // open it either. The remaining actions go on asking as before.
        const LockVerdict closed = action == LockedAction::OpenSettings ? LockVerdict::Refused : asked;
        QTest::addRow("%s, page closed, password", name)
            << action << PasswordRecord::Usable << true << false << false << closed;
    }
}

void tst_lock::verdict_of_every_action()
{
    QFETCH(LockedAction, action);
    QFETCH(PasswordRecord, password);
    QFETCH(bool, quit_allowed);
    QFETCH(bool, page_open);
    QFETCH(bool, page_up);
    QFETCH(LockVerdict, verdict);
    // The fields are set one by one by name, because three of them are bools and would be easy to
    // swap in a list.
    LockConditions conditions;
    conditions.password = password;
    conditions.quit_allowed = quit_allowed;
    conditions.settings_page_open = page_open;
    conditions.settings_page_up = page_up;
    QCOMPARE(lock_verdict(action, conditions), verdict);
}

void tst_lock::every_tray_action_in_every_state_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("outcome"); // "runs", "asks", "damaged", "refused"
    const QStringList states{QStringLiteral("no password"),    QStringLiteral("password"),
                             QStringLiteral("damaged"),        QStringLiteral("password, page up"),
                             QStringLiteral("quit forbidden"), QStringLiteral("page closed")};
    const QHash<QString, TrayAction> actions = tray_actions();
    // QHash gives its keys in no fixed order. Sorting them keeps the order of the rows, and so the
    // output of the test, the same from run to run.
    QStringList names = actions.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const LockedAction action = actions.value(name).action;
        const bool guarded = action != LockedAction::Refresh && action != LockedAction::ResumeReminders;
        for (const QString &state : states) {
            // The default covers the open cases, and the conditions below pick out the others. The
            // states are exclusive, so at most one of them applies: for quitting, "password" gives
            // "asks", "quit forbidden" gives "refused", and "password, page up" stays at "runs".
            QString outcome = QStringLiteral("runs");
            if (state == QLatin1String("password") && guarded)
                outcome = QStringLiteral("asks");
            if (state == QLatin1String("damaged") && guarded)
                outcome = QStringLiteral("damaged");
            if (state == QLatin1String("quit forbidden") && action == LockedAction::Quit)
                outcome = QStringLiteral("refused");
            if (state == QLatin1String("page closed") && action == LockedAction::OpenSettings)
                outcome = QStringLiteral("refused");
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(state)) << name << state << outcome;
        }
    }
}

void tst_lock::every_tray_action_in_every_state()
{
    QFETCH(QString, action);
    QFETCH(QString, state);
    QFETCH(QString, outcome);
    const TrayAction tray = tray_actions().value(action);
    TempWorkDir dir;
    ConfigHome home(dir.path());
    StillAnimationClock animations;
    std::unique_ptr<Vorlix2> w = quiet_object();
    // The baseline for the refresh rows, which expect a second read. A further read while the
    // window is built would make them pass or fail for the wrong reason.
    QCOMPARE(file_reads(), 1);
    if (tray.action == LockedAction::ResumeReminders)
        w->quiet_reminders(QuietSpan::Hour);
    if (state == QLatin1String("password, page up")) {
        // Called directly, past the lock, and before a password is set. The sweep must then be run
        // out, because the state being tested is a page that has arrived, not one on its way.
        w->open_settings();
        QVERIFY(run_out_sweep(*w));
        QCOMPARE(w->window_state, WindowState::SettingsPage);
    }
    // Matches "password" and "password, page up" but not "no password", which begins differently.
    // A new state's name has to be chosen with this in mind.
    if (state.startsWith(QLatin1String("password")))
        w->settings_password = quick_hash(teacher_password);
    if (state == QLatin1String("damaged"))
        w->settings_password = QStringLiteral("pbkdf2-sha256$100000$broken");
    w->quit_allowed = state != QLatin1String("quit forbidden");
    w->settings_page_open = state != QLatin1String("page closed");
    // The fields above were written behind the window's back, so the menu has to be brought into
    // line before an action is chosen.
    w->update_locked_actions();
    // Makes sure the later check means something: the effect must not be there yet. The state with
    // the page up is left out, because there the settings rows are fulfilled from the start.
    const bool done_before =
        tray.done(*w) && tray.action != LockedAction::ResumeReminders && state != QLatin1String("password, page up");
    QVERIFY(!done_before);

    tray.choose(*w);
    if (outcome == QLatin1String("runs")) {
        QVERIFY(!dialog_up(*w));
        QVERIFY(tray.done(*w));
    } else if (outcome == QLatin1String("refused")) {
        QVERIFY(!dialog_up(*w));
        QVERIFY(!tray.done(*w));
    } else if (outcome == QLatin1String("damaged")) {
        QVERIFY(dialog_up(*w));
        // A damaged record leaves nothing to compare a password with, so the dialog is only a
        // message: no field, no button to confirm, and Escape to leave.
        QVERIFY(!w->lock_password_edit->isVisible());
        QVERIFY(!w->lock_ok_button->isVisible());
        QVERIFY(!tray.done(*w));
        // Sent to the dialog itself, since the field that would otherwise receive the keys is
        // hidden.
        QTest::keyClick(w->lock_dialog, Qt::Key_Escape);
        QVERIFY(!dialog_up(*w));
        QVERIFY(!tray.done(*w));
    } else {
        QVERIFY(dialog_up(*w));
        // Looked at while the dialog is up: the action has to wait for the answer, not run at once
        // with the dialog on top.
        QVERIFY(!tray.done(*w));
        QVERIFY(w->lock_prompt_label->text().startsWith(QStringLiteral("输入设置密码以")));
        type_password(*w, teacher_password);
        QVERIFY(!dialog_up(*w));
        QVERIFY(tray.done(*w));
    }
    if (w->quitting)
        clear_quit();
    // Never the password itself, whatever happened.
    QCOMPARE(count_log_containing(teacher_password), 0);
}

void tst_lock::administrator_refusals_show_in_the_menu()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    QVERIFY(w->settings_action->isEnabled());
    QVERIFY(w->quit_action->isEnabled());
    w->settings_page_open = false;
    w->quit_allowed = false;
    // One call sets both the enabled state and the wording, so a disabled row also says who
    // disabled it. The fields alone change nothing in the menu.
    w->update_locked_actions();
    QVERIFY(!w->settings_action->isEnabled());
    QCOMPARE(w->settings_action->text(), QStringLiteral("设置（已由管理员关闭）"));
    QVERIFY(!w->quit_action->isEnabled());
    QCOMPARE(w->quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));
    // A language switch keeps them.
    w->retranslate();
    QCOMPARE(w->settings_action->text(), QStringLiteral("设置（已由管理员关闭）"));
    QCOMPARE(w->quit_action->text(), QStringLiteral("退出（已由管理员禁用）"));
    // The way in that is no row of the menu says so in the log.
    w->request_settings_page();
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("设置页面已由管理员关闭")), 1);
    QVERIFY(!w->settings_open);
    // The way back is tested too: when the permissions return, the rows must get their plain names
    // and work again in the same run.
    w->settings_page_open = true;
    w->quit_allowed = true;
    w->update_locked_actions();
    QCOMPARE(w->settings_action->text(), QStringLiteral("设置"));
    QCOMPARE(w->quit_action->text(), QStringLiteral("退出"));
    QVERIFY(w->quit_action->isEnabled());
}

// --------------------------------------------------------------- the dialog

void tst_lock::right_password_runs_the_latest_action_asked_for()
{
    TempWorkDir dir;
    StillAnimationClock animations;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->settings_password = quick_hash(teacher_password);

    w->quit_action->trigger();
    QVERIFY(dialog_up(*w));
    QCOMPARE(w->lock_prompt_label->text(), QStringLiteral("输入设置密码以退出程序。"));
    QDialog *dialog = w->lock_dialog;
    // The latest request takes the one dialog over.
    w->settings_action->trigger();
    QCOMPARE(w->lock_dialog, dialog);
    QCOMPARE(w->lock_prompt_label->text(), QStringLiteral("输入设置密码以打开设置页面。"));
    int dialogs = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        dialogs += qobject_cast<QDialog *>(widget) && widget->isVisible();
    QCOMPARE(dialogs, 1);
    // The window system activates a window some time after it is shown, hence the retry. Only
    // after that is the focus widget worth checking.
    QTRY_VERIFY(w->lock_dialog->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), w->lock_password_edit);
    QVERIFY(w->lock_ok_button->isDefault());
    QVERIFY(!w->lock_ok_button->isEnabled()); // nothing typed: nothing to try

    type_password(*w, teacher_password);
    QVERIFY(!dialog_up(*w));
    QVERIFY(w->settings_open);
    // The password was right, but it was given for the settings page. Had the earlier request
    // survived, the program would quit here.
    QVERIFY(!w->quitting);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("设置密码正确")), 1);
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::SettingsPage);
    // The page is up: Quit asks no more.
    w->quit_action->trigger();
    QVERIFY(!dialog_up(*w));
    QVERIFY(w->quitting);
    clear_quit();
}

void tst_lock::escape_cancels_and_gives_the_keyboard_back()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->settings_password = quick_hash(teacher_password);
    QWidget editor; // a window the user typed into
    editor.setWindowTitle(QStringLiteral("editor"));
    editor.show();
    // Without another active window there would be nothing to return to, and the check at the end
    // would prove nothing. The test waits until the editor is really active before the dialog
    // takes over.
    editor.activateWindow();
    QTRY_VERIFY(editor.isActiveWindow());

    w->quiet_hour_action->trigger();
    QVERIFY(dialog_up(*w));
    QTRY_VERIFY(w->lock_dialog->isActiveWindow());
    QTest::keyClicks(w->lock_password_edit, QStringLiteral("half"));
    QTest::keyClick(w->lock_password_edit, Qt::Key_Escape);
    QVERIFY(!dialog_up(*w));
    QVERIFY(!w->quiet_until.isValid());
    QTRY_VERIFY(editor.isActiveWindow());
    // Nothing typed is kept, and a cancel is no wrong try.
    QCOMPARE(w->password_tries.wrong, 0);
    // Opening it again shows whether the field was emptied: the half-typed text must not be
    // waiting for whoever comes to the dialog next.
    w->quiet_hour_action->trigger();
    QVERIFY(w->lock_password_edit->text().isEmpty());
    // "取消" does what Escape does.
    w->lock_cancel_button->click();
    QVERIFY(!dialog_up(*w));
    QVERIFY(!w->quiet_until.isValid());
    QCOMPARE(count_log_ending(QStringLiteral("[WARNING] - 设置密码错误（连续第 1 次）")), 0);
}

void tst_lock::wrong_tries_are_slowed_and_logged()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    qint64 now_ms = 100000;
    // The clock reads the local variable by reference, so adding to now_ms moves the window's time
    // and the test need not sleep. The first wrong try falls at 100000 and blocks until 101000.
    w->monotonic_clock = [&now_ms] {
        return now_ms;
    };
    w->settings_password = quick_hash(teacher_password);
    const QString typo = QStringLiteral("chalk&Board8");

    w->settings_action->trigger();
    type_password(*w, typo);
    QVERIFY(dialog_up(*w));
    QVERIFY(!w->settings_open);
    QCOMPARE(log_entries().filter(QStringLiteral("设置密码错误")),
             QStringList{QStringLiteral("WARNING|设置密码错误（连续第 1 次）")});
    // After a wrong try the field is emptied and shut, and the button with it. The dialog stays
    // up, so the user sees why and for how long.
    QVERIFY(w->lock_password_edit->text().isEmpty());
    QVERIFY(!w->lock_password_edit->isEnabled());
    QVERIFY(!w->lock_ok_button->isEnabled());
    QCOMPARE(w->lock_status_label->text(), QStringLiteral("密码错误（连续第 1 次）。1 秒后可以再试。"));
    QVERIFY(w->lock_wait_timer->isActive());
    // The timer is set to exactly what is left of the wait. It wakes the dialog once, at the
    // moment the field may open again.
    QCOMPARE(w->lock_wait_timer->interval(), 1000);

    // Typed while the wait runs: nothing is tried.
    QTest::keyClicks(w->lock_password_edit, teacher_password);
    w->try_lock_password();
    QVERIFY(!w->settings_open);
    // At 100999 one millisecond is left and the field stays shut. One more step reaches 101000 and
    // opens it, the same boundary as in the pure rules.
    now_ms += 999;
    w->update_lock_dialog();
    QVERIFY(!w->lock_password_edit->isEnabled());
    now_ms += 1;
    w->update_lock_dialog();
    QVERIFY(w->lock_password_edit->isEnabled());
    QCOMPARE(w->lock_status_label->text(), QStringLiteral("密码错误（连续第 1 次），请再试一次。"));

    // The second wrong try waits 2 s, the third 4 s.
    type_password(*w, typo);
    // The second try at 101000 blocks until 103000, the third at 103000 until 107000.
    QCOMPARE(w->lock_wait_timer->interval(), 2000);
    now_ms += 2000;
    w->update_lock_dialog();
    type_password(*w, typo);
    QCOMPARE(w->password_tries.wrong, 3);
    QCOMPARE(w->lock_status_label->text(), QStringLiteral("密码错误（连续第 3 次）。4 秒后可以再试。"));

    // Closing and opening the dialog again does not end the wait.
    QTest::keyClick(w->lock_dialog, Qt::Key_Escape);
    QVERIFY(!dialog_up(*w));
    // The time is 106000, so of the 4 seconds one is left, and the timer of the dialog opened
    // again must say 1000 and not 4000. The count and the time of the last try belong to the
    // window, not to one showing of the dialog.
    now_ms += 3000;
    w->settings_action->trigger();
    QVERIFY(dialog_up(*w));
    QVERIFY(!w->lock_password_edit->isEnabled());
    QCOMPARE(w->lock_wait_timer->interval(), 1000);
    // The timer's end lets the field take a try again.
    now_ms += 1000;
    // The real timer would take a real second, while the injected clock has already moved. The
    // signal is invoked by name because QTimer's timeout is private to QTimer and cannot be
    // emitted from here.
    QMetaObject::invokeMethod(w->lock_wait_timer, "timeout", Qt::DirectConnection);
    QVERIFY(w->lock_password_edit->isEnabled());

    type_password(*w, teacher_password);
    QVERIFY(w->settings_open);
    // A right password clears the count, so the next slip, perhaps days later, costs one second
    // again.
    QCOMPARE(w->password_tries.wrong, 0);
    // The whole list is compared with its order, which also shows that the attempt made during the
    // wait left no entry.
    QCOMPARE(log_entries().filter(QStringLiteral("设置密码")),
             (QStringList{QStringLiteral("WARNING|设置密码错误（连续第 1 次）"),
                          QStringLiteral("WARNING|设置密码错误（连续第 2 次）"),
                          QStringLiteral("WARNING|设置密码错误（连续第 3 次）"), QStringLiteral("INFO|设置密码正确")}));
    // What was typed never reaches the log.
    QCOMPARE(count_log_containing(typo), 0);
    QCOMPARE(count_log_containing(teacher_password), 0);
}

void tst_lock::damaged_record_lets_nothing_through()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->settings_password = QStringLiteral("粉笔和黑板"); // a password typed in by hand, not its hash
    w->quit_action->trigger();
    QVERIFY(dialog_up(*w));
    QCOMPARE(w->lock_prompt_label->text(),
             QStringLiteral("设置密码的记录已损坏，无法核对密码。请按使用说明重置密码。"));
    QVERIFY(!w->lock_password_edit->isVisible());
    QCOMPARE(w->lock_cancel_button->text(), QStringLiteral("关闭"));
    // Even the text itself does not open it.
    w->lock_password_edit->setText(w->settings_password);
    w->try_lock_password();
    QVERIFY(dialog_up(*w));
    QVERIFY(!w->quitting);
    w->lock_cancel_button->click();
    QVERIFY(!dialog_up(*w));
    QVERIFY(!w->quitting);
}

void tst_lock::dialog_serves_screen_readers_and_fingers()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->settings_password = quick_hash(teacher_password);
    w->autostart_action->trigger();
    QVERIFY(dialog_up(*w));

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(w->lock_password_edit);
    QVERIFY(field);
    // Qt builds this interface from the widget, so the checks see what a screen reader would be
    // told. The field has to carry a name of its own and be marked as a password field, so that
    // its content is not read aloud.
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("设置密码"));
    QVERIFY(field->state().passwordEdit);
    QCOMPARE(w->lock_password_caption->buddy(), w->lock_password_edit);
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(w->lock_dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("设置密码"));
    for (QPushButton *button : {w->lock_ok_button, w->lock_cancel_button}) {
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(button);
        QVERIFY(!readable->text(QAccessible::Name).isEmpty());
        // A finger's height at least.
        QVERIFY2(button->height() >= 2 * button->fontMetrics().height(), qPrintable(button->text()));
    }
    QVERIFY(w->lock_password_edit->height() >= 2 * w->lock_password_edit->fontMetrics().height());
    // The on-screen keyboard is asked for a hidden text without suggestions.
    const Qt::InputMethodHints hints = w->lock_password_edit->inputMethodHints();
    QVERIFY(hints & Qt::ImhHiddenText);
    QVERIFY(hints & Qt::ImhNoPredictiveText);

    // A wrong try's wait is read with the field.
    w->lock_password_edit->setText(QStringLiteral("wrong"));
    w->try_lock_password();
    // The interface fetched earlier is asked again, so the description has to follow the label and
    // not keep what it said when the dialog opened.
    QCOMPARE(field->text(QAccessible::Description), w->lock_status_label->text());
    QVERIFY(!w->lock_status_label->text().isEmpty());

    // A tap on "确定" tries the password, as a click does.
    w->password_tries = after_right_try();
    w->update_lock_dialog();
    w->lock_password_edit->setText(teacher_password);
    QPointingDevice *screen = QTest::createTouchDevice();
    const QPoint centre = w->lock_ok_button->rect().center();
    // A sequence sends its events when the temporary object is destroyed at the end of the
    // statement. Two statements therefore give a press and then a release, with the same finger
    // number 0, which together make a tap.
    QTest::touchEvent(w->lock_ok_button, screen).press(0, centre, w->lock_ok_button);
    QTest::touchEvent(w->lock_ok_button, screen).release(0, centre, w->lock_ok_button);
    QTRY_VERIFY(!dialog_up(*w));
    QVERIFY(w->autostart_enabled());
}

void tst_lock::dialog_stays_above_the_full_screen_window()
{
    TempWorkDir dir;
    StillAnimationClock animations;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->start_reminder();
    QTRY_VERIFY(w->BigWindow->isVisible());
    w->settings_password = quick_hash(teacher_password);

    w->quit_action->trigger();
    QVERIFY(dialog_up(*w));
    QVERIFY(w->lock_dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // Staying on top is not enough when the other window does so too. The window system keeps a
    // transient child above its parent, so the dialog is tied to the full-screen window itself.
    QCOMPARE(w->lock_dialog->windowHandle()->transientParent(), w->BigWindow->windowHandle());
    // On the bar's screen.
    QVERIFY(w->bar_screen().contains(w->lock_dialog->frameGeometry().center()));
    w->lock_cancel_button->click();

    // Asked for while nothing is full screen, it stands alone.
    QVERIFY(run_out_sweep(*w));
    // Plays the rest of the reminder: it goes on as long as there is a step to fire or a fade to
    // run out, and ends when neither has anything left. The work is done in the condition, so the
    // body is empty.
    while (fire_step(*w) || run_out_fade(*w)) {
    }
    QTRY_VERIFY(!w->BigWindow->isVisible());
    w->quit_action->trigger();
    // The tie must not outlive the reminder: a dialog that still belonged to the hidden window
    // could be hidden along with it.
    QCOMPARE(w->lock_dialog->windowHandle()->transientParent(), nullptr);
    // A reminder that comes meanwhile does not hide it: it is raised again.
    w->lock_dialog->lower();
    w->start_reminder();
    QTRY_VERIFY(w->BigWindow->isVisible());
    QVERIFY(dialog_up(*w));
    w->lock_cancel_button->click();
    QVERIFY(!w->quitting);
}

void tst_lock::welcome_page_start_asks_for_the_password()
{
    TempWorkDir dir;
    StillAnimationClock animations;
    // The administrator's password, where config.ini is gone.
    const QString policy_path = dir.file(QStringLiteral("policies.ini"));
    write_bytes(policy_path, "settings_password=" + quick_hash(teacher_password).toUtf8() + "\n");
    // The policy file has to be written and put in place before the window is built, because the
    // constructor already reads the policy.
    ScopedPolicyFile policy(policy_path);
    Vorlix2 w;
    QVERIFY(w.welcome_open);
    QVERIFY(run_out_sweep(w));
    QCOMPARE(w.window_state, WindowState::WelcomePage);
    QCOMPARE(password_record(w.settings_password), PasswordRecord::Usable);
    w.welcome_button->click();
    // The welcome page goes away at once, but the settings page it leads to is guarded like any
    // other way in. Otherwise removing config.ini would be a way round a password the
    // administrator has set.
    QVERIFY(!w.welcome_open);
    QVERIFY(dialog_up(w));
    QCOMPARE(w.lock_prompt_label->text(), QStringLiteral("输入设置密码以打开设置页面。"));
    QVERIFY(!w.settings_open);
    type_password(w, teacher_password);
    QVERIFY(w.settings_open);
    // The sweep to the page may not have started when this is first evaluated, so the retry tries
    // to run it out until there is one, or until the page has arrived.
    QTRY_VERIFY(run_out_sweep(w) || w.window_state == WindowState::SettingsPage);
    QTRY_COMPARE(w.window_state, WindowState::SettingsPage);
}

void tst_lock::a_load_that_removes_the_password_closes_the_dialog()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object({{QStringLiteral("settings_password"), quick_hash(teacher_password)}});
    w->quit_action->trigger();
    QVERIFY(dialog_up(*w));
    // The teacher removed the line by hand, and chose "刷新".
    write_quiet_config({{QStringLiteral("settings_password"), QString()}});
    // Refresh needs no password, so it can run while the dialog is up and change what the dialog
    // is asking for.
    w->refresh_action->trigger();
    QVERIFY(!dialog_up(*w));
    // Closing for lack of a password is a cancel, not a right answer. The quit that was waiting is
    // dropped, and the user has to choose it again.
    QVERIFY(!w->quitting);
    // With the password back, the dialog stays and says what it asks for.
    write_quiet_config({{QStringLiteral("settings_password"), quick_hash(teacher_password)}});
    w->refresh_action->trigger();
    w->quit_action->trigger();
    write_quiet_config({{QStringLiteral("settings_password"), QStringLiteral("garbage")}});
    w->refresh_action->trigger();
    QVERIFY(dialog_up(*w));
    QVERIFY(!w->lock_password_edit->isVisible());
    QCOMPARE(
        count_log(QStringLiteral("WARNING"), QStringLiteral("设置密码的记录已损坏，需要密码的操作在重置前无法使用")),
        1);
    // The file has not changed since the last load, so the warning must not come a second time. It
    // is given when the damage appears, not on each read.
    w->refresh_action->trigger();
    QCOMPARE(
        count_log(QStringLiteral("WARNING"), QStringLiteral("设置密码的记录已损坏，需要密码的操作在重置前无法使用")),
        1);
}

// The key in config.ini, as the page's group writes it, is the lock.
void tst_lock::the_password_from_config_ini()
{
    TempWorkDir dir;
    const QString hash = quick_hash(teacher_password);
    std::unique_ptr<Vorlix2> w = quiet_object({{QStringLiteral("settings_password"), hash}});
    QCOMPARE(w->settings_password, hash);
    // The stored text is compared as a whole after the window has loaded it: reading the key must
    // not rewrite it in another spelling.
    QCOMPARE(stored_value(QStringLiteral("settings_password")), hash);
    w->quiet_hour_action->trigger();
    QVERIFY(dialog_up(*w));
    type_password(*w, teacher_password);
    QVERIFY(w->quiet_until.isValid());
    // A file without the key has no lock, as before it existed (the line
    // removed while the program was ended, as the guide says).
    w.reset();
    // The temporary QSettings writes its change to the file when it is destroyed at the end of
    // this statement, so the next window already reads the file without the line.
    QSettings(QStringLiteral("config.ini"), QSettings::IniFormat).remove(QStringLiteral("settings_password"));
    w = quiet_object();
    QVERIFY(w->settings_password.isEmpty());
    w->quit_action->trigger();
    QVERIFY(!dialog_up(*w));
    QVERIFY(w->quitting);
    clear_quit();
}

// --------------------------------------------------------------- the page's group

void tst_lock::group_refuses_a_new_password_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("repeat_cleared");
    // Only a mismatch empties the second field, since that is the one to type again. For a missing
    // or short password both fields are left as they are.
    QTest::newRow("nothing typed") << QString() << QString() << QStringLiteral("请输入新密码。") << false;
    QTest::newRow("too short") << QStringLiteral("abc") << QStringLiteral("abc")
                               << QStringLiteral("密码至少需要 4 个字符。") << false;
    QTest::newRow("typed twice differently")
        << QStringLiteral("abcd1") << QStringLiteral("abcd2") << QStringLiteral("两次输入的密码不一致。") << true;
}

// A new password the group does not take: it says why on its line, keeps the
// lock as it was and writes nothing.
void tst_lock::group_refuses_a_new_password()
{
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(QString, said);
    QFETCH(bool, repeat_cleared);
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->ensure_settings_page();
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("未设置密码，任何人都可以打开设置和退出。"));
    // The raw bytes are kept, so a file written again with the same settings in another order or
    // form would be noticed as well.
    const QByteArray before = read_bytes(QStringLiteral("config.ini"));
    w->new_password_edit->setText(typed);
    w->repeat_password_edit->setText(repeated);
    w->set_password_button->click();
    QCOMPARE(w->lock_state_label->text(), said);
    QVERIFY(w->settings_password.isEmpty());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), before);
    // The second field is empty afterwards either because it was cleared or because nothing was
    // typed into it. The first row needs the latter half of the condition.
    QCOMPARE(w->repeat_password_edit->text().isEmpty(), repeat_cleared || repeated.isEmpty());
    // The three messages of success, for set, changed and removed, share this beginning, so one
    // count rules them all out.
    QCOMPARE(count_log_containing(QStringLiteral("设置密码已")), 0);
}

// Typed twice, a password is set and stored as its hash alone; typed twice
// again (Return in the second field), it changes; "取消密码" removes it. Each
// step says so on the group's line and in the log, and the tray follows.
void tst_lock::group_sets_changes_and_removes_the_password()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->ensure_settings_page();
    QCOMPARE(w->set_password_button->text(), QStringLiteral("设置密码"));
    QVERIFY(!w->remove_password_button->isEnabled());

    QTest::keyClicks(w->new_password_edit, teacher_password);
    QTest::keyClicks(w->repeat_password_edit, teacher_password);
    w->set_password_button->click();
    QCOMPARE(password_record(w->settings_password), PasswordRecord::Usable);
    // Reading through the optional is allowed because the line before has shown the record to be
    // usable. The salt is random here, so the stored text cannot be compared with a known one and
    // is tested by matching.
    QVERIFY(password_matches(*parsed_password_hash(w->settings_password), teacher_password));
    QCOMPARE(stored_value(QStringLiteral("settings_password")), w->settings_password);
    QVERIFY(!read_text(QStringLiteral("config.ini")).contains(teacher_password));
    QVERIFY(!read_text(QStringLiteral("Vorlix.log")).contains(teacher_password));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("设置密码已设置")), 1);
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("密码已设置。"));
    QVERIFY(w->new_password_edit->text().isEmpty());
    QVERIFY(w->repeat_password_edit->text().isEmpty());
    QCOMPARE(w->set_password_button->text(), QStringLiteral("更改密码"));
    QVERIFY(w->remove_password_button->isEnabled());
    // Closed, the page asks for it next time.
    w->close_settings();
    // The line now says that the lock takes effect on closing, because while the page is up the
    // guarded actions go through unasked. The quit that follows shows that it does ask.
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("已设置密码，关闭设置页面后生效。"));
    w->quit_action->trigger();
    QVERIFY(dialog_up(*w));
    w->lock_cancel_button->click();
    QVERIFY(!w->quitting);

    // Kept to show that the stored text really changes. A new salt alone would do that, so the two
    // checks after it make sure that the new password fits and the old one no longer does.
    const QString first = w->settings_password;
    QTest::keyClicks(w->new_password_edit, QStringLiteral("second2"));
    QTest::keyClicks(w->repeat_password_edit, QStringLiteral("second2"));
    QTest::keyClick(w->repeat_password_edit, Qt::Key_Return);
    QVERIFY(w->settings_password != first);
    QVERIFY(password_matches(*parsed_password_hash(w->settings_password), QStringLiteral("second2")));
    QVERIFY(!password_matches(*parsed_password_hash(w->settings_password), teacher_password));
    QCOMPARE(stored_value(QStringLiteral("settings_password")), w->settings_password);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("设置密码已更改")), 1);
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("密码已更改。"));

    w->remove_password_button->click();
    QVERIFY(w->settings_password.isEmpty());
    // An empty value and a missing key look the same here, and both mean that there is no lock.
    QCOMPARE(stored_value(QStringLiteral("settings_password")), QString());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("设置密码已取消")), 1);
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("密码已取消。"));
    QCOMPARE(w->set_password_button->text(), QStringLiteral("设置密码"));
    QVERIFY(!w->remove_password_button->isEnabled());
    w->quit_action->trigger();
    QVERIFY(!dialog_up(*w));
    QVERIFY(w->quitting);
    clear_quit();
}

void tst_lock::a_closed_page_keeps_no_half_typed_password()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->ensure_settings_page();
    w->new_password_edit->setText(QStringLiteral("half"));
    w->repeat_password_edit->setText(QStringLiteral("ha"));
    // "half" has four characters, just enough, so the length passes and the complaint is about the
    // mismatch. That empties the second field only; the first still holds its text until the page
    // is closed.
    w->set_password_button->click();
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("两次输入的密码不一致。"));
    w->close_settings();
    QVERIFY(w->new_password_edit->text().isEmpty());
    QVERIFY(w->repeat_password_edit->text().isEmpty());
    // The complaint goes too: the line returns to the state of the lock, which has not changed.
    QCOMPARE(w->lock_state_label->text(), QStringLiteral("未设置密码，任何人都可以打开设置和退出。"));
    QVERIFY(w->settings_password.isEmpty());
}

// --------------------------------------------------------------- policy sources

void tst_lock::policy_file_keys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("empty") << QByteArray() << QStringList() << QStringList();
    // The blanks around the key are dropped and the comment after the semicolon is cut off, but
    // the blanks around the value stay, so " 0 " is expected with both of them.
    QTest::newRow("top-level keys") << QByteArray("allow_quit=false\nsettings_page_open = 0 ; closed\n")
                                    << QStringList{QStringLiteral("allow_quit"), QStringLiteral("settings_page_open")}
                                    // As it stands: the key's kind reads it later.
                                    << QStringList{QStringLiteral("false"), QStringLiteral(" 0 ")};
    QTest::newRow("in [General], a later line wins")
        << QByteArray("[General]\nborder_radius=3\nborder_radius=7\n") << QStringList{QStringLiteral("border_radius")}
        << QStringList{QStringLiteral("7")};
    QTest::newRow("other sections left out")
        << QByteArray("sound_volume=40\n[Other]\nsound_muted=true\n") << QStringList{QStringLiteral("sound_volume")}
        << QStringList{QStringLiteral("40")};
    QTest::newRow("CRLF and a byte order mark")
        << QByteArray("\xef\xbb\xbftimelist=08:00:00, 12:00:00\r\n") << QStringList{QStringLiteral("timelist")}
        << QStringList{QStringLiteral("08:00:00, 12:00:00")};
}

void tst_lock::policy_file_keys()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, texts);
    // The path is not opened here: the content is passed in, and the path only labels the values,
    // so that a message can name where a setting came from.
    const PolicyValues values = policy_values_from_ini(file, QStringLiteral("/etc/vorlix/policies.ini"));
    QCOMPARE(values.keys(), keys);
    for (int i = 0; i < keys.size(); ++i) {
        const PolicyValue value = values.value(keys.at(i));
        // Marks the value as text still to be interpreted, unlike a source that delivers numbers
        // or flags with a type of their own.
        QVERIFY(value.stored_text);
        QCOMPARE(value.value.toByteArray(), texts.at(i).toUtf8());
        QCOMPARE(value.source, QStringLiteral("/etc/vorlix/policies.ini"));
    }
}

void tst_lock::policy_sources_merge_first_wins_data()
{
    QTest::addColumn<Qt::CaseSensitivity>("keys");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sources");
    // With case counting, the user's Allow_Quit is a different key from the machine's allow_quit
    // and both remain. Without it they are one key, which keeps the spelling and the value of the
    // machine, the first source.
    QTest::newRow("case counts (Linux)") << Qt::CaseSensitive
                                         << QStringList{QStringLiteral("Allow_Quit"), QStringLiteral("allow_quit"),
                                                        QStringLiteral("sound_volume")}
                                         << QStringList{QStringLiteral("user"), QStringLiteral("machine"),
                                                        QStringLiteral("machine")};
    QTest::newRow("case does not count (Windows)")
        << Qt::CaseInsensitive << QStringList{QStringLiteral("allow_quit"), QStringLiteral("sound_volume")}
        << QStringList{QStringLiteral("machine"), QStringLiteral("machine")};
}

void tst_lock::policy_sources_merge_first_wins()
{
    QFETCH(Qt::CaseSensitivity, keys);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sources);
    const auto value = [](const QString &source) {
        PolicyValue v;
        // The same value everywhere: what is tested is which source a key was taken from, and the
        // label alone tells that.
        v.value = 1;
        v.source = source;
        return v;
    };
    PolicyValues machine;
    machine.insert(QStringLiteral("allow_quit"), value(QStringLiteral("machine")));
    machine.insert(QStringLiteral("sound_volume"), value(QStringLiteral("machine")));
    PolicyValues user;
    user.insert(QStringLiteral("Allow_Quit"), value(QStringLiteral("user")));
    user.insert(QStringLiteral("sound_volume"), value(QStringLiteral("user")));
    // The order of the list is the order of rank. The machine comes first, so for sound_volume,
    // which both have, the user's entry is dropped and not merged.
    const PolicyValues merged = merged_policy_values({machine, user}, keys);
    QCOMPARE(merged.keys(), names);
    QStringList seen;
    for (const QString &name : names)
        seen.append(merged.value(name).source);
    QCOMPARE(seen, sources);
}

void tst_lock::policy_file_through_the_seam()
{
    TempWorkDir dir;
    // The tests' own default: a file that is not there is no policy, and no trouble.
    PolicyRead read = read_system_policy();
    QVERIFY(read.values.isEmpty());
    QVERIFY(read.troubles.isEmpty());
    // The real location stays fixed while the tests read from somewhere else, so this checks the
    // path without touching the system's own file.
    QCOMPARE(linux_policy_file(), QStringLiteral("/etc/vorlix/policies.ini"));

    const QString path = dir.file(QStringLiteral("policies.ini"));
    ScopedPolicyFile policy(path);
    write_bytes(path, "allow_quit=false\n");
    read = read_system_policy();
    QCOMPARE(read.values.keys(), QStringList{QStringLiteral("allow_quit")});
    QCOMPARE(read.values.value(QStringLiteral("allow_quit")).source, path);
    QVERIFY(read.troubles.isEmpty());

    // There, and not readable: a folder in its place (also as root), a file
    // without read permission (not as root, who reads it anyway).
    QFile::remove(path);
    QVERIFY(QDir().mkdir(path));
    read = read_system_policy();
    QVERIFY(read.values.isEmpty());
    // A missing file is silent, but one that exists and cannot be read must be reported. An
    // administrator would otherwise believe that settings are in force which were never loaded.
    QCOMPARE(read.troubles.size(), 1);
    QVERIFY(read.troubles.first().startsWith(QStringLiteral("管理员设置文件 %1 无法读取").arg(path)));
    QVERIFY(QDir().rmdir(path));
    write_bytes(path, "allow_quit=false\n");
    // The helper tells whether the file really became unreadable. Where permissions do not bind
    // the user running the test, the block is skipped and the folder above has covered the case.
    if (make_inaccessible(path, QIODevice::ReadOnly)) {
        read = read_system_policy();
        QVERIFY(read.values.isEmpty());
        QCOMPARE(read.troubles.size(), 1);
    }
}

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source and not in a header, so the generated moc code has to be included after it.
QTEST_MAIN(tst_lock)
#include "tst_lock.moc"
