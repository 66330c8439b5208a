// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and a keyboard get (docs/testing.md, "tst_accessibility").

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtGui/private/qguiapplication_p.h>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "app/accessibility.h"
#include "countdown/countdown_texts.h"
#include "countdown/remaining_time.h"
#include "fixture.h"
#include "walk_vocabulary.h"
#include "window_fixture.h"

namespace {

const QString chinese = QStringLiteral("简体中文（中国大陆）");

// A control as a screen reader finds it.
struct Control
{
    QObject *object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString group; // the title of the group it lies in ("" outside one)
    QString value;
};

QString describe(const Control &control)
{
    QString what = QString::fromLatin1(control.object->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(control.object))
        what += QStringLiteral(" \"%1\"").arg(button->text());
    return QStringLiteral("%1 named \"%2\" in group \"%3\"").arg(what, control.name, control.group);
}

// A control that takes input: what the keyboard can reach, and every button,
// check box, field, list and chooser, also one that takes no focus (the
// countdown page's click-away button).
bool takes_input(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return iface->state().focusable;
    }
}

// The name a screen reader speaks for a control: its caption's, when a
// caption labels it (on Linux, Qt names a chooser by its current entry and
// relates it to its caption), else its own. (Qt relates every control in a
// group to the group as a label too: that is the group's title, not a name.)
QString spoken_name(QAccessibleInterface *iface)
{
    const auto labels = iface->relations(QAccessible::Label);
    for (const auto &label : labels) {
        const QString text = label.first->text(QAccessible::Name);
        if (label.first->role() == QAccessible::StaticText && !text.isEmpty())
            return text;
    }
    return iface->text(QAccessible::Name);
}

// Every control under `iface`, found as a screen reader walks the tree; a
// control's own parts (a list's rows, a chooser's popup) are not walked.
void collect_controls(QAccessibleInterface *iface, const QString &group, QList<Control> &out)
{
    if (!iface || !iface->isValid())
        return;
    QString inner_group = group;
    if (iface->role() == QAccessible::Grouping)
        inner_group = iface->text(QAccessible::Name);
    if (takes_input(iface)) {
        out.append({iface->object(), iface->role(), spoken_name(iface), iface->text(QAccessible::Description),
                    inner_group, iface->text(QAccessible::Value)});
        return;
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collect_controls(iface->child(i), inner_group, out);
}

QList<Control> controls_of(const QList<QWidget *> &roots)
{
    QList<Control> controls;
    for (QWidget *root : roots)
        collect_controls(QAccessible::queryAccessibleInterface(root), QString(), controls);
    return controls;
}

// The three pages as a screen reader meets them: the settings page, the
// welcome page, and the countdown page with the button over it that takes
// the click ending a reminder.
QList<QPair<QString, QList<QWidget *>>> pages(Vorlix2 &v)
{
    return {{QStringLiteral("settings page"), {v.settings_page}},
            {QStringLiteral("welcome page"), {v.welcome_label}},
            {QStringLiteral("countdown page"), {v.countdown_page, v.dismiss_button}}};
}

// What a page's controls lack: a name, one of their own (not their group's
// title, not another control's, not a chooser's entry), the visible text in
// the name (so that a voice command saying what is shown finds it), and for
// a value with a range or a unit, a description.
QStringList naming_faults(const QList<Control> &controls)
{
    QStringList faults;
    QHash<QString, QString> seen;
    for (const Control &c : controls) {
        if (c.name.trimmed().isEmpty()) {
            faults.append(describe(c) + QStringLiteral(": no name"));
            continue;
        }
        if (!c.group.isEmpty() && c.name == c.group)
            faults.append(describe(c) + QStringLiteral(": named by its group's title"));
        if (seen.contains(c.name))
            faults.append(describe(c) + QStringLiteral(": the name of ") + seen.value(c.name) + QStringLiteral(" too"));
        seen.insert(c.name, describe(c));
        if (const auto *button = qobject_cast<const QAbstractButton *>(c.object)) {
            if (!button->text().isEmpty() && !c.name.contains(button->text(), Qt::CaseInsensitive))
                faults.append(describe(c) + QStringLiteral(": its name lacks its text"));
        }
        // A chooser says what it sets; its entry is its value.
        if (c.role == QAccessible::ComboBox && c.name == c.value)
            faults.append(describe(c) + QStringLiteral(": named by its entry"));
        if (c.role == QAccessible::SpinBox && c.description.isEmpty())
            faults.append(describe(c) + QStringLiteral(": no description of its range or unit"));
    }
    return faults;
}

// Records the accessibility events the platform would get.
struct EventRecorder
{
    struct Event
    {
        QAccessible::Event type;
        QObject *object;
        QString name; // the object's name when the event came
    };
    static inline QList<Event> events;

    EventRecorder()
    {
        events.clear();
        previous = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            QAccessibleInterface *iface = event->accessibleInterface();
            events.append({event->type(), event->object(), iface ? iface->text(QAccessible::Name) : QString()});
        });
    }
    ~EventRecorder()
    {
        QAccessible::installUpdateHandler(previous);
        events.clear();
    }
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    static QStringList of(QAccessible::Event type, const QObject *object)
    {
        QStringList names;
        for (const Event &e : std::as_const(events)) {
            if (e.type == type && e.object == object)
                names.append(e.name);
        }
        return names;
    }

    QAccessible::UpdateHandler previous = nullptr;
};

