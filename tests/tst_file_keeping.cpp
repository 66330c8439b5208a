// SPDX-License-Identifier: GPL-3.0-or-later
// What the user wrote is kept, checked by the bytes on disk after each action
// (docs/testing.md, "tst_file_keeping").

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>

#include <optional>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include "fixture.h"
#include "persistence/config_format.h"
#include "persistence/file_write_format.h"
#include "persistence/line_file.h"
#include "persistence/timelist_text.h"

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            previous = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (previous)
            qputenv(name, *previous);
        else
            qunsetenv(name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name;
    std::optional<QByteArray> previous;
};

// The file QSettings itself writes for these keys, in a folder of its own.
QByteArray qsettings_file(const QList<QPair<QString, QVariant>> &values)
{
    QTemporaryDir scratch;
    const QString name = scratch.filePath(QStringLiteral("q.ini"));
    {
        QSettings settings(name, QSettings::IniFormat);
        for (const auto &value : values)
            settings.setValue(value.first, value.second);
        settings.sync();
    }
    return read_bytes(name);
}

QStringList entries_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Reads of the named files fail with `error` for the lifetime of the object,
// as they do for a file of another user or on an I/O error, for any user.
class ScopedReadFailure
{
public:
    ScopedReadFailure(QStringList names, QFileDevice::FileError error = QFileDevice::ReadError)
    {
        set_read_failure_seam(
            [names, error](const QString &name) { return names.contains(name) ? error : QFileDevice::NoError; });
    }
    ~ScopedReadFailure()
    {
        set_read_failure_seam(nullptr);
    }
    ScopedReadFailure(const ScopedReadFailure &) = delete;
    ScopedReadFailure &operator=(const ScopedReadFailure &) = delete;
};

// The steps of every write that makes it last, in order.
class WriteSteps
{
public:
    WriteSteps()
    {
        set_write_step_seam([this](const char *step) { steps.append(QString::fromLatin1(step)); });
    }
    ~WriteSteps()
    {
        set_write_step_seam(nullptr);
    }
    WriteSteps(const WriteSteps &) = delete;
    WriteSteps &operator=(const WriteSteps &) = delete;
    QStringList steps;
};

QStringList list_texts(const Vorlix2 &v)
{
    QStringList texts;
    for (int i = 0; i < v.timelist_list->count(); ++i)
        texts.append(v.timelist_list->item(i)->text());
    return texts;
}

// The valid times in memory, sorted and each once: what the page must list.
QStringList ringing_times(const Vorlix2 &v)
{
    QList<QTime> times;
    for (const QTime &time : v.timelist)
        if (time.isValid() && !times.contains(time))
            times.append(time);
    std::sort(times.begin(), times.end());
    return time_texts(times);
}

// The times the page lists for a file's bytes.
QStringList listed_texts(const QByteArray &file)
{
    QStringList texts;
    for (const QTime &time : times_of(split_lines(file)))
        if (time.isValid() && !texts.contains(time.toString(QStringLiteral("hh:mm:ss"))))
            texts.append(time.toString(QStringLiteral("hh:mm:ss")));
    texts.sort();
    return texts;
}

// A text as Windows Notepad's "Unicode" saves it: UTF-16 with its mark.
QByteArray utf16_file(const QString &text, bool big_endian)
{
    QByteArray out;
    for (const QChar c : QChar(0xfeff) + text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    }
    return out;
}

QByteArray encoded(const QString &text, const QString &form)
{
    if (form == QLatin1String("UTF-8 BOM"))
        return "\xef\xbb\xbf" + text.toUtf8();
    if (form == QLatin1String("UTF-16LE"))
        return utf16_file(text, false);
    if (form == QLatin1String("UTF-16BE"))
        return utf16_file(text, true);
    return text.toUtf8();
}

// A modification time an hour ago: a file left from before this run.
void make_old(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    struct utimbuf times;
    times.actime = times.modtime = ::time(nullptr) - 3600;
    ::utime(path.constData(), &times);
}

mode_t mode_of(const QString &name)
{
    struct stat info;
    return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

ino_t inode_of(const QString &name)
{
    struct stat info;
    return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? info.st_ino : 0;
}

// A POSIX ACL as Linux stores it in "system.posix_acl_access": the owner,
// one named user, the group, the mask and others.
QByteArray acl_with_user(uid_t uid)
{
    QByteArray acl;
    const auto u32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl += char((v >> (8 * i)) & 0xff);
    };
    const auto entry = [&acl, &u32](quint16 tag, quint16 perm, quint32 id) {
        acl += char(tag & 0xff);
        acl += char(tag >> 8);
        acl += char(perm & 0xff);
        acl += char(perm >> 8);
        u32(id);
    };
    u32(2);                      // version
    entry(0x01, 6, 0xffffffffu); // owner rw
    entry(0x02, 4, uid);         // the named user r
    entry(0x04, 4, 0xffffffffu); // group r
    entry(0x10, 4, 0xffffffffu); // mask r
    entry(0x20, 4, 0xffffffffu); // others r
    return acl;
}

QByteArray xattr_of(const QString &name, const char *attribute)
{
    const QByteArray path = QFile::encodeName(name);
    const ssize_t size = ::getxattr(path.constData(), attribute, nullptr, 0);
    if (size < 0)
        return QByteArray("(none)");
    QByteArray value(size, '\0');
    ::getxattr(path.constData(), attribute, value.data(), size_t(size));
    return value;
}

} // namespace

class tst_file_keeping : public QObject
{
    Q_OBJECT

private slots:
    void ini_text_is_what_qsettings_writes_data();
    void ini_text_is_what_qsettings_writes();
    void random_texts_are_written_as_qsettings_writes_them();
    void saving_needs_no_temporary_folder_data();
    void saving_needs_no_temporary_folder();
    void comments_read_as_qsettings_reads_them_data();
    void comments_read_as_qsettings_reads_them();

    void unreadable_file_is_never_written_over_data();
    void unreadable_file_is_never_written_over();
    void timelist_that_cannot_be_made_is_reported_data();
    void timelist_that_cannot_be_made_is_reported();

    void config_hand_edit_is_kept_through_a_save_data();
    void config_hand_edit_is_kept_through_a_save();
    void config_written_in_steps_is_waited_for();
    void timelist_written_in_steps_is_waited_for_data();
    void timelist_written_in_steps_is_waited_for();

    void timelist_encodings_round_trip_data();
    void timelist_encodings_round_trip();
    void encoded_timelist_is_read_and_edited_data();
    void encoded_timelist_is_read_and_edited();
    void timelist_keeps_its_encoding_and_line_ends_data();
    void timelist_keeps_its_encoding_and_line_ends();
    void utf16_config_is_read_as_text_data();
    void utf16_config_is_read_as_text();
    void byte_order_mark_in_a_value_is_kept_data();
    void byte_order_mark_in_a_value_is_kept();

    void link_chains_lead_to_the_last_file_data();
    void link_chains_lead_to_the_last_file();
    void modes_data();
    void modes();
    void owner_group_acl_and_attributes_are_kept_data();
    void owner_group_acl_and_attributes_are_kept();
    void writes_are_synced_around_the_rename();
    void scratch_file_is_never_readable_by_more_users_data();
    void scratch_file_is_never_readable_by_more_users();
    void written_in_place_where_the_folder_takes_no_new_file_data();
    void written_in_place_where_the_folder_takes_no_new_file();
    void a_failed_write_in_place_keeps_the_old_bytes_data();
    void a_failed_write_in_place_keeps_the_old_bytes();
    void a_killed_write_in_place_is_ended_at_the_next_start_data();
    void a_killed_write_in_place_is_ended_at_the_next_start();
    void an_interrupted_write_is_told_by_its_record_data();
    void an_interrupted_write_is_told_by_its_record();
    void stale_scratch_files_are_removed_data();
    void stale_scratch_files_are_removed();

    void missing_translation_keeps_the_configured_language();
};

