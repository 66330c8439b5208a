// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTimer>

#include <algorithm>

#include "countdown/reminder_math.h"
#include "countdown/reminder_window.h"

// The companions copy what BigWindow shows; BigWindow's own code never needs
// to know of them. Every change they follow is one of: a piece of BigWindow
// shown or hidden (its show and hide events reach eventFilter), a frame of
// the sweep or the fade, an animation's start or end, a flash or wait step.
// Each runs sync_companions, which makes every companion agree with
// BigWindow again.

void Vorlix2::watch_screens()
{
    for (QWidget *piece : mirrored_pieces())
        piece->installEventFilter(this);
    for (QPropertyAnimation *animation : {sweep_in, sweep_out, fade_out})
        connect(animation, &QVariantAnimation::valueChanged, this, &Vorlix2::sync_companions);
    // A start that sets the value the animation held already tells no change
    // of value, only of state.
    for (QAbstractAnimation *animation :
         {static_cast<QAbstractAnimation *>(sweep_in), static_cast<QAbstractAnimation *>(sweep_out),
          static_cast<QAbstractAnimation *>(sweep_sequence), static_cast<QAbstractAnimation *>(fade_out)}) {
        connect(animation, &QAbstractAnimation::stateChanged, this, &Vorlix2::sync_companions);
        connect(animation, &QAbstractAnimation::finished, this, &Vorlix2::sync_companions);
    }
    connect(step_timer, &QTimer::timeout, this, &Vorlix2::sync_companions);
    connect(qApp, &QGuiApplication::screenRemoved, this, &Vorlix2::screen_removed);
}

QList<QWidget *> Vorlix2::mirrored_pieces() const
{
    QList<QWidget *> pieces{BigWindow, backdrop_label, settings_page, countdown_page, sweep_label, dismiss_button};
    for (QLabel *block : blocks)
        pieces.append(block);
    return pieces;
}

// Whether the other screens show the reminder now: while BigWindow shows
// its countdown page, or sweeps in towards one, and neither the settings
// nor the welcome page is (or is about to be) up.
bool Vorlix2::reminder_on_other_screens() const
{
    if (!reminder_all_screens || !BigWindow->isVisible())
        return false;
    // The settings and welcome pages hide the countdown page as they come,
    // and a sweep towards one of them is asked for with its flag set.
    return !countdown_page->isHidden() || (reminder_due && !settings_open && !welcome_open);
}

// The screen BigWindow covers gets no companion.
bool Vorlix2::covers_primary(const QScreen *screen) const
{
    return screen == QGuiApplication::primaryScreen() || screen->geometry() == screen_rect;
}

void Vorlix2::sync_companions()
{
    if (!reminder_all_screens && companions.isEmpty()) {
        companions_up = false;
        return;
    }
    const bool was_up = companions_up;
    companions_up = reminder_on_other_screens();
    // A reminder's start takes the screens as they are now: a screen
    // connected since the last one gets its window.
    if (companions_up && !was_up)
        gather_companions();
    for (int i = int(companions.size()) - 1; i >= 0; --i) {
        if (covers_primary(companions.at(i).screen))
            drop_companion(i); // the primary screen changed meanwhile
    }
    for (ScreenCompanion &companion : companions)
        mirror_on(companion);
}

void Vorlix2::gather_companions()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = int(companions.size()) - 1; i >= 0; --i) {
        if (!screens.contains(companions.at(i).screen))
            drop_companion(i);
    }
    for (QScreen *screen : screens) {
        if (covers_primary(screen))
            continue;
        const bool has_one = std::any_of(companions.cbegin(), companions.cend(),
                                         [screen](const ScreenCompanion &c) { return c.screen == screen; });
        if (!has_one)
            companions.append(make_companion(screen));
    }
}

// A window of its own for `screen`, made like BigWindow but with the
// countdown page alone, and never taking the keyboard.
ScreenCompanion Vorlix2::make_companion(QScreen *screen)
{
    ScreenCompanion c;
    c.screen = screen;
    const QRect geometry = screen->geometry();
    const QSize size = geometry.size();
    c.window = new QWidget(nullptr);
    make_reminder_window(c.window, geometry, true);
    c.window->setScreen(screen);
    c.backdrop = create_backdrop(c.window, size);
    c.blocks = create_blocks(c.backdrop, size);
    QFont working = font; // BigWindow's working font stays as it is
    c.page = create_countdown_page(c.window, working, size, BigWindow_text_label->text(),
                                   BigWindow_small_text_label->text());
    c.sweep = create_sweep_panel(c.window, size);
    c.sweep->move(size.width(), 0);
    c.click_surface = create_click_surface(c.window, size);
    connect(c.click_surface, &QAbstractButton::clicked, this, &Vorlix2::dismiss_reminder);
    // The window manager's close, like a click on the page.
    c.window->installEventFilter(this);
    // As BigWindow: the full-screen state, no keyboard from the first map on,
    // and the watch on what the window manager makes of it.
    prepare_full_screen_window(c.window, geometry);
    connect(screen, &QScreen::geometryChanged, c.window, [this] { sync_companions(); });
    return c;
}

