// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page: its fonts and frames from the platform's font, its
// parts flowed into one or two columns, the ranges of its spin boxes, and
// the page built only when it is first wanted. Run once per screen size;
// tests/tst_page_fit.cpp checks the page on every kind of screen and scale.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

#include "fixture.h"
#include "settings/about_line.h"
#include "settings/settings_math.h"
#include "window_fixture.h"

namespace {

int platform_size()
{
    return QFontInfo(QApplication::font()).pixelSize();
}

// Builds the text for failure messages. The object name is the member name only for controls that
// name_controls() lists; others, such as hold_in_fullscreen_check, have to be recognised by class
// and position.
QString describe(const QWidget *widget)
{
    // Relative to the parent, so positions of widgets with different parents can't be compared
    // directly.
    const QRect g = widget->geometry();
    // The first call fills %1 and %2 together. Each later call fills the lowest marker still left,
    // so the calls must stay in the order x, y, width, height.
    return QStringLiteral("%1 \"%2\" at (%3, %4) %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// The controls that get the control font C of their own.
QList<QWidget *> control_font_widgets(const Vorlix2 &v)
{
    // targetDateTime_edit, the check boxes and the preview button are left out on purpose:
    // boxes_and_buttons_without_a_font_inherit_it() expects those in the group's size.
    return {v.SmallWindow_text_caption,  v.BigWindow_text_caption, v.BigWindow_small_text_caption,
            v.targetDateTime_caption,    v.SmallWindow_text_edit,  v.BigWindow_text_edit,
            v.BigWindow_small_text_edit, v.language_combo,         v.countdown_sound_days_spin,
            v.heartbeat_sound_days_spin, v.block_show_times_spin,  v.SmallWindow_height_spin,
            v.border_radius_spin,        v.on_top_radio,           v.on_bottom_radio,
            v.position_left_radio,       v.position_centre_radio,  v.position_right_radio};
}

// Gives each control its member name, so that failures say which one.
void name_controls(Vorlix2 &v)
{
    const QList<QPair<QObject *, const char *>> names{
        {v.text_group, "text_group"},
        {v.reminder_group, "reminder_group"},
        {v.bar_group, "bar_group"},
        {v.times_group, "times_group"},
        {v.SmallWindow_text_caption, "SmallWindow_text_caption"},
        {v.BigWindow_text_caption, "BigWindow_text_caption"},
        {v.BigWindow_small_text_caption, "BigWindow_small_text_caption"},
        {v.targetDateTime_caption, "targetDateTime_caption"},
        {v.SmallWindow_text_edit, "SmallWindow_text_edit"},
        {v.BigWindow_text_edit, "BigWindow_text_edit"},
        {v.BigWindow_small_text_edit, "BigWindow_small_text_edit"},
        {v.targetDateTime_edit, "targetDateTime_edit"},
        {v.language_combo, "language_combo"},
        {v.is_show_BigWindow_check, "is_show_BigWindow_check"},
        {v.countdown_sound_days_spin, "countdown_sound_days_spin"},
        {v.heartbeat_sound_days_spin, "heartbeat_sound_days_spin"},
        {v.block_show_times_spin, "block_show_times_spin"},
        {v.preview_button, "preview_button"},
        {v.is_show_SmallWindow_check, "is_show_SmallWindow_check"},
        {v.on_top_radio, "on_top_radio"},
        {v.on_bottom_radio, "on_bottom_radio"},
        {v.position_left_radio, "position_left_radio"},
        {v.position_centre_radio, "position_centre_radio"},
        {v.position_right_radio, "position_right_radio"},
        {v.SmallWindow_height_spin, "SmallWindow_height_spin"},
        {v.border_radius_spin, "border_radius_spin"},
        {v.close_settings_button, "close_settings_button"},
    };
    for (const auto &entry : names)
        entry.first->setObjectName(QString::fromLatin1(entry.second));
}

// Lets a data row name its spin box by text, since the rows are filled in before the test body
// builds the object that owns the box. An unknown name gives null, which the calling test turns
// into a failure.
QSpinBox *spin_named(const Vorlix2 &v, const QString &name)
{
    if (name == QLatin1String("countdown_sound_days_spin"))
        return v.countdown_sound_days_spin;
    if (name == QLatin1String("heartbeat_sound_days_spin"))
        return v.heartbeat_sound_days_spin;
    if (name == QLatin1String("block_show_times_spin"))
        return v.block_show_times_spin;
    if (name == QLatin1String("SmallWindow_height_spin"))
        return v.SmallWindow_height_spin;
    if (name == QLatin1String("border_radius_spin"))
        return v.border_radius_spin;
    return nullptr;
}

// The result follows the fixed order of the list below, layer buttons first and then left, centre,
// right, whatever was clicked last. Tests compare whole lists, so their expected lists must keep
// that order.
QList<QRadioButton *> checked_radios(const Vorlix2 &v)
{
    QList<QRadioButton *> checked;
    for (QRadioButton *radio :
         {v.on_top_radio, v.on_bottom_radio, v.position_left_radio, v.position_centre_radio, v.position_right_radio}) {
        if (radio->isChecked())
            checked.append(radio);
    }
    return checked;
}

// The settings page's built controls, or none.
int settings_controls(const Vorlix2 &v)
{
    return int(v.settings_page->findChildren<QWidget *>().size());
}

// While it lives, main objects build their settings page only when it is
// wanted, as the program does (the tests' fixture builds it at once).
class PageBuiltLate
{
public:
    PageBuiltLate()
    {
        build_settings_page_at_start = false;
    }
    ~PageBuiltLate()
    {
        build_settings_page_at_start = true;
    }
    PageBuiltLate(const PageBuiltLate &) = delete;
    PageBuiltLate &operator=(const PageBuiltLate &) = delete;
};

} // namespace

class tst_settings_page : public QObject
{
    Q_OBJECT

private slots:
    // The page's figures, free of widgets.
    void metrics_follow_the_platform_font_data();
    void metrics_follow_the_platform_font();
    void parts_arrange_in_one_or_two_columns_data();
    void parts_arrange_in_one_or_two_columns();
    void columns_that_fit_data();
    void columns_that_fit();
    void page_width_and_gap_data();
    void page_width_and_gap();

    // The page as laid out on this screen.
    void group_boxes_have_their_font_and_frame();
    void controls_take_the_control_font();
    void boxes_and_buttons_without_a_font_inherit_it();
    void parts_stand_in_their_columns();
    void caption_rows_are_golden_ratio_tall_and_edits_fill_them();
    void rows_do_not_overlap_data();
    void rows_do_not_overlap();
    void one_call_adds_a_group();

    // Ranges and checked buttons.
    void spin_boxes_have_their_ranges_data();
    void spin_boxes_have_their_ranges();
    void radius_range_is_half_the_height_data();
    void radius_range_is_half_the_height();
    void height_range_is_the_bar_screen_quarter();
    void only_centre_and_on_top_start_checked();
    void layer_and_position_radios_are_independent();

    // The keyboard after an edit of the reminder times.
    void keyboard_stays_in_the_list_after_an_edit_data();
    void keyboard_stays_in_the_list_after_an_edit();

    // Built when first wanted.
    void start_builds_no_page();
    void loads_before_the_page_reach_it();
    void refresh_applies_the_file_without_a_page();
    void language_switch_before_the_page();
    void tray_settings_builds_the_page();
    void welcome_start_builds_the_page();
};

void tst_settings_page::metrics_follow_the_platform_font_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("control");

    // 16 and 21 px at a 12 px platform font, as on 1920 x 1080 before.
    QTest::newRow("12 px, step 0") << 12 << 0 << 16 << 21;
    QTest::newRow("12 px, step 1") << 12 << 1 << 12 << 16;
    QTest::newRow("12 px, step 2: the platform's") << 12 << 2 << 12 << 12;
    QTest::newRow("18 px (150 %), step 0") << 18 << 0 << 24 << 32;
    QTest::newRow("steps beyond the last are the last") << 12 << 7 << 12 << 12;
    QTest::newRow("a font of no size") << 0 << 0 << 1 << 2;
}

void tst_settings_page::metrics_follow_the_platform_font()
{
    QFETCH(int, platform);
    QFETCH(int, step);
    QFETCH(int, group);
    QFETCH(int, control);

    const SettingsMetrics m = settings_metrics(platform, step);
    QCOMPARE(m.group_font, group);
    QCOMPARE(m.control_font, control);
    QCOMPARE(m.frame, group / 2);
    QVERIFY(m.group_font >= platform && m.control_font >= platform);
    QVERIFY(m.spacing >= 2);
}

void tst_settings_page::parts_arrange_in_one_or_two_columns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");

