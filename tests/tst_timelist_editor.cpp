// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page's reminder times (the list, the field, the buttons and
// keys, the next reminder's text, each edit written to "timelist" with its
// notes kept), the reminder sounds' volume and mute, and the page fitting the
// screen in every shipped language. Run once per screen size.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSoundEffect>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <utility>

#include "countdown/reminder_manners.h"
#include "countdown/reminder_math.h"
#include "fixture.h"
#include "settings/timelist_editing.h"
#include "window_fixture.h"

// The QuietSpan column in next_reminder_text_while_quiet_data travels through Qt's meta-type
// system, so the type is declared to it here. The macro has to stand outside any namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(QuietSpan)

namespace {

// Rows from top to bottom, so comparing the result checks the order of the list and the absence of
// doubles as well as the texts.
QStringList list_texts(const Vorlix2 &v)
{
    QStringList texts;
    for (int i = 0; i < v.timelist_list->count(); ++i)
        texts.append(v.timelist_list->item(i)->text());
    return texts;
}

// A null string when no row is current, so a comparison with an expected time fails cleanly
// instead of crashing.
QString selected_text(const Vorlix2 &v)
{
    return v.timelist_list->currentItem() ? v.timelist_list->currentItem()->text() : QString();
}

// Strict about the form: two digits in each of three places. Everything else, the null string
// included, gives an invalid QTime, and the data tables use that to write "no time" as an empty
// expected value.
QTime t(const char *text)
{
    return QTime::fromString(QString::fromLatin1(text), QStringLiteral("hh:mm:ss"));
}

// Every play of a sound with the volume and mute it had at that moment, and
// the sounds started and not stopped since, through the play and stop seams.
struct SoundPlays
{
    QStringList plays; // "countdown.wav 0.150 muted"
    // File names only, without the volume. A name stands here once at most, because a play over a
    // sound still listed fails the test.
    QStringList playing;
    int stops = 0;

    // Puts recorders in place of the window's two sound hooks. Nothing is really played, so the
    // tests need no audio device to see what would have been heard. The hooks hold a pointer to
    // this object, which must therefore stay alive and in place while sounds can start.
    void attach(Vorlix2 &w)
    {
        // Volume and mute are read at the moment of the play, not afterwards: a volume set only
        // after the sound has started would show up here as the old value.
        w.play_sound = [this](QSoundEffect *effect) {
            const QString name = effect->source().fileName();
            plays.append(QStringLiteral("%1 %2%3")
                             .arg(name)
                             .arg(double(effect->volume()), 0, 'f', 3)
                             .arg(effect->isMuted() ? QStringLiteral(" muted") : QString()));
            // Code that starts a sound again has to stop it first. The check returns from this
            // hook only; the caller runs on, but the test is marked as failed.
            QVERIFY2(!playing.contains(name), qPrintable(name + QStringLiteral(" started over itself")));
            playing.append(name);
        };
        w.stop_sound = [this](QSoundEffect *effect) {
            ++stops;
            playing.removeAll(effect->source().fileName());
        };
    }
};

// The same three decimals as SoundPlays writes, so that expected and recorded plays can be
// compared as plain strings.
QString gain_text(int percent)
{
    return QString::number(double(sound_effect_volume(percent)), 'f', 3);
}

// What a text of a widget needs and whether it got it: a cut label, button
// or spin box hides words from the user.
bool text_fits(const QWidget *widget)
{
    // Compares widths only. Where a label may need two lines, the test that shows them checks the
    // height itself.
    return widget->sizeHint().width() <= widget->width();
}

// Text for failure messages: which widget, where it lies and how wide it wants to be.
// QAbstractButton covers push buttons and check boxes alike; a widget of a kind not listed here is
// described with an empty text.
QString describe(const QWidget *widget)
{
    const QRect g = widget->geometry();
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *spin = qobject_cast<const QSpinBox *>(widget))
        text = spin->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        text = group->title();
    return QStringLiteral("%1 \"%2\" at (%3, %4) %5x%6, wants %7")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(widget->sizeHint().width());
}

// The next widget after `from` that Tab moves to on the settings page.
QWidget *next_tab_stop(QWidget *from, const QWidget *page)
{
    // The focus chain is a ring, so the walk ends when it is back at its start. Disabled widgets
    // are passed over as Tab passes over them, which is why a caller must first bring the page
    // into a state where the expected stops are enabled.
    for (QWidget *w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(page) &&
            page->isAncestorOf(w) && !w->focusProxy())
            return w;
    }
    // A full round without a match: there is no other stop on the page.
    return nullptr;
}

// A working directory with a quiet configuration and the given time list,
// and the program on it with its settings page laid out.
struct EditorRig
{
    // The order of the members matters. The directory and the message box catcher are made before
    // the program and, as members are destroyed in reverse, outlive it.
    TempWorkDir dir;
    MessageBoxCatcher catcher;
    // A pointer because the program reads its files while it is constructed: as a plain member it
    // would be built before the constructor's body had written them.
    std::unique_ptr<Vorlix2> v;

    explicit EditorRig(const QByteArray &timelist)
    {
        write_quiet_config();
        write_bytes(QStringLiteral("timelist"), timelist);
        v = std::make_unique<Vorlix2>();
        // Gives the widgets their sizes, which the tests that click at a position or compare
        // heights rely on.
        v->layout_settings_page();
    }
};

} // namespace

