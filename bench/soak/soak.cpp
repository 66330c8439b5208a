// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs of the program's main object in one process, for scripts/soak.sh.
//
//   vorlix_soak ticks <count> [<run dir>]
//       <count> ticks with the floating bar on screen, the target moved by one
//       second per tick so that every tick draws a new text; prints the
//       resident size after a warm-up and at the end, and fails when it grew
//       by 1 MiB or more.
//   vorlix_soak reminders <count> [<run dir>]
//       <count> full-screen reminders in a row, each run by the event loop
//       until its window hides (one flash with both sounds); prints the
//       resident size after each. Meant to run under valgrind or
//       LeakSanitizer, so everything is torn down before the end.
//
// <run dir> holds "sound/" (and "lang/"), as build/run does; without it the
// reminders are silent. Exit code 0 on success, 1 on a failed check, 2 on
// wrong arguments.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/vorlix2.h"
#include "box_counter.h"

namespace {

constexpr qint64 tick_growth_limit_kib = 1024;

// AddressSanitizer keeps freed memory in quarantine, so under it the resident
// size grows whatever the program does and is only shown.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool rss_means_nothing = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool rss_means_nothing = true;
#else
constexpr bool rss_means_nothing = false;
#endif
#else
constexpr bool rss_means_nothing = false;
#endif

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when unknown.
qint64 status_kib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void copy_folder(const QString &from, const QString &to)
{
    QDir source(from);
    if (!source.exists())
        return;
    QDir().mkpath(to);
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), to + QLatin1Char('/') + name);
}

// Runs the event loop until `done` holds or `timeout_ms` passes.
bool run_until(const std::function<bool()> &done, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int soak_ticks(Vorlix2 &w, int count)
{
    const int warm_up = qMin(5000, count / 10);
    const QDateTime target = QDateTime::currentDateTime().addDays(3);
    QElapsedTimer clock;
    clock.start();
    qint64 start_kib = 0;
    for (int i = 0; i < count; ++i) {
        if (i == warm_up)
            start_kib = status_kib("VmRSS");
        w.targetDateTime = target.addSecs(-i);
        w.tick();
        if (i % 50 == 0)
            QCoreApplication::processEvents(); // paints the bar
        if (i > warm_up && (i - warm_up) % ((count - warm_up) / 5) == 0)
            std::printf("  tick %7d: RSS %lld KiB\n", i, status_kib("VmRSS"));
    }
    QCoreApplication::processEvents();
    const qint64 end_kib = status_kib("VmRSS");
    const qint64 growth = end_kib - start_kib;
    std::printf("ticks: %d in %.1f s (%.1f us each); bar visible: %s; RSS %lld KiB after %d warm-up ticks, "
                "%lld KiB at the end: growth %lld KiB (limit %lld KiB); peak %lld KiB\n",
                count, clock.elapsed() / 1000.0, clock.nsecsElapsed() / 1000.0 / count,
                w.SmallWindow_label->isVisible() ? "yes" : "no", start_kib, warm_up, end_kib, growth,
                tick_growth_limit_kib, status_kib("VmHWM"));
    if (rss_means_nothing)
        std::printf("(built with AddressSanitizer: the growth is not checked)\n");
    return w.SmallWindow_label->isVisible() && (rss_means_nothing || growth < tick_growth_limit_kib) ? 0 : 1;
}

int soak_reminders(Vorlix2 &w, int count)
{
    w.is_show_BigWindow = true;
    QElapsedTimer clock;
    clock.start();
    qint64 first_kib = 0;
    for (int i = 1; i <= count; ++i) {
        w.start_reminder();
        if (!run_until([&w] { return !w.BigWindow->isVisible(); }, 60000)) {
            std::printf("reminder %d did not end within 60 s\n", i);
            return 1;
        }
        const qint64 kib = status_kib("VmRSS");
        if (i == 1)
            first_kib = kib;
        if (i == 1 || i % 10 == 0 || i == count)
            std::printf("  reminder %3d: %.1f s, RSS %lld KiB\n", i, clock.elapsed() / 1000.0, kib);
    }
    std::printf("reminders: %d in %.1f s; RSS %lld KiB after the first, %lld KiB after the last\n", count,
                clock.elapsed() / 1000.0, first_kib, status_kib("VmRSS"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || (std::strcmp(argv[1], "ticks") != 0 && std::strcmp(argv[1], "reminders") != 0)) {
        std::fprintf(stderr, "usage: vorlix_soak ticks|reminders <count> [<run dir>]\n");
        return 2;
    }
    const bool ticks = std::strcmp(argv[1], "ticks") == 0;
    const int count = std::atoi(argv[2]);
    const QString run_dir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (count <= 0)
        return 2;

    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    if (!run_dir.isEmpty()) {
        copy_folder(run_dir + QStringLiteral("/sound"), QStringLiteral("sound"));
        copy_folder(run_dir + QStringLiteral("/lang"), QStringLiteral("lang"));
    }
    {
        // Three days to go: a reminder flashes once and plays both sounds.
        QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("is_show_BigWindow"), false);
        settings.setValue(QStringLiteral("block_show_times"), 1);
        settings.setValue(QStringLiteral("targetDateTime"),
                          QDateTime::currentDateTime().addDays(3).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }

    int result = 0;
    {
        BoxCounter boxes;
        auto w = std::make_unique<Vorlix2>();
        w->show();
        run_until([&w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 10000);
        result = ticks ? soak_ticks(*w, count) : soak_reminders(*w, count);
        if (boxes.seen) {
            std::printf("%d message boxes appeared\n", boxes.seen);
            result = 1;
        }
        w.reset();
        QCoreApplication::processEvents(); // deferred deletions
    }
    QDir::setCurrent(previous);
    return result;
}
