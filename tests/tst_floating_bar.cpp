// SPDX-License-Identifier: GPL-3.0-or-later
// The floating bar and the tick that drives it (docs/testing.md,
// "tst_floating_bar").

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include "countdown/bar_layout.h"
#include "fixture.h"

namespace {

int screen_width()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

// The current time of day and the next few seconds, each listed `copies`
// times, so that a tick made right now falls on a listed second even when
// the clock passes a second boundary in between.
QList<QTime> times_around_now(int copies)
{
    const QTime now = QTime::currentTime();
    const QTime second(now.hour(), now.minute(), now.second());
    QList<QTime> times;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < copies; ++c)
            times.append(second.addSecs(i));
    return times;
}

// Counts the times a widget is really shown (not the platform's own events).
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *widget)
    {
        widget->installEventFilter(this);
    }
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            ++shows;
        return false;
    }
};

} // namespace

class tst_floating_bar : public QObject
{
    Q_OBJECT

private slots:
    void bar_shows_text_and_sits_at_top_edge_data();
    void bar_shows_text_and_sits_at_top_edge();
    void bar_follows_every_change_of_its_text_data();
    void bar_follows_every_change_of_its_text();
    void digits_past_the_screen_edge_are_not_drawn_data();
    void digits_past_the_screen_edge_are_not_drawn();
    void digit_cells_follow_a_new_layout_data();
    void digit_cells_follow_a_new_layout();
    void bar_shows_markup_literally_data();
    void bar_shows_markup_literally();
    void tick_computes_remaining_seconds_data();
    void tick_computes_remaining_seconds();
    void tick_updates_bar_only_while_enabled();
    void listed_time_starts_one_reminder_data();
    void listed_time_starts_one_reminder();
    void invalid_entry_never_matches();
    void disabled_reminder_ignores_time_list();
    void no_second_reminder_while_window_visible();
    void window_manager_close_leaves_the_bar();
    void bar_at_start_data();
    void bar_at_start();
    void bar_is_mapped_once_at_its_place_data();
    void bar_is_mapped_once_at_its_place();
};

void tst_floating_bar::bar_shows_text_and_sits_at_top_edge_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");

    const QString lead = QStringLiteral("距会考还剩：");
    const int example = day + 2 * hour + 3 * minute + 4;
    QTest::newRow("centre, before the target")
        << lead << example << 1 << 50 << QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
    QTest::newRow("right, zero parts written")
        << lead << 5 * hour + 7 << 2 << 50 << QStringLiteral(" 距会考还剩：0天5时0分7秒 ");
    // A day after the target the countdown has left the bar: none is left.
    QTest::newRow("left, after the target") << lead << -example << 0 << 50 << QStringLiteral(" 所有倒计时均已结束 ");
    QTest::newRow("hand-edited position 7 is left")
        << lead << 30 << 7 << 50 << QStringLiteral(" 距会考还剩：0天0时0分30秒 ");
    QTest::newRow("taller bar") << lead << example << 1 << 80 << QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
    QTest::newRow("lower bar") << lead << example << 1 << 30 << QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
    QTest::newRow("empty lead") << QString() << example << 1 << 50 << QStringLiteral(" 1天2时3分4秒 ");
    // Wider than the screen: the lead is cut at its end, never the time
    // (an expected text ending in "…" is the start of what the bar shows).
    const QString long_lead = QString(QStringLiteral("很长的提示文字")).repeated(40);
    QTest::newRow("wider than the screen, centre") << long_lead << example << 1 << 50 << QStringLiteral(" 很长的提示…");
    QTest::newRow("wider than the screen, right") << long_lead << example << 2 << 50 << QStringLiteral(" 很长的提示…");
    QTest::newRow("wider than the screen, left") << long_lead << example << 0 << 50 << QStringLiteral(" 很长的提示…");
    // A quarter of the screen's height at most: its font would make the
    // bar wider than the screen, so the lead gives way.
    QTest::newRow("a 1000 px bar") << lead << example << 1 << 1000 << QStringLiteral(" 距…");
    // No lower than lets its font be the platform's.
    QTest::newRow("a bar of 0 px") << lead << example << 1 << 0 << QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
}

