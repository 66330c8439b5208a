// SPDX-License-Identifier: GPL-3.0-or-later
// A second screen: the reminder on every screen and the bar's screen
// (docs/testing.md, "tst_all_screens").

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTest>
#include <QWindow>

#include "countdown/bar_layout.h"
#include "countdown/reminder_math.h"
#include "fixture.h"
#include "offscreen_screens.h"
#include "walk_vocabulary.h"
#include "window_fixture.h"

namespace {

const QString projector_name = QStringLiteral("projector");
// Must match the projector's entry in screens-dual.json, because the tests work out window
// geometry and bar positions from this rectangle. Its left edge at 1920 is the first column past
// the primary screen, which spans x 0 to 1919.
const QRect projector_rect(1920, 0, 1366, 768);

// Looks the screen up by name on each call instead of keeping a pointer, since the tests unplug
// and replug it. A null result means it is not connected, and the unplugging test relies on that.
QScreen *projector()
{
    return offscreen::screen_named(projector_name);
}

// The visible top-level plain windows: BigWindow and the other screens' windows.
QList<QWidget *> shown_reminder_windows()
{
    QList<QWidget *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // The class name is compared exactly, not by inheritance. A subclass declared with
        // Q_OBJECT reports its own name and is left out, so the object that carries the bar is not
        // counted even while it is visible.
        if (top->isVisible() && qstrcmp(top->metaObject()->className(), "QWidget") == 0)
            shown.append(top);
    }
    return shown;
}

// What a companion shows, against what BigWindow shows; empty when they agree.
QString disagreement(const Vorlix2 &w, const ScreenCompanion &c)
{
    if (!c.window->isVisible())
        return QStringLiteral("the window of %1 is hidden").arg(c.screen->name());
    if (c.window->geometry() != c.screen->geometry())
        return QStringLiteral("the window does not cover %1").arg(c.screen->name());
    // isHidden() reads the widget's own flag, whereas isVisible() also depends on its ancestors.
    // The comparison is thus about what was switched on or off in each window.
    if (c.page.page->isHidden() != w.countdown_page->isHidden())
        return QStringLiteral("the countdown page differs");
    if (c.backdrop->isHidden() != w.backdrop_label->isHidden())
        return QStringLiteral("the backdrop differs");
    for (int i = 0; i < 4; ++i)
        if (c.blocks.at(i)->isHidden() != w.blocks.at(i)->isHidden())
            return QStringLiteral("block %1 differs").arg(i);
    const int W = w.screen_rect.width();
    const int cw = c.window->width();
    // Compares the fractions x/width without dividing, by cross-multiplying, and allows one
    // companion pixel for rounding. With W 1920, cw 1366 and BigWindow's panel at -960, the exact
    // counterpart is -683. At -682 the products differ by 1920, which is not above W and passes;
    // at -681 they differ by 3840 and fail.
    if (qAbs(qint64(c.sweep->x()) * W - qint64(w.sweep_label->x()) * cw) > W)
        return QStringLiteral("the panel is at %1 of %2, BigWindow's at %3 of %4")
            .arg(c.sweep->x())
            .arg(cw)
            .arg(w.sweep_label->x())
            .arg(W);
    if (c.sweep->isHidden() != w.sweep_label->isHidden())
        return QStringLiteral("the panel's visibility differs");
    if (!qFuzzyCompare(c.window->windowOpacity(), w.BigWindow->windowOpacity()))
        return QStringLiteral("opacity %1 against %2").arg(c.window->windowOpacity()).arg(w.BigWindow->windowOpacity());
    if (c.click_surface->isHidden() != w.dismiss_button->isHidden())
        return QStringLiteral("the click surface differs");
    return QString();
}

} // namespace

