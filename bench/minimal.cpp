// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for start-up and memory: the least a Qt Widgets program can
// do to put a floating text on screen, one frameless label with the same kind
// of text as the bar.
//
//   bench_minimal [--exit-when-exposed] [--tick]
//
// With --tick the label shows the countdown to BENCH_TARGET_EPOCH and changes
// its text once a second, nothing else: the least a Qt label costs while
// ticking, for the idle figure.

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include <cstring>

#include "bench_common.h"

namespace {

QString countdown_text(qint64 target)
{
    const qint64 r = target - QDateTime::currentSecsSinceEpoch();
    return QStringLiteral(" 距会考还剩：%1天%2时%3分%4秒 ")
        .arg(r / 86400)
        .arg((r % 86400) / 3600)
        .arg((r % 3600) / 60)
        .arg(r % 60);
}

} // namespace

int main(int argc, char **argv)
{
    bool exit_when_exposed = false;
    bool tick = false;
    for (int i = 1; i < argc; ++i) {
        exit_when_exposed = exit_when_exposed || std::strcmp(argv[i], "--exit-when-exposed") == 0;
        tick = tick || std::strcmp(argv[i], "--tick") == 0;
    }
    QApplication app(argc, argv);
    ExposureProbe probe(exit_when_exposed);
    QLabel label(QStringLiteral(" 距会考还剩：123天4时5分6秒 "));
    label.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    probe.watch(&label);

    const qint64 target = qEnvironmentVariable("BENCH_TARGET_EPOCH").toLongLong();
    QTimer timer;
    if (tick) {
        label.setText(countdown_text(target));
        QObject::connect(&timer, &QTimer::timeout, &label, [&label, target] { label.setText(countdown_text(target)); });
        timer.start(1000);
        label.move(0, 240); // clear of the bar and of conky in the idle run
    }
    label.show();
    return app.exec();
}
