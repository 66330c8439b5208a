// The settings page: fonts, frames, ranges and the layout that fits the page
// to the screen. Run once per screen size; the expected figures are those of
// the screen the test runs on.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QtTest>

#include <limits>

#include "fixture.h"
#include "settings/about_line.h"

namespace {

// Figures of the page at one screen size, worked out by hand from the screen
// fractions (0.4 W groups, 0.1 W and 0.1 H gaps, fonts 0.015 H and 0.02 H).
struct ScreenFigures
{
    QSize screen;
    int group_width;
    int group_font;
    int control_font;
    int reminder_x;
    int page_width;
    int page_x;
    int first_row_y;
    int bar_gap;
};

const ScreenFigures known_screens[] = {
    {QSize(1920, 1080), 768, 16, 21, 960, 1728, 96, 21, 108},
    {QSize(1366, 768), 546, 11, 15, 682, 1228, 69, 15, 76},
};

const ScreenFigures *figures_for_current_screen()
{
    for (const ScreenFigures &figures : known_screens) {
        if (figures.screen == current_screen())
            return &figures;
    }
    return nullptr;
}

QString describe(const QWidget *widget)
{
    const QRect g = widget->geometry();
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

} // namespace

class tst_settings_page : public QObject
{
    Q_OBJECT

private slots:
    void group_boxes_have_their_width_font_and_frame_data();
    void group_boxes_have_their_width_font_and_frame();
    void controls_take_the_control_font();
    void boxes_and_buttons_without_a_font_inherit_it();
    void page_is_placed_by_screen_fractions();
    void caption_rows_are_golden_ratio_tall_and_edits_fill_them();
    void spin_boxes_have_their_ranges_data();
    void spin_boxes_have_their_ranges();
    void radius_range_is_half_the_height_data();
    void radius_range_is_half_the_height();
    void only_centre_and_on_top_start_checked();
    void layer_and_position_radios_are_independent();
    void rows_do_not_overlap_data();
    void rows_do_not_overlap();
};

void tst_settings_page::group_boxes_have_their_width_font_and_frame_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("font_size");
    QTest::addColumn<QString>("style_sheet");

    // The frames, byte for byte, with N = G / 2 for each screen.
    struct Row
    {
        QSize screen;
        const char *group;
        int width;
        int font_size;
        const char *style_sheet;
    };
    const Row rows[] = {
        {QSize(1920, 1080), "text_group", 768, 16,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 8px; border-radius: 8px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} QLabel{color: white}"},
        {QSize(1920, 1080), "reminder_group", 768, 16,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 8px; border-radius: 8px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} QCheckBox {color: white;}"},
        {QSize(1920, 1080), "bar_group", 768, 16,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 8px; border-radius: 8px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} "
         "QRadioButton {color: white;} QCheckBox {color: white;}"},
        {QSize(1366, 768), "text_group", 546, 11,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 5px; border-radius: 5px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} QLabel{color: white}"},
        {QSize(1366, 768), "reminder_group", 546, 11,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 5px; border-radius: 5px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} QCheckBox {color: white;}"},
        {QSize(1366, 768), "bar_group", 546, 11,
         "QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: 5px; border-radius: 5px;} "
         "QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} "
         "QRadioButton {color: white;} QCheckBox {color: white;}"},
    };
    int added = 0;
    for (const Row &row : rows) {
        if (row.screen != current_screen())
            continue;
        QTest::addRow("%s %s", row.group, qPrintable(screen_name(row.screen)))
            << QString::fromLatin1(row.group) << row.width << row.font_size << QString::fromUtf8(row.style_sheet);
        ++added;
    }
    SKIP_WITHOUT_ROWS_FOR_THIS_SCREEN(added);
}

void tst_settings_page::group_boxes_have_their_width_font_and_frame()
{
    QFETCH(QString, group);
    QFETCH(int, width);
    QFETCH(int, font_size);
    QFETCH(QString, style_sheet);

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.layout_settings_page();

    QGroupBox *box = group == QLatin1String("text_group")       ? v.text_group
                     : group == QLatin1String("reminder_group") ? v.reminder_group
                                                                : v.bar_group;
    QCOMPARE(box->parentWidget(), static_cast<QWidget *>(v.settings_page));
    QCOMPARE(box->width(), width);
    QCOMPARE(box->font().pixelSize(), font_size);
    QCOMPARE(box->styleSheet(), style_sheet);
}