    // Left 300 x 100 and 200 x 50, right 400 x 120 and a 80 x 20 button,
    // across 900 x 30; spacing 10, gap 40.
    QTest::newRow("two columns, the line across wider") << 2 << QSize(900, 160 + 10 + 30);
    QTest::newRow("one column") << 1 << QSize(900, 100 + 120 + 50 + 20 + 30 + 4 * 10);
}

void tst_settings_page::parts_arrange_in_one_or_two_columns()
{
    QFETCH(int, columns);
    QFETCH(QSize, size);

    using C = SettingsColumn;
    const QList<QSize> sizes{QSize(300, 100), QSize(400, 120), QSize(200, 50), QSize(80, 20), QSize(900, 30)};
    const QList<C> places{C::Left, C::Right, C::Left, C::Right, C::Across};
    QCOMPARE(settings_arranged_size(sizes, places, columns, 10, 40), size);
    // Nothing across: two columns end with the taller one.
    QCOMPARE(settings_arranged_size(sizes.mid(0, 4), places.mid(0, 4), 2, 10, 40), QSize(740, 160));
}

void tst_settings_page::columns_that_fit_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("two");
    QTest::addColumn<QSize>("one");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("scrolling");

    QTest::newRow("landscape, two fit") << QSize(1800, 1000) << QSize(1400, 600) << QSize(700, 1200) << 2 << 2;
    QTest::newRow("landscape, both fit: two") << QSize(1800, 1300) << QSize(1400, 600) << QSize(700, 1200) << 2 << 2;
    QTest::newRow("portrait, both fit: one") << QSize(1000, 1800) << QSize(990, 600) << QSize(700, 1200) << 1 << 2;
    QTest::newRow("portrait, only two fit") << QSize(1000, 1100) << QSize(990, 600) << QSize(700, 1200) << 2 << 2;
    QTest::newRow("narrow: one") << QSize(800, 1300) << QSize(1400, 600) << QSize(700, 1200) << 1 << 1;
    QTest::newRow("neither: scroll two") << QSize(1500, 500) << QSize(1400, 600) << QSize(700, 1200) << 0 << 2;
    QTest::newRow("neither: scroll one") << QSize(500, 400) << QSize(1400, 600) << QSize(700, 1200) << 0 << 1;
    QTest::newRow("exactly the room") << QSize(1400, 600) << QSize(1400, 600) << QSize(700, 1200) << 2 << 2;
}