// The first slots test the line editing, parsing and lookup functions directly; the later ones
// work the widgets of a running program and judge by the bytes of "timelist", the list, the log
// and the message boxes. Qt Test runs a slot once for each row of its _data partner. Slots that
// need a program build their own directory and window, so none depends on what another left
// behind.
class tst_timelist_editor : public QObject
{
    Q_OBJECT

private slots:
    void edits_keep_other_lines_data();
    void edits_keep_other_lines();
    void listed_times_are_sorted_once_data();
    void listed_times_are_sorted_once();
    void time_from_field_data();
    void time_from_field();
    void next_listed_time_data();
    void next_listed_time();

    void round_trip_against_the_file();
    void return_adds_and_delete_removes();
    void typed_digits_make_the_time();
    void a_listed_time_added_again_is_chosen_not_doubled();
    void change_moves_the_chosen_time();
    void hand_edit_shows_when_read_again();
    void next_reminder_text_data();
    void next_reminder_text();
    void next_reminder_text_while_quiet_data();
    void next_reminder_text_while_quiet();
    void failing_save_changes_nothing_and_says_so();
    void tab_walks_the_editor_in_order();

    void sound_gain_data();
    void sound_gain();
    void volume_reaches_both_sounds_data();
    void volume_reaches_both_sounds();
    void volume_and_mute_are_kept_in_config();
    void test_sound_plays_once_and_yields_to_a_reminder();

    void page_fits_the_screen_data();
    void page_fits_the_screen();
};

// --- the line list -----------------------------------------------------------

void tst_timelist_editor::edits_keep_other_lines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edit"); // "+hh:mm:ss", "-hh:mm:ss" or "hh:mm:ss>hh:mm:ss"
    QTest::addColumn<QByteArray>("expected");

    // Each note stands as a heading above its time. The rows built on this text show on which side
    // of a note a new time lands.
    const QByteArray notes = "# morning\n08:00:00\n# afternoon\n14:00:00\n";
    // A new line goes right behind the latest earlier time. 09:30:00 follows 08:00:00 directly and
    // so stays above "# afternoon", the heading of the next time.
    QTest::newRow("add between, after the earlier time")
        << notes << "+09:30:00" << QByteArray("# morning\n08:00:00\n09:30:00\n# afternoon\n14:00:00\n");
    // With no earlier time to follow, the line goes directly in front of the first time, below the
    // heading note rather than at the top of the file.
    QTest::newRow("add before every time")
        << notes << "+07:00:00" << QByteArray("# morning\n07:00:00\n08:00:00\n# afternoon\n14:00:00\n");
    QTest::newRow("add after every time")
        << notes << "+20:00:00" << QByteArray("# morning\n08:00:00\n# afternoon\n14:00:00\n20:00:00\n");
    // With no time in the file there is no neighbour to go by, and the line is put at the end.
    QTest::newRow("add to a file of notes only")
        << QByteArray("# none yet\n") << "+08:00:00" << QByteArray("# none yet\n08:00:00\n");
    // An empty file has no line end to copy, so the platform's own is used.
    QTest::newRow("add to an empty file") << QByteArray() << "+08:00:00" << QByteArray("08:00:00") + native_line_end();
    QTest::newRow("add keeps CR LF") << QByteArray("08:00:00\r\n# \xe5\x8d\x88\xe9\xa5\xad\r\n") << "+12:00:00"
                                     << QByteArray("08:00:00\r\n12:00:00\r\n# \xe5\x8d\x88\xe9\xa5\xad\r\n");
    // The last line had no line end and would run into the new one, so it is given the file's CR
    // LF, and the new line gets one too.
    QTest::newRow("add after a last line without a line end")
        << QByteArray("08:00:00\r\n09:00:00") << "+10:00:00" << QByteArray("08:00:00\r\n09:00:00\r\n10:00:00\r\n");
    // Adding a listed time gives back the same lines, so the file keeps every byte.
    QTest::newRow("add a time listed already") << notes << "+14:00:00" << notes;
    // 08:00 is the same time as 08:00:00: the add finds it, and the line keeps its short form.
    QTest::newRow("add a time listed as hh:mm")
        << QByteArray("8:00\n08:00\n") << "+08:00:00" << QByteArray("8:00\n08:00\n");
    // The GBK bytes are no valid UTF-8. They survive because lines are kept as bytes and never
    // converted to text and back.
    QTest::newRow("remove keeps notes, GBK and all") << QByteArray("# \xce\xe7\xb7\xb9\n12:00:00\n\n13:00:00\n")
                                                     << "-12:00:00" << QByteArray("# \xce\xe7\xb7\xb9\n\n13:00:00\n");
    // Both spellings of noon go. The last line came without a line end and is still last, so it is
    // not given one.
    QTest::newRow("remove every copy, in either form")
        << QByteArray("12:00\r\nx\r\n12:00:00\r\n13:00:00") << "-12:00:00" << QByteArray("x\r\n13:00:00");
    QTest::newRow("remove the last time line") << QByteArray("a\n08:00:00") << "-08:00:00" << QByteArray("a\n");
    QTest::newRow("remove what is not listed") << notes << "-09:00:00" << notes;
    // Without the time, the CR and the blank line's LF would read back as one
    // CR LF, and the blank line would be gone: the CR line ends in CR LF.
    QTest::newRow("remove between a CR and a blank line")
        << QByteArray("note\r12:00:00\n\n") << "-12:00:00" << QByteArray("note\r\n\n");
    // The new line takes the file's first line end, a lone CR. Followed by the blank line's LF,
    // that would read back as one CR LF and swallow the blank line, so the new line ends in CR LF
    // and the blank line's own LF follows.
    QTest::newRow("add with the file's CR before a blank line")
        << QByteArray("a\r08:00:00\n\n") << "+09:00:00" << QByteArray("a\r08:00:00\n09:00:00\r\n\n");
    // The line is rewritten where it stands and not moved: 10:00:00 stays above 09:00:00 in the
    // file. Only the list on the page is sorted.
    QTest::newRow("change in place, line end kept")
        << QByteArray("a\r\n08:00\r\nb\r\n09:00:00\r\n") << "08:00:00>10:00:00"
        << QByteArray("a\r\n10:00:00\r\nb\r\n09:00:00\r\n");
    // The target is listed already, so the old line is dropped instead of being turned into a
    // second 09:00:00. The note between them stays.
    QTest::newRow("change onto a listed time merges")
        << QByteArray("08:00:00\nb\n09:00:00\n") << "08:00:00>09:00:00" << QByteArray("b\n09:00:00\n");
    QTest::newRow("change of a doubled time keeps one")
        << QByteArray("08:00:00\n08:00:00\n") << "08:00:00>08:30:00" << QByteArray("08:30:00\n");
}

