// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "countdown/bar_layout.h"
#include "countdown/countdowns.h"

// What the floating bar, the tray's tooltip and a reminder say of the
// countdowns, as pure functions of the countdowns, the clock and the words
// of the interface language.

// The words, in the interface language. Counts go through Qt's plural forms
// (one form in Chinese and Japanese, "1 day" and "2 days" in English).
struct CountdownWords
{
    BarUnits units;                    // "天" "时" "分" "秒 " of the bar's full count and the tooltip
    std::function<QString(int)> days;  // "%n天": a count of days on its own
    std::function<QString(int)> unit;  // "天" after the number on a reminder
    std::function<QString(int)> other; // "%1 %n 天": another countdown on a reminder, %1 its text
    QString remaining;                 // "还剩" before the number on a reminder
    QString today;                     // "就在今天！" after the bar's text on the target's day
    QString today_number;              // "今天" in place of the number on a reminder
    QString other_today;               // "%1 就在今天": another countdown on its target's day
    QString none_left;                 // "所有倒计时均已结束"
    QString ask_new_date;              // "请在设置页面中输入新的目标时间"
    QString date_format;               // "M月d日": a countdown's date in the texts that name it
    QString bar_naming_date;           // "距 %1 还剩：" for a countdown without a bar text
    QString reminder_naming_date;      // "距 %1" for one without a reminder text
};

// The words as the installed translation gives them (the source language's
// without one).
CountdownWords countdown_words();

// The first countdown's texts as the first start writes them, in the
// interface language: "距会考还剩：", "距会考", "THE EXAM IN " in Chinese.
Countdown default_countdown_texts();

// A countdown of the file with every text it does not have (an empty one)
// filled with a text that names its date in the words' language: "距 6月7日
// 还剩：", "距 6月7日", "6/7 IN ". The first countdown's texts are shown as
// "config.ini" holds them, empty ones too, and are not passed here.
Countdown with_texts_naming_date(const Countdown &countdown, const CountdownWords &words);

// " DAY" after a count of 1 under a reminder's small text, " DAYS" after any
// other: the small text is English in every interface language ("THE EXAM IN
// 12 DAYS"), so its suffix follows the English plural.
QString small_text_days(int days);

// The floating bar's text for a countdown that has not ended: its own text
// and the time left, " 距会考还剩：12天5时30分7秒 ", or the days alone
// (" 距会考还剩：12天 "); on the target's day its text and `today`
// (" 距会考还剩：就在今天！ "). The count comes from countdown_days. The bar
// shows " " + lead + time: a lead too long for its screen is cut, never the
// time.
struct BarParts
{
    QString lead;
    QString time;
};
BarParts countdown_bar_parts(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                             const CountdownWords &words);
QString countdown_bar_text(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                           const CountdownWords &words);

// What a screen reader hears of the bar: the same to the minute, so that it
// changes once a minute at most ("距会考还剩：12天5时30分").
QString countdown_bar_spoken(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                             const CountdownWords &words);

// The bar's text when no countdown is left (" 所有倒计时均已结束 ").
BarParts none_left_bar_parts(const CountdownWords &words);
QString none_left_bar_text(const CountdownWords &words);

// One line of the tray's tooltip for a countdown that has not ended: its bar
// text and the days and hours left ("距会考还剩：40天4时"), the days alone
// under a calendar count, or `today` on its target's day.
QString countdown_tooltip_line(const Countdown &countdown, const QDateTime &now, DayCount count,
                               const CountdownWords &words);

// The first moment at which countdown_tooltip_line gives another text
// (invalid: never).
QDateTime countdown_tooltip_line_changes(const Countdown &countdown, const QDateTime &now, DayCount count);

// The tooltip: the title, one line per countdown (nearest first), then the
// status (empty: none). Where the platform shows at most `max_chars`
// characters (0: no limit), the farthest countdowns give way to a line "…";
// what still does not fit is cut and ends with "…".
QString countdowns_tooltip(const QString &title, const QStringList &lines, const QString &status, int max_chars);

// How many characters a tray tooltip may hold here: Windows cuts it at 127.
int tray_tooltip_limit();

// A reminder's texts: the main text, "还剩", the number, its unit and the
// small line. For the nearest countdown: its days, or on its target's day
// `today_number` with no "还剩" or unit (the count stops at zero: the small
// line says 0 days); with none left, `none_left` and `ask_new_date`.
struct ReminderTexts
{
    QString text;
    QString remaining;
    QString number;
    QString unit;
    QString small;
    bool operator==(const ReminderTexts &other) const
    {
        return text == other.text && remaining == other.remaining && number == other.number && unit == other.unit &&
               small == other.small;
    }
};
ReminderTexts countdown_reminder_texts(const Countdown &countdown, const QDateTime &now, DayCount count,
                                       const CountdownWords &words);
ReminderTexts none_left_reminder_texts(const CountdownWords &words);

// The other countdowns that have not ended, for the lines under a
// reminder's main one ("距期末 12 天"), in the order given; at most `most`
// of them, and "…" for the rest.
QStringList other_countdown_lines(const QList<Countdown> &countdowns, const QList<int> &order, const QDateTime &now,
                                  DayCount count, const CountdownWords &words, int most);