void tst_floating_bar::bar_shows_text_and_sits_at_top_edge()
{
    QFETCH(QString, lead);
    QFETCH(int, remaining);
    QFETCH(int, position);
    QFETCH(int, height);
    QFETCH(QString, text);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.show();
    bar.SmallWindow_text = lead;
    bar.targetDateTime = bar.now.addSecs(remaining);
    bar.SmallWindow_position = static_cast<quint16>(position);
    bar.SmallWindow_height = static_cast<quint16>(height);
    bar.apply_bar_font();

    bar.update_SmallWindow();

    QLabel *label = bar.SmallWindow_label;
    const QString time =
        bar_text(QString(), remaining,
                 {QStringLiteral("天"), QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒 ")})
            .mid(1);
    if (text.endsWith(QChar(0x2026))) {
        // Cut: the start of the lead, "…", and the whole time.
        const QString shown = label->text();
        QVERIFY2(shown.startsWith(text.chopped(1)) && shown.endsWith(QChar(0x2026) + time), qPrintable(shown));
    } else {
        QCOMPARE(label->text(), text);
    }
    // Ten pixels free on each side of the text, and never wider than the screen.
    QCOMPARE(label->width(), label->sizeHint().width() + 20);
    QVERIFY(label->width() <= screen_width());
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) + 20 <= label->width());
    // Its height bounded: a quarter of the screen, a legible least.
    const int bounded = qBound(bar_min_height(QFontInfo(QApplication::font()).pixelSize()), height,
                               QGuiApplication::primaryScreen()->geometry().height() / 4);
    QCOMPARE(label->height(), bounded);
    height = bounded;

    // The label is the bar, in global coordinates.
    const int w = label->width();
    int x = 0;
    if (position == 1)
        x = (screen_width() - w) / 2;
    else if (position == 2)
        x = screen_width() - w;
    QCOMPARE(label->mapToGlobal(QPoint(0, 0)), QPoint(x, 0));
    if (w > screen_width() && position == 1)
        QVERIFY(x < 0);
    // The window is the part of it on the screen.
    const int left = qMax(x, 0);
    QCOMPARE(bar.geometry(), QRect(left, 0, qMin(x + w, screen_width()) - left, height));
}

// The bar skips measuring a text whose digits alone changed; every other
// change must still resize and re-place it.
void tst_floating_bar::bar_follows_every_change_of_its_text_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("lead");

    QTest::newRow("digits only") << 9 * day + 5 << 9 * day + 4 << QString();
    QTest::newRow("one more digit") << 9 * day << 10 * day << QString();
    QTest::newRow("one digit less") << 10 * day << 9 * day << QString();
    QTest::newRow("minus sign") << 5 << -5 << QString();
    QTest::newRow("new lead text") << 9 * day << 9 * day << QStringLiteral("A much longer lead text: ");
}

void tst_floating_bar::bar_follows_every_change_of_its_text()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, lead);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.show();
    bar.targetDateTime = bar.now.addSecs(first);
    bar.update_SmallWindow();
    if (!lead.isEmpty())
        bar.SmallWindow_text = lead;
    bar.targetDateTime = bar.now.addSecs(second);
    bar.update_SmallWindow();

    QLabel *label = bar.SmallWindow_label;
    QCOMPARE(label->width(), label->sizeHint().width() + 20);
    QCOMPARE(bar.size(), label->size());
    QCOMPARE(bar.pos(), QPoint((screen_width() - bar.width()) / 2, 0));
    QCOMPARE(label->pos(), QPoint(0, 0));
}

void tst_floating_bar::digits_past_the_screen_edge_are_not_drawn_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("shown");

    QTest::newRow("50 px, on the screen") << 50 << 1;
    // Bounded to a quarter of the screen's height, the bar fits its screen.
    QTest::newRow("1000 px, bounded, on the screen") << 1000 << 1;
}

