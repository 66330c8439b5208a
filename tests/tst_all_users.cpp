// SPDX-License-Identifier: GPL-3.0-or-later
// A copy installed for all users: the marker beside the program, the user's
// own folder made and entered, the school's starting files placed for a new
// user and never over a user's own, "lang" and "sound" found beside the
// program when the working folder has none, and the "开机启动" row when the
// Startup folder of all users starts the program.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "app/all_users.h"
#include "app/all_users_files.h"
#include "app/autostart.h"
#include "settings/settings_math.h"

#include "fixture.h"

namespace {

// mkpath makes the whole chain of missing parent folders first, since opening a file for writing
// makes none. For ".../defaults/timelist" one call makes both the program folder and "defaults". A
// folder that is already there counts as success, so several files can go into the same one.
void make_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    write_bytes(path, bytes);
}

// A program folder of an install for all users, with the school's starting
// files, inside the test's working folder.
QString all_users_program(const QString &root, const QMap<QString, QByteArray> &defaults)
{
    // The blank in "Program Files" sends a path with a space through each check built on this
    // folder, the log texts among them.
    const QString program = root + QStringLiteral("/Program Files/Vorlix");
    // The text inside the marker is only filler. marker_makes_an_all_users_copy passes with an
    // empty file, so it is the file's presence that counts.
    make_file(program + QStringLiteral("/all-users"), "installed for all users\r\n");
    // "defaults" comes into being only through make_file, so an empty map would leave a program
    // folder without one.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        make_file(program + QStringLiteral("/defaults/") + it.key(), it.value());
    return program;
}

// The countdown text differs from the built-in "距会考还剩：", so a test can tell from the text alone
// whether the school's file was read. The first key keeps the reminder closed at start.
const QByteArray school_config = "[General]\nis_show_BigWindow=false\nSmallWindow_text=距期末还剩：\n";
// The first line is a note and not a time, so the program lists it as one invalid entry before the
// two bells. The CR LF ends show up in a byte comparison if a copy ever passes through text mode.
const QByteArray school_timelist = "# the school's bells\r\n07:55:00\r\n12:10:00\r\n";
// These bytes are only compared with their copy. No expectation here rests on what the program
// would make of them as countdowns.
const QByteArray school_countdowns = "some countdowns\n";

} // namespace

// Qt Test runs each private slot as a test, and one with a "_data" twin once for each row of it.
// The tests share no members: each one that touches files builds a TempWorkDir of its own, which
// also becomes the working folder, so relative names stay inside it.
class tst_all_users : public QObject
{
    Q_OBJECT

private slots:
    void marker_makes_an_all_users_copy_data();
    void marker_makes_an_all_users_copy();
    void user_folder_lies_below_the_roaming_folder_data();
    void user_folder_lies_below_the_roaming_folder();
    void starting_files_fill_only_what_is_missing_data();
    void starting_files_fill_only_what_is_missing();
    void shared_folders_come_from_the_working_folder_first_data();
    void shared_folders_come_from_the_working_folder_first();
    void translation_file_lies_in_its_folder();
    void another_copy_stays_where_it_was_started();
    void first_start_makes_the_folder_and_places_the_school_files();
    void later_start_keeps_the_users_own_files();
    void no_user_folder_is_said_and_ends_the_start_data();
    void no_user_folder_is_said_and_ends_the_start();
    void autostart_row_follows_both_entries_data();
    void autostart_row_follows_both_entries();
};

void tst_all_users::marker_makes_an_all_users_copy_data()
{
    QTest::addColumn<QString>("marker"); // "file", "folder" or "none"
    QTest::addColumn<bool>("expected");

    QTest::newRow("a file all-users") << "file" << true;
    // Only a plain file counts as the marker. A bare test for existence would take this folder for
    // one and turn an ordinary copy into one for all users.
    QTest::newRow("a folder all-users") << "folder" << false;
    QTest::newRow("no marker") << "none" << false;
}

void tst_all_users::marker_makes_an_all_users_copy()
{
    QFETCH(QString, marker);
    QFETCH(bool, expected);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("program")));
    // An empty file is enough here, since the row asks for the marker's presence and says nothing
    // of its content.
    if (marker == QLatin1String("file"))
        write_bytes(QStringLiteral("program/all-users"), QByteArray());
    else if (marker == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(QStringLiteral("program/all-users")));
    QCOMPARE(installed_for_all_users(dir.file(QStringLiteral("program"))), expected);
    // An unknown program folder must give false in each row, even while a marker exists in the
    // folder made above.
    QVERIFY(!installed_for_all_users(QString()));
}