bool inside(const QObject *object, const QWidget *root)
{
    for (; object; object = object->parent()) {
        if (object == root)
            return true;
    }
    return false;
}

// A main object with reminders on, so that the reminder group's controls
// take input; the reminder of its start has run out.
std::unique_ptr<Vorlix2> settings_object()
{
    std::unique_ptr<Vorlix2> v = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    run_everything_out(*v);
    return v;
}

// The settings page up, with the keyboard, its animations run out.
void open_settings_page(Vorlix2 &v)
{
    v.settings_action->trigger();
    run_everything_out(v);
}

// Choosing the bar's layer shows the bar's window again and a notice, which
// on the offscreen platform take the activation from the page: it is given
// back, as the window manager gives it back when the notice closes.
bool keyboard_back_on_the_page(Vorlix2 &v)
{
    if (QApplication::activeWindow() != v.BigWindow)
        v.BigWindow->activateWindow();
    return QTest::qWaitForWindowActive(v.BigWindow);
}

// A control's place on the settings page as Tab should meet it: the column,
// the group in it, then the row and the place in the row.
struct Place
{
    QWidget *widget;
    QString column;
    QString group;
    QRect rect; // in the page's coordinates
};

QString place_text(const Place &p)
{
    const QString name = spoken_name(QAccessible::queryAccessibleInterface(p.widget));
    return QStringLiteral("%1 \"%2\" (%3 column, %4, at %5,%6)")
        .arg(QString::fromLatin1(p.widget->metaObject()->className()), name, p.column, p.group)
        .arg(p.rect.x())
        .arg(p.rect.y());
}

Place place_of(Vorlix2 &v, QWidget *widget)
{
    const QRect rect(widget->mapTo(v.settings_page, QPoint(0, 0)), widget->size());
    const QString column = rect.x() < v.reminder_group->x() ? QStringLiteral("left") : QStringLiteral("right");
    QString group = QStringLiteral("no group");
    for (QWidget *up = widget->parentWidget(); up && up != v.settings_page; up = up->parentWidget()) {
        if (auto *box = qobject_cast<QGroupBox *>(up))
            group = box->title();
    }
    return {widget, column, group, rect};
}

} // namespace

