// Two copies of the program in one working directory: nothing stops a second
// start. Each save writes the whole configuration, so whatever order the saves
// of the two come in, "config.ini" must always be one complete version, never
// a mix of the two or a file cut short; the same for "timelist", and the log
// keeps every line of both whole.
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
#include <QTest>

#include "fixture.h"
#include "save_loop_versions.h"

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
    void two_programs_starting_together_write_one_whole_file();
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

// The real program, twice, in an empty directory, one in English and one in
// Chinese: started together, both usually take the first run and save at once.
void tst_two_processes::two_programs_starting_together_write_one_whole_file()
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

    // A program that finds no "config.ini" takes the first run and saves at
    // once; one that starts after the other's save reads that file instead.
    // Wait until both have done one or the other.
    const auto events = [] {
        const QStringList lines = log_lines();
        return lines.filter(QStringLiteral("配置文件写入成功！")).size() +
               lines.filter(QStringLiteral("配置文件读取成功！")).size();
    };
    const bool both_saved = QTest::qWaitFor([&] { return events() >= 2; }, 30000);
    // Both still run: the welcome page holds them.
    const bool both_running = english->state() == QProcess::Running && chinese->state() == QProcess::Running;
    for (QProcess *process : {english.get(), chinese.get()}) {
        process->kill();
        process->waitForFinished(10000);
    }
    QVERIFY2(both_saved, qPrintable(log_lines().join(QLatin1Char('\n'))));
    qInfo("%lld of the two programs took the first run",
          qint64(log_lines().filter(QStringLiteral("配置文件写入成功！")).size()));
    QVERIFY(both_running);

    const QByteArray config = read_bytes(QStringLiteral("config.ini"));
    QVERIFY2(versions.contains(config),
             qPrintable(QStringLiteral("config.ini is no whole version:\n") + QString::fromUtf8(config)));
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:13:00\n09:03:00\n09:53:00\n10:43:00\n11:38:00\n"
                                                                "14:20:00\n15:23:00\n16:13:00\n17:03:00\n18:06:00\n"));
    for (const QString &line : log_lines())
        QVERIFY2(log_line_layout.match(line).hasMatch(), qPrintable(QStringLiteral("torn log line: ") + line));
}

QTEST_MAIN(tst_two_processes)
#include "tst_two_processes.moc"
