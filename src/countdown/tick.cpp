#include "app/vorlix2.h"

#include "countdown/countdown_math.h"

void Vorlix2::tick()
{
    now = QDateTime::currentDateTime();
    remaining_seconds = seconds_until(now, targetDateTime);
    if (is_show_SmallWindow)
        update_SmallWindow();
    if (is_show_BigWindow && !BigWindow->isVisible()) {
        const QTime time_of_day = QTime::fromString(now.toString(QStringLiteral("hh:mm:ss")), Qt::TextDate);
        if (timelist.contains(time_of_day))
            start_reminder();
    }
    update_tray_tooltip();
}
