// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>

#include "settings/about_line.h"

// Puts the current translation of every persistent text on its widget. Texts
// only: the pages take their new sizes at their next layout.
void Vorlix2::retranslate()
{
    // The time left joins the tooltip at the next tick.
    tray_tooltip = tr("Vorlix");
    tray_tooltip_valid = false;
    if (tray_icon)
        tray_icon->setToolTip(tray_tooltip);
    settings_action->setText(tr("设置"));
    refresh_action->setText(tr("刷新"));
    autostart_action->setText(tr("开机启动"));
    quiet_menu->setTitle(tr("暂停提醒"));
    quiet_half_hour_action->setText(tr("30 分钟"));
    quiet_hour_action->setText(tr("1 小时"));
    quiet_tomorrow_action->setText(tr("直到明天"));
    resume_action->setText(tr("恢复提醒"));
    update_quiet_menu();
    quit_action->setText(tr("退出"));
    // What the administrator does not allow says so in every language, page
    // or no page (app/lock.cpp).
    update_locked_actions();

    countdown_language_changed();
    set_countdown_texts();
    // The page's whole window takes a click, also for screen readers.
    dismiss_button->setAccessibleName(tr("关闭提醒"));
    dismiss_button->setAccessibleDescription(tr("点击页面任意处即可关闭提醒"));

    if (!settings_content)
        return; // the page takes its texts as it is built
    retranslate_settings_page();
    // Longer or shorter texts on a page on screen take their room at once.
    if (settings_page->isVisible())
        layout_settings_page();
}

