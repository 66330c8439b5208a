// SPDX-License-Identifier: GPL-3.0-or-later
// Two processes in one working directory. The program runs one copy per
// folder: a second start there asks the running copy to show its settings
// page and ends with 0, having written nothing; started in another folder it
// runs on its own, and a copy that crashed blocks no start. Files written by
// two processes at once (another program beside the running copy) are always
// one whole version, never a mix or a file cut short; the log keeps every
// line of both whole. The channel between the copies: only this user reaches
// it, it takes one short line in a short time and nothing more, it keeps
// listening, and a start that cannot have the guard says so; a request for
// the settings page waits for a box that waits for its answer.
//
// CTest passes the program as VORLIX_PROGRAM, the save-loop helper
// (tests/vorlix_save_loop.cpp) as VORLIX_SAVE_LOOP and the channel's client
// (tests/vorlix_channel_client.cpp) as VORLIX_CHANNEL_CLIENT. The other
// user's client runs as "nobody" where the test runs as root.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/single_instance.h"
#include "fixture.h"
#include "save_loop_versions.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

constexpr int SAVES_PER_PROCESS = 100;

const QRegularExpression
    log_line_layout(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - \\[(INFO|WARNING|ERROR)\\] - .+$"));

QString program(const char *variable)
{
    return qEnvironmentVariable(variable);
}

// Starts `executable` in the current directory with extra environment.
std::unique_ptr<QProcess> start(const QString &executable, const QStringList &arguments,
                                const QStringList &environment = {})
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(executable);
    process->setArguments(arguments);
    process->setWorkingDirectory(QDir::currentPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

} // namespace

class tst_two_processes : public QObject
{
    Q_OBJECT

private slots:
    void saves_of_two_processes_never_mix();
    void two_programs_starting_together_leave_one_running();
    void second_start_hands_over_to_the_running_copy();
    void a_start_in_another_folder_runs_its_own_copy();
    void a_crashed_copy_blocks_no_start();

    // The channel, served in this process.
    void channel_takes_one_short_line_data();
    void channel_takes_one_short_line();
    void connections_beyond_the_limit_are_closed();
    void channel_is_opened_again_after_qt_closes_it();
    void channel_folder_data();
    void channel_folder();
    void a_guard_that_cannot_be_had_is_said_data();
    void a_guard_that_cannot_be_had_is_said();
    void a_request_for_the_page_waits_for_an_open_box_data();
    void a_request_for_the_page_waits_for_an_open_box();
    void a_box_stays_above_the_full_screen_window();
    // The running program's channel, from another process.
    void running_copy_keeps_to_its_channel_data();
    void running_copy_keeps_to_its_channel();
};

void tst_two_processes::saves_of_two_processes_never_mix()
{
    const QString helper = program("VORLIX_SAVE_LOOP");
    if (helper.isEmpty())
        QSKIP("VORLIX_SAVE_LOOP does not name the save-loop helper");

    // Every version either process can write, as the program's own save
    // writes it.
    QHash<QByteArray, QString> config_versions;
    QHash<QByteArray, QString> timelist_versions;
    {
        TempWorkDir scratch;
        write_quiet_config();
        MessageBoxCatcher boxes;
        Vorlix2 w;
        for (const char tag : {'A', 'B'}) {
            for (int i = 1; i <= SAVES_PER_PROCESS; ++i) {
                apply_save_loop_version(w, tag, i);
                w.save_config();
                w.write_timelist();
                config_versions.insert(read_bytes(QStringLiteral("config.ini")),
                                       QStringLiteral("%1-%2").arg(QLatin1Char(tag)).arg(i));
            }
            timelist_versions.insert(read_bytes(QStringLiteral("timelist")), QString(QLatin1Char(tag)));
        }
        QVERIFY(boxes.boxes.isEmpty());
    }
    QCOMPARE(config_versions.size(), 2 * SAVES_PER_PROCESS);
    QCOMPARE(timelist_versions.size(), 2);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    const QByteArray first_config = read_bytes(QStringLiteral("config.ini"));
    const QByteArray first_timelist = read_bytes(QStringLiteral("timelist"));

    auto a = start(helper, {QStringLiteral("A"), QString::number(SAVES_PER_PROCESS)});
    auto b = start(helper, {QStringLiteral("B"), QString::number(SAVES_PER_PROCESS)});
    QVERIFY2(a->waitForStarted(10000) && b->waitForStarted(10000), "the helper does not start");
    // Both built before either saves.
    for (QProcess *process : {a.get(), b.get()}) {
        QVERIFY2(QTest::qWaitFor([process] { return process->canReadLine(); }, 30000), "the helper is not ready");
        QCOMPARE(process->readLine(), QByteArray("ready\n"));
    }
    a->write("go\n");
    b->write("go\n");

    // Watch the files while both save: every state seen must be whole.
    int looks = 0;
    int switches = 0; // times the file went from one process's version to the other's
    QString last_tag = QStringLiteral("-");
    QSet<QString> seen_versions;
    QElapsedTimer clock;
    clock.start();
    while ((a->state() != QProcess::NotRunning || b->state() != QProcess::NotRunning) && clock.elapsed() < 120000) {
        const QByteArray config = read_bytes(QStringLiteral("config.ini"));
        const QByteArray timelist = read_bytes(QStringLiteral("timelist"));
        ++looks;
        if (config != first_config) {
            QVERIFY2(config_versions.contains(config),
                     qPrintable(QStringLiteral("a config.ini that no save writes:\n") + QString::fromUtf8(config)));
            const QString version = config_versions.value(config);
            if (!seen_versions.contains(version) && !version.startsWith(last_tag)) {
                last_tag = version.left(1);
                ++switches;
            }
            seen_versions.insert(version);
        }
        if (timelist != first_timelist)
            QVERIFY2(timelist_versions.contains(timelist),
                     qPrintable(QStringLiteral("a timelist that no save writes:\n") + QString::fromUtf8(timelist)));
        QTest::qWait(1);
    }
    for (QProcess *process : {a.get(), b.get()})
        QVERIFY(process->state() == QProcess::NotRunning || process->waitForFinished(10000));
    QCOMPARE(a->exitStatus(), QProcess::NormalExit);
    QCOMPARE(b->exitStatus(), QProcess::NormalExit);
    QCOMPARE(a->exitCode(), 0); // no save reported a failure
    QCOMPARE(b->exitCode(), 0);

    // The last save of one of them wins, whole.
    const QString last = config_versions.value(read_bytes(QStringLiteral("config.ini")));
    QVERIFY2(last == QStringLiteral("A-%1").arg(SAVES_PER_PROCESS) ||
                 last == QStringLiteral("B-%1").arg(SAVES_PER_PROCESS),
             qPrintable(QStringLiteral("config.ini ends as version '%1'").arg(last)));
    QVERIFY(timelist_versions.contains(read_bytes(QStringLiteral("timelist"))));
    QCOMPARE(general_keys(read_bytes(QStringLiteral("config.ini"))).size(), config_key_count);

    // Both logs went into one file line by line: every line whole, every
    // save there.
    const QStringList lines = log_lines();
    for (const QString &line : lines)
        QVERIFY2(log_line_layout.match(line).hasMatch(), qPrintable(QStringLiteral("torn log line: ") + line));
    QCOMPARE(lines.filter(QStringLiteral("[INFO] - 配置文件写入成功！")).size(), 2 * SAVES_PER_PROCESS);
    QCOMPARE(lines.filter(QStringLiteral("[ERROR]")).size(), 0);

    // No lock or temporary file is left behind.
    const QStringList names = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(names,
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
    qInfo("%d looks at the files while they saved; %d different versions seen; %d changes of hands", looks,
          int(seen_versions.size()), switches);
    // Both saved while the other ran. (How often the file changes hands is up
    // to the lock file of QSettings, whose waiting process sleeps in growing
    // steps: typically a few times.)
    QVERIFY2(switches >= 2, "the saves of one process were never seen");
}

namespace {

int log_count(const QString &dir, const QString &message)
{
    const QStringList lines =
        QString::fromUtf8(read_bytes(dir + QStringLiteral("/Vorlix.log"))).split(QLatin1Char('\n'));
    return int(lines.filter(message).size());
}

const QString read_line = QStringLiteral("配置文件读取成功！");
const QString handed_over = QStringLiteral("另一次启动请求显示设置页面");
// The start's last line here: the offscreen platform has no tray, which is
// asked with the icon, after the bar's first frame.
const QString no_tray_line = QStringLiteral("系统托盘不可用，右键单击悬浮条打开菜单");

// The program started in `dir`, with its environment for the offscreen
// platform; it has read its files when it returns true.
bool start_in(std::unique_ptr<QProcess> &process, const QString &dir, int reads_before = 0)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    process = start(program("VORLIX_PROGRAM"), {});
    QDir::setCurrent(previous);
    return process->waitForStarted(10000) &&
           QTest::qWaitFor([&] { return log_count(dir, read_line) > reads_before; }, 30000);
}

void stop(QProcess *process)
{
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(10000);
    }
}

// A quiet working folder: no reminder at start, one listed time.
void make_quiet_folder(const QString &dir)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    QDir::setCurrent(previous);
}

