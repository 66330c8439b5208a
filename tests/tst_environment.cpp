// SPDX-License-Identifier: GPL-3.0-or-later
// A working folder that works against the program (docs/testing.md,
// "tst_environment").

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

QStringList entries_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether this process can create a file in the working directory.
bool can_create_here()
{
    QFile probe(QStringLiteral(".write-probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// A mount made by a test and undone when the test ends, whatever happened.
// The working directory is moved out of the mount first.
class ScopedMount
{
public:
    ~ScopedMount()
    {
        unmount();
    }

    void unmount()
    {
        if (mounted) {
            if (!leave_to.isEmpty())
                QDir::setCurrent(leave_to);
            ::umount2(QFile::encodeName(target).constData(), MNT_DETACH);
            mounted = false;
        }
    }

    // A tmpfs of `size` (e.g. "64k") on `folder`.
    bool tmpfs(const QString &folder, const QByteArray &size)
    {
        target = folder;
        const QByteArray options = "size=" + size + ",mode=0755";
        mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted)
            error = QString::fromLocal8Bit(std::strerror(errno));
        return mounted;
    }

    // `folder` mounted over itself, read-only: not even root may write there.
    bool read_only_bind(const QString &folder)
    {
        target = folder;
        const QByteArray path = QFile::encodeName(folder);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        mounted = true;
        if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }

    QString target;
    QString leave_to;
    QString error;
    bool mounted = false;
};

// Resident set size of this process in KiB.
qint64 rss_kib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

class tst_environment : public QObject
{
    Q_OBJECT

private slots:
    void read_only_directory_loses_nothing_saved_data();
    void read_only_directory_loses_nothing_saved();
    void closing_an_error_box_keeps_the_program_running_data();
    void closing_an_error_box_keeps_the_program_running();
    void folder_in_place_of_a_file_data();
    void folder_in_place_of_a_file();
    void full_disk_loses_nothing_saved_data();
    void full_disk_loses_nothing_saved();
    void translation_that_is_no_translation_data();
    void translation_that_is_no_translation();
    void sound_that_is_no_wav_leaves_the_reminder_silent_data();
    void sound_that_is_no_wav_leaves_the_reminder_silent();
    void many_ticks_and_reminders_keep_memory_flat();
    void folder_name_that_is_no_utf8();
};

void tst_environment::read_only_directory_loses_nothing_saved_data()
{
    QTest::addColumn<bool>("seam");
    // The folder's mode (or, for root, a read-only bind mount); the write seam
    // stands for it where neither is possible, and runs for everyone.
    QTest::newRow("the folder") << false;
    QTest::newRow("the write seam") << true;
}

void tst_environment::read_only_directory_loses_nothing_saved()
{
    QFETCH(bool, seam);
    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n13:30:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.SmallWindow_text_edit->setText(QStringLiteral("已保存的文本"));
    QVERIFY(boxes.boxes.isEmpty());
    const QByteArray saved_config = read_bytes(QStringLiteral("config.ini"));
    const QByteArray saved_timelist = read_bytes(QStringLiteral("timelist"));
    const QByteArray saved_log = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(saved_config.contains("SmallWindow_text="));
    const QStringList files = entries_in(dir.path());

    // The folder is made read-only by its mode; root ignores the mode, so a
    // read-only bind mount of the folder over itself stands in where allowed.
    // The mode is given back at the end, so that the folder can be removed.
    struct GiveBackMode
    {
        QString folder;
        ~GiveBackMode()
        {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } give_back{dir.path()};
    std::optional<ScopedWriteRoom> room;
    if (seam)
        room.emplace(ScopedWriteRoom::read_only());
    else
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ScopedMount mount;
    if (!seam && can_create_here()) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!mount.read_only_bind(dir.path()))
            QSKIP(qPrintable(QStringLiteral("the folder stays writable: running as root, and no read-only bind mount "
                                            "is permitted here (%1)")
                                 .arg(mount.error)));
        mount.leave_to = QDir::rootPath();
        QDir::setCurrent(dir.path()); // into the mount
        QVERIFY2(!can_create_here(), "the read-only mount is writable");
    }

    // A settings change: the save fails, says so, and the old files stay.
    w.SmallWindow_text_edit->setText(QStringLiteral("无法保存的文本"));
    QCOMPARE(box_texts(boxes), QStringList{QStringLiteral("错误|配置文件写入失败<br>错误代码：1")});
    QCOMPARE(w.SmallWindow_text, QStringLiteral("无法保存的文本"));
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved_config);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);
    QCOMPARE(entries_in(dir.path()), files);
    // The log line is written where the log can be written, and lost silently
    // where it cannot.
    const QByteArray log = read_bytes(QStringLiteral("Vorlix.log"));
    if (log != saved_log) {
        QVERIFY(log.startsWith(saved_log));
        QCOMPARE(log_entries().mid(QString::fromUtf8(saved_log).count(QLatin1Char('\n'))),
                 QStringList{QStringLiteral("ERROR|配置文件写入失败，错误代码：1")});
    }

    // The reminder still runs; a Refresh reads the file as it is, without a
    // complaint, and puts the saved text back: the failed save's values,
    // which QSettings keeps in its cache of a file it could not write, are
    // not taken for what the file holds.
    w.start_reminder();
    w.tick();
    QVERIFY(w.BigWindow->isVisible());
    boxes.boxes.clear();
    w.refresh_action->trigger();
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(w.SmallWindow_text, QStringLiteral("已保存的文本"));
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved_config);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);

    // The folder writable again and the file edited by hand: a Refresh takes
    // the edit and leaves the file as the user wrote it.
    if (seam) {
        room.reset();
    } else if (mount.mounted) {
        mount.unmount();
        QDir::setCurrent(dir.path());
    } else {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QVERIFY(can_create_here());
    QByteArray edited = saved_config;
    edited.replace(QStringLiteral("已保存的文本").toUtf8(), QStringLiteral("手改的文本").toUtf8());
    QVERIFY(edited != saved_config);
    write_bytes(QStringLiteral("config.ini"), edited);
    w.refresh_action->trigger();
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(w.SmallWindow_text, QStringLiteral("手改的文本"));
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), edited);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);
}

