// SPDX-License-Identifier: GPL-3.0-or-later
// The settings handlers and the tray menu (docs/testing.md, "tst_handlers").

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QtTest>

#include <functional>

#include "fixture.h"

namespace {

// Drives a Vorlix2 window through its own widgets and tray actions, then checks the member, the
// visible effect, the log and config.ini. The probes turn widget state into short texts, so a
// failed comparison shows what was found. Data functions supply the rows, and the test of the same
// name fetches them and runs one set of checks on each. A test first makes its TempWorkDir and
// writes the configuration there, then constructs the window, which loads it. Saves and loads are
// counted by the log lines that end in the two texts below.
const QString write_ok = QStringLiteral("[INFO] - 配置文件写入成功！");
const QString read_ok = QStringLiteral("[INFO] - 配置文件读取成功！");

using Action = std::function<void(Vorlix2 &)>;
using Probe = std::function<QString(Vorlix2 &)>;

// Reads the file again on each call, so the result is what is on disk at that moment. Callers look
// up whole lines, so a value with anything before or after it does not match.
QStringList config_lines()
{
    return read_text(QStringLiteral("config.ini")).split(QLatin1Char('\n'));
}

// Takes the full geometry, not the available one, so a desktop panel at the side does not shift
// the places that bar_place() works out.
int screen_width()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

// Gives one digit per widget in list order, so "0010" means that the third alone is enabled. A
// widget also counts as disabled when a parent is.
QString flags(const QList<QWidget *> &widgets)
{
    QString result;
    for (const QWidget *widget : widgets)
        result += widget->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

// The order is countdown days, heartbeat days, flash count, preview button: "0000" while the
// reminder is off and "1111" while it is on.
QString reminder_controls(Vorlix2 &v)
{
    return flags({v.countdown_sound_days_spin, v.heartbeat_sound_days_spin, v.block_show_times_spin, v.preview_button});
}

// Window and label are reported apart because the window can be shown while its label is hidden.
// The seven digits are the two layer buttons, the three position buttons, the height and the
// radius.
QString bar_state(Vorlix2 &v)
{
    return QStringLiteral("window %1, label %2, controls %3")
        .arg(v.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
             v.SmallWindow_label->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
             flags({v.on_top_radio, v.on_bottom_radio, v.position_left_radio, v.position_centre_radio,
                    v.position_right_radio, v.SmallWindow_height_spin, v.border_radius_spin}));
}

// Compares the complete set of flags, so one flag too many or too few gives "other". Qt hides a
// window when its flags change, so visibility is part of the text: a handler that switched the
// layer without showing the bar again would end in "hidden".
QString layer_state(Vorlix2 &v)
{
    const Qt::WindowFlags base = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    QString layer = QStringLiteral("other");
    if (v.windowFlags() == (base | Qt::WindowStaysOnTopHint))
        layer = QStringLiteral("top");
    else if (v.windowFlags() == (base | Qt::WindowStaysOnBottomHint))
        layer = QStringLiteral("bottom");
    return layer + (v.isVisible() ? QStringLiteral(", shown") : QStringLiteral(", hidden"));
}

// The first match wins, so a bar as wide as the screen counts as "left". The centre uses integer
// division: a 501-pixel bar on a 1920-pixel screen belongs at (1920 - 501) / 2 = 709. Any other x
// is returned as a number for the failure message.
QString bar_place(Vorlix2 &v)
{
    if (v.y() != 0)
        return QStringLiteral("off the top edge");
    if (v.x() == 0)
        return QStringLiteral("left");
    if (v.x() == (screen_width() - v.width()) / 2)
        return QStringLiteral("centre");
    if (v.x() == screen_width() - v.width())
        return QStringLiteral("right");
    return QStringLiteral("x %1").arg(v.x());
}

QString bar_size(Vorlix2 &v)
{
    const QLabel *label = v.SmallWindow_label;
    // A fixed height is one whose minimum and maximum are equal; -1 marks a label that layouts
    // could still stretch.
    const int fixed = label->minimumHeight() == label->maximumHeight() ? label->maximumHeight() : -1;
    return QStringLiteral("label %1 (fixed %2), window %3, font %4, radius up to %5")
        .arg(label->height())
        .arg(fixed)
        .arg(v.height())
        .arg(label->font().pixelSize())
        .arg(v.border_radius_spin->maximum());
}

QString language_state(Vorlix2 &v)
{
    // translate() gives back the source text when no installed translator knows it, so a
    // difference proves that a translation is loaded. The button must show it too, which proves
    // that the widgets were given their texts again.
    const QString close = QCoreApplication::translate("Vorlix2", "关闭设置");
    const bool translated = close != QStringLiteral("关闭设置") && v.close_settings_button->text() == close;
    // The row of the first caption is laid out for the caption's current
    // text: the caption has its room, and its field starts where it ends.
    const QLabel *caption = v.SmallWindow_text_caption;
    const bool laid_out = caption->width() >= caption->sizeHint().width() &&
                          v.SmallWindow_text_edit->x() == caption->x() + caption->width();
    return QStringLiteral("%1, %2").arg(translated ? QStringLiteral("translated") : QStringLiteral("source texts"),
                                        laid_out ? QStringLiteral("laid out") : QStringLiteral("stale layout"));
}

// Remembers every message box at the moment it is shown (before
// MessageBoxCatcher answers it): its parent, texts and the file on disk.
class NoticeWatcher : public QObject
{
public:
    // A filter on the application sees the events of all objects in its thread before they do, so
    // a box is caught without knowing who creates it.
    NoticeWatcher()
    {
        qApp->installEventFilter(this);
    }
    ~NoticeWatcher() override
    {
        qApp->removeEventFilter(this);
    }

    // Texts and file lines are copied, as the box may be gone when a test looks at them. The
    // parent is a bare pointer, valid only as long as that widget lives.
    struct Seen
    {
        QWidget *parent;
        QString title;
        QString text;
        QStringList config;
        QMessageBox::StandardButtons buttons;
    };
    QList<Seen> seen;

protected:
    // Returns false so that the event goes on to the box; true would swallow it. A box shown twice
    // is recorded twice.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                seen.append(
                    {box->parentWidget(), box->windowTitle(), box->text(), config_lines(), box->standardButtons()});
        }
        return false;
    }
};

