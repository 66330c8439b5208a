// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/countdown_texts.h"

#include <QCoreApplication>

#include "countdown/remaining_time.h"

namespace {

// Turns a countdown, a moment and a set of words into the strings of the bar, the tray's tooltip
// and a reminder. countdown_words fetches the translations; the functions that word a countdown
// get them and the clock's time as arguments and keep no state. They ask countdown_phase first and
// work out the days or seconds left only while the countdown is counting. The bar, tooltip and
// reminder texts word an ended countdown like one on its target's day, so their callers must leave
// ended ones out; other_countdown_lines skips them itself.
QString date_name(const QDateTime &target, const CountdownWords &words)
{
    // Month names, where the format asks for them, are English whatever the
    // locale (QDate::toString with a format uses the C locale): the format
    // is a translated text, English for English.
    return target.toLocalTime().date().toString(words.date_format);
}

} // namespace

// The texts belong to the main object's translation context, with the texts
// it had before.
CountdownWords countdown_words()
{
    CountdownWords w;
    // The unit of the seconds ends in a space, which closes the bar's full text;
    // countdown_bar_parts adds that space itself to the texts without seconds.
    w.units = {QCoreApplication::translate("Vorlix2", "天", "Floating Bar"),
               QCoreApplication::translate("Vorlix2", "时"), QCoreApplication::translate("Vorlix2", "分"),
               QCoreApplication::translate("Vorlix2", "秒 ")};
    // A function rather than a string, because the plural form depends on n: translate picks the
    // form and puts the number in place of %n at each call.
    w.days = [](int n) {
        return QCoreApplication::translate("Vorlix2", "%n天", "days left, on their own", n);
    };
    w.unit = [](int n) {
        return QCoreApplication::translate("Vorlix2", "天", "after the number of days on a reminder", n);
    };
    // Only %n is filled in here. %1 stays in the result for the caller's arg(), so a translation
    // has to keep both marks.
    w.other = [](int n) {
        return QCoreApplication::translate("Vorlix2", "%1 %n 天", "another countdown under a reminder's own", n);
    };
    w.remaining = QCoreApplication::translate("Vorlix2", "还剩");
    w.today = QCoreApplication::translate("Vorlix2", "就在今天！", "after the bar's text on the target's day");
    w.today_number =
        QCoreApplication::translate("Vorlix2", "今天", "in place of the number of days on a reminder, on the day");
    w.other_today = QCoreApplication::translate("Vorlix2", "%1 就在今天",
                                                "another countdown on its target's day, under a reminder's own");
    w.none_left = QCoreApplication::translate("Vorlix2", "所有倒计时均已结束");
    w.ask_new_date = QCoreApplication::translate("Vorlix2", "请在设置页面中输入新的目标时间");
    w.date_format = QCoreApplication::translate("Vorlix2", "M月d日",
                                                "a countdown's date in the texts that name it, as a QDate format");
    w.bar_naming_date = QCoreApplication::translate("Vorlix2", "距 %1 还剩：",
                                                    "the bar's text of a countdown that has none; %1 its date");
    w.reminder_naming_date = QCoreApplication::translate(
        "Vorlix2", "距 %1", "the reminder's text of a countdown that has none; %1 its date");
    return w;
}

Countdown default_countdown_texts()
{
    Countdown c;
    c.bar_text = QCoreApplication::translate("Vorlix2", "距会考还剩：", "the floating bar's text at the first start");
    c.reminder_text = QCoreApplication::translate("Vorlix2", "距会考", "the reminder's text at the first start");
    c.small_text =
        QCoreApplication::translate("Vorlix2", "THE EXAM IN ", "the reminder's small text at the first start");
    return c;
}

// Works on a copy and tests the three texts one by one, so a countdown with only some texts keeps
// those and gets a date for the rest.
Countdown with_texts_naming_date(const Countdown &countdown, const CountdownWords &words)
{
    Countdown c = countdown;
    const QString date = date_name(c.target, words);
    if (c.bar_text.isEmpty())
        c.bar_text = words.bar_naming_date.arg(date);
    if (c.reminder_text.isEmpty())
        c.reminder_text = words.reminder_naming_date.arg(date);
    // The small line is English in every language, so its date has a fixed numeric form instead of
    // words.date_format: 7 June gives "6/7 IN ".
    if (c.small_text.isEmpty())
        c.small_text = c.target.toLocalTime().date().toString(QStringLiteral("M/d")) + QStringLiteral(" IN ");
    return c;
}