void tst_environment::closing_an_error_box_keeps_the_program_running_data()
{
    QTest::addColumn<QString>("folder"); // the file that is a folder
    QTest::addColumn<bool>("change");    // a settings change instead of a Refresh
    QTest::addColumn<QString>("box");

    QTest::newRow("config.ini, Refresh") << "config.ini" << false
                                         << QStringLiteral("错误|配置文件读取失败<br>错误代码：1");
    QTest::newRow("config.ini, a change")
        << "config.ini" << true << QStringLiteral("错误|配置文件写入失败<br>错误代码：1");
    QTest::newRow("timelist, Refresh") << "timelist" << false
                                       << QStringLiteral("错误|时间列表读取失败<br>错误代码：") +
                                              QString::number(QFileDevice::OpenError);
}

// Both windows of the program are tool windows, which Qt does not count when
// it decides that the last window has closed; an error box is the only one.
// Closing it must not end the event loop: only Quit does, with 0.
void tst_environment::closing_an_error_box_keeps_the_program_running()
{
    QFETCH(QString, folder);
    QFETCH(bool, change);
    QFETCH(QString, box);

    TempWorkDir dir;
    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.show();
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().mkdir(folder));

    bool running_after_the_box = false;
    QTimer failure;
    failure.setSingleShot(true);
    QObject::connect(&failure, &QTimer::timeout, &w, [&w, change] {
        if (change)
            w.BigWindow_text_edit->setText(QStringLiteral("改过的文本"));
        else
            w.refresh_action->trigger();
    });
    QTimer quit;
    quit.setSingleShot(true);
    QObject::connect(&quit, &QTimer::timeout, &w, [&] {
        running_after_the_box = !boxes.boxes.isEmpty();
        w.quit_action->trigger();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    failure.start(0);
    quit.start(500);
    watchdog.start(30000);

    const int code = QApplication::exec();

    QCOMPARE(box_texts(boxes), QStringList{box});
    QVERIFY2(running_after_the_box, "the event loop ended when the error box was closed");
    QCOMPARE(code, 0);
}

void tst_environment::folder_in_place_of_a_file_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("start_boxes");  // while the object is built
    QTest::addColumn<QStringList>("change_boxes"); // at a settings change
    QTest::addColumn<QStringList>("refresh_boxes");

    const QString read_failed = QStringLiteral("错误|配置文件读取失败<br>错误代码：1");
    const QString write_failed = QStringLiteral("错误|配置文件写入失败<br>错误代码：1");
    QTest::newRow("config.ini") << "config.ini" << QStringList{read_failed} << QStringList{write_failed}
                                << QStringList{read_failed};
    QTest::newRow("timelist") << "timelist"
                              << QStringList{QStringLiteral("错误|时间列表读取失败<br>错误代码：") +
                                             QString::number(QFileDevice::OpenError)}
                              << QStringList()
                              << QStringList{QStringLiteral("错误|时间列表读取失败<br>错误代码：") +
                                             QString::number(QFileDevice::OpenError)};
    QTest::newRow("Vorlix.log") << "Vorlix.log" << QStringList() << QStringList() << QStringList();
}