// Waits until the settings sweep that the tray's Settings action started has
// run its course.
bool wait_for_settings_page(Vorlix2 &v)
{
    // The page can become visible while the sweep is still running, hence two waits in this order.
    // Both run the event loop, which the animations need to advance. If the first times out the
    // second is skipped, and the longest wait is about 10 seconds.
    return QTest::qWaitFor([&v] { return v.settings_page->isVisible(); }, 5000) &&
           QTest::qWaitFor([&v] { return v.sweep_sequence->state() == QAbstractAnimation::Stopped; }, 5000);
}

} // namespace

// Lets QVariant carry these types, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it must stand at global scope, outside the unnamed namespace, and ahead of the
// first use.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Probe)

class tst_handlers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test of its own: it fills the table for the slot named without that ending.
    void each_control_applies_and_saves_data();
    void each_control_applies_and_saves();
    void layer_changes_at_once_data();
    void layer_changes_at_once();
    void radius_range_follows_the_height();
    void settings_action_opens_the_page_and_holds();
    void close_button_fades_out_without_saving();
    void preview_hides_the_page_and_plays_a_reminder();
    void refresh_action_reloads_data();
    void refresh_action_reloads();
    void quit_action_ends_the_event_loop_with_0();
};

void tst_handlers::each_control_applies_and_saves_data()
{
    // The values streamed into a row must follow the order and exact types of these columns. That
    // is why the lambdas below are wrapped in Action or Probe: a bare lambda has a type of its own
    // and would not fit.
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<Action>("change");
    QTest::addColumn<Probe>("member");
    QTest::addColumn<QString>("member_value");
    // An empty Probe means that the row has no visible effect to check; the two texts after it are
    // then placeholders that are not compared.
    QTest::addColumn<Probe>("effect");
    // An empty text skips the check before the change. Rows use it where the starting state is not
    // asserted, or where running the probe early would disturb the test.
    QTest::addColumn<QString>("effect_before");
    QTest::addColumn<QString>("effect_after");
    QTest::addColumn<QString>("saved_line");
    // The exact number of successful saves that the change must log, so a handler that runs twice
    // fails as surely as one that does not run.
    QTest::addColumn<int>("saves");

    // An empty map selects write_quiet_config() in the test. A row with entries bypasses it, so
    // such rows switch the reminder off themselves.
    const QVariantMap quiet;
    const Probe no_effect;

    // Row 8: every keystroke is a change of its own and saves once.
    QTest::newRow("8 floating-bar text typed")
        << quiet << Action([](Vorlix2 &v) {
               // Selecting everything makes the first key replace the old text. The field then
               // reads "a", "ab" and "abc", which gives the three saves expected below.
               v.SmallWindow_text_edit->selectAll();
               QTest::keyClicks(v.SmallWindow_text_edit, QStringLiteral("abc"));
           })
        << Probe([](Vorlix2 &v) { return v.SmallWindow_text; })
        << "abc"
        // The bar takes the text at its next update, not at once.
        << Probe([](Vorlix2 &v) {
               const bool at_once = v.SmallWindow_label->text().contains(QStringLiteral("abc"));
               // This probe changes the object by ticking it, so the row leaves effect_before
               // empty; otherwise the bar would be updated before the change. The result "0/1"
               // reads: not there at once, there after one tick.
               v.tick();
               const bool next_tick = v.SmallWindow_label->text().startsWith(QStringLiteral(" abc"));
               return QStringLiteral("%1/%2").arg(at_once).arg(next_tick);
           })
        << QString() << "0/1"
        << "SmallWindow_text=abc" << 3;
    // The texts before and after are equal: the member and the file change at once, while the
    // label of the reminder keeps its old text.
    QTest::newRow("9 reminder text") << quiet << Action([](Vorlix2 &v) {
        v.BigWindow_text_edit->setText(QStringLiteral("Exam"));
    }) << Probe([](Vorlix2 &v) { return v.BigWindow_text; })
                                     << "Exam" << Probe([](Vorlix2 &v) { return v.BigWindow_text_label->text(); })
                                     << "距会考"
                                     << "距会考"
                                     << "BigWindow_text=Exam" << 1;
    // QSettings puts quotes around a value that ends in a space, which would be lost on reading
    // otherwise, so the expected line has them. The label keeps its text, as in the row before.
    QTest::newRow("10 reminder small text")
        << quiet << Action([](Vorlix2 &v) { v.BigWindow_small_text_edit->setText(QStringLiteral("IN ")); })
        << Probe([](Vorlix2 &v) { return v.BigWindow_small_text; }) << "IN "
        << Probe([](Vorlix2 &v) { return v.BigWindow_small_text_label->text(); }) << "THE EXAM IN 100 DAYS"
        << "THE EXAM IN 100 DAYS"
        << "BigWindow_small_text=\"IN \"" << 1;
    QTest::newRow("11 target date-time") << quiet << Action([](Vorlix2 &v) {
        v.targetDateTime_edit->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    }) << Probe([](Vorlix2 &v) { return v.targetDateTime.toString(date_time_format); })
                                         << "2030-01-02 03:04:05" << no_effect << QString() << QString()
                                         << "targetDateTime=2030-01-02 03:04:05" << 1;
    // The combo box is set by the displayed name, while the member and the file hold the code
    // "en". The effect depends on the translation that the test plants before it constructs the
    // window.
    QTest::newRow("12 language") << quiet << Action([](Vorlix2 &v) {
        v.language_combo->setCurrentText(QStringLiteral("English"));
    }) << Probe([](Vorlix2 &v) { return v.language; })
                                 << "en" << Probe(language_state) << "source texts, laid out"
                                 << "translated, laid out"
                                 << "language=en" << 1;
    // Rows 13 and 22 of the original design are one handler: one change of
    // the check box stores, enables the reminder's controls and saves once.
    QTest::newRow("13+22 reminder on") << quiet << Action([](Vorlix2 &v) { v.is_show_BigWindow_check->click(); })
                                       << Probe([](Vorlix2 &v) { return QVariant(v.is_show_BigWindow).toString(); })
                                       << "true" << Probe(reminder_controls) << "0000"
                                       << "1111"
                                       << "is_show_BigWindow=true" << 1;
    // The end state equals the start state, so the count of 2 is what shows that both clicks were
    // handled.
    QTest::newRow("13+22 reminder on and off again") << quiet << Action([](Vorlix2 &v) {
        v.is_show_BigWindow_check->click();
        v.is_show_BigWindow_check->click();
    }) << Probe([](Vorlix2 &v) { return QVariant(v.is_show_BigWindow).toString(); })
                                                     << "false" << Probe(reminder_controls) << "0000"
                                                     << "0000"
                                                     << "is_show_BigWindow=false" << 2;
    // setValue() works on a disabled spin box too, so this row needs no reminder switched on,
    // unlike the next one, which sends keys.
    QTest::newRow("14 countdown-sound days")
        << quiet << Action([](Vorlix2 &v) { v.countdown_sound_days_spin->setValue(-7); })
        << Probe([](Vorlix2 &v) { return QString::number(v.remaining_days_to_play_countdown_sound); }) << "-7"
        << no_effect << QString() << QString() << "remaining_days_to_play_countdown_sound=-7" << 1;
    QTest::newRow("14 countdown-sound days stepped twice")
        << QVariantMap{{"is_show_BigWindow", false}, {"remaining_days_to_play_countdown_sound", 30}}
        << Action([](Vorlix2 &v) {
               v.is_show_BigWindow_check->click(); // the spin box is disabled while the reminder is off
               // Each Up key adds one: 30, 31, 32. With the click that enables the box, that makes
               // three saves.
               QTest::keyClick(v.countdown_sound_days_spin, Qt::Key_Up);
               QTest::keyClick(v.countdown_sound_days_spin, Qt::Key_Up);
           })
        << Probe([](Vorlix2 &v) { return QString::number(v.remaining_days_to_play_countdown_sound); }) << "32"
        << no_effect << QString() << QString() << "remaining_days_to_play_countdown_sound=32" << 3;
    QTest::newRow("15 heartbeat-sound days")
        << quiet << Action([](Vorlix2 &v) { v.heartbeat_sound_days_spin->setValue(100); })
        << Probe([](Vorlix2 &v) { return QString::number(v.remaining_days_to_play_heartbeat_sound); }) << "100"
        << no_effect << QString() << QString() << "remaining_days_to_play_heartbeat_sound=100" << 1;
    QTest::newRow("16 layer: bottom") << quiet << Action([](Vorlix2 &v) { v.on_bottom_radio->click(); })
                                      << Probe([](Vorlix2 &v) { return QVariant(v.SmallWindow_on_top).toString(); })
                                      << "false" << Probe(layer_state) << "top, shown"
                                      << "bottom, shown"
                                      << "SmallWindow_on_top=false" << 1;
    // Starts from a stored bottom layer, so the click is a real change of layer and not a click on
    // the button already chosen.
    QTest::newRow("16 layer: top again") << QVariantMap{{"is_show_BigWindow", false}, {"SmallWindow_on_top", false}}
                                         << Action([](Vorlix2 &v) { v.on_top_radio->click(); })
                                         << Probe([](Vorlix2 &v) { return QVariant(v.SmallWindow_on_top).toString(); })
                                         << "true" << Probe(layer_state) << "bottom, shown"
                                         << "top, shown"
                                         << "SmallWindow_on_top=true" << 1;
    // The stored number is 0 for left and 2 for right. The place before the click is left
    // unchecked.
    QTest::newRow("17 position: right") << quiet << Action([](Vorlix2 &v) { v.position_right_radio->click(); })
                                        << Probe([](Vorlix2 &v) { return QString::number(v.SmallWindow_position); })
                                        << "2" << Probe(bar_place) << QString() << "right"
                                        << "SmallWindow_position=2" << 1;
    QTest::newRow("17 position: left") << quiet << Action([](Vorlix2 &v) { v.position_left_radio->click(); })
                                       << Probe([](Vorlix2 &v) { return QString::number(v.SmallWindow_position); })
                                       << "0" << Probe(bar_place) << QString() << "left"
                                       << "SmallWindow_position=0" << 1;
    // The radius may go up to half the height, 20 / 2 = 10, and the font is the height times 0.618
    // cut to a whole number, 12.36 to 12. The row for 5000 uses the same rule on the screen's
    // size: with 1080 pixels the height stops at 270, the font is 166 and the radius limit 135.
    QTest::newRow("19 height 20") << quiet << Action([](Vorlix2 &v) { v.SmallWindow_height_spin->setValue(20); })
                                  << Probe([](Vorlix2 &v) { return QString::number(v.SmallWindow_height); }) << "20"
                                  << Probe(bar_size) << QString()
                                  << "label 20 (fixed 20), window 20, font 12, radius up to 10"
                                  << "SmallWindow_height=20" << 1;
    // The least height is the one whose font is the platform's (12 px).
    QTest::newRow("19 height 1") << quiet << Action([](Vorlix2 &v) { v.SmallWindow_height_spin->setValue(1); })
                                 << Probe([](Vorlix2 &v) { return QString::number(v.SmallWindow_height); }) << "20"
                                 << Probe(bar_size) << QString()
                                 << "label 20 (fixed 20), window 20, font 12, radius up to 10"
                                 << "SmallWindow_height=20" << 1;
    // A quarter of the screen's height at most.
    QTest::newRow("19 height 5000") << quiet << Action([](Vorlix2 &v) { v.SmallWindow_height_spin->setValue(5000); })
                                    << Probe([](Vorlix2 &v) { return QString::number(v.SmallWindow_height); })
                                    << QString::number(current_screen().height() / 4) << Probe(bar_size) << QString()
                                    << QStringLiteral("label %1 (fixed %1), window %1, font %2, radius up to %3")
                                           .arg(current_screen().height() / 4)
                                           .arg(int(current_screen().height() / 4 * 0.618))
                                           .arg(current_screen().height() / 8)
                                    << QStringLiteral("SmallWindow_height=%1").arg(current_screen().height() / 4) << 1;
    // The whole style sheet is compared, so a handler that lost the colours while setting the
    // radius would fail as well.
    QTest::newRow("20 radius") << quiet << Action([](Vorlix2 &v) { v.border_radius_spin->setValue(7); })
                               << Probe([](Vorlix2 &v) { return QString::number(v.border_radius); }) << "7"
                               << Probe([](Vorlix2 &v) { return v.SmallWindow_label->styleSheet(); })
                               << "background: rgba(255, 255, 255, 0.75); border-radius: 10px; color: red;"
                               << "background: rgba(255, 255, 255, 0.75); border-radius: 7px; color: red;"
                               << "border_radius=7" << 1;
    QTest::newRow("21 flash count") << quiet << Action([](Vorlix2 &v) { v.block_show_times_spin->setValue(9); })
                                    << Probe([](Vorlix2 &v) { return QString::number(v.block_show_times); }) << "9"
                                    << no_effect << QString() << QString() << "block_show_times=9" << 1;
    QTest::newRow("23 bar off") << quiet << Action([](Vorlix2 &v) { v.is_show_SmallWindow_check->click(); })
                                << Probe([](Vorlix2 &v) { return QVariant(v.is_show_SmallWindow).toString(); })
                                << "false" << Probe(bar_state) << "window shown, label shown, controls 1111111"
                                << "window hidden, label hidden, controls 0000000"
                                << "is_show_SmallWindow=false" << 1;
    QTest::newRow("23 bar off and on again") << quiet << Action([](Vorlix2 &v) {
        v.is_show_SmallWindow_check->click();
        v.is_show_SmallWindow_check->click();
    }) << Probe([](Vorlix2 &v) { return QVariant(v.is_show_SmallWindow).toString(); })
                                             << "true" << Probe(bar_state)
                                             << "window shown, label shown, controls 1111111"
                                             << "window shown, label shown, controls 1111111"
                                             << "is_show_SmallWindow=true" << 2;
    // The test calls show() whatever the setting says, so the window starts visible with its label
    // hidden. The click must bring the label and the controls along.
    QTest::newRow("23 bar on from a hidden start")
        << QVariantMap{{"is_show_BigWindow", false}, {"is_show_SmallWindow", false}}
        << Action([](Vorlix2 &v) { v.is_show_SmallWindow_check->click(); })
        << Probe([](Vorlix2 &v) { return QVariant(v.is_show_SmallWindow).toString(); }) << "true" << Probe(bar_state)
        << "window shown, label hidden, controls 0000000"
        << "window shown, label shown, controls 1111111"
        << "is_show_SmallWindow=true" << 1;
}