void tst_all_users::user_folder_lies_below_the_roaming_folder_data()
{
    QTest::addColumn<QString>("roaming");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a roaming folder") << "C:/Users/li/AppData/Roaming"
                                      << "C:/Users/li/AppData/Roaming/Vorlix";
    // The last slash must not be doubled: "Roaming/" has to give "Roaming/Vorlix", just as
    // "Roaming" does.
    QTest::newRow("with a last slash") << "C:/Users/li/AppData/Roaming/"
                                       << "C:/Users/li/AppData/Roaming/Vorlix";
    // With no roaming folder the result must stay empty. Plain joining would give "/Vorlix", a
    // folder at the root of the drive.
    QTest::newRow("unknown") << ""
                             << "";
}

// The rows name folders that need not exist. The path is worked out from the text alone, and the
// folder itself is made only later, by enter_user_folder.
void tst_all_users::user_folder_lies_below_the_roaming_folder()
{
    QFETCH(QString, roaming);
    QFETCH(QString, expected);
    QCOMPARE(user_folder_in(roaming), expected);
}

void tst_all_users::starting_files_fill_only_what_is_missing_data()
{
    QTest::addColumn<QString>("own");    // what the user's folder holds: "name=kind", kind file, folder or link
    QTest::addColumn<QString>("school"); // the names in "defaults" (a "/" after one: a folder)
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<int>("failures");

    // The copied names are compared in order, so the rows rely on the order config.ini, timelist,
    // countdowns, whatever order the school's folder lists them in.
    const QStringList all = starting_file_names();
    QTest::newRow("a new user, all three") << ""
                                           << "config.ini timelist countdowns" << all << 0;
    QTest::newRow("a new user, the timelist only") << ""
                                                   << "timelist" << QStringList{QStringLiteral("timelist")} << 0;
    // Each name is judged by itself: the user's config.ini blocks the school's config.ini but not
    // the two other files.
    QTest::newRow("the user's own config.ini stays")
        << "config.ini=file"
        << "config.ini timelist countdowns" << QStringList{QStringLiteral("timelist"), QStringLiteral("countdowns")}
        << 0;
    // A folder holding the name counts as the user's own as well. It is passed over quietly and is
    // no failure, hence the 0.
    QTest::newRow("a folder named timelist stays")
        << "timelist=folder"
        << "config.ini timelist" << QStringList{QStringLiteral("config.ini")} << 0;
    // QFileInfo::exists() says false for a link whose target is missing. A check by that alone
    // would take the name as free and could write through the link to a place outside the user's
    // folder.
    QTest::newRow("a broken link named countdowns stays")
        << "countdowns=link"
        << "countdowns config.ini" << QStringList{QStringLiteral("config.ini")} << 0;
    // A folder cannot be copied as a file, so config.ini gives the one failure. The timelist after
    // it must still arrive: a failure does not end the round.
    QTest::newRow("a folder among the school's files")
        << ""
        << "config.ini/ timelist" << QStringList{QStringLiteral("timelist")} << 1;
    // The "-" stands for no "defaults" folder at all, while an empty text in the next row stands
    // for a folder with nothing in it. Neither is a failure, because a school need not provide
    // files.
    QTest::newRow("no defaults folder") << ""
                                        << "-" << QStringList() << 0;
    QTest::newRow("an empty defaults folder") << ""
                                              << "" << QStringList() << 0;
    QTest::newRow("everything there already") << "config.ini=file timelist=file countdowns=file"
                                              << "config.ini timelist countdowns" << QStringList() << 0;
}

