// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own main(), plus the exposure probe of bench_minimal watching
// the floating bar. Run in a prepared working directory.
//
//   bench_vorlix_main [--exit-when-exposed]

#include <QApplication>
#include <QDateTime>

#include <cstring>

#include "app/single_instance.h"
#include "app/vorlix2.h"
#include "bench_common.h"
#include "persistence/file_write.h"

int main(int argc, char **argv)
{
    const bool exit_when_exposed = argc > 1 && std::strcmp(argv[1], "--exit-when-exposed") == 0;
    const QDateTime started = QDateTime::currentDateTime();
    QApplication app(argc, argv);
    ExposureProbe probe(exit_when_exposed);
    SingleInstance instance;
    if (instance.another_copy_runs())
        return 0;
    clean_up_after_killed_copy(started);
    Vorlix2 window;
    probe.watch(&window);
    window.show_bar_at_start();
    window.report_tray_availability();
    instance.serve([&window] { window.show_settings_for_another_start(); });
    return app.exec();
}