void tst_handlers::each_control_applies_and_saves()
{
    // Names and types here must match the columns of the data function; a mismatch shows up at run
    // time, not when compiling.
    QFETCH(QVariantMap, config);
    QFETCH(Action, change);
    QFETCH(Probe, member);
    QFETCH(QString, member_value);
    QFETCH(Probe, effect);
    QFETCH(QString, effect_before);
    QFETCH(QString, effect_after);
    QFETCH(QString, saved_line);
    QFETCH(int, saves);

    // Declared first so that it is destroyed last: the window is gone before its working folder
    // is.
    TempWorkDir dir;
    MessageBoxCatcher catcher; // a box would be answered
    QVERIFY(plant_translation(QStringLiteral("en")));
    if (config.isEmpty()) {
        write_quiet_config();
    } else {
        // The map hands out its entries sorted by key, not in the order the row lists them.
        QList<QPair<QString, QVariant>> keys;
        for (auto it = config.cbegin(); it != config.cend(); ++it)
            keys.append({it.key(), it.value()});
        write_config(keys);
    }
    Vorlix2 v;
    v.show();                 // as the entry point does
    v.layout_settings_page(); // as when the page is opened
    // Construction, show and layout must not save. With a count of 0 here, the count after the
    // change belongs to the change alone.
    QCOMPARE(count_log_ending(write_ok), 0);

    // The probe runs here only if the row has a text to compare, which keeps the ticking probe of
    // row 8 from running early.
    if (effect && !effect_before.isEmpty())
        QCOMPARE(effect(v), effect_before);

    change(v);

    // The test runs no event loop of its own between the change and these checks, so a handler
    // that put off its work to a later event would fail.
    QCOMPARE(member(v), member_value);
    if (effect)
        QCOMPARE(effect(v), effect_after);
    // Counted after the effect probe, so a save caused by the probe, such as by its tick, would
    // also be noticed.
    QCOMPARE(count_log_ending(write_ok), saves);
    const QStringList lines = config_lines();
    QVERIFY2(lines.contains(saved_line), qPrintable(read_text(QStringLiteral("config.ini"))));
    // Every save writes the whole configuration.
    int keys = 0;
    // Counts a line once even if its value contains another equals sign; the section header has
    // none. A missing key or one written twice changes the total.
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('=')))
            ++keys;
    }
    QCOMPARE(keys, config_key_count);
}