void tst_timelist_editor::edits_keep_other_lines()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edit);
    QFETCH(QByteArray, expected);

    const QList<FileLine> lines = split_lines(file);
    // The first character picks the operation. In "08:00:00>10:00:00", left(8) is the old time and
    // mid(9) the new one, past the ">" at index 8.
    QList<FileLine> edited;
    if (edit.startsWith(QLatin1Char('+')))
        edited = lines_with_time_added(lines, t(qPrintable(edit.mid(1))));
    else if (edit.startsWith(QLatin1Char('-')))
        edited = lines_with_time_removed(lines, t(qPrintable(edit.mid(1))));
    else
        edited = lines_with_time_changed(lines, t(qPrintable(edit.left(8))), t(qPrintable(edit.mid(9))));
    QCOMPARE(join_lines(edited, line_end_of(edited)), expected);
    // The lines passed in still give the original file byte for byte: splitting and joining lose
    // nothing, and the edit works on a copy.
    QCOMPARE(join_lines(lines, line_end_of(lines)), file);
    // Read back, the edited lines are the lines the edit made.
    QCOMPARE(split_lines(expected).size(), edited.size());
}

void tst_timelist_editor::listed_times_are_sorted_once_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // 08:00 comes out in its full form and the doubled 18:00:00 once. The note, the blank line and
    // 25:00:00 are no times and leave no entry.
    QTest::newRow("descending, doubled, notes")
        << QByteArray("18:00:00\nnote\n08:00\n18:00:00\n\n25:00:00\n") << QStringList{"08:00:00", "18:00:00"};
    QTest::newRow("notes only") << QByteArray("a\nb") << QStringList();
}

void tst_timelist_editor::listed_times_are_sorted_once()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QStringList texts;
    for (const QTime &time : listed_times(split_lines(file)))
        texts.append(time.toString(QStringLiteral("hh:mm:ss")));
    QCOMPARE(texts, expected);
}

void tst_timelist_editor::time_from_field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: no time

    QTest::newRow("whole") << "09:30:15"
                           << "09:30:15";
    // Underscores are the mask's blanks. Missing seconds count as zero.
    QTest::newRow("seconds left blank") << "09:30:__"
                                        << "09:30:00";
    QTest::newRow("as text() gives it, blanks gone") << "09:30:"
                                                     << "09:30:00";
    QTest::newRow("one digit each") << "9:5:"
                                    << "09:05:00";
    QTest::newRow("hours and minutes") << "23:59"
                                       << "23:59:00";
    QTest::newRow("empty mask") << "::" << QString();
    // Only the seconds may be left out; an hour without minutes is not rounded to 09:00:00.
    QTest::newRow("minutes missing") << "09::" << QString();
    QTest::newRow("25 o'clock") << "25:00:00" << QString();
    QTest::newRow("60 minutes") << "10:60:00" << QString();
    QTest::newRow("three digits") << "100:00" << QString();
    // A plain number conversion would turn "009" into 9 and, in the next row, "+9" into 9 as well.
    // The digits themselves are checked, not just the value.
    QTest::newRow("three digits, a leading zero") << "009:30:00" << QString();
    QTest::newRow("a sign") << "+9:00" << QString();
    QTest::newRow("no colon") << "0930" << QString();
}

void tst_timelist_editor::time_from_field()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the free function. The same holds for next_listed_time below.
    QCOMPARE(::time_from_field(text), t(qPrintable(expected)));
}

void tst_timelist_editor::next_listed_time_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected"); // empty: none left today

    QTest::newRow("before all") << "06:00:00"
                                << "08:00:00";
    QTest::newRow("at a listed second, the one after") << "08:00:00"
                                                       << "12:00:00";
    QTest::newRow("a second before") << "11:59:59"
                                     << "12:00:00";
    // The search does not wrap round to tomorrow's 08:00:00; past the last time of the day the
    // result is an invalid time.
    QTest::newRow("after the last") << "18:00:01" << QString();
}

void tst_timelist_editor::next_listed_time()
{
    QFETCH(QString, now);
    QFETCH(QString, expected);
    // Unsorted, with an invalid entry, as the list is held.
    const QList<QTime> times{t("18:00:00"), QTime(), t("08:00:00"), t("12:00:00")};
    QCOMPARE(::next_listed_time(times, t(qPrintable(now))), t(qPrintable(expected)));
}

// --- the editor on the page --------------------------------------------------

