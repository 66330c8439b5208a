// SPDX-License-Identifier: GPL-3.0-or-later
// Taps from a touch screen (docs/testing.md, "tst_touch").

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "fixture.h"
#include "window_fixture.h"

namespace {

// The device is made on the first call and kept in a function-local static, so all touches of the
// run come from one registered touch screen. The first call must come after the application object
// exists, which holds for calls made inside test slots.
QPointingDevice *touch_screen()
{
    static QPointingDevice *device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// A tap where a user sees `at` of `widget`: a touch pressed and lifted on
// the window that shows it.
void tap(QWidget *widget, QPoint at)
{
    QWindow *window = widget->window()->windowHandle();
    // A failed check returns from this helper only: the test is marked failed, but its slot goes
    // on. The handle is null until the top-level widget has a native window, so the widget must
    // have been shown before.
    QVERIFY(window);
    const QPoint in_window = widget->mapTo(widget->window(), at);
    // Each temporary sequence sends its event when it is destroyed at the end of its statement, so
    // the press is delivered before the release is built. The shared id 0 makes both one touch
    // point.
    QTest::touchEvent(window, touch_screen()).press(0, in_window);
    QTest::touchEvent(window, touch_screen()).release(0, in_window);
}

void tap(QWidget *widget)
{
    tap(widget, widget->rect().center());
}

// A check box or radio button takes a tap on its mark or its text, as a click.
void tap_mark(QAbstractButton *button)
{
    // Half the height serves for x as well, to stay near the left end: a box 200 wide and 20 high
    // is tapped at (10, 10). Its centre, (100, 10), could lie past a short text, where a click
    // does not count.
    tap(button, QPoint(button->height() / 2, button->height() / 2));
}

// The settings page up, on the driven animations.
std::unique_ptr<Vorlix2> settings_page_up(const QList<QPair<QString, QVariant>> &extra = {})
{
    auto w = quiet_object(extra);
    w->settings_action->trigger();
    run_out_sweep(*w);
    return w;
}

// Asks the style where it draws the up arrow, since that place differs between styles. The
// rectangle is in the spin box's own coordinates, so its centre can go straight to tap().
QRect spin_up_arrow(QSpinBox *spin)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
}

} // namespace

// QTest runs each private slot as a test of its own. Each begins with a fresh work directory and a
// still animation clock, and builds its object after them; locals die in reverse order, so the
// object goes before both.
class tst_touch : public QObject
{
    Q_OBJECT

private slots:
    void a_tap_ends_a_reminder_after_its_first_second();
    void check_boxes_and_radio_buttons();
    void spin_box_arrows();
    void the_reminder_times_list_and_buttons();
    void the_date_field_and_its_calendar();
    void the_language_list();
    void close_by_touch();
    void a_touch_on_the_bar_does_nothing();
};

void tst_touch::a_tap_ends_a_reminder_after_its_first_second()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = quiet_object();
    qint64 now_ms = 1000;
    // Captured by reference, so the object sees each later addition to now_ms and the test needs
    // no real waiting.
    w->monotonic_clock = [&now_ms] {
        return now_ms;
    };
    w->dismiss_guard_ms = 1000;
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);
    w->start_reminder();
    // While the panel sweeps in, a tap does nothing.
    tap(w->BigWindow, QPoint(300, 300));
    QCOMPARE(w->window_state, WindowState::SweepingIn);
    QVERIFY(run_out_sweep(*w));
    QCOMPARE(w->window_state, WindowState::Waiting);
    // now_ms stood still at 1000 during the sweep, so this tap comes 500 ms into the guard of 1000
    // and is ignored. The next addition makes it exactly 1000, which already counts as over.
    now_ms += 500;
    tap(w->BigWindow, QPoint(300, 300));
    QCOMPARE(w->window_state, WindowState::Waiting);
    now_ms += 500;
    tap(w->BigWindow, QPoint(300, 300));
    QCOMPARE(w->window_state, WindowState::FadingOut);
    QVERIFY(run_out_fade(*w));
    QVERIFY(!w->BigWindow->isVisible());
}

void tst_touch::check_boxes_and_radio_buttons()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    MessageBoxCatcher boxes;
    auto w = settings_page_up();
    QCOMPARE(w->window_state, WindowState::SettingsPage);
    QVERIFY(!w->is_show_BigWindow_check->isChecked());
    tap_mark(w->is_show_BigWindow_check);
    QVERIFY(w->is_show_BigWindow_check->isChecked());
    QCOMPARE(stored_value(QStringLiteral("is_show_BigWindow")), QStringLiteral("true"));
    tap_mark(w->reminder_all_screens_check);
    QCOMPARE(stored_value(QStringLiteral("reminder_all_screens")), QStringLiteral("true"));
    tap_mark(w->position_right_radio);
    QCOMPARE(w->SmallWindow_position, quint16(2));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_position")), QStringLiteral("2"));
    tap_mark(w->sound_muted_check);
    QCOMPARE(w->sound_muted, true);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_touch::spin_box_arrows()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = settings_page_up({{QStringLiteral("is_show_BigWindow"), true}});
    for (QSpinBox *spin : {w->countdown_sound_days_spin, w->block_show_times_spin, w->SmallWindow_height_spin}) {
        const int before = spin->value();
        tap(spin, spin_up_arrow(spin).center());
        QCOMPARE(spin->value(), before + 1);
    }
    // One step up each, so these figures rest on starting values of 30, 4 and 50; other defaults
    // would need other figures here.
    QCOMPARE(w->remaining_days_to_play_countdown_sound, 31);
    QCOMPARE(stored_value(QStringLiteral("block_show_times")), QStringLiteral("5"));
    QCOMPARE(w->SmallWindow_height, quint16(51));
    // A tap into the field gives it the keyboard for typing.
    tap(w->sound_volume_spin, QPoint(10, w->sound_volume_spin->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->sound_volume_spin));
}