// Qt Test runs init() before each test function, and again before each row of those with a _data
// slot. A test builds its own work directory and its own object, so the one thing shared between
// tests is the screen arrangement, which init() renews.
class tst_all_screens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void off_the_reminder_stays_on_the_primary_screen();
    void every_screen_runs_the_reminder_in_step();
    void each_screen_lays_the_page_out_for_its_size();
    void a_click_on_any_screen_ends_it_after_the_first_second_data();
    void a_click_on_any_screen_ends_it_after_the_first_second();
    void the_window_manager_closes_another_screens_window();
    void preview_comes_on_every_screen();
    void the_settings_page_stays_on_the_primary_screen();
    void a_screen_unplugged_during_a_reminder_takes_its_window_along();
    void a_screen_plugged_in_joins_at_the_next_reminder();
    void the_option_is_saved_and_switches_the_windows_off();
    void the_bar_lies_on_its_screen_data();
    void the_bar_lies_on_its_screen();
    void the_bar_falls_back_and_comes_back();
    void the_list_of_screens();
    void choosing_a_screen_moves_the_bar_and_saves();

private:
    // Holds in start the arrangement that tests derive their changed ones from with without_screen
    // and with_screen, and that they go back to when plugging a screen in again.
    std::unique_ptr<offscreen::ScreenLayoutRestorer> screens;
};

// Every test starts on the two screens of screens-dual.json.
void tst_all_screens::init()
{
    // The old restorer has to go before the new one is built. With the assignment alone,
    // make_unique would construct the new one first, while the screens might still be as the
    // previous test left them, and only then destroy the old one.
    screens.reset();
    screens = std::make_unique<offscreen::ScreenLayoutRestorer>();
    // A failure in init() makes Qt Test skip the test function itself, so a wrong platform or
    // configuration shows up as one of these messages and not as odd failures further on.
    QVERIFY2(!screens->start.isEmpty(), "needs the offscreen platform");
    QVERIFY2(projector(), "needs screens-dual.json");
}

void tst_all_screens::off_the_reminder_stays_on_the_primary_screen()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object();
    QCOMPARE(w->reminder_all_screens, false);
    w->start_reminder();
    QVERIFY(run_out_sweep_in(*w));
    // Comparing the whole list, and not just its size, proves that the one window shown is
    // BigWindow.
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    QVERIFY(w->companions.isEmpty());
}

void tst_all_screens::every_screen_runs_the_reminder_in_step()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    // With two flashes the sequence is short enough to step through by hand: lit on arrival, dark
    // after the first fire_step, lit after the second, and fading out two steps later.
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}, {QStringLiteral("block_show_times"), 2}});
    SoundLog sounds;
    sounds.attach(*w);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(5 * day + hour);

    w->start_reminder();
    QCOMPARE(w->companions.size(), 1);
    // A reference into the companions list, valid only while that list keeps this entry. It is
    // last used inside the fade loop, before run_out_fade takes the windows away.
    const ScreenCompanion &c = w->companions.first();
    QCOMPARE(c.screen, projector());
    QCOMPARE(shown_reminder_windows().size(), 2);
    // The panel enters both screens from the left at the same moment, and
    // crosses both at the same pace.
    QCOMPARE(c.sweep->pos(), QPoint(-projector_rect.width(), 0));
    // Setting the sequence's time directly compares both screens at exactly the same moment,
    // without waiting on a real clock. Any lag in copying the panel or the page from one window to
    // the other shows at that moment.
    for (int t : {0, 60, 125, 200, 250, 400, 700, 1000, 1249}) {
        w->sweep_sequence->setCurrentTime(t);
        QVERIFY2(disagreement(*w, c).isEmpty(), qPrintable(QStringLiteral("at %1 ms: ").arg(t) + disagreement(*w, c)));
    }
    QVERIFY(!c.page.page->isHidden());
    QVERIFY(run_out_sweep(*w));
    // The flashes: both screens light and darken their blocks together; the
    // sounds play once, from the primary screen's reminder alone.
    QCOMPARE(w->window_state, WindowState::Flashing);
    // These checks on single blocks state what has to be lit or dark. Agreement alone would also
    // hold if neither screen flashed at all.
    QVERIFY(!c.blocks.at(0)->isHidden());
    QVERIFY(disagreement(*w, c).isEmpty());
    QVERIFY(fire_step(*w));
    QVERIFY(c.blocks.at(3)->isHidden());
    QVERIFY(disagreement(*w, c).isEmpty());
    QVERIFY(fire_step(*w));
    QVERIFY(!c.blocks.at(3)->isHidden());
    QVERIFY(fire_step(*w));
    QVERIFY(fire_step(*w));
    // The list is exact, order included. Had the projector's window played sounds too, entries
    // would appear twice and the comparison would fail.
    QCOMPARE(sounds.calls, QStringList({QStringLiteral("1:countdown.wav"), QStringLiteral("1:heartbeat.wav"),
                                        QStringLiteral("2:countdown.wav")}));
    // The fade: the same opacity on both screens, then both windows go.
    QCOMPARE(w->window_state, WindowState::FadingOut);
    for (int t : {100, 500, 900}) {
        w->fade_out->setCurrentTime(t);
        QVERIFY2(disagreement(*w, c).isEmpty(), qPrintable(disagreement(*w, c)));
        // Without this, the loop would pass if both windows simply stayed fully opaque.
        QVERIFY(c.window->windowOpacity() < 1.0);
    }
    QVERIFY(run_out_fade(*w));
    QVERIFY(shown_reminder_windows().isEmpty());
    QVERIFY(sounds.violations.isEmpty());
}