void tst_timelist_editor::round_trip_against_the_file()
{
    // One file with what an edit could damage: a note in UTF-8, CR LF line ends, a line with
    // blanks at both ends, and a time in the short form.
    const QByteArray file = "# \xe6\x97\xa9\r\n08:13:00\r\n  odd line \r\n12:00\r\n";
    EditorRig rig(file);
    Vorlix2 &v = *rig.v;
    QCOMPARE(list_texts(v), (QStringList{"08:13:00", "12:00:00"}));

    v.time_edit->setText(QStringLiteral("09:00:00"));
    v.add_time_button->click();
    const QByteArray added = "# \xe6\x97\xa9\r\n08:13:00\r\n09:00:00\r\n  odd line \r\n12:00\r\n";
    QCOMPARE(read_bytes(QStringLiteral("timelist")), added);
    QCOMPARE(list_texts(v), (QStringList{"08:13:00", "09:00:00", "12:00:00"}));
    QCOMPARE(selected_text(v), QStringLiteral("09:00:00"));
    // The held list has one entry per line of the file, notes as invalid times. Here that makes
    // five entries, while the list on the page shows three rows.
    QCOMPARE(v.timelist, times_of(split_lines(added)));
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表写入成功！")), 1);

    v.timelist_list->setCurrentRow(0);
    v.remove_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")),
             QByteArray("# \xe6\x97\xa9\r\n09:00:00\r\n  odd line \r\n12:00\r\n"));
    QCOMPARE(list_texts(v), (QStringList{"09:00:00", "12:00:00"}));

    // The program's own write is not taken for a hand edit.
    v.timelist_keeper->settled();
    // Calling the watcher's step directly saves waiting for its delay. The bytes on disk are the
    // ones the program wrote, so there is no reread to log.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表文件已更改，已重新读取！")), 0);

    // What the file holds is what a new start lists.
    Vorlix2 again;
    QCOMPARE(list_texts(again), (QStringList{"09:00:00", "12:00:00"}));
    // Starting a second program on the same directory reads the file without rewriting it; 12:00
    // still has its short form.
    QCOMPARE(read_bytes(QStringLiteral("timelist")),
             QByteArray("# \xe6\x97\xa9\r\n09:00:00\r\n  odd line \r\n12:00\r\n"));
}

void tst_timelist_editor::return_adds_and_delete_removes()
{
    EditorRig rig("08:00:00\n# n\n");
    Vorlix2 &v = *rig.v;

    v.time_edit->setText(QStringLiteral("07:15:00"));
    QTest::keyClick(v.time_edit, Qt::Key_Return);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("07:15:00\n08:00:00\n# n\n"));
    QCOMPARE(selected_text(v), QStringLiteral("07:15:00"));
    // The field is empty again, the next time typed from its first place.
    QCOMPARE(v.time_edit->text(), QStringLiteral("::"));
    QCOMPARE(v.time_edit->cursorPosition(), 0);
    QTest::keyClicks(v.time_edit, QStringLiteral("1230"));
    // The cursor steps over the separators by itself: four digits fill hours and minutes and leave
    // the seconds blank.
    QCOMPARE(v.time_edit->text(), QStringLiteral("12:30:"));
    v.time_edit->clear();

    // The keypad's Enter too.
    v.time_edit->setText(QStringLiteral("21:00:00"));
    QTest::keyClick(v.time_edit, Qt::Key_Enter, Qt::KeypadModifier);
    // 21:00:00 goes behind 08:00:00, the latest earlier time, and therefore above the closing
    // note.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("07:15:00\n08:00:00\n21:00:00\n# n\n"));
    QCOMPARE(list_texts(v), (QStringList{"07:15:00", "08:00:00", "21:00:00"}));

    // Delete on the chosen time; the choice moves to the next one.
    v.timelist_list->setCurrentRow(1);
    QTest::keyClick(v.timelist_list, Qt::Key_Delete);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("07:15:00\n21:00:00\n# n\n"));
    QCOMPARE(selected_text(v), QStringLiteral("21:00:00"));
    // The first of these two removes 21:00:00, which was the last row. The choice then has to fall
    // back to 07:15:00, or the second would have nothing to remove.
    QTest::keyClick(v.timelist_list, Qt::Key_Delete);
    QTest::keyClick(v.timelist_list, Qt::Key_Delete);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("# n\n"));
    QVERIFY(list_texts(v).isEmpty());
    // Nothing chosen: Delete removes nothing, and the buttons say so.
    QTest::keyClick(v.timelist_list, Qt::Key_Delete);
    QVERIFY(!v.remove_time_button->isEnabled());
    QVERIFY(!v.change_time_button->isEnabled());
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("# n\n"));
}