// A digits-only change draws the changed digit alone, inside the window
// (a bar wider than the screen once had its seconds outside it).
void tst_floating_bar::digits_past_the_screen_edge_are_not_drawn()
{
    QFETCH(int, height);
    QFETCH(int, shown);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.show();
    bar.SmallWindow_height = static_cast<quint16>(height);
    bar.apply_bar_font();
    bar.targetDateTime = bar.now.addSecs(9 * day + 35);
    bar.update_SmallWindow();
    const QRect window = bar.geometry();
    bar.targetDateTime = bar.now.addSecs(9 * day + 34);
    bar.update_SmallWindow();

    QCOMPARE(bar.geometry(), window);
    QVERIFY(bar.bar_digits_tabular);
    int visible = 0;
    for (QLabel *digit : std::as_const(bar.bar_digit_labels)) {
        if (digit->isVisible()) {
            ++visible;
            QVERIFY(bar.rect().intersects(digit->geometry()));
        }
    }
    QCOMPARE(visible, shown);
    QCOMPARE(int(bar.bar_digit_pixmaps.size()), shown);
    QVERIFY(bar.SmallWindow_label->text().endsWith(QStringLiteral("9天0时0分34秒 ")));
}

void tst_floating_bar::digit_cells_follow_a_new_layout_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("lead");

    QTest::newRow("taller bar") << 80 << QString();
    QTest::newRow("lead of the same length") << 50 << QStringLiteral("WWWWWW");
}

// The seconds' cells are measured once per layout; a new layout with the
// same characters at the same places must measure them again.
void tst_floating_bar::digit_cells_follow_a_new_layout()
{
    QFETCH(int, height);
    QFETCH(QString, lead);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.show();
    bar.targetDateTime = bar.now.addSecs(9 * day + 36);
    bar.update_SmallWindow();
    bar.targetDateTime = bar.now.addSecs(9 * day + 35);
    bar.update_SmallWindow();

    bar.SmallWindow_height = static_cast<quint16>(height);
    bar.apply_bar_font();
    if (!lead.isEmpty())
        bar.SmallWindow_text = lead;
    bar.update_SmallWindow();
    bar.targetDateTime = bar.now.addSecs(9 * day + 34);
    bar.update_SmallWindow();

    const QString text = bar.SmallWindow_label->text();
    QVERIFY(text.endsWith(QStringLiteral("0时0分34秒 ")));
    QVERIFY(bar.bar_digits_tabular);
    QCOMPARE(bar.bar_digit_labels.size(), 2);
    QLabel *ones = bar.bar_digit_labels.at(1);
    QVERIFY(ones->isVisible());
    const int index = last_digit_run(text).last - 1;
    const QRect cell = bar.bar_chars_rect({index, index + 1}, false).translated(bar.SmallWindow_label->pos());
    QCOMPARE(ones->geometry().left(), cell.left());
    QCOMPARE(ones->geometry().right(), cell.right());
    QVERIFY(ones->geometry().bottom() < height);
}

void tst_floating_bar::bar_shows_markup_literally_data()
{
    QTest::addColumn<QString>("lead");

    QTest::newRow("bold tags") << QStringLiteral("<b>x</b>");
    QTest::newRow("entity") << QStringLiteral("&lt;");
    QTest::newRow("both") << QStringLiteral("<b>x</b>&lt;<br>");
}

void tst_floating_bar::bar_shows_markup_literally()
{
    QFETCH(QString, lead);

    TempWorkDir work;
    write_quiet_config({{QStringLiteral("SmallWindow_text"), lead}});
    Vorlix2 bar;
    QCOMPARE(bar.SmallWindow_text, lead);
    bar.targetDateTime = bar.now.addSecs(61);
    bar.update_SmallWindow();

    QLabel *label = bar.SmallWindow_label;
    const QString text = QLatin1Char(' ') + lead + QStringLiteral("0天0时1分1秒 ");
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), text);
    // Every character takes room, so the label is at least as wide as the
    // raw text; rendered as markup the tags would vanish.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text) + 20);
}

void tst_floating_bar::tick_computes_remaining_seconds_data()
{
    QTest::addColumn<qint64>("offset");

    QTest::newRow("1000 s ahead") << qint64(1000);
    QTest::newRow("ten days ahead") << qint64(10 * day);
}

void tst_floating_bar::tick_computes_remaining_seconds()
{
    QFETCH(qint64, offset);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    const QDateTime before = QDateTime::currentDateTime();
    bar.targetDateTime = before.addSecs(offset);

    bar.tick();

    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(bar.now >= before && bar.now <= after);
    QCOMPARE(qint64(bar.remaining_seconds), bar.now.secsTo(bar.targetDateTime));
    QVERIFY(bar.remaining_seconds <= offset);
    QVERIFY(bar.remaining_seconds >= offset - 2);
    // The bar shows what was just computed.
    QVERIFY(bar.SmallWindow_label->text().startsWith(QStringLiteral(" 距会考还剩：")));
    const int r = bar.remaining_seconds;
    QCOMPARE(bar.SmallWindow_label->text(), QStringLiteral(" 距会考还剩：%1天%2时%3分%4秒 ")
                                                .arg(r / day)
                                                .arg(r % day / hour)
                                                .arg(r % hour / minute)
                                                .arg(r % minute));
}

