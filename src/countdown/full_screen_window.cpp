// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QWindow>

#include "app/x11_requests.h"
#include "countdown/full_screen_check.h"

namespace {

// On X11 the window manager decides a window's place and size and whether it
// lies above its panels; only a window in the full-screen state gets the
// whole screen from every one of them. A Wayland compositor places every
// window itself, and the full-screen state is all a client may ask for.
// Elsewhere (Windows) a frameless window above all others, of the monitor's
// size, covers it already.
Qt::WindowState full_screen_state()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ? Qt::WindowFullScreen
                                                                                             : Qt::WindowNoState;
}

// KWin minimizes a utility window (Qt's Tool, which Qt makes transient for
// the program's whole group) as it maps it while another window of the
// program is on screen: with the floating bar up, every reminder and page
// would go at once. A normal window is nobody's transient; the states asked
// for at its map keep it out of task lists all the same.
Qt::WindowType full_screen_window_type()
{
    static const bool kwin = x11_window_manager_name() == QLatin1String("KWin");
    return kwin ? Qt::Window : Qt::Tool;
}

// icewm takes the keyboard from the user's window as it maps a window in the
// full-screen state that refuses the keyboard, and leaves its task bar above
// it; a window it maps first and makes full screen after is neither. Other
// window managers (fluxbox) keep their panels above a window made full
// screen only after its map.
bool full_screen_after_map()
{
    static const bool after = x11_window_manager_name().startsWith(QLatin1String("IceWM"));
    return after;
}

} // namespace

// Everything a full-screen window of the program needs before it is ever
// mapped, for the screen `rect`: its place, the full-screen state, a native
// window that takes no keyboard from its first map on, and the watch on what
// the X server and the window manager make of it. Run again when the screen
// changes.
void Vorlix2::prepare_full_screen_window(QWidget *window, const QRect &rect)
{
    // A new geometry drops the full-screen state: it is asked for again. A
    // state left by a minimize moves the window off X11: it is put back.
    if (window->windowType() != full_screen_window_type())
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | full_screen_window_type());
    window->setGeometry(rect);
    window->setWindowState(full_screen_state());
    if (full_screen_state() == Qt::WindowNoState)
        window->setGeometry(rect);
    window->winId();
    QWindow *native = window->windowHandle();
    x11_offer_no_focus(native);
    // A page on screen keeps the keyboard it has; the next map refuses it.
    if (!window->isVisible())
        native->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    native->installEventFilter(this);
    full_screen_watches[window].wanted = rect;
    if (!full_screen_check_timer) {
        full_screen_check_timer = new QTimer(this);
        full_screen_check_timer->setSingleShot(true);
        connect(full_screen_check_timer, &QTimer::timeout, this, &Vorlix2::check_full_screen_windows);
        // A late activation of a window already put away, or of one that
        // refuses the keyboard (the platform's answer to an earlier map),
        // must not leave a control of a page holding the focus for later.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            QWidget *window = now ? now->window() : nullptr;
            if (!window || !full_screen_watches.contains(window))
                return;
            const QWindow *native = window->windowHandle();
            if (!window->isVisible() || (native && native->flags().testFlag(Qt::WindowDoesNotAcceptFocus)))
                now->clearFocus();
        });
    }
}

// Every map of the window carries its input hint (no keyboard) and its
// full-screen state; a page that takes input asks for the keyboard after.
void Vorlix2::show_full_screen_window(QWidget *window)
{
    if (window->isVisible()) {
        // Minimized, and not taken away yet: it comes back as asked for.
        if (window->windowState().testFlag(Qt::WindowMinimized))
            window->setWindowState(full_screen_state());
        return;
    }
    if (QWindow *native = window->windowHandle())
        native->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // In no task bar, pager or switcher: nothing there to minimize it by.
    x11_skip_task_lists(window->windowHandle());
    FullScreenWatch &watch = full_screen_watches[window];
    // A window manager that dropped the state as it withdrew the window
    // (xfwm4) made Qt forget it: it is asked for at every map.
    watch.full_screen_pending = full_screen_state() == Qt::WindowFullScreen && full_screen_after_map();
    const Qt::WindowState at_map = watch.full_screen_pending ? Qt::WindowNoState : full_screen_state();
    if (window->windowState() != at_map)
        window->setWindowState(at_map);
    watch.shown_ms = monotonic_ms();
    watch.mapped_since_shown = false;
    watch.geometry_requests = 0;
    watch.keyboard_owner = x11_foreign_keyboard_owner();
    window->show();
    full_screen_check_timer->start(full_screen_settle_ms);
}

// From the event filter: the server mapped or unmapped a watched window, or
// the window manager moved, resized or minimized it. It is looked at once
// things have settled, so that a window manager's own unmap and map (as it
// takes a window on again) changes nothing.
void Vorlix2::full_screen_window_event(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize && type != QEvent::WindowStateChange)
        return;
    for (auto it = full_screen_watches.begin(); it != full_screen_watches.end(); ++it) {
        QWindow *native = it.key()->windowHandle();
        if (native != watched || !it.key()->isVisible())
            continue;
        if (native->isExposed()) {
            it->mapped_since_shown = true;
            if (it->full_screen_pending) {
                it->full_screen_pending = false;
                it.key()->setWindowState(Qt::WindowFullScreen);
            }
            keep_keyboard_where_it_was(it.key(), *it, false);
        }
        full_screen_check_timer->start(full_screen_settle_ms);
    }
}