// A modification time an hour ago.
void make_old(const QString &name)
{
    struct utimbuf times;
    times.actime = times.modtime = ::time(nullptr) - 3600;
    ::utime(QFile::encodeName(name).constData(), &times);
}

} // namespace

// The real program, twice, in an empty directory, one in English and one in
// Chinese, started together: one runs (and took the first run), the other
// hands over to it and ends with 0; the file is whole.
void tst_two_processes::two_programs_starting_together_leave_one_running()
{
    const QString vorlix = program("VORLIX_PROGRAM");
    if (vorlix.isEmpty())
        QSKIP("VORLIX_PROGRAM does not name the program");
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");

    // The two whole files that can come out: the defaults of either language.
    QHash<QByteArray, QString> versions;
    {
        TempWorkDir scratch;
        QVERIFY(QDir().mkdir(QStringLiteral("lang")));
        QVERIFY2(QFile::copy(run_dir + QStringLiteral("/lang/en.qm"), QStringLiteral("lang/en.qm")),
                 "VORLIX_TEST_RUN_DIR must hold lang/en.qm");
        MessageBoxCatcher boxes;
        Vorlix2 w; // a first run: every option at its default
        QVERIFY(w.welcome_open);
        // Each language's first run writes the default texts of that language.
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh-CN")}) {
            const bool english = language == QLatin1String("en");
            w.language = language;
            w.SmallWindow_text = english ? QStringLiteral("Exam in: ") : QStringLiteral("距会考还剩：");
            w.BigWindow_text = english ? QStringLiteral("Until the exam") : QStringLiteral("距会考");
            w.BigWindow_small_text = QStringLiteral("THE EXAM IN ");
            w.save_config();
            versions.insert(read_bytes(QStringLiteral("config.ini")), language);
        }
    }
    QCOMPARE(versions.size(), 2);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("lang")));
    QVERIFY(QFile::copy(run_dir + QStringLiteral("/lang/en.qm"), QStringLiteral("lang/en.qm")));
    auto english = start(vorlix, {}, {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANG=C.UTF-8")});
    auto chinese = start(vorlix, {}, {QStringLiteral("LC_ALL=zh_CN.UTF-8"), QStringLiteral("LANG=zh_CN.UTF-8")});
    QVERIFY2(english->waitForStarted(10000) && chinese->waitForStarted(10000), "the program does not start");

    // One of them ends by itself, with 0; the other runs on.
    const auto one_ended = [&] {
        return english->state() == QProcess::NotRunning || chinese->state() == QProcess::NotRunning;
    };
    const bool ended = QTest::qWaitFor(one_ended, 30000);
    QTest::qWait(500);
    QProcess *gone = english->state() == QProcess::NotRunning ? english.get() : chinese.get();
    QProcess *running = gone == english.get() ? chinese.get() : english.get();
    const bool other_runs = running->state() == QProcess::Running;
    const bool answered = QTest::qWaitFor([&] { return log_count(dir.path(), handed_over) == 1; }, 10000);
    for (QProcess *process : {english.get(), chinese.get()})
        stop(process);
    QVERIFY2(ended, qPrintable(log_lines().join(QLatin1Char('\n'))));
    QCOMPARE(gone->exitStatus(), QProcess::NormalExit);
    QCOMPARE(gone->exitCode(), 0);
    QVERIFY(other_runs);
    QVERIFY2(answered, qPrintable(log_lines().join(QLatin1Char('\n'))));

    // Only the copy that runs took the first run and saved.
    QCOMPARE(log_lines().filter(QStringLiteral("配置文件写入成功！")).size(), 1);
    const QByteArray config = read_bytes(QStringLiteral("config.ini"));
    QVERIFY2(versions.contains(config),
             qPrintable(QStringLiteral("config.ini is no whole version:\n") + QString::fromUtf8(config)));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), default_timelist_bytes);
    for (const QString &line : log_lines())
        QVERIFY2(log_line_layout.match(line).hasMatch(), qPrintable(QStringLiteral("torn log line: ") + line));
}

