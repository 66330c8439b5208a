// SPDX-License-Identifier: GPL-3.0-or-later
// Instructions of one tick with N countdowns, with the floating bar on screen
// (xcb):
//
//   valgrind --tool=callgrind --collect-atstart=no bench_countdowns N
//
// The first countdown is config.ini's, a little over four months ahead; the
// N - 1 others are lines of the file "countdowns", all later, so that the bar
// shows the same nearest countdown whatever N. The wall clock is the tick's
// own seam, one second later before each tick, as a tick a second after the
// last one sees it: each tick shows a new text. Collection is switched on
// around tick() alone; each tick's stats are dumped with the label "tick".
// run.sh takes the median and the mean of the dumps for N = 1 and N = 20 and
// holds them against each other: the tick must cost no more with the list.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>

#include "app/vorlix2.h"
#include "bench_common.h"

int main(int argc, char **argv)
{
    const int countdowns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    QApplication app(argc, argv);
    BenchWorkDir work_dir(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}},
        /*empty_lang=*/true);
    if (countdowns > 1) {
        QByteArray lines = "# the bench's countdowns, all after the first\n";
        const QDate first = QDate::currentDate().addDays(123);
        for (int i = 1; i < countdowns; ++i)
            lines += first.addDays(7 * i).toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + " 09:00:00\t距考试 " +
                     QByteArray::number(i) + " 还剩：\t距考试\tTHE EXAM IN \n";
        QFile file(QStringLiteral("countdowns"));
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size()) {
            std::fprintf(stderr, "could not write the countdowns file\n");
            return 1;
        }
    }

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
    std::printf("qt=%s countdowns=%lld showing=%lld nearest=%d\n", qVersion(),
                static_cast<long long>(window.shown_countdowns.size()),
                static_cast<long long>(window.countdown_schedule.showing.size()), window.nearest_countdown());

    for (int i = 0; i < ticks; ++i) {
        clock = clock.addSecs(1);
        CALLGRIND_TOGGLE_COLLECT;
        window.tick();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("tick");
        // The repaint the tick asked for, and whatever the window system sends.
        QCoreApplication::processEvents();
    }
    std::printf("bar=%s\n", qPrintable(window.SmallWindow_label->text()));
    return 0;
}