void tst_file_keeping::ini_text_is_what_qsettings_writes_data()
{
    QTest::addColumn<QVariant>("value");

    const auto text = [](const char16_t *s) {
        return QVariant(QString::fromUtf16(s));
    };
    QTest::newRow("plain") << text(u"距会考还剩：");
    QTest::newRow("blanks around") << text(u"  THE EXAM IN ");
    QTest::newRow("empty") << text(u"");
    QTest::newRow("separators") << text(u"a;b,c=d");
    QTest::newRow("quotes and backslashes") << text(u"\"q\" C:\\x\\y");
    QTest::newRow("control characters") << text(u"a\tb\nc\rd\x01\x1f\x7f");
    QTest::newRow("NUL before a hex digit") << QVariant(QString(QChar(0)) + QStringLiteral("af g"));
    QTest::newRow("escape before hex digits") << text(u"\x01"
                                                      u"ab9");
    QTest::newRow("an at sign first") << text(u"@Variant(x)");
    QTest::newRow("two at signs") << text(u"@@x");
    // QString::fromUtf16 would take a leading U+FEFF for a byte order mark
    // and drop it.
    const QString mark_first = QChar(0xfeff) + QStringLiteral("x");
    QCOMPARE(mark_first.size(), 2);
    QTest::newRow("byte order mark first") << QVariant(mark_first);
    QTest::newRow("outside the BMP") << text(u"\U0001F600 \U00020000");
    QTest::newRow("lone surrogate") << QVariant(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b"));
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("negative int") << QVariant(-45);
    QTest::newRow("empty list") << QVariant(QStringList());
    QTest::newRow("one item") << QVariant(QStringList{QStringLiteral("en")});
    QTest::newRow("list with commas, blanks, empty items, @")
        << QVariant(QStringList{QStringLiteral("a, b"), QStringLiteral(" x "), QString(), QStringLiteral("@y"),
                                QStringLiteral("简体中文（中国大陆）")});
}

// Each value under a key, and the keys in QSettings' order.
void tst_file_keeping::ini_text_is_what_qsettings_writes()
{
    QFETCH(QVariant, value);
    const QList<QPair<QString, QVariant>> values{{QStringLiteral("value"), value},
                                                 {QStringLiteral("Value"), QStringLiteral("x")},
                                                 {QStringLiteral("_last"), 1},
                                                 {QStringLiteral("a_key"), true}};
    QCOMPARE(ini_text(values), qsettings_file(values));
}

// Seeded random texts of every kind of character.
void tst_file_keeping::random_texts_are_written_as_qsettings_writes_them()
{
    QRandomGenerator random(20250607);
    const QList<char16_t> alphabet{u' ',  u'a',  u'0',  u'f',    u';',    u',',      u'=',  u'"',      u'\\',     u'@',
                                   u'\0', u'\t', u'\n', u'\x7f', u'\x85', u'\xfeff', u'距', u'\xd83d', u'\xde00', u'%'};
    for (int round = 0; round < 300; ++round) {
        QList<QPair<QString, QVariant>> values;
        for (const QString &key : config_keys) {
            QString text;
            const int length = random.bounded(12);
            for (int i = 0; i < length; ++i)
                text += QChar(alphabet.at(random.bounded(int(alphabet.size()))));
            if (random.bounded(4) == 0)
                values.append({key, QStringList{text, text.left(2), QString()}});
            else
                values.append({key, text});
        }
        const QByteArray ours = ini_text(values);
        const QByteArray theirs = qsettings_file(values);
        QVERIFY2(ours == theirs, qPrintable(QStringLiteral("round %1:\n%2\nQSettings:\n%3")
                                                .arg(round)
                                                .arg(QString::fromUtf8(ours.toPercentEncoding(" =\n")),
                                                     QString::fromUtf8(theirs.toPercentEncoding(" =\n")))));
    }
}

void tst_file_keeping::saving_needs_no_temporary_folder_data()
{
    QTest::addColumn<QString>("tmpdir"); // what TMPDIR names, inside the test's own folder
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("read-only") << QStringLiteral("read-only");
    QTest::newRow("a file") << QStringLiteral("a-file");
    QTest::newRow("empty and watched") << QStringLiteral("empty");
}

// The first start saves "config.ini" and the next start reads it; a settings
// change saves; the temporary folder is never written to.
void tst_file_keeping::saving_needs_no_temporary_folder()
{
    QFETCH(QString, tmpdir);
    QTemporaryDir outside;
    const QString temp = outside.filePath(tmpdir);
    if (tmpdir == QLatin1String("a-file"))
        write_bytes(temp, "not a folder");
    else if (tmpdir != QLatin1String("missing"))
        QVERIFY(QDir().mkdir(temp));
    if (tmpdir == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList temp_before = entries_in(outside.path());

    TempWorkDir dir;
    const ScopedEnv env("TMPDIR", QFile::encodeName(temp));
    MessageBoxCatcher boxes;
    {
        Vorlix2 first;
        QVERIFY(first.welcome_open);
        QCOMPARE(general_keys(read_bytes(QStringLiteral("config.ini"))).size(), config_key_count);
        first.welcome_button->click();
        first.SmallWindow_text_edit->setText(QStringLiteral("无临时文件夹"));
    }
    Vorlix2 again;
    QVERIFY(!again.welcome_open);
    QCOMPARE(again.SmallWindow_text, QStringLiteral("无临时文件夹"));
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 2);
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
    QCOMPARE(entries_in(outside.path()), temp_before);
    if (QFileInfo(temp).isDir())
        QCOMPARE(entries_in(temp), QStringList());
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_file_keeping::comments_read_as_qsettings_reads_them_data()
{
    QTest::addColumn<QByteArray>("line");    // under [General], after a quiet start
    QTest::addColumn<QString>("key");        // the key whose member is checked
    QTest::addColumn<QString>("member");     // what the member reads (a list's items joined by '|')
    QTest::addColumn<QVariant>("qsettings"); // what QSettings reads from the line

    QTest::newRow("boolean, blank, comment")
        << QByteArray("is_show_SmallWindow=false ; holidays") << "is_show_SmallWindow"
        << "false" << QVariant("false");
    QTest::newRow("date-time, comment") << QByteArray("targetDateTime=2026-06-07 09:00:00 ; exam") << "targetDateTime"
                                        << "2026-06-07 09:00:00" << QVariant("2026-06-07 09:00:00");
    QTest::newRow("number, comment without blanks") << QByteArray("border_radius=7;x") << "border_radius"
                                                    << "7" << QVariant("7");
    QTest::newRow("text, comment") << QByteArray("SmallWindow_text=距高考 ; 备注") << "SmallWindow_text"
                                   << QStringLiteral("距高考") << QVariant(QStringLiteral("距高考"));
    QTest::newRow("text without blanks before ';'") << QByteArray("SmallWindow_text=a;b") << "SmallWindow_text"
                                                    << "a" << QVariant("a");
    QTest::newRow("quoted ';' and a comment") << QByteArray("SmallWindow_text=\"a;b\" ; note") << "SmallWindow_text"
                                              << "a;b" << QVariant("a;b");
    QTest::newRow("tab before the comment") << QByteArray("BigWindow_small_text=x\t; c") << "BigWindow_small_text"
                                            << "x" << QVariant("x");
    QTest::newRow("list, comment") << QByteArray("LanguageCodeList=zh-CN, en ; more") << "LanguageCodeList"
                                   << "zh-CN|en" << QVariant(QStringList{"zh-CN", "en"});
    QTest::newRow("nothing but a comment") << QByteArray("BigWindow_text= ; none") << "BigWindow_text"
                                           << "" << QVariant("");
    QTest::newRow("a line that is a comment") << QByteArray("; is_show_SmallWindow=false") << "is_show_SmallWindow"
                                              << "true" << QVariant();
    // Where the program reads a text as written and QSettings would not.
    QTest::newRow("quote left open: no comment") << QByteArray("SmallWindow_text=\"a ; b") << "SmallWindow_text"
                                                 << "\"a ; b" << QVariant();
    QTest::newRow("escaped ';': no comment") << QByteArray("BigWindow_text=a\\;b") << "BigWindow_text"
                                             << "a\\;b" << QVariant("ab");
}

// A value followed by a comment reads as the value; a save keeps the line as
// the user wrote it, comment included, and write, read, write is stable.
void tst_file_keeping::comments_read_as_qsettings_reads_them()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, member);
    QFETCH(QVariant, qsettings);

    TempWorkDir dir;
    const QByteArray file = "[General]\nis_show_BigWindow=false\n" + line + "\n";
    write_bytes(QStringLiteral("config.ini"), file);
    if (qsettings.isValid())
        QCOMPARE(QSettings(QStringLiteral("config.ini"), QSettings::IniFormat).value(key), qsettings);
    MessageBoxCatcher boxes;
    QByteArray saved;
    {
        Vorlix2 w;
        QCOMPARE(read_bytes(QStringLiteral("config.ini")), file); // the load writes nothing
        const ConfigKey *row = config_key(key);
        const QVariant stored = config_stored_form(*row, row->member(w));
        QCOMPARE(stored.metaType().id() == QMetaType::QStringList ? stored.toStringList().join(QLatin1Char('|'))
                                                                  : stored.toString(),
                 member);
        w.save_config();
        saved = read_bytes(QStringLiteral("config.ini"));
    }
    QVERIFY2(saved.split('\n').contains(line), saved.constData());
    Vorlix2 again;
    again.save_config();
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved);
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(count_log_containing(QStringLiteral("无法读取")), 0);
}

// --- a file that could not be read --------------------------------------------

