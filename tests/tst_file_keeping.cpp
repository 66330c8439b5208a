// What the user wrote is kept: "config.ini" made in memory as QSettings
// writes it (no temporary folder needed) and read with its comments as
// QSettings reads them; a file that could not be read is never written over;
// a hand edit made while the program runs is kept through a save, and a file
// another program is still writing is waited for; byte order marks and UTF-16;
// chains of links, read-only files, owner, group, ACL and extended attributes,
// syncs and leftover scratch files; a translation file gone for a while. Each
// case checks the bytes on disk after the action.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include "fixture.h"
#include "persistence/config_format.h"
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
    void timelist_written_in_steps_is_waited_for();

    void timelist_encodings_round_trip_data();
    void timelist_encodings_round_trip();
    void encoded_timelist_is_read_and_edited_data();
    void encoded_timelist_is_read_and_edited();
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
    QTest::newRow("byte order mark first") << text(u"\xfeff"
                                                   u"x");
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
                               "SmallWindow_text=\xe7\x94\xa8\xe6\x88\xb7\xe7\x9a\x84\n"; // 用户的
const QByteArray user_timelist = "07:00:00\n# \xe5\xa4\x87\xe6\xb3\xa8\n19:30:00\n";      // # 备注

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
    const bool edit = action != QLatin1String("settings change");
    const int code = config    ? int(QSettings::AccessError)
                     : by_mode ? int(QFileDevice::OpenError)
                               : int(QFileDevice::ReadError);
    const QString read_failed = config ? QStringLiteral("配置文件读取失败") : QStringLiteral("时间列表读取失败");
    const QString write_failed = config ? QStringLiteral("配置文件写入失败") : QStringLiteral("时间列表写入失败");
    MessageBoxCatcher boxes;

    Vorlix2 w;
    w.layout_settings_page();
    QVERIFY(!w.welcome_open); // it exists: no first run
    QCOMPARE(box_texts(boxes), QStringList{QStringLiteral("错误|%1<br>错误代码：%2").arg(read_failed).arg(code)});
    QCOMPARE(list_texts(w), ringing_times(w));
    if (!config)
        QCOMPARE(ringing_times(w), builtin_times());

    boxes.boxes.clear();
    act(w, action, QStringLiteral("新的文本"));
    QTest::qWait(20);
    const bool refused = config != edit; // the action writes the file that could not be read
    QCOMPARE(box_texts(boxes), refused
                                   ? QStringList{QStringLiteral("错误|%1<br>错误代码：%2").arg(write_failed).arg(code)}
                                   : QStringList());
    QCOMPARE(count_log(QStringLiteral("ERROR"), write_failed + QStringLiteral("，错误代码：") + QString::number(code)),
             refused ? 1 : 0);
    QCOMPARE(list_texts(w), ringing_times(w));
    if (by_mode)
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(read_bytes(file), before);
    QCOMPARE(count_log(QStringLiteral("INFO"),
                       config ? QStringLiteral("配置文件写入成功！") : QStringLiteral("时间列表写入成功！")),
             0);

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
    } else if (edit) {
        const QByteArray now = read_bytes(QStringLiteral("timelist"));
        QVERIFY2(now != before && now.contains("# \xe5\xa4\x87\xe6\xb3\xa8\n"), now.constData());
        QCOMPARE(time_texts(w.timelist), time_texts(times_of(split_timelist(now))));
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

// A script writes "timelist" as `generate > timelist` does: cut to nothing,
// then, a moment later, its lines, through the same open file. An edit on the
// page in between waits until the file has been still for the settle time
// and lands on what the script wrote.
void tst_file_keeping::timelist_written_in_steps_is_waited_for()
{
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();

    QFile writer(QStringLiteral("timelist"));
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w.time_edit->setText(QStringLiteral("09:00:00"));
    w.add_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray()); // the edit waits
    QCOMPARE(list_texts(w), QStringList{QStringLiteral("08:00:00")});
    QCOMPARE(list_texts(w), ringing_times(w));
    QTimer::singleShot(100, &w, [&] {
        writer.write("# generated\n10:00:00\n11:00:00\n");
        writer.close();
    });
    QTRY_COMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("# generated\n09:00:00\n10:00:00\n11:00:00\n"));
    QCOMPARE(list_texts(w), (QStringList{"09:00:00", "10:00:00", "11:00:00"}));
    QCOMPARE(list_texts(w), ringing_times(w));
    QCOMPARE(w.timelist_list->currentItem()->text(), QStringLiteral("09:00:00"));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表文件已更改，已重新读取！")), 1);
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表写入成功！")), 1);
    QCOMPARE(box_texts(boxes), QStringList());
}

// --- encodings ---------------------------------------------------------------