void tst_environment::folder_in_place_of_a_file()
{
    QFETCH(QString, name);
    QFETCH(QStringList, start_boxes);
    QFETCH(QStringList, change_boxes);
    QFETCH(QStringList, refresh_boxes);

    TempWorkDir dir;
    if (name != QLatin1String("config.ini"))
        write_quiet_config();
    if (name != QLatin1String("timelist"))
        write_bytes(QStringLiteral("timelist"), "12:00:00\n");
    // Something inside the folder, to see that it is left alone.
    QVERIFY(QDir().mkdir(name));
    write_bytes(name + QStringLiteral("/inside"), "kept");

    MessageBoxCatcher boxes;
    Vorlix2 w;
    QCOMPARE(box_texts(boxes), start_boxes);
    QVERIFY(!w.welcome_open); // a folder counts as present: no first run

    boxes.boxes.clear();
    w.BigWindow_text_edit->setText(QStringLiteral("改过的文本"));
    QCOMPARE(box_texts(boxes), change_boxes);
    QCOMPARE(w.BigWindow_text, QStringLiteral("改过的文本"));
    if (name != QLatin1String("config.ini"))
        QVERIFY(read_text(QStringLiteral("config.ini")).contains(QStringLiteral("改过的文本")));
    if (name != QLatin1String("timelist"))
        QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("12:00:00\n"));

    boxes.boxes.clear();
    w.refresh_action->trigger(); // Refresh
    QCOMPARE(box_texts(boxes), refresh_boxes);
    w.tick();
    w.start_reminder();
    w.layout_settings_page();

    // Every report that the log could take is there, in order.
    if (name == QLatin1String("config.ini")) {
        QCOMPARE(log_entries(), (QStringList{QStringLiteral("ERROR|配置文件读取失败，错误代码：1"),
                                             QStringLiteral("INFO|时间列表读取成功！"),
                                             QStringLiteral("ERROR|配置文件写入失败，错误代码：1"),
                                             QStringLiteral("ERROR|配置文件读取失败，错误代码：1"),
                                             QStringLiteral("INFO|时间列表读取成功！")}));
    } else if (name == QLatin1String("timelist")) {
        const QString failed =
            QStringLiteral("ERROR|时间列表读取失败，错误代码：") + QString::number(QFileDevice::OpenError);
        QCOMPARE(log_entries(), (QStringList{QStringLiteral("INFO|配置文件读取成功！"), failed,
                                             QStringLiteral("INFO|配置文件写入成功！"),
                                             QStringLiteral("INFO|配置文件读取成功！"), failed}));
    }

    // The folder and what it holds are untouched; nothing was left beside it.
    QVERIFY(QFileInfo(name).isDir());
    QCOMPARE(entries_in(name), QStringList{QStringLiteral("inside")});
    QCOMPARE(read_bytes(name + QStringLiteral("/inside")), QByteArray("kept"));
    QStringList expected{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")};
    QCOMPARE(entries_in(dir.path()), expected);
}