namespace {

const QByteArray user_config = "[General]\nis_show_BigWindow=false\nborder_radius=17\n"
                               "SmallWindow_text=\xe7\x94\xa8\xe6\x88\xb7\xe7\x9a\x84\n";       // 用户的
const QByteArray user_timelist = "07:00:00\n# \xe5\xa4\x87\xe6\xb3\xa8\n19:30:00\n";            // # 备注
const QByteArray user_countdowns = "# \xe5\xa4\x87\xe6\xb3\xa8\n2098-01-15 08:00:00\tFinals\n"; // # 备注

// The user's action on the page: a settings change or an edit of the times.
void act(Vorlix2 &w, const QString &action, const QString &text)
{
    if (action == QLatin1String("settings change")) {
        w.SmallWindow_text_edit->setText(text);
    } else if (action == QLatin1String("add a time")) {
        w.time_edit->setText(QStringLiteral("09:00:00"));
        w.add_time_button->click();
    } else if (action == QLatin1String("change a time")) {
        w.timelist_list->setCurrentRow(0);
        w.time_edit->setText(QStringLiteral("06:00:00"));
        w.change_time_button->click();
    } else if (action == QLatin1String("remove a time")) {
        w.timelist_list->setCurrentRow(0);
        w.remove_time_button->click();
    } else if (action == QLatin1String("add a countdown")) {
        w.countdown_target_edit->setDateTime(QDateTime(QDate(2098, 6, 7), QTime(9, 0)));
        w.countdown_bar_text_edit->setText(text);
        w.add_countdown_button->click();
    } else if (action == QLatin1String("change a countdown")) {
        w.countdowns_list->setCurrentRow(1); // the file's first; row 0 is config.ini's
        w.countdown_target_edit->setDateTime(QDateTime(QDate(2098, 1, 16), QTime(8, 0)));
        w.change_countdown_button->click();
    } else if (action == QLatin1String("remove a countdown")) {
        w.countdowns_list->setCurrentRow(1);
        w.remove_countdown_button->click();
    }
}

QStringList builtin_times()
{
    QStringList times = QString::fromLatin1(default_timelist_bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    times.sort();
    return times;
}

} // namespace

void tst_file_keeping::unreadable_file_is_never_written_over_data()
{
    QTest::addColumn<QString>("file"); // the one that cannot be read
    QTest::addColumn<bool>("by_mode"); // mode 0000 (an ordinary user only) instead of the read seam
    QTest::addColumn<QString>("action");

    for (const bool by_mode : {false, true}) {
        const char *how = by_mode ? "mode 0000" : "I/O error";
        for (const char *action : {"settings change", "add a time"})
            QTest::addRow("config.ini, %s, %s", how, action) << "config.ini" << by_mode << action;
        for (const char *action : {"add a time", "change a time", "remove a time", "settings change"})
            QTest::addRow("timelist, %s, %s", how, action) << "timelist" << by_mode << action;
        for (const char *action : {"add a countdown", "change a countdown", "remove a countdown", "settings change"})
            QTest::addRow("countdowns, %s, %s", how, action) << "countdowns" << by_mode << action;
    }
}

// The start reports the file it could not read and runs on what it holds in
// memory; the page lists the times that ring. A save or an edit of that file
// fails as a write does, and the file keeps its bytes. Once the file can be
// read (Refresh), the same action goes through on what the file holds.
void tst_file_keeping::unreadable_file_is_never_written_over()
{
    QFETCH(QString, file);
    QFETCH(bool, by_mode);
    QFETCH(QString, action);

    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), user_config);
    write_bytes(QStringLiteral("timelist"), user_timelist);
    write_bytes(QStringLiteral("countdowns"), user_countdowns);
    const QByteArray before = read_bytes(file);
    std::optional<ScopedReadFailure> failure;
    if (by_mode) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        if (QFile(file).open(QIODevice::ReadOnly)) {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("root reads a file whatever its mode; the I/O error rows check the same for root");
        }
    } else {
        failure.emplace(QStringList{file});
    }
    const bool config = file == QLatin1String("config.ini");
    const bool times = file == QLatin1String("timelist");
    const bool edit = action != QLatin1String("settings change");
    const int code = config    ? int(QSettings::AccessError)
                     : by_mode ? int(QFileDevice::OpenError)
                               : int(QFileDevice::ReadError);
    const QString read_failed = config  ? QStringLiteral("配置文件读取失败")
                                : times ? QStringLiteral("时间列表读取失败")
                                        : QStringLiteral("倒计时文件读取失败");
    const QString write_failed = config  ? QStringLiteral("配置文件写入失败")
                                 : times ? QStringLiteral("时间列表写入失败")
                                         : QStringLiteral("倒计时文件写入失败");
    const QString written = config  ? QStringLiteral("配置文件写入成功！")
                            : times ? QStringLiteral("时间列表写入成功！")
                                    : QStringLiteral("倒计时文件写入成功！");
    MessageBoxCatcher boxes;

    Vorlix2 w;
    w.layout_settings_page();
    QVERIFY(!w.welcome_open); // it exists: no first run
    QCOMPARE(box_texts(boxes), QStringList{QStringLiteral("错误|%1<br>错误代码：%2").arg(read_failed).arg(code)});
    QCOMPARE(list_texts(w), ringing_times(w));
    if (times)
        QCOMPARE(ringing_times(w), builtin_times());
    // The countdowns in memory count on, listed on the page.
    const int countdown_rows = w.countdowns_list->count();

    boxes.boxes.clear();
    act(w, action, QStringLiteral("新的文本"));
    QTest::qWait(20);
    // The action writes the file that could not be read. A countdowns file
    // read at no time lists none to change or remove: nothing is done.
    const bool none_listed = !config && !times && edit && action != QLatin1String("add a countdown");
    const bool refused = config != edit && !none_listed;
    QCOMPARE(box_texts(boxes), refused
                                   ? QStringList{QStringLiteral("错误|%1<br>错误代码：%2").arg(write_failed).arg(code)}
                                   : QStringList());
    QCOMPARE(count_log(QStringLiteral("ERROR"), write_failed + QStringLiteral("，错误代码：") + QString::number(code)),
             refused ? 1 : 0);
    QCOMPARE(list_texts(w), ringing_times(w));
    if (by_mode)
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(read_bytes(file), before);
    QCOMPARE(count_log(QStringLiteral("INFO"), written), 0);
    QCOMPARE(w.countdowns_list->count(), countdown_rows);

    // Readable again: Refresh reads it, and the action goes through on it.
    failure.reset();
    w.refresh_action->trigger();
    boxes.boxes.clear();
    act(w, action, QStringLiteral("新的文本"));
    QTest::qWait(20);
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(list_texts(w), ringing_times(w));
    if (config) {
        QCOMPARE(w.border_radius, 17);
        if (!edit) {
            QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("17"));
            QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("新的文本"));
        }
    } else if (edit && times) {
        const QByteArray now = read_bytes(QStringLiteral("timelist"));
        QVERIFY2(now != before && now.contains("# \xe5\xa4\x87\xe6\xb3\xa8\n"), now.constData());
        QCOMPARE(time_texts(w.timelist), time_texts(times_of(split_lines(now))));
    } else if (edit) {
        const QByteArray now = read_bytes(QStringLiteral("countdowns"));
        QVERIFY2(now != before && now.startsWith("# \xe5\xa4\x87\xe6\xb3\xa8\n"), now.constData());
        QCOMPARE(w.countdowns_list->count(), 1 + w.file_countdowns.size());
    }
}

void tst_file_keeping::timelist_that_cannot_be_made_is_reported_data()
{
    QTest::addColumn<bool>("seam"); // the write seam's read-only folder, or a link into a missing folder
    QTest::newRow("read-only folder") << true;
    QTest::newRow("a link into a folder that does not exist") << false;
}

// The built-in times ring; the start and every load say that the file could
// not be made, and the page lists those times.
void tst_file_keeping::timelist_that_cannot_be_made_is_reported()
{
    QFETCH(bool, seam);
    TempWorkDir dir;
    write_quiet_config();
    std::optional<ScopedWriteRoom> room;
    if (seam)
        room.emplace(ScopedWriteRoom::read_only(), QStringList{QStringLiteral("timelist")});
    else
        QVERIFY(QFile::link(QStringLiteral("missing/timelist"), QStringLiteral("timelist")));
    MessageBoxCatcher boxes;

    Vorlix2 w;
    w.layout_settings_page();
    const QString box = QStringLiteral("错误|时间列表写入失败<br>错误代码：%1").arg(int(QFileDevice::OpenError));
    const QString line = QStringLiteral("时间列表写入失败，错误代码：%1").arg(int(QFileDevice::OpenError));
    QCOMPARE(box_texts(boxes), QStringList{box});
    QCOMPARE(count_log(QStringLiteral("ERROR"), line), 1);
    QCOMPARE(ringing_times(w), builtin_times());
    QCOMPARE(list_texts(w), builtin_times());

    w.refresh_action->trigger();
    QCOMPARE(box_texts(boxes), (QStringList{box, box}));
    QCOMPARE(count_log(QStringLiteral("ERROR"), line), 2);
    QCOMPARE(list_texts(w), builtin_times());
    QVERIFY(!QFileInfo::exists(QStringLiteral("missing")));
    QCOMPARE(entries_in(dir.path()), seam ? (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini")})
                                          : (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"),
                                                         QStringLiteral("timelist")}));
}

// --- hand edits made while the program runs ---------------------------------

void tst_file_keeping::config_hand_edit_is_kept_through_a_save_data()
{
    QTest::addColumn<QString>("how");       // how the hand edit reaches the disk
    QTest::addColumn<QByteArray>("edited"); // the lines edited by hand
    QTest::addColumn<bool>("same_key");     // the page then changes the key edited by hand

    const QByteArray lines = "border_radius=17\nBigWindow_text=\xe6\x89\x8b\xe6\x94\xb9\n"; // 手改
    QTest::newRow("written in place") << "in place" << lines << false;
    QTest::newRow("a new file renamed over it") << "rename" << lines << false;
    QTest::newRow("the key the page changes, by hand too")
        << "in place" << QByteArray("SmallWindow_text=hand\nborder_radius=17\n") << true;
}

// A hand edit of "config.ini" made while the program runs: the next change on
// the page reads the file again first (one INFO line), saves the hand-edited
// keys as edited and the changed one as the page has it.
void tst_file_keeping::config_hand_edit_is_kept_through_a_save()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, edited);
    QFETCH(bool, same_key);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.SmallWindow_text_edit->setText(QStringLiteral("before"));
    const QString reread = QStringLiteral("配置文件已更改，已重新读取！");

    // A touch is no change.
    write_bytes(QStringLiteral("config.ini"), read_bytes(QStringLiteral("config.ini")));
    QTest::qWait(300);
    w.BigWindow_small_text_edit->setText(QStringLiteral("small"));
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 0);

    QByteArray file = read_bytes(QStringLiteral("config.ini"));
    for (const QByteArray &line : edited.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray key = line.left(line.indexOf('=') + 1);
        const qsizetype at = file.indexOf("\n" + key) + 1;
        file = file.left(at) + line + file.mid(file.indexOf('\n', at));
    }
    if (how == QLatin1String("rename")) {
        write_bytes(QStringLiteral("config.ini.swp"), file);
        QVERIFY(::rename("config.ini.swp", "config.ini") == 0);
    } else {
        write_bytes(QStringLiteral("config.ini"), file);
    }
    QTest::qWait(300); // still for longer than the settle time

    w.SmallWindow_text_edit->setText(QStringLiteral("page"));
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 1);
    QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("17"));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("page"));
    QCOMPARE(stored_value(QStringLiteral("BigWindow_small_text")), QStringLiteral("small"));
    QCOMPARE(w.border_radius, 17);
    QCOMPARE(w.border_radius_spin->value(), 17);
    QCOMPARE(w.SmallWindow_text_edit->text(), QStringLiteral("page"));
    if (!same_key) {
        QCOMPARE(stored_value(QStringLiteral("BigWindow_text")), QStringLiteral("手改"));
        QCOMPARE(w.BigWindow_text_edit->text(), QStringLiteral("手改"));
    }
    // The save is what the program last wrote: the next change reads nothing.
    w.SmallWindow_text_edit->setText(QStringLiteral("page again"));
    QCOMPARE(count_log(QStringLiteral("INFO"), reread), 1);
    QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("17"));
    QCOMPARE(box_texts(boxes), QStringList());
}

