// SPDX-License-Identifier: GPL-3.0-or-later
// Following the primary screen (docs/testing.md, "tst_screen").

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSystemTrayIcon>
#include <QTest>

#include "countdown/bar_layout.h"
#include "countdown/reminder_math.h"
#include "fixture.h"
#include "settings/settings_math.h"

namespace {

QRect start_screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// Everything that depends on the screen, checked against `rect`.
void check_laid_out_for(Vorlix2 &w, const QRect &rect)
{
    const int W = rect.width();
    const int H = rect.height();
    QCOMPARE(w.screen_rect, rect);
    QCOMPARE(w.BigWindow->geometry(), rect);
    QCOMPARE(w.backdrop_label->geometry(), QRect(0, 0, W, H));
    QCOMPARE(w.sweep_label->size(), QSize(W, H));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.blocks.at(i)->geometry(), block_rect(i, rect.size()));
    QCOMPARE(w.sweep_in->startValue().toPoint(), QPoint(-W, 0));
    QCOMPARE(w.sweep_in->endValue().toPoint(), QPoint(0, 0));
    QCOMPARE(w.sweep_out->startValue().toPoint(), QPoint(0, 0));
    QCOMPARE(w.sweep_out->endValue().toPoint(), QPoint(W, 0));
    // The red bar, sized as the countdown page is laid out for this screen.
    if (w.countdown_page->isHidden())
        w.layout_countdown_page(1.0);
    QCOMPARE(w.red_bar->width(), screen_fraction(W, 0.01));
    // The bar is centred on the top edge of the new primary screen, wherever
    // that screen lies on the desktop.
    QCOMPARE(w.pos(), rect.topLeft() + QPoint(bar_x(1, W, w.width()), 0));

    // The settings page's fonts follow the platform's, not the screen; a
    // page on screen lies within the new one.
    if (w.settings_page->isVisible())
        QVERIFY(QRect(QPoint(0, 0), rect.size()).contains(w.settings_page->geometry()));
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), w.settings_font_step);
    for (QGroupBox *group : {w.text_group, w.reminder_group, w.bar_group}) {
        QCOMPARE(group->font().pixelSize(), m.group_font);
        QVERIFY(group->styleSheet().contains(QStringLiteral("margin-top: %1px").arg(m.frame)));
    }
    QCOMPARE(w.preview_button->font().pixelSize(), m.group_font);
    QCOMPARE(w.is_show_BigWindow_check->font().pixelSize(), m.group_font);
    QCOMPARE(w.is_show_SmallWindow_check->font().pixelSize(), m.group_font);
    QCOMPARE(w.SmallWindow_text_edit->font().pixelSize(), m.control_font);
    QCOMPARE(w.on_top_radio->font().pixelSize(), m.control_font);
}

const QRect small_screen(0, 0, 1366, 768);
const QRect large_screen(0, 0, 2560, 1440);

} // namespace

class tst_screen : public QObject
{
    Q_OBJECT

private slots:
    void new_geometry_lays_everything_out_data();
    void new_geometry_lays_everything_out();
    void geometry_signal_of_the_primary_screen_is_followed();
    void a_new_primary_screen_is_followed();
    void in_the_middle_of_a_reminder();
    void with_the_settings_page_open();
    void on_the_welcome_page();
    void the_same_or_an_empty_geometry_changes_nothing();
};

void tst_screen::new_geometry_lays_everything_out_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::newRow("1366x768") << small_screen;
    QTest::newRow("2560x1440") << large_screen;
    QTest::newRow("1280x720 beside the old screen") << QRect(1920, 0, 1280, 720);
}

void tst_screen::new_geometry_lays_everything_out()
{
    QFETCH(QRect, rect);
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    w.apply_screen_rect(rect);
    check_laid_out_for(w, rect);

    // And back: the start-up layout again.
    const QRect start = start_screen();
    w.apply_screen_rect(start);
    check_laid_out_for(w, start);
}

void tst_screen::geometry_signal_of_the_primary_screen_is_followed()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    QScreen *primary = QGuiApplication::primaryScreen();
    emit primary->geometryChanged(small_screen);
    check_laid_out_for(w, small_screen);
    emit primary->geometryChanged(start_screen());
    check_laid_out_for(w, start_screen());
}