void tst_environment::full_disk_loses_nothing_saved_data()
{
    QTest::addColumn<int>("pages_left"); // free 4 KiB pages when the change is made
    QTest::addColumn<bool>("seam");      // the write seam's full disk instead of a small tmpfs

    // With no page left nothing can be written; with one or two, the new
    // file (three pages) runs out of room while being written; with eight,
    // the save fits.
    for (const bool seam : {false, true}) {
        const char *way = seam ? ", write seam" : ", tmpfs";
        QTest::addRow("full%s", way) << 0 << seam;
        QTest::addRow("one page left%s", way) << 1 << seam;
        QTest::addRow("two pages left%s", way) << 2 << seam;
        QTest::addRow("eight pages left%s", way) << 8 << seam;
    }
}

void tst_environment::full_disk_loses_nothing_saved()
{
    QFETCH(int, pages_left);
    QFETCH(bool, seam);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("disk")));
    const QString disk = dir.file(QStringLiteral("disk"));
    ScopedMount mount;
    std::optional<ScopedWriteRoom> room;
    if (!seam) {
        if (!mount.tmpfs(disk, "64k"))
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs to fill (%1); the write seam rows check "
                                            "a full disk for everyone")
                                 .arg(mount.error)));
        mount.leave_to = dir.path();
    }
    QDir::setCurrent(disk);

    write_quiet_config();
    write_bytes(QStringLiteral("timelist"), "07:00:00\n12:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    // A text long enough that the file takes three pages.
    w.BigWindow_small_text_edit->setText(QString(9000, QLatin1Char('x')));
    w.SmallWindow_text_edit->setText(QStringLiteral("磁盘满之前"));
    QVERIFY(boxes.boxes.isEmpty());
    const QByteArray saved_config = read_bytes(QStringLiteral("config.ini"));
    const QByteArray saved_timelist = read_bytes(QStringLiteral("timelist"));
    const QByteArray saved_log = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(saved_config.contains("SmallWindow_text="));
    QVERIFY(saved_config.size() > 2 * 4096);

    // Fill every free block, then give back the pages the row asks for.
    if (seam) {
        room.emplace(ScopedWriteRoom::bytes_free(qint64(pages_left) * 4096));
    } else {
        QFile filler(QStringLiteral("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        QVERIFY(filler.resize(filler.size() - qint64(pages_left) * 4096));
    }
    const QStringList files = entries_in(QDir::currentPath());

    w.SmallWindow_text_edit->setText(QStringLiteral("磁盘满时的文本"));
    // Either the save went through whole, or it failed, said so, and the
    // files saved before are there as they were; never a file cut short.
    QCOMPARE(boxes.boxes.isEmpty(), pages_left >= 8);
    if (boxes.boxes.isEmpty()) {
        QSettings stored(QStringLiteral("config.ini"), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("SmallWindow_text")).toString(), QStringLiteral("磁盘满时的文本"));
        QCOMPARE(stored.allKeys().size(), config_key_count);
    } else {
        QCOMPARE(box_texts(boxes), QStringList{QStringLiteral("错误|配置文件写入失败<br>错误代码：1")});
        QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved_config);
    }
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);
    QCOMPARE(entries_in(QDir::currentPath()), files); // no temporary or lock file left behind
    // What the log held stays; a line that did not fit is lost.
    const QByteArray log = read_bytes(QStringLiteral("Vorlix.log"));
    QVERIFY(log.startsWith(saved_log));
    if (!boxes.boxes.isEmpty() && log.endsWith('\n') && log.size() > saved_log.size())
        QCOMPARE(log_entries().last(), QStringLiteral("ERROR|配置文件写入失败，错误代码：1"));

    // Two pages freed, then a Refresh: it reads what is on the disk and
    // writes nothing, so the unsaved values of a failed save, kept by
    // QSettings in its cache of the file, neither come back nor cut it short.
    if (seam) {
        room.reset();
        room.emplace(ScopedWriteRoom::bytes_free(qint64(pages_left + 2) * 4096));
    } else {
        QFile filler(QStringLiteral("filler"));
        QVERIFY(filler.open(QIODevice::ReadWrite));
        QVERIFY(filler.resize(qMax<qint64>(0, filler.size() - 2 * 4096)));
    }
    const QByteArray config_now = read_bytes(QStringLiteral("config.ini"));
    boxes.boxes.clear();
    w.refresh_action->trigger();
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_now);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);
    QCOMPARE(w.SmallWindow_text, pages_left >= 8 ? QStringLiteral("磁盘满时的文本") : QStringLiteral("磁盘满之前"));
    QCOMPARE(log_entries().constLast(), QStringLiteral("INFO|时间列表读取成功！"));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！")), 2);

    // Once there is room again, the next change is saved whole.
    if (seam)
        room.reset();
    else
        QVERIFY(QFile::remove(QStringLiteral("filler")));
    boxes.boxes.clear();
    w.SmallWindow_text_edit->setText(QStringLiteral("有空间了"));
    QCOMPARE(box_texts(boxes), QStringList());
    QSettings stored(QStringLiteral("config.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("SmallWindow_text")).toString(), QStringLiteral("有空间了"));
    QCOMPARE(stored.allKeys().size(), config_key_count);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), saved_timelist);
}