void tst_settings_page::columns_that_fit()
{
    QFETCH(QSize, available);
    QFETCH(QSize, two);
    QFETCH(QSize, one);
    QFETCH(int, columns);
    QFETCH(int, scrolling);

    QCOMPARE(settings_columns_that_fit(available, two, one), columns);
    QCOMPARE(settings_scrolling_columns(available, two), scrolling);
}

void tst_settings_page::page_width_and_gap_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("needed");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("gap");

    // 0.9 of the screen, and a tenth of it between the columns, as before.
    QTest::newRow("1920: as it was") << 1920 << 1878 << 1200 << 1728 << 1200 << 192;
    QTest::newRow("needs more than 0.9") << 1366 << 1324 << 1300 << 1300 << 1260 << 64;
    QTest::newRow("the gap takes the room left") << 1366 << 1324 << 1300 << 1300 << 1250 << 74;
    QTest::newRow("at least the least gap") << 1024 << 982 << 982 << 982 << 982 << 42;
}

void tst_settings_page::page_width_and_gap()
{
    QFETCH(int, screen);
    QFETCH(int, available);
    QFETCH(int, needed);
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, gap);

    QCOMPARE(settings_page_width(screen, available, needed), width);
    QCOMPARE(settings_column_gap(screen, available, columns, 42), gap);
}

void tst_settings_page::group_boxes_have_their_font_and_frame()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.layout_settings_page();
    const SettingsMetrics m = settings_metrics(platform_size(), v.settings_font_step);

    const struct
    {
        QGroupBox *group;
        SettingsGroup kind;
    } groups[] = {{v.text_group, SettingsGroup::Text},
                  {v.reminder_group, SettingsGroup::Reminder},
                  {v.bar_group, SettingsGroup::Bar},
                  {v.times_group, SettingsGroup::Text}};
    for (const auto &g : groups) {
        QCOMPARE(g.group->parentWidget(), v.settings_content);
        QCOMPARE(g.group->font().pixelSize(), m.group_font);
        QCOMPARE(g.group->styleSheet(), group_style_sheet(m.frame, g.kind));
    }
    // The frames, byte for byte, at a 12 px platform font on a screen with
    // room for the largest fonts: N = 8.
    if (platform_size() == 12 && v.settings_font_step == 0)
        QCOMPARE(v.text_group->styleSheet(),
                 QStringLiteral("QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 8px; "
                                "border-radius: 8px;} QGroupBox::title {subcontrol-origin: margin; "
                                "subcontrol-position: top left;} QLabel{color: white}"));
}

void tst_settings_page::controls_take_the_control_font()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();
    const SettingsMetrics m = settings_metrics(platform_size(), v.settings_font_step);

    for (QWidget *widget : control_font_widgets(v)) {
        QVERIFY2(widget->testAttribute(Qt::WA_SetFont), qPrintable(widget->objectName()));
        QVERIFY2(widget->font().pixelSize() == m.control_font,
                 qPrintable(
                     QStringLiteral("%1 has pixel size %2").arg(widget->objectName()).arg(widget->font().pixelSize())));
    }
}

void tst_settings_page::boxes_and_buttons_without_a_font_inherit_it()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();
    const SettingsMetrics m = settings_metrics(platform_size(), v.settings_font_step);

    // The check boxes, the date-time edit and the preview button read in
    // their group's size, not in the control size.
    for (QWidget *widget :
         {static_cast<QWidget *>(v.is_show_BigWindow_check), static_cast<QWidget *>(v.is_show_SmallWindow_check),
          static_cast<QWidget *>(v.targetDateTime_edit), static_cast<QWidget *>(v.preview_button)}) {
        QVERIFY2(widget->font().pixelSize() == m.group_font,
                 qPrintable(
                     QStringLiteral("%1 has pixel size %2").arg(widget->objectName()).arg(widget->font().pixelSize())));
    }
    // The close button lies outside the groups and keeps the application's font.
    QCOMPARE(v.close_settings_button->parentWidget(), v.settings_content);
    QVERIFY(!v.close_settings_button->testAttribute(Qt::WA_SetFont));
    QVERIFY(!v.settings_page->testAttribute(Qt::WA_SetFont));
    QCOMPARE(v.close_settings_button->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(v.close_settings_button->font().pointSize(), QApplication::font().pointSize());
}

