// SPDX-License-Identifier: GPL-3.0-or-later
// The file "countdowns" as the program keeps it: read with every load, not
// made until a countdown is added, its notes, encoding and line ends kept
// through every edit, hand edits read again, what it holds shown in order
// (docs/testing.md, "tst_countdowns_file"). Its rows in the tables of what
// the user wrote are tst_file_keeping's.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "countdown/countdowns.h"
#include "fixture.h"
#include "persistence/countdowns_lines.h"

namespace {

const QString name = QStringLiteral("countdowns");
const QString read_line = QStringLiteral("倒计时文件读取成功！");
const QString reread_line = QStringLiteral("倒计时文件已更改，已重新读取！");
const QString written_line = QStringLiteral("倒计时文件写入成功！");

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A text in the given form: as UTF-8, with a UTF-8 mark, as UTF-16 with its
// mark (Notepad's "Unicode"), or as GBK (Notepad's "ANSI" on a Chinese
// Windows).
QByteArray encoded(const QString &text, const QString &form)
{
    if (form == QLatin1String("UTF-8 BOM"))
        return "\xef\xbb\xbf" + text.toUtf8();
    if (form == QLatin1String("GBK")) {
        QStringEncoder encoder("GBK");
        return encoder(text);
    }
    if (form.startsWith(QLatin1String("UTF-16"))) {
        const bool big = form == QLatin1String("UTF-16BE");
        QByteArray out;
        for (const QChar c : QChar(0xfeff) + text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            out += big ? high : low;
            out += big ? low : high;
        }
        return out;
    }
    return text.toUtf8();
}

LineTextCodec gbk_codec()
{
    return {[](const QByteArray &bytes) {
                QStringDecoder decoder("GBK");
                return QString(decoder(bytes));
            },
            [](const QString &text) {
                QStringEncoder encoder("GBK");
                return QByteArray(encoder(text));
            }};
}

// The targets and bar texts of what the program holds, the first included.
QStringList shown(const Vorlix2 &w)
{
    QStringList texts;
    for (const Countdown &c : w.shown_countdowns)
        texts.append(c.target.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('|') + c.bar_text);
    return texts;
}

// The quiet configuration with its countdown in the future, so that it shows.
void write_config_ahead()
{
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("2099-06-07 09:00:00")}});
}

// Runs an edit and says whether it was made.
bool edited(const std::function<void(const std::function<void(bool)> &)> &edit)
{
    std::optional<bool> result;
    edit([&result](bool ok) { result = ok; });
    return QTest::qWaitFor([&result] { return result.has_value(); }, 5000) && *result;
}

} // namespace

class tst_countdowns_file : public QObject
{
    Q_OBJECT

private slots:
    void a_folder_without_the_file_counts_the_first_alone();
    void the_first_countdown_added_makes_the_file();
    void edits_keep_notes_encoding_and_line_ends_data();
    void edits_keep_notes_encoding_and_line_ends();
    void unreadable_lines_are_named_in_the_log();
    void a_hand_edit_is_read_again();
    void a_file_removed_by_hand_shows_the_first_alone();
    void tooltip_names_every_countdown_not_ended();
    void the_page_adds_changes_and_removes_countdowns();
    void the_first_countdown_is_changed_never_removed();
    void ended_rows_are_marked_and_long_rows_fit();
    void calendar_counts_imply_days_only_on_the_bar();
};

// As before the file existed: the first countdown alone, nothing written, no
// line in the log about a file that is not there; Refresh changes nothing.
void tst_countdowns_file::a_folder_without_the_file_counts_the_first_alone()
{
    TempWorkDir dir;
    write_config_ahead();
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.tick();
    QCOMPARE(shown(w), QStringList{QStringLiteral("2099-06-07 09:00:00|距会考还剩：")});
    QCOMPARE(w.countdown_schedule.showing, QList<int>{0});
    w.refresh_action->trigger();
    w.tick();
    QVERIFY(!QFile::exists(name));
    QCOMPARE(count_log_containing(QStringLiteral("倒计时文件")), 0);
    QCOMPARE(box_texts(boxes), QStringList());
}

