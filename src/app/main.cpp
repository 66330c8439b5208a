#include <QApplication>
#include <QDateTime>

#include "app/platform_choice.h"
#include "app/single_instance.h"
#include "app/vorlix2.h"
#include "persistence/file_write.h"

int main(int argc, char **argv)
{
    const QDateTime started = QDateTime::currentDateTime();
    const PlatformChoice platform = choose_platform_at_start();
    QApplication app(argc, argv);
    // One copy per working folder: a second start hands over to the running
    // one and ends before it reads or writes anything here.
    SingleInstance instance;
    if (instance.another_copy_runs())
        return 0;
    // A copy killed between writing a file and renaming it left its scratch
    // file; none of this run exists yet.
    remove_stale_scratch_files({QStringLiteral("config.ini"), QStringLiteral("timelist")}, started);
    Vorlix2 window;
    window.report_platform(platform);
    window.show_bar_at_start();
    window.report_tray_availability();
    instance.serve([&window] { window.show_settings_for_another_start(); });
    return app.exec();
}
