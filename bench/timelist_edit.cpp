// SPDX-License-Identifier: GPL-3.0-or-later
// One edit of the reminder times on the settings page ("添加", then "删除"
// of the same time): the read of what is on disk, the look for another
// program holding the file open for writing (every process's open files in
// /proc on Linux), the new file on disk, the check of the old one just before
// the replacement and the rename; against two bare write_file_whole() of the
// same bytes into another file of the same directory. The two alternate,
// REPEATS times each; the medians are compared. The look for writers alone is
// timed too, with the number of processes it looked at.
//
//   bench_timelist_edit [REPEATS]
//
// Prints "edit_us=<median> bare_us=<median> ratio=<r> writer_look_us=<median> processes=<n>".

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/vorlix2.h"
#include "bench_common.h"
#include "persistence/file_write.h"
#include "persistence/line_file.h"

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 100;
    QApplication app(argc, argv);
    BenchWorkDir work_dir(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}});
    QFile list(QStringLiteral("timelist"));
    if (!list.open(QIODevice::WriteOnly) || list.write("08:13:00\n# lunch\n12:00:00\n18:06:00\n") < 0)
        return 1;
    list.close();
    Vorlix2 window;
    window.update_timer->stop();   // nothing but the edits runs
    window.ensure_settings_page(); // built when first opened, as a user's first click builds it
    window.layout_settings_page();

    const QByteArray with = "08:13:00\n09:30:00\n# lunch\n12:00:00\n18:06:00\n";
    const QByteArray without = "08:13:00\n# lunch\n12:00:00\n18:06:00\n";
    const auto edit = [&window] {
        window.time_edit->setText(QStringLiteral("09:30:00"));
        window.add_time_button->click();
        window.remove_time_button->click(); // the added time is the one chosen
    };
    const auto bare = [&with, &without] {
        write_file_whole(QStringLiteral("bare"), with);
        write_file_whole(QStringLiteral("bare"), without);
    };
    edit();
    bare();
    std::vector<double> edit_us, bare_us, look_us;
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        edit();
        edit_us.push_back(timer.nsecsElapsed() / 1e3);
        timer.start();
        bare();
        bare_us.push_back(timer.nsecsElapsed() / 1e3);
        timer.start();
        if (open_for_writing(QStringLiteral("timelist")))
            return 1;
        look_us.push_back(timer.nsecsElapsed() / 1e3);
    }
    QFile after(QStringLiteral("timelist"));
    if (!after.open(QIODevice::ReadOnly) || after.readAll() != without || window.timelist_list->count() != 3) {
        std::fprintf(stderr, "the edits did not reach the file\n");
        return 1;
    }
    int processes = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (!entry.isEmpty() && entry.at(0).isDigit())
            ++processes;
    const double e = median_of(edit_us);
    const double b = median_of(bare_us);
    std::printf("edit_us=%.1f bare_us=%.1f ratio=%.2f writer_look_us=%.1f processes=%d\n", e, b, b > 0 ? e / b : 0,
                median_of(look_us), processes);
    return 0;
}
