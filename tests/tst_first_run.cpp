// SPDX-License-Identifier: GPL-3.0-or-later
// The first start in an empty working folder, run under the locales of each
// shipped translation and under another (docs/testing.md, "tst_first_run").

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>

#include <optional>

#include "fixture.h"
#include "persistence/first_run.h"

namespace {

// The language the first run picks under the system locale the test runs in
// when every shipped translation is there. CTest says it through
// VORLIX_TEST_LOCALE; a run by hand falls back to the locale's language.
QString locale_language()
{
    const QString expected = qEnvironmentVariable("VORLIX_TEST_LOCALE");
    if (!expected.isEmpty())
        return expected;
    switch (QLocale::system().language()) {
    case QLocale::Chinese:
        return QStringLiteral("zh-CN");
    case QLocale::Japanese:
        return QStringLiteral("ja");
    default:
        return QStringLiteral("en");
    }
}

bool chinese_locale()
{
    return locale_language().startsWith(QLatin1String("zh"));
}

// The language the first run picks with the translations `installed`: the
// locale's where its file is there; otherwise Chinese for a Chinese reader,
// English for the others where that is there, else the source language.
QString first_run_pick(const QStringList &installed)
{
    const QString wanted = locale_language();
    if (wanted == QLatin1String("zh-CN") || installed.contains(wanted))
        return wanted;
    if (chinese_locale() || !installed.contains(QStringLiteral("en")))
        return QStringLiteral("zh-CN");
    return QStringLiteral("en");
}

// The texts of the bar, the reminder and its small line as "config.ini" holds
// them, read as QSettings reads them.
QStringList stored_texts()
{
    const QSettings ini(QStringLiteral("config.ini"), QSettings::IniFormat);
    return {ini.value(QStringLiteral("SmallWindow_text")).toString(),
            ini.value(QStringLiteral("BigWindow_text")).toString(),
            ini.value(QStringLiteral("BigWindow_small_text")).toString()};
}

// The texts of the bar, the reminder and its small line that a first run
// writes in each language.
QStringList default_texts(const QString &language)
{
    if (language == QLatin1String("en"))
        return {QStringLiteral("Exam in: "), QStringLiteral("Until the exam"), QStringLiteral("THE EXAM IN ")};
    if (language == QLatin1String("ja"))
        return {QStringLiteral("試験まであと："), QStringLiteral("試験まで"), QStringLiteral("THE EXAM IN ")};
    if (language == QLatin1String("zh-TW"))
        return {QStringLiteral("距會考還剩："), QStringLiteral("距會考"), QStringLiteral("THE EXAM IN ")};
    return {QStringLiteral("距会考还剩："), QStringLiteral("距会考"), QStringLiteral("THE EXAM IN ")};
}

// Copies translation files from the build's run directory into "./lang".
void install_translations(const QStringList &codes)
{
    for (const QString &code : codes)
        QVERIFY2(QFile::exists(run_dir_translation(code)) && plant_translation(code),
                 qPrintable(QStringLiteral("VORLIX_TEST_RUN_DIR must hold lang/") + code + QStringLiteral(".qm")));
}

// The top-level keys of "config.ini" as written in the file, sorted.
QStringList stored_keys()
{
    QStringList keys = general_keys(read_bytes(QStringLiteral("config.ini")));
    keys.sort();
    return keys;
}

// The first sweep has run to its end: the page is fully on screen.
bool wait_for_sweep_end(Vorlix2 &w)
{
    return QTest::qWaitFor([&w] { return w.sweep_sequence->state() == QAbstractAnimation::Stopped; }, 10000);
}

} // namespace

class tst_first_run : public QObject
{
    Q_OBJECT

private slots:
    void first_start_writes_a_complete_configuration();
    void language_follows_the_system_locale_data();
    void language_follows_the_system_locale();
    void welcome_page_fills_the_screen();
    void welcome_page_holds_after_the_sweep();
    void next_june_30_is_still_ahead_data();
    void next_june_30_is_still_ahead();
    void first_run_target_data();
    void first_run_target();
    void other_loads_keep_a_past_target();
    void start_button_leads_into_the_settings_page_data();
    void start_button_leads_into_the_settings_page();
    void refresh_without_config_reads_the_time_list_before_saving();
    void existing_timelist_is_kept();
    void settings_action_shows_the_welcome_page_while_it_is_up();
    void welcome_texts_are_not_retranslated();
    void failed_first_save_runs_on_what_it_holds_data();
    void failed_first_save_runs_on_what_it_holds();
    void refresh_without_config_runs_the_first_run_again();
};