// What the server and the window manager last said of each full-screen
// window, against what the program shows.
void Vorlix2::check_full_screen_windows()
{
    bool look_again = false;
    const QList<QWidget *> windows = full_screen_watches.keys();
    for (QWidget *window : windows) {
        QWindow *native = window->windowHandle();
        FullScreenWatch &watch = full_screen_watches[window];
        FullScreenFacts facts;
        facts.shown = window->isVisible();
        facts.mapped = native && native->isExposed();
        facts.minimized = native && native->windowStates().testFlag(Qt::WindowMinimized);
        facts.ms_since_shown = monotonic_ms() - watch.shown_ms;
        facts.geometry = window->geometry();
        FullScreenVerdict verdict = full_screen_verdict(watch, facts);
#ifdef Q_OS_WIN
        // The watch reads what an X server and its window manager did. On
        // Windows a topmost window without a task button stays as it was
        // made, and what Qt hears of its exposure says nothing of it being
        // gone: a page is never put away there on that account.
        if (verdict == FullScreenVerdict::TakenAway)
            verdict = FullScreenVerdict::Fine;
#endif
        switch (verdict) {
        case FullScreenVerdict::Fine:
            keep_keyboard_where_it_was(window, watch, true);
            break;
        case FullScreenVerdict::Waiting:
            look_again = true;
            break;
        case FullScreenVerdict::AskGeometry:
            ++watch.geometry_requests;
            if (x11_requests_available())
                x11_request_geometry(native, watch.wanted); // keeps the full-screen state
            else
                window->setGeometry(watch.wanted);
            look_again = true;
            break;
        case FullScreenVerdict::TakenAway:
            full_screen_window_taken_away(window);
            break;
        }
    }
    if (look_again)
        full_screen_check_timer->start(full_screen_settle_ms);
}

// The window manager withdrew or minimized a full-screen window: what it
// showed is over, as the screen says. Left as it is, the window would count
// as up (no listed time would come, the tray's "设置" would find its page
// open) although nobody sees it.
void Vorlix2::full_screen_window_taken_away(QWidget *window)
{
    if (window == BigWindow) {
        write_log(QStringLiteral("INFO"), QStringLiteral("全屏窗口已被窗口管理器收起：") +
                                              QString::fromLatin1(window_state_name(window_state)));
        step_timer->stop();
        fade_out->stop();
        stop_effects();
        show_blocks(false);
        window_state = next_window_state(window_state, WindowEvent::TakenAway, window_conditions());
        settings_open = false;
        reminder_due = false;
        settings_page->setEnabled(true);
        put_away_BigWindow();
    } else {
        window->hide();
    }
    // Qt keeps the minimized state it heard of and would map the window at
    // its next change of state, behind the program's back: a new native
    // window starts from the state asked for.
    const QRect wanted = full_screen_watches.value(window).wanted;
    QWindow *native = window->windowHandle();
    native->destroy();
    native->setWindowStates(full_screen_state());
    prepare_full_screen_window(window, wanted);
}

// A window manager that puts a full-screen window in front as it maps it may
// take the keyboard from the user's window (icewm focuses its own window when
// ours refuses it): while the window refuses the keyboard, the keyboard goes
// back to where it was when the window was shown: as the window is mapped,
// and once more when things have settled (`settled`), which ends the watch.
void Vorlix2::keep_keyboard_where_it_was(QWidget *window, FullScreenWatch &watch, bool settled)
{
    QWindow *native = window->windowHandle();
    if (!watch.keyboard_owner || !native || !native->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    const quint32 owner = x11_keyboard_owner();
    // Still there, or the user went on to another program's window.
    if (owner != watch.keyboard_owner && x11_foreign_keyboard_owner() == 0)
        x11_give_keyboard(watch.keyboard_owner);
    if (settled)
        watch.keyboard_owner = 0;
}

// A page that takes input takes the keyboard; the window that had it is where
// it goes back when a reminder replaces the page.
void Vorlix2::remember_keyboard_owner()
{
    // None, or a page of ours already: the one before it stays remembered.
    if (const quint32 owner = x11_foreign_keyboard_owner())
        keyboard_owner_before = owner;
}

// The keyboard leaves the full-screen window while the window stays: on X11
// the window manager is asked to activate the window that had it before the
// page (a window unmapped and mapped back to back would race the window
// manager, which may withdraw it for good). Elsewhere nothing manages the
// windows but the system: the window goes down and comes back refusing the
// keyboard, and the system passes it on to the window beneath.
void Vorlix2::hand_keyboard_back()
{
    if (x11_requests_available()) {
        x11_give_keyboard(keyboard_owner_before);
        return;
    }
    BigWindow->hide();
    show_full_screen_window(BigWindow);
}