// A second start in the folder of a running copy (also through a link to the
// folder) ends with 0 and changes no file; the running copy shows its
// settings page, one INFO line in its log. The running copy removed the
// scratch files left before it started (an INFO line each) and kept the
// user's files that merely look like such names; the second start touches
// none.
void tst_two_processes::second_start_hands_over_to_the_running_copy()
{
    if (program("VORLIX_PROGRAM").isEmpty())
        QSKIP("VORLIX_PROGRAM does not name the program");
    QTemporaryDir top;
    const QString dir = top.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    QVERIFY(QFile::link(dir, top.filePath(QStringLiteral("link to work"))));
    make_quiet_folder(dir);
    const QString left_before = dir + QStringLiteral("/config.ini.vorlix-new-0123456789abcdef");
    // A user's files that look like the names of earlier versions.
    for (const char *name : {"config.ini.backup", "timelist.spring", "timelist.new-term", "config.ini.new-year"}) {
        write_bytes(dir + QLatin1Char('/') + QLatin1String(name), "mine");
        make_old(dir + QLatin1Char('/') + QLatin1String(name));
    }
    write_bytes(left_before, "[General]\nhalf a save");
    make_old(left_before);

    std::unique_ptr<QProcess> first;
    QVERIFY2(start_in(first, dir), "the first copy did not read its files");
    QVERIFY(QTest::qWaitFor([&] { return log_count(dir, no_tray_line) > 0; }, 30000));
    QVERIFY(!QFileInfo::exists(left_before));
    for (const char *name : {"config.ini.backup", "timelist.spring", "timelist.new-term", "config.ini.new-year"})
        QCOMPARE(read_bytes(dir + QLatin1Char('/') + QLatin1String(name)), QByteArray("mine"));
    QCOMPARE(
        log_count(dir, QStringLiteral("[INFO] - 已删除上次运行留下的临时文件：config.ini.vorlix-new-0123456789abcdef")),
        1);

    const QString left_now = dir + QStringLiteral("/timelist.vorlix-new-00000000000000ff");
    write_bytes(left_now, "12:00");
    make_old(left_now);
    int answers = 0;
    for (const QString &where : {dir, top.filePath(QStringLiteral("link to work"))}) {
        const QByteArray config = read_bytes(dir + QStringLiteral("/config.ini"));
        const QByteArray timelist = read_bytes(dir + QStringLiteral("/timelist"));
        const QByteArray log = read_bytes(dir + QStringLiteral("/Vorlix.log"));
        std::unique_ptr<QProcess> second;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(where);
        second = start(program("VORLIX_PROGRAM"), {});
        QDir::setCurrent(previous);
        QVERIFY(second->waitForStarted(10000));
        const bool finished = second->waitForFinished(30000);
        stop(second.get());
        QVERIFY2(finished, "the second start did not end");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        ++answers;
        QTRY_COMPARE(log_count(dir, handed_over), answers);
        QCOMPARE(read_bytes(dir + QStringLiteral("/config.ini")), config);
        QCOMPARE(read_bytes(dir + QStringLiteral("/timelist")), timelist);
        const QByteArray log_now = read_bytes(dir + QStringLiteral("/Vorlix.log"));
        QVERIFY(log_now.startsWith(log));
        // The running copy's line, and nothing of the second (a slow first
        // copy may still be writing the last lines of its own start).
        const QStringList added = QString::fromUtf8(log_now.mid(log.size())).split(QLatin1Char('\n'));
        QCOMPARE(added.filter(handed_over).size(), 1);
        QCOMPARE(added.filter(read_line).size(), 0);
        QVERIFY(QFileInfo::exists(left_now));
        QCOMPARE(first->state(), QProcess::Running);
    }
    stop(first.get());
}