void tst_handlers::layer_changes_at_once_data()
{
    QTest::addColumn<bool>("stored_on_top");
    QTest::addColumn<QString>("clicks"); // t = on_top_radio, b = on_bottom_radio

    QTest::newRow("on top while already on top") << true << "t";
    QTest::newRow("on bottom") << true << "b";
    QTest::newRow("on bottom, then on top") << true << "bt";
    QTest::newRow("on top from the bottom") << false << "t";
    QTest::newRow("on top twice") << true << "tt";
}

// The bar's layer follows every click at once, on screen, so nothing asks for
// a restart.
void tst_handlers::layer_changes_at_once()
{
    QFETCH(bool, stored_on_top);
    QFETCH(QString, clicks);

    TempWorkDir dir;
    MessageBoxCatcher catcher;
    NoticeWatcher watcher;
    // The pair replaces the quiet configuration's value for the layer, so each row can start from
    // either one.
    write_quiet_config({{QStringLiteral("SmallWindow_on_top"), stored_on_top}});
    Vorlix2 v;
    v.show();

    for (const QChar click : clicks) {
        const bool on_top = click == QLatin1Char('t');
        (on_top ? v.on_top_radio : v.on_bottom_radio)->click();
        // Checked after each click, not just at the end: for "bt" the bar must be at the bottom
        // and visible before the second click lifts it.
        QCOMPARE(layer_state(v), on_top ? QStringLiteral("top, shown") : QStringLiteral("bottom, shown"));
    }

    // A click on the button already chosen saves too: "t" on a bar stored as on top expects 1, and
    // "tt" expects 2.
    QCOMPARE(count_log_ending(write_ok), clicks.size());
    QCOMPARE(catcher.boxes.size(), 0);
    QCOMPARE(watcher.seen.size(), 0);
    // The last click decides: "bt" ends with true, "b" with false.
    QCOMPARE(v.SmallWindow_on_top, clicks.endsWith(QLatin1Char('t')));
}

