// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared test fixture: every test runs in its own temporary working directory,
// on the offscreen platform, with message boxes answered automatically.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <memory>

#include "app/start_up_stages.h"
#include "app/vorlix2.h"
#include "box_counter.h"
#include "persistence/config_keys.h"
#include "persistence/file_write.h"
#include "persistence/policy_source.h"

// The process's local time zone for the object's lifetime (the zone's name as
// TZ takes it). Qt reads local time through the C library, which reads TZ
// again at every conversion.
class ScopedLocalZone
{
public:
    explicit ScopedLocalZone(const QByteArray &zone) : had(qEnvironmentVariableIsSet("TZ")), previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedLocalZone()
    {
        if (had)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedLocalZone(const ScopedLocalZone &) = delete;
    ScopedLocalZone &operator=(const ScopedLocalZone &) = delete;

private:
    bool had;
    QByteArray previous;
};

// A read-only file system or folder, or a full disk under the files the program writes, for
// the lifetime of the object: the failures run for an ordinary user, without
// mounts. `names` are the names as the program passes them ("config.ini",
// "timelist", the login entry's path); empty means every file.
class ScopedWriteRoom
{
public:
    ScopedWriteRoom(WriteRoom room, QStringList names = {})
    {
        set_write_room_seam([room, names](const QString &name) {
            return names.isEmpty() || names.contains(name) ? room : WriteRoom();
        });
    }
    ~ScopedWriteRoom()
    {
        set_write_room_seam(nullptr);
    }
    ScopedWriteRoom(const ScopedWriteRoom &) = delete;
    ScopedWriteRoom &operator=(const ScopedWriteRoom &) = delete;

    // Nothing can be written: no new file, nor the old file in place (a
    // read-only file system).
    static WriteRoom read_only()
    {
        WriteRoom room;
        room.can_create = false;
        room.can_write_file = false;
        return room;
    }
    // A folder that takes no new file, whose files are writable (a shared
    // folder an administrator set up).
    static WriteRoom read_only_folder()
    {
        WriteRoom room;
        room.can_create = false;
        return room;
    }
    static WriteRoom bytes_free(qint64 bytes)
    {
        return WriteRoom{true, bytes};
    }
};

// No test reads the administrator's settings of the machine it runs on
// (/etc/vorlix/policies.ini, the registry): they come from a file that is not
// there, unless a ScopedPolicyFile names one.
inline const QString no_policy_file = QStringLiteral("/nonexistent/vorlix-tests/policies.ini");
inline const bool system_policy_left_out = [] {
    set_policy_file_seam(no_policy_file);
    return true;
}();

// The administrator's settings come from the INI file at `path` for the
// lifetime of the object.
class ScopedPolicyFile
{
public:
    explicit ScopedPolicyFile(const QString &path)
    {
        set_policy_file_seam(path);
    }
    ~ScopedPolicyFile()
    {
        set_policy_file_seam(no_policy_file);
    }
    ScopedPolicyFile(const ScopedPolicyFile &) = delete;
    ScopedPolicyFile &operator=(const ScopedPolicyFile &) = delete;
};

// Changes into a fresh temporary directory for its lifetime.
class TempWorkDir
{
public:
    TempWorkDir() : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
    }
    ~TempWorkDir()
    {
        QDir::setCurrent(previous);
    }
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    QString path() const
    {
        return dir.path();
    }
    QString file(const QString &name) const
    {
        return dir.filePath(name);
    }

private:
    QTemporaryDir dir;
    QString previous;
};

// Every message box answered and remembered (box_counter.h).
using MessageBoxCatcher = BoxAnswerer;

// The 17 keys of "config.ini", in the order the load reads them.
inline const QStringList config_keys = config_key_names();

// The ten built-in reminder times as "timelist" holds them.
inline const QByteArray default_timelist_bytes = "08:13:00\n09:03:00\n09:53:00\n10:43:00\n11:38:00\n"
                                                 "14:20:00\n15:23:00\n16:13:00\n17:03:00\n18:06:00\n";

// How "config.ini" stores the target date-time.
inline const QString date_time_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Times as "hh:mm:ss" ("invalid" for an invalid one), to compare lists of them.
inline QStringList time_texts(const QList<QTime> &times)
{
    QStringList texts;
    for (const QTime &time : times)
        texts.append(time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QStringLiteral("invalid"));
    return texts;
}

// A file that its owner may not read or write: root ignores the mode, so the
// caller skips when the file can still be opened.
inline bool make_inaccessible(const QString &name, QIODevice::OpenMode probe)
{
    QFile::setPermissions(name, QFileDevice::Permissions());
    QFile file(name);
    return !file.open(probe);
}