void tst_all_screens::each_screen_lays_the_page_out_for_its_size()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    // The extra hour keeps the day count steady while the test runs. With exactly 123 days, the
    // time that passes before the page is filled would leave less than 123 whole days, and the
    // texts checked below would differ.
    w->targetDateTime = QDateTime::currentDateTime().addSecs(123 * day + hour);
    w->start_reminder();
    QVERIFY(run_out_sweep_in(*w));
    const ScreenCompanion &c = w->companions.first();
    // The projector's page: its texts, its screen's fonts, centred on it.
    QCOMPARE(c.page.days->text(), QStringLiteral("123"));
    QCOMPARE(c.page.small->text(), QStringLiteral("THE EXAM IN 123 DAYS"));
    QCOMPARE(c.page.text->text(), w->BigWindow_text_label->text());
    QCOMPARE(c.page.remaining->text(), w->remaining_label->text());
    // Sizes come from the height of the screen in question, 768 here and 1080 on the next line, so
    // the projector's page is laid out anew and is not a scaled picture of BigWindow.
    QCOMPARE(c.page.days->font().pixelSize(), countdown_font_sizes(768, 1.0).days);
    QCOMPARE(w->days_label->font().pixelSize(), countdown_font_sizes(1080, 1.0).days);
    QCOMPARE(c.page.page->pos(), centred_position(projector_rect.size(), c.page.page->size()));
    QVERIFY(c.page.page->width() <= projector_rect.width());
    QCOMPARE(c.page.red_bar->width(), screen_fraction(1366, 0.01));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(c.blocks.at(i)->geometry(), block_rect(i, projector_rect.size()));
    // The same pieces where the primary screen's page puts them, scaled.
    QCOMPARE(c.page.remaining->y(), screen_fraction(768, 0.2));
    QCOMPARE(w->remaining_label->y(), screen_fraction(1080, 0.2));
    // It takes no keyboard.
    QVERIFY(c.window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(c.window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(c.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(c.window->screen(), projector());
}

void tst_all_screens::a_click_on_any_screen_ends_it_after_the_first_second_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("how");
    // The rows cross two screens with two kinds of input. The strings are matched in the test
    // body, where anything but "primary" selects the companion and anything but "tap" means a
    // mouse click, so a misspelt value would silently test the other case.
    QTest::newRow("click on the primary screen") << "primary"
                                                 << "click";
    QTest::newRow("click on the projector") << "projector"
                                            << "click";
    QTest::newRow("tap on the projector") << "projector"
                                          << "tap";
    QTest::newRow("tap on the primary screen") << "primary"
                                               << "tap";
}

void tst_all_screens::a_click_on_any_screen_ends_it_after_the_first_second()
{
    QFETCH(QString, where);
    QFETCH(QString, how);
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    qint64 now_ms = 5000;
    // The clock reads now_ms by reference, so adding to the variable is what moves time on.
    // Nothing changes it during the sweep, so the page's first second counts from 5000, however
    // long the test really takes.
    w->monotonic_clock = [&now_ms] {
        return now_ms;
    };
    w->dismiss_guard_ms = 1000;
    // One device for the whole run: Qt keeps a device registered until the end.
    static QPointingDevice *const touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(5 * day + hour);
    w->start_reminder();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::Flashing);
    QWidget *target = where == QLatin1String("primary") ? w->BigWindow : w->companions.first().window;
    // Taken from the target's own size, so the point lies inside the window on either screen.
    const QPoint at(target->width() / 3, target->height() / 3);
    auto act = [&] {
        if (how == QLatin1String("tap")) {
            // Each statement's temporary sends its touch event when it is destroyed at the
            // semicolon, so press and release arrive as two separate events. They go to the
            // QWindow and not to a widget, which leaves it to Qt to find the widget under the
            // point.
            QTest::touchEvent(target->windowHandle(), touch).press(0, at);
            QTest::touchEvent(target->windowHandle(), touch).release(0, at);
        } else {
            QTest::mouseClick(target->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    // In the page's first second it is taken for a click made before the
    // page came, on every screen alike.
    now_ms += 999;
    act();
    QCOMPARE(w->window_state, WindowState::Flashing);
    now_ms += 1;
    act();
    QCOMPARE(w->window_state, WindowState::FadingOut);
    QVERIFY(disagreement(*w, w->companions.first()).isEmpty());
    QVERIFY(run_out_fade(*w));
    QVERIFY(shown_reminder_windows().isEmpty());
}

void tst_all_screens::the_window_manager_closes_another_screens_window()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    // Forty days ahead leads to Waiting after the sweep, where the five days used in other tests
    // lead to Flashing.
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);
    w->start_reminder();
    // While the panel sweeps in, the close is refused, and the window stays.
    w->companions.first().window->windowHandle()->close();
    QCOMPARE(w->window_state, WindowState::SweepingIn);
    QVERIFY(w->companions.first().window->isVisible());
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::Waiting);
    // On the countdown page it ends the reminder everywhere, like a click.
    w->companions.first().window->windowHandle()->close();
    QCOMPARE(w->window_state, WindowState::FadingOut);
    // Closing starts the fade and does not hide the window at once. It has to stay until the fade
    // has run, or this screen would go blank before the others.
    QVERIFY(w->companions.first().window->isVisible());
    QVERIFY(run_out_fade(*w));
    QVERIFY(shown_reminder_windows().isEmpty());
}