void tst_handlers::radius_range_follows_the_height()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;

    // The radius's range follows the height at once; what it shows is what
    // the bar does.
    v.SmallWindow_height_spin->setValue(20);
    // The limit is half the height: 20 gives 10, 50 gives 25, and 60 further down gives 30.
    QCOMPARE(v.border_radius_spin->maximum(), 10);
    QCOMPARE(v.border_radius_spin->value(), 10);
    v.SmallWindow_height_spin->setValue(50);
    QCOMPARE(v.border_radius_spin->maximum(), 25);
    v.border_radius_spin->setValue(25);
    QCOMPARE(v.border_radius, 25);
    QVERIFY(v.SmallWindow_label->styleSheet().contains(QStringLiteral("border-radius: 25px;")));

    // A lower bar rounds its corners less; the radius chosen stays the
    // user's, and comes back with the height.
    v.SmallWindow_height_spin->setValue(20);
    // Lowering the maximum makes the spin box cut its value from 25 to 10, which Qt reports as a
    // change like any other. The handlers must not store that 10, or the chosen radius would be
    // lost; the checks on the member and the file below guard this.
    QCOMPARE(v.border_radius_spin->maximum(), 10);
    QCOMPARE(v.border_radius_spin->value(), 10);
    // The radius drawn is the smaller of the chosen one and the limit: of 25 and 10, it is 10.
    QCOMPARE(v.bar_radius(), 10);
    QVERIFY(v.SmallWindow_label->styleSheet().contains(QStringLiteral("border-radius: 10px;")));
    QCOMPARE(v.border_radius, 25);
    QVERIFY(config_lines().contains(QStringLiteral("border_radius=25")));
    QVERIFY(config_lines().contains(QStringLiteral("SmallWindow_height=20")));

    // A load bounds them the same way and writes nothing.
    v.load_config();
    // The file now holds radius 25 with height 20, a pair that does not fit. The load must limit
    // what is shown and leave the member at 25.
    QCOMPARE(v.border_radius_spin->maximum(), 10);
    QCOMPARE(v.border_radius_spin->value(), 10);
    QCOMPARE(v.border_radius, 25);
    v.SmallWindow_height_spin->setValue(60);
    // At height 60 the limit is 30, so the stored 25 fits again and returns without being entered
    // anew.
    QCOMPARE(v.border_radius_spin->value(), 25);
    QVERIFY(v.SmallWindow_label->styleSheet().contains(QStringLiteral("border-radius: 25px;")));
}