// Hidden at once, so that Qt moves no window of a screen going away onto
// the primary one; deleted once the event that asked for it is through.
void Vorlix2::drop_companion(int index)
{
    QWidget *window = companions.at(index).window;
    companions.removeAt(index);
    full_screen_watches.remove(window);
    window->hide();
    window->deleteLater();
}

void Vorlix2::screen_removed(QScreen *screen)
{
    for (int i = int(companions.size()) - 1; i >= 0; --i) {
        if (companions.at(i).screen == screen)
            drop_companion(i);
    }
}

// Makes one companion show what BigWindow shows, on its own screen: the
// backdrop, the blocks, the countdown page with its texts, the panel at the
// same fraction of the width, the click surface, the opacity.
void Vorlix2::mirror_on(ScreenCompanion &c)
{
    if (!companions_up) {
        c.window->hide();
        return;
    }
    const QRect geometry = c.screen->geometry();
    const QSize size = geometry.size();
    if (full_screen_watches.value(c.window).wanted != geometry) {
        prepare_full_screen_window(c.window, geometry);
        c.backdrop->setGeometry(QRect(QPoint(0, 0), size));
        for (int i = 0; i < c.blocks.size(); ++i)
            c.blocks.at(i)->setGeometry(block_rect(i, size));
        c.sweep->resize(size);
        c.click_surface->setGeometry(QRect(QPoint(0, 0), size));
        c.page.red_bar->resize(red_bar_size(c.page.page, font, size));
        c.layout_key.clear();
    }
    c.window->setWindowOpacity(BigWindow->windowOpacity());
    c.backdrop->setVisible(!backdrop_label->isHidden());
    for (int i = 0; i < c.blocks.size() && i < blocks.size(); ++i)
        c.blocks.at(i)->setVisible(!blocks.at(i)->isHidden());

    const bool page_shown = !countdown_page->isHidden();
    if (page_shown) {
        const QStringList texts{BigWindow_text_label->text(),
                                remaining_label->text(),
                                days_unit_label->text(),
                                days_label->text(),
                                BigWindow_small_text_label->text(),
                                other_countdowns_label->text()};
        const QString key =
            texts.join(QLatin1Char('\n')) + QStringLiteral("\n%1x%2").arg(size.width()).arg(size.height());
        if (key != c.layout_key) {
            c.page.text->setText(texts.at(0));
            c.page.remaining->setText(texts.at(1));
            c.page.unit->setText(texts.at(2));
            c.page.days->setText(texts.at(3));
            c.page.small->setText(texts.at(4));
            auto *others = static_cast<QLabel *>(c.page.others);
            others->setText(texts.at(5));
            others->setVisible(!other_countdowns_label->isHidden());
            QFont working = font;
            lay_out_countdown_page(c.page, working, size, 1.0);
            c.page.page->move(centred_position(size, c.page.page->size()));
            c.layout_key = key;
        }
    }
    c.page.page->setVisible(page_shown);

    const int width = screen_rect.width();
    c.sweep->move(width > 0 ? qRound(double(sweep_label->x()) * size.width() / width) : 0, 0);
    c.sweep->setVisible(!sweep_label->isHidden());
    c.click_surface->setVisible(!dismiss_button->isHidden());
    c.click_surface->raise();
    if (!c.window->isVisible())
        show_full_screen_window(c.window);
}

// Run by eventFilter first: a piece of BigWindow shown or hidden, or the
// window manager's close of a companion.
bool Vorlix2::companion_event(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        if (watched->isWidgetType() && mirrored_pieces().contains(static_cast<QWidget *>(watched)))
            sync_companions();
        return false;
    }
    if (type != QEvent::Close)
        return false;
    for (const ScreenCompanion &c : std::as_const(companions)) {
        if (watched != c.window)
            continue;
        event->ignore();
        if (window_close_meaning(window_state) == CloseRequest::EndReminder)
            dismiss_reminder();
        return true;
    }
    return false;
}
