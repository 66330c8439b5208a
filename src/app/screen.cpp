// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>

#include "countdown/reminder_math.h"
#include "countdown/reminder_window.h"

// The primary screen changed (a projector became primary): follow its
// geometry from now on instead of the old screen's.
void Vorlix2::watch_primary_screen(QScreen *screen)
{
    disconnect(primary_screen_connection);
    if (!screen)
        return; // no screen left; the next one to become primary is announced again
    primary_screen_connection =
        connect(screen, &QScreen::geometryChanged, this, [this](const QRect &rect) { apply_screen_rect(rect); });
    apply_screen_rect(screen->geometry());
}

// Everything sized from the screen at construction is sized again: the bar's
// place, the full-screen window with its backdrop, blocks and red panel, the
// sweep's path, the fonts and widths of both pages, and the pages on screen.
void Vorlix2::apply_screen_rect(const QRect &rect)
{
    if (rect.isEmpty() || rect == screen_rect)
        return;
    const int old_w = screen_rect.width();
    screen_rect = rect;
    const int w = rect.width();
    const int h = rect.height();

    // The bar: its cached layout names no screen, so drop it; its height's
    // bounds may be the new screen's.
    bar_layout_key.clear();
    apply_bar_height();
    update_bar_size_ranges();
    if (is_show_SmallWindow)
        update_SmallWindow();

    prepare_full_screen_window(BigWindow, screen_rect);
    dismiss_button->setGeometry(QRect(QPoint(0, 0), screen_rect.size()));
    backdrop_label->setGeometry(0, 0, w, h);
    for (int i = 0; i < blocks.size(); ++i)
        blocks.at(i)->setGeometry(block_rect(i, screen_rect.size()));
    if (welcome_label)
        layout_welcome_page();

    // The panel's path, in the window's own coordinates. A panel at rest stays
    // where its last sweep left it, at either side of the screen.
    sweep_in->setStartValue(QPoint(-w, 0));
    sweep_in->setEndValue(QPoint(0, 0));
    sweep_out->setStartValue(QPoint(0, 0));
    sweep_out->setEndValue(QPoint(w, 0));
    sweep_label->resize(w, h);
    if (sweep_sequence->state() != QAbstractAnimation::Running) {
        if (sweep_label->x() == old_w)
            sweep_label->move(w, 0);
        else if (sweep_label->x() == -old_w)
            sweep_label->move(-w, 0);
    }

    // The countdown page: the red bar keeps the size it was made with, an
    // empty "还剩" label's height in the main text's font, now of the new screen.
    red_bar->resize(red_bar_size(countdown_page, font, screen_rect.size()));
    if (!countdown_page->isHidden()) {
        layout_countdown_page(1.0);
        centre_countdown_page();
    }

    // The settings page on screen takes the room of the new one.
    if (!settings_page->isHidden())
        layout_settings_page();

    // A screen that became primary during a reminder has BigWindow now.
    sync_companions();
}