// Another program writes "config.ini" in steps (cut to nothing, then the
// rest a moment later): a change on the page in between waits until the
// file has been still for the settle time, then keeps both.
void tst_file_keeping::config_written_in_steps_is_waited_for()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.SmallWindow_text_edit->setText(QStringLiteral("before"));
    QByteArray edited = read_bytes(QStringLiteral("config.ini"));
    edited.replace("border_radius=10", "border_radius=21");

    QFile writer(QStringLiteral("config.ini"));
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w.SmallWindow_text_edit->setText(QStringLiteral("during"));
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), QByteArray()); // the save waits
    QTimer::singleShot(100, &w, [&] {
        writer.write(edited);
        writer.close();
    });
    QTRY_COMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("during"));
    QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("21"));
    QCOMPARE(w.border_radius, 21);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件已更改，已重新读取！")), 1);
    QCOMPARE(general_keys(read_bytes(QStringLiteral("config.ini"))).size(), config_key_count);
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::timelist_written_in_steps_is_waited_for_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("written"); // by the other program
    QTest::addColumn<QByteArray>("result");  // "" for the other program's bytes, the edit failed

    const QByteArray four = "09:00:00\n10:00:00\n11:00:00\n12:00:00\n";
    QTest::newRow("cut to nothing, the rest a moment later")
        << "cut" << QByteArray("# generated\n10:00:00\n11:00:00\n")
        << QByteArray("# generated\n09:30:00\n10:00:00\n11:00:00\n");
    // The report: four lines 0.4 s apart, "添加" 0.1 s after the start. The
    // writer here is driven line by line, the settle time passed by hand.
    QTest::newRow("four lines apart, the edit after the first")
        << "lines" << four << QByteArray("09:00:00\n09:30:00\n10:00:00\n11:00:00\n12:00:00\n");
    QTest::newRow("another process, fed line by line")
        << "process" << four << QByteArray("09:00:00\n09:30:00\n10:00:00\n11:00:00\n12:00:00\n");
    QTest::newRow("changed between the read and the replacement")
        << "changed" << QByteArray("# new\n10:00:00\n") << QByteArray("# new\n09:30:00\n10:00:00\n");
    QTest::newRow("opened for writing between the check and the replacement")
        << "overtaken" << QByteArray("07:00:00\n11:00:00\n") << QByteArray("07:00:00\n09:30:00\n11:00:00\n");
    QTest::newRow("held open for writing past the wait") << "held" << QByteArray("10:00:00\n") << QByteArray();
}

// Another program writes "timelist" while "添加" is pressed on the page. No
// edit replaces the file while it is still being written (held open for
// writing, or changed less than the settle time ago); the edit is made on
// what the other program left, also when the file changed between the read
// and the replacement, or when that program wrote into the file the
// replacement took the place of. "时间列表写入成功！" comes only once the file
// holds both; an edit that waited too long fails and says so.
void tst_file_keeping::timelist_written_in_steps_is_waited_for()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, result);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    qint64 ms = 1000;
    w.monotonic_clock = [&ms] {
        return ms;
    };
    const QString success = QStringLiteral("时间列表写入成功！");
    const QList<QByteArray> lines = written.split('\n').mid(0, written.count('\n'));
    const auto add = [&w] {
        w.time_edit->setText(QStringLiteral("09:30:00"));
        w.add_time_button->click();
    };
    // The settle time passes while the other program still writes: the edit
    // waits on.
    // Written longer than the settle time ago (0.4 s apart, as in the
    // report): only that the file is held open for writing keeps the edit
    // waiting.
    const auto settled_still_waiting = [&w, &success](const QByteArray &on_disk) {
        make_old(QStringLiteral("timelist"));
        w.timelist_keeper->settle->stop();
        w.timelist_keeper->settled();
        QCOMPARE(read_bytes(QStringLiteral("timelist")), on_disk);
        QCOMPARE(count_log(QStringLiteral("INFO"), success), 0);
        QCOMPARE(w.timelist_keeper->pending.size(), 1);
    };

    QFile writer(QStringLiteral("timelist"));
    QProcess process;
    if (how == QLatin1String("cut")) {
        // As `generate > timelist` does: cut to nothing, then the lines
        // through the same open file a moment later.
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        add();
        QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray()); // the edit waits
        QCOMPARE(list_texts(w), QStringList{QStringLiteral("08:00:00")});
        QCOMPARE(list_texts(w), ringing_times(w));
        QTimer::singleShot(100, &w, [&] {
            writer.write(written);
            writer.close();
        });
    } else if (how == QLatin1String("lines") || how == QLatin1String("held")) {
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(writer.write(lines.first() + '\n') > 0 && writer.flush());
        add();
        QByteArray so_far = lines.first() + '\n';
        if (how == QLatin1String("held")) {
            settled_still_waiting(so_far);
            // Ten seconds of waiting: the edit fails, the other program's
            // bytes stay.
            ms += 10000;
            w.timelist_keeper->settle->stop();
            w.timelist_keeper->settled();
            QVERIFY(w.timelist_keeper->pending.isEmpty());
            QCOMPARE(box_texts(boxes), QStringList{QStringLiteral("错误|时间列表正被其他程序写入，修改未保存")});
            QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("时间列表正被其他程序写入，修改未保存")), 1);
            boxes.boxes.clear();
        } else {
            for (const QByteArray &line : lines.mid(1)) {
                settled_still_waiting(so_far);
                QVERIFY(writer.write(line + '\n') > 0 && writer.flush());
                so_far += line + '\n';
            }
        }
        writer.close();
    } else if (how == QLatin1String("process")) {
        // Its own open file, cut at its start; a line written as it is fed.
        process.setWorkingDirectory(QDir::currentPath());
        process.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec 3>timelist; while IFS= read -r line; do printf '%s\\n' \"$line\" >&3; done")});
        QVERIFY(process.waitForStarted());
        QByteArray so_far;
        for (const QByteArray &line : lines) {
            process.write(line + '\n');
            so_far += line + '\n';
            QTRY_COMPARE(read_bytes(QStringLiteral("timelist")), so_far);
            if (line == lines.first())
                add();
            settled_still_waiting(so_far);
        }
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
    } else if (how == QLatin1String("changed")) {
        // Between the edit's read and its replacement (the new bytes are on
        // disk beside the file), another program writes the file whole.
        bool wrote = false;
        set_write_step_seam([&](const char *step) {
            if (!wrote && QByteArray(step) == "sync file") {
                wrote = true;
                write_bytes(QStringLiteral("timelist"), written);
            }
        });
        add();
        set_write_step_seam(nullptr);
        QVERIFY(wrote);
        QCOMPARE(count_log(QStringLiteral("INFO"), success), 0); // made again once the file is still
    } else if (how == QLatin1String("overtaken")) {
        // After the check and before the replacement, another program opens
        // the file, cuts it and writes; it goes on writing into the file the
        // replacement took the place of.
        bool opened = false;
        set_replace_checked_seam([&](const QString &) {
            if (opened)
                return;
            opened = writer.open(QIODevice::WriteOnly | QIODevice::Truncate);
            writer.write(lines.first() + '\n');
            writer.flush();
        });
        add();
        set_replace_checked_seam(nullptr);
        QVERIFY(opened);
        // The edit on what was there is on disk, and is no success yet.
        QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00:00\n09:30:00\n"));
        QCOMPARE(count_log(QStringLiteral("INFO"), success), 0);
        settled_still_waiting("08:00:00\n09:30:00\n");
        for (const QByteArray &line : lines.mid(1))
            QVERIFY(writer.write(line + '\n') > 0 && writer.flush());
        writer.close();
    }

    const QByteArray expected = result.isEmpty() ? written : result;
    QTRY_COMPARE(read_bytes(QStringLiteral("timelist")), expected);
    if (!result.isEmpty()) {
        QTRY_VERIFY(w.timelist_keeper->pending.isEmpty());
        QCOMPARE(list_texts(w), listed_texts(expected));
        QCOMPARE(w.timelist_list->currentItem()->text(), QStringLiteral("09:30:00"));
    }
    QCOMPARE(count_log(QStringLiteral("INFO"), success), result.isEmpty() ? 0 : 1);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), expected);
    QCOMPARE(box_texts(boxes), QStringList());
    // Once the other program is done, the page lists what rings.
    QTRY_COMPARE(list_texts(w), listed_texts(expected));
    QCOMPARE(list_texts(w), ringing_times(w));
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
}

// --- encodings ---------------------------------------------------------------

void tst_file_keeping::timelist_encodings_round_trip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("times"); // of the lines, "invalid" for a note

    const QString text = QStringLiteral("08:00:00\r\n备注 \U0001F600\r\n12:30\n");
    const QStringList times{QStringLiteral("08:00:00"), QStringLiteral("invalid"), QStringLiteral("12:30:00")};
    QTest::newRow("plain") << encoded(text, QStringLiteral("plain")) << int(TextEncoding::Bytes) << times;
    QTest::newRow("UTF-8 BOM") << encoded(text, QStringLiteral("UTF-8 BOM")) << int(TextEncoding::Utf8Bom) << times;
    QTest::newRow("UTF-16LE") << encoded(text, QStringLiteral("UTF-16LE")) << int(TextEncoding::Utf16Le) << times;
    QTest::newRow("UTF-16BE") << encoded(text, QStringLiteral("UTF-16BE")) << int(TextEncoding::Utf16Be) << times;
    QTest::newRow("UTF-16LE, a lone surrogate")
        << encoded(QStringLiteral("07:00:00\n") + QChar(0xdc00) + QStringLiteral("x\n"), QStringLiteral("UTF-16LE"))
        << int(TextEncoding::Utf16Le) << QStringList{QStringLiteral("07:00:00"), QStringLiteral("invalid")};
    // ASCII lines after FF FE or FE FF, of an even size: their UTF-16 reading
    // holds no time, the bytes as they stand do.
    QTest::newRow("FF FE before ASCII times, an even size: bytes")
        << QByteArray("\xff\xfe\n12:30\n13:00:00\n") << int(TextEncoding::Bytes)
        << QStringList{QStringLiteral("invalid"), QStringLiteral("12:30:00"), QStringLiteral("13:00:00")};
    QTest::newRow("FE FF before ASCII times, an even size: bytes")
        << QByteArray("\xfe\xff\r\n07:00:00\r\n") << int(TextEncoding::Bytes)
        << QStringList{QStringLiteral("invalid"), QStringLiteral("07:00:00")};
    QTest::newRow("UTF-16LE of notes only: UTF-16")
        << encoded(QStringLiteral("备注\r\nnote\r\n"), QStringLiteral("UTF-16LE")) << int(TextEncoding::Utf16Le)
        << QStringList{QStringLiteral("invalid"), QStringLiteral("invalid")};
    QTest::newRow("UTF-16 mark on an odd size: bytes")
        << QByteArray("\xff\xfe"
                      "0\0"
                      "8\0"
                      "\n",
                      7)
        << int(TextEncoding::Bytes) << QStringList{QStringLiteral("invalid")};
}