void tst_floating_bar::tick_updates_bar_only_while_enabled()
{
    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    bar.targetDateTime = QDateTime::currentDateTime().addSecs(5 * hour + 30);

    bar.is_show_SmallWindow = false;
    bar.SmallWindow_label->setText(QStringLiteral("untouched"));
    bar.tick();
    // The numbers are kept up to date even while the bar is off.
    QVERIFY(bar.remaining_seconds > 4 * hour);
    QCOMPARE(bar.SmallWindow_label->text(), QStringLiteral("untouched"));

    bar.is_show_SmallWindow = true;
    bar.tick();
    QVERIFY(bar.SmallWindow_label->text().startsWith(QStringLiteral(" 距会考还剩：0天5时0分")));
    QCOMPARE(bar.pos().y(), 0);
    QCOMPARE(bar.pos().x(), (screen_width() - bar.width()) / 2);
}

void tst_floating_bar::listed_time_starts_one_reminder_data()
{
    QTest::addColumn<int>("copies");

    QTest::newRow("listed once") << 1;
    QTest::newRow("listed twice") << 2;
    QTest::newRow("listed five times") << 5;
}

void tst_floating_bar::listed_time_starts_one_reminder()
{
    QFETCH(int, copies);

    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    QVERIFY(!bar.BigWindow->isVisible());
    ShowCounter window_shows(bar.BigWindow);
    QSignalSpy sweep_states(bar.sweep_sequence, &QAbstractAnimation::stateChanged);
    bar.is_show_BigWindow = true;
    // An unparsable entry ahead of the match is passed over.
    bar.timelist = QList<QTime>{QTime()} + times_around_now(copies);

    bar.tick();

    QVERIFY(bar.BigWindow->isVisible());
    QCOMPARE(window_shows.shows, 1);
    QCOMPARE(sweep_states.count(), 1);
    QCOMPARE(sweep_states.first().first().value<QAbstractAnimation::State>(), QAbstractAnimation::Running);
    QCOMPARE(bar.sweep_sequence->state(), QAbstractAnimation::Running);
}

void tst_floating_bar::invalid_entry_never_matches()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    write_quiet_config();
    // Lines that did not parse when the file was read.
    write_bytes(QStringLiteral("timelist"), "25:00:00\nnonsense\n\n");
    Vorlix2 bar;
    bar.is_show_BigWindow = true;
    QVERIFY(!bar.timelist.isEmpty());
    for (const QTime &time : std::as_const(bar.timelist))
        QVERIFY(!time.isValid());
    bar.timelist.append(QTime());

    for (int i = 0; i < 3; ++i) {
        bar.tick();
        QVERIFY(!bar.BigWindow->isVisible());
        QTest::qWait(400);
    }
    QCOMPARE(bar.sweep_sequence->state(), QAbstractAnimation::Stopped);
}

void tst_floating_bar::disabled_reminder_ignores_time_list()
{
    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    QVERIFY(!bar.is_show_BigWindow);
    bar.timelist = times_around_now(1);

    bar.tick();

    QVERIFY(!bar.BigWindow->isVisible());
    QCOMPARE(bar.sweep_sequence->state(), QAbstractAnimation::Stopped);
}