// The file comes with the first countdown the user adds: in UTF-8, with the
// system's line end, its target in full; one line in the log.
void tst_countdowns_file::the_first_countdown_added_makes_the_file()
{
    TempWorkDir dir;
    write_config_ahead();
    MessageBoxCatcher boxes;
    Vorlix2 w;
    const Countdown finals{at("2099-01-15 08:00:00"), QStringLiteral("距期末还剩："), QString(), QString()};
    QVERIFY(edited([&](const auto &after) { w.add_countdown(finals, after); }));
    QCOMPARE(read_bytes(name), QByteArray("2099-01-15 08:00:00\t距期末还剩：") + native_line_end());
    QCOMPARE(count_log(QStringLiteral("INFO"), written_line), 1);
    w.tick();
    // The nearest first; the texts it lacks name its date.
    QCOMPARE(shown(w), (QStringList{QStringLiteral("2099-06-07 09:00:00|距会考还剩："),
                                    QStringLiteral("2099-01-15 08:00:00|距期末还剩：")}));
    QCOMPARE(w.shown_countdowns.at(1).reminder_text, QStringLiteral("距 1月15日"));
    QCOMPARE(w.countdown_schedule.showing, (QList<int>{1, 0}));
    QCOMPARE(box_texts(boxes), QStringList());

    // A new start reads it as it was written.
    Vorlix2 again;
    again.tick();
    QCOMPARE(shown(again), shown(w));
    QCOMPARE(count_log(QStringLiteral("INFO"), read_line), 1);
}

void tst_countdowns_file::edits_keep_notes_encoding_and_line_ends_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("end");

    for (const char *form : {"UTF-8", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "GBK"}) {
        QTest::addRow("%s, LF", form) << form << "\n";
        QTest::addRow("%s, CR LF", form) << form << "\r\n";
    }
    QTest::newRow("UTF-8, CR") << "UTF-8"
                               << "\r";
}

// A teacher's file: notes, a blank line, a countdown written to the day,
// another to the minute. Each edit changes the line of its countdown alone;
// the file keeps its encoding, its notes and their line ends.
void tst_countdowns_file::edits_keep_notes_encoding_and_line_ends()
{
    QFETCH(QString, form);
    QFETCH(QString, end);
    const QStringList lines{QStringLiteral("# 本学期的考试 (note)"), QStringLiteral("2099-01-15\t距期末还剩：\t距期末"),
                            QString(), QStringLiteral("2099-09-01 08:00\t距开学还剩：")};
    const auto file = [&](const QStringList &l) {
        return encoded(l.join(end) + end, form);
    };

    TempWorkDir dir;
    write_config_ahead();
    write_bytes(name, file(lines));
    MessageBoxCatcher boxes;
    Vorlix2 w;
    if (form == QLatin1String("GBK")) {
        w.countdowns_codec = gbk_codec();
        w.refresh_action->trigger();
    }
    w.tick();
    QCOMPARE(shown(w), (QStringList{QStringLiteral("2099-06-07 09:00:00|距会考还剩："),
                                    QStringLiteral("2099-01-15 00:00:00|距期末还剩："),
                                    QStringLiteral("2099-09-01 08:00:00|距开学还剩：")}));
    QCOMPARE(w.countdown_schedule.showing, (QList<int>{1, 0, 2}));

    // Added in target order, among the countdowns.
    const Countdown gaokao{at("2099-06-07 09:00:00"), QStringLiteral("距高考还剩："), QStringLiteral("距高考"),
                           QStringLiteral("GAOKAO IN ")};
    QVERIFY(edited([&](const auto &after) { w.add_countdown(gaokao, after); }));
    QStringList now_lines = lines;
    now_lines.insert(2, QStringLiteral("2099-06-07 09:00:00\t距高考还剩：\t距高考\tGAOKAO IN "));
    QCOMPARE(read_bytes(name), file(now_lines));

    // Changed in its place: the other lines keep the form they were typed in.
    const Countdown finals = w.file_countdowns.at(0);
    Countdown later = finals;
    later.target = at("2099-01-20 08:30:00");
    QVERIFY(edited([&](const auto &after) { w.change_countdown(finals, later, after); }));
    now_lines[1] = QStringLiteral("2099-01-20 08:30:00\t距期末还剩：\t距期末");
    QCOMPARE(read_bytes(name), file(now_lines));

    // Removed with its line end.
    QVERIFY(edited([&](const auto &after) { w.remove_countdown(gaokao, after); }));
    now_lines.removeAt(2);
    QCOMPARE(read_bytes(name), file(now_lines));
    QCOMPARE(count_log(QStringLiteral("INFO"), written_line), 3);
    w.tick();
    QCOMPARE(shown(w), (QStringList{QStringLiteral("2099-06-07 09:00:00|距会考还剩："),
                                    QStringLiteral("2099-01-20 08:30:00|距期末还剩："),
                                    QStringLiteral("2099-09-01 08:00:00|距开学还剩：")}));
    QCOMPARE(box_texts(boxes), QStringList());
}