void tst_first_run::first_start_writes_a_complete_configuration()
{
    TempWorkDir dir;
    MessageBoxCatcher boxes;

    Vorlix2 w;

    QVERIFY(w.welcome_open);
    QVERIFY(w.welcome_label);
    QVERIFY(w.welcome_button);
    QVERIFY(w.BigWindow->isVisible()); // the sweep is under way

    QStringList expected_keys = config_keys;
    expected_keys.sort();
    QCOMPARE(stored_keys(), expected_keys);
    QCOMPARE(stored_value(QStringLiteral("is_show_BigWindow")), QStringLiteral("true"));
    // The built-in target has passed: the next June 30 takes its place.
    const QDateTime target = next_june_30(QDateTime::currentDateTime());
    QVERIFY(w.targetDateTime == target || w.targetDateTime == next_june_30(target)); // a run across midnight
    QVERIFY(w.targetDateTime > QDateTime::currentDateTime());
    QCOMPARE(w.targetDateTime.time(), QTime(0, 0));
    QCOMPARE(w.targetDateTime_edit->dateTime(), w.targetDateTime);
    QCOMPARE(stored_value(QStringLiteral("targetDateTime")), w.targetDateTime.toString(date_time_format));
    QCOMPARE(stored_value(QStringLiteral("SmallWindow_height")), QStringLiteral("50"));
    QCOMPARE(stored_value(QStringLiteral("update_interval")), QStringLiteral("1000"));
    QCOMPARE(stored_value(QStringLiteral("language")), w.language);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), default_timelist_bytes);
    QCOMPARE(w.timelist.size(), 10);

    // The first run reads nothing: one save, no read of either file.
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件写入成功！")), 1);
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件读取成功！")), 0);
    QCOMPARE(count_log_ending(QStringLiteral("] - 时间列表读取成功！")), 0);
    QTest::qWait(20);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_first_run::language_follows_the_system_locale_data()
{
    QTest::addColumn<QStringList>("installed");

    QTest::newRow("no translation files") << QStringList();
    QTest::newRow("lang/en.qm present") << QStringList{QStringLiteral("en")};
    QTest::newRow("every shipped translation")
        << QStringList{QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh-TW")};
}

// The language and the default texts of the bar and the reminder follow the
// system's locale; they are written at once.
void tst_first_run::language_follows_the_system_locale()
{
    QFETCH(QStringList, installed);
    const QString expected = first_run_pick(installed);

    TempWorkDir dir;
    install_translations(installed);

    Vorlix2 w;

    QCOMPARE(w.language, expected);
    QCOMPARE(stored_value(QStringLiteral("language")), expected);
    const int i = w.LanguageCodeList.indexOf(expected);
    QVERIFY(i >= 0);
    QCOMPARE(w.language_combo->currentText(), w.LanguageNameList.at(i));

    const QStringList texts = default_texts(expected);
    QCOMPARE((QStringList{w.SmallWindow_text, w.BigWindow_text, w.BigWindow_small_text}), texts);
    QCOMPARE(stored_texts(), texts);
    QCOMPARE(w.SmallWindow_text_edit->text(), texts.at(0));
    QCOMPARE(w.BigWindow_text_edit->text(), texts.at(1));
    QCOMPARE(w.BigWindow_small_text_edit->text(), texts.at(2));
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件写入成功！")), 1);

    // Stored, they stay as they are in every language the user picks later.
    if (installed.size() > 1) {
        const int first = w.language_combo->currentIndex();
        for (int k = 0; k < w.language_combo->count(); ++k)
            w.language_combo->setCurrentIndex(k);
        w.language_combo->setCurrentIndex(first == 0 ? 1 : 0);
        QVERIFY(w.language != expected);
        QCOMPARE(stored_texts(), texts);
        w.refresh_action->trigger();
        QCOMPARE((QStringList{w.SmallWindow_text, w.BigWindow_text, w.BigWindow_small_text}), texts);
    }
}

void tst_first_run::welcome_page_fills_the_screen()
{
    TempWorkDir dir;
    Vorlix2 w;

    QCOMPARE(w.screen_rect, QGuiApplication::primaryScreen()->geometry());
    const int width = w.screen_rect.width();
    const int height = w.screen_rect.height();
    QCOMPARE(w.welcome_label->parentWidget(), w.backdrop_label);
    QCOMPARE(w.welcome_button->parentWidget(), w.welcome_label);
    QCOMPARE(w.welcome_label->pos(), QPoint(0, 0));
    QCOMPARE(w.welcome_label->size(), w.screen_rect.size());
    // Centred across the screen, its lines from the top of its margin, which
    // centres them on the screen.
    QCOMPARE(w.welcome_label->alignment(), Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
    QVERIFY(w.welcome_label->wordWrap());
    // Its fonts those of a 12 px platform font: 40 and 20 px.
    QCOMPARE(QFontInfo(QApplication::font()).pixelSize(), 12);
    QCOMPARE(w.welcome_label->styleSheet(),
             QStringLiteral("color: white; font-size: 40px; font-weight: bold; background: transparent;"));
    QCOMPARE(w.welcome_button->styleSheet(),
             QStringLiteral("color: white; font-size: 20px; font-weight: bold; background: rgba(0, 0, 0, 0.5); "
                            "border-radius: 10px;"));
    // A tenth of the screen's width by a tenth of its height, centred, at 0.6
    // of its height (192 x 108 at 864, 648 on a 1920 x 1080 screen).
    QRect expected_button(int(width * 0.45), int(height * 0.6), int(width * 0.1), int(height * 0.1));
    if (width == 1920 && height == 1080)
        expected_button = QRect(864, 648, 192, 108);
    QCOMPARE(w.welcome_button->geometry(), expected_button);
    if (w.language == QLatin1String("zh-CN")) {
        QCOMPARE(w.welcome_label->text(), QStringLiteral("欢迎使用Vorlix!<br>简单设置，并开始使用吧!"));
        QCOMPARE(w.welcome_button->text(), QStringLiteral("开始"));
    }

    // The background picture, as large as the screen lets it be, its shape kept.
    QVERIFY(!w.backdrop_label->pixmap().isNull());
    QVERIFY(!w.backdrop_label->hasScaledContents());
    QCOMPARE(w.backdrop_label->pixmap().size(), QSize(1920, 1080).scaled(w.screen_rect.size(), Qt::KeepAspectRatio));
    // The floating bar waits for the entry point to show it.
    QVERIFY(w.isHidden());
}

void tst_first_run::welcome_page_holds_after_the_sweep()
{
    TempWorkDir dir;
    Vorlix2 w;

    QVERIFY(wait_for_sweep_end(w));
    // A normal reminder would flash or wait and then fade: the page must not.
    QTest::qWait(1200);

    QVERIFY(w.BigWindow->isVisible());
    QVERIFY(w.backdrop_label->isVisible());
    QVERIFY(w.welcome_label->isVisible());
    QVERIFY(w.welcome_button->isVisible());
    QVERIFY(!w.countdown_page->isVisible());
    QVERIFY(!w.settings_page->isVisible());
    QCOMPARE(w.fade_out->state(), QAbstractAnimation::Stopped);
    QCOMPARE(w.BigWindow->windowOpacity(), 1.0);
    for (QLabel *block : std::as_const(w.blocks))
        QVERIFY(!block->isVisible());
}

void tst_first_run::next_june_30_is_still_ahead_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");

    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int sec = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, sec));
    };
    QTest::newRow("December") << at(2026, 12, 16, 5, 56) << at(2027, 6, 30);
    QTest::newRow("new year") << at(2027, 1, 1) << at(2027, 6, 30);
    QTest::newRow("last second before") << at(2027, 6, 29, 23, 59, 59) << at(2027, 6, 30);
    QTest::newRow("the moment itself") << at(2027, 6, 30) << at(2028, 6, 30);
    QTest::newRow("one second after") << at(2027, 6, 30, 0, 0, 1) << at(2028, 6, 30);
    QTest::newRow("July") << at(2027, 7, 1, 12) << at(2028, 6, 30);
    QTest::newRow("built-in target day") << at(2025, 6, 30, 8) << at(2026, 6, 30);
}