class tst_accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_have_names_of_their_own_data();
    void controls_have_names_of_their_own();
    void bar_is_read_as_the_time_left_without_news_each_second();
    void tray_tooltip_changes_once_a_minute();
    void reminder_is_announced_once_data();
    void reminder_is_announced_once();
    void tab_visits_the_settings_page_in_reading_order();
    void arrows_choose_within_a_radio_group();
    void focused_controls_show_a_mark();
    void keys_press_the_pages_buttons_data();
    void keys_press_the_pages_buttons();
    void tray_activation_data();
    void tray_activation();
    void reading_order_data();
    void reading_order();
    void spoken_texts_data();
    void spoken_texts();
};

// The offscreen platform's accessibility is off until something asks for it,
// as a screen reader does on a desktop; its events then reach the recorder.
void tst_accessibility::initTestCase()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void tst_accessibility::controls_have_names_of_their_own_data()
{
    QTest::addColumn<QString>("code");
    for (const char *code : {"zh-CN", "en", "ja", "zh-TW"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void tst_accessibility::controls_have_names_of_their_own()
{
    QFETCH(QString, code);

    TempWorkDir dir;
    if (code != QLatin1String("zh-CN"))
        QVERIFY(plant_translation(code));
    std::unique_ptr<Vorlix2> v = quiet_object({{QStringLiteral("language"), code}});
    QCOMPARE(v->language, code);
    v->create_welcome_page();
    v->layout_settings_page();

    QHash<QObject *, QString> names;
    int count = 0;
    for (const auto &page : pages(*v)) {
        const QList<Control> controls = controls_of(page.second);
        QVERIFY2(!controls.isEmpty(), qPrintable(page.first));
        const QStringList faults = naming_faults(controls);
        QVERIFY2(faults.isEmpty(), qPrintable(page.first + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        for (const Control &c : controls)
            names.insert(c.object, c.name);
        count += controls.size();
    }
    // The controls of the settings page, the welcome page's button and the
    // countdown page's.
    QVERIFY2(count >= 30, qPrintable(QString::number(count)));

    // The names follow the language: switched back to Chinese, each one
    // retranslated changes (the welcome page keeps the language it was built in).
    if (code == QLatin1String("zh-CN"))
        return;
    v->language_combo->setCurrentText(chinese);
    QCOMPARE(v->language, QStringLiteral("zh-CN"));
    QStringList untranslated;
    for (const auto &page : pages(*v)) {
        if (page.first == QLatin1String("welcome page"))
            continue;
        for (const Control &c : controls_of(page.second)) {
            if (c.name == names.value(c.object))
                untranslated.append(describe(c));
        }
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral("; "))));
}

// The bar's label and window are named by the time left to the minute; over
// two minutes of ticks a screen reader hears of a new name only when the
// minute changes, and of nothing else of the bar.
void tst_accessibility::bar_is_read_as_the_time_left_without_news_each_second()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> v = quiet_object();
    QDateTime clock = QDateTime::currentDateTime();
    v->wall_clock = [&clock] {
        return clock;
    };
    // 12 days 5 hours 30 minutes and 17 seconds ahead.
    v->targetDateTime = clock.addSecs(12 * day + 5 * hour + 30 * minute + 17);
    v->tick();
    const QString first_name = v->SmallWindow_label->accessibleName();
    QVERIFY(v->SmallWindow_label->text().contains(QStringLiteral("30分17秒")));

    EventRecorder recorder;
    QStringList texts;
    for (int second = 1; second <= 120; ++second) {
        clock = clock.addSecs(1);
        v->tick();
        texts.append(v->SmallWindow_label->text());
    }
    QCOMPARE(texts.size(), 120);
    QCOMPARE(texts.last(), QStringLiteral(" 距会考还剩：12天5时28分17秒 "));
    // The minute changed at seconds 18 and 78: 30 to 29, 29 to 28.
    const QStringList expected{QStringLiteral("距会考还剩：12天5时29分"), QStringLiteral("距会考还剩：12天5时28分")};
    QCOMPARE(EventRecorder::of(QAccessible::NameChanged, v->SmallWindow_label), expected);
    QCOMPARE(EventRecorder::of(QAccessible::NameChanged, v.get()), expected);
    // Nothing else of the bar comes each second: the seconds' digit labels
    // (pictures without names) show and hide only when the text changes
    // length, as the seconds go from 10 to 9 and from 0 to 59.
    QMap<QString, int> counts;
    for (const EventRecorder::Event &e : std::as_const(EventRecorder::events)) {
        if (inside(e.object, v.get()) && e.type != QAccessible::NameChanged)
            ++counts[QStringLiteral("event 0x%1 of %2 %3")
                         .arg(int(e.type), 0, 16)
                         .arg(QString::fromLatin1(e.object->metaObject()->className()))
                         .arg(quintptr(e.object), 0, 16)];
    }
    QStringList frequent;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 4)
            frequent.append(QStringLiteral("%1: %2 times").arg(it.key()).arg(it.value()));
    }
    QVERIFY2(frequent.isEmpty(), qPrintable(frequent.join(QStringLiteral(", "))));
    QCOMPARE(first_name, QStringLiteral("距会考还剩：12天5时30分"));
    QCOMPARE(v->accessibleName(), QStringLiteral("距会考还剩：12天5时28分"));
}

