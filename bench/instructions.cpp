// SPDX-License-Identifier: GPL-3.0-or-later
// Instruction counts and times of two hot paths, with the floating bar on
// screen (xcb):
//  - tick: one call of Vorlix2::tick with the bar visible, the wall clock (the
//    tick's seam) one second later before each call so that every tick shows a
//    new text, as a tick a second after the last one does (the target stays,
//    so that what shows needs no new schedule); then, separately, the repaint of
//    the bar that the tick caused (the dispatch of the bar's update request);
//  - language scan: fill_language_combo with the 190 built-in entries and an
//    empty "lang" folder, against a plain loop of 190 QFile::exists on the same
//    paths.
//
//   valgrind --tool=callgrind --collect-atstart=no bench_instructions callgrind
//       every measured section is collected alone and dumped with a label
//       ("tick", "repaint", "scan", "reference"); run.sh reads the dumps.
//   bench_instructions time
//       prints the median times of the scan and of the plain loop.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalBlocker>
#include <QTimer>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/vorlix2.h"
#include "bench_common.h"

namespace {

// Collects the dispatch of the bar's update request when asked to.
class CollectingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    QWidget *bar = nullptr;
    bool collect_repaint = false;
    bool repainted = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (collect_repaint && bar && event->type() == QEvent::UpdateRequest &&
            (receiver == bar || receiver == bar->windowHandle())) {
            CALLGRIND_TOGGLE_COLLECT;
            const bool result = QApplication::notify(receiver, event);
            CALLGRIND_TOGGLE_COLLECT;
            repainted = true;
            return result;
        }
        return QApplication::notify(receiver, event);
    }
};

volatile int files_found = 0;

void plain_loop(const QStringList &codes)
{
    int found = 0;
    for (const QString &code : codes) {
        if (QFile::exists(QStringLiteral("./lang/") + code + QStringLiteral(".qm")))
            ++found;
    }
    files_found = found;
}

} // namespace

int main(int argc, char **argv)
{
    const bool callgrind = argc > 1 && std::strcmp(argv[1], "callgrind") == 0;
    CollectingApplication app(argc, argv);
    BenchWorkDir work_dir(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}},
        /*empty_lang=*/true);

    QDateTime clock = QDateTime::currentDateTime();
    Vorlix2 window;
    window.wall_clock = [&clock] {
        return clock;
    };
    window.update_timer->stop(); // only the ticks below run
    window.show();
    if (!wait_until_exposed(&window, 30000)) {
        std::fprintf(stderr, "the floating bar was never exposed\n");
        return 1;
    }
    window.tick();
    run_events_for(200);
    app.bar = &window;
    std::printf("qt=%s language_entries=%lld\n", qVersion(), static_cast<long long>(window.LanguageCodeList.size()));

    if (callgrind) {
        const int ticks = 1000;
        for (int i = 0; i < ticks; ++i) {
            clock = clock.addSecs(1);
            CALLGRIND_TOGGLE_COLLECT;
            window.tick();
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT("tick");

            app.repainted = false;
            app.collect_repaint = true;
            const qint64 deadline = monotonic_ns() + 2000LL * 1000000;
            while (!app.repainted && monotonic_ns() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            app.collect_repaint = false;
            CALLGRIND_DUMP_STATS_AT("repaint");
            // Whatever the window system sends back after a resize or move.
            QCoreApplication::processEvents();
        }
    }

    window.ensure_settings_page();                       // the scan fills the page's language chooser
    const QSignalBlocker blocker(window.language_combo); // a scan must not run the language handler
    const int scans = callgrind ? 21 : 200;
    std::vector<double> scan_us, plain_us;
    QElapsedTimer timer;
    for (int i = 0; i < scans; ++i) {
        window.language_combo->clear();
        timer.start();
        CALLGRIND_TOGGLE_COLLECT;
        window.fill_language_combo();
        CALLGRIND_TOGGLE_COLLECT;
        scan_us.push_back(timer.nsecsElapsed() / 1e3);
        CALLGRIND_DUMP_STATS_AT("scan");

        timer.start();
        CALLGRIND_TOGGLE_COLLECT;
        plain_loop(window.LanguageCodeList);
        CALLGRIND_TOGGLE_COLLECT;
        plain_us.push_back(timer.nsecsElapsed() / 1e3);
        CALLGRIND_DUMP_STATS_AT("reference");
    }
    std::printf("combo_items=%d files_found=%d\n", window.language_combo->count(), int(files_found));
    if (!callgrind) {
        const double s = median_of(scan_us);
        const double p = median_of(plain_us);
        std::printf("scan_us=%.1f plain_us=%.1f ratio=%.2f\n", s, p, p > 0 ? s / p : 0);
    }
    return 0;
}
