// Two processes in one working directory. The program runs one copy per
// folder: a second start there asks the running copy to show its settings
// page and ends with 0, having written nothing; started in another folder it
// runs on its own, and a copy that crashed blocks no start. Files written by
// two processes at once (another program beside the running copy) are always
// one whole version, never a mix or a file cut short; the log keeps every
// line of both whole.
//
// CTest passes the program as VORLIX_PROGRAM and the save-loop helper
// (tests/vorlix_save_loop.cpp) as VORLIX_SAVE_LOOP.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "fixture.h"
#include "save_loop_versions.h"

#include <csignal>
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

    // The two whole files that can come out: the defaults with either language.
    QHash<QByteArray, QString> versions;
    {
        TempWorkDir scratch;
        QVERIFY(QDir().mkdir(QStringLiteral("lang")));
        QVERIFY2(QFile::copy(run_dir + QStringLiteral("/lang/en.qm"), QStringLiteral("lang/en.qm")),
                 "VORLIX_TEST_RUN_DIR must hold lang/en.qm");
        MessageBoxCatcher boxes;
        Vorlix2 w; // a first run: every option at its default
        QVERIFY(w.welcome_open);
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh-CN")}) {
            w.language = language;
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
// scratch files left before it started; the second start touches none.
void tst_two_processes::second_start_hands_over_to_the_running_copy()
{
    if (program("VORLIX_PROGRAM").isEmpty())
        QSKIP("VORLIX_PROGRAM does not name the program");
    QTemporaryDir top;
    const QString dir = top.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    QVERIFY(QFile::link(dir, top.filePath(QStringLiteral("link to work"))));
    make_quiet_folder(dir);
    const QString left_before = dir + QStringLiteral("/config.ini.new-1x3k9");
    write_bytes(left_before, "[General]\nhalf a save");
    make_old(left_before);

    std::unique_ptr<QProcess> first;
    QVERIFY2(start_in(first, dir), "the first copy did not read its files");
    QVERIFY(QTest::qWaitFor([&] { return log_count(dir, no_tray_line) > 0; }, 30000));
    QVERIFY(!QFileInfo::exists(left_before));

    const QString left_now = dir + QStringLiteral("/timelist.new-zz9");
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

QTEST_MAIN(tst_two_processes)
#include "tst_two_processes.moc"