void tst_all_screens::preview_comes_on_every_screen()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w =
        quiet_object({{QStringLiteral("reminder_all_screens"), true}, {QStringLiteral("is_show_BigWindow"), true}});
    w->timelist.clear();
    // Brings whatever is running to its end first, so that the settings page opens from the hidden
    // state and not over a reminder.
    run_everything_out(*w);
    w->settings_action->trigger();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::SettingsPage);
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    // The preview starts from a page shown on one screen, so the second window has to appear at
    // the start of the sweep, as it does for an ordinary reminder.
    w->preview_button->click();
    QCOMPARE(w->window_state, WindowState::SweepingIn);
    QCOMPARE(shown_reminder_windows().size(), 2);
    QVERIFY(disagreement(*w, w->companions.first()).isEmpty());
    QVERIFY(run_out_sweep_in(*w));
    QVERIFY(!w->companions.first().page.page->isHidden());
    QVERIFY(disagreement(*w, w->companions.first()).isEmpty());
}

// Only the countdown page goes to the other screens: the settings page, even
// when it comes over a reminder, is the primary screen's alone.
void tst_all_screens::the_settings_page_stays_on_the_primary_screen()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(5 * day + hour);
    w->start_reminder();
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::Flashing);
    w->settings_action->trigger();
    // The panel covers both screens' reminders...
    w->sweep_sequence->setCurrentTime(100);
    QVERIFY(disagreement(*w, w->companions.first()).isEmpty());
    // ...and uncovers the settings page on the primary screen alone.
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(w->window_state, WindowState::SettingsPage);
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    QVERIFY(run_out_sweep(*w));
    // Checked again after the rest of the sweep, so that the panel leaving the primary screen does
    // not bring the projector's window back.
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
}