void tst_first_run::next_june_30_is_still_ahead()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(next_june_30(now), expected);
}

void tst_first_run::first_run_target_data()
{
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime builtin(QDate(2025, 6, 30), QTime(0, 0));
    const QDateTime december(QDate(2026, 12, 16), QTime(5, 56));
    const QDateTime ahead(QDate(2030, 1, 15), QTime(8, 30));
    QTest::newRow("passed") << builtin << december << QDateTime(QDate(2027, 6, 30), QTime(0, 0));
    QTest::newRow("still ahead") << builtin << QDateTime(QDate(2025, 6, 29), QTime(23, 0)) << builtin;
    QTest::newRow("reached this very second") << builtin << builtin << QDateTime(QDate(2026, 6, 30), QTime(0, 0));
    QTest::newRow("a later target") << ahead << december << ahead;
    QTest::newRow("invalid") << QDateTime() << december << QDateTime(QDate(2027, 6, 30), QTime(0, 0));
}

void tst_first_run::first_run_target()
{
    QFETCH(QDateTime, target);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(::first_run_target(target, now), expected);
}

void tst_first_run::other_loads_keep_a_past_target()
{
    TempWorkDir dir;
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("2025-06-30 00:00:00")}});
    Vorlix2 w;
    QVERIFY(!w.welcome_open);
    QCOMPARE(w.targetDateTime, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));

    // A key that does not parse still becomes tomorrow, not June 30.
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("soon")}});
    w.refresh_action->trigger(); // Refresh
    QVERIFY(qAbs(w.targetDateTime.secsTo(QDateTime::currentDateTime().addDays(1))) < 60);
}

