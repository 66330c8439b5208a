// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version, answered before anything touches a file
// (docs/testing.md, "tst_command_line").

#include <QProcess>
#include <QtTest>

#include "app/command_line.h"
#include "app/version.h"
#include "fixture.h"

class tst_command_line : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void texts_name_the_version_and_the_license();
    void program_answers_without_touching_a_file_data();
    void program_answers_without_touching_a_file();
    void answer_that_cannot_be_written_fails();
};

void tst_command_line::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("expected");
    // The enum values travel as int, a type that the test table can store, compare and print
    // without registering the enum with Qt.
    const int run = int(CommandLineRequest::Run);
    const int help = int(CommandLineRequest::Help);
    const int version = int(CommandLineRequest::Version);
    QTest::newRow("none") << QStringList() << run;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
    // "-platform" and its value "xcb" are passed over, so the search does not stop at the first
    // word it does not know.
    QTest::newRow("Qt's own option first")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")} << version;
    QTest::newRow("the first wins") << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << version;
    // After "--" the words are no longer options, so the "--help" here does not count.
    QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("--help")} << run;
    // Three near misses in one row: a longer word, a single dash and a short form that is not
    // defined. Only an exact match is a request.
    QTest::newRow("unknown options start the program")
        << QStringList{QStringLiteral("--helpme"), QStringLiteral("-help"), QStringLiteral("-v")} << run;
    QTest::newRow("case counts") << QStringList{QStringLiteral("--HELP")} << run;
}

void tst_command_line::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, expected);
    QCOMPARE(int(command_line_request(arguments)), expected);
}

void tst_command_line::texts_name_the_version_and_the_license()
{
    // The line end right after the number makes the check exact: an expected 1.2 would otherwise
    // also accept 1.2.3.
    QVERIFY(version_text().startsWith(QStringLiteral("Vorlix ") + QStringLiteral(VORLIX_EXPECTED_VERSION) +
                                      QLatin1Char('\n')));
    QVERIFY(version_text().contains(QStringLiteral("License GPL-3.0-or-later")));
    QVERIFY(help_text().startsWith(QStringLiteral("Usage: vorlix [--help | --version]\n")));
    for (const char *named : {"config.ini", "timelist", "Vorlix.log", "--help", "--version"})
        QVERIFY2(help_text().contains(QLatin1String(named)), named);
}

void tst_command_line::program_answers_without_touching_a_file_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // The expected text comes from the functions linked into this test, while the output comes
    // from the real program, so a program built from other texts fails here.
    QTest::newRow("--help") << QStringLiteral("--help") << help_text();
    QTest::newRow("-h") << QStringLiteral("-h") << help_text();
    QTest::newRow("--version") << QStringLiteral("--version") << version_text();
}

// The real program, in an empty folder, with its temporary and run-time
// folders of its own and no display: it answers, ends with 0, and leaves every
// folder as it was (a start would have made config.ini, timelist and
// Vorlix.log, or failed for want of a display).
void tst_command_line::program_answers_without_touching_a_file()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const QString program = qEnvironmentVariable("VORLIX_PROGRAM");
    if (program.isEmpty())
        QSKIP("VORLIX_PROGRAM is not set");
    TempWorkDir dir;
    for (const char *sub : {"work", "tmp", "runtime", "config", "data"})
        QVERIFY(QDir().mkpath(dir.file(QString::fromLatin1(sub))));
    // Qt complains on the error stream when the run-time folder is open to other users, and that
    // stream is expected to be empty below.
    QFile::setPermissions(dir.file(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The environment starts out empty and gets only the entries below. No DISPLAY is passed on,
    // so a program that went on to open its xcb windows would fail.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), dir.file(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.file(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.file(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.file(QStringLiteral("work")));
    process.start(program, {argument});
    QVERIFY(process.waitForFinished(30000));
    // The exit code means something only after a normal end, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), expected);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
    QCOMPARE(process.exitCode(), 0);
    // Nothing but the folders made above.
    QStringList found;
    // Hidden and system entries are listed too, as a stray dot file, socket or broken link would
    // otherwise go unseen.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(dir.path()).relativeFilePath(it.next()));
    // Folders are listed in no fixed order, so the names are sorted before they are compared.
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("runtime"),
                                 QStringLiteral("tmp"), QStringLiteral("work")}));
}

// An answer that does not reach its reader (a full disk) ends with 1, as any
// command's failed output does.
void tst_command_line::answer_that_cannot_be_written_fails()
{
    const QString program = qEnvironmentVariable("VORLIX_PROGRAM");
    if (program.isEmpty())
        QSKIP("VORLIX_PROGRAM is not set");
    // Linux provides this device, and each write to it fails as if the disk were full. Other
    // systems lack it, hence the skip.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    TempWorkDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    // Even the failed answer must leave the working folder empty.
    QCOMPARE(working_directory_files(), (QMap<QString, QByteArray>()));
}

QTEST_MAIN(tst_command_line)
#include "tst_command_line.moc"