void tst_floating_bar::no_second_reminder_while_window_visible()
{
    TempWorkDir work;
    write_quiet_config();
    Vorlix2 bar;
    ShowCounter window_shows(bar.BigWindow);
    ShowCounter page_shows(bar.countdown_page);
    bar.is_show_BigWindow = true;
    bar.timelist = times_around_now(2);

    bar.tick();
    QVERIFY(bar.BigWindow->isVisible());
    // Wait until the panel has covered the screen and the page is behind it.
    QVERIFY(QTest::qWaitFor([&] { return bar.countdown_page->isVisible(); }, 5000));
    QSignalSpy sweep_states(bar.sweep_sequence, &QAbstractAnimation::stateChanged);

    // Still within the listed seconds: a new reminder would hide the page
    // and the backdrop again and restart the sweep.
    bar.timelist = times_around_now(2);
    bar.tick();
    bar.tick();

    QVERIFY(bar.countdown_page->isVisible());
    QVERIFY(bar.backdrop_label->isVisible());
    QCOMPARE(window_shows.shows, 1);
    QCOMPARE(page_shows.shows, 1);
    for (const QVariantList &change : std::as_const(sweep_states))
        QVERIFY(change.first().value<QAbstractAnimation::State>() != QAbstractAnimation::Running);
}

// The window manager's close (a task list's or switcher's "Close") arrives
// as a spontaneous close event: refused. The program's own close (as Qt
// closes every window when the program quits) goes through.
void tst_floating_bar::window_manager_close_leaves_the_bar()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto bar = quiet_object();
    bar->show_bar_at_start();
    QVERIFY(bar->isVisible());
    QCloseEvent from_window_manager;
    QSpontaneKeyEvent::setSpontaneous(&from_window_manager);
    qApp->notify(bar.get(), &from_window_manager); // as QtTest sends spontaneous events
    QVERIFY(!from_window_manager.isAccepted());
    QVERIFY(bar->isVisible());
    QVERIFY(bar->windowHandle()->close());
    QVERIFY(!bar->isVisible());
}

void tst_floating_bar::bar_at_start_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("config");
    QTest::addColumn<bool>("shown");

    QTest::newRow("enabled") << true << true << true;
    QTest::newRow("disabled") << false << true << false;
    QTest::newRow("first start: not under the welcome page") << true << false << false;
}

void tst_floating_bar::bar_at_start()
{
    QFETCH(bool, enabled);
    QFETCH(bool, config);
    QFETCH(bool, shown);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    if (config)
        write_quiet_config({{QStringLiteral("is_show_SmallWindow"), enabled}});
    auto bar = std::make_unique<Vorlix2>();
    QCOMPARE(bar->welcome_open, !config);
    bar->show_bar_at_start();
    QCOMPARE(bar->isVisible(), shown);
}

void tst_floating_bar::bar_is_mapped_once_at_its_place_data()
{
    QTest::addColumn<bool>("enabled_later");

    QTest::newRow("at start") << false;
    QTest::newRow("enabled on the page") << true;
}

// The bar's window shows the first time at its place on the top edge and at
// its size, not at a size of its own first.
void tst_floating_bar::bar_is_mapped_once_at_its_place()
{
    QFETCH(bool, enabled_later);

    TempWorkDir work;
    write_quiet_config({{QStringLiteral("is_show_SmallWindow"), !enabled_later},
                        {QStringLiteral("targetDateTime"),
                         QDateTime::currentDateTime().addSecs(12 * day + 3 * hour).toString(date_time_format)}});
    Vorlix2 bar;
    QList<QRect> shown;
    QList<QString> texts;
    // Every time the native window is made visible: where and how large.
    class ShowWatch : public QObject
    {
    public:
        ShowWatch(Vorlix2 &bar, QList<QRect> &shown, QList<QString> &texts) : bar(bar), shown(shown), texts(texts) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                shown.append(bar.windowHandle() ? bar.windowHandle()->geometry() : bar.geometry());
                texts.append(bar.SmallWindow_label->text());
            }
            return false;
        }
        Vorlix2 &bar;
        QList<QRect> &shown;
        QList<QString> &texts;
    } watch(bar, shown, texts);
    bar.installEventFilter(&watch);
    bar.show_bar_at_start();
    if (enabled_later)
        bar.is_show_SmallWindow_check->click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(texts.first().contains(QStringLiteral("12天")));
    const QRect first = shown.first();
    QVERIFY2(first.size() != QSize(600, 400), "the bar's window had a size of its own");
    // Where the next tick keeps it.
    bar.tick();
    QCOMPARE(bar.geometry(), first);
    QCOMPARE(first.size(), bar.SmallWindow_label->size());
    QCOMPARE(first.topLeft(), QPoint((screen_width() - first.width()) / 2, 0));
    QCOMPARE(shown.size(), 1);
}

QTEST_MAIN(tst_floating_bar)
#include "tst_floating_bar.moc"
