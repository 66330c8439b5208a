// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>
#include <memory>
#include <vector>

#include "app/start_up_stages.h"
#include "persistence/config_keys.h"
#include "settings/about_line.h"
#include "settings/settings_math.h"

namespace {

QSpinBox *new_spin(QWidget *parent, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    return spin;
}

// A row of a group: the widgets side by side, with their stretch factors,
// each as tall as the row, so that they line up (and Tab, which follows the
// page as it is read, goes along the row).
QHBoxLayout *row_of(std::initializer_list<std::pair<QWidget *, int>> widgets)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[widget, stretch] : widgets) {
        widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        row->addWidget(widget, stretch);
    }
    return row;
}

// The layouts of `root` and of every widget in it, top down, at once: a
// hidden page gets its geometry only as it shows, and the keyboard's order
// (and the tests) read the places before.
void lay_out_now(QWidget *root)
{
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    for (QWidget *widget : std::as_const(widgets)) {
        if (QLayout *layout = widget->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

// Room for the title above the first row: with the group's style sheet the
// title stands at the top of the frame's margin, which is lower than the
// title's font.
void fit_layout_under_title(QGroupBox *group, int spacing)
{
    group->ensurePolished();
    const int title_bottom = QFontMetrics(group->font()).height();
    const int below_title = qMax(0, title_bottom - group->contentsRect().top());
    group->layout()->setContentsMargins(spacing, below_title + spacing, spacing, spacing);
}

// The room a part of the page asks for: its size hint, but its least width
// where the layout ignores its hint's (a part that shortens its text).
QSize part_size(const QWidget *part)
{
    QSize size = part->sizeHint().expandedTo(part->minimumSizeHint());
    if (part->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        size.setWidth(part->minimumSizeHint().width());
    return size;
}

// Signals of the controls held back while the members are shown in them: a
// control shown a value is no choice of the user's.
class QuietControls
{
public:
    explicit QuietControls(const QList<QObject *> &objects)
    {
        for (QObject *object : objects)
            blockers.push_back(std::make_unique<QSignalBlocker>(object));
    }

private:
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
};

} // namespace

// Built once, the first time the page is wanted (or at start for the tests,
// see start_up_stages.h): the controls start from the members, which the
// loads have kept up to date, and are connected to their handlers only then.
void Vorlix2::ensure_settings_page()
{
    if (settings_content)
        return;
    create_settings_page();
    fill_language_combo();
    retranslate_settings_page();
    show_settings_values();
    apply_settings_metrics(0);
    connect_handlers();
    connect(qApp, &QApplication::focusChanged, this, &Vorlix2::keep_focus_in_view);
    start_up_stage_done("settings page built");
}

// Every control with its parent, value and range, the groups' own layouts,
// and the page's list of parts. Fonts and the arrangement of the parts come
// with layout_settings_page.
void Vorlix2::create_settings_page()
{
    // The page scrolls where even one column of its groups does not fit the
    // screen; the scroll area is otherwise invisible (no frame, no
    // background, no stop for the keyboard).
    auto *page_layout = new QVBoxLayout(settings_page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    settings_scroll = new QScrollArea(settings_page);
    settings_scroll->setFrameShape(QFrame::NoFrame);
    settings_scroll->setFocusPolicy(Qt::NoFocus);
    settings_scroll->setWidgetResizable(true);
    settings_scroll->viewport()->setAutoFillBackground(false);
    settings_content = new QWidget;
    settings_scroll->setWidget(settings_content);
    // Set after setWidget, which turns it on.
    settings_content->setAutoFillBackground(false);
    page_layout->addWidget(settings_scroll);

    text_group = new QGroupBox(settings_content);
    reminder_group = new QGroupBox(settings_content);
    bar_group = new QGroupBox(settings_content);

    layer_buttons = new QButtonGroup(bar_group);
    layer_buttons->setExclusive(true);
    position_buttons = new QButtonGroup(bar_group);
    position_buttons->setExclusive(true);

    for (QLabel **caption :
         {&SmallWindow_text_caption, &BigWindow_text_caption, &BigWindow_small_text_caption, &targetDateTime_caption}) {
        *caption = new QLabel(text_group);
    }

    preview_button = new QPushButton(reminder_group);
    close_settings_button = new QPushButton(settings_content);

    SmallWindow_text_edit = new QLineEdit(text_group);
    BigWindow_text_edit = new QLineEdit(text_group);
    BigWindow_small_text_edit = new QLineEdit(text_group);

    targetDateTime_edit = new QDateTimeEdit(text_group);
    targetDateTime_edit->setCalendarPopup(true);
    targetDateTime_edit->setDisplayFormat(config_date_time_format());
    // The years whose seconds are counted right, to the last one "yyyy" writes.
    targetDateTime_edit->setDateTimeRange(earliest_target(), latest_target());

    is_show_BigWindow_check = new QCheckBox(reminder_group);
    hold_in_fullscreen_check = new QCheckBox(reminder_group);
    is_show_SmallWindow_check = new QCheckBox(bar_group);

    language_combo = new QComboBox(text_group);
    language_combo->setEditable(false);
    language_caption = new QLabel(text_group);
    language_caption->setBuddy(language_combo);
    language_caption->hide();

    constexpr int int_min = std::numeric_limits<int>::min();
    constexpr int int_max = std::numeric_limits<int>::max();
    countdown_sound_days_spin = new_spin(reminder_group, int_min, int_max);
    heartbeat_sound_days_spin = new_spin(reminder_group, int_min, int_max);
    block_show_times_spin = new_spin(reminder_group, 0, 65535);
    // Their ranges follow the bar's screen and height (update_bar_size_ranges).
    SmallWindow_height_spin = new_spin(bar_group, bar_min_height(), bar_max_height());
    border_radius_spin = new_spin(bar_group, 0, bar_height() / 2);

    // The layer buttons join their group before the position buttons exist, so
    // Qt's automatic exclusivity among sibling radio buttons never unchecks one.
    on_top_radio = new QRadioButton(bar_group);
    on_bottom_radio = new QRadioButton(bar_group);
    for (QRadioButton *radio : {on_top_radio, on_bottom_radio}) {
        layer_buttons->addButton(radio);
    }

    position_left_radio = new QRadioButton(bar_group);
    position_centre_radio = new QRadioButton(bar_group);
    position_right_radio = new QRadioButton(bar_group);
    for (QRadioButton *radio : {position_left_radio, position_centre_radio, position_right_radio}) {
        position_buttons->addButton(radio);
    }

    create_sound_controls();
    create_screen_controls();
    create_timelist_editor();
    create_countdowns_editor();
    create_lock_controls(settings_content);
    create_about_line();

    // The groups' rows. Text and time: a caption beside each field, the
    // language chooser across the group.
    auto *text_rows = new QGridLayout(text_group);
    const QList<QPair<QLabel *, QWidget *>> caption_rows{
        {SmallWindow_text_caption, SmallWindow_text_edit},
        {BigWindow_text_caption, BigWindow_text_edit},
        {BigWindow_small_text_caption, BigWindow_small_text_edit},
        {targetDateTime_caption, targetDateTime_edit},
    };
    for (int row = 0; row < caption_rows.size(); ++row) {
        text_rows->addWidget(caption_rows.at(row).first, row, 0);
        text_rows->addWidget(caption_rows.at(row).second, row, 1);
    }
    text_rows->addWidget(language_combo, int(caption_rows.size()), 0, 1, 2);
    text_rows->setColumnStretch(1, 1);

    // The reminder: one control a row, and volume, mute and the test button
    // sharing one.
    auto *reminder_rows = new QVBoxLayout(reminder_group);
    for (QWidget *control :
         {static_cast<QWidget *>(is_show_BigWindow_check), static_cast<QWidget *>(hold_in_fullscreen_check),
          static_cast<QWidget *>(reminder_all_screens_check), static_cast<QWidget *>(countdown_sound_days_spin),
          static_cast<QWidget *>(heartbeat_sound_days_spin), static_cast<QWidget *>(block_show_times_spin)})
        reminder_rows->addWidget(control);
    reminder_rows->addLayout(row_of({{sound_volume_spin, 2}, {sound_muted_check, 1}, {test_sound_button, 1}}));
    reminder_rows->addWidget(preview_button);
    reminder_rows->addStretch();

    // The bar: the two layer buttons share a row, and the screen's caption
    // stands before its list.
    auto *bar_rows = new QVBoxLayout(bar_group);
    bar_rows->addWidget(is_show_SmallWindow_check);
    bar_rows->addLayout(row_of({{on_top_radio, 1}, {on_bottom_radio, 1}}));
    for (QWidget *control : {position_left_radio, position_centre_radio, position_right_radio})
        bar_rows->addWidget(control);
    bar_rows->addLayout(row_of({{SmallWindow_screen_caption, 0}, {SmallWindow_screen_combo, 1}}));
    bar_rows->addWidget(SmallWindow_height_spin);
    bar_rows->addWidget(border_radius_spin);
    bar_rows->addStretch();

    // The page's parts, in the order of a page of one column. On two
    // columns the left ones stack on the left, the right ones on the right;
    // the close button ends the right column.
    add_settings_part(text_group, SettingsColumn::Left);
    add_settings_part(reminder_group, SettingsColumn::Right);
    add_settings_part(bar_group, SettingsColumn::Left);
    // Every countdown, under the bar's settings.
    add_settings_part(countdowns_group, SettingsColumn::Left);
    add_settings_part(times_group, SettingsColumn::Right);
    add_settings_part(lock_group, SettingsColumn::Right);
    add_settings_part(close_settings_button, SettingsColumn::Right, Qt::AlignHCenter);
    // The About line at the page's foot, across both columns: it shortens
    // its folder to the room there is, and asks for none.
    about_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    add_settings_part(about_line, SettingsColumn::Across);

    let_return_press_buttons(settings_page);
}

// One more part of the page: a group that joins the list after the groups
// there are, in `column` of a page of two columns, before the close button
// (which ends the right column, and a page of one column); or a line across
// the page (SettingsColumn::Across), which joins the page's foot.
void Vorlix2::add_settings_part(QWidget *part, SettingsColumn column, Qt::Alignment alignment)
{
    if (part->parentWidget() != settings_content) {
        part->setParent(settings_content);
        part->show(); // a new parent hides a widget
    }
    qsizetype at = settings_parts.size();
    if (column != SettingsColumn::Across) {
        while (at > 0 && (settings_parts.at(at - 1).column == SettingsColumn::Across ||
                          settings_parts.at(at - 1).widget == close_settings_button))
            --at;
    }
    settings_parts.insert(at, {part, column, alignment});
}

// The members as the controls show them, as each row of the table of
// settings (persistence/config_keys.cpp) shows its own, with the controls'
// signals held: after a load, and once when the page is built.
void Vorlix2::show_settings_values()
{
    if (!settings_content)
        return;
    const QuietControls quiet({is_show_BigWindow_check,
                               hold_in_fullscreen_check,
                               reminder_all_screens_check,
                               is_show_SmallWindow_check,
                               sound_muted_check,
                               layer_buttons,
                               position_buttons,
                               on_top_radio,
                               on_bottom_radio,
                               position_left_radio,
                               position_centre_radio,
                               position_right_radio,
                               countdown_sound_days_spin,
                               heartbeat_sound_days_spin,
                               block_show_times_spin,
                               sound_volume_spin,
                               SmallWindow_height_spin,
                               border_radius_spin,
                               SmallWindow_text_edit,
                               BigWindow_text_edit,
                               BigWindow_small_text_edit,
                               targetDateTime_edit,
                               SmallWindow_rotate_check,
                               SmallWindow_days_only_check,
                               day_count_combo});
    for (const ConfigKey &key : config_keys_in_read_order())
        if (key.show)
            key.show(*this);
    update_bar_size_ranges();
    enable_reminder_controls(is_show_BigWindow);
    enable_bar_controls(is_show_SmallWindow);
    show_language_choices();
    refresh_timelist_editor();
    refresh_countdowns_editor();
    lock_held_controls();
}

// What a load applies of the members, whether or not the page is built: the
// bar's visibility, layer, height, radius and font, the reminder's text, the
// sounds' volume, the reminder on every screen. (A built page's handlers
// apply the same when the user changes a control.)
void Vorlix2::apply_loaded_settings(bool bar_was_enabled)
{
    if (!is_show_SmallWindow)
        set_bar_visible(false);
    else if (!bar_was_enabled)
        set_bar_visible(true);
    apply_bar_layer();
    apply_bar_height();
    reminder_text_loaded();
    apply_sound_volume();
    follow_reminder_all_screens();
}

// Fonts, frames, check marks and the rows' heights, at one step of the
// page's font sizes.
void Vorlix2::apply_settings_metrics(int font_step)
{
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), font_step);
    settings_font_step = font_step;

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
                  {times_group, SettingsGroup::Text},
                  {countdowns_group, SettingsGroup::Countdowns},

                  {lock_group, SettingsGroup::Text}};
    for (const auto &g : groups) {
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
    SmallWindow_rotate_check->setStyleSheet(box_mark);
    SmallWindow_days_only_check->setStyleSheet(box_mark);
    for (QWidget *control :
         {static_cast<QWidget *>(preview_button), static_cast<QWidget *>(targetDateTime_edit),
          static_cast<QWidget *>(is_show_BigWindow_check), static_cast<QWidget *>(hold_in_fullscreen_check),
          static_cast<QWidget *>(reminder_all_screens_check), static_cast<QWidget *>(is_show_SmallWindow_check),
          static_cast<QWidget *>(sound_muted_check), static_cast<QWidget *>(test_sound_button),
          static_cast<QWidget *>(countdown_target_edit), static_cast<QWidget *>(SmallWindow_rotate_check),
          static_cast<QWidget *>(SmallWindow_days_only_check)})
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
                             static_cast<QWidget *>(next_reminder_label),
                             static_cast<QWidget *>(countdowns_list),
                             static_cast<QWidget *>(countdown_target_caption),
                             static_cast<QWidget *>(countdown_bar_text_caption),
                             static_cast<QWidget *>(countdown_bar_text_edit),
                             static_cast<QWidget *>(countdown_reminder_text_caption),
                             static_cast<QWidget *>(countdown_reminder_text_edit),
                             static_cast<QWidget *>(countdown_small_text_caption),
                             static_cast<QWidget *>(countdown_small_text_edit),
                             static_cast<QWidget *>(add_countdown_button),
                             static_cast<QWidget *>(change_countdown_button),
                             static_cast<QWidget *>(remove_countdown_button),
                             static_cast<QWidget *>(day_count_caption),
                             static_cast<QWidget *>(day_count_combo),
                             static_cast<QWidget *>(lock_state_label),
                             static_cast<QWidget *>(new_password_caption),
                             static_cast<QWidget *>(new_password_edit),
                             static_cast<QWidget *>(repeat_password_caption),
                             static_cast<QWidget *>(repeat_password_edit),
                             static_cast<QWidget *>(set_password_button),
                             static_cast<QWidget *>(remove_password_button)})
        control->setFont(font);
    const QString round_mark = indicator_style_sheet(Indicator::Round, m.control_font);
    for (QRadioButton *radio :
         {on_top_radio, on_bottom_radio, position_left_radio, position_centre_radio, position_right_radio}) {
        radio->setFont(font);
        radio->setStyleSheet(round_mark);
    }

    // Rows: a caption row is 1/0.618 of its caption's height, and its field
    // as tall; the other rows take their controls' own heights.
    auto *text_rows = static_cast<QGridLayout *>(text_group->layout());
    text_rows->setHorizontalSpacing(0);
    text_rows->setVerticalSpacing(0);
    const QList<QPair<QLabel *, QWidget *>> caption_rows{
        {SmallWindow_text_caption, SmallWindow_text_edit},
        {BigWindow_text_caption, BigWindow_text_edit},
        {BigWindow_small_text_caption, BigWindow_small_text_edit},
        {targetDateTime_caption, targetDateTime_edit},
    };
    for (int row = 0; row < caption_rows.size(); ++row) {
        const int height = caption_row_height(caption_rows.at(row).first->sizeHint().height());
        text_rows->setRowMinimumHeight(row, height);
        caption_rows.at(row).second->setMinimumHeight(height);
    }
    for (QGroupBox *group : {reminder_group, bar_group}) {
        static_cast<QBoxLayout *>(group->layout())->setSpacing(0);
        for (QLayout *row : group->layout()->findChildren<QLayout *>())
            row->setSpacing(m.spacing);
    }
    layout_timelist_editor();
    layout_countdowns_editor();
    layout_lock_controls();
    for (QGroupBox *group : {text_group, reminder_group, bar_group, times_group, countdowns_group, lock_group})
        fit_layout_under_title(group, m.spacing);
}

