// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QTranslator>
#include <QtGlobal>

#include "app/start_up_stages.h"
#include "countdown/bar_layout.h"
#include "countdown/reminder_window.h"
#include "countdown/tick_timing.h"
#include "persistence/config_keys.h"

Vorlix2::Vorlix2() : QWidget(nullptr)
{
    // Only the tray's Quit ends the program. Qt counts no tool window, so an
    // error box without a parent is the only window it counts, and closing it
    // would otherwise end the event loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Every setting at its default, which the settings page's controls show
    // until the load reads "config.ini".
    take_config_defaults();

    // The reminder times used until "timelist" is read.
    timelist = {QTime(8, 13),  QTime(9, 3),   QTime(9, 53),  QTime(10, 43), QTime(11, 38),
                QTime(14, 20), QTime(15, 23), QTime(16, 13), QTime(17, 3),  QTime(18, 6)};
    create_timelist_keeper();
    // The first countdown alone until the load reads the file of the others.
    create_countdowns_keeper();
    countdown_texts = countdown_words();

    // Identity. The title is looked up before any translator exists, so it
    // stays the same in every language.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Vorlix2Class"));
    setWindowTitle(QCoreApplication::translate("Vorlix2Class", "Vorlix2"));

    // Kept although no slot is named for it, so that a slot named
    // on_<object>_<signal> is connected as Qt's convention expects.
    QMetaObject::connectSlotsByName(this);

    // Where the windows go and what time it is, before anything is laid out.
    screen_rect = QGuiApplication::primaryScreen()->geometry();
    now = QDateTime::currentDateTime();

    // The floating bar is this widget itself: see-through around its rounded
    // label, and never activated by being shown.
    setWindowFlags(bar_window_flags(SmallWindow_on_top));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);

    start_up_stage_done("bar widget");

    // The translator exists from the start, so that the load only fills it.
    // The sounds come with the second step of the start (app/start_up.cpp).
    translator = new QTranslator(this);

    // The tray's menu comes before the load, whose error boxes leave its Quit
    // as the way out (on the bar's right click, and on the icon as soon as it
    // is there: a box's own event loop runs the second step of the start).
    create_tray_menu();
    start_up_stage_done("tray menu");

    // The full-screen window, a second top-level window, of the screen's size.
    BigWindow = new QWidget(nullptr);
    // Shown without taking the keyboard; the pages that take input activate it.
    make_reminder_window(BigWindow, screen_rect, false);
    prepare_full_screen_window(BigWindow, screen_rect);
    start_up_stage_done("full-screen window made ready");

    // The floating bar's label, which carries its text and its rounded look.
    SmallWindow_label = new QLabel(this);
    SmallWindow_label->setTextFormat(Qt::PlainText);
    SmallWindow_label->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI, Microsoft YaHei; ") +
                                     bar_style_sheet(border_radius));
    SmallWindow_label->setAlignment(Qt::AlignCenter);
    SmallWindow_label->show();
    start_up_stage_done("bar label");

    // The full-screen window's contents: backdrop, pages, countdown labels,
    // blocks, red panel.
    create_reminder_window();
    start_up_stage_done("reminder pages");

    // The animations of the full-screen window: the red panel's sweep and the fade.
    sweep_in = new QPropertyAnimation(sweep_label, "pos");
    sweep_in->setDuration(250);
    sweep_in->setStartValue(QPoint(-screen_rect.width(), 0));
    // The panel moves in the window's own coordinates, wherever the screen lies.
    sweep_in->setEndValue(QPoint(0, 0));
    sweep_out = new QPropertyAnimation(sweep_label, "pos");
    sweep_out->setDuration(1000);
    sweep_out->setStartValue(QPoint(0, 0));
    sweep_out->setEndValue(QPoint(screen_rect.width(), 0));
    sweep_out->setEasingCurve(QEasingCurve::OutCubic);
    // Owned by the main object so that it is released at shutdown.
    fade_out = new QPropertyAnimation(BigWindow, "windowOpacity", this);
    fade_out->setDuration(1000);
    fade_out->setStartValue(1.0);
    fade_out->setEndValue(0.0);
    fade_out->setEasingCurve(QEasingCurve::InCubic);
    sweep_sequence = new QSequentialAnimationGroup(sweep_label);
    sweep_sequence->addAnimation(sweep_in);
    sweep_sequence->addAnimation(sweep_out);
    connect(sweep_in, &QAbstractAnimation::finished, this, &Vorlix2::show_page);
    connect(sweep_sequence, &QAbstractAnimation::finished, this, &Vorlix2::after_sweep);
    connect(fade_out, &QAbstractAnimation::finished, this, &Vorlix2::close_reminder);
    prepare_reminder_window();
    start_up_stage_done("animations");
    create_dismiss_button();
    create_focus_ring();
    start_up_stage_done("accessibility");
    // The window manager's close goes through the window's state.
    BigWindow->installEventFilter(this);
    // The reminder on the other screens follows BigWindow from now on, the
    // load's reminder included.
    watch_screens();
    start_up_stage_done("screens watched");

    // The load puts the file into the members; the settings page, built
    // later, shows them.
    load_config();
    start_up_stage_done("first load (rest)");

    // The tick. Its period is fixed here for the life of the process.
    // A precise single shot, re-armed by every tick for just after the next
    // wall-clock second, keeps the bar and the listed times on the clock.
    update_timer = new QTimer(this);
    update_timer->setSingleShot(true);
    update_timer->setTimerType(Qt::PreciseTimer);
    connect(update_timer, &QTimer::timeout, this, &Vorlix2::tick);
    tick_period = tick_period_seconds(update_interval);
    // The first tick examines the second of start-up too.
    const QDateTime started = QDateTime::currentDateTime();
    previous_tick = started.addSecs(-1);
    update_timer->start(next_tick_delay(started, tick_period));

    // The bar follows its chosen screen as screens come and go.
    follow_screens_for_bar();
    start_up_stage_done("timer, handlers, screen controls");

    // Follow the primary screen when it changes or changes its geometry.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &Vorlix2::watch_primary_screen);
    primary_screen_connection = connect(QGuiApplication::primaryScreen(), &QScreen::geometryChanged, this,
                                        [this](const QRect &rect) { apply_screen_rect(rect); });

    // A right click on the bar opens the tray's menu, the one way to it where
    // the desktop has no tray. The label defers the request to the window.
    SmallWindow_label->setContextMenuPolicy(Qt::NoContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Vorlix2::show_bar_menu);

    if (build_settings_page_at_start)
        ensure_settings_page();
    begin_start_up_second_step();
}