void tst_handlers::settings_action_opens_the_page_and_holds()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.show();
    QVERIFY(!v.BigWindow->isVisible());

    v.settings_action->trigger();
    QVERIFY(v.settings_open);
    QVERIFY(v.BigWindow->isVisible());
    QVERIFY(!v.settings_page->isVisible()); // the red panel sweeps in first
    QCOMPARE(v.sweep_sequence->state(), QAbstractAnimation::Running);

    QVERIFY(wait_for_settings_page(v));
    // The page holds: no flashing, no fade-out.
    QTest::qWait(500);
    QVERIFY(v.settings_page->isVisible());
    QVERIFY(v.BigWindow->isVisible());
    QVERIFY(!v.countdown_page->isVisible());
    QCOMPARE(v.fade_out->state(), QAbstractAnimation::Stopped);
    QCOMPARE(v.BigWindow->windowOpacity(), 1.0);
    // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
    // container may do.
    for (const QLabel *block : std::as_const(v.blocks))
        QVERIFY(!block->isVisible());
    QVERIFY(v.settings_open);
    // Opening the page must not count as a change by the user, so nothing is saved.
    QCOMPARE(count_log_ending(write_ok), 0);
}

void tst_handlers::close_button_fades_out_without_saving()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.show();
    v.settings_action->trigger();
    QVERIFY(wait_for_settings_page(v));
    // Taken after the page has opened, so the comparison at the end covers the closing alone.
    const QByteArray config_before = read_bytes(QStringLiteral("config.ini"));
    const QStringList log_before = log_lines();

    v.close_settings_button->click();
    // The flag drops at the click, while the window itself stays until the fade has ended.
    QVERIFY(!v.settings_open);
    QCOMPARE(v.fade_out->state(), QAbstractAnimation::Running);
    QVERIFY(wait_for_hidden(v.BigWindow, 5000));
    // isHidden() asks for the page's own state. isVisible() would be false merely because the
    // window around it is hidden, and the page could then turn up again with the next reminder.
    QVERIFY(v.settings_page->isHidden());
    // The fade must leave the window opaque again, or the next one to open it would find it
    // transparent.
    QCOMPARE(v.BigWindow->windowOpacity(), 1.0);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_before);
    // Compares all lines, so a load or any other logged step would be noticed along with a save.
    QCOMPARE(log_lines(), log_before);
}