// The tray icon's tooltip, which a screen reader reads on the icon, says the
// time left and changes at most once a minute.
void tst_accessibility::tray_tooltip_changes_once_a_minute()
{
    TempWorkDir dir;
    std::unique_ptr<Vorlix2> v = quiet_object();
    QDateTime clock = QDateTime::currentDateTime();
    v->wall_clock = [&clock] {
        return clock;
    };
    v->targetDateTime = clock.addSecs(12 * day + 5 * hour + 30);
    v->tick();
    QStringList tooltips{v->tray_icon->toolTip()};
    for (int second = 1; second <= 180; ++second) {
        clock = clock.addSecs(1);
        v->tick();
        if (v->tray_icon->toolTip() != tooltips.last())
            tooltips.append(v->tray_icon->toolTip());
    }
    // The hour changes once in these three minutes, at the 31st second.
    QCOMPARE(tooltips, (QStringList{QStringLiteral("Vorlix\n距会考还剩：12天5时"),
                                    QStringLiteral("Vorlix\n距会考还剩：12天4时")}));
}

void tst_accessibility::reminder_is_announced_once_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("announcement");
    QTest::newRow("zh-CN") << "zh-CN"
                           << "距会考 还剩 12 天";
    QTest::newRow("en") << "en"
                        << "距会考 Remaining 12 days";
    QTest::newRow("ja") << "ja"
                        << "距会考 あと 12 日";
}

// Each reminder, a listed time's or a preview, announces itself once with an
// alert on the countdown page, whose name says what the page shows; the
// settings page's coming and going announces nothing.
void tst_accessibility::reminder_is_announced_once()
{
    QFETCH(QString, code);
    QFETCH(QString, announcement);

    TempWorkDir dir;
    if (code != QLatin1String("zh-CN"))
        QVERIFY(plant_translation(code));
    StillAnimationClock still;
    std::unique_ptr<Vorlix2> v =
        quiet_object({{QStringLiteral("language"), code}, {QStringLiteral("block_show_times"), 2}});
    SoundLog sounds;
    sounds.attach(*v);
    v->targetDateTime = QDateTime::currentDateTime().addSecs(12 * day + 5 * hour);
    EventRecorder recorder;

    v->start_reminder();
    run_everything_out(*v);
    QCOMPARE(v->window_state, WindowState::Hidden);
    QCOMPARE(EventRecorder::of(QAccessible::Alert, v->countdown_page), QStringList{announcement});
    QCOMPARE(v->countdown_page->accessibleName(), announcement);

    open_settings_page(*v);
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    v->close_settings();
    run_everything_out(*v);
    QCOMPARE(EventRecorder::of(QAccessible::Alert, v->countdown_page).size(), 1);

    v->start_reminder();
    run_everything_out(*v);
    QCOMPARE(EventRecorder::of(QAccessible::Alert, v->countdown_page), (QStringList{announcement, announcement}));
    int alerts = 0;
    for (const EventRecorder::Event &e : std::as_const(EventRecorder::events))
        alerts += e.type == QAccessible::Alert;
    QCOMPARE(alerts, 2);
}