void tst_timelist_editor::typed_digits_make_the_time()
{
    EditorRig rig("08:00:00\n");
    Vorlix2 &v = *rig.v;
    v.time_edit->clear();
    v.time_edit->setCursorPosition(0);
    QTest::keyClicks(v.time_edit, QStringLiteral("0930"));
    QTest::keyClick(v.time_edit, Qt::Key_Return);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00:00\n09:30:00\n"));

    // Clicked anywhere in the empty field, typing starts at its first place;
    // in a field holding a time, the click places the cursor as usual.
    v.time_edit->clear();
    // Four pixels from the right edge, well behind the mask's first place. If the cursor stayed
    // where the click puts it, the digits would not start in the hours.
    QTest::mouseClick(v.time_edit, Qt::LeftButton, {}, QPoint(v.time_edit->width() - 4, v.time_edit->height() / 2));
    // Lets anything the click has queued run before the keys arrive.
    QCoreApplication::processEvents();
    QTest::keyClicks(v.time_edit, QStringLiteral("1015"));
    QTest::keyClick(v.time_edit, Qt::Key_Return);
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "09:30:00", "10:15:00"}));
    v.time_edit->setText(QStringLiteral("10:15:00"));
    QTest::mouseClick(v.time_edit, Qt::LeftButton, {}, QPoint(v.time_edit->width() - 4, v.time_edit->height() / 2));
    QCoreApplication::processEvents();
    // Eight is the length of "10:15:00": the click at the right edge puts the cursor behind the
    // last character.
    QCOMPARE(v.time_edit->cursorPosition(), 8);
    // Adding 10:15:00 also chose it in the list, so this removes that time again and leaves
    // 08:00:00 and 09:30:00.
    v.remove_time_button->click();

    // Colons typed where the mask has them are taken as they are.
    v.time_edit->clear();
    v.time_edit->setCursorPosition(0);
    QTest::keyClicks(v.time_edit, QStringLiteral("17:45:30"));
    QTest::keyClick(v.time_edit, Qt::Key_Return);
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "09:30:00", "17:45:30"}));

    // No time: nothing is written, the field is marked until typed into again.
    v.time_edit->clear();
    v.time_edit->setCursorPosition(0);
    // Hour 25 and minute 61 fit the mask, which asks only for digits. The range is checked when
    // the time is added.
    QTest::keyClicks(v.time_edit, QStringLiteral("2561"));
    QTest::keyClick(v.time_edit, Qt::Key_Return);
    v.add_time_button->click();
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "09:30:00", "17:45:30"}));
    // Four writes so far: 09:30:00 added, 10:15:00 added and removed, 17:45:30 added. The two
    // refused attempts, Return and the button, add none.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表写入成功！")), 4);
    QVERIFY(v.time_edit->styleSheet().contains(QLatin1String("red")));
    QTest::keyClick(v.time_edit, Qt::Key_Backspace);
    QVERIFY(v.time_edit->styleSheet().isEmpty());
}

void tst_timelist_editor::a_listed_time_added_again_is_chosen_not_doubled()
{
    EditorRig rig("08:00\n12:00:00\n");
    Vorlix2 &v = *rig.v;
    // The other row is chosen first, so that the choice has to move for the check below to pass.
    v.timelist_list->setCurrentRow(1);
    v.time_edit->setText(QStringLiteral("08:00:00"));
    v.add_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00\n12:00:00\n"));
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "12:00:00"}));
    QCOMPARE(selected_text(v), QStringLiteral("08:00:00"));
    // Not even a write of the same bytes: a time that is listed already only moves the choice.
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("时间列表写入成功！")), 0);
}

void tst_timelist_editor::change_moves_the_chosen_time()
{
    EditorRig rig("note\n08:00:00\n12:00:00\n");
    Vorlix2 &v = *rig.v;
    v.timelist_list->setCurrentRow(1);
    // Choosing a time puts it into the field.
    QCOMPARE(v.time_edit->text(), QStringLiteral("12:00:00"));
    // Typed after the row was chosen, never before: choosing a row overwrites the field with that
    // row's time.
    v.time_edit->setText(QStringLiteral("06:45:00"));
    v.change_time_button->click();
    // The file and the page differ in order on purpose. The changed line keeps its place below
    // 08:00:00, while the list shows 06:45:00 first.
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("note\n08:00:00\n06:45:00\n"));
    QCOMPARE(list_texts(v), (QStringList{"06:45:00", "08:00:00"}));
    QCOMPARE(selected_text(v), QStringLiteral("06:45:00"));
}

void tst_timelist_editor::hand_edit_shows_when_read_again()
{
    EditorRig rig("08:00:00\n");
    Vorlix2 &v = *rig.v;
    v.timelist_list->setCurrentRow(0);
    write_bytes(QStringLiteral("timelist"), "# by hand\n10:00:00\n08:00:00\n");
    // What the watcher runs once the file has settled.
    v.timelist_keeper->settled();
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "10:00:00"}));
    // Reading the file again refills the list, and the chosen time must still be chosen
    // afterwards.
    QCOMPARE(selected_text(v), QStringLiteral("08:00:00"));

    // An edit made before the watcher noticed a hand edit is made on the
    // file as it is now, not on the list read before: once the file has been
    // still for the settle time.
    write_bytes(QStringLiteral("timelist"), "# by hand\n10:00:00\n08:00:00\n11:00:00\n");
    v.time_edit->setText(QStringLiteral("09:00:00"));
    v.add_time_button->click();
    // The add waits until the file has been still for a while, hence the retry. The new line
    // follows 08:00:00, the latest earlier time, although 10:00:00 stands further up.
    QTRY_COMPARE(read_bytes(QStringLiteral("timelist")),
                 QByteArray("# by hand\n10:00:00\n08:00:00\n09:00:00\n11:00:00\n"));
    QCOMPARE(list_texts(v), (QStringList{"08:00:00", "09:00:00", "10:00:00", "11:00:00"}));
}

void tst_timelist_editor::next_reminder_text_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected");

    QTest::newRow("morning") << "07:00:00" << QStringLiteral("下次提醒：08:00:00");
    QTest::newRow("at the reminder's second") << "08:00:00" << QStringLiteral("下次提醒：13:30:00");
    QTest::newRow("evening") << "22:00:00" << QStringLiteral("今天没有更多提醒");
}