// On the screens of this test (1920 x 1080, 1366 x 768) the page has two
// columns: the text and bar groups on the left, the reminder, its times, the
// teacher's lock and the close button on the right, each part under the one
// before, the page centred on the screen.
void tst_settings_page::parts_stand_in_their_columns()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();
    const QSize screen = current_screen();

    QCOMPARE(v.settings_columns, 2);
    // The countdowns' and the lock's groups make the page two steps smaller
    // on a 768 px screen.
    QCOMPARE(v.settings_font_step, screen.height() >= 1080 ? 0 : 2);
    QCOMPARE(v.settings_scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QList<QWidget *> parts{v.text_group, v.reminder_group,        v.bar_group, v.countdowns_group, v.times_group,
                                 v.lock_group, v.close_settings_button, v.about_line};
    QCOMPARE(int(v.settings_parts.size()), int(parts.size()));
    for (int i = 0; i < parts.size(); ++i)
        QCOMPARE(v.settings_parts.at(i).widget, parts.at(i));

    QCOMPARE(v.text_group->pos(), QPoint(0, 0));
    QCOMPARE(v.bar_group->x(), 0);
    QVERIFY(v.bar_group->y() > v.text_group->y() + v.text_group->height());
    QCOMPARE(v.reminder_group->y(), 0);
    QVERIFY(v.reminder_group->x() > v.text_group->x() + v.text_group->width());
    QCOMPARE(v.times_group->x(), v.reminder_group->x());
    QVERIFY(v.times_group->y() > v.reminder_group->y() + v.reminder_group->height());
    QCOMPARE(v.lock_group->x(), v.reminder_group->x());
    QCOMPARE(v.lock_group->width(), v.reminder_group->width());
    QVERIFY(v.lock_group->y() > v.times_group->y() + v.times_group->height());
    // The About line at the page's foot, across both columns.
    QCOMPARE(v.about_line->x(), 0);
    QCOMPARE(v.about_line->width(), v.settings_content->width());
    QVERIFY(v.about_line->y() > v.countdowns_group->y() + v.countdowns_group->height());
    QVERIFY(v.about_line->y() > v.close_settings_button->y() + v.close_settings_button->height());
    // The countdowns under the bar's settings; the teacher's lock under the
    // reminder times, the close button centred under the lock.
    QCOMPARE(v.countdowns_group->x(), v.bar_group->x());
    QVERIFY(v.countdowns_group->y() > v.bar_group->y() + v.bar_group->height());
    QVERIFY(v.lock_group->y() > v.times_group->y() + v.times_group->height());
    const QPushButton *close = v.close_settings_button;
    QVERIFY(close->y() > v.lock_group->y() + v.lock_group->height());
    QVERIFY(qAbs(close->x() + close->width() / 2 - (v.lock_group->x() + v.lock_group->width() / 2)) <= 1);
    QCOMPARE(close->size(), close->sizeHint());
    // The page: 0.9 of the screen's width, centred.
    QCOMPARE(v.settings_page->width(), int(screen.width() * 0.9));
    QCOMPARE(v.settings_page->pos(), QPoint((screen.width() - v.settings_page->width()) / 2,
                                            (screen.height() - v.settings_page->height()) / 2));
    QCOMPARE(v.settings_content->size(), v.settings_page->size());
}

void tst_settings_page::caption_rows_are_golden_ratio_tall_and_edits_fill_them()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();

    const QList<QPair<QLabel *, QWidget *>> rows{
        {v.SmallWindow_text_caption, v.SmallWindow_text_edit},
        {v.BigWindow_text_caption, v.BigWindow_text_edit},
        {v.BigWindow_small_text_caption, v.BigWindow_small_text_edit},
        {v.targetDateTime_caption, v.targetDateTime_edit},
    };
    const QRect inside = v.text_group->contentsRect().marginsRemoved(v.text_group->layout()->contentsMargins());
    int next_y = inside.top();
    int caption_width = 0;
    for (const auto &row : rows)
        caption_width = qMax(caption_width, row.first->sizeHint().width());
    for (const auto &row : rows) {
        QLabel *caption = row.first;
        QWidget *edit = row.second;
        QVERIFY2(caption->text().size() > 0, qPrintable(caption->objectName()));
        // The captions in a column as wide as the widest, each row 1/0.618
        // of its caption's height.
        QCOMPARE(caption->x(), inside.left());
        QCOMPARE(caption->y(), next_y);
        QCOMPARE(caption->width(), caption_width);
        QCOMPARE(caption->height(), static_cast<int>(caption->sizeHint().height() / 0.618));
        // The field fills the rest of the row.
        QCOMPARE(edit->x(), caption->x() + caption->width());
        QCOMPARE(edit->y(), caption->y());
        QCOMPARE(edit->height(), caption->height());
        QCOMPARE(edit->x() + edit->width(), inside.right() + 1);
        next_y = caption->y() + caption->height();
    }
    // The language chooser takes a whole row of its own under the captions.
    QCOMPARE(v.language_combo->geometry(),
             QRect(inside.left(), next_y, inside.width(), v.language_combo->sizeHint().height()));
}

// The second row repeats the checks with other texts, whose different lengths change the size
// hints that the layout works from.
void tst_settings_page::rows_do_not_overlap_data()
{
    QTest::addColumn<QString>("language_name");

    QTest::newRow("Chinese") << QString();
    QTest::newRow("English") << QStringLiteral("English");
}

