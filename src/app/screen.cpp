#include "app/vorlix2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSpinBox>

#include "countdown/countdown_math.h"
#include "settings/settings_math.h"

// The primary screen changed (a projector became primary): follow its
// geometry from now on instead of the old screen's.
void Vorlix2::watch_primary_screen(QScreen *screen)
{
    disconnect(primary_screen_connection);
    if (!screen)
        return; // no screen left; the next one to become primary is announced again
    primary_screen_connection =
        connect(screen, &QScreen::geometryChanged, this, [this](const QRect &rect) { apply_screen_rect(rect); });
    apply_screen_rect(screen->geometry());
}

// Everything sized from the screen at construction is sized again: the bar's
// place, the full-screen window with its backdrop, blocks and red panel, the
// sweep's path, the fonts and widths of both pages, and the pages on screen.
void Vorlix2::apply_screen_rect(const QRect &rect)
{
    if (rect.isEmpty() || rect == screen_rect)
        return;
    const int old_w = screen_rect.width();
    screen_rect = rect;
    const int w = rect.width();
    const int h = rect.height();

    // The bar: its cached layout names no screen, so drop it.
    bar_layout_key.clear();
    if (is_show_SmallWindow)
        update_SmallWindow();

    BigWindow->setGeometry(screen_rect);
    dismiss_button->setGeometry(QRect(QPoint(0, 0), screen_rect.size()));
    backdrop_label->setGeometry(0, 0, w, h);
    for (int i = 0; i < blocks.size(); ++i)
        blocks.at(i)->setGeometry(block_rect(i, screen_rect.size()));
    if (welcome_label) {
        welcome_label->resize(w, h);
        if (welcome_button)
            welcome_button->setGeometry(screen_fraction(w, 0.45), screen_fraction(h, 0.6), screen_fraction(w, 0.1),
                                        screen_fraction(h, 0.1));
    }

    // The panel's path, in the window's own coordinates. A panel at rest stays
    // where its last sweep left it, at either side of the screen.
    sweep_in->setStartValue(QPoint(-w, 0));
    sweep_in->setEndValue(QPoint(0, 0));
    sweep_out->setStartValue(QPoint(0, 0));
    sweep_out->setEndValue(QPoint(w, 0));
    sweep_label->resize(w, h);
    if (sweep_sequence->state() != QAbstractAnimation::Running) {
        if (sweep_label->x() == old_w)
            sweep_label->move(w, 0);
        else if (sweep_label->x() == -old_w)
            sweep_label->move(-w, 0);
    }

    // The countdown page: the red bar keeps the size it was made with, an
    // empty "还剩" label's height in the main text's font, now of the new screen.
    {
        QLabel probe(countdown_page);
        probe.hide();
        font.setPixelSize(countdown_font_sizes(h, 1.0).text);
        probe.setFont(font);
        probe.setStyleSheet(remaining_label->styleSheet());
        probe.adjustSize();
        red_bar->resize(screen_fraction(w, 0.01), probe.height());
    }
    if (!countdown_page->isHidden()) {
        layout_countdown_page(1.0);
        centre_countdown_page();
    }

    // The settings page: group widths, fonts and frames come from the screen.
    const SettingsMetrics m = settings_metrics(screen_rect.size());
    font.setPixelSize(m.group_font);
    const struct
    {
        QGroupBox *group;
        SettingsGroup kind;
    } groups[] = {
        {text_group, SettingsGroup::Text}, {reminder_group, SettingsGroup::Reminder}, {bar_group, SettingsGroup::Bar}};
    for (const auto &g : groups) {
        g.group->resize(m.group_width, g.group->height());
        g.group->setFont(font);
        g.group->setStyleSheet(group_style_sheet(m.frame, g.kind));
    }
    preview_button->setFont(font);
    targetDateTime_edit->setFont(font);
    is_show_BigWindow_check->setFont(font);
    is_show_SmallWindow_check->setFont(font);
    const QString box_mark = indicator_style_sheet(Indicator::Box, m.group_font);
    is_show_BigWindow_check->setStyleSheet(box_mark);
    is_show_SmallWindow_check->setStyleSheet(box_mark);

    font.setPixelSize(m.control_font);
    const QList<QWidget *> controls{SmallWindow_text_caption,  BigWindow_text_caption, BigWindow_small_text_caption,
                                    targetDateTime_caption,    SmallWindow_text_edit,  BigWindow_text_edit,
                                    BigWindow_small_text_edit, language_combo,         countdown_sound_days_spin,
                                    heartbeat_sound_days_spin, block_show_times_spin,  SmallWindow_height_spin,
                                    border_radius_spin};
    for (QWidget *control : controls)
        control->setFont(font);
    const QString round_mark = indicator_style_sheet(Indicator::Round, m.control_font);
    for (QRadioButton *radio :
         {on_top_radio, on_bottom_radio, position_left_radio, position_centre_radio, position_right_radio}) {
        radio->setFont(font);
        radio->setStyleSheet(round_mark);
    }
    if (!settings_page->isHidden())
        layout_settings_page();
}