Vorlix2::~Vorlix2()
{
    // The ring follows no focus through the pages' destruction.
    disconnect(qApp, &QApplication::focusChanged, this, &Vorlix2::follow_focus);
    // The watch on the native windows ends first: a window's last events
    // come while it is being destroyed.
    full_screen_watches.clear();
    // The other screens' windows go next: BigWindow's pieces, going with it,
    // have nothing more to tell them.
    reminder_all_screens = false;
    for (const ScreenCompanion &companion : std::as_const(companions))
        delete companion.window;
    companions.clear();
    // The password dialog and BigWindow are top-level windows with no parent.
    if (lock_dialog) {
        // Its close hands the keyboard back: nothing to do now.
        lock_dialog->disconnect(this);
        delete lock_dialog;
        lock_dialog = nullptr;
    }
    delete BigWindow;
    BigWindow = nullptr;
}

// Every control of the settings page to its handler, each with the main
// object as context, so that none outlives it; once, as the page is built.
void Vorlix2::connect_handlers()
{
    // Every setting's control to its handler, as its row in
    // persistence/config_keys.cpp says; one connection each.
    for (const ConfigKey &key : config_key_table())
        if (key.connect)
            key.connect(*this);
    connect(close_settings_button, &QAbstractButton::clicked, this, &Vorlix2::close_settings);
    // Escape that no control of the settings page takes (an open list or
    // calendar closes itself first) leaves the page as "关闭设置" does.
    settings_page->installEventFilter(this);
    connect(preview_button, &QAbstractButton::clicked, this, &Vorlix2::preview_reminder);
    connect(test_sound_button, &QAbstractButton::clicked, this, &Vorlix2::play_test_sound);
}