void tst_settings_page::rows_do_not_overlap()
{
    QFETCH(QString, language_name);

    TempWorkDir dir;
    write_quiet_config();
    QVERIFY(plant_translation(QStringLiteral("en")));
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();

    if (!language_name.isEmpty()) {
        // The combo box's handler switches, lays the page out again and saves.
        v.language_combo->setCurrentText(language_name);
        QCOMPARE(v.language, QStringLiteral("en"));
        QVERIFY(v.close_settings_button->text() != QStringLiteral("关闭设置"));
    }
    const QRect screen(QPoint(0, 0), current_screen());
    QVERIFY2(screen.contains(v.settings_page->geometry()), qPrintable(describe(v.settings_page)));

    for (QGroupBox *group : {v.text_group, v.reminder_group, v.bar_group, v.times_group}) {
        const QList<QWidget *> children = group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> shown;
        for (QWidget *child : children) {
            if (!child->isHidden())
                shown.append(child);
        }
        QVERIFY(shown.size() >= 5);
        // Below the title, inside the frame.
        const QRect inside(0, QFontMetrics(group->font()).height(), group->width(),
                           group->height() - QFontMetrics(group->font()).height());
        for (int i = 0; i < shown.size(); ++i) {
            const QWidget *a = shown.at(i);
            QVERIFY2(!a->geometry().isEmpty(), qPrintable(describe(a)));
            QVERIFY2(inside.contains(a->geometry()),
                     qPrintable(describe(a) + QStringLiteral(" lies outside ") + describe(group)));
            QVERIFY2(a->width() >= a->minimumSizeHint().width() && a->height() >= a->minimumSizeHint().height(),
                     qPrintable(describe(a) + QStringLiteral(" is smaller than it can be")));
            for (int j = i + 1; j < shown.size(); ++j) {
                const QWidget *b = shown.at(j);
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(describe(a) + QStringLiteral(" overlaps ") + describe(b)));
            }
        }
    }

    // Nor do the parts overlap each other.
    QList<QWidget *> parts;
    for (const SettingsPagePart &part : std::as_const(v.settings_parts))
        parts.append(part.widget);
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(v.settings_content->rect().contains(parts.at(i)->geometry()), qPrintable(describe(parts.at(i))));
        for (int j = i + 1; j < parts.size(); ++j) {
            QVERIFY2(!parts.at(i)->geometry().intersects(parts.at(j)->geometry()),
                     qPrintable(describe(parts.at(i)) + QStringLiteral(" overlaps ") + describe(parts.at(j))));
        }
    }
}

// A later group joins the page with one call: it is laid out in its column,
// under the ones before, and Tab reaches its controls in reading order.
void tst_settings_page::one_call_adds_a_group()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    auto *group = new QGroupBox(QStringLiteral("Another group"));
    auto *rows = new QVBoxLayout(group);
    auto *check = new QCheckBox(QStringLiteral("One more option"), group);
    rows->addWidget(check);
    v.add_settings_part(group, SettingsColumn::Left);
    auto *line = new QLabel(QStringLiteral("A line across the page"));
    v.add_settings_part(line, SettingsColumn::Across, Qt::AlignHCenter);
    v.layout_settings_page();

    QCOMPARE(group->parentWidget(), v.settings_content);
    QVERIFY(!group->isHidden());
    if (v.settings_columns == 2) {
        QCOMPARE(group->x(), v.bar_group->x());
        QVERIFY(group->y() > v.bar_group->y() + v.bar_group->height());
        // The line across comes under both columns.
        for (QWidget *part : {static_cast<QWidget *>(group), static_cast<QWidget *>(v.close_settings_button)})
            QVERIFY(line->y() > part->y() + part->height());
    } else {
        QVERIFY(group->y() > v.times_group->y() + v.times_group->height());
    }
    QVERIFY(v.settings_content->rect().contains(group->geometry()));
    QVERIFY(v.settings_content->rect().contains(line->geometry()));
    // The close button still ends its column, and the lines across the page.
    QCOMPARE(v.settings_parts.at(v.settings_parts.size() - 3).widget, v.close_settings_button);
    QCOMPARE(v.settings_parts.at(v.settings_parts.size() - 2).widget, static_cast<QWidget *>(v.about_line));
    QCOMPARE(v.settings_parts.last().widget, line);
    // Tab: the new check box after the bar group's last control, before the
    // right column (or, on one column, before the reminder times).
    QList<QWidget *> chain{v.SmallWindow_text_edit};
    for (QWidget *next = chain.first()->nextInFocusChain(); next != chain.first(); next = next->nextInFocusChain())
        chain.append(next);
    QVERIFY(chain.indexOf(check) > chain.indexOf(v.border_radius_spin));
    QVERIFY(chain.indexOf(check) < chain.indexOf(v.close_settings_button));
    if (v.settings_columns == 2)
        QVERIFY(chain.indexOf(check) < chain.indexOf(v.is_show_BigWindow_check));
    const QRect screen(QPoint(0, 0), current_screen());
    QVERIFY(screen.contains(v.settings_page->geometry()));
}

void tst_settings_page::spin_boxes_have_their_ranges_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    constexpr int int_min = std::numeric_limits<int>::min();
    constexpr int int_max = std::numeric_limits<int>::max();
    QTest::newRow("countdown days: any 32-bit value") << "countdown_sound_days_spin" << int_min << int_max;
    QTest::newRow("heartbeat days: any 32-bit value") << "heartbeat_sound_days_spin" << int_min << int_max;
    QTest::newRow("flashes: 16 bits") << "block_show_times_spin" << 0 << 65535;
    // A legible least (a 12 px font) to a quarter of the screen's height.
    QTest::newRow("bar height: 20 to a quarter of the screen")
        << "SmallWindow_height_spin" << 20 << current_screen().height() / 4;
    QTest::newRow("radius: half the default height") << "border_radius_spin" << 0 << 25;
}

