#include <QApplication>

#include "app/vorlix2.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Vorlix2 window;
    window.show_bar_at_start();
    window.report_tray_availability();
    return app.exec();
}