void tst_all_users::starting_files_fill_only_what_is_missing()
{
    QFETCH(QString, own);
    QFETCH(QString, school);
    QFETCH(QStringList, copied);
    QFETCH(int, failures);

    TempWorkDir dir;
    const QString defaults = dir.file(QStringLiteral("defaults"));
    if (school != QLatin1String("-"))
        QVERIFY(QDir().mkdir(defaults));
    const QMap<QString, QByteArray> bytes{{QStringLiteral("config.ini"), school_config},
                                          {QStringLiteral("timelist"), school_timelist},
                                          {QStringLiteral("countdowns"), school_countdowns}};
    // Skipping empty parts matters for the rows with "": a plain split would give one empty name,
    // and the test would then try to write a file without a name.
    for (const QString &entry : school.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (entry == QLatin1String("-"))
            continue;
        // "config.ini/" loses its slash and becomes a folder named config.ini, in the place where
        // a file is expected.
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(defaults).mkdir(entry.chopped(1)));
        else
            write_bytes(defaults + QLatin1Char('/') + entry, bytes.value(entry));
    }
    QVERIFY(QDir().mkdir(QStringLiteral("home")));
    // place_starting_files is told only where the school's files are. It copies into the working
    // folder, so the user's folder has to be entered before the call.
    QDir::setCurrent(dir.file(QStringLiteral("home")));
    QMap<QString, QByteArray> before;
    for (const QString &entry : own.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "timelist=folder" splits into the name "timelist" and the kind "folder".
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString kind = entry.section(QLatin1Char('='), 1);
        // The user's bytes differ from the school's for the same name, so an overwritten file
        // would show in the comparison further down.
        if (kind == QLatin1String("file"))
            write_bytes(name, "my own " + name.toUtf8() + "\r\n");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(name));
        else
            QVERIFY(QFile::link(QStringLiteral("nowhere/at/all"), name));
    }
    // Taken after the user's entries are made and before the copying, this is what must remain
    // unchanged afterwards.
    const QMap<QString, QByteArray> mine_before = working_directory_files();

    const PlacedStartingFiles placed = place_starting_files(defaults);
    QCOMPARE(placed.copied, copied);
    QCOMPARE(placed.failed.size(), failures);
    // Each failure text begins with the file's name and a full-width colon. The only row that
    // expects a failure is the one with config.ini as a folder, so that name can be fixed here.
    for (const QString &failure : placed.failed)
        QVERIFY2(failure.startsWith(QStringLiteral("config.ini：")), qPrintable(failure));

    // Each copy is the school's file byte for byte; everything else is as it was.
    QMap<QString, QByteArray> expected = mine_before;
    // For the row with the user's own config.ini this gives the user's bytes for config.ini and
    // the school's for timelist and countdowns. The comparison thus finds a wrong copy, a lost
    // file and an extra file alike.
    for (const QString &name : copied)
        expected.insert(name, bytes.value(name));
    QCOMPARE(working_directory_files(), expected);
    // The link is checked by itself: it must still be a link, and not a plain file put in its
    // place.
    if (own.contains(QLatin1String("=link")))
        QVERIFY(QFileInfo(QStringLiteral("countdowns")).isSymLink());

    // A second start copies nothing more.
    QCOMPARE(place_starting_files(defaults).copied, QStringList());
    QCOMPARE(working_directory_files(), expected);
}

void tst_all_users::shared_folders_come_from_the_working_folder_first_data()
{
    QTest::addColumn<QString>("here");   // "folder", "file" or "none": what the working folder has named lang
    QTest::addColumn<QString>("beside"); // the same beside the program
    QTest::addColumn<bool>("from_program");

    QTest::newRow("both have one: the working folder's") << "folder"
                                                         << "folder" << false;
    QTest::newRow("only the working folder") << "folder"
                                             << "none" << false;
    QTest::newRow("only beside the program") << "none"
                                             << "folder" << true;
    // A plain file named "lang" in the working folder must not hide the real folder beside the
    // program.
    QTest::newRow("a file named lang here") << "file"
                                            << "folder" << true;
    // A file beside the program is no use either, so the answer falls back to "./lang" although
    // nothing is there.
    QTest::newRow("a file named lang beside") << "none"
                                              << "file" << false;
    QTest::newRow("neither") << "none"
                             << "none" << false;
}

void tst_all_users::shared_folders_come_from_the_working_folder_first()
{
    QFETCH(QString, here);
    QFETCH(QString, beside);
    QFETCH(bool, from_program);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("program")));
    QVERIFY(QDir().mkdir(QStringLiteral("work")));
    const QString program = dir.file(QStringLiteral("program"));
    for (const QString &name : {QStringLiteral("lang"), QStringLiteral("sound")}) {
        if (beside == QLatin1String("folder"))
            QVERIFY(QDir(program).mkdir(name));
        else if (beside == QLatin1String("file"))
            write_bytes(program + QLatin1Char('/') + name, "x");
        // The working folder is still the one above "work" at this point, so the path is built in
        // full.
        const QString mine = dir.file(QStringLiteral("work/") + name);
        if (here == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(mine));
        else if (here == QLatin1String("file"))
            write_bytes(mine, "x");
    }
    QDir::setCurrent(dir.file(QStringLiteral("work")));
    for (const QString &name : {QStringLiteral("lang"), QStringLiteral("sound")}) {
        // From beside the program the result is a full path, otherwise the relative "./lang" or
        // "./sound". The relative form is expected even when neither place has the folder, so a
        // caller can be handed a path that does not exist.
        const QString expected = from_program ? program + QLatin1Char('/') + name : QStringLiteral("./") + name;
        QCOMPARE(shared_folder(name, program), expected);
        // Without a program folder only the working folder is left, even in the rows where the
        // other call finds the folder beside the program.
        QCOMPARE(shared_folder(name, QString()), QStringLiteral("./") + name);
    }
}