void tst_settings_page::spin_boxes_have_their_ranges()
{
    QFETCH(QString, spin);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    QSpinBox *box = spin_named(v, spin);
    QVERIFY(box);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);

    // The radius's range would follow the height below: only the others.
    if (box == v.SmallWindow_height_spin)
        return;
    // Values outside are clamped, values at the ends are taken.
    box->setValue(maximum);
    QCOMPARE(box->value(), maximum);
    box->setValue(minimum);
    QCOMPARE(box->value(), minimum);
    if (maximum < std::numeric_limits<int>::max()) {
        box->setValue(maximum + 1);
        QCOMPARE(box->value(), maximum);
    }
    if (minimum == 0) {
        box->setValue(-1);
        QCOMPARE(box->value(), 0);
    } else {
        box->setValue(-3);
        QCOMPARE(box->value(), -3);
    }
}

void tst_settings_page::radius_range_is_half_the_height_data()
{
    QTest::addColumn<QVariant>("stored_height");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("maximum");

    QTest::newRow("default height 50") << QVariant() << 50 << 25;
    QTest::newRow("stored 50") << QVariant(50) << 50 << 25;
    QTest::newRow("stored 51 rounds down") << QVariant(51) << 51 << 25;
    QTest::newRow("stored 21") << QVariant(21) << 21 << 10;
    // Bounded on load: the least height, a quarter of the screen.
    QTest::newRow("stored 1") << QVariant(1) << 20 << 10;
    QTest::newRow("stored 0") << QVariant(0) << 20 << 10;
    QTest::newRow("stored 5714") << QVariant(5714) << current_screen().height() / 4 << current_screen().height() / 8;
}

void tst_settings_page::radius_range_is_half_the_height()
{
    QFETCH(QVariant, stored_height);
    QFETCH(int, height);
    QFETCH(int, maximum);

    TempWorkDir dir;
    if (stored_height.isValid())
        write_quiet_config(
            {{QStringLiteral("SmallWindow_height"), stored_height}, {QStringLiteral("border_radius"), 999}});
    else
        write_quiet_config({{QStringLiteral("border_radius"), 999}});
    Vorlix2 v;
    // The member keeps the file's value; the bar and the page show it bounded.
    if (stored_height.isValid())
        QCOMPARE(int(v.SmallWindow_height), stored_height.toInt());
    QCOMPARE(v.border_radius, 999);
    QCOMPARE(v.bar_height(), height);
    QCOMPARE(v.SmallWindow_label->height(), height);
    QCOMPARE(v.SmallWindow_height_spin->value(), height);
    QCOMPARE(v.border_radius_spin->minimum(), 0);
    QCOMPARE(v.border_radius_spin->maximum(), maximum);
    QCOMPARE(v.border_radius_spin->value(), maximum);
    QCOMPARE(v.bar_radius(), maximum);
    QVERIFY(v.SmallWindow_label->styleSheet().contains(QStringLiteral("border-radius: %1px;").arg(maximum)));
    // The font never below the platform's.
    QVERIFY(QFontInfo(v.SmallWindow_label->font()).pixelSize() >= platform_size());
}

// The height's range is that of the bar's screen, and follows it.
void tst_settings_page::height_range_is_the_bar_screen_quarter()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("SmallWindow_height"), 400}});
    Vorlix2 v;
    const int quarter = current_screen().height() / 4;
    QCOMPARE(v.SmallWindow_height_spin->maximum(), quarter);
    QCOMPARE(v.bar_height(), qMin(400, quarter));
    QCOMPARE(v.SmallWindow_height_spin->accessibleDescription(), QStringLiteral("20 到 %1 像素").arg(quarter));
    // A smaller primary screen (the bar's when none is chosen): a smaller
    // range, the member as it was.
    v.apply_screen_rect(QRect(0, 0, 800, 600));
    QCOMPARE(v.SmallWindow_height_spin->maximum(), 150);
    QCOMPARE(v.SmallWindow_height_spin->value(), 150);
    QCOMPARE(v.SmallWindow_label->height(), 150);
    QCOMPARE(int(v.SmallWindow_height), 400);
    QCOMPARE(v.SmallWindow_height_spin->accessibleDescription(), QStringLiteral("20 到 150 像素"));
}

void tst_settings_page::only_centre_and_on_top_start_checked()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;

    // In the order checked_radios() reports, not in the order the test's name gives.
    const QList<QRadioButton *> expected{v.on_top_radio, v.position_centre_radio};
    QCOMPARE(checked_radios(v), expected);
    // Two separate exclusive groups allow one choice of layer and one of position side by side.
    // Radio buttons under one parent and in no button group would all exclude each other.
    QVERIFY(v.layer_buttons->exclusive());
    QVERIFY(v.position_buttons->exclusive());
    // The counts complete the contains() checks below: with both, the groups hold these buttons
    // and no others.
    QCOMPARE(v.layer_buttons->buttons().size(), 2);
    QCOMPARE(v.position_buttons->buttons().size(), 3);
    QVERIFY(v.layer_buttons->buttons().contains(v.on_top_radio));
    QVERIFY(v.layer_buttons->buttons().contains(v.on_bottom_radio));
    for (QRadioButton *radio : {v.position_left_radio, v.position_centre_radio, v.position_right_radio})
        QVERIFY(v.position_buttons->buttons().contains(radio));
}