void tst_all_screens::a_screen_unplugged_during_a_reminder_takes_its_window_along()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(5 * day + hour);
    w->start_reminder();
    QVERIFY(run_out_sweep(*w));
    // A QPointer turns null when its widget is deleted. A plain pointer would dangle, and the
    // check below could not tell a deleted window from one merely dropped from the list.
    QPointer<QWidget> window = w->companions.first().window;
    QVERIFY(offscreen::set_configuration(offscreen::without_screen(screens->start, projector_name)));
    QVERIFY(!projector());
    // Its window went with it, and nothing of it was left on the primary screen.
    QVERIFY(w->companions.isEmpty());
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    // Widgets handed to deleteLater() are deleted from the event loop, which does not run here by
    // itself, so the pending deletions are delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    // The reminder goes on on the primary screen and ends as always.
    QCOMPARE(w->window_state, WindowState::Flashing);
    run_everything_out(*w);
    QCOMPARE(w->window_state, WindowState::Hidden);
    QVERIFY(shown_reminder_windows().isEmpty());
}

void tst_all_screens::a_screen_plugged_in_joins_at_the_next_reminder()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    // Unplugged before the object is made, so it starts out knowing a single screen.
    QVERIFY(offscreen::set_configuration(offscreen::without_screen(screens->start, projector_name)));
    auto w = quiet_object({{QStringLiteral("reminder_all_screens"), true}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);
    w->start_reminder();
    QVERIFY(run_out_sweep_in(*w));
    QVERIFY(w->companions.isEmpty());
    QVERIFY(offscreen::set_configuration(screens->start));
    QVERIFY(projector());
    // Not in the middle of this reminder...
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    run_everything_out(*w);
    // ...but at the next.
    w->start_reminder();
    QCOMPARE(w->companions.size(), 1);
    QCOMPARE(w->companions.first().screen, projector());
    QVERIFY(run_out_sweep_in(*w));
    QVERIFY(disagreement(*w, w->companions.first()).isEmpty());

    // A screen that moves during a reminder takes its window along.
    const QRect moved(0, 1080, 1280, 720);
    // Taking the projector out of the start arrangement before adding it with the new rectangle
    // gives one entry of that name, not two. The new place is below the primary screen and has
    // another size, so both the window's geometry and the page's centring have to follow.
    QVERIFY(offscreen::set_configuration(
        offscreen::with_screen(offscreen::without_screen(screens->start, projector_name), projector_name, moved)));
    QCOMPARE(projector()->geometry(), moved);
    QCOMPARE(w->companions.first().window->geometry(), moved);
    QCOMPARE(w->companions.first().page.page->pos(),
             centred_position(moved.size(), w->companions.first().page.page->size()));
}

void tst_all_screens::the_option_is_saved_and_switches_the_windows_off()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object();
    QVERIFY(!w->reminder_all_screens_check->isChecked());
    w->reminder_all_screens_check->setChecked(true);
    QCOMPARE(w->reminder_all_screens, true);
    // Read back right after the click on the box, which shows that toggling saves at once and
    // needs no separate save.
    QCOMPARE(stored_value(QStringLiteral("reminder_all_screens")), QStringLiteral("true"));
    w->start_reminder();
    QCOMPARE(w->companions.size(), 1);
    run_everything_out(*w);
    w->reminder_all_screens_check->setChecked(false);
    QCOMPARE(stored_value(QStringLiteral("reminder_all_screens")), QStringLiteral("false"));
    // The list is emptied by switching the option off, before another reminder starts.
    QVERIFY(w->companions.isEmpty());
    w->start_reminder();
    QVERIFY(run_out_sweep_in(*w));
    QCOMPARE(shown_reminder_windows(), QList<QWidget *>{w->BigWindow});
    // Its place: under "全屏工作时暂缓提醒", enabled with the reminders.
    w->layout_settings_page();
    QCOMPARE(w->reminder_all_screens_check->parentWidget(), static_cast<QWidget *>(w->reminder_group));
    QCOMPARE(w->reminder_all_screens_check->y(),
             w->hold_in_fullscreen_check->y() + w->hold_in_fullscreen_check->height());
    w->is_show_BigWindow_check->setChecked(false);
    QVERIFY(!w->reminder_all_screens_check->isEnabled());
    QCOMPARE(w->reminder_all_screens_check->text(), QStringLiteral("全屏提醒显示在所有屏幕"));
    QCOMPARE(w->reminder_all_screens_check->accessibleName(), QStringLiteral("全屏提醒显示在所有屏幕"));
    QVERIFY(!w->reminder_all_screens_check->accessibleDescription().isEmpty());
}