// The text the lines are cut from, and back to the same bytes.
void tst_file_keeping::timelist_encodings_round_trip()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(QStringList, times);

    const TextEncoding e = timelist_encoding_of(file);
    QCOMPARE(int(e), encoding);
    const QByteArray text = text_of_file(file, e);
    QCOMPARE(time_texts(times_of(split_lines(text))), times);
    QCOMPARE(file_of_text(text, e), file);

    // Any bytes after each mark come back as they were.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray tail(2 * random.bounded(40), '\0');
        for (char &c : tail)
            c = char(random.bounded(256));
        for (const QByteArray &mark : {QByteArray("\xef\xbb\xbf"), QByteArray("\xff\xfe"), QByteArray("\xfe\xff")}) {
            const QByteArray bytes = mark + tail;
            const TextEncoding form = timelist_encoding_of(bytes);
            QVERIFY(form != TextEncoding::Bytes);
            QCOMPARE(file_of_text(text_of_file(bytes, form), form), bytes);
        }
    }
}

void tst_file_keeping::encoded_timelist_is_read_and_edited_data()
{
    QTest::addColumn<QString>("form");
    for (const char *form : {"UTF-8 BOM", "UTF-16LE", "UTF-16BE"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

// The first line after a byte order mark is a time; an edit on the page
// writes the file in its own encoding, with its mark, every other line as
// it was.
void tst_file_keeping::encoded_timelist_is_read_and_edited()
{
    QFETCH(QString, form);
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), encoded(QStringLiteral("08:00:00\r\n# 早读\r\n12:00:00\r\n"), form));
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    QCOMPARE(time_texts(w.timelist), (QStringList{"08:00:00", "invalid", "12:00:00"}));
    QCOMPARE(list_texts(w), (QStringList{"08:00:00", "12:00:00"}));
    QCOMPARE(count_log_containing(QStringLiteral("无法识别")), 1); // the note only

    // The first time added again is chosen, not written twice.
    const QByteArray before = read_bytes(QStringLiteral("timelist"));
    w.time_edit->setText(QStringLiteral("08:00:00"));
    w.add_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), before);

    w.time_edit->setText(QStringLiteral("09:30:00"));
    w.add_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")),
             encoded(QStringLiteral("08:00:00\r\n09:30:00\r\n# 早读\r\n12:00:00\r\n"), form));
    w.timelist_list->setCurrentRow(0);
    w.remove_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")),
             encoded(QStringLiteral("09:30:00\r\n# 早读\r\n12:00:00\r\n"), form));
    QCOMPARE(list_texts(w), (QStringList{"09:30:00", "12:00:00"}));
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::timelist_keeps_its_encoding_and_line_ends_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edit"); // "+hh:mm:ss" added, "-hh:mm:ss" removed on the page
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("times"); // of the lines written, "invalid" for a note
    QTest::addColumn<int>("encoding");      // after the edit and Refresh

    const QStringList invalid_1230_1300{QStringLiteral("invalid"), QStringLiteral("12:30:00"),
                                        QStringLiteral("13:00:00")};
    // 9 bytes, read as bytes (a UTF-16 mark on an odd size): the added time
    // makes 18.
    QTest::newRow("FF FE on bytes, a time added makes the size even")
        << QByteArray("\xff\xfe\n12:30\n") << "+13:00:00" << QByteArray("\xff\xfe\n12:30\n13:00:00\n")
        << invalid_1230_1300 << int(TextEncoding::Bytes);
    QTest::newRow("FE FF on bytes, a time added makes the size even")
        << QByteArray("\xfe\xff\n12:30\n") << "+13:00:00" << QByteArray("\xfe\xff\n12:30\n13:00:00\n")
        << invalid_1230_1300 << int(TextEncoding::Bytes);
    QTest::newRow("FF FE on bytes, a time removed makes the size even")
        << QByteArray("\xff\xfe\n12:30\n08:00:00\n13:00:00\n") << "-08:00:00"
        << QByteArray("\xff\xfe\n12:30\n13:00:00\n") << invalid_1230_1300 << int(TextEncoding::Bytes);
    // Nothing but notes left: only the encoding decided at the read keeps it.
    QTest::newRow("FF FE on bytes, the last time removed")
        << QByteArray("\xff\xfe\nnote\n12:00:00\n") << "-12:00:00" << QByteArray("\xff\xfe\nnote\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("invalid")} << int(TextEncoding::Bytes);
    // A CR line end, the time, a blank line: without the time, the CR and the
    // blank line's LF would read as one CR LF.
    QTest::newRow("a time removed between a CR and a blank line")
        << QByteArray("note\r12:00:00\n\n13:00:00\n") << "-12:00:00" << QByteArray("note\r\n\n13:00:00\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("invalid"), QStringLiteral("13:00:00")}
        << int(TextEncoding::Bytes);
    QTest::newRow("a time removed between a CR and a blank CR LF line")
        << QByteArray("note\r12:00:00\n\r\n") << "-12:00:00" << QByteArray("note\r\r\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("invalid")} << int(TextEncoding::Bytes);
    QTest::newRow("UTF-16LE, a time removed between a CR and a blank line")
        << encoded(QStringLiteral("备注\r12:00:00\n\n13:00:00\n"), QStringLiteral("UTF-16LE")) << "-12:00:00"
        << encoded(QStringLiteral("备注\r\n\n13:00:00\n"), QStringLiteral("UTF-16LE"))
        << QStringList{QStringLiteral("invalid"), QStringLiteral("invalid"), QStringLiteral("13:00:00")}
        << int(TextEncoding::Utf16Le);
    // The new line takes the file's first line end, a CR, and stands before
    // a blank line.
    QTest::newRow("a time added with a CR line end before a blank line")
        << QByteArray("a\r08:00:00\n\n") << "+09:00:00" << QByteArray("a\r08:00:00\n09:00:00\r\n\n")
        << QStringList{QStringLiteral("invalid"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"),
                       QStringLiteral("invalid")}
        << int(TextEncoding::Bytes);
}

// An edit on the page writes the file in the encoding it was read in, every
// line with its own line end; Refresh and a new start read the same lines.
void tst_file_keeping::timelist_keeps_its_encoding_and_line_ends()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edit);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, times);
    QFETCH(int, encoding);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), file);
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    const QString time = edit.mid(1);
    if (edit.startsWith(QLatin1Char('+'))) {
        w.time_edit->setText(time);
        w.add_time_button->click();
    } else {
        const QList<QListWidgetItem *> items = w.timelist_list->findItems(time, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        w.timelist_list->setCurrentItem(items.first());
        w.remove_time_button->click();
    }
    QCOMPARE(read_bytes(QStringLiteral("timelist")), written);
    QCOMPARE(time_texts(w.timelist), times);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表写入成功！")), 1);

    w.refresh_action->trigger();
    QCOMPARE(int(w.timelist_file.encoding), encoding);
    QCOMPARE(time_texts(w.timelist), times);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), written);
    // The valid times are what a new start rings too.
    Vorlix2 again;
    QStringList valid = times;
    valid.removeAll(QStringLiteral("invalid"));
    QStringList again_valid = time_texts(again.timelist);
    again_valid.removeAll(QStringLiteral("invalid"));
    QCOMPARE(again_valid, valid);
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::utf16_config_is_read_as_text_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString text = QStringLiteral("[General]\r\nis_show_BigWindow=false\r\nSmallWindow_text=距高考 ; 注\r\n"
                                        "border_radius=12\r\n");
    QTest::newRow("UTF-16LE") << utf16_file(text, false);
    QTest::newRow("UTF-16BE") << utf16_file(text, true);
    QTest::newRow("UTF-16LE without its mark") << utf16_file(text, false).mid(2);
}

// Read as text (the next save writes UTF-8, as every save does).
void tst_file_keeping::utf16_config_is_read_as_text()
{
    QFETCH(QByteArray, file);
    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), file);
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    QCOMPARE(w.SmallWindow_text, QStringLiteral("距高考"));
    QCOMPARE(w.border_radius, 12);
    QCOMPARE(w.is_show_BigWindow, false);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 1);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), file);

    w.BigWindow_text_edit->setText(QStringLiteral("改"));
    const QByteArray saved = read_bytes(QStringLiteral("config.ini"));
    QVERIFY(!saved.contains('\0'));
    // Now in UTF-8, the line as the user wrote it, its comment too.
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("距高考 ; 注"));
    QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("12"));
    QCOMPARE(stored_value(QStringLiteral("BigWindow_text")), QStringLiteral("改"));
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::byte_order_mark_in_a_value_is_kept_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // the member; a list joined by '|'

    const QString mark(QChar(0xfeff));
    QTest::newRow("first in a text") << QByteArray("SmallWindow_text=\xef\xbb\xbf"
                                                   "abc")
                                     << "SmallWindow_text" << mark + QStringLiteral("abc");
    QTest::newRow("after a quote") << QByteArray("SmallWindow_text=\"\xef\xbb\xbf"
                                                 "a, b\"")
                                   << "SmallWindow_text" << mark + QStringLiteral("a, b");
    QTest::newRow("after a comma") << QByteArray("LanguageCodeList=zh-CN, \xef\xbb\xbf"
                                                 "en")
                                   << "LanguageCodeList" << QStringLiteral("zh-CN|") + mark + QStringLiteral("en");
    QTest::newRow("after an escape") << QByteArray("BigWindow_text=x\\t\xef\xbb\xbf"
                                                   "y")
                                     << "BigWindow_text" << QStringLiteral("x\t") + mark + QStringLiteral("y");
}