void tst_environment::translation_that_is_no_translation_data()
{
    QTest::addColumn<QByteArray>("content"); // empty with `folder` means a folder
    QTest::addColumn<bool>("folder");

    QFile real(qEnvironmentVariable("VORLIX_TEST_RUN_DIR") + QStringLiteral("/lang/en.qm"));
    QVERIFY2(real.open(QIODevice::ReadOnly), "VORLIX_TEST_RUN_DIR must hold lang/en.qm");
    const QByteArray qm = real.readAll();

    QTest::newRow("text") << QByteArray("English translation, to be done\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("folder") << QByteArray() << true;
    QTest::newRow("cut in half") << qm.left(qm.size() / 2) << false;
    QTest::newRow("a sound file") << read_bytes(qEnvironmentVariable("VORLIX_TEST_RUN_DIR") +
                                                QStringLiteral("/sound/countdown.wav"))
                                  << false;
}

void tst_environment::translation_that_is_no_translation()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("lang")));
    if (folder)
        QVERIFY(QDir().mkdir(QStringLiteral("lang/en.qm")));
    else
        write_bytes(QStringLiteral("lang/en.qm"), content);
    // A countdown ahead, so that the reminder's page and the bar count.
    write_quiet_config({{QStringLiteral("language"), QStringLiteral("en")},
                        {QStringLiteral("targetDateTime"), QStringLiteral("2099-06-07 09:00:00")}});
    MessageBoxCatcher boxes;
    Vorlix2 w;

    // Offered, since the file is there; chosen; failed; Chinese shown.
    QCOMPARE(w.language_combo->currentText(), QStringLiteral("English"));
    QCOMPARE(w.language, QStringLiteral("en"));
    QCOMPARE(log_entries().count(QStringLiteral("ERROR|语言切换失败")), 1);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.close_settings_button->text(), QStringLiteral("关闭设置"));
    QCOMPARE(w.remaining_label->text(), QStringLiteral("还剩"));
    QCOMPARE(w.refresh_action->text(), QStringLiteral("刷新"));
    w.update_SmallWindow();
    QVERIFY2(w.SmallWindow_label->text().contains(QStringLiteral("天")), qPrintable(w.SmallWindow_label->text()));

    // The choice is kept and saved, and the next load fails the same way.
    w.save_config();
    QSettings stored(QStringLiteral("config.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    w.load_config();
    QCOMPARE(log_entries().count(QStringLiteral("ERROR|语言切换失败")), 2);
    QCOMPARE(w.close_settings_button->text(), QStringLiteral("关闭设置"));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_environment::sound_that_is_no_wav_leaves_the_reminder_silent_data()
{
    QTest::addColumn<QByteArray>("content"); // empty with `folder` means a folder
    QTest::addColumn<bool>("folder");

    QTest::newRow("text") << QByteArray("RIFF? no, just text\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("folder") << QByteArray() << true;
    QByteArray header_only("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    QTest::newRow("a WAV header and nothing more") << header_only << false;
}

void tst_environment::sound_that_is_no_wav_leaves_the_reminder_silent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);

    TempWorkDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("sound")));
    for (const QString &name : {QStringLiteral("sound/countdown.wav"), QStringLiteral("sound/heartbeat.wav")}) {
        if (folder)
            QVERIFY(QDir().mkdir(name));
        else
            write_bytes(name, content);
    }
    // Five days to go: inside both sound thresholds, so the reminder flashes
    // and its one flash would play both sounds.
    write_config({{QStringLiteral("is_show_BigWindow"), true},
                  {QStringLiteral("block_show_times"), 1},
                  {QStringLiteral("targetDateTime"),
                   QDateTime::currentDateTime().addDays(5).addSecs(3600).toString(date_time_format)}});
    MessageBoxCatcher boxes;
    Vorlix2 w;
    QVERIFY(w.BigWindow->isVisible());

    bool blocks_shown = false;
    bool sound_playing = false;
    QElapsedTimer clock;
    clock.start();
    while (w.BigWindow->isVisible() && clock.elapsed() < 20000) {
        QTest::qWait(20);
        blocks_shown = blocks_shown || w.blocks.at(0)->isVisible();
        // An effect asked to play reports playing until its source has
        // failed to load; sound comes out only from a loaded source.
        // (Made with the second step of the start or at the flash: none before.)
        for (QSoundEffect *sound : {w.countdown_sound, w.heartbeat_sound})
            sound_playing = sound_playing || (sound && sound->isPlaying() && sound->status() == QSoundEffect::Ready);
    }
    QVERIFY2(!w.BigWindow->isVisible(), "the reminder did not end");
    QVERIFY(blocks_shown);
    QVERIFY(!sound_playing);
    QVERIFY(w.countdown_sound && w.heartbeat_sound);
    // Qt's decoder fails some of these and waits for the rest of a header
    // that never comes in others: either way the source never becomes ready.
    QVERIFY(w.countdown_sound->status() != QSoundEffect::Ready);
    QVERIFY(w.heartbeat_sound->status() != QSoundEffect::Ready);
    QCOMPARE(w.BigWindow->windowOpacity(), 1.0);
    QVERIFY(boxes.boxes.isEmpty());
    // The missing time list is made silently; a sound says nothing. The page
    // is logged as it comes up, as every page is.
    QCOMPARE(log_messages(),
             (QStringList{QStringLiteral("配置文件读取成功！"), QStringLiteral("全屏窗口已显示：countdown page")}));
}

