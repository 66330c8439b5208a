#include "app/vorlix2.h"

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
#include <limits>

#include "persistence/config_keys.h"
#include "settings/about_line.h"
#include "settings/settings_math.h"

namespace {

QSpinBox *new_spin(QWidget *parent, int value, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setValue(value);
    spin->setRange(minimum, maximum);
    return spin;
}

// Adjust `widget`, then set it to (x, y), width `width` and its adjusted height.
void place(QWidget *widget, int x, int y, int width)
{
    widget->adjustSize();
    widget->setGeometry(x, y, width, widget->height());
}

// Place `widget` below `above`, as wide as its group.
void place_below(QWidget *widget, const QWidget *above, int group_width)
{
    place(widget, above->x(), above->y() + above->height(), group_width);
}

// A caption row: the caption at its natural width and 1/0.618 of its height,
// the edit filling the rest of the group's width on the same row.
void place_caption_row(QLabel *caption, QWidget *edit, int x, int y, int group_width)
{
    caption->adjustSize();
    caption->setGeometry(x, y, caption->width(), caption_row_height(caption->height()));
    edit->setGeometry(caption->x() + caption->width(), caption->y(), group_width - caption->width(), caption->height());
}

} // namespace

// Every control with its parent, font, value and range.
void Vorlix2::create_settings_page()
{
    const SettingsMetrics m = settings_metrics(screen_rect.size());
    const int w = screen_rect.width();
    const int h = screen_rect.height();

    text_group = new QGroupBox(settings_page);
    text_group->resize(m.group_width, 0);

    reminder_group = new QGroupBox(settings_page);
    reminder_group->setGeometry(static_cast<int>(text_group->width() + w * 0.1), 0, m.group_width, 0);

    bar_group = new QGroupBox(settings_page);
    bar_group->setGeometry(0, static_cast<int>(text_group->height() + h * 0.1), m.group_width, 0);

    layer_buttons = new QButtonGroup(bar_group);
    layer_buttons->setExclusive(true);
    position_buttons = new QButtonGroup(bar_group);
    position_buttons->setExclusive(true);

    for (QLabel **caption :
         {&SmallWindow_text_caption, &BigWindow_text_caption, &BigWindow_small_text_caption, &targetDateTime_caption}) {
        *caption = new QLabel(text_group);
    }

    preview_button = new QPushButton(reminder_group);
    close_settings_button = new QPushButton(settings_page);

    SmallWindow_text_edit = new QLineEdit(SmallWindow_text, text_group);
    BigWindow_text_edit = new QLineEdit(BigWindow_text, text_group);
    BigWindow_small_text_edit = new QLineEdit(BigWindow_small_text, text_group);

    targetDateTime_edit = new QDateTimeEdit(text_group);
    targetDateTime_edit->setDateTime(targetDateTime);
    targetDateTime_edit->setCalendarPopup(true);
    targetDateTime_edit->setDisplayFormat(config_date_time_format());

    is_show_BigWindow_check = new QCheckBox(reminder_group);
    is_show_BigWindow_check->setChecked(is_show_BigWindow);
    hold_in_fullscreen_check = new QCheckBox(reminder_group);
    hold_in_fullscreen_check->setChecked(hold_in_fullscreen);
    is_show_SmallWindow_check = new QCheckBox(bar_group);
    is_show_SmallWindow_check->setChecked(is_show_SmallWindow);

    language_combo = new QComboBox(text_group);
    language_combo->setEditable(false);
    language_caption = new QLabel(text_group);
    language_caption->setBuddy(language_combo);
    language_caption->hide();

    constexpr int int_min = std::numeric_limits<int>::min();
    constexpr int int_max = std::numeric_limits<int>::max();
    countdown_sound_days_spin = new_spin(reminder_group, remaining_days_to_play_countdown_sound, int_min, int_max);
    heartbeat_sound_days_spin = new_spin(reminder_group, remaining_days_to_play_heartbeat_sound, int_min, int_max);
    block_show_times_spin = new_spin(reminder_group, block_show_times, 0, 65535);
    SmallWindow_height_spin = new_spin(bar_group, SmallWindow_height, 0, 5714);
    border_radius_spin = new_spin(bar_group, border_radius, 0, SmallWindow_height / 2);

    // The layer buttons join their group before the position buttons exist, so
    // Qt's automatic exclusivity among sibling radio buttons never unchecks one.
    on_top_radio = new QRadioButton(bar_group);
    on_top_radio->setChecked(SmallWindow_on_top);
    on_bottom_radio = new QRadioButton(bar_group);
    on_bottom_radio->setChecked(!SmallWindow_on_top);
    for (QRadioButton *radio : {on_top_radio, on_bottom_radio}) {
        layer_buttons->addButton(radio);
    }

    position_left_radio = new QRadioButton(bar_group);
    position_left_radio->setChecked(SmallWindow_position == 0);
    position_centre_radio = new QRadioButton(bar_group);
    position_centre_radio->setChecked(SmallWindow_position == 1);
    position_right_radio = new QRadioButton(bar_group);
    position_right_radio->setChecked(SmallWindow_position == 2);
    for (QRadioButton *radio : {position_left_radio, position_centre_radio, position_right_radio}) {
        position_buttons->addButton(radio);
    }

    create_sound_controls();
    create_screen_controls();
    create_timelist_editor();
    create_about_line();
    let_return_press_buttons(settings_page);
    apply_settings_metrics();
}