void tst_two_processes::a_start_in_another_folder_runs_its_own_copy()
{
    if (program("VORLIX_PROGRAM").isEmpty())
        QSKIP("VORLIX_PROGRAM does not name the program");
    QTemporaryDir one;
    QTemporaryDir other;
    make_quiet_folder(one.path());
    make_quiet_folder(other.path());
    std::unique_ptr<QProcess> first;
    std::unique_ptr<QProcess> second;
    QVERIFY2(start_in(first, one.path()), "the first copy did not read its files");
    QVERIFY2(start_in(second, other.path()), "the copy in the other folder did not read its files");
    QTest::qWait(500);
    const bool both = first->state() == QProcess::Running && second->state() == QProcess::Running;
    stop(first.get());
    stop(second.get());
    QVERIFY(both);
    QCOMPARE(log_count(one.path(), handed_over), 0);
    QCOMPARE(log_count(other.path(), handed_over), 0);
}

void tst_two_processes::a_crashed_copy_blocks_no_start()
{
    if (program("VORLIX_PROGRAM").isEmpty())
        QSKIP("VORLIX_PROGRAM does not name the program");
    QTemporaryDir dir;
    make_quiet_folder(dir.path());
    std::unique_ptr<QProcess> crashed;
    QVERIFY2(start_in(crashed, dir.path()), "the first copy did not read its files");
    ::kill(pid_t(crashed->processId()), SIGKILL);
    QVERIFY(crashed->waitForFinished(10000));

    std::unique_ptr<QProcess> next;
    QVERIFY2(start_in(next, dir.path(), 1), "the start after the crash did not read its files");
    QTest::qWait(500);
    const bool runs = next->state() == QProcess::Running;
    stop(next.get());
    QVERIFY(runs);
    QCOMPARE(log_count(dir.path(), handed_over), 0);
}

// --- the channel -------------------------------------------------------------

namespace {

// Sets an environment variable, or unsets it for a null value, for the
// lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            previous = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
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

// A runtime folder of this user alone, as $XDG_RUNTIME_DIR.
class PrivateRuntime
{
public:
    PrivateRuntime() : env("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()))
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
    QString path() const
    {
        return dir.path();
    }

private:
    QTemporaryDir dir;
    ScopedEnv env;
};

bool running_as_root()
{
    return ::geteuid() == 0;
}

const char *const no_other_user =
    "another user's client runs as \"nobody\" through setpriv, which needs root; this test does not run as root";

uid_t nobody_uid()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

gid_t nogroup_gid()
{
    const group *entry = ::getgrnam("nogroup");
    return entry ? entry->gr_gid : gid_t(65534);
}

// Limits small enough for a test to see them at work without waiting long.
ChannelLimits test_limits()
{
    ChannelLimits limits;
    limits.request_ms = 300;
    limits.max_connections = 3;
    limits.listen_check_ms = 50;
    return limits;
}

// Sends `bytes` to the channel and waits until the server closes the
// connection; what came back.
bool exchange(const QString &channel, const QByteArray &bytes, QByteArray &answer, int wait_ms = 5000)
{
    QLocalSocket client;
    answer.clear();
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
    client.connectToServer(channel);
    if (!client.waitForConnected(2000))
        return false;
    client.write(bytes);
    return QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, wait_ms);
}

const QString unguarded = QStringLiteral("无法确保此文件夹中只运行一份程序，本次照常运行");

// A folder like /tmp: anyone may make entries, only their owner remove them.
QString make_shared_temp(const QTemporaryDir &top)
{
    const QString temp = top.filePath(QStringLiteral("tmp"));
    QDir().mkdir(temp);
    ::chmod(QFile::encodeName(top.path()).constData(), 0755);
    ::chmod(QFile::encodeName(temp).constData(), 01777);
    return temp;
}

// What stands at `path`, made for a row of the channel folder's table.
bool make_folder_kind(const QString &path, const QString &kind, const QString &elsewhere)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (kind == QLatin1String("absent") || kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("link")) {
        QDir().mkdir(elsewhere);
        ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
        return QFile::link(elsewhere, path);
    }
    if (!QDir().mkdir(path))
        return false;
    if (kind == QLatin1String("private"))
        return ::chmod(bytes.constData(), 0700) == 0;
    if (kind == QLatin1String("open"))
        return ::chmod(bytes.constData(), 0755) == 0;
    if (kind == QLatin1String("others"))
        return ::chmod(bytes.constData(), 0700) == 0 && ::chown(bytes.constData(), nobody_uid(), nogroup_gid()) == 0;
    return false;
}