// Reads a whole file as UTF-8 text ("" when it cannot be read).
inline QString read_text(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

inline QByteArray read_bytes(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void write_bytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QStringList log_lines()
{
    QStringList lines = read_text(QStringLiteral("Vorlix.log")).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every file of the working directory and below, by relative path, with its
// bytes: two of them differ exactly when something was written.
inline QMap<QString, QByteArray> working_directory_files()
{
    QMap<QString, QByteArray> files;
    const QDir here(QDir::currentPath());
    QDirIterator it(here.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(here.relativeFilePath(path), read_bytes(path));
    }
    return files;
}

// Writes a "config.ini" holding the given keys (through QSettings, so the
// stored forms are the real ones).
inline void write_config(const QList<QPair<QString, QVariant>> &keys)
{
    QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
    for (const auto &key : keys)
        settings.setValue(key.first, key.second);
    settings.sync();
}

// A quiet configuration: no reminder at start, so nothing moves unless a test
// asks for it. The built-in target has passed, and a countdown that has
// ended shows nothing of its own: the target lies 100 days and an hour ahead
// unless the test gives one.
inline void write_quiet_config(const QList<QPair<QString, QVariant>> &extra = {})
{
    QList<QPair<QString, QVariant>> keys{{QStringLiteral("is_show_BigWindow"), false}};
    const bool target_given = std::any_of(extra.begin(), extra.end(), [](const QPair<QString, QVariant> &key) {
        return key.first == QLatin1String("targetDateTime");
    });
    if (!target_given)
        keys.append(
            {QStringLiteral("targetDateTime"),
             QDateTime::currentDateTime().addSecs(100 * 86400 + 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    keys.append(extra);
    write_config(keys);
}

// A main object that does nothing by itself: the quiet configuration, no
// listed time that a tick could hit while the test runs, the floating bar
// shown as the entry point shows it, and the start-up finished.
inline std::unique_ptr<Vorlix2> quiet_object(const QList<QPair<QString, QVariant>> &extra = {})
{
    write_quiet_config(extra);
    auto w = std::make_unique<Vorlix2>();
    w->timelist.clear();
    w->show();
    w->finish_start_up(); // the tray icon and the sounds, as after the bar's first frame
    return w;
}

// The countdown page's factor after n shrink steps, reached the way the
// layout reaches it: by subtracting 0.1 n times, so the drift of repeated
// subtraction is kept.
inline double factor_after(int steps)
{
    double f = 1.0;
    for (int i = 0; i < steps; ++i)
        f -= 0.1;
    return f;
}

// Seconds, for targets and remaining times written as "10 * day + hour".
constexpr int minute = 60;
constexpr int hour = 3600;
constexpr int day = 86400;

// Waits until the full-screen window is hidden again (the end of a reminder).
inline bool wait_for_hidden(QWidget *window, int timeout_ms)
{
    return QTest::qWaitFor([window] { return !window->isVisible(); }, timeout_ms);
}

// "title|text" of every box the catcher answered, in order.
inline QStringList box_texts(const MessageBoxCatcher &catcher)
{
    QStringList texts;
    for (const SeenBox &box : catcher.boxes)
        texts.append(box.title + QLatin1Char('|') + box.text);
    return texts;
}

// The log, line by line.
struct LogLine
{
    QString stamp; // empty for a line that does not have the log's layout
    QString level;
    QString message;
};

inline QList<LogLine> parsed_log()
{
    static const QRegularExpression layout(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) - \\[(INFO|WARNING|ERROR)\\] - (.*)$"));
    QList<LogLine> lines;
    for (const QString &line : log_lines()) {
        const QRegularExpressionMatch match = layout.match(line);
        if (!match.hasMatch()) {
            lines.append({QString(), QString(), line}); // kept, so a test sees a malformed line
            continue;
        }
        lines.append({match.captured(1), match.captured(2), match.captured(3)});
    }
    return lines;
}

// "LEVEL|message" of every log line, in order ("malformed|line" for a line
// without the layout).
inline QStringList log_entries()
{
    QStringList entries;
    for (const LogLine &line : parsed_log())
        entries.append(line.stamp.isEmpty() ? QStringLiteral("malformed|") + line.message
                                            : line.level + QLatin1Char('|') + line.message);
    return entries;
}

// The message of every log line, in order.
inline QStringList log_messages()
{
    QStringList messages;
    for (const LogLine &line : parsed_log())
        messages.append(line.message);
    return messages;
}

inline int count_log(const QString &level, const QString &message)
{
    int n = 0;
    for (const LogLine &line : parsed_log())
        if (line.level == level && line.message == message)
            ++n;
    return n;
}

// Lines that end with `tail`, e.g. "[ERROR] - 语言切换失败".
inline int count_log_ending(const QString &tail)
{
    int n = 0;
    for (const QString &line : log_lines())
        if (line.endsWith(tail))
            ++n;
    return n;
}

inline int count_log_containing(const QString &text)
{
    int n = 0;
    for (const LogLine &line : parsed_log())
        if (line.message.contains(text))
            ++n;
    return n;
}

// A failure as the program reports it, for QCOMPARE against failure_seen: one
// box titled "错误" without a parent, "<what><br>错误代码：<code>", and `lines`
// ERROR lines "<what>，错误代码：<code>" in the log.
inline QString failure_reported(const QString &what, int code, int lines = 1)
{
    return QStringLiteral("box \"错误|%1<br>错误代码：%2\" without a parent; %3 ERROR line(s) \"%1，错误代码：%2\"")
        .arg(what)
        .arg(code)
        .arg(lines);
}

// What the program showed of that failure: the last box the catcher answered
// and the number of those ERROR lines.
inline QString failure_seen(const MessageBoxCatcher &catcher, const QString &what, int code)
{
    QString box = QStringLiteral("no box");
    if (!catcher.boxes.isEmpty()) {
        const SeenBox &last = catcher.boxes.last();
        box = QStringLiteral("box \"%1|%2\" %3")
                  .arg(last.title, last.text,
                       last.has_parent ? QStringLiteral("with a parent") : QStringLiteral("without a parent"));
    }
    const QString line = what + QStringLiteral("，错误代码：") + QString::number(code);
    return QStringLiteral("%1; %2 ERROR line(s) \"%3\"")
        .arg(box)
        .arg(count_log(QStringLiteral("ERROR"), line))
        .arg(line);
}

// The keys of the top-level (General) section of an INI text as QSettings
// writes it, in file order, each with its stored text as it stands.
inline QList<QPair<QString, QString>> ini_general_entries(const QByteArray &ini)
{
    QList<QPair<QString, QString>> entries;
    bool general = true; // keys before any header are top-level too
    for (const QByteArray &raw : ini.split('\n')) {
        const QString line = QString::fromUtf8(raw.endsWith('\r') ? raw.chopped(1) : raw);
        if (line.trimmed().startsWith(QLatin1Char('['))) {
            general = line.trimmed() == QLatin1String("[General]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (general && equals > 0)
            entries.append({line.left(equals).trimmed(), line.mid(equals + 1)});
    }
    return entries;
}

inline QStringList general_keys(const QByteArray &ini)
{
    QStringList keys;
    for (const auto &entry : ini_general_entries(ini))
        keys.append(entry.first);
    return keys;
}

// The stored text of every top-level key of "config.ini", as it stands in the file.
inline QMap<QString, QString> stored_config()
{
    QMap<QString, QString> keys;
    for (const auto &entry : ini_general_entries(read_bytes(QStringLiteral("config.ini"))))
        keys.insert(entry.first, entry.second);
    return keys;
}

inline QString stored_value(const QString &key)
{
    return stored_config().value(key);
}

// A compiled translation of the build's run directory.
inline QString run_dir_translation(const QString &code)
{
    return qEnvironmentVariable("VORLIX_TEST_RUN_DIR") + QStringLiteral("/lang/") + code + QStringLiteral(".qm");
}

// Puts a compiled translation at `target` (relative to the working directory),
// replacing what is there.
inline bool plant_file(const QString &target, const QString &source_code)
{
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    return QFile::copy(run_dir_translation(source_code), target);
}

// Puts the translation for `code` into "lang/". Codes the build does not
// translate get a copy of the English file: where such a file is used, its
// content does not matter.
inline bool plant_translation(const QString &code)
{
    const QString source = QFile::exists(run_dir_translation(code)) ? code : QStringLiteral("en");
    return plant_file(QStringLiteral("lang/") + code + QStringLiteral(".qm"), source);
}

inline QSize current_screen()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

inline QString screen_name(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// For a data table whose rows are given per screen size: with no row for the
// screen the test runs on, the test is skipped with a message (an empty table
// would stop the whole executable).
#define SKIP_WITHOUT_ROWS_FOR_THIS_SCREEN(added)                                                                       \
    do {                                                                                                               \
        if ((added) == 0)                                                                                              \
            QSKIP(qPrintable(QStringLiteral("no expected figures for a screen of ") + screen_name(current_screen()))); \
    } while (false)

// How many keys "config.ini" holds: the first 17 and those added since.
inline const int config_key_count = int(config_key_table().size());

// A reminder's countdown page ignores clicks for its first second. The tests
// here click it away at once, so every main object they make starts with no
// such second; tests/tst_reminder_manners.cpp checks the second itself.
inline const bool dismiss_guard_off_for_tests = [] {
    set_dismiss_guard_start_ms(0);
    return true;
}();

// The program builds its settings page the first time it is wanted. The
// tests here reach into its controls right after constructing the main
// object, so every main object they make builds it at the end of its
// constructor; tests/tst_page_fit.cpp checks the page built late.
inline const bool settings_page_built_for_tests = [] {
    build_settings_page_at_start = true;
    return true;
}();