void tst_handlers::preview_hides_the_page_and_plays_a_reminder()
{
    TempWorkDir dir;
    // A target far ahead (no flashing) and no reminder times of the day.
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("2060-01-01 00:00:00")}});
    write_bytes(QStringLiteral("timelist"), QByteArray());
    Vorlix2 v;
    v.show();
    // This click saves, so it must come before the snapshots of the file and the log.
    v.is_show_BigWindow_check->click(); // the preview button works while the reminder is on
    QVERIFY(v.preview_button->isEnabled());
    v.settings_action->trigger();
    QVERIFY(wait_for_settings_page(v));
    const QByteArray config_before = read_bytes(QStringLiteral("config.ini"));
    const QStringList log_before = log_lines();

    v.preview_button->click();
    QVERIFY(!v.settings_open);
    QVERIFY(v.settings_page->isHidden());
    QVERIFY(v.BigWindow->isVisible());
    QCOMPARE(v.sweep_sequence->state(), QAbstractAnimation::Running);
    // daysTo() counts calendar dates and ignores the time of day. From 18:00 on 30 December to
    // midnight on 1 January it gives 2, though only one full day remains; the tolerance of 1
    // allows for such a difference and for midnight passing during the test.
    const int days = QDateTime::currentDateTime().daysTo(QDateTime(QDate(2060, 1, 1), QTime(0, 0)));
    QVERIFY(qAbs(v.days_label->text().toInt() - days) <= 1);

    // The countdown page comes in under the panel; the settings page stays shut.
    QVERIFY(QTest::qWaitFor([&v] { return v.countdown_page->isVisible(); }, 5000));
    QVERIFY(v.settings_page->isHidden());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_before);
    QCOMPARE(log_lines(), log_before);
}