// U+FEFF is a character of the text wherever it stands in a value; only the
// file's own mark, before everything, is no text.
void tst_file_keeping::byte_order_mark_in_a_value_is_kept()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, value);

    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), "\xef\xbb\xbf[General]\nis_show_BigWindow=false\n" + line + "\n");
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    const auto member = [&key](const Vorlix2 &w) {
        if (key == QLatin1String("SmallWindow_text"))
            return w.SmallWindow_text;
        if (key == QLatin1String("BigWindow_text"))
            return w.BigWindow_text;
        return w.LanguageCodeList.join(QLatin1Char('|'));
    };
    QByteArray saved;
    {
        Vorlix2 w;
        QCOMPARE(member(w), value);
        QCOMPARE(w.is_show_BigWindow, false);
        w.save_config();
        saved = read_bytes(QStringLiteral("config.ini"));
    }
    Vorlix2 again;
    QCOMPARE(member(again), value);
    again.save_config();
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved);
}

// --- links, modes, attributes ------------------------------------------------

namespace {

// Saves "config.ini" (a settings change) or edits "timelist" (a time added)
// through the page; true when no box was shown.
bool save_through_the_page(Vorlix2 &w, const QString &file, MessageBoxCatcher &boxes, const QString &text)
{
    boxes.boxes.clear();
    if (file == QLatin1String("config.ini")) {
        w.SmallWindow_text_edit->setText(text);
    } else {
        w.time_edit->setText(text);
        w.add_time_button->click();
    }
    return boxes.boxes.isEmpty();
}

} // namespace

void tst_file_keeping::link_chains_lead_to_the_last_file_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("links"); // "name -> target", made in this order; the last target is a file
    QTest::addColumn<bool>("written");

    for (const char *file : {"config.ini", "timelist"}) {
        const QString f = QString::fromLatin1(file);
        QTest::addRow("%s -> ../stow/%s -> ../dotfiles/%s", file, file, file)
            << f
            << QStringList{QStringLiteral("stow/%1 -> ../dotfiles/%1").arg(f),
                           QStringLiteral("work/%1 -> ../stow/%1").arg(f)}
            << true;
        QTest::addRow("%s: an absolute link to a relative one", file)
            << f
            << QStringList{QStringLiteral("stow/%1 -> ../dotfiles/%1").arg(f),
                           QStringLiteral("work/%1 -> ABS/stow/%1").arg(f)}
            << true;
        QTest::addRow("%s: a loop", file) << f
                                          << QStringList{QStringLiteral("work/a -> b"), QStringLiteral("work/b -> a"),
                                                         QStringLiteral("work/%1 -> a").arg(f)}
                                          << false;
        QStringList chain{QStringLiteral("work/l0 -> ../dotfiles/%1").arg(f)};
        for (int i = 1; i <= max_link_hops; ++i)
            chain.append(QStringLiteral("work/l%1 -> l%2").arg(i).arg(i - 1));
        chain.append(QStringLiteral("work/%1 -> l%2").arg(f).arg(max_link_hops));
        QTest::addRow("%s: a chain longer than the limit", file) << f << chain << false;
    }
}

// The file at the end of the chain gets the new text; every link stays the
// link it was. A loop or a chain past the limit is refused, and says so.
void tst_file_keeping::link_chains_lead_to_the_last_file()
{
    QFETCH(QString, file);
    QFETCH(QStringList, links);
    QFETCH(bool, written);

    TempWorkDir root;
    for (const char *folder : {"work", "stow", "dotfiles"})
        QVERIFY(QDir().mkdir(QString::fromLatin1(folder)));
    QDir::setCurrent(root.file(QStringLiteral("work")));
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    QVERIFY(QFile::rename(file, root.file(QStringLiteral("dotfiles/") + file)));
    for (const QString &link : links) {
        const QString name = root.file(link.section(QStringLiteral(" -> "), 0, 0));
        QString target = link.section(QStringLiteral(" -> "), 1);
        target.replace(QStringLiteral("ABS"), root.path());
        QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0,
                 qPrintable(link));
    }
    const QString real = root.file(QStringLiteral("dotfiles/") + file);
    const QByteArray before = read_bytes(real);
    const auto links_as_made = [&] {
        for (const QString &link : links) {
            const QString name = root.file(link.section(QStringLiteral(" -> "), 0, 0));
            QString target = link.section(QStringLiteral(" -> "), 1);
            target.replace(QStringLiteral("ABS"), root.path());
            char buffer[4096];
            const ssize_t n = ::readlink(QFile::encodeName(name).constData(), buffer, sizeof buffer);
            if (n < 0 || QString::fromUtf8(buffer, int(n)) != target)
                return false;
        }
        return true;
    };

    // A link that leads nowhere is no file: a start without "config.ini"
    // says that it cannot keep one here, an edit that "timelist" cannot be
    // written.
    MessageBoxCatcher boxes;
    {
        Vorlix2 w;
        w.layout_settings_page();
        const bool quiet_start = boxes.boxes.isEmpty();
        const bool quiet = save_through_the_page(w, file, boxes,
                                                 file == QLatin1String("config.ini") ? QStringLiteral("经由链接")
                                                                                     : QStringLiteral("09:00:00"));
        QCOMPARE(quiet_start && quiet, written);
    }
    QVERIFY(links_as_made());
    QCOMPARE(entries_in(root.file(QStringLiteral("stow"))).filter(QStringLiteral(".vorlix-new-")), QStringList());
    QCOMPARE(entries_in(root.file(QStringLiteral("dotfiles"))), QStringList{file});
    if (!written) {
        QCOMPARE(read_bytes(real), before);
        return;
    }
    const QByteArray after = read_bytes(real);
    if (file == QLatin1String("config.ini"))
        QVERIFY(after.contains("SmallWindow_text=\xe7\xbb\x8f\xe7\x94\xb1\xe9\x93\xbe\xe6\x8e\xa5\n")); // 经由链接
    else
        QCOMPARE(after, QByteArray("09:00:00\n12:00:00\n"));
}

void tst_file_keeping::modes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("box"); // "" when the save goes through

    for (const char *file : {"config.ini", "timelist"}) {
        const bool config = QLatin1String(file) == QLatin1String("config.ini");
        const QString refused =
            config ? QStringLiteral("错误|配置文件写入失败<br>错误代码：1")
                   : QStringLiteral("错误|时间列表写入失败<br>错误代码：%1").arg(int(QFileDevice::PermissionsError));
        QTest::addRow("%s 0444", file) << file << 0444 << refused;
        QTest::addRow("%s 0400", file) << file << 0400 << refused;
        QTest::addRow("%s 0644", file) << file << 0644 << QString();
        QTest::addRow("%s 0640", file) << file << 0640 << QString();
        QTest::addRow("%s 0600", file) << file << 0600 << QString();
        QTest::addRow("%s 0664", file) << file << 0664 << QString();
    }
}

// A read-only file is refused alike for both files, by root too: the box and
// the ERROR line, the bytes and the mode as they were. A writable one keeps
// its mode.
void tst_file_keeping::modes()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QString, box);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
    const QByteArray before = read_bytes(file);

    save_through_the_page(w, file, boxes,
                          file == QLatin1String("config.ini") ? QStringLiteral("x") : QStringLiteral("09:00:00"));
    QTest::qWait(20);
    QCOMPARE(box_texts(boxes), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(int(mode_of(file)), mode);
    if (box.isEmpty()) {
        QVERIFY(read_bytes(file) != before);
    } else {
        QCOMPARE(read_bytes(file), before);
        QCOMPARE(count_log(QStringLiteral("ERROR"),
                           box.section(QLatin1Char('|'), 1).replace(QStringLiteral("<br>"), QStringLiteral("，"))),
                 1);
    }
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
}

void tst_file_keeping::owner_group_acl_and_attributes_are_kept_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("in_place"); // the write seam's file system that cannot give them to a new file

    for (const char *file : {"config.ini", "timelist"})
        for (const char *what : {"group", "extended attribute", "ACL entry"})
            for (const bool in_place : {false, true})
                QTest::addRow("%s, %s%s", file, what, in_place ? ", written in place" : "")
                    << QString::fromLatin1(file) << QString::fromLatin1(what) << in_place;
}

// What the old file had besides its bytes, the new one has: given to the new
// file before the rename, or, where it cannot be, the file written in place
// (same inode) after a copy of it that is gone again.
void tst_file_keeping::owner_group_acl_and_attributes_are_kept()
{
    QFETCH(QString, file);
    QFETCH(QString, what);
    QFETCH(bool, in_place);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    const QByteArray path = QFile::encodeName(file);
    gid_t group = 0;
    QByteArray value;
    const char *attribute = nullptr;
    if (what == QLatin1String("group")) {
        // Root gives any group; a user one of the groups they are in.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        group = ::geteuid() == 0 ? 4242 : gid_t(-1);
        for (int i = 0; group == gid_t(-1) && i < count; ++i)
            if (groups[i] != ::getegid())
                group = groups[i];
        if (group == gid_t(-1))
            QSKIP("this user is in no group besides the primary one");
        QVERIFY(::chown(path.constData(), uid_t(-1), group) == 0);
    } else {
        attribute = what == QLatin1String("ACL entry") ? "system.posix_acl_access" : "user.vorlix.note";
        value = what == QLatin1String("ACL entry") ? acl_with_user(::geteuid() + 1000) : QByteArray("kept");
        if (::setxattr(path.constData(), attribute, value.constData(), size_t(value.size()), 0) != 0)
            QSKIP(
                qPrintable(QStringLiteral("this file system takes no %1 here: %2").arg(what, qt_error_string(errno))));
    }
    const ino_t inode = inode_of(file);
    std::optional<ScopedWriteRoom> room;
    if (in_place)
        room.emplace(WriteRoom{true, -1, false});
    WriteSteps steps;
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    const QByteArray before = read_bytes(file);
    QVERIFY(save_through_the_page(
        w, file, boxes, file == QLatin1String("config.ini") ? QStringLiteral("x") : QStringLiteral("09:00:00")));

    QVERIFY(read_bytes(file) != before);
    QCOMPARE(steps.steps.contains(QStringLiteral("write in place")), in_place);
    QCOMPARE(inode_of(file) == inode, in_place);
    if (attribute)
        QCOMPARE(xattr_of(file, attribute), value);
    struct stat info;
    QVERIFY(::stat(path.constData(), &info) == 0);
    if (group)
        QCOMPARE(info.st_gid, group);
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
}