void tst_settings_page::layer_and_position_radios_are_independent()
{
    TempWorkDir dir;
    write_quiet_config();
    MessageBoxCatcher catcher; // on-top notices
    Vorlix2 v;
    v.show();

    // Centre comes last because it starts out checked: clicked first, it would change nothing.
    // Ending on it also sets up the state that the next step expects.
    for (QRadioButton *position : {v.position_left_radio, v.position_right_radio, v.position_centre_radio}) {
        position->click();
        const QList<QRadioButton *> expected{v.on_top_radio, position};
        QCOMPARE(checked_radios(v), expected);
    }
    // Now the other way round: the layer changes and the centre position chosen last in the loop
    // must stay.
    v.on_bottom_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_bottom_radio, v.position_centre_radio}));
    v.position_left_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_bottom_radio, v.position_left_radio}));
    v.on_top_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_top_radio, v.position_left_radio}));
}

void tst_settings_page::keyboard_stays_in_the_list_after_an_edit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("listed");

    QTest::newRow("修改") << QStringLiteral("change") << QStringLiteral("09:30:00,12:00:00");
    QTest::newRow("删除") << QStringLiteral("remove") << QStringLiteral("12:00:00");
}

// Space on "修改" or "删除" edits the list, and the keyboard stays in it: a
// second Space must not reach "关闭设置".
void tst_settings_page::keyboard_stays_in_the_list_after_an_edit()
{
    QFETCH(QString, button);
    QFETCH(QString, listed);

    TempWorkDir dir;
    StillAnimationClock still;
    write_bytes(QStringLiteral("timelist"), "08:00:00\n12:00:00\n");
    auto v = quiet_object();
    v->settings_action->trigger();
    QVERIFY(run_out_sweep(*v));
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));
    v->timelist_list->setCurrentRow(0);
    v->time_edit->setText(QStringLiteral("09:30:00"));
    QPushButton *pressed = button == QLatin1String("change") ? v->change_time_button : v->remove_time_button;
    pressed->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pressed));

    QTest::keyClick(pressed, Qt::Key_Space);

    QStringList shown;
    for (int i = 0; i < v->timelist_list->count(); ++i)
        shown.append(v->timelist_list->item(i)->text());
    QCOMPARE(shown.join(QLatin1Char(',')), listed);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->timelist_list));
    QVERIFY(v->timelist_list->currentItem());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    QVERIFY(v->settings_open);
}

// The constructor builds no control of the settings page: its container
// alone, empty.
void tst_settings_page::start_builds_no_page()
{
    TempWorkDir dir;
    PageBuiltLate late;
    write_quiet_config({{QStringLiteral("SmallWindow_text"), QStringLiteral("距期末还剩：")}});
    Vorlix2 v;
    QCOMPARE(settings_controls(v), 0);
    QVERIFY(!v.settings_content);
    QVERIFY(!v.text_group && !v.SmallWindow_text_edit && !v.language_combo && !v.timelist_list);
    // The members hold what the file said, and the bar shows it.
    QCOMPARE(v.SmallWindow_text, QStringLiteral("距期末还剩："));
    v.show_bar_at_start();
    QVERIFY(v.SmallWindow_label->text().startsWith(QStringLiteral(" 距期末还剩：")));
    v.finish_start_up();
    QCOMPARE(settings_controls(v), 0);
}

// A load before the page exists writes the members; the page, built later,
// shows them, and its controls change them from then on.
void tst_settings_page::loads_before_the_page_reach_it()
{
    TempWorkDir dir;
    PageBuiltLate late;
    write_quiet_config();
    Vorlix2 v;
    write_quiet_config({{QStringLiteral("SmallWindow_text"), QStringLiteral("距中考还剩：")},
                        {QStringLiteral("BigWindow_text"), QStringLiteral("距中考")},
                        {QStringLiteral("block_show_times"), 7},
                        {QStringLiteral("SmallWindow_position"), 2},
                        {QStringLiteral("SmallWindow_on_top"), false},
                        {QStringLiteral("sound_volume"), 40},
                        {QStringLiteral("targetDateTime"), QStringLiteral("2031-06-07 09:00:00")}});
    v.load_config();
    QCOMPARE(settings_controls(v), 0);
    QCOMPARE(v.BigWindow_text_label->text(), QStringLiteral("距中考"));
    QCOMPARE(int(v.block_show_times), 7);

    v.ensure_settings_page();
    QVERIFY(settings_controls(v) > 0);
    QCOMPARE(v.SmallWindow_text_edit->text(), QStringLiteral("距中考还剩："));
    QCOMPARE(v.BigWindow_text_edit->text(), QStringLiteral("距中考"));
    QCOMPARE(v.block_show_times_spin->value(), 7);
    QVERIFY(v.position_right_radio->isChecked());
    QVERIFY(v.on_bottom_radio->isChecked());
    QCOMPARE(v.sound_volume_spin->value(), 40);
    QCOMPARE(v.targetDateTime_edit->dateTime().toString(date_time_format), QStringLiteral("2031-06-07 09:00:00"));
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    // Building it saved nothing; a change on it saves.
    QVERIFY(stored_value(QStringLiteral("block_show_times")) == QStringLiteral("7"));
    v.block_show_times_spin->setValue(3);
    QCOMPARE(int(v.block_show_times), 3);
    QCOMPARE(stored_value(QStringLiteral("block_show_times")), QStringLiteral("3"));
    // Built once.
    const QPointer<QGroupBox> group = v.text_group;
    v.ensure_settings_page();
    QCOMPARE(v.text_group, group.data());

    // A later load shows what it read on the built page, and saves nothing.
    write_quiet_config({{QStringLiteral("block_show_times"), 9},
                        {QStringLiteral("SmallWindow_text"), QStringLiteral("距高考还剩：")},
                        {QStringLiteral("SmallWindow_position"), 0}});
    const QByteArray written = read_bytes(QStringLiteral("config.ini"));
    v.load_config();
    QCOMPARE(v.block_show_times_spin->value(), 9);
    QCOMPARE(v.SmallWindow_text_edit->text(), QStringLiteral("距高考还剩："));
    QVERIFY(v.position_left_radio->isChecked());
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), written);
}