void tst_file_keeping::timelist_encodings_round_trip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("times"); // of the lines, "invalid" for a note

    const QString text = QStringLiteral("08:00:00\r\n备注 \U0001F600\r\n12:30\n");
    const QStringList times{QStringLiteral("08:00:00"), QStringLiteral("invalid"), QStringLiteral("12:30:00")};
    QTest::newRow("plain") << encoded(text, QStringLiteral("plain")) << int(TimelistEncoding::Bytes) << times;
    QTest::newRow("UTF-8 BOM") << encoded(text, QStringLiteral("UTF-8 BOM")) << int(TimelistEncoding::Utf8Bom) << times;
    QTest::newRow("UTF-16LE") << encoded(text, QStringLiteral("UTF-16LE")) << int(TimelistEncoding::Utf16Le) << times;
    QTest::newRow("UTF-16BE") << encoded(text, QStringLiteral("UTF-16BE")) << int(TimelistEncoding::Utf16Be) << times;
    QTest::newRow("UTF-16LE, a lone surrogate")
        << encoded(QStringLiteral("07:00:00\n") + QChar(0xdc00) + QStringLiteral("x\n"), QStringLiteral("UTF-16LE"))
        << int(TimelistEncoding::Utf16Le) << QStringList{QStringLiteral("07:00:00"), QStringLiteral("invalid")};
    QTest::newRow("UTF-16 mark on an odd size: bytes")
        << QByteArray("\xff\xfe"
                      "0\0"
                      "8\0"
                      "\n",
                      7)
        << int(TimelistEncoding::Bytes) << QStringList{QStringLiteral("invalid")};
}

// The text the lines are cut from, and back to the same bytes.
void tst_file_keeping::timelist_encodings_round_trip()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(QStringList, times);

    const TimelistEncoding e = timelist_encoding_of(file);
    QCOMPARE(int(e), encoding);
    const QByteArray text = timelist_text_of(file, e);
    QCOMPARE(time_texts(times_of(split_timelist(text))), times);
    QCOMPARE(timelist_file_text(text, e), file);

    // Any bytes after each mark come back as they were.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray tail(2 * random.bounded(40), '\0');
        for (char &c : tail)
            c = char(random.bounded(256));
        for (const QByteArray &mark : {QByteArray("\xef\xbb\xbf"), QByteArray("\xff\xfe"), QByteArray("\xfe\xff")}) {
            const QByteArray bytes = mark + tail;
            const TimelistEncoding form = timelist_encoding_of(bytes);
            QVERIFY(form != TimelistEncoding::Bytes);
            QCOMPARE(timelist_file_text(timelist_text_of(bytes, form), form), bytes);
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
    QCOMPARE(entries_in(root.file(QStringLiteral("stow"))).filter(QStringLiteral(".new-")), QStringList());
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
    const QStringList one{QStringLiteral("sync file"), QStringLiteral("rename"), QStringLiteral("sync folder")};
    QCOMPARE(steps.steps, one + one);
    QCOMPARE(box_texts(boxes), QStringList());
}

void tst_file_keeping::stale_scratch_files_are_removed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("old"); // modified before the start
    QTest::addColumn<bool>("removed");

    QTest::newRow("config.ini's, from before") << "config.ini.new-1x3k9" << true << true;
    QTest::newRow("timelist's, from before") << "timelist.new-z" << true << true;
    QTest::newRow("beside the file a link leads to") << "../dotfiles/config.ini.new-ab12" << true << true;
    QTest::newRow("made after the start") << "config.ini.new-1x3k9" << false << false;
    QTest::newRow("capitals: not of this naming") << "config.ini.new-ABC" << true << false;
    QTest::newRow("nothing after the dash") << "config.ini.new-" << true << false;
    QTest::newRow("a user's file") << "config.ini.new-notes.txt" << true << false;
    QTest::newRow("the copy of a write in place") << "timelist.old-1x3k9" << true << false;
    QTest::newRow("another file's") << "Vorlix.log.new-1x3k9" << true << false;
}

void tst_file_keeping::stale_scratch_files_are_removed()
{
    QFETCH(QString, name);
    QFETCH(bool, old);
    QFETCH(bool, removed);

    TempWorkDir root;
    QVERIFY(QDir().mkdir(QStringLiteral("work")) && QDir().mkdir(QStringLiteral("dotfiles")));
    QDir::setCurrent(root.file(QStringLiteral("work")));
    write_bytes(QStringLiteral("../dotfiles/config.ini"), "[General]\n");
    QVERIFY(QFile::link(QStringLiteral("../dotfiles/config.ini"), QStringLiteral("config.ini")));
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    QDateTime started = QDateTime::currentDateTime();
    if (!old)
        QTest::qWait(20); // the file comes after the start
    write_bytes(name, "half a save");
    if (old)
        make_old(name);
    else
        started = started.addMSecs(-1000); // a start a second before the file

    const int count = remove_stale_scratch_files({QStringLiteral("config.ini"), QStringLiteral("timelist")},
                                                 old ? QDateTime::currentDateTime() : started);
    QCOMPARE(count, removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(name), !removed);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), QByteArray("[General]\n"));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n"));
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