// Runs `look` once on the first message box shown, inside the box's own
// event loop (where the code that showed it waits), and counts the boxes.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(std::function<void(QMessageBox *)> look) : look(std::move(look))
    {
        qApp->installEventFilter(this);
    }
    ~BoxWatch() override
    {
        qApp->removeEventFilter(this);
    }
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show && ++seen == 1) {
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard)
                    look(guard);
            });
        }
        return false;
    }

private:
    std::function<void(QMessageBox *)> look;
};

// The resident memory of a process in KiB.
qint64 resident_kib(qint64 pid)
{
    const QStringList lines =
        QString::fromLatin1(read_bytes(QStringLiteral("/proc/%1/status").arg(pid))).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("VmRSS:")))
            return line.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    return -1;
}

} // namespace

void tst_two_processes::channel_takes_one_short_line_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("at_once"); // closed without waiting for the request's time to run out
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("requests");

    QTest::newRow("the request") << QByteArray("settings\n") << true << QByteArray("ok\n") << 1;
    QTest::newRow("the request twice in one go")
        << QByteArray("settings\nsettings\n") << true << QByteArray("ok\n") << 1;
    QTest::newRow("another line") << QByteArray("show\n") << true << QByteArray() << 0;
    QTest::newRow("a line longer than the limit") << QByteArray(200, 's') + "\n" << true << QByteArray() << 0;
    QTest::newRow("64 KiB without a line end") << QByteArray(65536, 'x') << true << QByteArray() << 0;
    QTest::newRow("half a line, then nothing") << QByteArray("sett") << false << QByteArray() << 0;
    QTest::newRow("nothing") << QByteArray() << false << QByteArray() << 0;
}

// Whatever comes in, the connection closes: after the one request (which is
// answered and honoured once), at once for anything longer or another line
// (the time for the request is far longer than the test waits), and after
// request_ms for a line that does not come.
void tst_two_processes::channel_takes_one_short_line()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, at_once);
    QFETCH(QByteArray, answer);
    QFETCH(int, requests);

    TempWorkDir dir;
    PrivateRuntime runtime;
    ChannelLimits limits = test_limits();
    if (at_once)
        limits.request_ms = 60000; // far beyond the wait below
    SingleInstance instance(limits);
    QVERIFY(!instance.another_copy_runs());
    QCOMPARE(instance.trouble(), SingleInstance::Trouble::None);
    QVERIFY(instance.channel().startsWith(runtime.path() + QLatin1Char('/')));
    int honoured = 0;
    instance.serve([&honoured] { ++honoured; });

    QByteArray got;
    QVERIFY2(exchange(instance.channel(), sent, got), "the connection stays open");
    QCOMPARE(got, answer);
    QCOMPARE(honoured, requests);
}

// Idle connections beyond max_connections are closed at once, the others
// after request_ms; then a request goes through.
void tst_two_processes::connections_beyond_the_limit_are_closed()
{
    TempWorkDir dir;
    PrivateRuntime runtime;
    ChannelLimits limits = test_limits();
    limits.request_ms = 60000; // the first three stay until the test closes them
    SingleInstance instance(limits);
    QVERIFY(!instance.another_copy_runs());
    int honoured = 0;
    instance.serve([&honoured] { ++honoured; });

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(instance.channel());
        QVERIFY(idle.back()->waitForConnected(2000));
    }
    const auto open_count = [&idle] {
        return int(std::count_if(idle.begin(), idle.end(), [](const std::unique_ptr<QLocalSocket> &socket) {
            return socket->state() == QLocalSocket::ConnectedState;
        }));
    };
    QTRY_COMPARE(open_count(), limits.max_connections);
    QTest::qWait(100);
    QCOMPARE(open_count(), limits.max_connections);
    for (auto &socket : idle)
        socket->abort();
    QByteArray got;
    // The server sees the three go as its event loop runs.
    QVERIFY(QTest::qWaitFor([&] { return exchange(instance.channel(), "settings\n", got) && got == "ok\n"; }, 5000));
    QCOMPARE(honoured, 1);
}

// Qt closes its server when an accept fails (no file descriptor left): the
// copy listens again.
void tst_two_processes::channel_is_opened_again_after_qt_closes_it()
{
    TempWorkDir dir;
    PrivateRuntime runtime;
    SingleInstance instance(test_limits());
    QVERIFY(!instance.another_copy_runs());
    int honoured = 0;
    instance.serve([&honoured] { ++honoured; });
    auto *server = instance.findChild<QLocalServer *>();
    QVERIFY(server);
    server->close();
    QVERIFY(!server->isListening());
    QTRY_VERIFY(server->isListening());
    QByteArray got;
    QVERIFY(exchange(instance.channel(), "settings\n", got));
    QCOMPARE(got, QByteArray("ok\n"));
    QCOMPARE(honoured, 1);
}