// The parts into one or two columns of `settings_content`'s layout.
void Vorlix2::arrange_settings_parts(int columns, int gap)
{
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), settings_font_step);
    delete settings_content->layout();
    settings_columns = columns;
    if (columns == 2) {
        auto *grid = new QGridLayout(settings_content);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(m.group_gap);
        QVBoxLayout *stacks[2] = {new QVBoxLayout, new QVBoxLayout};
        int column_width[2] = {0, 0};
        int across_row = 1;
        for (const SettingsPagePart &part : std::as_const(settings_parts)) {
            if (part.column == SettingsColumn::Across) {
                grid->addWidget(part.widget, across_row++, 0, 1, 2, part.alignment);
                continue;
            }
            const int c = part.column == SettingsColumn::Right ? 1 : 0;
            stacks[c]->addWidget(part.widget, 0, part.alignment);
            column_width[c] = qMax(column_width[c], part_size(part.widget).width());
        }
        for (int c = 0; c < 2; ++c) {
            stacks[c]->setContentsMargins(0, 0, 0, 0);
            stacks[c]->setSpacing(m.group_gap);
            stacks[c]->addStretch();
            grid->addLayout(stacks[c], 0, c);
            grid->setColumnStretch(c, 1);
            grid->setColumnMinimumWidth(c, column_width[c]);
        }
    } else {
        auto *stack = new QVBoxLayout(settings_content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(m.group_gap);
        for (const SettingsPagePart &part : std::as_const(settings_parts))
            stack->addWidget(part.widget, 0, part.alignment);
        stack->addStretch();
    }
    settings_content->layout()->activate();
}

