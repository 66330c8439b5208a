// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of tst_two_processes: builds the program's main object in the current
// directory and saves versions 1 to <count> of process <tag> (A or B), one
// after the other, then exits. It prints "ready" once built and starts saving
// when a line comes in on its standard input. Exit code 0 when every save went through
// without a message box, 1 otherwise, 2 on wrong arguments.
//
//   vorlix_save_loop <tag> <count>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <cstdlib>

#include "box_counter.h"
#include "save_loop_versions.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3 || (argv[1][0] != 'A' && argv[1][0] != 'B'))
        return 2;
    const char tag = argv[1][0];
    const int count = std::atoi(argv[2]);

    BoxCounter boxes;
    Vorlix2 w;
    // Built; wait for the word to go, so that both processes save at once.
    std::printf("ready\n");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    // Each version written whole, as a save writes it once it has read the
    // file again (save_config would read the other process's version first
    // and keep what this one did not change; that merge is tested apart).
    for (int i = 1; i <= count; ++i) {
        apply_save_loop_version(w, tag, i);
        w.write_config();
        w.write_timelist(); // a settings save leaves the list alone
    }
    return boxes.seen == 0 ? 0 : 1;
}
