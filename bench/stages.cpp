// SPDX-License-Identifier: GPL-3.0-or-later
// Where the start-up's time goes: main() of the program with a hook on the
// marks the program sets as each piece of the start ends
// (src/app/start_up_stages.h), and the first exposed frame of the bar and of
// the full-screen window. Run in a prepared working directory; prints one
// line per stage, "stage <ms> <name>", the time since the previous mark, and
// "total <ms>" at the bar's first exposed frame. Keeps running for two
// seconds after the start, so that what follows the first frame is timed too.
//
//   bench_stages [fonts-first]
//
// With "fonts-first", the bar's Chinese text is measured in its font right
// after the application is made: that stage then shows alone what the first
// text layout costs (fontconfig and the CJK fallback), which the later
// stages otherwise share.

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/single_instance.h"
#include "app/start_up_stages.h"
#include "app/vorlix2.h"
#include "bench_common.h"
#include "persistence/file_write.h"

namespace {

std::vector<std::pair<const char *, qint64>> marks;

void mark(const char *stage)
{
    marks.emplace_back(stage, monotonic_ns());
}

// Marks the first exposed frame of each watched window.
class FirstFrames : public QObject
{
public:
    std::vector<std::pair<QWidget *, const char *>> watched;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        for (auto &entry : watched) {
            if (entry.first && entry.first->windowHandle() == object && entry.first->windowHandle()->isExposed()) {
                mark(entry.second);
                entry.first = nullptr;
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const bool fonts_first = argc > 1 && std::strcmp(argv[1], "fonts-first") == 0;
    mark("main");
    start_up_stage_hook = &mark;
    const QDateTime started = QDateTime::currentDateTime();
    QApplication app(argc, argv);
    mark("application");
    if (fonts_first) {
        QFont font(QStringLiteral("Microsoft YaHei UI"));
        font.setPixelSize(30);
        volatile int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("距会考还剩：123天4时5分6秒"));
        (void)width;
        mark("fonts and CJK fallback");
    }
    FirstFrames frames;
    app.installEventFilter(&frames);
    SingleInstance instance;
    if (instance.another_copy_runs())
        return 1;
    mark("single-instance check");
    clean_up_after_killed_copy(started);
    mark("stale scratch files");
    Vorlix2 window;
    frames.watched = {{&window, "(bar's first frame)"}, {window.BigWindow, "(full-screen window's first frame)"}};
    window.show_bar_at_start();
    mark("bar shown");
    window.report_tray_availability();
    mark("tray availability");
    instance.serve([&window] { window.show_settings_for_another_start(); });
    mark("single instance serving");
    // As the tray's "退出" does: a plain quit asks the windows to close, which
    // the full-screen window refuses while the start's reminder is up.
    QTimer::singleShot(2000, &window, &Vorlix2::quit_program);
    app.exec();

    qint64 previous = marks.front().second;
    for (const auto &entry : marks) {
        std::printf("stage %.2f %s\n", (entry.second - previous) / 1e6, entry.first);
        previous = entry.second;
        if (std::strcmp(entry.first, "(bar's first frame)") == 0)
            std::printf("total %.2f\n", (entry.second - marks.front().second) / 1e6);
    }
    return 0;
}