// The room the page may take: the screen less a margin on each side.
QSize Vorlix2::settings_available_size() const
{
    const int margin = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), 0).group_gap;
    return screen_rect.size() - QSize(2 * margin, 2 * margin);
}

// Two columns where they fit the screen, one where they do not (a portrait
// or a narrow screen takes one where that fits); smaller fonts, step by
// step, where neither fits; and where even the smallest do not fit, the
// page scrolls. Run before the page shows, and again when its texts or its
// screen change.
void Vorlix2::layout_settings_page()
{
    if (!settings_content)
        return;
    const QSize available = settings_available_size();
    QList<SettingsColumn> columns;
    for (const SettingsPagePart &part : std::as_const(settings_parts))
        columns.append(part.column);
    int page_columns = 0;
    int minimum_gap = 0;
    QSize two;
    for (int step = 0; step < settings_font_steps; ++step) {
        apply_settings_metrics(step);
        const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), step);
        minimum_gap = 2 * m.control_font;
        QList<QSize> sizes;
        for (const SettingsPagePart &part : std::as_const(settings_parts))
            sizes.append(part_size(part.widget));
        two = settings_arranged_size(sizes, columns, 2, m.group_gap, minimum_gap);
        const QSize one = settings_arranged_size(sizes, columns, 1, m.group_gap, minimum_gap);
        page_columns = settings_columns_that_fit(available, two, one);
        if (page_columns > 0)
            break;
    }
    const bool scrolls = page_columns == 0;
    if (scrolls)
        page_columns = settings_scrolling_columns(available, two);

    // The columns' own widths decide the gap between them.
    const int screen_width = screen_rect.width();
    const int gap = page_columns == 2
                        ? settings_column_gap(screen_width, available.width(), two.width() - minimum_gap, minimum_gap)
                        : 0;
    arrange_settings_parts(page_columns, gap);

    // The content never gets less than its parts need: the scroll area
    // scrolls instead.
    const QSize needed = settings_content->layout()->sizeHint().expandedTo(settings_content->layout()->minimumSize());
    settings_content->setMinimumSize(needed);
    const int bar = scrolls ? settings_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int width = scrolls ? qMin(available.width(), needed.width() + bar)
                              : settings_page_width(screen_width, available.width(), needed.width());
    const int height = scrolls ? available.height() : needed.height();
    settings_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    settings_scroll->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    settings_page->setGeometry((screen_rect.width() - width) / 2, (screen_rect.height() - height) / 2, width, height);
    // The content as the scroll area gives it room: its viewport's size,
    // never less than the parts need.
    const QSize viewport(width - (scrolls && needed.height() > height ? bar : 0),
                         height - (scrolls && needed.width() > width - bar ? bar : 0));
    settings_content->resize(needed.expandedTo(viewport));
    lay_out_now(settings_page);
    // The About line lays out its own parts (the folder shortened to its room).
    about_line->place(about_line->x(), about_line->y(), about_line->width());
    order_settings_tab_chain();
}

// On a page that scrolls, the control that takes the keyboard is scrolled
// into view.
void Vorlix2::keep_focus_in_view(QWidget *, QWidget *now)
{
    if (now && settings_content && settings_content->isAncestorOf(now))
        settings_scroll->ensureWidgetVisible(now, 0, 0);
}