// Lines that hold no countdown and are no note ("#") or blank line are kept
// as they are; the first three are named in the log, the rest counted.
void tst_countdowns_file::unreadable_lines_are_named_in_the_log()
{
    TempWorkDir dir;
    write_config_ahead();
    write_bytes(name, "# note\n\n2099-13-01\tx\nfinals 2099-01-15\n2099-01-15 期末\n\x1b[31m\nlast\n2099-01-15\n");
    Vorlix2 w;
    QCOMPARE(
        count_log(QStringLiteral("WARNING"), QStringLiteral("倒计时文件中无法识别的行已原样保留：2099-13-01\\x09x")),
        1);
    QCOMPARE(count_log_containing(QStringLiteral("倒计时文件中无法识别的行已原样保留：")), 3);
    QCOMPARE(count_log(QStringLiteral("WARNING"), QStringLiteral("倒计时文件中另有 2 行无法识别，已原样保留")), 1);
    QCOMPARE(w.file_countdowns.size(), 1);
}

// Edited by another program while this one runs: read again once it has been
// still (one INFO line), and what shows follows at the next tick.
void tst_countdowns_file::a_hand_edit_is_read_again()
{
    TempWorkDir dir;
    write_config_ahead();
    write_bytes(name, "2099-01-15\t距期末还剩：\n");
    Vorlix2 w;
    w.tick();
    QCOMPARE(w.countdown_schedule.showing, (QList<int>{1, 0}));
    write_bytes(name, "2099-01-15\t距期末还剩：\n2098-12-01\t距月考还剩：\n");
    QTRY_COMPARE(count_log(QStringLiteral("INFO"), reread_line), 1);
    w.tick();
    QCOMPARE(w.file_countdowns.size(), 2);
    QCOMPARE(w.countdown_schedule.showing, (QList<int>{2, 1, 0}));
    QCOMPARE(w.shown_countdowns.at(w.nearest_countdown()).bar_text, QStringLiteral("距月考还剩："));
}

void tst_countdowns_file::a_file_removed_by_hand_shows_the_first_alone()
{
    TempWorkDir dir;
    write_config_ahead();
    write_bytes(name, "2099-01-15\t距期末还剩：\n");
    Vorlix2 w;
    w.tick();
    QCOMPARE(w.shown_countdowns.size(), 2);
    QVERIFY(QFile::remove(name));
    w.refresh_action->trigger();
    w.tick();
    QCOMPARE(w.shown_countdowns.size(), 1);
    QVERIFY(!QFile::exists(name));
}