void tst_all_users::translation_file_lies_in_its_folder()
{
    // The working folder's own: the path as it always was.
    QCOMPARE(translation_file(QStringLiteral("en"), QStringLiteral("./lang")), QStringLiteral("./lang/en.qm"));
    QCOMPARE(translation_file(QStringLiteral("zh-TW"), QStringLiteral("C:/Program Files/Vorlix/lang")),
             QStringLiteral("C:/Program Files/Vorlix/lang/zh-TW.qm"));
}

void tst_all_users::another_copy_stays_where_it_was_started()
{
    TempWorkDir dir;
    const QString program = dir.file(QStringLiteral("portable"));
    // This copy has a "defaults" folder but no marker. It shows that the marker alone decides, and
    // that the school's files are left alone without it.
    make_file(program + QStringLiteral("/defaults/config.ini"), school_config);
    AllUsersStart start(program, dir.file(QStringLiteral("Roaming")));
    QVERIFY(!start.active());
    // True means that the start may go on. For a copy that is not for all users there is no folder
    // to enter, and that is no failure.
    QVERIFY(start.enter_user_folder());
    start.place_starting_files();
    // The current path comes back with links resolved, while the temporary folder's own path may
    // run through a link, so the canonical form is compared.
    QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("Roaming"))));
    QVERIFY(!QFileInfo::exists(QStringLiteral("config.ini")));
}

void tst_all_users::first_start_makes_the_folder_and_places_the_school_files()
{
    TempWorkDir dir;
    // The countdowns are left out on purpose: the log line checked below must name just the two
    // files that were there to copy.
    const QString program = all_users_program(
        dir.path(), {{QStringLiteral("config.ini"), school_config}, {QStringLiteral("timelist"), school_timelist}});
    // Only the roaming folder is made. The program's own folder below it has to be made by
    // enter_user_folder, which the log line on its creation confirms.
    const QString roaming = dir.file(QStringLiteral("Users/li/AppData/Roaming"));
    QVERIFY(QDir().mkpath(roaming));
    MessageBoxCatcher boxes;
    AllUsersStart start(program, roaming);
    QVERIFY(start.active());
    // The order matters: enter the folder, place the files, build the window, then report. The
    // window reads config.ini from the working folder as it is built, so the school's copy must be
    // there by then.
    QVERIFY(start.enter_user_folder());
    const QString mine = roaming + QStringLiteral("/Vorlix");
    QCOMPARE(start.user_folder(), mine);
    QCOMPARE(QDir::currentPath(), QDir(mine).canonicalPath());
    start.place_starting_files();
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), school_config);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), school_timelist);

    // The program reads the school's files: no welcome page, the school's text.
    Vorlix2 w;
    // The folder and the copies were made before there was a window, so what happened is handed
    // over afterwards. The log entries are looked for only after this call.
    start.report(w);
    QVERIFY(!w.welcome_open);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("距期末还剩："));
    // The note line is kept and rings nothing.
    QCOMPARE(time_texts(w.timelist),
             (QStringList{QStringLiteral("invalid"), QStringLiteral("07:55:00"), QStringLiteral("12:10:00")}));
    const QStringList entries = log_entries();
    QVERIFY2(entries.contains(QStringLiteral("INFO|已创建用户文件夹：") + QDir::toNativeSeparators(mine)),
             qPrintable(entries.join(QLatin1Char('\n'))));
    QVERIFY2(entries.contains(QStringLiteral("INFO|已从 %1 复制起始文件：config.ini, timelist")
                                  .arg(QDir::toNativeSeparators(program + QStringLiteral("/defaults")))),
             qPrintable(entries.join(QLatin1Char('\n'))));
    QVERIFY(boxes.boxes.isEmpty());
    // Nothing was written beside the program.
    QCOMPARE(QDir(program).entryList(QDir::Files), QStringList{QStringLiteral("all-users")});
}