// A bounded form of the soak that scripts/soak.sh runs on demand.
void tst_environment::many_ticks_and_reminders_keep_memory_flat()
{
    constexpr int ticks = 20000;
    constexpr int reminders = 3;
    // Loose: the allocator keeps some freed memory, fonts fill caches. A
    // leak of even a hundred bytes a tick would pass 2 MiB.
    constexpr qint64 tick_growth_limit_kib = 4096;
    constexpr qint64 reminder_growth_limit_kib = 4096;

    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("block_show_times"), 1}});
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QDateTime target = QDateTime::currentDateTime().addDays(3);

    // Each tick moves the target one second, so that every tick draws a new
    // text, and the event loop runs every few ticks so that the bar is painted.
    const auto run_ticks = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            w.targetDateTime = target.addSecs(-i);
            w.tick();
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
    };
    QElapsedTimer clock;
    clock.start();
    run_ticks(0, 2000); // caches and pools fill first
    const qint64 before_ticks = rss_kib();
    run_ticks(2000, ticks);
    const qint64 after_ticks = rss_kib();
    QVERIFY(w.SmallWindow_label->isVisible());
    QVERIFY(w.SmallWindow_label->text().contains(QStringLiteral("2天")));

    // Reminders that flash once, one after the other.
    w.is_show_BigWindow = true;
    qint64 after_first_reminder = 0;
    for (int i = 0; i < reminders; ++i) {
        w.start_reminder();
        QVERIFY(wait_for_hidden(w.BigWindow, 15000));
        if (i == 0)
            after_first_reminder = rss_kib();
    }
    const qint64 after_reminders = rss_kib();
    qInfo("%d ticks and %d reminders in %lld ms; RSS %lld KiB, +%lld KiB over %d ticks, +%lld KiB over %d reminders",
          ticks, reminders, clock.elapsed(), after_reminders, after_ticks - before_ticks, ticks - 2000,
          after_reminders - after_first_reminder, reminders - 1);
    QVERIFY(boxes.boxes.isEmpty());
    if (address_sanitizer)
        QSKIP("AddressSanitizer holds freed memory in quarantine: resident size says nothing here");
    QVERIFY2(after_ticks - before_ticks < tick_growth_limit_kib,
             qPrintable(QStringLiteral("+%1 KiB over the ticks").arg(after_ticks - before_ticks)));
    QVERIFY2(after_reminders - after_first_reminder < reminder_growth_limit_kib,
             qPrintable(QStringLiteral("+%1 KiB over the reminders").arg(after_reminders - after_first_reminder)));
}

