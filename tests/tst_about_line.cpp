// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page's About line (docs/testing.md, "tst_about_line").

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/version.h"
#include "fixture.h"
#include "settings/about_line.h"
#include "walk_vocabulary.h"
#include "window_fixture.h"

namespace {

// The Chinese entry as the language combo shows it. It must match that entry to the letter, since
// setCurrentText on a combo that isn't editable changes nothing when no entry matches.
const QString chinese = QStringLiteral("简体中文（中国大陆）");

// Read anew on each call, so after QDir::setCurrent it gives the new folder, with the platform's
// own separators.
QString folder_shown()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

// A widget that shows all of its text.
bool text_fits(const QWidget *widget)
{
    // Measures the text now set on the widget, so an already shortened folder passes too. Whether
    // the text is whole has to be compared apart from this.
    return widget->sizeHint().width() <= widget->width();
}

// Failure text for QVERIFY2, such as: QPushButton "/tmp/x" at (300, 4) 120x30, wants 110. A wanted
// width above the actual one means cut text.
QString describe(const QWidget *widget)
{
    const QRect g = widget->geometry();
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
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

QString accessible(QWidget *widget, QAccessible::Text text)
{
    // Qt keeps the interface in its own cache, so it is not deleted here.
    return QAccessible::queryAccessibleInterface(widget)->text(text);
}

// The settings page up, as the tray's "设置" brings it.
std::unique_ptr<Vorlix2> page_up()
{
    std::unique_ptr<Vorlix2> v = quiet_object();
    v->settings_action->trigger();
    run_everything_out(*v);
    return v;
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. The tests share no window: each builds its own, after its
// TempWorkDir, so that the window is destroyed before the directory object.
class tst_about_line : public QObject
{
    Q_OBJECT

private slots:
    void version_is_the_builds();
    void line_lies_across_the_page_foot_data();
    void line_lies_across_the_page_foot();
    void long_folder_is_shortened_in_its_middle();
    void click_and_keys_open_the_folder_data();
    void click_and_keys_open_the_folder();
    void folder_not_opened_is_reported();
    void texts_follow_the_language();
};

// The version the build was configured with (top-level CMakeLists.txt)
// reaches the program.
void tst_about_line::version_is_the_builds()
{
    QCOMPARE(program_version(), QStringLiteral(VORLIX_EXPECTED_VERSION));
    QCOMPARE(program_license(), QStringLiteral("GPL-3.0-or-later"));
    // Made-up values show that about_text places its arguments; the build's own version would pass
    // even if the argument were ignored. The label is then compared with the same function given
    // the real values.
    QCOMPARE(about_text(QStringLiteral("9.8.7-Beta.6"), QStringLiteral("GPL-3.0-or-later")),
             QStringLiteral("Vorlix 9.8.7-Beta.6 · 许可证 GPL-3.0-or-later · 文件保存在"));

    TempWorkDir dir;
    std::unique_ptr<Vorlix2> v = quiet_object();
    QCOMPARE(v->about_line->info_label()->text(), about_text(program_version(), program_license()));
}

void tst_about_line::line_lies_across_the_page_foot_data()
{
    QTest::addColumn<QString>("code");
    for (const char *code : {"zh-CN", "en", "ja", "zh-TW"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

// In every language: at the page's foot and as wide, clear of the groups and
// the close button, its text and folder shown whole.
void tst_about_line::line_lies_across_the_page_foot()
{
    QFETCH(QString, code);
    TempWorkDir dir;
    // The Chinese row runs without a planted translation. The others plant theirs before the
    // window is built, because the language is handed over at that point.
    if (code != QLatin1String("zh-CN"))
        QVERIFY(plant_translation(code));
    std::unique_ptr<Vorlix2> v = quiet_object({{QStringLiteral("language"), code}});
    // Without this check, a language that was not taken up would let the row pass on another
    // language's page.
    QCOMPARE(v->language, code);
    v->layout_settings_page();

    AboutLine *line = v->about_line;
    // One of the page's parts, in its content (settings/settings_page.cpp).
    QCOMPARE(line->parentWidget(), v->settings_content);
    // The page is only laid out here, not brought up. isHidden() tells whether the line itself was
    // hidden, while isVisible() would also be false for a parent not yet shown.
    QVERIFY(!line->isHidden());
    // geometry() is in the parent's coordinates and rect() starts at (0, 0), so the two can be
    // compared only because the parent was checked above.
    QVERIFY2(v->settings_content->rect().contains(line->geometry()), qPrintable(describe(line)));
    // At the page's foot, across its columns.
    QCOMPARE(line->x(), 0);
    QCOMPARE(line->width(), v->settings_content->width());
    // QRect::bottom() is the last row inside the rectangle: a group at y 10 with height 20 has
    // bottom 29, so the line may start at 30.
    QVERIFY2(line->y() > v->bar_group->geometry().bottom(), qPrintable(describe(line)));
    QVERIFY2(line->y() > v->close_settings_button->geometry().bottom(), qPrintable(describe(line)));
    // The casts give the braced list a single element type, which the loop needs to deduce it from
    // differing pointer types.
    for (QWidget *part : {static_cast<QWidget *>(v->text_group), static_cast<QWidget *>(v->reminder_group),
                          static_cast<QWidget *>(v->bar_group), static_cast<QWidget *>(v->times_group),
                          static_cast<QWidget *>(v->close_settings_button)})
        QVERIFY2(!line->geometry().intersects(part->geometry()),
                 qPrintable(describe(line) + QStringLiteral(" overlaps ") + describe(part)));
    // Room for one more row of the reminder group still fits on the screen.
    QVERIFY(v->settings_page->height() + v->is_show_BigWindow_check->height() <= current_screen().height());

    QLabel *info = line->info_label();
    QPushButton *button = line->folder_button();
    QCOMPARE(info->font().pixelSize(), v->is_show_BigWindow_check->font().pixelSize());
    for (QWidget *part : {static_cast<QWidget *>(info), static_cast<QWidget *>(button)}) {
        QVERIFY2(line->rect().contains(part->geometry()), qPrintable(describe(part)));
        QVERIFY2(text_fits(part), qPrintable(describe(part)));
    }
    QVERIFY(info->geometry().right() < button->x());
    // In this directory the folder must appear unshortened; long_folder_is_shortened_in_its_middle
    // covers the other case.
    QCOMPARE(button->text(), folder_shown());
    QVERIFY(info->text().contains(program_version()));
    QVERIFY(info->text().contains(program_license()));

    // Screen readers hear what is shown and the folder whole; Tab reaches it.
    QVERIFY(accessible(button, QAccessible::Name).contains(button->text()));
    QVERIFY(accessible(button, QAccessible::Description).contains(folder_shown()));
    QVERIFY(button->toolTip().contains(folder_shown()));
    // A bit test, so StrongFocus, which joins TabFocus and ClickFocus, passes as well.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

// A folder too long for the line keeps its start and its end.
void tst_about_line::long_folder_is_shortened_in_its_middle()
{
    TempWorkDir dir;
    const QString deep = dir.file(QStringLiteral("a-folder-with-a-long-name-for-the-school-year/") +
                                  QStringLiteral("and-another-one-below-it-for-this-class/") +
                                  QStringLiteral("vorlix-countdown-of-the-final-exams/") +
                                  // Longer than a line across the whole page.
                                  QStringLiteral("the-copy-for-the-projector-in-the-great-hall-of-the-school/") +
                                  QStringLiteral("and-one-more-for-the-screen-beside-the-teachers-desk"));
    // setCurrent fails on a missing directory, so the whole path is made first. It becomes current
    // before the window is built, so the line meets the long folder from the start.
    QVERIFY(QDir().mkpath(deep));
    QDir::setCurrent(deep);
    std::unique_ptr<Vorlix2> v = quiet_object();
    v->layout_settings_page();

    QPushButton *button = v->about_line->folder_button();
    const QString shown = button->text();
    QVERIFY2(shown != folder_shown() && shown.contains(QChar(0x2026)), qPrintable(shown));
    const QStringList ends = shown.split(QChar(0x2026));
    // Two parts mean exactly one ellipsis: "/home/a…desk" splits into "/home/a" and "desk".
    QCOMPARE(ends.size(), 2);
    // The empty check matters because every string starts with the empty one: "…desk" would
    // otherwise pass with nothing kept of the start.
    QVERIFY2(folder_shown().startsWith(ends.first()) && !ends.first().isEmpty(), qPrintable(shown));
    QVERIFY2(folder_shown().endsWith(ends.last()) && !ends.last().isEmpty(), qPrintable(shown));
    QVERIFY2(text_fits(button), qPrintable(describe(button)));
    QVERIFY2(v->about_line->rect().contains(button->geometry()), qPrintable(describe(button)));
    QVERIFY(accessible(button, QAccessible::Name).contains(shown));
    QVERIFY(accessible(button, QAccessible::Description).contains(folder_shown()));
    QVERIFY(button->toolTip().contains(folder_shown()));

    // A larger font (a screen change) measures it anew: the folder still fits.
    QFont bigger = v->about_line->font();
    // Integer arithmetic: 16 pixels become 20, and 15 become 18. The font must be sized in pixels,
    // since pixelSize() is -1 for one sized in points.
    bigger.setPixelSize(bigger.pixelSize() * 5 / 4);
    v->about_line->setFont(bigger);
    // layout_settings_page is not called again, so the new shortening has to follow from setFont
    // alone.
    QVERIFY2(text_fits(button), qPrintable(describe(button)));
    QVERIFY(button->text().size() < shown.size());
}

void tst_about_line::click_and_keys_open_the_folder_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("Space") << QStringLiteral("Space");
}

void tst_about_line::click_and_keys_open_the_folder()
{
    QFETCH(QString, how);
    TempWorkDir dir;
    StillAnimationClock still;
    MessageBoxCatcher boxes;
    std::unique_ptr<Vorlix2> v = page_up();
    QCOMPARE(v->window_state, WindowState::SettingsPage);
    QList<QUrl> asked;
    // Stands in for the desktop's opener and records each request, so no file manager starts.
    // Returning true reports the folder as opened, which is why no box or log line may follow.
    v->about_line->open_url = [&asked](const QUrl &url) {
        asked.append(url);
        return true;
    };
    QPushButton *button = v->about_line->folder_button();
    if (how == QLatin1String("click")) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        button->setFocus(Qt::TabFocusReason);
        // QPushButton answers Space by itself but Return only under conditions such as
        // auto-default, so each key has its own row.
        QTest::keyClick(button, how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Space);
    }
    // Comparing whole lists also catches a second request from one click or key press. The URL is
    // built from Qt's path with forward slashes, not from the native form shown on the button.
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(QDir::currentPath())});
    QCOMPARE(boxes.seen, 0);
    QCOMPARE(count_log_containing(QStringLiteral("无法打开文件夹")), 0);
    // The page stays up.
    QCOMPARE(v->window_state, WindowState::SettingsPage);
}

// A desktop that opens nothing: an error box and an ERROR line name the folder.
void tst_about_line::folder_not_opened_is_reported()
{
    TempWorkDir dir;
    MessageBoxCatcher boxes;
    std::unique_ptr<Vorlix2> v = quiet_object();
    v->about_line->open_url = [](const QUrl &) {
        return false;
    };
    v->about_line->folder_button()->click();
    // Checked before first(), which needs a list that isn't empty; a failed QCOMPARE leaves the
    // test here.
    QCOMPARE(boxes.seen, 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("错误"));
    // The box text holds markup, so the folder is escaped in it: "a&b" appears as "a&amp;b". The
    // log line below carries it as it is.
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("无法打开文件夹：<br>") + folder_shown().toHtmlEscaped());
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("无法打开文件夹：") + folder_shown()), 1);
}