void tst_two_processes::channel_folder_data()
{
    QTest::addColumn<QString>("runtime");  // private, open, missing, link, others, relative, long
    QTest::addColumn<QString>("fallback"); // absent, private, open, link, others
    QTest::addColumn<QString>("taken");    // runtime, fallback, none

    QTest::newRow("the runtime folder, this user's alone") << "private"
                                                           << "absent"
                                                           << "runtime";
    QTest::newRow("a runtime folder open to others") << "open"
                                                     << "absent"
                                                     << "fallback";
    QTest::newRow("no runtime folder") << "missing"
                                       << "absent"
                                       << "fallback";
    QTest::newRow("a runtime folder that is a link") << "link"
                                                     << "absent"
                                                     << "fallback";
    QTest::newRow("another user's runtime folder") << "others"
                                                   << "absent"
                                                   << "fallback";
    QTest::newRow("a relative runtime folder") << "relative"
                                               << "absent"
                                               << "fallback";
    QTest::newRow("the fallback made before") << "missing"
                                              << "private"
                                              << "fallback";
    QTest::newRow("a fallback open to others") << "missing"
                                               << "open"
                                               << "none";
    QTest::newRow("a fallback that is a link") << "missing"
                                               << "link"
                                               << "none";
    QTest::newRow("another user's fallback") << "missing"
                                             << "others"
                                             << "none";
    QTest::newRow("a runtime folder too long for a socket's path") << "long"
                                                                   << "absent"
                                                                   << "fallback";
}

// The channel lives in $XDG_RUNTIME_DIR when it is this user's alone, else
// in "vorlix-<uid>" in the temporary folder, made 0700; one of those that is
// a link, open to others or another user's is never taken.
void tst_two_processes::channel_folder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, fallback);
    QFETCH(QString, taken);
    if ((runtime == QLatin1String("others") || fallback == QLatin1String("others")) && !running_as_root())
        QSKIP("a folder of another user is made by chown, which needs root");

    QTemporaryDir top;
    const QString temp = make_shared_temp(top);
    const uid_t uid = ::geteuid();
    const bool long_name = runtime == QLatin1String("long");
    const QString runtime_path = top.filePath(long_name ? QStringLiteral("runtime-") + QString(60, QLatin1Char('r'))
                                                        : QStringLiteral("runtime"));
    const QString fallback_path = temp + QStringLiteral("/vorlix-") + QString::number(uid);
    const bool made_private = runtime == QLatin1String("relative") || long_name;
    QVERIFY(make_folder_kind(runtime_path, made_private ? QStringLiteral("private") : runtime,
                             top.filePath(QStringLiteral("runtime elsewhere"))));
    QVERIFY(make_folder_kind(fallback_path, fallback, top.filePath(QStringLiteral("fallback elsewhere"))));
    QByteArray runtime_name = runtime == QLatin1String("missing") ? QByteArray() : QFile::encodeName(runtime_path);
    if (runtime == QLatin1String("relative"))
        runtime_name = QFile::encodeName(QDir::current().relativeFilePath(runtime_path));

    const QByteArray folder = private_channel_folder(runtime_name, QFile::encodeName(temp), uint(uid));
    const QByteArray expected = taken == QLatin1String("runtime")    ? QFile::encodeName(runtime_path)
                                : taken == QLatin1String("fallback") ? QFile::encodeName(fallback_path)
                                                                     : QByteArray();
    QCOMPARE(folder, expected);
    if (!folder.isEmpty()) {
        struct stat info;
        QVERIFY(::lstat(folder.constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), 0700);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, uid);
    }
}

void tst_two_processes::a_guard_that_cannot_be_had_is_said_data()
{
    QTest::addColumn<QString>("fallback"); // what stands where the channel's folder would be made
    QTest::addColumn<int>("code");

    QTest::newRow("the folder is a link") << "link" << int(SingleInstance::Trouble::NoPrivateFolder);
    QTest::newRow("the folder is open to others") << "open" << int(SingleInstance::Trouble::NoPrivateFolder);
    QTest::newRow("the folder is another user's") << "others" << int(SingleInstance::Trouble::NoPrivateFolder);
    QTest::newRow("the guard's holder never answers") << "private" << int(SingleInstance::Trouble::NoAnswer);
    QTest::newRow("the channel served by another user")
        << "served by nobody" << int(SingleInstance::Trouble::TakenByAnotherUser);
}

