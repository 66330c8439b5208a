// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the benchmark programs.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

inline qint64 monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

template <typename T> T median_of(std::vector<T> values)
{
    if (values.empty())
        return T();
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Peak resident set size of this process in KiB (VmHWM), 0 when unknown.
inline qint64 peak_rss_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Prints "exposed <CLOCK_MONOTONIC ns>" once, when the watched widget's
// window is first exposed on screen (the X server has mapped it and asked for
// its contents). The start-up driver subtracts the time at which it started
// the process. Both programs of the start-up figure carry exactly this code,
// so the probe costs them the same.
class ExposureProbe : public QObject
{
public:
    explicit ExposureProbe(bool quit_when_exposed) : quit_when_exposed(quit_when_exposed)
    {
        qApp->installEventFilter(this);
    }

    void watch(QWidget *widget)
    {
        target = widget;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !reported && target && target->windowHandle() == object &&
            target->windowHandle()->isExposed()) {
            reported = true;
            std::printf("exposed %lld\n", static_cast<long long>(monotonic_ns()));
            std::fflush(stdout);
            if (quit_when_exposed)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool quit_when_exposed = false;
    bool reported = false;
    QWidget *target = nullptr;
};

// A temporary working directory for the program, with "lang" and "sound"
// linked from the run directory (VORLIX_BENCH_RUN_DIR) and a "config.ini"
// holding the given keys. The current directory is changed for its lifetime.
class BenchWorkDir
{
public:
    explicit BenchWorkDir(const QList<std::pair<QString, QVariant>> &config, bool empty_lang = false)
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        const QString run_dir = qEnvironmentVariable("VORLIX_BENCH_RUN_DIR");
        if (empty_lang)
            QDir().mkdir(QStringLiteral("lang"));
        else if (!run_dir.isEmpty())
            QFile::link(run_dir + QStringLiteral("/lang"), QStringLiteral("lang"));
        if (!run_dir.isEmpty())
            QFile::link(run_dir + QStringLiteral("/sound"), QStringLiteral("sound"));
        QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
        for (const auto &key : config)
            settings.setValue(key.first, key.second);
        settings.sync();
    }
    ~BenchWorkDir()
    {
        QDir::setCurrent(previous);
    }
    BenchWorkDir(const BenchWorkDir &) = delete;
    BenchWorkDir &operator=(const BenchWorkDir &) = delete;

private:
    QTemporaryDir dir;
    QString previous;
};

// A target a little over four months ahead: the bar shows a three-digit day
// count and a reminder takes the plain path (page, three seconds, fade).
inline QString bench_target_text()
{
    const QDateTime target(QDate::currentDate().addDays(123), QTime(0, 0));
    return target.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Waits, running the event loop, until the widget's window is exposed.
inline bool wait_until_exposed(QWidget *widget, int timeout_ms)
{
    const qint64 deadline = monotonic_ns() + qint64(timeout_ms) * 1000000;
    while (monotonic_ns() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (widget->windowHandle() && widget->windowHandle()->isExposed())
            return true;
    }
    return false;
}

// Runs the event loop for a while.
inline void run_events_for(int ms)
{
    const qint64 deadline = monotonic_ns() + qint64(ms) * 1000000;
    while (monotonic_ns() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