// The new file reaches the disk before it is renamed over the old one, and
// the folder after.
void tst_file_keeping::writes_are_synced_around_the_rename()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    WriteSteps steps;
    w.SmallWindow_text_edit->setText(QStringLiteral("synced"));
    w.time_edit->setText(QStringLiteral("09:00:00"));
    w.add_time_button->click();
    const QStringList one{QStringLiteral("made scratch"), QStringLiteral("sync file"), QStringLiteral("rename"),
                          QStringLiteral("sync folder")};
    QCOMPARE(steps.steps, one + one);
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::scratch_file_is_never_readable_by_more_users_data()
{
    QTest::addColumn<int>("mode"); // the old file's; -1: no old file
    for (const int mode : {0600, 0640, 0644, 0660, 0664})
        QTest::addRow("old file %o", mode) << mode;
    QTest::newRow("no old file") << -1;
}

// The scratch file is made with the old file's permissions (as far as the
// umask lets them through), never first readable by everyone: what the old
// file kept from other users, the new one keeps from its first moment.
void tst_file_keeping::scratch_file_is_never_readable_by_more_users()
{
    QFETCH(int, mode);
    TempWorkDir dir;
    const QString name = QStringLiteral("timelist");
    if (mode >= 0) {
        write_bytes(name, "12:00:00\n");
        QVERIFY(::chmod("timelist", mode_t(mode)) == 0);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t made = mode_t(-1);
    set_write_step_seam([&made](const char *step) {
        if (qstrcmp(step, "made scratch") != 0)
            return;
        const QStringList scratch = entries_in(QStringLiteral(".")).filter(QStringLiteral(".vorlix-new-"));
        if (scratch.size() == 1)
            made = mode_of(scratch.first());
    });
    const QFileDevice::FileError error = write_file_whole(name, "09:00:00\n");
    set_write_step_seam(nullptr);
    QCOMPARE(error, QFileDevice::NoError);
    const mode_t expected = mode >= 0 ? mode_t(mode) & ~mask : 0666 & ~mask;
    QCOMPARE(int(made), int(expected));
    QCOMPARE(int(mode_of(name)), mode >= 0 ? mode : int(0666 & ~mask));
    QCOMPARE(read_bytes(name), QByteArray("09:00:00\n"));
}

void tst_file_keeping::written_in_place_where_the_folder_takes_no_new_file_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("seam"); // the write seam's folder, or a real folder the user may not write to
    for (const char *file : {"config.ini", "timelist"})
        for (const bool seam : {true, false})
            QTest::addRow("%s, %s", file, seam ? "the write seam's read-only folder" : "a real read-only folder")
                << QString::fromLatin1(file) << seam;
}

// A writable file in a folder that takes no new file (one an administrator
// set up) is saved all the same: written in place, the same file (inode),
// every step on disk, no box, no other file left. A real folder is tested as
// an ordinary user: in this process for one, as "nobody" in a child process
// for root (whom no folder refuses).
void tst_file_keeping::written_in_place_where_the_folder_takes_no_new_file()
{
    QFETCH(QString, file);
    QFETCH(bool, seam);
    const bool config = file == QLatin1String("config.ini");
    const bool as_nobody = !seam && ::geteuid() == 0;

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    write_bytes(QStringLiteral("Vorlix.log"), "");
    const ino_t inode = inode_of(file);
    const QByteArray path = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(dir.path());
    if (as_nobody) {
        // The files are nobody's, the folder is root's: nobody may write the
        // files and make nothing beside them.
        for (const char *name : {"config.ini", "timelist", "Vorlix.log"})
            QVERIFY(::chown(name, 65534, 65534) == 0);
        QVERIFY(::chmod(folder.constData(), 0755) == 0);
        QByteArray bytes = read_bytes(file);
        bytes += config ? QByteArray("SmallWindow_text=nobody\n") : QByteArray("09:00:00\n");
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            const int fd = ::open("probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0)
                ::_exit(101); // the folder took a new file after all
            ::_exit(int(write_file_whole(file, bytes)));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), int(QFileDevice::NoError));
        QCOMPARE(read_bytes(file), bytes);
    } else {
        std::optional<ScopedWriteRoom> room;
        if (seam)
            room.emplace(ScopedWriteRoom::read_only_folder());
        else
            QVERIFY(::chmod(folder.constData(), 0555) == 0);
        MessageBoxCatcher boxes;
        Vorlix2 w;
        w.layout_settings_page();
        WriteSteps steps;
        const bool quiet =
            save_through_the_page(w, file, boxes, config ? QStringLiteral("原地") : QStringLiteral("09:00:00"));
        ::chmod(folder.constData(), 0755);
        QVERIFY2(quiet, qPrintable(box_texts(boxes).join(QLatin1Char('\n'))));
        QCOMPARE(steps.steps, (QStringList{QStringLiteral("write record"), QStringLiteral("sync record"),
                                           QStringLiteral("write in place"), QStringLiteral("sync file")}));
        if (config)
            QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("原地"));
        else
            QCOMPARE(read_bytes(file), QByteArray("09:00:00\n12:00:00\n"));
        QCOMPARE(count_log(QStringLiteral("INFO"),
                           config ? QStringLiteral("配置文件写入成功！") : QStringLiteral("时间列表写入成功！")),
                 1);
    }
    QCOMPARE(inode_of(file), inode);
    QVERIFY(find_interrupted_write(read_bytes(file)).state == InterruptedWrite::State::None);
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
}

void tst_file_keeping::a_failed_write_in_place_keeps_the_old_bytes_data()
{
    QTest::addColumn<qint64>("room"); // bytes that fit behind the old end; -1: no limit
    QTest::addColumn<bool>("file_writable");
    QTest::addColumn<int>("error");

    QTest::newRow("no room at all") << qint64(0) << true << int(QFileDevice::WriteError);
    QTest::newRow("room for half the record") << qint64(60) << true << int(QFileDevice::WriteError);
    QTest::newRow("a read-only file system") << qint64(-1) << false << int(QFileDevice::OpenError);
}

// A write in place that cannot finish leaves the old bytes as they were, and
// nothing behind them: the same size, no record.
void tst_file_keeping::a_failed_write_in_place_keeps_the_old_bytes()
{
    QFETCH(qint64, room);
    QFETCH(bool, file_writable);
    QFETCH(int, error);

    TempWorkDir dir;
    const QByteArray old = "08:00:00\n# my note\n";
    write_bytes(QStringLiteral("timelist"), old);
    WriteRoom limits = ScopedWriteRoom::read_only_folder();
    limits.bytes = room;
    limits.can_write_file = file_writable;
    ScopedWriteRoom scoped(limits);
    QCOMPARE(int(write_file_whole(QStringLiteral("timelist"), "08:00:00\n# my note\n09:00:00\n")), error);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), old);
    QCOMPARE(entries_in(dir.path()), QStringList{QStringLiteral("timelist")});
}

void tst_file_keeping::a_killed_write_in_place_is_ended_at_the_next_start_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("step"); // killed as it reached it
    QTest::addColumn<bool>("longer");  // the new content longer than the old
    QTest::addColumn<QString>("ends"); // old, new
    QTest::addColumn<QString>("note");

    for (const char *file : {"timelist", "countdowns"}) {
        const QString finished = QStringLiteral("INFO|上次运行未写完的文件已写完：") + QLatin1String(file);
        for (const bool longer : {true, false}) {
            const char *size = longer ? "longer" : "shorter";
            QTest::addRow("%s killed before the record, %s", file, size) << file << "write record" << longer << "old"
                                                                         << "";
            QTest::addRow("%s killed with the record on disk, %s", file, size)
                << file << "sync record" << longer << "new" << finished;
            QTest::addRow("%s killed before the old bytes were overwritten, %s", file, size)
                << file << "write in place" << longer << "new" << finished;
            QTest::addRow("%s killed after the end, %s", file, size) << file << "sync file" << longer << "new"
                                                                     << "";
        }
    }
}