void tst_first_run::start_button_leads_into_the_settings_page_data()
{
    QTest::addColumn<bool>("reminders");
    QTest::newRow("reminders enabled") << true;
    QTest::newRow("reminders disabled") << false;
}

void tst_first_run::start_button_leads_into_the_settings_page()
{
    QFETCH(bool, reminders);

    TempWorkDir dir;
    Vorlix2 w;
    QVERIFY(wait_for_sweep_end(w));
    if (!reminders) {
        // As if the user had turned reminders off in the file the first run wrote.
        const QByteArray ini = read_bytes(QStringLiteral("config.ini"));
        write_bytes(QStringLiteral("config.ini"),
                    QByteArray(ini).replace("is_show_BigWindow=true", "is_show_BigWindow=false"));
    }

    const QPointer<QLabel> label = w.welcome_label;
    const QPointer<QPushButton> button = w.welcome_button;
    QVERIFY(button->isVisible());
    QTest::mouseClick(button.data(), Qt::LeftButton);

    QVERIFY(!w.welcome_open);
    QVERIFY(w.backdrop_label->pixmap().isNull());
    QCOMPARE(w.is_show_BigWindow, reminders);
    // The dismissal reloads the configuration the first run wrote.
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件读取成功！")), 1);
    QCOMPARE(count_log_ending(QStringLiteral("] - 时间列表读取成功！")), 1);
    QTRY_VERIFY(label.isNull());
    QVERIFY(button.isNull());

    // ... and leads into the settings page, at the date to count down to.
    QTRY_VERIFY_WITH_TIMEOUT(w.settings_page->isVisible(), 10000);
    QVERIFY(w.BigWindow->isVisible());
    QVERIFY(!w.countdown_page->isVisible());
    QVERIFY(wait_for_sweep_end(w));
    QCOMPARE(w.window_state, WindowState::SettingsPage);
    QVERIFY(QTest::qWaitForWindowActive(w.BigWindow, 2000));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.targetDateTime_edit));
    QCOMPARE(w.targetDateTime_edit->dateTime(), w.targetDateTime);

    // Only this first visit starts at the date.
    QVERIFY(!w.focus_target_field);
}

