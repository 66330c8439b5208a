// SPDX-License-Identifier: GPL-3.0-or-later
// Frames painted by the full-screen window while the red panel sweeps in and
// out (the 1250 ms from start_reminder to the end of the sweep), on the real
// xcb platform. A frame is one dispatch of an update request (or expose) of
// the full-screen window during which at least one of its widgets was
// painted; its time is the end of that dispatch, when the backing store has
// been flushed to the X server.
//
//   bench_reminder [SWEEPS]     (default 4; the first one is the cold one)
//
// Prints one "sweep ..." line per sweep and a summary line.

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QSequentialAnimationGroup>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/vorlix2.h"
#include "bench_common.h"

namespace {

// Counts frames by intercepting event delivery: notify() records a Frame for each outermost update
// or expose dispatch that painted the watched window, and main() turns those records into one
// SweepResult per reminder. Frame times, each sweep's start and sweep_end all come from
// monotonic_ns(), so they compare directly. main() waits for the bar to be exposed before it sets
// watched, clears frames before each sweep, and lets the full-screen window hide before the next
// one.
struct Frame
{
    qint64 begin_ns;
    qint64 end_ns;
};

class FrameCountingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    QWidget *watched = nullptr;
    std::vector<Frame> frames;
    // Paints of the watched window that arrive outside such a dispatch, so belong to no frame. Not
    // reset between sweeps: the summary gives the total for the run.
    int stray_paints = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!watched)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        // The event may be addressed to the widget or to its native window, so both count.
        const bool boundary = (type == QEvent::UpdateRequest || type == QEvent::Expose) &&
                              (receiver == watched || receiver == watched->windowHandle());
        if (boundary) {
            // A dispatch can start another inside it, such as an expose that leads to an update
            // request. Only the outermost one resets the state and takes the time, so the pair
            // makes one frame.
            if (depth == 0) {
                painted = false;
                begin = monotonic_ns();
            }
            ++depth;
            const bool result = QApplication::notify(receiver, event);
            --depth;
            if (depth == 0 && painted)
                frames.push_back({begin, monotonic_ns()});
            return result;
        }
        // Child widgets count too, through window(). The isWidgetType() test must come first,
        // since it makes the cast valid.
        if (type == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->window() == watched) {
            if (depth > 0)
                painted = true;
            else
                ++stray_paints;
        }
        return QApplication::notify(receiver, event);
    }

private:
    int depth = 0;
    bool painted = false;
    qint64 begin = 0;
};

// Times are in milliseconds, with positions counted from just before start_reminder().
struct SweepResult
{
    int frames = 0;
    double duration_ms = 0;
    double fps = 0;
    double max_gap_ms = 0;
    double max_gap_at_ms = 0;
    double first_frame_ms = 0;
    double paint_median_ms = 0;
    double paint_max_ms = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // At least two sweeps, so that a warm one remains after the cold one; text that is no number
    // gives 0 from atoi and so 2.
    const int sweeps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 4;
    FrameCountingApplication app(argc, argv);
    BenchWorkDir work_dir(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}});

    Vorlix2 window;
    window.show();
    if (!wait_until_exposed(&window, 10000)) {
        std::fprintf(stderr, "the floating bar was never exposed\n");
        return 1;
    }
    run_events_for(300);

    // Zero means the sweep still runs; the finished handler's time ends the wait below.
    qint64 sweep_end = 0;
    QObject::connect(window.sweep_sequence, &QAbstractAnimation::finished,
                     [&sweep_end] { sweep_end = monotonic_ns(); });
    app.watched = window.BigWindow;

    std::vector<SweepResult> results;
    for (int i = 0; i < sweeps; ++i) {
        app.frames.clear();
        sweep_end = 0;
        const qint64 start = monotonic_ns();
        window.start_reminder();
        while (sweep_end == 0 && monotonic_ns() - start < 10LL * 1000000000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::vector<Frame> in_sweep;
        // One processEvents() call can go on past the finished signal, so later frames are dropped
        // here.
        for (const Frame &f : app.frames)
            if (f.end_ns >= start && f.end_ns <= sweep_end)
                in_sweep.push_back(f);

        SweepResult r;
        r.frames = int(in_sweep.size());
        r.duration_ms = (sweep_end - start) / 1e6;
        r.fps = r.duration_ms > 0 ? r.frames * 1000.0 / r.duration_ms : 0;
        std::vector<double> paint_ms;
        for (size_t k = 0; k < in_sweep.size(); ++k) {
            paint_ms.push_back((in_sweep[k].end_ns - in_sweep[k].begin_ns) / 1e6);
            // Measured from end to end. Frames ending at 16, 33 and 83 ms have gaps of 17 and 50,
            // so max_gap_ms is 50 and max_gap_at_ms is 33. The first frame has no predecessor; its
            // delay is first_frame_ms.
            const double gap = k > 0 ? (in_sweep[k].end_ns - in_sweep[k - 1].end_ns) / 1e6 : 0;
            if (gap > r.max_gap_ms) {
                r.max_gap_ms = gap;
                r.max_gap_at_ms = (in_sweep[k - 1].end_ns - start) / 1e6;
            }
        }
        // -1 tells a sweep without frames from a fast first frame.
        r.first_frame_ms = in_sweep.empty() ? -1 : (in_sweep.front().end_ns - start) / 1e6;
        r.paint_median_ms = median_of(paint_ms);
        r.paint_max_ms = paint_ms.empty() ? 0 : *std::max_element(paint_ms.begin(), paint_ms.end());
        results.push_back(r);
        std::printf("sweep %d frames=%d duration_ms=%.1f fps=%.1f max_gap_ms=%.1f (after %.0f ms) first_frame_ms=%.1f "
                    "frame_work_median_ms=%.2f frame_work_max_ms=%.2f\n",
                    i + 1, r.frames, r.duration_ms, r.fps, r.max_gap_ms, r.max_gap_at_ms, r.first_frame_ms,
                    r.paint_median_ms, r.paint_max_ms);
        std::fflush(stdout);

        // Let the page, the wait and the fade run out before the next sweep.
        const qint64 wait_start = monotonic_ns();
        while (window.BigWindow->isVisible() && monotonic_ns() - wait_start < 10LL * 1000000000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        run_events_for(200);
    }

    std::vector<double> warm_frames, warm_fps, warm_gap;
    double worst_gap = 0;
    // Starts at 1 to leave out the cold sweep, which is printed separately.
    for (size_t i = 1; i < results.size(); ++i) {
        warm_frames.push_back(results[i].frames);
        warm_fps.push_back(results[i].fps);
        warm_gap.push_back(results[i].max_gap_ms);
        // Kept beside the median, which would hide a stutter in a single sweep.
        worst_gap = std::max(worst_gap, results[i].max_gap_ms);
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("summary screen=%dx%d warm_frames=%.0f warm_fps=%.1f warm_max_gap_ms=%.1f warm_worst_gap_ms=%.1f "
                "cold_frames=%d cold_fps=%.1f cold_max_gap_ms=%.1f cold_first_frame_ms=%.1f stray_paints=%d "
                "peak_rss_kib=%lld\n",
                screen.width(), screen.height(), median_of(warm_frames), median_of(warm_fps), median_of(warm_gap),
                worst_gap, results[0].frames, results[0].fps, results[0].max_gap_ms, results[0].first_frame_ms,
                app.stray_paints, static_cast<long long>(peak_rss_kib()));
    return 0;
}