void tst_touch::the_reminder_times_list_and_buttons()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    // Written before the object is built, so that the list is filled from it: one time per line.
    write_bytes(QStringLiteral("timelist"), "08:00:00\n09:30:00\n12:00:00\n");
    auto w = settings_page_up();
    QListWidget *list = w->timelist_list;
    QCOMPARE(list->count(), 3);
    // A tap on a time chooses it; the field shows it for a change.
    tap(list->viewport(), list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w->time_edit->text(), QStringLiteral("09:30:00"));
    QVERIFY(w->remove_time_button->isEnabled());
    tap(w->remove_time_button);
    // The file is compared straight after the tap: a removal is written at once, without closing
    // the page.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00:00\n12:00:00\n"));
    QCOMPARE(list->count(), 2);
    // A tap into the field and typed digits add a time.
    tap(w->time_edit, QPoint(4, w->time_edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->time_edit));
    w->time_edit->clear();
    QTest::keyClicks(w->time_edit, QStringLiteral("101500"));
    tap(w->add_time_button);
    // The six digits become 10:15:00, and the new time takes its place in order, between 08:00:00
    // and 12:00:00, not at the end.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00:00\n10:15:00\n12:00:00\n"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("10:15:00"));
}

void tst_touch::the_date_field_and_its_calendar()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = settings_page_up({{QStringLiteral("targetDateTime"), QStringLiteral("2031-06-30 00:00:00")}});
    QDateTimeEdit *edit = w->targetDateTime_edit;
    // The arrow at its right end opens the calendar.
    tap(edit, QPoint(edit->width() - 6, edit->height() / 2));
    QCalendarWidget *calendar = edit->calendarWidget();
    // A calendar widget alone does not prove that the popup opened, as calendarWidget() can create
    // one on request; the visibility check does that.
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    auto *days = calendar->findChild<QTableView *>();
    QVERIFY(days);
    // A tap on a day of the shown month sets the date.
    QModelIndex fifteenth;
    // The break below leaves only the inner loop; the isValid() test here ends the outer one.
    // Weekday names in the header convert to 0, so they cannot match 15.
    for (int row = 0; row < days->model()->rowCount() && !fifteenth.isValid(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QModelIndex index = days->model()->index(row, column);
            if (index.data().toInt() == 15 && row < 4) {
                fifteenth = index;
                break;
            }
        }
    QVERIFY(fifteenth.isValid());
    tap(days->viewport(), days->visualRect(fifteenth).center());
    QTRY_VERIFY(!calendar->isVisible());
    // Only the day changes, from 30 to 15; the time of 00:00:00 is kept.
    QCOMPARE(w->targetDateTime.date(), QDate(2031, 6, 15));
    QCOMPARE(stored_value(QStringLiteral("targetDateTime")), QStringLiteral("2031-06-15 00:00:00"));
}

void tst_touch::the_language_list()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    // The translation has to be in place before the page is built, for the list to offer it.
    QVERIFY(plant_translation(QStringLiteral("en")));
    auto w = settings_page_up();
    QComboBox *combo = w->language_combo;
    tap(combo);
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(combo->count(), 2); // Chinese and English
    // With two entries, 1 minus the current index is the other one: 0 gives 1 and 1 gives 0. This
    // needs the count checked above and a start in Chinese.
    const int english = 1 - combo->currentIndex();
    const QModelIndex index = view->model()->index(english, 0);
    // visualRect() of a row scrolled out of sight lies outside the viewport, where the tap would
    // miss.
    view->scrollTo(index);
    tap(view->viewport(), view->visualRect(index).center());
    QTRY_COMPARE(w->language, QStringLiteral("en"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("en"));
}

void tst_touch::close_by_touch()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    auto w = settings_page_up();
    tap(w->close_settings_button);
    QCOMPARE(w->window_state, WindowState::FadingOut);
    // The page counts as closed as soon as the fade begins, not when it ends.
    QVERIFY(!w->settings_open);
}

// The bar takes no input: a tap or a swipe on it leaves
// everything as it was (no menu, no window, no keyboard taken).
void tst_touch::a_touch_on_the_bar_does_nothing()
{
    TempWorkDir dir;
    StillAnimationClock clock;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->tick();
    // Taken after the tick, so that a change made by the tick itself is not blamed on the touch.
    const QRect geometry = w->geometry();
    QWidget *focus_before = QApplication::focusWidget();
    QWindow *window = w->windowHandle();
    const QPoint middle = w->rect().center();
    tap(w.get(), middle);
    // After the still tap, a swipe: the same id through press, move and release makes one finger
    // travel 40 pixels to the right.
    QTest::touchEvent(window, touch_screen()).press(0, middle);
    QTest::touchEvent(window, touch_screen()).move(0, middle + QPoint(40, 0));
    QTest::touchEvent(window, touch_screen()).release(0, middle + QPoint(40, 0));
    QCOMPARE(w->geometry(), geometry);
    QVERIFY(w->isVisible());
    QVERIFY(!w->BigWindow->isVisible());
    QCOMPARE(w->window_state, WindowState::Hidden);
    QCOMPARE(QApplication::focusWidget(), focus_before);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(tst_touch)
#include "tst_touch.moc"
