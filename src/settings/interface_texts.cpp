#include "app/vorlix2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>

// Puts the current translation of every persistent text on its widget. Texts
// only: the pages take their new sizes at their next layout.
void Vorlix2::retranslate()
{
    // The time left joins the tooltip at the next tick.
    tray_tooltip = tr("Vorlix");
    tray_tooltip_valid = false;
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

    remaining_label->setText(tr("还剩"));
    days_unit_label->setText(tr("天", "Fullscreen Reminder"));

    text_group->setTitle(tr("文本和时间"));
    reminder_group->setTitle(tr("全屏提醒"));
    bar_group->setTitle(tr("悬浮条设置"));

    SmallWindow_text_caption->setText(tr("悬浮条文本："));
    SmallWindow_text_edit->setPlaceholderText(tr("悬浮条文本"));
    BigWindow_text_caption->setText(tr("全屏提醒文本："));
    BigWindow_text_edit->setPlaceholderText(tr("全屏提醒文本"));
    BigWindow_small_text_caption->setText(tr("全屏提醒小文本："));
    BigWindow_small_text_edit->setPlaceholderText(tr("全屏提醒小文本"));
    targetDateTime_caption->setText(tr("目标时间："));

    preview_button->setText(tr("预览"));
    is_show_BigWindow_check->setText(tr("播报全屏提醒"));
    hold_in_fullscreen_check->setText(tr("全屏工作时暂缓提醒"));
    // As rich text, so that the tooltip wraps its long line.
    hold_in_fullscreen_check->setToolTip(
        QStringLiteral("<p>") +
        tr("另一个程序全屏运行时（演示、视频、游戏），到时的提醒先等待，全屏结束后再显示；"
           "若全屏超过10分钟，这次提醒就取消。")
            .toHtmlEscaped() +
        QStringLiteral("</p>"));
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

    countdown_sound_days_spin->setPrefix(tr("剩余天数≤ "));
    countdown_sound_days_spin->setSuffix(tr(" 天时播放倒计时提醒音"));
    heartbeat_sound_days_spin->setPrefix(tr("剩余天数≤ "));
    heartbeat_sound_days_spin->setSuffix(tr(" 天时播放心跳提醒音"));
    block_show_times_spin->setPrefix(tr("提醒音播放次数和方块闪烁次数："));
    block_show_times_spin->setSuffix(tr(" 次"));
    SmallWindow_height_spin->setPrefix(tr("悬浮条高度："));
    SmallWindow_height_spin->setSuffix(tr(" 像素"));
    border_radius_spin->setPrefix(tr("悬浮条圆角半径："));
    border_radius_spin->setSuffix(tr(" 像素"));

    on_top_radio->setText(tr("悬浮条置顶"));
    on_bottom_radio->setText(tr("悬浮条置底"));
    position_left_radio->setText(tr("悬浮条位于左上"));
    position_centre_radio->setText(tr("悬浮条位于中上"));
    position_right_radio->setText(tr("悬浮条位于右上"));

    close_settings_button->setText(tr("关闭设置"));

    sound_volume_spin->setPrefix(tr("提醒音音量："));
    sound_volume_spin->setSuffix(tr(" %"));
    sound_muted_check->setText(tr("静音"));
    test_sound_button->setText(tr("试听"));

    times_group->setTitle(tr("提醒时间"));
    add_time_button->setText(tr("添加"));
    change_time_button->setText(tr("修改"));
    remove_time_button->setText(tr("删除"));
    update_next_reminder_label();
}