// The stops of Tab on the settings page: every control that takes the
// keyboard, a group of radio buttons once, at its checked button (the arrow
// keys choose within it, as on every desktop).
QList<QWidget *> tab_stops(Vorlix2 &v)
{
    QList<QWidget *> stops;
    for (QWidget *widget : v.settings_page->findChildren<QWidget *>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !widget->isVisible() ||
            !widget->isEnabled() || qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
            continue;
        const auto *radio = qobject_cast<QRadioButton *>(widget);
        if (radio && radio->group() && radio->group()->exclusive() && !radio->isChecked())
            continue;
        stops.append(widget);
    }
    return stops;
}

// Presses `key` until the keyboard comes back to where it started (at most
// `limit` times); the widgets it met, a widget met in a row (the target
// date's sections) once.
QList<QWidget *> walk_with(Qt::Key key, Qt::KeyboardModifiers modifiers, int limit)
{
    QWidget *start = QApplication::focusWidget();
    QList<QWidget *> met{start};
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QWidget *now = QApplication::focusWidget();
        if (now != met.last())
            met.append(now);
        if (now == start)
            break;
    }
    return met;
}

// From the first field, Tab meets every stop of the settings page once, in
// reading order: the left column's groups top to bottom and the About line's
// folder, then the right column's, and the close button last; each group's rows top to bottom, a
// row left to right. Shift+Tab walks the same way back.
void tst_accessibility::tab_visits_the_settings_page_in_reading_order()
{
    TempWorkDir dir;
    StillAnimationClock still;
    std::unique_ptr<Vorlix2> v = settings_object();
    open_settings_page(*v);
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->SmallWindow_text_edit));

    QList<QWidget *> visited = walk_with(Qt::Key_Tab, Qt::NoModifier, 4 * tab_stops(*v).size());
    // Taken after the walk: the list, given the keyboard, chooses its first
    // time, which lets "修改" and "删除" take input.
    const QList<QWidget *> stops = tab_stops(*v);
    // Round the page once, and back to the start.
    QCOMPARE(visited.last(), visited.first());
    visited.removeLast();
    QStringList missed;
    for (QWidget *widget : stops) {
        if (visited.count(widget) != 1)
            missed.append(place_text(place_of(*v, widget)) +
                          QStringLiteral(" met %1 times").arg(visited.count(widget)));
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
    QCOMPARE(visited.size(), stops.size());

    // The columns, and the groups in each, in their order on the page.
    QStringList blocks;
    for (QWidget *widget : visited) {
        const Place p = place_of(*v, widget);
        const QString block = p.column + QLatin1Char('/') + p.group;
        if (blocks.isEmpty() || blocks.last() != block)
            blocks.append(block);
    }
    // The About line's folder closes the left column.
    const QStringList expected_blocks{
        QStringLiteral("left/") + v->text_group->title(),       QStringLiteral("left/") + v->bar_group->title(),
        QStringLiteral("left/") + v->countdowns_group->title(), QStringLiteral("left/no group"),
        QStringLiteral("right/") + v->reminder_group->title(),  QStringLiteral("right/") + v->times_group->title(),
        QStringLiteral("right/") + v->lock_group->title(),      QStringLiteral("right/no group")};
    QCOMPARE(blocks, expected_blocks);
    QCOMPARE(visited.last(), static_cast<QWidget *>(v->close_settings_button));
    // Within a group: row by row, each row left to right.
    for (int i = 1; i < visited.size(); ++i) {
        const Place a = place_of(*v, visited.at(i - 1));
        const Place b = place_of(*v, visited.at(i));
        if (a.group != b.group)
            continue;
        const bool in_order = a.rect.y() < b.rect.y() || (a.rect.y() == b.rect.y() && a.rect.x() < b.rect.x());
        QVERIFY2(in_order, qPrintable(place_text(a) + QStringLiteral(" before ") + place_text(b)));
    }

    // Shift+Tab: the same way back.
    QList<QWidget *> back = walk_with(Qt::Key_Backtab, Qt::ShiftModifier, 4 * stops.size());
    QCOMPARE(back.last(), back.first());
    back.removeLast();
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(back, visited);
}