// Switched to English and back, the line speaks the interface's language.
void tst_about_line::texts_follow_the_language()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    std::unique_ptr<Vorlix2> v = quiet_object();
    v->layout_settings_page();
    QLabel *info = v->about_line->info_label();
    QPushButton *button = v->about_line->folder_button();
    // Kept from before the switch, so the return to Chinese is compared with what really stood
    // there.
    const QString chinese_text = info->text();
    const QString chinese_name = accessible(button, QAccessible::Name);

    // No event loop turn follows, so the texts must have changed by the time setCurrentText
    // returns.
    v->language_combo->setCurrentText(QStringLiteral("English"));
    QCOMPARE(v->language, QStringLiteral("en"));
    QCOMPARE(info->text(),
             QStringLiteral("Vorlix %1 · License %2 · Files in").arg(program_version(), program_license()));
    // The button's text is read after the switch, since an info text of another length can leave
    // the folder a different width.
    QCOMPARE(accessible(button, QAccessible::Name), QStringLiteral("Open the folder ") + button->text());
    QVERIFY(accessible(button, QAccessible::Description).startsWith(QStringLiteral("Opens the folder")));

    v->language_combo->setCurrentText(chinese);
    QCOMPARE(info->text(), chinese_text);
    QCOMPARE(accessible(button, QAccessible::Name), chinese_name);
}

// With Qt Widgets included, QTEST_MAIN creates the QApplication that widgets need. The moc file is
// included below it because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_about_line)
#include "tst_about_line.moc"