QString small_text_days(int days)
{
    return days == 1 ? QStringLiteral(" DAY") : QStringLiteral(" DAYS");
}

BarParts countdown_bar_parts(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                             const CountdownWords &words)
{
    const QChar space(QLatin1Char(' '));
    if (countdown_phase(countdown.target, now) != CountdownPhase::Counting)
        return {countdown.bar_text, words.today + space};
    if (bar_shows_days_only(count, days_only))
        return {countdown.bar_text, words.days(countdown_days(countdown.target, now, count)) + space};
    // bar_text starts its result with a space even for an empty lead. mid(1) drops it, since the
    // bar's leading space belongs before the lead and countdown_bar_text adds it there.
    return {countdown.bar_text, bar_text(QString(), seconds_left(now, countdown.target), words.units).mid(1)};
}

QString countdown_bar_text(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                           const CountdownWords &words)
{
    const BarParts parts = countdown_bar_parts(countdown, now, count, days_only, words);
    return QLatin1Char(' ') + parts.lead + parts.time;
}

// Takes the same branches as countdown_bar_parts, so that what is heard matches what is shown; a
// change to one needs the other. simplified() removes the spaces at the ends that are there for
// the bar's look.
QString countdown_bar_spoken(const Countdown &countdown, const QDateTime &now, DayCount count, bool days_only,
                             const CountdownWords &words)
{
    if (countdown_phase(countdown.target, now) != CountdownPhase::Counting)
        return (countdown.bar_text + words.today).simplified();
    if (bar_shows_days_only(count, days_only))
        return (countdown.bar_text + words.days(countdown_days(countdown.target, now, count))).simplified();
    // The parts are truncated and the seconds left out: 1056607 seconds give 12 days, 5 hours, 30
    // minutes and 7 seconds, and the text stays the same until the minutes drop to 29.
    const RemainingParts p = split_remaining(seconds_left(now, countdown.target));
    return (countdown.bar_text + QString::number(p.days) + words.units.day + QString::number(p.hours) +
            words.units.hour + QString::number(p.minutes) + words.units.minute)
        .simplified();
}

BarParts none_left_bar_parts(const CountdownWords &words)
{
    // The time part is a lone space, so this text ends like the others while the message, as the
    // lead, is the part that may be cut.
    return {words.none_left, QStringLiteral(" ")};
}

QString none_left_bar_text(const CountdownWords &words)
{
    const BarParts parts = none_left_bar_parts(words);
    return QLatin1Char(' ') + parts.lead + parts.time;
}

QString countdown_tooltip_line(const Countdown &countdown, const QDateTime &now, DayCount count,
                               const CountdownWords &words)
{
    if (countdown_phase(countdown.target, now) != CountdownPhase::Counting)
        return countdown.bar_text + words.today;
    if (count != DayCount::WholeDays)
        return countdown.bar_text + words.days(countdown_days(countdown.target, now, count));
    const RemainingParts p = split_remaining(seconds_left(now, countdown.target));
    return countdown.bar_text + QString::number(p.days) + words.units.day + QString::number(p.hours) + words.units.hour;
}