// A working folder whose name is no valid UTF-8 (made by a system with another
// locale, or an old archive): the files in it are found under their own
// bytes, read, saved and watched like anywhere else.
void tst_environment::folder_name_that_is_no_utf8()
{
    TempWorkDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xbf\xbc\xca\xd4-\xff";
    QCOMPARE(::mkdir(name.constData(), 0700), 0);
    const QString back = QDir::currentPath();
    QCOMPARE(::chdir(name.constData()), 0);
    struct GoBack
    {
        QString to;
        ~GoBack()
        {
            QDir::setCurrent(to);
        }
    } go_back{back};

    write_bytes(QStringLiteral("config.ini"),
                "[General]\nis_show_BigWindow=false\nSmallWindow_text=\xe8\x80\x83\xe8\xaf\x95\n");
    write_bytes(QStringLiteral("timelist"), "09:00:00\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    QCOMPARE(w.SmallWindow_text, QStringLiteral("考试"));
    QCOMPARE(w.timelist, QList<QTime>{QTime(9, 0)});

    w.SmallWindow_text_edit->setText(QStringLiteral("改过"));
    QTest::qWait(20);
    QCOMPARE(box_texts(boxes), QStringList());
    QVERIFY(read_text(QStringLiteral("config.ini")).contains(QStringLiteral("SmallWindow_text=改过")));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 1);

    write_bytes(QStringLiteral("timelist"), "10:30:00\n");
    QTRY_COMPARE_WITH_TIMEOUT(w.timelist, QList<QTime>{QTime(10, 30)}, 5000);

    // Everything is in the folder under its own bytes, nothing in a folder of
    // the garbled name beside it (Qt lists no name that is not UTF-8, so the
    // folder is read byte by byte).
    QDir::setCurrent(back);
    const auto names_in = [](const QByteArray &folder) {
        QList<QByteArray> names;
        if (DIR *d = ::opendir(folder.constData())) {
            while (const dirent *e = ::readdir(d))
                if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                    names.append(QByteArray(e->d_name));
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    QCOMPARE(names_in(QFile::encodeName(dir.path())), QList<QByteArray>{name.mid(name.lastIndexOf('/') + 1)});
    QCOMPARE(names_in(name), (QList<QByteArray>{"Vorlix.log", "config.ini", "timelist"}));
}

QTEST_MAIN(tst_environment)
#include "tst_environment.moc"