// Fonts, frames, check marks and group widths from the screen's size: at
// construction and whenever the primary screen changes.
void Vorlix2::apply_settings_metrics()
{
    const SettingsMetrics m = settings_metrics(screen_rect.size());

    // Size G: the groups, and the check boxes, the date-time edit and the
    // preview button. A group that carries a style sheet does not hand its
    // font down to children without a font of their own (they would keep the
    // application's font), so each gets the font itself.
    font.setPixelSize(m.group_font);
    const struct
    {
        QGroupBox *group;
        SettingsGroup kind;
    } groups[] = {{text_group, SettingsGroup::Text},
                  {reminder_group, SettingsGroup::Reminder},
                  {bar_group, SettingsGroup::Bar},
                  {times_group, SettingsGroup::Text}};
    for (const auto &g : groups) {
        g.group->resize(m.group_width, g.group->height());
        g.group->setFont(font);
        g.group->setStyleSheet(group_style_sheet(m.frame, g.kind));
    }
    // The marks' style sheets before the fonts: set after them, over a group
    // whose style sheet had just been set again, they left the check boxes in
    // the application's font.
    const QString box_mark = indicator_style_sheet(Indicator::Box, m.group_font);
    is_show_BigWindow_check->setStyleSheet(box_mark);
    hold_in_fullscreen_check->setStyleSheet(box_mark);
    reminder_all_screens_check->setStyleSheet(box_mark);
    is_show_SmallWindow_check->setStyleSheet(box_mark);
    sound_muted_check->setStyleSheet(box_mark);
    for (QWidget *control :
         {static_cast<QWidget *>(preview_button), static_cast<QWidget *>(targetDateTime_edit),
          static_cast<QWidget *>(is_show_BigWindow_check), static_cast<QWidget *>(hold_in_fullscreen_check),
          static_cast<QWidget *>(reminder_all_screens_check), static_cast<QWidget *>(is_show_SmallWindow_check),
          static_cast<QWidget *>(sound_muted_check), static_cast<QWidget *>(test_sound_button)})
        control->setFont(font);
    about_line->setFont(font);

    // Size C: captions, edits, the combo box, spin boxes and radio buttons.
    font.setPixelSize(m.control_font);
    for (QWidget *control : {static_cast<QWidget *>(SmallWindow_text_caption),
                             static_cast<QWidget *>(BigWindow_text_caption),
                             static_cast<QWidget *>(BigWindow_small_text_caption),
                             static_cast<QWidget *>(targetDateTime_caption),
                             static_cast<QWidget *>(SmallWindow_text_edit),
                             static_cast<QWidget *>(BigWindow_text_edit),
                             static_cast<QWidget *>(BigWindow_small_text_edit),
                             static_cast<QWidget *>(language_combo),
                             static_cast<QWidget *>(countdown_sound_days_spin),
                             static_cast<QWidget *>(heartbeat_sound_days_spin),
                             static_cast<QWidget *>(block_show_times_spin),
                             static_cast<QWidget *>(SmallWindow_height_spin),
                             static_cast<QWidget *>(border_radius_spin),
                             static_cast<QWidget *>(sound_volume_spin),
                             static_cast<QWidget *>(SmallWindow_screen_caption),
                             static_cast<QWidget *>(SmallWindow_screen_combo),
                             static_cast<QWidget *>(timelist_list),
                             static_cast<QWidget *>(time_edit),
                             static_cast<QWidget *>(add_time_button),
                             static_cast<QWidget *>(change_time_button),
                             static_cast<QWidget *>(remove_time_button),
                             static_cast<QWidget *>(next_reminder_label)})
        control->setFont(font);
    const QString round_mark = indicator_style_sheet(Indicator::Round, m.control_font);
    for (QRadioButton *radio :
         {on_top_radio, on_bottom_radio, position_left_radio, position_centre_radio, position_right_radio}) {
        radio->setFont(font);
        radio->setStyleSheet(round_mark);
    }
}