// Has to follow the branches of countdown_tooltip_line: a text that changes at another moment
// there would stay stale until the moment given here.
QDateTime countdown_tooltip_line_changes(const Countdown &countdown, const QDateTime &now, DayCount count)
{
    const QDateTime &target = countdown.target;
    switch (countdown_phase(target, now)) {
    case CountdownPhase::Ended:
        return QDateTime();
    case CountdownPhase::TargetDay:
        return end_of_target_day(target);
    case CountdownPhase::Counting:
        break;
    }
    if (count != DayCount::WholeDays) {
        // A calendar count drops at local midnight, but a target later today comes first and
        // switches the line to the wording of the target's day.
        const QDateTime midnight = now.toLocalTime().date().addDays(1).startOfDay();
        return midnight < target ? midnight : target;
    }
    // The hours shown are the whole hours left: they drop as soon as less
    // than that many hours is left, a millisecond after the full hour.
    const qint64 hours = now.msecsTo(target) / 3600000;
    // Under an hour is left, so no hour is there to drop and the next change is the target itself.
    if (hours == 0)
        return target;
    // With 2 h 30 min left, hours is 2 and the result is 1 ms after the moment with exactly 2 h
    // left, when 7199999 ms remain and the division gives 1. The extra millisecond also keeps the
    // result later than now when exactly a full hour is left.
    return target.addMSecs(-hours * 3600000 + 1);
}

QString countdowns_tooltip(const QString &title, const QStringList &lines, const QString &status, int max_chars)
{
    const QString more = QStringLiteral("…");
    // Builds the tooltip with the first `shown` lines. The lines come nearest first, so the
    // farthest are dropped, and the "…" line appears only when some are missing.
    const auto build = [&](qsizetype shown) {
        QStringList parts{title};
        parts.append(lines.mid(0, shown));
        if (shown < lines.size())
            parts.append(more);
        if (!status.isEmpty())
            parts.append(status);
        return parts.join(QLatin1Char('\n'));
    };
    QString text = build(lines.size());
    if (max_chars <= 0 || text.size() <= max_chars)
        return text;
    // Each try is measured anew, as the "…" line takes room too. The loop stops at one line, so
    // the nearest countdown is not dropped whole.
    for (qsizetype shown = lines.size() - 1; shown >= 1; --shown) {
        text = build(shown);
        if (text.size() <= max_chars)
            return text;
    }
    // One character is given up for the "…", so the result is exactly max_chars long: 126
    // characters and the mark for a limit of 127. The cut is at the end, so the status goes first.
    return text.left(max_chars - 1) + more;
}

int tray_tooltip_limit()
{
#ifdef Q_OS_WIN
    return 127;
#else
    return 0;
#endif
}

ReminderTexts countdown_reminder_texts(const Countdown &countdown, const QDateTime &now, DayCount count,
                                       const CountdownWords &words)
{
    // The values fill ReminderTexts in the order of its fields. The empty second and fourth leave
    // out "还剩" and the unit, as today_number is no count.
    if (countdown_phase(countdown.target, now) != CountdownPhase::Counting)
        return {countdown.reminder_text, QString(), words.today_number, QString(),
                countdown.small_text + QLatin1Char('0') + small_text_days(0)};
    // Counted once, so that the number, its unit and the small line's suffix agree: 1 gives "1"
    // and " DAY", 12 gives "12" and " DAYS".
    const int days = countdown_days(countdown.target, now, count);
    const QString number = QString::number(days);
    return {countdown.reminder_text, words.remaining, number, words.unit(days),
            countdown.small_text + number + small_text_days(days)};
}

ReminderTexts none_left_reminder_texts(const CountdownWords &words)
{
    return {words.none_left, QString(), QString(), QString(), words.ask_new_date};
}

QStringList other_countdown_lines(const QList<Countdown> &countdowns, const QList<int> &order, const QDateTime &now,
                                  DayCount count, const CountdownWords &words, int most)
{
    QStringList lines;
    for (int index : order) {
        // An index outside the list is skipped, so an order made for a longer list does no harm
        // here.
        if (index < 0 || index >= countdowns.size())
            continue;
        const Countdown &c = countdowns.at(index);
        const CountdownPhase phase = countdown_phase(c.target, now);
        if (phase == CountdownPhase::Ended)
            continue;
        // Tested after the ended ones are skipped, so "…" appears only when a further countdown
        // would really show. With `most` 3, three give three lines and four give three lines and
        // "…".
        if (lines.size() == most) {
            lines.append(QStringLiteral("…"));
            break;
        }
        if (phase == CountdownPhase::TargetDay)
            lines.append(words.other_today.arg(c.reminder_text));
        else
            lines.append(words.other(countdown_days(c.target, now, count)).arg(c.reminder_text));
    }
    return lines;
}