void tst_all_screens::the_bar_lies_on_its_screen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("position");
    QTest::addColumn<QRect>("screen");
    const QRect primary(0, 0, 1920, 1080);
    QTest::newRow("the primary screen, centre") << QString() << 1 << primary;
    QTest::newRow("the primary screen by its name, right") << QStringLiteral("primary") << 2 << primary;
    QTest::newRow("the projector, left") << projector_name << 0 << projector_rect;
    QTest::newRow("the projector, centre") << projector_name << 1 << projector_rect;
    QTest::newRow("the projector, right") << projector_name << 2 << projector_rect;
    // A name that matches no connected screen gives the primary screen's rectangle, yet the test
    // still expects SmallWindow_screen to keep the name as it was given.
    QTest::newRow("a screen not connected, centre") << QStringLiteral("HDMI-9") << 1 << primary;
}

void tst_all_screens::the_bar_lies_on_its_screen()
{
    QFETCH(QString, chosen);
    QFETCH(int, position);
    QFETCH(QRect, screen);
    TempWorkDir dir;
    auto w = quiet_object(
        {{QStringLiteral("SmallWindow_screen"), chosen}, {QStringLiteral("SmallWindow_position"), position}});
    QCOMPARE(w->SmallWindow_screen, chosen);
    w->tick();
    // Read after tick(), because the expected x depends on the bar's current width when it is
    // centred or set to the right.
    const int bar_width = w->SmallWindow_label->width();
    // bar_x counts from the screen's left edge, and adding the corner makes it global: 100 within
    // the projector would be 2020 on the desktop.
    const QPoint expected = screen.topLeft() + QPoint(bar_x(position, screen.width(), bar_width), 0);
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), expected);
    QCOMPARE(w->y(), screen.y());
}

void tst_all_screens::the_bar_falls_back_and_comes_back()
{
    TempWorkDir dir;
    auto w = quiet_object({{QStringLiteral("SmallWindow_screen"), projector_name}});
    w->tick();
    const int bar_width = w->SmallWindow_label->width();
    const QPoint on_projector = projector_rect.topLeft() + QPoint(bar_x(1, 1366, bar_width), 0);
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), on_projector);

    // Unplugged: the bar goes to the primary screen at once; the choice is kept.
    QVERIFY(offscreen::set_configuration(offscreen::without_screen(screens->start, projector_name)));
    // Checked before tick(), so the move has to come from the screen change itself. The same check
    // after tick() shows that the next update does not undo it.
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), QPoint(bar_x(1, 1920, bar_width), 0));
    QVERIFY(w->isVisible());
    w->tick();
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), QPoint(bar_x(1, 1920, bar_width), 0));
    QCOMPARE(w->SmallWindow_screen, projector_name);
    QCOMPARE(w->SmallWindow_screen_combo->currentData().toString(), projector_name);
    QCOMPARE(w->SmallWindow_screen_combo->currentText(), QStringLiteral("projector（未连接）"));
    // Editing the text makes the program save its settings while the projector is missing. The
    // stored name has to survive that, or the bar could not return later.
    w->BigWindow_text_edit->setText(QStringLiteral("another save"));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_screen")), projector_name);

    // Plugged in again, elsewhere: the bar goes back, to where it is now.
    const QRect moved(-1366, 0, 1366, 768);
    QVERIFY(offscreen::set_configuration(
        offscreen::with_screen(offscreen::without_screen(screens->start, projector_name), projector_name, moved)));
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), moved.topLeft() + QPoint(bar_x(1, 1366, bar_width), 0));
    QCOMPARE(w->SmallWindow_screen_combo->currentText(), QStringLiteral("projector（1366×768）"));
}

