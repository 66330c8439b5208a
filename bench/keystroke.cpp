// SPDX-License-Identifier: GPL-3.0-or-later
// One keystroke in the floating-bar text field: the time from setText (one
// textChanged) to the end of the save it triggers (configuration, time list,
// log line), against one bare QSettings write of the same 17 keys with the
// same values into another file of the same directory. The two alternate,
// 200 times each; the medians are compared.
//
//   bench_keystroke [REPEATS]
//
// Prints "keystroke_us=<median> bare_us=<median> ratio=<r>".

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/vorlix2.h"
#include "bench_common.h"

namespace {

void bare_write(const Vorlix2 &v)
{
    QSettings settings(QStringLiteral("bare.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("is_show_BigWindow"), v.is_show_BigWindow);
    settings.setValue(QStringLiteral("is_show_SmallWindow"), v.is_show_SmallWindow);
    settings.setValue(QStringLiteral("SmallWindow_on_top"), v.SmallWindow_on_top);
    settings.setValue(QStringLiteral("border_radius"), v.border_radius);
    settings.setValue(QStringLiteral("targetDateTime"),
                      v.targetDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    settings.setValue(QStringLiteral("SmallWindow_text"), v.SmallWindow_text);
    settings.setValue(QStringLiteral("SmallWindow_position"), static_cast<int>(v.SmallWindow_position));
    settings.setValue(QStringLiteral("SmallWindow_height"), static_cast<int>(v.SmallWindow_height));
    settings.setValue(QStringLiteral("BigWindow_text"), v.BigWindow_text);
    settings.setValue(QStringLiteral("BigWindow_small_text"), v.BigWindow_small_text);
    settings.setValue(QStringLiteral("remaining_days_to_play_countdown_sound"),
                      v.remaining_days_to_play_countdown_sound);
    settings.setValue(QStringLiteral("remaining_days_to_play_heartbeat_sound"),
                      v.remaining_days_to_play_heartbeat_sound);
    settings.setValue(QStringLiteral("block_show_times"), static_cast<int>(v.block_show_times));
    settings.setValue(QStringLiteral("update_interval"), static_cast<int>(v.update_interval));
    settings.setValue(QStringLiteral("LanguageCodeList"), v.LanguageCodeList);
    settings.setValue(QStringLiteral("LanguageNameList"), v.LanguageNameList);
    settings.setValue(QStringLiteral("language"), v.language);
    settings.sync();
}

} // namespace

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 200;
    QApplication app(argc, argv);
    BenchWorkDir work_dir(
        {{QStringLiteral("is_show_BigWindow"), false}, {QStringLiteral("targetDateTime"), bench_target_text()}});
    Vorlix2 window;
    window.update_timer->stop();   // nothing but the keystrokes runs
    window.ensure_settings_page(); // built when first opened, as a user's first click builds it

    // One of each first, so both files exist and both paths are warm.
    window.SmallWindow_text_edit->setText(window.SmallWindow_text + QStringLiteral("x"));
    bare_write(window);

    const QString base = window.SmallWindow_text;
    std::vector<double> keystroke_us, bare_us;
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        const QString text = base + (i % 2 ? QStringLiteral("a") : QStringLiteral("ab"));
        timer.start();
        window.SmallWindow_text_edit->setText(text);
        keystroke_us.push_back(timer.nsecsElapsed() / 1e3);

        timer.start();
        bare_write(window);
        bare_us.push_back(timer.nsecsElapsed() / 1e3);
    }
    if (window.SmallWindow_text != base + QStringLiteral("a") &&
        window.SmallWindow_text != base + QStringLiteral("ab")) {
        std::fprintf(stderr, "the text field did not reach its member\n");
        return 1;
    }
    const double k = median_of(keystroke_us);
    const double b = median_of(bare_us);
    std::printf("keystroke_us=%.1f bare_us=%.1f ratio=%.2f\n", k, b, b > 0 ? k / b : 0);
    return 0;
}
