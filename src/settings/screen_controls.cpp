// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "countdown/bar_layout.h"

// The reminder on every screen, in the reminder group, and the bar's screen,
// in the bar group.
void Vorlix2::create_screen_controls()
{
    reminder_all_screens_check = new QCheckBox(reminder_group);

    SmallWindow_screen_caption = new QLabel(bar_group);
    // White on the dark page, as the group's buttons; grey while the bar is off.
    SmallWindow_screen_caption->setStyleSheet(QStringLiteral("QLabel {color: white;} QLabel:disabled {color: gray;}"));
    SmallWindow_screen_combo = new QComboBox(bar_group);
    SmallWindow_screen_combo->setEditable(false);
    SmallWindow_screen_caption->setBuddy(SmallWindow_screen_combo);

    // After the full-screen check boxes; after the bar's position.
    setTabOrder(hold_in_fullscreen_check, reminder_all_screens_check);
    setTabOrder(reminder_all_screens_check, countdown_sound_days_spin);
    setTabOrder(position_right_radio, SmallWindow_screen_combo);
    setTabOrder(SmallWindow_screen_combo, SmallWindow_height_spin);
}

// The list as the screens are now, on the chosen screen. Filling it is no
// choice of the user's: nothing is saved.
void Vorlix2::fill_bar_screen_combo()
{
    if (!SmallWindow_screen_combo)
        return;
    const QSignalBlocker quiet(SmallWindow_screen_combo);
    SmallWindow_screen_combo->clear();
    const ScreenChoiceTexts texts{tr("主屏幕"), tr("%1（%2×%3）"), tr("%1（未连接）")};
    const QList<ScreenChoice> choices = bar_screen_choices(SmallWindow_screen, screen_places(), texts);
    for (const ScreenChoice &choice : choices)
        SmallWindow_screen_combo->addItem(choice.text, choice.name);
    SmallWindow_screen_combo->setCurrentIndex(SmallWindow_screen_combo->findData(SmallWindow_screen));
}

void Vorlix2::choose_bar_screen()
{
    const int index = SmallWindow_screen_combo->currentIndex();
    if (index < 0)
        return;
    SmallWindow_screen = SmallWindow_screen_combo->itemData(index).toString();
    // A screen no longer connected drops out of the list once another is chosen.
    fill_bar_screen_combo();
    // The height's bounds are the new screen's.
    apply_bar_height();
    update_bar_size_ranges();
    if (is_show_SmallWindow)
        update_SmallWindow();
    save_config();
}

void Vorlix2::choose_reminder_all_screens()
{
    reminder_all_screens = reminder_all_screens_check->isChecked();
    follow_reminder_all_screens();
    save_config();
}

// Off, the companions are of no more use: their windows go.
void Vorlix2::follow_reminder_all_screens()
{
    if (!reminder_all_screens) {
        while (!companions.isEmpty())
            drop_companion(int(companions.size()) - 1);
    }
    sync_companions();
}