void tst_timelist_editor::next_reminder_text()
{
    QFETCH(QString, now);
    QFETCH(QString, expected);
    EditorRig rig("13:30:00\nx\n08:00:00\n");
    Vorlix2 &v = *rig.v;
    // The label is worked out from this moment and not from the real clock, so the rows give the
    // same result at any time of day.
    v.now = QDateTime(QDate(2026, 3, 2), t(qPrintable(now)));
    // The quiet configuration has the full-screen reminder off: no time brings one.
    v.update_next_reminder_label();
    QCOMPARE(v.next_reminder_label->text(), QStringLiteral("全屏提醒已关闭"));
    v.is_show_BigWindow_check->setChecked(true);
    QCOMPARE(v.next_reminder_label->text(), expected);

    // An edit says it at once.
    v.time_edit->setText(QStringLiteral("23:00:00"));
    // For the evening row 23:00:00 is now the only time still to come. For the other two an
    // earlier one is still ahead, and their text must not change.
    v.add_time_button->click();
    if (now == QLatin1String("22:00:00"))
        QCOMPARE(v.next_reminder_label->text(), QStringLiteral("下次提醒：23:00:00"));
    else
        QCOMPARE(v.next_reminder_label->text(), expected);
}

void tst_timelist_editor::next_reminder_text_while_quiet_data()
{
    QTest::addColumn<QuietSpan>("span");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected");

    // 07:45 plus half an hour is 08:15. The 08:00:00 reminder falls inside the quiet time, so the
    // next one that will come is 13:30:00.
    QTest::newRow("half an hour, a time inside it")
        << QuietSpan::HalfHour << "07:45:00" << QStringLiteral("提醒暂停至 08:15\n下次提醒：13:30:00");
    // The quiet time's end is not quiet: a time listed at that second comes.
    QTest::newRow("an hour ending on a listed time")
        << QuietSpan::Hour << "07:00:00" << QStringLiteral("提醒暂停至 08:00\n下次提醒：08:00:00");
    // Midnight lies behind every time listed for today, so none is left, although two are still
    // ahead on the clock.
    QTest::newRow("until tomorrow") << QuietSpan::UntilTomorrow << "07:00:00"
                                    << QStringLiteral("提醒暂停至明天 00:00\n今天没有更多提醒");
}

// While the tray keeps reminders quiet, the page does not promise one that
// will not come; after "恢复提醒" it says the next one again.
void tst_timelist_editor::next_reminder_text_while_quiet()
{
    QFETCH(QuietSpan, span);
    QFETCH(QString, now);
    QFETCH(QString, expected);
    EditorRig rig("13:30:00\nx\n08:00:00\n");
    Vorlix2 &v = *rig.v;
    v.now = QDateTime(QDate(2026, 3, 2), t(qPrintable(now)));
    // The end of the quiet time is counted from the wall clock; without this hook it would come
    // from the real time and not from the row's.
    v.wall_clock = [&v] {
        return v.now;
    };
    v.is_show_BigWindow_check->setChecked(true);

    v.quiet_reminders(span);
    QCOMPARE(v.next_reminder_label->text(), expected);
    // Both lines shown whole, whatever font draws them.
    QVERIFY(v.next_reminder_label->height() >= v.next_reminder_label->sizeHint().height());

    v.resume_reminders();
    // In every row the moment lies before 08:00:00, so the same text is right for all of them.
    QCOMPARE(v.next_reminder_label->text(), QStringLiteral("下次提醒：08:00:00"));
}

void tst_timelist_editor::failing_save_changes_nothing_and_says_so()
{
    const QByteArray file = "08:00:00\r\n# keep\r\n";
    EditorRig rig(file);
    Vorlix2 &v = *rig.v;
    {
        // Holds until the end of the block: the list's file cannot be opened for writing. The add
        // and the removal each fail with an open error.
        ScopedWriteRoom read_only(ScopedWriteRoom::read_only(), {QStringLiteral("timelist")});
        v.time_edit->setText(QStringLiteral("09:00:00"));
        v.add_time_button->click();
        v.timelist_list->setCurrentRow(0);
        QTest::keyClick(v.timelist_list, Qt::Key_Delete);
    }
    {
        // The file can be opened here, but there is room for three bytes only, so the failure
        // comes while writing and carries the other error code.
        ScopedWriteRoom full(ScopedWriteRoom::bytes_free(3), {QStringLiteral("timelist")});
        v.timelist_list->setCurrentRow(0);
        v.time_edit->setText(QStringLiteral("10:00:00"));
        v.change_time_button->click();
    }
    QCOMPARE(read_bytes(QStringLiteral("timelist")), file);
    QCOMPARE(list_texts(v), QStringList{"08:00:00"});
    // The list held in memory has to stay as it was too, or the reminders would follow an edit
    // that the file never received.
    QCOMPARE(v.timelist, times_of(split_lines(file)));
    const QString open_error = QString::number(QFileDevice::OpenError);
    const QString write_error = QString::number(QFileDevice::WriteError);
    // One box for each failed edit, in the order of the edits: add, remove, change. They need not
    // be up when the click returns, hence the retry.
    QTRY_COMPARE(box_texts(rig.catcher),
                 (QStringList{QStringLiteral("错误|时间列表写入失败<br>错误代码：") + open_error,
                              QStringLiteral("错误|时间列表写入失败<br>错误代码：") + open_error,
                              QStringLiteral("错误|时间列表写入失败<br>错误代码：") + write_error}));
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("时间列表写入失败，错误代码：") + open_error), 2);
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("时间列表写入失败，错误代码：") + write_error), 1);

    // Once the file can be written again, the same edit goes through.
    v.time_edit->setText(QStringLiteral("09:00:00"));
    v.add_time_button->click();
    QCOMPARE(read_bytes(QStringLiteral("timelist")), QByteArray("08:00:00\r\n09:00:00\r\n# keep\r\n"));
}

