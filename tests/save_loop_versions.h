// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The configurations that the two save-loop processes of tst_two_processes
// write: process A and process B each save complete versions of their own,
// numbered, so that any file on disk tells whose save it is and whether it is
// whole.

#include <QStringList>
#include <QTime>

#include "app/vorlix2.h"

// Puts version `index` of process `tag` ('A' or 'B') into the members that a
// save writes, and the time list with them.
inline void apply_save_loop_version(Vorlix2 &w, char tag, int index)
{
    const bool a = tag == 'A';
    const QString text = QStringLiteral("%1-%2").arg(QLatin1Char(tag)).arg(index);
    w.is_show_BigWindow = false;
    w.is_show_SmallWindow = a;
    w.SmallWindow_on_top = !a;
    w.border_radius = a ? 3 : 7;
    w.block_show_times = a ? 2 : 5;
    w.targetDateTime = a ? QDateTime(QDate(2031, 1, 1), QTime(8, 0)) : QDateTime(QDate(2032, 2, 2), QTime(9, 30));
    w.SmallWindow_text = text;
    w.SmallWindow_position = a ? 0 : 2;
    w.SmallWindow_height = a ? 40 : 60;
    w.BigWindow_text = text;
    w.BigWindow_small_text = text + QStringLiteral(" small");
    w.remaining_days_to_play_countdown_sound = a ? 11 : 22;
    w.remaining_days_to_play_heartbeat_sound = a ? 5 : 9;
    w.update_interval = a ? 700 : 900;
    w.LanguageCodeList = a ? QStringList{QStringLiteral("zh-CN"), QStringLiteral("en")}
                           : QStringList{QStringLiteral("zh-CN"), QStringLiteral("ja"), QStringLiteral("en")};
    w.LanguageNameList =
        a ? QStringList{QStringLiteral("简体中文（中国大陆）"), QStringLiteral("English")}
          : QStringList{QStringLiteral("简体中文（中国大陆）"), QStringLiteral("日本語"), QStringLiteral("English")};
    w.language = a ? QStringLiteral("zh-CN") : QStringLiteral("ja");
    w.timelist = a ? QList<QTime>{QTime(7, 0), QTime(12, 0)} : QList<QTime>{QTime(6, 30), QTime(13, 15), QTime(20, 0)};
}