// No runtime folder and a fallback taken by someone else (or a copy that
// holds the guard and never answers): the start runs, and says so with the
// box and the ERROR line, at once for a folder it cannot use.
void tst_two_processes::a_guard_that_cannot_be_had_is_said()
{
    QFETCH(QString, fallback);
    QFETCH(int, code);
    const bool served = fallback == QLatin1String("served by nobody");
    if (fallback == QLatin1String("others") && !running_as_root())
        QSKIP("a folder of another user is made by chown, which needs root");
    if (served && !running_as_root())
        QSKIP(no_other_user);
    if (served && program("VORLIX_CHANNEL_CLIENT").isEmpty())
        QSKIP("VORLIX_CHANNEL_CLIENT is not set");

    QTemporaryDir top;
    const QString temp = make_shared_temp(top);
    const QString fallback_path = temp + QStringLiteral("/vorlix-") + QString::number(::geteuid());
    QVERIFY(make_folder_kind(fallback_path, served ? QStringLiteral("private") : fallback,
                             top.filePath(QStringLiteral("elsewhere"))));
    ScopedEnv no_runtime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnv tmp("TMPDIR", QFile::encodeName(temp));
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");

    // The guard held by a copy of this user that does not listen; or, where
    // the channel should be, a socket that another user's process serves
    // (reached through a link, as the folder keeps that user out).
    int holder = -1;
    QProcess other;
    if (fallback == QLatin1String("private") || served) {
        char cwd[4096];
        QVERIFY(::getcwd(cwd, sizeof cwd));
        const QString key = instance_key(QByteArray(cwd), QByteArray::number(::geteuid()));
        const QByteArray folder = QFile::encodeName(fallback_path);
        holder = ::open(channel_lock_path(folder, key).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
        if (served) {
            const QString open = top.filePath(QStringLiteral("door"));
            QVERIFY(QDir().mkdir(open));
            ::chmod(QFile::encodeName(open).constData(), 0777);
            const QString socket = open + QStringLiteral("/socket");
            other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                    QStringLiteral("--clear-groups"), program("VORLIX_CHANNEL_CLIENT"),
                                                    socket, QStringLiteral("serve"), QStringLiteral("4")});
            QVERIFY(QTest::qWaitFor([&] { return other.canReadLine(); }, 10000));
            QCOMPARE(other.readLine(), QByteArray("listening\n"));
            QVERIFY(::link(QFile::encodeName(socket).constData(), channel_socket_path(folder, key).constData()) == 0);
        }
    }
    SingleInstance instance;
    const bool handed_over = instance.another_copy_runs();
    if (holder >= 0)
        ::close(holder);
    QVERIFY(!handed_over);
    QCOMPARE(int(instance.trouble()), code);
    if (served) {
        // Nothing was sent to it.
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.readAllStandardOutput(), QByteArray("got (nothing)\n"));
    }

    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.report_unguarded_start(int(instance.trouble()));
    QCOMPARE(failure_seen(boxes, unguarded, code), failure_reported(unguarded, code));
}

void tst_two_processes::a_request_for_the_page_waits_for_an_open_box_data()
{
    QTest::addColumn<bool>("second_start"); // else the tray's "设置"
    QTest::newRow("another start") << true;
    QTest::newRow("the tray's 设置") << false;
}

// While a box waits for its answer, a request for the settings page brings
// the box to the front and shows no page over it; the page comes once the
// box is answered.
void tst_two_processes::a_request_for_the_page_waits_for_an_open_box()
{
    QFETCH(bool, second_start);
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();

    bool page_during_box = true;
    bool box_in_front = false;
    bool box_on_top = false;
    BoxWatch watch([&](QMessageBox *box) {
        box_on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (second_start)
            w->show_settings_for_another_start();
        else
            w->settings_action->trigger();
        QCoreApplication::processEvents();
        page_during_box = w->settings_open || w->BigWindow->isVisible();
        box_in_front = box->isVisible() && QGuiApplication::focusWindow() == box->windowHandle();
        box->done(QMessageBox::Ok);
    });
    w->report_failure(QStringLiteral("时间列表读取失败<br>错误代码：5"),
                      QStringLiteral("时间列表读取失败，错误代码：5"));
    QCOMPARE(watch.seen, 1);
    QVERIFY(box_on_top);
    QVERIFY2(!page_during_box, "the settings page came over the box");
    QVERIFY(box_in_front);
    QTRY_VERIFY(w->settings_open && w->BigWindow->isVisible());
}

// A box that comes while the full-screen window is up is its transient (and
// on top), so that the window manager keeps it above that window.
void tst_two_processes::a_box_stays_above_the_full_screen_window()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> w = quiet_object();
    w->settings_action->trigger();
    QTRY_VERIFY(w->settings_page->isVisible());
    QWindow *transient_parent = nullptr;
    bool on_top = false;
    BoxWatch watch([&](QMessageBox *box) {
        transient_parent = box->windowHandle()->transientParent();
        on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->done(QMessageBox::Ok);
    });
    w->report_failure(QStringLiteral("时间列表写入失败<br>错误代码：5"),
                      QStringLiteral("时间列表写入失败，错误代码：5"));
    QCOMPARE(watch.seen, 1);
    QVERIFY(on_top);
    QCOMPARE(transient_parent, w->BigWindow->windowHandle());
    QVERIFY(w->settings_page->isVisible());
}