void tst_first_run::refresh_without_config_reads_the_time_list_before_saving()
{
    TempWorkDir dir;
    // Another language than the one the branch picks, so that its language
    // switch changes the combo box (whose handler saves).
    install_translations({QStringLiteral("en")});
    const QString other =
        first_run_pick({QStringLiteral("en")}) == QLatin1String("en") ? QStringLiteral("zh-CN") : QStringLiteral("en");
    write_quiet_config({{QStringLiteral("language"), other}});
    Vorlix2 w;
    QCOMPARE(w.language, other);

    // Edited by hand while the program runs, then config.ini removed.
    const QByteArray mine = "06:45:00\n12:00:00\n";
    write_bytes(QStringLiteral("timelist"), mine);
    QVERIFY(QFile::remove(QStringLiteral("config.ini")));
    const int saves = count_log_ending(QStringLiteral("] - 配置文件写入成功！"));
    w.refresh_action->trigger(); // Refresh

    QVERIFY(w.welcome_open);
    QVERIFY(w.language != other);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), mine);
    QCOMPARE(w.timelist, (QList<QTime>{QTime(6, 45), QTime(12, 0)}));
    // One save: the branch's own, with everything it chose.
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件写入成功！")), saves + 1);
    QCOMPARE(stored_value(QStringLiteral("language")), w.language);
    QCOMPARE(stored_keys().size(), config_key_count);
}

void tst_first_run::existing_timelist_is_kept()
{
    TempWorkDir dir;
    const QByteArray mine = "07:00:00\n21:30:00\n";
    write_bytes(QStringLiteral("timelist"), mine);

    Vorlix2 w;

    QVERIFY(w.welcome_open);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), mine);
    QCOMPARE(w.timelist, (QList<QTime>{QTime(7, 0), QTime(21, 30)}));
    QCOMPARE(stored_keys().size(), config_key_count);
}

void tst_first_run::settings_action_shows_the_welcome_page_while_it_is_up()
{
    TempWorkDir dir;
    Vorlix2 w;
    QVERIFY(wait_for_sweep_end(w));

    QAction *settings_action = w.settings_action;
    settings_action->trigger();
    QVERIFY(w.settings_open);
    QVERIFY(wait_for_sweep_end(w));

    QVERIFY(w.BigWindow->isVisible());
    QVERIFY(w.welcome_label->isVisible());
    QVERIFY(!w.settings_page->isVisible());
    QVERIFY(!w.countdown_page->isVisible());

    // Once the page is dismissed, the reminder that follows shows the settings page.
    w.welcome_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.settings_page->isVisible(), 10000);
    QVERIFY(!w.countdown_page->isVisible());
}

void tst_first_run::welcome_texts_are_not_retranslated()
{
    TempWorkDir dir;
    install_translations({QStringLiteral("en"), QStringLiteral("ja")});
    Vorlix2 w;

    const QString greeting = w.welcome_label->text();
    const QString start = w.welcome_button->text();
    const QString preview = w.preview_button->text();

    // Switch to any other offered language through the settings page.
    const QString current = w.language_combo->currentText();
    int other = -1;
    for (int i = 0; i < w.language_combo->count() && other < 0; ++i)
        if (w.language_combo->itemText(i) != current)
            other = i;
    QVERIFY(other >= 0);
    const QString before = w.language;
    w.language_combo->setCurrentIndex(other);
    QVERIFY(w.language != before);
    QVERIFY2(w.preview_button->text() != preview, "the switch retranslates the settings page");

    QCOMPARE(w.welcome_label->text(), greeting);
    QCOMPARE(w.welcome_button->text(), start);
}

void tst_first_run::failed_first_save_runs_on_what_it_holds_data()
{
    QTest::addColumn<bool>("seam");
    // "config.ini" cannot be created, not even by root: it is a link into a
    // directory that does not exist, so it does not count as present either.
    QTest::newRow("a link to nowhere") << false;
    // A read-only folder, for every file, through the write seam.
    QTest::newRow("a read-only folder") << true;
}

