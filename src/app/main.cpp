#include <QApplication>
#include <QDateTime>

#include "app/all_users.h"
#include "app/single_instance.h"
#include "app/vorlix2.h"
#include "persistence/file_write.h"

int main(int argc, char **argv)
{
    const QDateTime started = QDateTime::currentDateTime();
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
    // A copy killed between writing a file and renaming it left its scratch
    // file; none of this run exists yet.
    remove_stale_scratch_files({QStringLiteral("config.ini"), QStringLiteral("timelist")}, started);
    Vorlix2 window;
    all_users.report(window);
    window.show_bar_at_start();
    window.report_tray_availability();
    instance.serve([&window] { window.show_settings_for_another_start(); });
    return app.exec();
}
