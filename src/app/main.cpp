// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDateTime>

#include "app/all_users.h"
#include "app/command_line.h"
#include "app/platform_choice.h"
#include "app/single_instance.h"
#include "app/vorlix2.h"
#include "persistence/file_write.h"

int main(int argc, char **argv)
{
    // Answered before anything looks at the working folder.
    if (const std::optional<int> answered = answer_command_line(argc, argv))
        return *answered;
    const QDateTime started = QDateTime::currentDateTime();
    const PlatformChoice platform = choose_platform_at_start();
    QApplication app(argc, argv);
    // Installed for all users, the program works in the user's own folder.
    AllUsersStart all_users;
    if (!all_users.enter_user_folder())
        return 1;
    // One copy per working folder: a second start hands over to the running
    // one and ends before it reads or writes anything here.
    SingleInstance instance;
    if (instance.another_copy_runs())
        return 0;
    all_users.place_starting_files();
    // A copy killed while it wrote a file left a scratch file or a write in
    // place half done; none of this run exists yet. The log is the main
    // object's: it takes the notes once it is made.
    const QList<FileNote> notes = clean_up_after_killed_copy(started);
    Vorlix2 window;
    window.report_platform(platform);
    all_users.report(window);
    for (const FileNote &note : notes)
        window.write_log(note.level, note.message);
    window.show_bar_at_start();
    window.report_tray_availability();
    instance.serve([&window] { window.show_settings_for_another_start(); });
    if (instance.trouble() != SingleInstance::Trouble::None)
        window.report_unguarded_start(int(instance.trouble()));
    return app.exec();
}