// A copy killed at any step of a write in place: the next start (the same
// clean-up main runs) leaves the old file or the new one, whole, and one
// line says what it did.
void tst_file_keeping::a_killed_write_in_place_is_ended_at_the_next_start()
{
    QFETCH(QString, file);
    QFETCH(QString, step);
    QFETCH(bool, longer);
    QFETCH(QString, ends);
    QFETCH(QString, note);

    TempWorkDir dir;
    const bool times = file == QLatin1String("timelist");
    const QByteArray old =
        times ? (longer ? QByteArray("08:00:00\n") : QByteArray("08:00:00\n10:00:00\n# a note of mine\n"))
              : (longer ? QByteArray("2030-01-15 08:00:00\tFinals\n")
                        : QByteArray("2030-01-15 08:00:00\tFinals\n# a note of mine\n"
                                     "2030-06-07 09:00:00\n"));
    const QByteArray fresh = times ? (longer ? QByteArray("08:00:00\n09:00:00\n11:00:00\n") : QByteArray("07:00:00\n"))
                                   : (longer ? QByteArray("2030-01-15 08:00:00\tFinals\n2030-06-07 09:00:00\tGaokao\n")
                                             : QByteArray("2030-06-07 09:00:00\n"));
    write_bytes(file, old);
    ScopedWriteRoom room(ScopedWriteRoom::read_only_folder());
    const QByteArray killed_at = step.toLatin1();
    const pid_t child = ::fork();
    if (child == 0) {
        set_write_step_seam([killed_at](const char *reached) {
            if (killed_at == reached)
                ::raise(SIGKILL);
        });
        write_file_whole(file, fresh);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the write was not killed");

    const QList<FileNote> notes = clean_up_after_killed_copy(QDateTime::currentDateTime());
    QStringList said;
    for (const FileNote &n : notes)
        said.append(n.level + QLatin1Char('|') + n.message);
    QCOMPARE(said, note.isEmpty() ? QStringList() : QStringList{note});
    QCOMPARE(read_bytes(file), ends == QLatin1String("old") ? old : fresh);
    QCOMPARE(entries_in(dir.path()), QStringList{file});
    // Nothing more to do at a later start.
    QCOMPARE(clean_up_after_killed_copy(QDateTime::currentDateTime()).size(), 0);
}

void tst_file_keeping::an_interrupted_write_is_told_by_its_record_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("state"); // none, incomplete, complete
    QTest::addColumn<QByteArray>("ends");

    const QByteArray old = "[General]\nborder_radius=17\n";
    const QByteArray longer = "[General]\nborder_radius=17\nsound_volume=33\n";
    const QByteArray shorter = "[General]\n";
    const auto state_a = [&old](const QByteArray &fresh) {
        // The new bytes' tail behind the old end, then the record.
        QByteArray file = old;
        if (fresh.size() > old.size())
            file += fresh.mid(old.size());
        return file + in_place_record(old.size(), fresh);
    };
    const QByteArray whole_longer = state_a(longer);
    const QByteArray whole_shorter = state_a(shorter);
    QTest::newRow("a user's file") << old << "none" << old;
    QTest::newRow("the record's mark in a user's text")
        << QByteArray(old + QByteArray("\0\x7fvorlix-in-place-write\0", 24) + "more text of mine\n") << "none"
        << QByteArray(old + QByteArray("\0\x7fvorlix-in-place-write\0", 24) + "more text of mine\n");
    QTest::newRow("a record with text after it")
        << QByteArray(whole_longer + "x") << "none" << QByteArray(whole_longer + "x");
    QTest::newRow("the record whole, longer") << whole_longer << "complete" << longer;
    QTest::newRow("the record whole, shorter") << whole_shorter << "complete" << shorter;
    QTest::newRow("the record cut in the middle") << whole_longer.left(whole_longer.size() - 5) << "incomplete" << old;
    QTest::newRow("the record's header cut")
        << whole_shorter.left(old.size() + 40) << "none" << whole_shorter.left(old.size() + 40);
    QTest::newRow("the record whole, a byte of it changed")
        << QByteArray(whole_shorter).replace(whole_shorter.size() - 2, 1, "X") << "incomplete" << old;
    QByteArray front = whole_longer;
    front.replace(0, 12, longer.left(12));
    QTest::newRow("the front half overwritten") << front << "complete" << longer;
    QByteArray front_shorter = whole_shorter;
    front_shorter.replace(0, shorter.size(), shorter);
    QTest::newRow("the front overwritten, not yet cut") << front_shorter << "complete" << shorter;
}

// What a file tells of a write in place, and what the next start makes of it.
void tst_file_keeping::an_interrupted_write_is_told_by_its_record()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, state);
    QFETCH(QByteArray, ends);

    const InterruptedWrite found = find_interrupted_write(file);
    const QString seen = found.state == InterruptedWrite::State::None         ? QStringLiteral("none")
                         : found.state == InterruptedWrite::State::Incomplete ? QStringLiteral("incomplete")
                                                                              : QStringLiteral("complete");
    QCOMPARE(seen, state);
    TempWorkDir dir;
    write_bytes(QStringLiteral("config.ini"), file);
    const QList<FileNote> notes = finish_interrupted_writes({QStringLiteral("config.ini")});
    QCOMPARE(notes.size(), state == QLatin1String("none") ? 0 : 1);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), ends);
}

void tst_file_keeping::stale_scratch_files_are_removed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, link (to a file of the user's), others (a file of another user)
    QTest::addColumn<int>("age");      // seconds between its last change and the start; -1: after the start
    QTest::addColumn<bool>("removed");

    const int hour = 3600;
    const int two_days = 2 * 86400;
    QTest::newRow("config.ini's, from before") << "config.ini.vorlix-new-0123456789abcdef"
                                               << "file" << hour << true;
    QTest::newRow("timelist's, from before") << "timelist.vorlix-new-00000000000000ff"
                                             << "file" << hour << true;
    QTest::newRow("beside the file a link leads to") << "../dotfiles/config.ini.vorlix-new-fedcba9876543210"
                                                     << "file" << hour << true;
    QTest::newRow("made after the start") << "config.ini.vorlix-new-0123456789abcdef"
                                          << "file" << -1 << false;
    QTest::newRow("made 10 s before the start: maybe a write going on") << "config.ini.vorlix-new-0123456789abcdef"
                                                                        << "file" << 10 << false;
    QTest::newRow("15 digits") << "config.ini.vorlix-new-0123456789abcde"
                               << "file" << hour << false;
    QTest::newRow("17 digits") << "config.ini.vorlix-new-0123456789abcdef0"
                               << "file" << hour << false;
    QTest::newRow("capitals") << "config.ini.vorlix-new-0123456789ABCDEF"
                              << "file" << hour << false;
    QTest::newRow("not hexadecimal") << "config.ini.vorlix-new-0123456789abcdeg"
                                     << "file" << hour << false;
    QTest::newRow("a user's config.ini.backup") << "config.ini.backup"
                                                << "file" << two_days << false;
    QTest::newRow("a user's timelist.spring") << "timelist.spring"
                                              << "file" << two_days << false;
    QTest::newRow("a user's timelist.new-term") << "timelist.new-term"
                                                << "file" << two_days << false;
    QTest::newRow("a user's config.ini.new-year") << "config.ini.new-year"
                                                  << "file" << two_days << false;
    QTest::newRow("an earlier version's scratch name") << "config.ini.new-1x3k9"
                                                       << "file" << hour << false;
    QTest::newRow("an earlier version's copy of a write in place") << "timelist.old-1x3k9"
                                                                   << "file" << hour << false;
    QTest::newRow("another file's") << "Vorlix.log.vorlix-new-0123456789abcdef"
                                    << "file" << hour << false;
    QTest::newRow("a link of that name") << "timelist.vorlix-new-0123456789abcdef"
                                         << "link" << hour << false;
    QTest::newRow("another user's file of that name") << "timelist.vorlix-new-0123456789abcdef"
                                                      << "others" << hour << false;
}

// Only what the writes themselves leave is removed: a name of exactly their
// form, a regular file of this user, last changed a minute or more before
// the start; each with one INFO note. Whatever else looks like one stays.
void tst_file_keeping::stale_scratch_files_are_removed()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, age);
    QFETCH(bool, removed);
    if (kind == QLatin1String("others") && ::geteuid() != 0)
        QSKIP("a file of another user is made by chown, which needs root");

    TempWorkDir root;
    QVERIFY(QDir().mkdir(QStringLiteral("work")) && QDir().mkdir(QStringLiteral("dotfiles")));
    QDir::setCurrent(root.file(QStringLiteral("work")));
    write_bytes(QStringLiteral("../dotfiles/config.ini"), "[General]\n");
    QVERIFY(QFile::link(QStringLiteral("../dotfiles/config.ini"), QStringLiteral("config.ini")));
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    write_bytes(QStringLiteral("../dotfiles/notes"), "my notes\n");
    const QByteArray path = QFile::encodeName(name);
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(QStringLiteral("../dotfiles/notes"), name));
    } else {
        write_bytes(name, "half a save");
        if (kind == QLatin1String("others"))
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime started = age < 0 ? now.addSecs(-1) : now;
    if (age >= 0) {
        struct timeval times[2];
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - age;
        times[0].tv_usec = times[1].tv_usec = 0;
        QVERIFY(::lutimes(path.constData(), times) == 0);
    }

    const QList<FileNote> notes =
        remove_stale_scratch_files({QStringLiteral("config.ini"), QStringLiteral("timelist")}, started);
    QStringList said;
    for (const FileNote &note : notes)
        said.append(note.level + QLatin1Char('|') + note.message);
    QCOMPARE(said, removed ? QStringList{QStringLiteral("INFO|已删除上次运行留下的临时文件：") + name} : QStringList());
    struct stat info;
    QCOMPARE(::lstat(path.constData(), &info) == 0, !removed);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), QByteArray("[General]\n"));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n"));
    QCOMPARE(read_bytes(QStringLiteral("../dotfiles/notes")), QByteArray("my notes\n"));
}

// --- languages ---------------------------------------------------------------

// "language=ja" with lang/ja.qm gone for a while: the interface shows zh-CN
// for this run, a WARNING line says why, and every save keeps "ja"; the next
// load with the file back shows Japanese. Choosing another language replaces it.
void tst_file_keeping::missing_translation_keeps_the_configured_language()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    write_quiet_config({{QStringLiteral("language"), QStringLiteral("ja")}});
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    const QString warning = QStringLiteral("语言文件不存在：lang/ja.qm，本次运行界面使用 zh-CN");
    QCOMPARE(w.language_combo->currentText(), QStringLiteral("简体中文（中国大陆）"));
    QCOMPARE(w.language, QStringLiteral("zh-CN"));
    QCOMPARE(w.close_settings_button->text(), QStringLiteral("关闭设置"));
    QCOMPARE(count_log(QStringLiteral("WARNING"), warning), 1);

    w.SmallWindow_text_edit->setText(QStringLiteral("保存一次"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("ja"));

    QVERIFY(plant_translation(QStringLiteral("ja")));
    w.refresh_action->trigger();
    QCOMPARE(w.language, QStringLiteral("ja"));
    QCOMPARE(w.language_combo->currentText(), QStringLiteral("日本語"));
    QVERIFY(w.close_settings_button->text() != QStringLiteral("关闭设置"));
    w.SmallWindow_text_edit->setText(QStringLiteral("再保存"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("ja"));
    QCOMPARE(count_log(QStringLiteral("WARNING"), warning), 1);

    // Gone again, and English chosen on the page: the choice is saved.
    QVERIFY(QFile::remove(QStringLiteral("lang/ja.qm")));
    w.refresh_action->trigger();
    QCOMPARE(count_log(QStringLiteral("WARNING"), warning), 2);
    w.language_combo->setCurrentText(QStringLiteral("English"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("en"));
    QCOMPARE(box_texts(boxes), QStringList());
}

QTEST_MAIN(tst_file_keeping)
#include "tst_file_keeping.moc"