void tst_settings_page::controls_take_the_control_font()
{
    const ScreenFigures *figures = figures_for_current_screen();
    if (!figures)
        QSKIP("no expected figures for this screen size");

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();

    for (QWidget *widget : control_font_widgets(v)) {
        QVERIFY2(widget->testAttribute(Qt::WA_SetFont), qPrintable(widget->objectName()));
        QVERIFY2(widget->font().pixelSize() == figures->control_font,
                 qPrintable(
                     QStringLiteral("%1 has pixel size %2").arg(widget->objectName()).arg(widget->font().pixelSize())));
    }
}

void tst_settings_page::boxes_and_buttons_without_a_font_inherit_it()
{
    const ScreenFigures *figures = figures_for_current_screen();
    if (!figures)
        QSKIP("no expected figures for this screen size");

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    name_controls(v);
    v.layout_settings_page();

    // The check boxes, the date-time edit and the preview button read in
    // their group's size, not in the control size.
    for (QWidget *widget :
         {static_cast<QWidget *>(v.is_show_BigWindow_check), static_cast<QWidget *>(v.is_show_SmallWindow_check),
          static_cast<QWidget *>(v.targetDateTime_edit), static_cast<QWidget *>(v.preview_button)}) {
        QVERIFY2(widget->font().pixelSize() == figures->group_font,
                 qPrintable(
                     QStringLiteral("%1 has pixel size %2").arg(widget->objectName()).arg(widget->font().pixelSize())));
    }
    // The close button lies outside the groups and keeps the application's font.
    QCOMPARE(v.close_settings_button->parentWidget(), static_cast<QWidget *>(v.settings_page));
    QVERIFY(!v.close_settings_button->testAttribute(Qt::WA_SetFont));
    QVERIFY(!v.settings_page->testAttribute(Qt::WA_SetFont));
    QCOMPARE(v.close_settings_button->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(v.close_settings_button->font().pointSize(), QApplication::font().pointSize());
}

void tst_settings_page::page_is_placed_by_screen_fractions()
{
    const ScreenFigures *figures = figures_for_current_screen();
    if (!figures)
        QSKIP("no expected figures for this screen size");

    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;
    v.layout_settings_page();
    const QSize screen = current_screen();

    QCOMPARE(v.text_group->pos(), QPoint(0, 0));
    QCOMPARE(v.reminder_group->x(), figures->reminder_x);
    QCOMPARE(v.reminder_group->y(), 0);
    QCOMPARE(v.settings_page->width(), figures->page_width);
    QCOMPARE(v.settings_page->x(), figures->page_x);
    QCOMPARE(v.settings_page->y(), (screen.height() - v.settings_page->height()) / 2);

    // The first row of every group starts y0 below its top edge.
    QCOMPARE(v.SmallWindow_text_caption->pos(), QPoint(0, figures->first_row_y));
    QCOMPARE(v.is_show_BigWindow_check->pos(), QPoint(0, figures->first_row_y));
    QCOMPARE(v.is_show_SmallWindow_check->pos(), QPoint(0, figures->first_row_y));

    // The bar group hangs a tenth of the screen height under the text group.
    QCOMPARE(v.bar_group->x(), 0);
    QCOMPARE(v.bar_group->y(), v.text_group->height() + figures->bar_gap);
    // The page ends with the lower of the About line under the bar group and
    // the close button.
    QCOMPARE(v.about_line->geometry().top(), v.bar_group->geometry().bottom() + 1 + figures->first_row_y);
    QCOMPARE(v.settings_page->height(), qMax(v.about_line->y() + v.about_line->height(),
                                             v.close_settings_button->y() + v.close_settings_button->height()));

    // Every group ends flush with its last control.
    QCOMPARE(v.text_group->height(), v.language_combo->y() + v.language_combo->height());
    QCOMPARE(v.reminder_group->height(), v.preview_button->y() + v.preview_button->height());
    QCOMPARE(v.bar_group->height(), v.border_radius_spin->y() + v.border_radius_spin->height());

    // The reminder times sit in the right column, level with the bar group
    // (or lower, under a taller reminder group); the close button is centred
    // under them, a first row's height lower.
    const QGroupBox *times = v.times_group;
    QCOMPARE(times->x(), v.reminder_group->x());
    QCOMPARE(times->width(), v.reminder_group->width());
    QCOMPARE(times->y(),
             qMax(v.bar_group->y(), v.reminder_group->y() + v.reminder_group->height() + figures->first_row_y));
    const QPushButton *close = v.close_settings_button;
    QCOMPARE(close->size(), close->sizeHint());
    QCOMPARE(close->x(), (v.reminder_group->width() - close->width()) / 2 + v.reminder_group->x());
    QCOMPARE(close->y(), times->y() + times->height() + figures->first_row_y);

    // The reminder and bar controls are stacked without gaps, full width,
    // apart from the two layer buttons that share a row.
    const int half = v.bar_group->width() / 2;
    QCOMPARE(v.on_top_radio->geometry(),
             QRect(0, v.is_show_SmallWindow_check->y() + v.is_show_SmallWindow_check->height(), half,
                   v.on_top_radio->sizeHint().height()));
    QCOMPARE(v.on_bottom_radio->x(), half);
    QCOMPARE(v.on_bottom_radio->y(), v.on_top_radio->y());
    QCOMPARE(v.on_bottom_radio->width(), half);
    QCOMPARE(v.position_left_radio->y(), v.on_top_radio->y() + v.on_top_radio->height());
    const QList<QWidget *> reminder_column{v.is_show_BigWindow_check,    v.hold_in_fullscreen_check,
                                           v.reminder_all_screens_check, v.countdown_sound_days_spin,
                                           v.heartbeat_sound_days_spin,  v.block_show_times_spin};
    const QList<QWidget *> position_column{v.position_left_radio, v.position_centre_radio, v.position_right_radio};
    const QList<QWidget *> size_column{v.SmallWindow_height_spin, v.border_radius_spin};
    // The bar's screen between them: its caption, and the list filling the
    // rest of the row.
    const int screen_row_y = v.position_right_radio->y() + v.position_right_radio->height();
    QCOMPARE(v.SmallWindow_screen_caption->pos(), QPoint(0, screen_row_y));
    QCOMPARE(v.SmallWindow_screen_combo->geometry(), QRect(v.SmallWindow_screen_caption->width(), screen_row_y,
                                                           v.bar_group->width() - v.SmallWindow_screen_caption->width(),
                                                           v.SmallWindow_screen_combo->sizeHint().height()));
    QVERIFY(v.SmallWindow_screen_caption->width() >= v.SmallWindow_screen_caption->sizeHint().width());
    QCOMPARE(v.SmallWindow_height_spin->y(), screen_row_y + v.SmallWindow_screen_combo->height());
    for (const auto &column : {reminder_column, position_column, size_column}) {
        for (int i = 0; i < column.size(); ++i) {
            const QWidget *widget = column.at(i);
            QCOMPARE(widget->x(), 0);
            QCOMPARE(widget->width(), widget->parentWidget()->width());
            QCOMPARE(widget->height(), widget->sizeHint().height());
            if (i > 0)
                QCOMPARE(widget->y(), column.at(i - 1)->y() + column.at(i - 1)->height());
        }
    }
    // Volume, mute and test sound share the row under the flash count, then
    // the preview button spans the group.
    const int row_y = v.block_show_times_spin->y() + v.block_show_times_spin->height();
    const int quarter = v.reminder_group->width() / 4;
    QCOMPARE(v.sound_volume_spin->geometry().topLeft(), QPoint(0, row_y));
    QCOMPARE(v.sound_volume_spin->width(), v.reminder_group->width() / 2);
    QCOMPARE(v.sound_muted_check->pos(), QPoint(v.reminder_group->width() / 2, row_y));
    QCOMPARE(v.test_sound_button->pos(), QPoint(v.reminder_group->width() / 2 + quarter, row_y));
    QCOMPARE(v.test_sound_button->x() + v.test_sound_button->width(), v.reminder_group->width());
    QCOMPARE(v.preview_button->geometry(), QRect(0, row_y + v.sound_volume_spin->height(), v.reminder_group->width(),
                                                 v.preview_button->sizeHint().height()));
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
    int next_y = v.SmallWindow_text_caption->y();
    for (const auto &row : rows) {
        QLabel *caption = row.first;
        QWidget *edit = row.second;
        const QSize natural = caption->sizeHint();
        QVERIFY2(caption->text().size() > 0, qPrintable(caption->objectName()));
        QCOMPARE(caption->x(), 0);
        QCOMPARE(caption->y(), next_y);
        QCOMPARE(caption->width(), natural.width());
        QCOMPARE(caption->height(), static_cast<int>(natural.height() / 0.618));
        QVERIFY2(caption->height() > natural.height(), qPrintable(caption->objectName()));

        QCOMPARE(edit->x(), caption->x() + caption->width());
        QCOMPARE(edit->y(), caption->y());
        QCOMPARE(edit->height(), caption->height());
        QCOMPARE(edit->x() + edit->width(), v.text_group->width());
        next_y = caption->y() + caption->height();
    }
    // The language chooser takes a whole row of its own under the captions.
    QCOMPARE(v.language_combo->geometry(),
             QRect(0, next_y, v.text_group->width(), v.language_combo->sizeHint().height()));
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
    QTest::newRow("bar height: up to 5714") << "SmallWindow_height_spin" << 0 << 5714;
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
    QTest::addColumn<int>("maximum");

    QTest::newRow("default height 50") << QVariant() << 25;
    QTest::newRow("stored 50") << QVariant(50) << 25;
    QTest::newRow("stored 51 rounds down") << QVariant(51) << 25;
    QTest::newRow("stored 21") << QVariant(21) << 10;
    QTest::newRow("stored 1") << QVariant(1) << 0;
}

void tst_settings_page::radius_range_is_half_the_height()
{
    QFETCH(QVariant, stored_height);
    QFETCH(int, maximum);

    TempWorkDir dir;
    if (stored_height.isValid())
        write_quiet_config({{QStringLiteral("SmallWindow_height"), stored_height}});
    else
        write_quiet_config();
    Vorlix2 v;
    QCOMPARE(v.border_radius_spin->minimum(), 0);
    QCOMPARE(v.border_radius_spin->maximum(), maximum);
}

void tst_settings_page::only_centre_and_on_top_start_checked()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 v;

    const QList<QRadioButton *> expected{v.on_top_radio, v.position_centre_radio};
    QCOMPARE(checked_radios(v), expected);
    QVERIFY(v.layer_buttons->exclusive());
    QVERIFY(v.position_buttons->exclusive());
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

    for (QRadioButton *position : {v.position_left_radio, v.position_right_radio, v.position_centre_radio}) {
        position->click();
        const QList<QRadioButton *> expected{v.on_top_radio, position};
        QCOMPARE(checked_radios(v), expected);
    }
    v.on_bottom_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_bottom_radio, v.position_centre_radio}));
    v.position_left_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_bottom_radio, v.position_left_radio}));
    v.on_top_radio->click();
    QCOMPARE(checked_radios(v), (QList<QRadioButton *>{v.on_top_radio, v.position_left_radio}));
}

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
    const QRect page_before = v.settings_page->geometry();

    if (!language_name.isEmpty()) {
        // The combo box's handler switches, lays the page out again and saves.
        v.language_combo->setCurrentText(language_name);
        QCOMPARE(v.language, QStringLiteral("en"));
        QVERIFY(v.close_settings_button->text() != QStringLiteral("关闭设置"));
    }
    // Group widths are fixed, so the page keeps its width and place.
    QCOMPARE(v.settings_page->width(), page_before.width());
    QCOMPARE(v.settings_page->x(), page_before.x());

    for (QGroupBox *group : {v.text_group, v.reminder_group, v.bar_group}) {
        const QList<QWidget *> children = group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> shown;
        for (QWidget *child : children) {
            if (!child->isHidden())
                shown.append(child);
        }
        QVERIFY(shown.size() >= 5);
        for (int i = 0; i < shown.size(); ++i) {
            const QWidget *a = shown.at(i);
            QVERIFY2(!a->geometry().isEmpty(), qPrintable(describe(a)));
            QVERIFY2(group->rect().contains(a->geometry()),
                     qPrintable(describe(a) + QStringLiteral(" lies outside ") + describe(group)));
            for (int j = i + 1; j < shown.size(); ++j) {
                const QWidget *b = shown.at(j);
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(describe(a) + QStringLiteral(" overlaps ") + describe(b)));
            }
        }
    }

    // Nor do the groups and the close button overlap each other.
    const QList<QWidget *> page_parts{v.text_group, v.reminder_group, v.bar_group, v.close_settings_button};
    for (int i = 0; i < page_parts.size(); ++i) {
        QVERIFY2(v.settings_page->rect().contains(page_parts.at(i)->geometry()),
                 qPrintable(describe(page_parts.at(i))));
        for (int j = i + 1; j < page_parts.size(); ++j) {
            QVERIFY2(
                !page_parts.at(i)->geometry().intersects(page_parts.at(j)->geometry()),
                qPrintable(describe(page_parts.at(i)) + QStringLiteral(" overlaps ") + describe(page_parts.at(j))));
        }
    }
}

QTEST_MAIN(tst_settings_page)
#include "tst_settings_page.moc"