// In a group of radio buttons the arrow keys move the keyboard and the choice
// to the next button of the group, in the direction pressed, and never out of
// the group.
void tst_accessibility::arrows_choose_within_a_radio_group()
{
    TempWorkDir dir;
    StillAnimationClock still;
    MessageBoxCatcher boxes;
    std::unique_ptr<Vorlix2> v = settings_object();
    open_settings_page(*v);
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));

    const QList<QButtonGroup *> groups = v->settings_page->findChildren<QButtonGroup *>();
    QVERIFY(groups.size() >= 2);
    for (QButtonGroup *group : groups) {
        QList<QAbstractButton *> buttons = group->buttons();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
            return std::make_pair(a->mapToGlobal(QPoint()).y(), a->mapToGlobal(QPoint()).x()) <
                   std::make_pair(b->mapToGlobal(QPoint()).y(), b->mapToGlobal(QPoint()).x());
        });
        buttons.first()->setChecked(true);
        buttons.first()->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < buttons.size(); ++i) {
            QAbstractButton *from = buttons.at(i - 1);
            QAbstractButton *to = buttons.at(i);
            const bool same_row = from->mapToGlobal(QPoint()).y() == to->mapToGlobal(QPoint()).y();
            QVERIFY(keyboard_back_on_the_page(*v));
            QTest::keyClick(from, same_row ? Qt::Key_Right : Qt::Key_Down);
            QVERIFY2(v->BigWindow->focusWidget() == to && to->isChecked(), qPrintable(to->text()));
        }
        // At the group's end the arrow goes nowhere else.
        QAbstractButton *last = buttons.last();
        QVERIFY(keyboard_back_on_the_page(*v));
        QTest::keyClick(last, Qt::Key_Down);
        QTest::keyClick(last, Qt::Key_Right);
        QCOMPARE(v->BigWindow->focusWidget(), static_cast<QWidget *>(last));
        QVERIFY(last->isChecked());
    }
}

// A control that the keyboard moved to looks different from itself without
// the focus: every control of the settings page, in its own place on the
// page, drawn once with and once without the keyboard's focus.
void tst_accessibility::focused_controls_show_a_mark()
{
    TempWorkDir dir;
    StillAnimationClock still;
    std::unique_ptr<Vorlix2> v = settings_object();
    open_settings_page(*v);
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));

    // Every control that can take the keyboard, by Tab or by the arrows.
    QList<QWidget *> controls;
    for (QWidget *w : v->settings_page->findChildren<QWidget *>()) {
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
            !qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
            controls.append(w);
    }
    QVERIFY(controls.size() >= 26);
    QStringList unmarked;
    for (QWidget *control : std::as_const(controls)) {
        // Drawn as the page draws it: the control's place on the page, with
        // what lies behind it.
        const QRect area(control->mapTo(v->BigWindow, QPoint(0, 0)) - QPoint(6, 6), control->size() + QSize(12, 12));
        v->close_settings_button->setFocus(Qt::TabFocusReason);
        if (control == v->close_settings_button)
            v->SmallWindow_text_edit->setFocus(Qt::TabFocusReason);
        const QImage without = v->BigWindow->grab(area).toImage();
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        const QImage with = v->BigWindow->grab(area).toImage();
        // The mark must stand out: pixels that change by at least a third of
        // the brightness range, along a good part of the control's edge.
        int changed = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const QColor a = with.pixelColor(x, y);
                const QColor b = without.pixelColor(x, y);
                const int difference =
                    qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
                changed += difference >= 3 * 85;
            }
        }
        const int edge = 2 * (control->width() + control->height());
        if (changed < edge / 4)
            unmarked.append(QStringLiteral("%1 \"%2\": %3 strongly changed pixels, edge %4")
                                .arg(QString::fromLatin1(control->metaObject()->className()),
                                     spoken_name(QAccessible::queryAccessibleInterface(control)))
                                .arg(changed)
                                .arg(edge));
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QStringLiteral("; "))));
}