void Vorlix2::layout_settings_page()
{
    const int w = screen_rect.width();
    const int h = screen_rect.height();
    const int y0 = settings_metrics(screen_rect.size()).first_row_y;

    // Text group.
    QGroupBox *t = text_group;
    place_caption_row(SmallWindow_text_caption, SmallWindow_text_edit, 0, y0, t->width());
    place_caption_row(BigWindow_text_caption, BigWindow_text_edit, SmallWindow_text_caption->x(),
                      SmallWindow_text_caption->y() + SmallWindow_text_caption->height(), t->width());
    place_caption_row(BigWindow_small_text_caption, BigWindow_small_text_edit, BigWindow_text_caption->x(),
                      BigWindow_text_edit->y() + BigWindow_text_edit->height(), t->width());
    place_caption_row(targetDateTime_caption, targetDateTime_edit, BigWindow_small_text_caption->x(),
                      BigWindow_small_text_edit->y() + BigWindow_small_text_edit->height(), t->width());
    place(language_combo, targetDateTime_caption->x(), targetDateTime_caption->y() + targetDateTime_caption->height(),
          t->width());
    t->resize(t->width(), language_combo->y() + language_combo->height());

    // Reminder group.
    QGroupBox *r = reminder_group;
    place(is_show_BigWindow_check, 0, y0, r->width());
    place_below(hold_in_fullscreen_check, is_show_BigWindow_check, r->width());
    place_below(reminder_all_screens_check, hold_in_fullscreen_check, r->width());
    place_below(countdown_sound_days_spin, reminder_all_screens_check, r->width());
    place_below(heartbeat_sound_days_spin, countdown_sound_days_spin, r->width());
    place_below(block_show_times_spin, heartbeat_sound_days_spin, r->width());
    // Volume, mute and the test button share one row.
    place_below(sound_volume_spin, block_show_times_spin, r->width() / 2);
    place(sound_muted_check, r->width() / 2, sound_volume_spin->y(), r->width() / 4);
    place(test_sound_button, r->width() / 2 + r->width() / 4, sound_volume_spin->y(), r->width() - r->width() * 3 / 4);
    const int sound_row_height =
        qMax(sound_volume_spin->height(), qMax(sound_muted_check->height(), test_sound_button->height()));
    for (QWidget *control : {static_cast<QWidget *>(sound_volume_spin), static_cast<QWidget *>(sound_muted_check),
                             static_cast<QWidget *>(test_sound_button)})
        control->resize(control->width(), sound_row_height);
    place_below(preview_button, sound_volume_spin, r->width());
    r->resize(r->width(), preview_button->y() + preview_button->height());
    r->move(static_cast<int>(t->x() + t->width() + w * 0.1), t->y());

    // Bar group; the two layer buttons share one row.
    QGroupBox *b = bar_group;
    place(is_show_SmallWindow_check, 0, y0, b->width());
    place(on_top_radio, is_show_SmallWindow_check->x(),
          is_show_SmallWindow_check->y() + is_show_SmallWindow_check->height(), b->width() / 2);
    place(on_bottom_radio, b->width() / 2, on_top_radio->y(), b->width() / 2);
    place_below(position_left_radio, on_top_radio, b->width());
    place_below(position_centre_radio, position_left_radio, b->width());
    place_below(position_right_radio, position_centre_radio, b->width());
    // The bar's screen: its caption, and the list filling the rest of the row.
    SmallWindow_screen_combo->adjustSize();
    SmallWindow_screen_caption->adjustSize();
    // Half a character's room before the list.
    SmallWindow_screen_caption->setGeometry(0, position_right_radio->y() + position_right_radio->height(),
                                            SmallWindow_screen_caption->width() +
                                                SmallWindow_screen_caption->font().pixelSize() / 2,
                                            SmallWindow_screen_combo->height());
    SmallWindow_screen_combo->setGeometry(SmallWindow_screen_caption->width(), SmallWindow_screen_caption->y(),
                                          b->width() - SmallWindow_screen_caption->width(),
                                          SmallWindow_screen_combo->height());
    place_below(SmallWindow_height_spin, SmallWindow_screen_combo, b->width());
    SmallWindow_height_spin->move(0, SmallWindow_height_spin->y());
    place_below(border_radius_spin, SmallWindow_height_spin, b->width());
    b->resize(b->width(), border_radius_spin->y() + border_radius_spin->height());
    b->move(t->x(), static_cast<int>(t->y() + t->height() + h * 0.1));
    // The About line closes the left column, as wide as its groups.
    about_line->place(b->x(), b->y() + b->height() + y0, b->width());

    // The reminder times beside the bar group, level with it, or lower when
    // the reminder group reaches further down.
    QGroupBox *e = times_group;
    e->resize(r->width(), e->height());
    layout_timelist_editor();
    e->move(r->x(), qMax(b->y(), r->y() + r->height() + y0));

    // The close button sits under the reminder times, centred on the column.
    close_settings_button->adjustSize();
    close_settings_button->move((r->width() - close_settings_button->width()) / 2 + r->x(), e->y() + e->height() + y0);
    settings_page->resize(r->x() + r->width(), qMax(about_line->y() + about_line->height(),
                                                    close_settings_button->y() + close_settings_button->height()));
    settings_page->move((w - settings_page->width()) / 2, (h - settings_page->height()) / 2);
    order_settings_tab_chain();
}
