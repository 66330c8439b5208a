#include <QApplication>
#include <QDateTime>

#include "app/vorlix2.h"
#include "persistence/file_write.h"

int main(int argc, char **argv)
{
    const QDateTime started = QDateTime::currentDateTime();
    QApplication app(argc, argv);
    // A copy killed between writing a file and renaming it left its scratch
    // file; none of this run exists yet.
    remove_stale_scratch_files({QStringLiteral("config.ini"), QStringLiteral("timelist")}, started);
    Vorlix2 window;
    window.show();
    window.report_tray_availability();
    return app.exec();
}