// Nearest first, each with its own text; one that ended leaves it, and with
// none left the tooltip says so and asks for a new date. It is made again
// only when a line changes.
void tst_countdowns_file::tooltip_names_every_countdown_not_ended()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("2099-06-07 09:00:00")}});
    write_bytes(name, "2099-01-15 08:00\t距期末还剩：\n2098-12-01\t距月考还剩：\n2090-01-01\t早已结束：\n");
    Vorlix2 w;
    QDateTime clock = at("2098-11-29 20:30:00");
    w.wall_clock = [&clock] {
        return clock;
    };
    w.tick();
    QCOMPARE(w.tray_tooltip, QStringLiteral("Vorlix\n距月考还剩：1天3时\n距期末还剩：46天11时\n距会考还剩：189天12时"));
    QCOMPARE(w.tray_tooltip_until, at("2098-11-29 21:00:00").addMSecs(1));
    // Calendar days: the lines change at midnight.
    w.day_count = int(DayCount::CalendarDays);
    w.countdowns_changed();
    w.tick();
    QCOMPARE(w.tray_tooltip, QStringLiteral("Vorlix\n距月考还剩：2天\n距期末还剩：47天\n距会考还剩：190天"));
    QCOMPARE(w.tray_tooltip_until, at("2098-11-30 00:00:00"));
    // The target's day, then the day after it.
    clock = at("2098-12-01 10:00:00");
    w.tick();
    QCOMPARE(w.tray_tooltip, QStringLiteral("Vorlix\n距月考还剩：就在今天！\n距期末还剩：45天\n距会考还剩：188天"));
    clock = at("2098-12-02 00:00:00");
    w.tick();
    QCOMPARE(w.tray_tooltip, QStringLiteral("Vorlix\n距期末还剩：44天\n距会考还剩：187天"));
    // None left.
    clock = at("2100-01-01 00:00:00");
    w.tick();
    QCOMPARE(w.tray_tooltip, QStringLiteral("Vorlix\n所有倒计时均已结束\n请在设置页面中输入新的目标时间"));
    QVERIFY(!w.tray_tooltip_until.isValid());
}

namespace {

// The list's rows as a screen reader reads them.
QStringList rows(const Vorlix2 &w)
{
    QStringList texts;
    for (int i = 0; i < w.countdowns_list->count(); ++i)
        texts.append(w.countdowns_list->item(i)->data(Qt::AccessibleTextRole).toString());
    return texts;
}

bool wait_for_bytes(const QByteArray &bytes)
{
    return QTest::qWaitFor([&bytes] { return read_bytes(name) == bytes; }, 5000);
}

} // namespace

