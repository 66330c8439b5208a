// SPDX-License-Identifier: GPL-3.0-or-later
// The bar and the reminders against the wall clock, on the real xcb platform.
//
//   bench_clock bar SECONDS       every change of the bar's text: how long after
//                                 its wall-clock second it reached the screen,
//                                 and whether every second was shown once
//   bench_clock reminder COUNT    COUNT reminders listed a few seconds ahead:
//                                 the first frame of each after its listed second
//   bench_clock pixels            the bar after a digits-only repaint against a
//                                 repaint of the whole bar (on-screen pixels)
//
// A frame is the end of a dispatch of an update request (or expose) of the
// watched window, when its backing store has been flushed to the X server.

#include <QApplication>
#include <QBackingStore>
#include <QEventLoop>
#include <QLabel>
#include <QPaintDevice>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/vorlix2.h"
#include "bench_common.h"

namespace {

class FrameApplication : public QApplication
{
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    std::vector<qint64> frames_wall_ms; // wall-clock ms since the epoch

    // Only dispatches during which a widget of the watched window was painted.
    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched && type == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->window() == watched)
            painted = true;
        const bool boundary = watched && (type == QEvent::UpdateRequest || type == QEvent::Expose) &&
                              (receiver == watched || receiver == watched->windowHandle());
        if (!boundary)
            return QApplication::notify(receiver, event);
        painted = false;
        const bool result = QApplication::notify(receiver, event);
        if (painted)
            frames_wall_ms.push_back(QDateTime::currentMSecsSinceEpoch());
        return result;
    }

private:
    bool painted = false;
};

int bar(FrameApplication &app, int seconds)
{
    BenchWorkDir work(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}});
    Vorlix2 window;
    window.show();
    wait_until_exposed(&window, 10000);
    run_events_for(1500);
    // Every text change is followed by the dispatch that flushes it: note the
    // text at the end of each such dispatch.
    std::vector<std::pair<qint64, QString>> shown;
    app.watched = &window;
    const qint64 end = monotonic_ns() + qint64(seconds) * 1000000000;
    size_t seen = 0;
    while (monotonic_ns() < end) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (app.frames_wall_ms.size() > seen) {
            seen = app.frames_wall_ms.size();
            const QString text = window.SmallWindow_label->text();
            if (shown.empty() || shown.back().second != text)
                shown.push_back({app.frames_wall_ms.back(), text});
        }
    }
    std::vector<double> late;
    int repeats_or_skips = 0;
    int previous = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        late.push_back(double(shown[i].first % 1000));
        // The seconds part of the text, counting down by one each time.
        const QString t = shown[i].second;
        const int s = t.section(QStringLiteral("分"), 1).section(QStringLiteral("秒"), 0, 0).toInt();
        if (i > 0 && s != (previous + 59) % 60)
            ++repeats_or_skips;
        previous = s;
    }
    std::printf("bar changes=%zu seconds=%d repeats_or_skips=%d late_median_ms=%.0f late_max_ms=%.0f\n", shown.size(),
                seconds, repeats_or_skips, median_of(late),
                late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()));
    return 0;
}