void tst_two_processes::running_copy_keeps_to_its_channel_data()
{
    QTest::addColumn<QStringList>("client"); // the client's arguments after the socket's path
    QTest::addColumn<bool>("other_user");
    QTest::addColumn<bool>("door"); // the other user reaches the socket through a link in an open folder
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("honoured");

    QTest::newRow("the request") << QStringList{"send", "settings\\n"} << false << false << "^answer ok\\\\n$" << 1;
    QTest::newRow("another line") << QStringList{"send", "show\\n"} << false << false << "^answer \\(none\\)$" << 0;
    QTest::newRow("a line of 200 bytes") << QStringList{"send", QString(200, QLatin1Char('x')) + "\\n"} << false
                                         << false << "^answer \\(none\\)$" << 0;
    QTest::newRow("1 GiB without a line end")
        << QStringList{"flood", "1024"} << false << false << "^closed after \\d+$" << 0;
    QTest::newRow("half a line, then nothing")
        << QStringList{"send", "sett"} << false << false << "^answer \\(none\\)$" << 0;
    QTest::newRow("1,010 idle connections at ulimit -n 1024")
        << QStringList{"idle", "1010", "4"} << false << false << "^open 1010 closed 1010$" << 0;
    QTest::newRow("another user") << QStringList{"send", "settings\\n"} << true << false
                                  << "^refused Permission denied$" << 0;
    QTest::newRow("another user through a link to the socket")
        << QStringList{"send", "settings\\n"} << true << true << "^answer \\(none\\)$" << 0;
}

// The real program in a folder, its channel in a private runtime folder and
// at ulimit -n 1024; a client does what no later start does, as this user or
// another: the copy honours only the request, of this user, keeps its memory
// and goes on answering: a later start still hands over to it.
void tst_two_processes::running_copy_keeps_to_its_channel()
{
    QFETCH(QStringList, client);
    QFETCH(bool, other_user);
    QFETCH(bool, door);
    QFETCH(QString, said);
    QFETCH(int, honoured);
    const QString helper = program("VORLIX_CHANNEL_CLIENT");
    if (program("VORLIX_PROGRAM").isEmpty() || helper.isEmpty())
        QSKIP("VORLIX_PROGRAM or VORLIX_CHANNEL_CLIENT is not set");
    if (other_user && !running_as_root())
        QSKIP(no_other_user);

    QTemporaryDir top;
    ::chmod(QFile::encodeName(top.path()).constData(), 0755);
    const QString runtime = top.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ScopedEnv runtime_env("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString dir = top.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    make_quiet_folder(dir);

    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    auto first = std::make_unique<QProcess>();
    first->setProgram(program("VORLIX_PROGRAM"));
    first->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first->setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    first->start();
    QDir::setCurrent(previous);
    QVERIFY(first->waitForStarted(10000));
    QVERIFY2(QTest::qWaitFor([&] { return log_count(dir, no_tray_line) > 0; }, 30000), "the copy did not start");

    const uid_t uid = ::geteuid();
    const QByteArray folder = private_channel_folder(QFile::encodeName(runtime), qgetenv("TMPDIR"), uint(uid));
    QCOMPARE(folder, QFile::encodeName(runtime));
    const QByteArray socket = channel_socket_path(
        folder, instance_key(QFile::encodeName(QFileInfo(dir).canonicalFilePath()), QByteArray::number(uid)));
    QVERIFY2(QFileInfo::exists(QFile::decodeName(socket)), socket.constData());
    QString target = QFile::decodeName(socket);
    if (door) {
        // A hard link to the socket in a folder anyone may enter, writable by
        // anyone: the folder no longer keeps the other user out, the check
        // of the peer's user must.
        const QString open = top.filePath(QStringLiteral("door"));
        QVERIFY(QDir().mkdir(open));
        ::chmod(QFile::encodeName(open).constData(), 0777);
        target = open + QStringLiteral("/socket");
        QVERIFY(::link(socket.constData(), QFile::encodeName(target).constData()) == 0);
        QVERIFY(::chmod(socket.constData(), 0777) == 0);
    }
    const qint64 memory_before = resident_kib(first->processId());

    QProcess run;
    QStringList arguments = QStringList{target} + client;
    if (other_user) {
        arguments = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", helper} + arguments;
        run.start(QStringLiteral("setpriv"), arguments);
    } else {
        run.setChildProcessModifier([] {
            rlimit limit;
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max; // room for the idle connections
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        run.start(helper, arguments);
    }
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    const qint64 memory_after = resident_kib(first->processId());
    QVERIFY2(QRegularExpression(said).match(output).hasMatch(), qPrintable(output));
    qInfo("the copy's memory: %lld KiB before, %lld KiB after", memory_before, memory_after);
    QVERIFY2(memory_after - memory_before < 64 * 1024, "the copy's memory grew by 64 MiB or more");
    QTRY_COMPARE(log_count(dir, handed_over), honoured);
    QCOMPARE(first->state(), QProcess::Running);

    // A later start of this user still hands over.
    QDir::setCurrent(dir);
    auto later = start(program("VORLIX_PROGRAM"), {});
    QDir::setCurrent(previous);
    const bool ended = later->waitForFinished(30000);
    stop(later.get());
    const bool first_runs = first->state() == QProcess::Running;
    QTRY_COMPARE(log_count(dir, handed_over), honoured + 1);
    stop(first.get());
    QVERIFY2(ended, "the later start did not end");
    QCOMPARE(later->exitCode(), 0);
    QVERIFY(first_runs);
}

QTEST_MAIN(tst_two_processes)
#include "tst_two_processes.moc"