void tst_handlers::refresh_action_reloads_data()
{
    QTest::addColumn<bool>("enable_in_file");

    QTest::newRow("unchanged file, reminder off") << false;
    // The check box follows the file and its handlers run, but a load saves
    // nothing; then the load plays the reminder.
    QTest::newRow("reminder switched on in the file") << true;
}

void tst_handlers::refresh_action_reloads()
{
    QFETCH(bool, enable_in_file);

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.show();
    // The constructor has loaded the file once, so the reload below must bring the count to 2.
    QCOMPARE(count_log_ending(read_ok), 1);
    // Written after construction, so the window can learn of it only through the reload.
    if (enable_in_file)
        write_config({{QStringLiteral("is_show_BigWindow"), true}});

    v.refresh_action->trigger();
    QCOMPARE(count_log_ending(read_ok), 2);
    QCOMPARE(count_log_ending(write_ok), 0);
    // One flag gives the expected value for member, check box, window and sweep: they must all
    // follow the file, or all stay off.
    QCOMPARE(v.is_show_BigWindow, enable_in_file);
    QCOMPARE(v.is_show_BigWindow_check->isChecked(), enable_in_file);
    QCOMPARE(v.BigWindow->isVisible(), enable_in_file);
    QCOMPARE(v.sweep_sequence->state(), enable_in_file ? QAbstractAnimation::Running : QAbstractAnimation::Stopped);
    QVERIFY(!v.settings_open);
}

void tst_handlers::quit_action_ends_the_event_loop_with_0()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.show();

    // The zero timer fires once exec() is running. Triggering Quit directly here would come before
    // there is a loop to end.
    QTimer::singleShot(0, &v, [&v] { v.quit_action->trigger(); });
    // Should Quit not end the loop, end it with another code.
    QTimer guard;
    guard.setSingleShot(true);
    // The other code makes exec() return 1, so a Quit that does nothing fails the comparison after
    // ten seconds and does not block the run.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_handlers)
#include "tst_handlers.moc"