// The page's group edits the file as the reminder times' editor edits
// "timelist": "添加" or Return in a field adds, a chosen row fills the fields
// and "修改" changes it, "删除" or Delete in the list removes it; the
// keyboard stays in the list after a change or a removal.
void tst_countdowns_file::the_page_adds_changes_and_removes_countdowns()
{
    TempWorkDir dir;
    write_config_ahead();
    write_bytes(name, "# mine\n2098-01-15 08:00:00\tFinals\n");
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    QCOMPARE(rows(w), (QStringList{QStringLiteral("2099-06-07 09:00  距会考还剩："),
                                   QStringLiteral("2098-01-15 08:00  Finals")}));

    // Add with the button.
    w.countdown_target_edit->setDateTime(at("2098-03-20 08:00:00"));
    w.countdown_bar_text_edit->setText(QStringLiteral("Mock "));
    w.countdown_reminder_text_edit->clear();
    w.countdown_small_text_edit->clear();
    w.add_countdown_button->click();
    QVERIFY(wait_for_bytes("# mine\n2098-01-15 08:00:00\tFinals\n2098-03-20 08:00:00\tMock \n"));
    QCOMPARE(w.countdowns_list->count(), 3);
    QCOMPARE(w.countdowns_list->currentItem()->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("2098-03-20 08:00  Mock"));

    // Add with Return in a field.
    w.countdown_target_edit->setDateTime(at("2098-05-01 09:00:00"));
    w.countdown_bar_text_edit->setText(QStringLiteral("Oral"));
    QTest::keyClick(w.countdown_bar_text_edit, Qt::Key_Return);
    QVERIFY(wait_for_bytes("# mine\n2098-01-15 08:00:00\tFinals\n2098-03-20 08:00:00\tMock \n"
                           "2098-05-01 09:00:00\tOral\n"));

    // Choose "Finals": the fields show it; change its date.
    w.countdowns_list->setCurrentRow(1);
    QCOMPARE(w.countdown_bar_text_edit->text(), QStringLiteral("Finals"));
    QCOMPARE(w.countdown_target_edit->dateTime(), at("2098-01-15 08:00:00"));
    w.countdown_target_edit->setDateTime(at("2098-01-16 08:00:00"));
    w.countdowns_list->setFocus();
    w.change_countdown_button->click();
    QVERIFY(wait_for_bytes("# mine\n2098-01-16 08:00:00\tFinals\n2098-03-20 08:00:00\tMock \n"
                           "2098-05-01 09:00:00\tOral\n"));
    QCOMPARE(w.countdowns_list->currentItem()->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("2098-01-16 08:00  Finals"));

    // Delete in the list removes the chosen one; the note stays.
    w.countdowns_list->setFocus();
    QTest::keyClick(w.countdowns_list, Qt::Key_Delete);
    QVERIFY(wait_for_bytes("# mine\n2098-03-20 08:00:00\tMock \n2098-05-01 09:00:00\tOral\n"));
    QCOMPARE(w.countdowns_list->count(), 3);
    // And the button removes the one that took its place.
    QVERIFY(w.countdowns_list->currentRow() > 0);
    w.remove_countdown_button->click();
    QVERIFY(QTest::qWaitFor([&w] { return w.file_countdowns.size() == 1; }, 5000));
    QCOMPARE(w.countdowns_list->count(), 2);
    QVERIFY(boxes.boxes.isEmpty());
}

// The first countdown is config.ini's: "修改" changes its keys (and the
// fields of "文本和时间"), "删除" and Delete on its row are refused with a box that says why.
void tst_countdowns_file::the_first_countdown_is_changed_never_removed()
{
    TempWorkDir dir;
    write_config_ahead();
    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.layout_settings_page();
    QCOMPARE(w.countdown_target_edit->accessibleName(), QStringLiteral("倒计时的目标时间"));
    QCOMPARE(w.countdowns_list->count(), 1);
    w.countdowns_list->setCurrentRow(0);
    QVERIFY(w.change_countdown_button->isEnabled());
    QVERIFY(!w.remove_countdown_button->toolTip().isEmpty());
    // Refused with its reason, by the button and by Delete alike.
    const QString refused = QStringLiteral("倒计时|第一个倒计时保存在 config.ini 中，不能删除；可以修改它的日期和文本");
    w.remove_countdown_button->click();
    QCOMPARE(box_texts(boxes), QStringList{refused});
    QTest::keyClick(w.countdowns_list, Qt::Key_Delete);
    QCOMPARE(box_texts(boxes), (QStringList{refused, refused}));
    boxes.boxes.clear();
    QCOMPARE(w.countdowns_list->count(), 1);
    QVERIFY(!QFile::exists(name));

    w.countdown_target_edit->setDateTime(at("2097-06-07 09:00:00"));
    w.countdown_bar_text_edit->setText(QStringLiteral("距高考还剩："));
    w.change_countdown_button->click();
    QCOMPARE(stored_value(QStringLiteral("targetDateTime")), QStringLiteral("2097-06-07 09:00:00"));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_text")), QStringLiteral("距高考还剩："));
    QCOMPARE(w.SmallWindow_text_edit->text(), QStringLiteral("距高考还剩："));
    QCOMPARE(w.targetDateTime_edit->dateTime(), at("2097-06-07 09:00:00"));
    QVERIFY(!QFile::exists(name)); // the file is made only when a countdown is added
    QCOMPARE(w.countdowns_list->currentRow(), 0);
    QVERIFY(boxes.boxes.isEmpty());
}