// A Refresh with no page applies what the file says at once: the bar shown
// again, its height, radius and layer.
void tst_settings_page::refresh_applies_the_file_without_a_page()
{
    TempWorkDir dir;
    PageBuiltLate late;
    write_quiet_config({{QStringLiteral("is_show_SmallWindow"), false}});
    Vorlix2 v;
    v.show_bar_at_start();
    QVERIFY(v.isHidden());
    write_quiet_config({{QStringLiteral("is_show_SmallWindow"), true},
                        {QStringLiteral("SmallWindow_height"), 80},
                        {QStringLiteral("border_radius"), 30},
                        {QStringLiteral("SmallWindow_on_top"), false}});
    v.refresh_action->trigger();
    QCOMPARE(settings_controls(v), 0);
    QVERIFY(v.isVisible());
    QCOMPARE(v.SmallWindow_label->height(), 80);
    QCOMPARE(v.height(), 80);
    QVERIFY(v.SmallWindow_label->styleSheet().contains(QStringLiteral("border-radius: 30px;")));
    QVERIFY(v.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    // And off again.
    write_quiet_config({{QStringLiteral("is_show_SmallWindow"), false}});
    v.refresh_action->trigger();
    QVERIFY(v.isHidden());
}

// The language of a load takes effect with no page: the tray's texts, the
// reminder's; the page, built later, is in it.
void tst_settings_page::language_switch_before_the_page()
{
    TempWorkDir dir;
    PageBuiltLate late;
    QVERIFY(plant_translation(QStringLiteral("en")));
    write_quiet_config({{QStringLiteral("language"), QStringLiteral("en")}});
    Vorlix2 v;
    QCOMPARE(v.language, QStringLiteral("en"));
    QCOMPARE(v.settings_action->text(), QStringLiteral("Settings"));
    QVERIFY(v.language_choices.contains(QStringLiteral("English")));
    QCOMPARE(v.language_choice, QStringLiteral("English"));
    v.ensure_settings_page();
    QCOMPARE(v.language_combo->currentText(), QStringLiteral("English"));
    QCOMPARE(v.language_combo->count(), int(v.language_choices.size()));
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("Close settings"));
    // Chosen on the page: the model follows.
    v.language_combo->setCurrentText(QStringLiteral("简体中文（中国大陆）"));
    QCOMPARE(v.language, QStringLiteral("zh-CN"));
    QCOMPARE(v.language_choice, QStringLiteral("简体中文（中国大陆）"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("zh-CN"));
}

// The tray's "设置" builds the page before its sweep, and the page shows
// with the keyboard in its first field.
void tst_settings_page::tray_settings_builds_the_page()
{
    TempWorkDir dir;
    PageBuiltLate late;
    StillAnimationClock still;
    auto v = quiet_object();
    QCOMPARE(settings_controls(*v), 0);
    v->settings_action->trigger();
    QVERIFY(settings_controls(*v) > 0);
    QVERIFY(run_out_sweep(*v));
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    QVERIFY(v->settings_page->isVisible());
    QVERIFY(QRect(QPoint(0, 0), current_screen()).contains(v->settings_page->geometry()));
    QVERIFY(QTest::qWaitForWindowActive(v->BigWindow));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->SmallWindow_text_edit));
    // Tab walks it in reading order from there.
    QTest::keyClick(v->SmallWindow_text_edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->BigWindow_text_edit));
}

// The welcome page's "开始" leads into the page, built then, at the target.
void tst_settings_page::welcome_start_builds_the_page()
{
    TempWorkDir dir;
    PageBuiltLate late;
    StillAnimationClock still;
    Vorlix2 v; // no config.ini: the first run
    QVERIFY(v.welcome_label);
    QCOMPARE(settings_controls(v), 0);
    QVERIFY(run_out_sweep(v));
    v.welcome_button->click();
    QVERIFY(settings_controls(v) > 0);
    QVERIFY(run_out_sweep(v) || v.window_state == WindowState::SettingsPage);
    QCOMPARE(v.window_state, WindowState::SettingsPage);
    QVERIFY(QTest::qWaitForWindowActive(v.BigWindow));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v.targetDateTime_edit));
    QCOMPARE(v.targetDateTime_edit->dateTime(), v.targetDateTime);
}

// Creates the application object before any test runs; widgets can't be constructed without one.
QTEST_MAIN(tst_settings_page)
#include "tst_settings_page.moc"