void tst_timelist_editor::tab_walks_the_editor_in_order()
{
    EditorRig rig("08:00:00\n");
    Vorlix2 &v = *rig.v;
    const QList<QWidget *> order{v.timelist_list, v.time_edit, v.add_time_button, v.change_time_button,
                                 v.remove_time_button};
    v.timelist_list->setCurrentRow(0); // the change and remove buttons are enabled with a choice
    // Each widget is checked against the one after it, so a stranger slipped in between two of
    // them fails as well as a wrong order.
    for (int i = 0; i + 1 < order.size(); ++i)
        QCOMPARE(next_tab_stop(order.at(i), v.settings_page), order.at(i + 1));
    v.is_show_BigWindow_check->setChecked(true);
    const QList<QWidget *> sound{v.block_show_times_spin, v.sound_volume_spin, v.sound_muted_check, v.test_sound_button,
                                 v.preview_button};
    for (int i = 0; i + 1 < sound.size(); ++i)
        QCOMPARE(next_tab_stop(sound.at(i), v.settings_page), sound.at(i + 1));
}

// --- volume and mute ---------------------------------------------------------

void tst_timelist_editor::sound_gain_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");

    // A level in decibels, to a tenth of one either way, as gains.
    const auto level = [](double db) {
        // For -10 dB this gives 0.3126 to 0.3199, around the exact gain of 0.3162. The factor 20
        // is the one for amplitudes, which is what a sound effect's volume scales.
        return std::make_pair(float(std::pow(10.0, (db - 0.1) / 20)), float(std::pow(10.0, (db + 0.1) / 20)));
    };
    // Low and high are equal here, which demands the exact value: silence has to be zero and not
    // merely very quiet.
    QTest::newRow("0 % is silence") << 0 << 0.0f << 0.0f;
    QTest::newRow("100 % is the file as it is") << 100 << 1.0f << 1.0f;
    // Loudness halves with every 10 dB less.
    QTest::newRow("50 % sounds half as loud: -10 dB") << 50 << level(-10).first << level(-10).second;
    QTest::newRow("25 % sounds a quarter as loud: -20 dB") << 25 << level(-20).first << level(-20).second;
    // The expected level is 10 times the base-2 logarithm of the fraction: log2(0.75) is -0.415,
    // so -4.15 dB, and for 10 % log2(0.1) is -3.322, so -33.22 dB.
    QTest::newRow("75 %: -4.2 dB") << 75 << level(-4.15).first << level(-4.15).second;
    QTest::newRow("10 %: -33.2 dB") << 10 << level(-33.22).first << level(-33.22).second;
    // Values outside 0 to 100 are taken at the nearer end instead of giving a negative or
    // amplified gain.
    QTest::newRow("below 0 as 0") << -5 << 0.0f << 0.0f;
    QTest::newRow("above 100 as 100") << 250 << 1.0f << 1.0f;
}

void tst_timelist_editor::sound_gain()
{
    QFETCH(int, percent);
    QFETCH(float, low);
    QFETCH(float, high);
    const float gain = sound_effect_volume(percent);
    QVERIFY2(gain >= low && gain <= high, qPrintable(QString::number(double(gain))));
    // Louder at every step, up to the top.
    for (int p = 1; p <= 99; ++p)
        QVERIFY(sound_effect_volume(p) > sound_effect_volume(p - 1));
    // Full volume must not be reached early: 98 % still has to lie below it.
    QVERIFY(sound_effect_volume(98) < 1.0f);
}

void tst_timelist_editor::volume_reaches_both_sounds_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("muted");

    QTest::newRow("default") << 100 << false;
    QTest::newRow("40 %") << 40 << false;
    QTest::newRow("silent") << 0 << false;
    QTest::newRow("muted at 70 %") << 70 << true;
}

void tst_timelist_editor::volume_reaches_both_sounds()
{
    QFETCH(int, volume);
    QFETCH(bool, muted);

    // The target date set below is an hour more than ten days ahead, so ten whole days remain
    // however long the test takes to reach the reminder.
    TempWorkDir dir;
    // Ten days left: both sounds at the first flash.
    write_quiet_config({{QStringLiteral("targetDateTime"),
                         QDateTime::currentDateTime().addDays(10).addSecs(3600).toString(config_date_time_format())}});
    Vorlix2 v;
    SoundPlays sounds;
    // Before the reminder starts, so that its first play is already recorded.
    sounds.attach(v);
    v.is_show_BigWindow_check->setChecked(true);
    v.sound_volume_spin->setValue(volume);
    v.sound_muted_check->setChecked(muted);
    QCOMPARE(v.sound_volume, volume);
    QCOMPARE(v.sound_muted, muted);

    v.start_reminder();
    QVERIFY(run_out_sweep(v));
    QCOMPARE(v.window_state, WindowState::Flashing);
    // The blocks flash whatever the volume.
    QVERIFY(any_block_shown(v));
    // A volume of 0 still plays, as "0.000", and muting at 70 % leaves the 70 % gain in place:
    // mute is a flag of its own and does not set the volume to zero.
    const QString tail = gain_text(volume) + (muted ? QStringLiteral(" muted") : QString());
    QCOMPARE(sounds.plays,
             (QStringList{QStringLiteral("countdown.wav ") + tail, QStringLiteral("heartbeat.wav ") + tail}));
}