void tst_all_screens::the_list_of_screens()
{
    TempWorkDir dir;
    auto w = quiet_object();
    QComboBox *combo = w->SmallWindow_screen_combo;
    QCOMPARE(combo->parentWidget(), static_cast<QWidget *>(w->bar_group));
    QStringList texts;
    QStringList names;
    for (int i = 0; i < combo->count(); ++i) {
        texts.append(combo->itemText(i));
        // The item's data is the screen name that gets saved, while its text is for reading and
        // changes with size, connection and language. The empty name in the first entry stands for
        // the primary screen, whichever that is.
        names.append(combo->itemData(i).toString());
    }
    QCOMPARE(texts, QStringList({QStringLiteral("主屏幕"), QStringLiteral("primary（1920×1080）"),
                                 QStringLiteral("projector（1366×768）")}));
    QCOMPARE(names, QStringList({QString(), QStringLiteral("primary"), projector_name}));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(w->SmallWindow_screen_caption->text(), QStringLiteral("悬浮条所在屏幕"));
    QCOMPARE(combo->accessibleName(), QStringLiteral("悬浮条所在屏幕"));
    QVERIFY(!combo->accessibleDescription().isEmpty());

    // A screen plugged in is listed at once; one unplugged goes from the list.
    QVERIFY(offscreen::set_configuration(
        offscreen::with_screen(screens->start, QStringLiteral("whiteboard"), QRect(3286, 0, 1280, 800))));
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(3), QStringLiteral("whiteboard（1280×800）"));
    QVERIFY(offscreen::set_configuration(screens->start));
    QCOMPARE(combo->count(), 3);

    // With the bar off, the list is off too; and it follows the language.
    w->is_show_SmallWindow_check->setChecked(false);
    QVERIFY(!combo->isEnabled());
    QVERIFY(plant_translation(QStringLiteral("en")));
    // Filled again so that the translation just planted is listed. Only then does index 1 exist to
    // be chosen.
    w->fill_language_combo();
    QCOMPARE(w->language_combo->count(), 2);
    w->language_combo->setCurrentIndex(1);
    QCOMPARE(w->language, QStringLiteral("en"));
    // The entries already in the list are retranslated in place, down to the brackets around the
    // size.
    QCOMPARE(combo->itemText(0), QStringLiteral("Primary screen"));
    QCOMPARE(combo->itemText(2), QStringLiteral("projector (1366×768)"));
    QCOMPARE(w->SmallWindow_screen_caption->text(), QStringLiteral("Floating bar's screen"));
}

void tst_all_screens::choosing_a_screen_moves_the_bar_and_saves()
{
    TempWorkDir dir;
    auto w = quiet_object();
    w->tick();
    QComboBox *combo = w->SmallWindow_screen_combo;
    // Found by its data and not by a fixed index. findData returns -1 for an unknown name, which
    // would leave the box without a choice and fail the next check.
    combo->setCurrentIndex(combo->findData(projector_name));
    QCOMPARE(w->SmallWindow_screen, projector_name);
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_screen")), projector_name);
    const int bar_width = w->SmallWindow_label->width();
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)),
             projector_rect.topLeft() + QPoint(bar_x(1, 1366, bar_width), 0));
    // The positions are the projector's.
    w->position_right_radio->click();
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)),
             projector_rect.topLeft() + QPoint(bar_x(2, 1366, bar_width), 0));
    combo->setCurrentIndex(0);
    QCOMPARE(w->SmallWindow_screen, QString());
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_screen")), QString());
    // Going back to the primary screen keeps position 2, chosen while the bar was on the
    // projector, and works it out anew for a width of 1920.
    QCOMPARE(w->SmallWindow_label->mapToGlobal(QPoint(0, 0)), QPoint(bar_x(2, 1920, bar_width), 0));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_all_screens)
#include "tst_all_screens.moc"