// The welcome page is passed with the configuration in memory: one box and
// one log line say that this folder keeps no settings, and the program runs.
void tst_first_run::failed_first_save_runs_on_what_it_holds()
{
    QFETCH(bool, seam);
    TempWorkDir dir;
    std::optional<ScopedWriteRoom> room;
    if (seam)
        room.emplace(ScopedWriteRoom::read_only());
    else
        QVERIFY(QFile::link(QStringLiteral("missing/config.ini"), QStringLiteral("config.ini")));
    MessageBoxCatcher boxes;

    Vorlix2 w;
    QTest::qWait(20);

    const QString box = QStringLiteral("错误|无法在此文件夹中保存设置，本次运行使用当前设置<br>错误代码：1");
    const QString line = QStringLiteral("无法在此文件夹中保存设置，本次运行使用当前设置，错误代码：1");
    // In the read-only folder "timelist" cannot be made either: every load
    // says so, the first one before the save.
    const QString timelist_box =
        QStringLiteral("错误|时间列表写入失败<br>错误代码：%1").arg(int(QFileDevice::OpenError));
    QVERIFY(w.welcome_open);
    QCOMPARE(box_texts(boxes), seam ? (QStringList{timelist_box, box}) : QStringList{box});
    QCOMPARE(count_log(QStringLiteral("ERROR"), line), 1);
    QCOMPARE(read_bytes(QStringLiteral("timelist")), seam ? QByteArray() : default_timelist_bytes);

    // Start leads on, into the settings page, with what the branch chose.
    const QString language = w.language;
    const QPointer<QLabel> page = w.welcome_label;
    w.welcome_button->click();
    QVERIFY(!w.welcome_open);
    QTRY_VERIFY(page.isNull());
    QVERIFY(!w.welcome_label);
    QTRY_VERIFY_WITH_TIMEOUT(w.settings_page->isVisible(), 10000);
    QCOMPARE(w.language, language);
    QCOMPARE(w.timelist.size(), 10);

    // Changes hold in memory; each failed save is logged, no box.
    w.SmallWindow_text_edit->setText(QStringLiteral("只在内存中"));
    w.SmallWindow_text_edit->setText(QStringLiteral("只在内存中！"));
    QTest::qWait(20);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("只在内存中！"));
    QCOMPARE(count_log(QStringLiteral("ERROR"), QStringLiteral("配置文件写入失败，错误代码：1")), 2);
    // A Refresh greets no more: it keeps the values in memory.
    w.refresh_action->trigger();
    QVERIFY(!w.welcome_open);
    QCOMPARE(w.SmallWindow_text, QStringLiteral("只在内存中！"));
    // The loads after the first: Start's and the Refresh.
    QCOMPARE(box_texts(boxes), seam ? (QStringList{timelist_box, box, timelist_box, timelist_box}) : QStringList{box});
    QCOMPARE(count_log(QStringLiteral("ERROR"), line), 1);
    QCOMPARE(count_log_ending(QStringLiteral("] - 配置文件读取成功！")), 0);
}

void tst_first_run::refresh_without_config_runs_the_first_run_again()
{
    TempWorkDir dir;
    write_quiet_config(
        {{QStringLiteral("border_radius"), 7}, {QStringLiteral("BigWindow_text"), QStringLiteral("距高考")}});
    Vorlix2 w;
    QVERIFY(!w.welcome_open);
    QVERIFY(!w.welcome_label);

    QVERIFY(QFile::remove(QStringLiteral("config.ini")));
    w.refresh_action->trigger(); // Refresh

    QVERIFY(w.welcome_open);
    QVERIFY(w.welcome_label);
    QVERIFY(w.welcome_button);
    // The file is written again from the values in memory.
    QCOMPARE(stored_keys().size(), config_key_count);
    QCOMPARE(stored_value(QStringLiteral("is_show_BigWindow")), QStringLiteral("false"));
    QCOMPARE(stored_value(QStringLiteral("border_radius")), QStringLiteral("7"));
    QCOMPARE(stored_value(QStringLiteral("BigWindow_text")), QStringLiteral("距高考"));
    QCOMPARE(stored_value(QStringLiteral("language")), QStringLiteral("zh-CN"));
}

QTEST_MAIN(tst_first_run)
#include "tst_first_run.moc"