// A row says when its countdown's day has come or it has ended; a row longer
// than the list ends in "…" and keeps its whole text for screen readers.
void tst_countdowns_file::ended_rows_are_marked_and_long_rows_fit()
{
    TempWorkDir dir;
    write_config_ahead();
    const QString long_text = QString(QStringLiteral("很长的倒计时文字")).repeated(12);
    write_bytes(name, (QStringLiteral("2001-01-01 08:00:00\tOld\n2098-01-15 08:00:00\t") + long_text + u'\n').toUtf8());
    Vorlix2 w;
    w.layout_settings_page();
    w.tick();
    QCOMPARE(rows(w).at(1), QStringLiteral("2001-01-01 08:00  Old（已结束）"));
    QListWidgetItem *item = w.countdowns_list->item(2);
    QCOMPARE(item->data(Qt::AccessibleTextRole).toString(), QStringLiteral("2098-01-15 08:00  ") + long_text);
    QVERIFY(item->text().endsWith(QChar(0x2026)));
    QVERIFY(w.countdowns_list->fontMetrics().horizontalAdvance(item->text()) <= w.countdowns_list->viewport()->width());

    // The marks follow the clock: the target's second, then the next day.
    QDateTime clock = at("2098-01-15 07:59:59");
    w.wall_clock = [&clock] {
        return clock;
    };
    w.tick();
    QVERIFY(!rows(w).at(2).endsWith(QStringLiteral("（今天）")));
    clock = at("2098-01-15 08:00:00");
    w.tick();
    QVERIFY2(rows(w).at(2).endsWith(QStringLiteral("（今天）")), qPrintable(rows(w).at(2)));
    clock = at("2098-01-16 00:00:00");
    w.tick();
    QVERIFY2(rows(w).at(2).endsWith(QStringLiteral("（已结束）")), qPrintable(rows(w).at(2)));
}

// Under a calendar count the bar shows days only: the box says so, ticked and
// not to be changed, and the user's own choice comes back with whole days.
void tst_countdowns_file::calendar_counts_imply_days_only_on_the_bar()
{
    TempWorkDir dir;
    write_config_ahead();
    Vorlix2 w;
    w.layout_settings_page();
    QCheckBox *days_only = w.SmallWindow_days_only_check;
    QVERIFY(days_only->isEnabled() && !days_only->isChecked());
    const QString own_description = days_only->accessibleDescription();

    w.day_count_combo->setCurrentIndex(int(DayCount::CalendarDays));
    QCOMPARE(stored_value(QStringLiteral("day_count")), QStringLiteral("1"));
    QVERIFY(days_only->isChecked() && !days_only->isEnabled());
    QVERIFY(days_only->accessibleDescription() != own_description);
    w.tick();
    QVERIFY2(!w.SmallWindow_label->text().contains(QStringLiteral("时")), qPrintable(w.SmallWindow_label->text()));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_days_only")), QStringLiteral("false"));

    w.day_count_combo->setCurrentIndex(int(DayCount::WholeDays));
    QVERIFY(days_only->isEnabled() && !days_only->isChecked());
    days_only->click();
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_days_only")), QStringLiteral("true"));
    w.tick();
    QVERIFY2(!w.SmallWindow_label->text().contains(QStringLiteral("时")), qPrintable(w.SmallWindow_label->text()));
}

QTEST_MAIN(tst_countdowns_file)
#include "tst_countdowns_file.moc"
