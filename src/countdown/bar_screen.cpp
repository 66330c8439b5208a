// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include "countdown/bar_layout.h"

QList<ScreenPlace> Vorlix2::screen_places() const
{
    QList<ScreenPlace> places;
    for (const QScreen *screen : QGuiApplication::screens())
        places.append({screen->name(), screen->geometry()});
    return places;
}

QRect Vorlix2::bar_screen() const
{
    return bar_screen_rect(SmallWindow_screen, screen_places(), screen_rect);
}

// Screens come and go (a projector plugged in or out) and change their
// geometry: the bar goes to its chosen screen when it is there, to the
// primary one when it is not, and the settings page's list shows them.
void Vorlix2::follow_screens_for_bar()
{
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, &Vorlix2::place_bar_again);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, &Vorlix2::place_bar_again);
        place_bar_again();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &Vorlix2::place_bar_again);
}

void Vorlix2::place_bar_again()
{
    fill_bar_screen_combo();
    // The height's bounds are its screen's.
    apply_bar_height();
    update_bar_size_ranges();
    // The cached layout knows the bar's screen: a new one lays it out again.
    if (is_show_SmallWindow)
        update_SmallWindow();
}