// The settings page's texts, names and descriptions.
void Vorlix2::retranslate_settings_page()
{
    retranslate_countdowns_editor();
    text_group->setTitle(tr("文本和时间"));
    reminder_group->setTitle(tr("全屏提醒"));
    bar_group->setTitle(tr("悬浮条设置"));

    // Screen readers name a control by what it sets, not by its group's
    // title, which Qt gives a control without a name of its own; the
    // description adds what the name leaves out (units, ranges, keys).
    SmallWindow_text_caption->setText(tr("悬浮条文本："));
    SmallWindow_text_edit->setPlaceholderText(tr("悬浮条文本"));
    SmallWindow_text_edit->setAccessibleName(tr("悬浮条文本"));
    SmallWindow_text_edit->setAccessibleDescription(tr("悬浮条上剩余时间前面的文字"));
    BigWindow_text_caption->setText(tr("全屏提醒文本："));
    BigWindow_text_edit->setPlaceholderText(tr("全屏提醒文本"));
    BigWindow_text_edit->setAccessibleName(tr("全屏提醒文本"));
    BigWindow_text_edit->setAccessibleDescription(tr("全屏提醒中剩余天数上方的文字"));
    BigWindow_small_text_caption->setText(tr("全屏提醒小文本："));
    BigWindow_small_text_edit->setPlaceholderText(tr("全屏提醒小文本"));
    BigWindow_small_text_edit->setAccessibleName(tr("全屏提醒小文本"));
    BigWindow_small_text_edit->setAccessibleDescription(tr("全屏提醒中红色天数下方的小字，后接天数和 DAYS"));
    targetDateTime_caption->setText(tr("目标时间："));
    targetDateTime_edit->setAccessibleName(tr("目标时间"));
    targetDateTime_edit->setAccessibleDescription(tr("倒计时的终点，格式：年-月-日 时:分:秒"));
    language_combo->setAccessibleName(tr("界面语言"));
    language_caption->setText(tr("界面语言"));

    preview_button->setText(tr("预览"));
    preview_button->setAccessibleName(tr("预览全屏提醒"));
    preview_button->setAccessibleDescription(tr("立即显示一次全屏提醒"));
    is_show_BigWindow_check->setText(tr("播报全屏提醒"));
    hold_in_fullscreen_check->setText(tr("全屏工作时暂缓提醒"));
    const QString hold_explained = tr("另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；"
                                      "若全屏超过10分钟，这次提醒就取消。");
    // As rich text, so that the tooltip wraps its long line.
    hold_in_fullscreen_check->setToolTip(QStringLiteral("<p>") + hold_explained.toHtmlEscaped() +
                                         QStringLiteral("</p>"));
    hold_in_fullscreen_check->setAccessibleDescription(hold_explained);
    is_show_SmallWindow_check->setText(tr("显示悬浮条"));
    reminder_all_screens_check->setText(tr("全屏提醒显示在所有屏幕"));
    reminder_all_screens_check->setAccessibleName(tr("全屏提醒显示在所有屏幕"));
    reminder_all_screens_check->setAccessibleDescription(
        tr("开启时，每个已连接的屏幕都同时显示全屏提醒；关闭时只在主屏幕显示。"));
    SmallWindow_screen_caption->setText(tr("悬浮条所在屏幕"));
    SmallWindow_screen_combo->setAccessibleName(tr("悬浮条所在屏幕"));
    SmallWindow_screen_combo->setAccessibleDescription(
        tr("悬浮条显示在所选屏幕的上边缘；该屏幕未连接时显示在主屏幕上。"));
    fill_bar_screen_combo();

    const QString days_explained = tr("单位：天，可为负数");
    countdown_sound_days_spin->setPrefix(tr("剩余天数≤ "));
    countdown_sound_days_spin->setSuffix(tr(" 天时播放倒计时提醒音"));
    countdown_sound_days_spin->setAccessibleName(tr("剩余天数不超过此值时播放倒计时提醒音"));
    countdown_sound_days_spin->setAccessibleDescription(days_explained);
    heartbeat_sound_days_spin->setPrefix(tr("剩余天数≤ "));
    heartbeat_sound_days_spin->setSuffix(tr(" 天时播放心跳提醒音"));
    heartbeat_sound_days_spin->setAccessibleName(tr("剩余天数不超过此值时播放心跳提醒音"));
    heartbeat_sound_days_spin->setAccessibleDescription(days_explained);
    block_show_times_spin->setPrefix(tr("提醒音播放次数和方块闪烁次数："));
    block_show_times_spin->setSuffix(tr(" 次"));
    block_show_times_spin->setAccessibleName(tr("提醒音播放次数和方块闪烁次数"));
    block_show_times_spin->setAccessibleDescription(tr("0 到 65535 次"));
    SmallWindow_height_spin->setPrefix(tr("悬浮条高度："));
    SmallWindow_height_spin->setSuffix(tr(" 像素"));
    SmallWindow_height_spin->setAccessibleName(tr("悬浮条高度"));
    update_bar_size_ranges(); // the height's description names its range
    border_radius_spin->setPrefix(tr("悬浮条圆角半径："));
    border_radius_spin->setSuffix(tr(" 像素"));
    border_radius_spin->setAccessibleName(tr("悬浮条圆角半径"));
    border_radius_spin->setAccessibleDescription(tr("0 到悬浮条高度的一半，单位：像素"));

    on_top_radio->setText(tr("悬浮条置顶"));
    on_bottom_radio->setText(tr("悬浮条置底"));
    position_left_radio->setText(tr("悬浮条位于左上"));
    position_centre_radio->setText(tr("悬浮条位于中上"));
    position_right_radio->setText(tr("悬浮条位于右上"));

    close_settings_button->setText(tr("关闭设置"));
    close_settings_button->setAccessibleDescription(tr("也可按 Esc 键"));

    sound_volume_spin->setPrefix(tr("提醒音音量："));
    sound_volume_spin->setSuffix(tr(" %"));
    sound_volume_spin->setAccessibleName(tr("提醒音音量"));
    sound_volume_spin->setAccessibleDescription(tr("0 到 100 %"));
    sound_muted_check->setText(tr("静音"));
    sound_muted_check->setAccessibleName(tr("提醒音静音"));
    test_sound_button->setText(tr("试听"));
    test_sound_button->setAccessibleName(tr("试听提醒音"));
    test_sound_button->setAccessibleDescription(tr("以当前音量播放一次倒计时提醒音"));

    times_group->setTitle(tr("提醒时间"));
    timelist_list->setAccessibleName(tr("提醒时间列表"));
    timelist_list->setAccessibleDescription(tr("每天在这些时间显示全屏提醒；按 Delete 删除所选时间"));
    time_edit->setAccessibleName(tr("要添加或修改的时间"));
    time_edit->setAccessibleDescription(tr("格式：时:分:秒；按回车添加"));
    add_time_button->setText(tr("添加"));
    add_time_button->setAccessibleName(tr("添加提醒时间"));
    change_time_button->setText(tr("修改"));
    change_time_button->setAccessibleName(tr("修改所选提醒时间"));
    remove_time_button->setText(tr("删除"));
    remove_time_button->setAccessibleName(tr("删除所选提醒时间"));
    update_next_reminder_label();
    about_line->retranslate();
    retranslate_lock_controls();
    // What the administrator does not allow, and the controls the
    // administrator set, say so (app/lock.cpp, persistence/policy.cpp).
    update_locked_actions();
}