void tst_accessibility::keys_press_the_pages_buttons_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("key");
    QTest::newRow("welcome Start, Return") << "welcome" << int(Qt::Key_Return);
    QTest::newRow("welcome Start, Enter") << "welcome" << int(Qt::Key_Enter);
    QTest::newRow("welcome Start, Space") << "welcome" << int(Qt::Key_Space);
    QTest::newRow("settings close, Return") << "close" << int(Qt::Key_Return);
    QTest::newRow("settings close, Space") << "close" << int(Qt::Key_Space);
    QTest::newRow("settings close, Escape") << "close" << int(Qt::Key_Escape);
    QTest::newRow("settings Escape in a field") << "field" << int(Qt::Key_Escape);
    QTest::newRow("settings preview, Return") << "preview" << int(Qt::Key_Return);
}

// The welcome page's "开始" goes on to the settings page; the settings
// page's close button, or Escape anywhere on it, closes it; "预览" brings a
// reminder: with the keyboard as with a click.
void tst_accessibility::keys_press_the_pages_buttons()
{
    QFETCH(QString, page);
    QFETCH(int, key);

    TempWorkDir dir;
    StillAnimationClock still;
    if (page == QLatin1String("welcome")) {
        // The first start: no configuration, the welcome page with the
        // keyboard on its button.
        Vorlix2 v;
        v.show();
        run_everything_out(v);
        QCOMPARE(v.window_state, WindowState::WelcomePage);
        QVERIFY(QTest::qWaitForWindowActive(v.BigWindow));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v.welcome_button));
        QTest::keyClick(v.welcome_button, Qt::Key(key));
        QVERIFY(!v.welcome_open);
        run_everything_out(v);
        QCOMPARE(v.window_state, WindowState::SettingsPage);
        return;
    }
    std::unique_ptr<Vorlix2> v = settings_object();
    open_settings_page(*v);
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));
    QWidget *target = page == QLatin1String("close")     ? static_cast<QWidget *>(v->close_settings_button)
                      : page == QLatin1String("preview") ? static_cast<QWidget *>(v->preview_button)
                                                         : static_cast<QWidget *>(v->BigWindow_text_edit);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    if (page == QLatin1String("preview")) {
        QCOMPARE(v->window_state, WindowState::SweepingIn);
        QVERIFY(v->reminder_due);
    } else {
        QCOMPARE(v->window_state, WindowState::FadingOut);
        QVERIFY(!v->settings_open);
    }
}

void tst_accessibility::tray_activation_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("menu_lacks_keyboard");
    QTest::addColumn<int>("response");
    const int open = int(TrayResponse::OpenSettings);
    const int give = int(TrayResponse::GiveMenuTheKeyboard);
    const int nothing = int(TrayResponse::Nothing);
    // Windows' NIN_SELECT (a click) and NIN_KEYSELECT (Enter or Space on the
    // icon) come as Trigger; its WM_CONTEXTMENU (the menu key, Shift+F10, a
    // right click) as Context, after Qt has shown the menu.
    QTest::newRow("click or Enter") << int(QSystemTrayIcon::Trigger) << false << open;
    QTest::newRow("click or Enter, Windows") << int(QSystemTrayIcon::Trigger) << true << open;
    QTest::newRow("menu key, Windows") << int(QSystemTrayIcon::Context) << true << give;
    QTest::newRow("right click, X11") << int(QSystemTrayIcon::Context) << false << nothing;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true << nothing;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false << nothing;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << true << nothing;
}