void tst_all_users::later_start_keeps_the_users_own_files()
{
    TempWorkDir dir;
    const QString program = all_users_program(dir.path(), {{QStringLiteral("config.ini"), school_config},
                                                           {QStringLiteral("timelist"), school_timelist},
                                                           {QStringLiteral("countdowns"), school_countdowns}});
    const QString roaming = dir.file(QStringLiteral("Roaming"));
    const QString mine = roaming + QStringLiteral("/Vorlix");
    QVERIFY(QDir().mkpath(mine));
    const QByteArray my_timelist = "06:30:00\n";
    make_file(mine + QStringLiteral("/timelist"), my_timelist);
    // The user's file holds no SmallWindow_text. The window must then show the built-in text and
    // not the school's, which proves that the school's file is not merged key by key into the
    // user's.
    make_file(mine + QStringLiteral("/config.ini"), "[General]\nis_show_BigWindow=false\n");

    AllUsersStart start(program, roaming);
    QVERIFY(start.enter_user_folder());
    start.place_starting_files();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), my_timelist);
    QCOMPARE(read_bytes(QStringLiteral("countdowns")), school_countdowns);
    Vorlix2 w;
    start.report(w);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("距会考还剩："));
    const QStringList entries = log_entries();
    // The folder was there before the start, so no line may claim that it was created.
    QVERIFY(!entries.filter(QStringLiteral("已创建用户文件夹")).size());
    // Only the countdowns were missing, so the line must name that one file and leave out the two
    // that stayed.
    QVERIFY2(entries.contains(QStringLiteral("INFO|已从 %1 复制起始文件：countdowns")
                                  .arg(QDir::toNativeSeparators(program + QStringLiteral("/defaults")))),
             qPrintable(entries.join(QLatin1Char('\n'))));
}

void tst_all_users::no_user_folder_is_said_and_ends_the_start_data()
{
    QTest::addColumn<QString>("roaming"); // "" unknown, "blocked" below a plain file
    QTest::addColumn<QString>("text");

    QTest::newRow("no roaming folder") << ""
                                       << "找不到你的应用程序数据文件夹，Vorlix 无处保存你的设置。";
    // The text is only the beginning of the message. The path that could not be made follows it
    // and is checked separately.
    QTest::newRow("the folder cannot be made") << "blocked"
                                               << "无法创建或打开你的 Vorlix 文件夹：";
}

void tst_all_users::no_user_folder_is_said_and_ends_the_start()
{
    QFETCH(QString, roaming);
    QFETCH(QString, text);

    TempWorkDir dir;
    const QString program = all_users_program(dir.path(), {{QStringLiteral("config.ini"), school_config}});
    if (roaming == QLatin1String("blocked")) {
        // A plain file where the roaming folder should be: for root too.
        write_bytes(QStringLiteral("Roaming"), "not a folder");
        // QFETCH gives the test a local copy of the row's value, so "blocked" can be replaced by
        // the real path without changing the row.
        roaming = dir.file(QStringLiteral("Roaming"));
    }
    MessageBoxCatcher boxes;
    AllUsersStart start(program, roaming);
    QVERIFY(!start.enter_user_folder());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.boxes.first().text.startsWith(text), qPrintable(boxes.boxes.first().text));
    // With no roaming folder there is no path to name, so only the blocked case looks for one in
    // the message.
    if (!roaming.isEmpty())
        QVERIFY2(boxes.boxes.first().text.contains(QDir::toNativeSeparators(roaming + QStringLiteral("/Vorlix"))),
                 qPrintable(boxes.boxes.first().text));
    // A failed start leaves the working folder where it was, and the two checks below show that
    // neither settings nor a log were put there. The box is the user's only notice.
    QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    QVERIFY(!QFileInfo::exists(QStringLiteral("config.ini")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("Vorlix.log")));
}

void tst_all_users::autostart_row_follows_both_entries_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("all_users");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("neither") << false << false << false << true;
    QTest::newRow("the user's own") << true << false << true << true;
    // The row is ticked because the program does start, yet locked, since this entry belongs to
    // all users and not to this one.
    QTest::newRow("the one of all users") << false << true << true << false;
    QTest::newRow("both") << true << true << true << false;
}

// The four rows are the whole truth table: ticked when either entry exists, open to change only
// when the entry of all users does not.
void tst_all_users::autostart_row_follows_both_entries()
{
    QFETCH(bool, own);
    QFETCH(bool, all_users);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    const AutostartRow row = autostart_row(own, all_users);
    QCOMPARE(row.checked, checked);
    QCOMPARE(row.enabled, enabled);
}

// The class with Q_OBJECT is declared in this source file, so the generated .moc file has to be
// included at its end for the slots to be found.
QTEST_MAIN(tst_all_users)
#include "tst_all_users.moc"