int reminder(FrameApplication &app, int count)
{
    BenchWorkDir work(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}});
    Vorlix2 window;
    window.show();
    wait_until_exposed(&window, 10000);
    run_events_for(1000);
    window.is_show_BigWindow = true;
    app.watched = window.BigWindow;
    std::vector<double> after;
    for (int i = 0; i < count; ++i) {
        const QDateTime listed = QDateTime::currentDateTime().addSecs(2);
        const QTime second(listed.time().hour(), listed.time().minute(), listed.time().second());
        window.timelist = {second};
        const qint64 listed_ms = QDateTime(listed.date(), second).toMSecsSinceEpoch();
        app.frames_wall_ms.clear();
        while (app.frames_wall_ms.empty() || app.frames_wall_ms.front() < listed_ms) {
            if (QDateTime::currentMSecsSinceEpoch() > listed_ms + 5000)
                break;
            app.frames_wall_ms.erase(std::remove_if(app.frames_wall_ms.begin(), app.frames_wall_ms.end(),
                                                    [listed_ms](qint64 t) { return t < listed_ms; }),
                                     app.frames_wall_ms.end());
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        const double ms = app.frames_wall_ms.empty() ? -1.0 : double(app.frames_wall_ms.front() - listed_ms);
        after.push_back(ms);
        std::printf("reminder %d first_frame_after_listed_second_ms=%.0f\n", i + 1, ms);
        std::fflush(stdout);
        window.timelist.clear();
        const qint64 wait_start = monotonic_ns();
        while (window.BigWindow->isVisible() && monotonic_ns() - wait_start < 10LL * 1000000000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        run_events_for(300);
    }
    std::printf("reminder count=%d median_ms=%.0f max_ms=%.0f\n", count, median_of(after),
                *std::max_element(after.begin(), after.end()));
    return 0;
}

// The window's pixels as its backing store holds them (off-screen parts too);
// on xcb the paint device is that image.
QImage backing_image(QWidget &window)
{
    QPaintDevice *device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QImage();
    return static_cast<QImage *>(device)->copy();
}

int pixels()
{
    int failures = 0;
    const int remaining = 123 * 86400 + 4 * 3600 + 35 * 60 + 47;
    for (const int height : {50, 200, 1000}) {
        for (const char *language : {"zh-CN", "en"}) {
            BenchWorkDir work({{QStringLiteral("is_show_BigWindow"), false},
                               {QStringLiteral("language"), QString::fromLatin1(language)},
                               {QStringLiteral("SmallWindow_height"), height}});
            Vorlix2 window;
            window.update_timer->stop();
            window.show();
            wait_until_exposed(&window, 10000);
            window.targetDateTime = window.now.addSecs(remaining);
            window.update_SmallWindow();
            run_events_for(300);
            // 47, 39, 29, 38: the last one shows a "3" kept from the second one.
            for (const int back : {8, 18, 9}) {
                window.targetDateTime = window.now.addSecs(remaining - back);
                window.update_SmallWindow();
                run_events_for(200);
            }
            // The whole window as the backing store holds it, off-screen parts too.
            const QImage digits = backing_image(window);
            for (QLabel *digit : std::as_const(window.bar_digit_labels))
                digit->hide();
            window.repaint();
            run_events_for(300);
            const QImage full = backing_image(window);
            const QRect r = window.rect();
            const bool equal = digits == full && !digits.isNull();
            failures += equal ? 0 : 1;
            std::printf("pixels height=%d language=%s size=%dx%d equal=%d\n", height, language, r.width(), r.height(),
                        equal ? 1 : 0);
            std::fflush(stdout);
        }
    }
    std::printf("pixels failures=%d\n", failures);
    return failures == 0 ? 0 : 1;
}

// CPU time of the bar's updates at a height, each followed by its frame:
// ticks that change digits only, and ticks whose text changes its shape
// (the bar resizes, as at 10 -> 9 seconds and 0 -> 59).
int cost(int height)
{
    BenchWorkDir work({{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("SmallWindow_height"), height}});
    Vorlix2 window;
    window.update_timer->stop();
    window.show();
    wait_until_exposed(&window, 10000);
    const int base = 123 * 86400 + 4 * 3600 + 35 * 60;
    auto cpu_ns = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    auto measure = [&](const std::vector<int> &seconds) {
        window.targetDateTime = window.now.addSecs(base + seconds.front());
        window.update_SmallWindow();
        run_events_for(200);
        qint64 total = 0;
        for (size_t i = 1; i < seconds.size(); ++i) {
            const qint64 start = cpu_ns();
            window.targetDateTime = window.now.addSecs(base + seconds[i]);
            window.update_SmallWindow();
            QEventLoop loop; // waits without spinning, so that the CPU time is the bar's
            QTimer::singleShot(60, &loop, &QEventLoop::quit);
            loop.exec();
            total += cpu_ns() - start;
        }
        return total / 1e6 / double(seconds.size() - 1);
    };
    std::vector<int> digits, shapes, idle(21, 47);
    for (int k = 0; k < 2; ++k)
        for (int s = 59; s >= 10; --s)
            digits.push_back(s);
    for (int k = 0; k < 10; ++k) {
        shapes.push_back(10);
        shapes.push_back(9);
    }
    const double idle_ms = measure(idle);
    measure(digits); // the first pass makes the kept digits
    const double digit_ms = measure(digits);
    const double shape_ms = measure(shapes);
    std::printf("cost height=%d idle_ms=%.3f digits_ms=%.3f shape_ms=%.3f\n", height, idle_ms, digit_ms, shape_ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    FrameApplication app(argc, argv);
    const char *mode = argc > 1 ? argv[1] : "bar";
    const int n = argc > 2 ? std::atoi(argv[2]) : 60;
    if (std::strcmp(mode, "reminder") == 0)
        return reminder(app, n);
    if (std::strcmp(mode, "pixels") == 0)
        return pixels();
    if (std::strcmp(mode, "cost") == 0)
        return cost(n);
    return bar(app, n);
}