void tst_timelist_editor::volume_and_mute_are_kept_in_config()
{
    TempWorkDir dir;
    write_quiet_config();
    {
        Vorlix2 v;
        v.finish_start_up(); // the sounds, as after the first frame
        // A file without the keys: the sounds as they always were.
        QCOMPARE(v.sound_volume, 100);
        QCOMPARE(v.sound_muted, false);
        QCOMPARE(v.countdown_sound->volume(), 1.0f);
        QCOMPARE(v.heartbeat_sound->isMuted(), false);
        QCOMPARE(v.sound_volume_spin->value(), 100);
        v.sound_volume_spin->setValue(35);
        v.sound_muted_check->setChecked(true);
    }
    QCOMPARE(stored_value(QStringLiteral("sound_volume")), QStringLiteral("35"));
    QCOMPARE(stored_value(QStringLiteral("sound_muted")), QStringLiteral("true"));
    // Saving must leave exactly the known number of keys in the file, neither dropping one nor
    // adding one that config_key_count does not cover.
    QCOMPARE(general_keys(read_bytes(QStringLiteral("config.ini"))).size(), config_key_count);
    {
        // A fresh program in the same directory: what it shows can only come from the file that
        // the first one saved.
        Vorlix2 v;
        v.finish_start_up();
        QCOMPARE(v.sound_volume_spin->value(), 35);
        QVERIFY(v.sound_muted_check->isChecked());
        QCOMPARE(v.heartbeat_sound->volume(), sound_effect_volume(35));
        QVERIFY(v.countdown_sound->isMuted());
    }
    // A value edited by hand beyond the range is taken at its end.
    write_quiet_config({{QStringLiteral("sound_volume"), 250}, {QStringLiteral("sound_muted"), false}});
    Vorlix2 v;
    v.finish_start_up();
    // 250 from the file is held as 100, so the gain computed from it is the full one.
    QCOMPARE(v.sound_volume, 100);
    QCOMPARE(v.countdown_sound->volume(), 1.0f);
    QVERIFY(!v.countdown_sound->isMuted());
}

void tst_timelist_editor::test_sound_plays_once_and_yields_to_a_reminder()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("sound_volume"), 60}});
    Vorlix2 v;
    SoundPlays sounds;
    sounds.attach(v);
    v.is_show_BigWindow_check->setChecked(true);
    v.test_sound_button->click();
    QCOMPARE(sounds.plays, QStringList{QStringLiteral("countdown.wav ") + gain_text(60)});
    // Pressed again while it plays: started over, not stacked.
    v.test_sound_button->click();
    // Two plays but only one sound still running: the second press stopped the first before
    // starting over. Without that stop, the play hook would have failed the test.
    QCOMPARE(sounds.plays.size(), 2);
    QCOMPARE(sounds.playing, QStringList{QStringLiteral("countdown.wav")});
    // A reminder (the preview) ends it.
    v.preview_button->click();
    QVERIFY(sounds.playing.isEmpty());
}

// --- fitting the screen ------------------------------------------------------

void tst_timelist_editor::page_fits_the_screen_data()
{
    QTest::addColumn<QString>("code");
    for (const char *code : {"zh-CN", "en", "ja", "zh-TW"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void tst_timelist_editor::page_fits_the_screen()
{
    QFETCH(QString, code);
    TempWorkDir dir;
    // Chinese is the language of the texts in the source and needs no translation file. For the
    // others the file has to be in place before the program starts and reads its configuration.
    if (code != QLatin1String("zh-CN"))
        QVERIFY(plant_translation(code));
    write_quiet_config({{QStringLiteral("language"), code}});
    write_bytes(QStringLiteral("timelist"), "08:00:00\n");
    Vorlix2 v;
    // Makes sure the translation was really taken; otherwise the rest would measure the Chinese
    // page under another language's name.
    QCOMPARE(v.language, code);
    v.is_show_BigWindow_check->setChecked(true);
    v.layout_settings_page();

    const QRect screen(QPoint(0, 0), current_screen());
    QVERIFY2(screen.contains(v.settings_page->geometry()), qPrintable(describe(v.settings_page)));
    // Room for one more row of the reminder group (a check box) still fits.
    QVERIFY(v.settings_page->height() + v.is_show_BigWindow_check->height() <= screen.height());

    const QList<QGroupBox *> groups{v.text_group, v.reminder_group, v.bar_group, v.times_group};
    QList<QWidget *> parts(groups.begin(), groups.end());
    parts.append(v.close_settings_button);
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(v.settings_page->rect().contains(parts.at(i)->geometry()), qPrintable(describe(parts.at(i))));
        // Starting at i + 1 looks at each pair once and never compares a widget with itself. Sides
        // may touch: QRect::intersects needs a shared pixel.
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts.at(i)->geometry().intersects(parts.at(j)->geometry()),
                     qPrintable(describe(parts.at(i)) + QStringLiteral(" overlaps ") + describe(parts.at(j))));
    }
    // This button lies outside the groups, so the loop over their children below does not reach
    // it.
    QVERIFY(text_fits(v.close_settings_button));
    for (QGroupBox *group : groups) {
        // Hidden children are left out, since they take no room on the page. Only direct children
        // are compared, because geometry() is relative to the parent and can be compared between
        // siblings only.
        QList<QWidget *> shown;
        for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                shown.append(child);
        for (int i = 0; i < shown.size(); ++i) {
            const QWidget *a = shown.at(i);
            QVERIFY2(group->rect().contains(a->geometry()),
                     qPrintable(describe(a) + QStringLiteral(" lies outside ") + describe(group)));
            // Texts are read whole: no label, button or spin box cuts its own.
            if (qobject_cast<const QAbstractButton *>(a) || qobject_cast<const QLabel *>(a) ||
                qobject_cast<const QSpinBox *>(a))
                QVERIFY2(text_fits(a), qPrintable(describe(a)));
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!a->geometry().intersects(shown.at(j)->geometry()),
                         qPrintable(describe(a) + QStringLiteral(" overlaps ") + describe(shown.at(j))));
        }
    }
}

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_timelist_editor)
#include "tst_timelist_editor.moc"
