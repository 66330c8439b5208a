// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "persistence/first_run.h"

// The welcome page of the first start, on the full-screen window's backdrop.
void Vorlix2::create_welcome_page()
{
    // A page left from an earlier run of this branch (the file removed again
    // before a Refresh) would otherwise stay on the backdrop for good.
    if (welcome_label) {
        release_welcome_focus();
        welcome_label->hide();
        welcome_label->deleteLater();
    }

    welcome_open = true;
    welcome_label = new QLabel(tr("欢迎使用Vorlix!<br>简单设置，并开始使用吧!"), backdrop_label);
    // A line longer than the screen is wide goes on in the next.
    welcome_label->setWordWrap(true);
    welcome_button = new QPushButton(tr("开始"), welcome_label);
    welcome_button->setAccessibleDescription(tr("打开设置页面"));
    layout_welcome_page();
    welcome_label->show();
    let_return_press_buttons(welcome_label);
    welcome_button->show();

    connect(welcome_button, &QAbstractButton::clicked, welcome_button, [this] { dismiss_welcome_page(); });
}

// The greeting over the whole screen, its lines wrapped to the screen's
// width, in a smaller font where even so it leaves no room for the button
// (never below the platform's); the button under it; the picture as large
// as the screen lets it be without changing its shape. At creation and when
// the screen changes.
void Vorlix2::layout_welcome_page()
{
    const QSize screen = screen_rect.size();
    // The picture keeps its shape: the backdrop's veil shows around it.
    const QPixmap picture(QStringLiteral(":/img/background/Vorlix.png"));
    backdrop_label->setAlignment(Qt::AlignCenter);
    backdrop_label->setScaledContents(false);
    backdrop_label->setPixmap(picture.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    const int platform = QFontInfo(QApplication::font()).pixelSize();
    const WelcomeFontSizes sizes = welcome_font_sizes(platform);
    welcome_button->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: bold; background: "
                                                 "rgba(0, 0, 0, 0.5); border-radius: 10px;")
                                      .arg(sizes.button));
    welcome_button->ensurePolished();
    const QSize button = welcome_button_size(screen, welcome_button->sizeHint());
    const int gap = QFontMetrics(welcome_button->font()).height();
    welcome_label->setGeometry(QRect(QPoint(0, 0), screen));
    welcome_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    welcome_label->setContentsMargins(gap, 0, gap, 0);
    int greeting_size = sizes.greeting;
    int greeting_height = 0;
    for (;;) {
        welcome_label->setStyleSheet(
            QStringLiteral("color: white; font-size: %1px; font-weight: bold; background: transparent;")
                .arg(greeting_size));
        welcome_label->ensurePolished();
        greeting_height = welcome_label->heightForWidth(screen.width());
        if (greeting_height + 3 * gap + button.height() <= screen.height() || greeting_size <= platform)
            break;
        greeting_size = qMax(platform, greeting_size * 9 / 10);
    }
    const WelcomePlaces places = welcome_places(screen, greeting_height, button, gap);
    welcome_label->setContentsMargins(gap, places.greeting_top, gap, 0);
    welcome_button->setGeometry(places.button);
}

// The page is shown whether or not reminders are enabled: the panel sweeps it
// in, or it is up already. Nothing else shows while it exists.
void Vorlix2::open_welcome_page()
{
    countdown_page->hide();
    settings_page->hide();
    const WindowState to = next_window_state(window_state, WindowEvent::Welcome, window_conditions());
    if (to == WindowState::SweepingIn) {
        backdrop_label->hide();
        if (window_state != WindowState::SweepingIn)
            begin_sweep();
    } else if (to == WindowState::WelcomePage) {
        activate_page(welcome_button);
    }
}

void Vorlix2::dismiss_welcome_page()
{
    if (!welcome_label)
        return; // a second click before the page is gone
    welcome_open = false;
    release_welcome_focus();
    welcome_label->hide();
    welcome_label->deleteLater(); // takes welcome_button with it
    welcome_label = nullptr;
    welcome_button = nullptr;
    backdrop_label->setPixmap(QPixmap());
    // The first steps lead into the settings page, at the date to count down
    // to, whether or not the load below starts a reminder; where the
    // administrator set a password, once it is given.
    settings_open = lock_verdict(LockedAction::OpenSettings, lock_conditions()) == LockVerdict::Go;
    const bool page_asked = !settings_open;
    focus_target_field = true;
    ensure_settings_page();
    load_config();

    // The load started no reminder (reminders off): the settings page comes
    // now.
    const WindowState to = next_window_state(window_state, WindowEvent::WelcomeStart, window_conditions());
    if (to == WindowState::SweepingIn)
        begin_sweep();
    else if (to == WindowState::FadingOut)
        start_fade();

    // The first-run branch hid the floating bar; the normal load shows it only
    // when its setting changes.
    if (!welcome_open && is_show_SmallWindow)
        set_bar_visible(true);
    if (page_asked && !welcome_open)
        request_settings_page();
}