void tst_accessibility::tray_activation()
{
    QFETCH(int, reason);
    QFETCH(bool, menu_lacks_keyboard);
    QFETCH(int, response);
    QCOMPARE(int(tray_response(QSystemTrayIcon::ActivationReason(reason), menu_lacks_keyboard)), response);

    // The icon's own signal, here where Qt's menu takes the keyboard itself:
    // only a click (or Enter) asks for the settings page.
    TempWorkDir dir;
    StillAnimationClock still;
    std::unique_ptr<Vorlix2> v = quiet_object();
    emit v->tray_icon->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(v->settings_open, reason == int(QSystemTrayIcon::Trigger));
}

void tst_accessibility::reading_order_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<int>("right_column_x");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("empty") << QList<QRect>() << 100 << QList<int>();
    QTest::newRow("the right column after the left, whatever its height")
        << QList<QRect>{QRect(120, 0, 10, 10), QRect(0, 50, 10, 10), QRect(0, 10, 10, 10), QRect(120, 30, 10, 10)}
        << 100 << QList<int>{2, 1, 0, 3};
    QTest::newRow("a row left to right") << QList<QRect>{QRect(60, 20, 10, 10), QRect(0, 20, 10, 10),
                                                         QRect(30, 20, 10, 10)}
                                         << 100 << QList<int>{1, 2, 0};
    QTest::newRow("a tall list beside its field and buttons")
        << QList<QRect>{QRect(150, 20, 10, 10), QRect(100, 0, 40, 100), QRect(150, 0, 10, 10)} << 100
        << QList<int>{1, 2, 0};
    QTest::newRow("the column's edge belongs to the right")
        << QList<QRect>{QRect(100, 0, 10, 10), QRect(99, 50, 10, 10)} << 100 << QList<int>{1, 0};
}

void tst_accessibility::reading_order()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(int, right_column_x);
    QFETCH(QList<int>, order);
    QCOMPARE(::reading_order(rects, right_column_x), order);
}

void tst_accessibility::spoken_texts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("bar, Chinese") << "bar"
                                  << "距会考还剩：" << 12 * day + 5 * hour + 30 * minute + 59
                                  << "距会考还剩：12天5时30分";
    QTest::newRow("bar, a lead with blanks") << "bar"
                                             << "  Exam in " << 3 * hour + 7 << "Exam in 0天3时0分";
    QTest::newRow("bar, on the target's day") << "bar"
                                              << "距会考还剩：" << 0 << "距会考还剩：就在今天！";
    QTest::newRow("reminder") << "reminder"
                              << "距会考|还剩|12|天" << 0 << "距会考 还剩 12 天";
    QTest::newRow("reminder, blanks and an empty text") << "reminder"
                                                        << "|Remaining | 12 | days" << 0 << "Remaining 12 days";
}

void tst_accessibility::spoken_texts()
{
    QFETCH(QString, kind);
    QFETCH(QString, lead);
    QFETCH(int, seconds);
    QFETCH(QString, spoken);
    if (kind == QLatin1String("bar")) {
        // The source language's words.
        const QDateTime now(QDate(2027, 1, 4), QTime(10, 0));
        const Countdown countdown{now.addSecs(seconds), lead, QString(), QString()};
        QCOMPARE(countdown_bar_spoken(countdown, now, DayCount::WholeDays, false, countdown_words()), spoken);
    } else {
        QCOMPARE(reminder_announcement(lead.split(QLatin1Char('|'))), spoken);
    }
}

QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