void tst_screen::a_new_primary_screen_is_followed()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        QSKIP("needs the two-screen configuration");
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    QScreen *old_primary = screens.at(0);
    QScreen *projector = screens.at(1);
    emit qApp->primaryScreenChanged(projector);
    check_laid_out_for(w, projector->geometry());

    // From now on the projector's geometry counts, the old screen's no more.
    const QRect projector_rect(projector->geometry().topLeft(), QSize(1280, 720));
    emit projector->geometryChanged(projector_rect);
    check_laid_out_for(w, projector_rect);
    emit old_primary->geometryChanged(large_screen);
    check_laid_out_for(w, projector_rect);

    // No screen at all for a moment: the last geometry stays.
    emit qApp->primaryScreenChanged(nullptr);
    check_laid_out_for(w, projector_rect);
    emit projector->geometryChanged(small_screen);
    check_laid_out_for(w, projector_rect);
}

void tst_screen::in_the_middle_of_a_reminder()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    w.start_reminder();
    QTRY_VERIFY_WITH_TIMEOUT(w.countdown_page->isVisible(), 5000);
    QVERIFY(w.sweep_sequence->state() == QAbstractAnimation::Running);

    w.apply_screen_rect(small_screen);
    check_laid_out_for(w, small_screen);
    QVERIFY(w.countdown_page->isVisible());
    // Sized for the new screen (at most its full size, less where the page
    // had to shrink to fit), no longer for the old one.
    QVERIFY(w.days_label->font().pixelSize() <= countdown_font_sizes(small_screen.height(), 1.0).days);
    QCOMPARE(w.countdown_page->pos(), centred_position(small_screen.size(), w.countdown_page->size()));
    QVERIFY(w.countdown_page->width() <= small_screen.width());

    // The panel leaves at the new screen's edge, and the reminder ends as usual.
    QTRY_VERIFY_WITH_TIMEOUT(w.sweep_sequence->state() != QAbstractAnimation::Running, 5000);
    QCOMPARE(w.sweep_label->pos(), QPoint(small_screen.width(), 0));
    QVERIFY(wait_for_hidden(w.BigWindow, 10000));
}

void tst_screen::with_the_settings_page_open()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    w.settings_action->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.settings_page->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w.sweep_sequence->state() != QAbstractAnimation::Running, 5000);

    w.apply_screen_rect(small_screen);
    check_laid_out_for(w, small_screen);
    QVERIFY(w.settings_page->isVisible());
    // At 1366x768, as on a program started on that screen: two columns,
    // the page 0.9 of the screen's width, centred on it.
    QCOMPARE(w.settings_columns, 2);
    QCOMPARE(w.settings_page->width(), screen_fraction(1366, 0.9));
    QCOMPARE(w.settings_page->x(), (small_screen.width() - w.settings_page->width()) / 2);
    QCOMPARE(w.settings_page->y(), (small_screen.height() - w.settings_page->height()) / 2);
    QVERIFY(w.reminder_group->x() > w.text_group->x() + w.text_group->width());
    // The page holds; the settings stay open.
    QVERIFY(w.settings_open);
    QVERIFY(w.BigWindow->isVisible());
}

void tst_screen::on_the_welcome_page()
{
    TempWorkDir dir;
    Vorlix2 w; // no config.ini: the first run
    w.show();
    QVERIFY(w.welcome_label);
    w.apply_screen_rect(small_screen);
    check_laid_out_for(w, small_screen);
    QCOMPARE(w.welcome_label->size(), small_screen.size());
    // A tenth of the screen's long and short sides, centred, at 0.6 of its
    // height or under the greeting.
    const QRect button = w.welcome_button->geometry();
    QVERIFY(button.width() >= screen_fraction(1366, 0.1) && button.height() >= screen_fraction(768, 0.1));
    QCOMPARE(button.x(), (1366 - button.width()) / 2);
    QVERIFY(button.y() >= screen_fraction(768, 0.6));
    QVERIFY(button.bottom() < 768);
}

void tst_screen::the_same_or_an_empty_geometry_changes_nothing()
{
    TempWorkDir dir;
    write_quiet_config();
    Vorlix2 w;
    w.show();
    w.tick();
    const QRect start = start_screen();
    w.apply_screen_rect(QRect());
    check_laid_out_for(w, start);
    w.apply_screen_rect(QRect(0, 0, 0, 768));
    check_laid_out_for(w, start);
    w.apply_screen_rect(start);
    check_laid_out_for(w, start);
}

QTEST_MAIN(tst_screen)
#include "tst_screen.moc"
