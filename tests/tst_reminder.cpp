// The full-screen reminder window: its widgets and the countdown page layout at
// the screen size the test runs at, and the reminder sequence in real time.

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSystemTrayIcon>
#include <QTest>

#include "fixture.h"

namespace {

// The factor after n shrink steps, reached by subtracting 0.1 n times as the
// layout does.
double factor_after(int steps)
{
    double f = 1.0;
    for (int i = 0; i < steps; ++i)
        f -= 0.1;
    return f;
}

int pixel_size(QWidget *widget)
{
    return widget->font().pixelSize();
}

// Records, with the time since start(), every time a watched widget is really
// shown or hidden and every time the fade starts. Show and hide events are
// sent synchronously by show() and hide() (and to visible children when their
// window changes), so nothing is missed however busy the machine is.
class Timeline : public QObject
{
public:
    struct Entry
    {
        qint64 ms;
        QString who;
        bool shown;
    };

    void start()
    {
        clock.start();
    }
    void watch(QWidget *widget, const QString &name)
    {
        names.insert(widget, name);
        widget->installEventFilter(this);
    }
    void watch_fade(QPropertyAnimation *fade)
    {
        QObject::connect(fade, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
            if (state == QAbstractAnimation::Running)
                fade_starts.append(clock.elapsed());
        });
    }

    QList<Entry> of(const QString &who, bool shown) const
    {
        QList<Entry> found;
        for (const Entry &entry : entries)
            if (entry.who == who && entry.shown == shown)
                found.append(entry);
        return found;
    }
    int count(const QString &who, bool shown, qint64 from_ms = 0) const
    {
        int n = 0;
        for (const Entry &entry : of(who, shown))
            n += entry.ms >= from_ms ? 1 : 0;
        return n;
    }
    qint64 first(const QString &who, bool shown) const
    {
        const QList<Entry> found = of(who, shown);
        return found.isEmpty() ? -1 : found.first().ms;
    }
    qint64 last(const QString &who, bool shown) const
    {
        const QList<Entry> found = of(who, shown);
        return found.isEmpty() ? -1 : found.last().ms;
    }
    qint64 elapsed() const
    {
        return clock.elapsed();
    }

    QList<Entry> entries;
    QList<qint64> fade_starts;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous())
            entries.append({clock.elapsed(), names.value(object), event->type() == QEvent::Show});
        return false;
    }

private:
    QElapsedTimer clock;
    QHash<QObject *, QString> names;
};

void watch_reminder(Timeline &timeline, Vorlix2 &w)
{
    timeline.watch(w.BigWindow, QStringLiteral("window"));
    timeline.watch(w.backdrop_label, QStringLiteral("backdrop"));
    timeline.watch(w.countdown_page, QStringLiteral("countdown page"));
    timeline.watch(w.settings_page, QStringLiteral("settings page"));
    for (int i = 0; i < w.blocks.size(); ++i)
        timeline.watch(w.blocks.at(i), QStringLiteral("block %1").arg(i));
    timeline.watch_fade(w.fade_out);
}

int block_shows(const Timeline &timeline, qint64 from_ms = 0)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += timeline.count(QStringLiteral("block %1").arg(i), true, from_ms);
    return n;
}

bool any_block_visible(const Vorlix2 &w)
{
    for (QLabel *block : w.blocks)
        if (block->isVisible())
            return true;
    return false;
}

// Copies the sound files of the run directory into the working directory.
bool copy_sound_files()
{
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");
    if (run_dir.isEmpty())
        return false;
    QDir().mkpath(QStringLiteral("sound"));
    for (const QString &name : {QStringLiteral("countdown.wav"), QStringLiteral("heartbeat.wav")})
        if (!QFile::copy(run_dir + QStringLiteral("/sound/") + name, QStringLiteral("sound/") + name))
            return false;
    return true;
}

// The page's layout rules, read back from the labels.
void verify_page_layout(Vorlix2 &w)
{
    const int h = QGuiApplication::primaryScreen()->geometry().height();
    QLabel *text = w.BigWindow_text_label;
    QLabel *remaining = w.remaining_label;
    QLabel *days = w.days_label;
    QLabel *unit = w.days_unit_label;
    QLabel *small = w.BigWindow_small_text_label;
    QLabel *bar = w.red_bar;

    // The main text and the remaining label end where the number starts; that
    // column holds the wider of the two, the red bar included.
    const int column = qMax(text->width(), remaining->width() + bar->width());
    QCOMPARE(text->pos(), QPoint(column - text->width(), 0));
    QCOMPARE(remaining->x() + remaining->width(), column);
    QCOMPARE(remaining->y(), int(0.2 * h));
    QCOMPARE(days->x(), column);
    QCOMPARE(days->y(), remaining->y() + remaining->height() - (4 * days->height()) / 5);
    QCOMPARE(unit->pos(), QPoint(days->x() + days->width(), remaining->y()));
    QCOMPARE(small->pos(), QPoint(int(remaining->x() + 0.05 * h), remaining->y() + remaining->height()));
    QCOMPARE(bar->pos(), QPoint(remaining->x() - bar->width(), remaining->y() + small->height()));
    QCOMPARE(w.countdown_page->width(), qMax(unit->x() + unit->width(), small->x() + small->width()));
    QCOMPARE(w.countdown_page->height(), small->y() + small->height());
    // Each label takes the room its text needs.
    for (QLabel *label : {text, remaining, days, unit, small})
        QCOMPARE(label->size(), label->sizeHint());
}

} // namespace

class tst_reminder : public QObject
{
    Q_OBJECT

private slots:
    void page_fonts_at_full_scale_data();
    void page_fonts_at_full_scale();
    void blocks_stand_in_the_corners_data();
    void blocks_stand_in_the_corners();
    void window_and_panels_cover_the_screen();
    void page_layout_follows_its_labels_data();
    void page_layout_follows_its_labels();
    void long_main_text_shrinks_by_tenths_data();
    void long_main_text_shrinks_by_tenths();
    void overlong_text_ends_the_shrink_data();
    void overlong_text_ends_the_shrink();
    void user_texts_are_plain_text();
    void reminder_runs_in_order_data();
    void reminder_runs_in_order();
    void settings_take_over_ends_running_reminder();
    void settings_opened_as_fade_ends_still_holds();
    void settings_opened_during_sweep_out_comes_in();
    void preview_during_sweep_out_sweeps_the_countdown_page_in();
    void preview_replaces_settings_page_with_reminder();
    void closing_settings_during_sweep_out_flashes_nothing();
    void settings_again_during_closing_fade_come_back();
    void welcome_page_shows_with_reminders_off_data();
    void welcome_page_shows_with_reminders_off();
    void bar_returns_after_welcome_start();
    void countdown_page_shows_every_word_whole_data();
    void countdown_page_shows_every_word_whole();
};

void tst_reminder::page_fonts_at_full_scale_data()
{
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bar_width");

    int added = 0;
    if (current_screen() == QSize(1920, 1080)) {
        QTest::newRow("1920x1080") << 216 << 540 << 54 << 216 << 19;
        ++added;
    }
    if (current_screen() == QSize(1366, 768)) {
        QTest::newRow("1366x768") << 153 << 384 << 38 << 153 << 13;
        ++added;
    }
    SKIP_WITHOUT_ROWS_FOR_THIS_SCREEN(added);
}

void tst_reminder::page_fonts_at_full_scale()
{
    QFETCH(int, text);
    QFETCH(int, days);
    QFETCH(int, small);
    QFETCH(int, top);
    QFETCH(int, bar_width);

    TempWorkDir work;
    auto w = quiet_object();

    // Sized at construction from the empty "还剩" label in the full-size font.
    QLabel reference;
    QFont font;
    font.setPixelSize(text);
    reference.setFont(font);
    reference.setStyleSheet(w->remaining_label->styleSheet());
    reference.adjustSize();
    const QSize bar_size(bar_width, reference.height());
    QCOMPARE(w->red_bar->size(), bar_size);

    w->days_label->setText(QStringLiteral("10"));
    w->layout_countdown_page(1.0);

    QVERIFY2(w->countdown_page->width() <= QGuiApplication::primaryScreen()->geometry().width(),
             "the default texts fit at full size");
    QCOMPARE(pixel_size(w->BigWindow_text_label), text);
    QCOMPARE(pixel_size(w->remaining_label), text);
    QCOMPARE(pixel_size(w->days_unit_label), text);
    QCOMPARE(pixel_size(w->days_label), days);
    QCOMPARE(pixel_size(w->BigWindow_small_text_label), small);
    QCOMPARE(w->remaining_label->y(), top);
    // The bar never follows the layout.
    QCOMPARE(w->red_bar->size(), bar_size);
}

void tst_reminder::blocks_stand_in_the_corners_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("rect");

    if (current_screen() == QSize(1920, 1080)) {
        QTest::newRow("top left") << 0 << QRect(54, 54, 108, 108);
        QTest::newRow("top right") << 1 << QRect(1758, 54, 108, 108);
        QTest::newRow("bottom left") << 2 << QRect(54, 918, 108, 108);
        QTest::newRow("bottom right") << 3 << QRect(1758, 918, 108, 108);
    }
    if (current_screen() == QSize(1366, 768)) {
        QTest::newRow("top left") << 0 << QRect(38, 38, 76, 76);
        QTest::newRow("top right") << 1 << QRect(1250, 38, 76, 76);
        QTest::newRow("bottom left") << 2 << QRect(38, 652, 76, 76);
        QTest::newRow("bottom right") << 3 << QRect(1250, 652, 76, 76);
    }
    SKIP_WITHOUT_ROWS_FOR_THIS_SCREEN(current_screen() == QSize(1920, 1080) || current_screen() == QSize(1366, 768));
}

void tst_reminder::blocks_stand_in_the_corners()
{
    QFETCH(int, index);
    QFETCH(QRect, rect);

    TempWorkDir work;
    auto w = quiet_object();
    QCOMPARE(w->blocks.size(), 4);
    QLabel *block = w->blocks.at(index);
    QCOMPARE(block->geometry(), rect);
    QCOMPARE(block->parentWidget(), w->backdrop_label);
    QVERIFY(block->isHidden());
    QCOMPARE(block->styleSheet(), QStringLiteral("background: red"));
}

void tst_reminder::window_and_panels_cover_the_screen()
{
    TempWorkDir work;
    auto w = quiet_object();
    const QRect s = QGuiApplication::primaryScreen()->geometry();

    QCOMPARE(w->screen_rect, s);
    QCOMPARE(w->BigWindow->geometry(), s);
    QVERIFY(w->BigWindow->isHidden());
    QVERIFY(w->BigWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(w->BigWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->BigWindow->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(w->backdrop_label->geometry(), QRect(0, 0, s.width(), s.height()));
    QCOMPARE(w->sweep_label->size(), s.size());
    QVERIFY(!w->backdrop_label->isHidden());
    QVERIFY(w->countdown_page->isHidden());
    QVERIFY(w->settings_page->isHidden());

    // Creation order is stacking order: the panel on top, the backdrop at the
    // bottom; above them all the click surface, hidden but with the countdown page.
    QList<QWidget *> stack;
    for (QObject *child : w->BigWindow->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            stack.append(widget);
    QCOMPARE(stack, (QList<QWidget *>{w->backdrop_label, w->settings_page, w->countdown_page, w->sweep_label,
                                      w->dismiss_button}));
    QVERIFY(w->dismiss_button->isHidden());
    QCOMPARE(w->dismiss_button->geometry(), QRect(0, 0, s.width(), s.height()));
}

void tst_reminder::page_layout_follows_its_labels_data()
{
    QTest::addColumn<QString>("main_text");
    QTest::addColumn<QString>("days");

    QTest::newRow("default text, 10 days") << QStringLiteral("距会考") << QStringLiteral("10");
    QTest::newRow("three-digit days") << QStringLiteral("距高考") << QStringLiteral("123");
    // Narrower than "还剩": the main text moves right instead.
    QTest::newRow("main text narrower than 还剩") << QStringLiteral("a") << QStringLiteral("5");
    QTest::newRow("after the target") << QStringLiteral("距会考") << QStringLiteral("-3");
}

void tst_reminder::page_layout_follows_its_labels()
{
    QFETCH(QString, main_text);
    QFETCH(QString, days);

    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("BigWindow_text"), main_text}});
    QCOMPARE(w->BigWindow_text_label->text(), main_text);
    w->days_label->setText(days);

    w->layout_countdown_page(1.0);
    w->centre_countdown_page();

    verify_page_layout(*w);
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(w->countdown_page->pos(),
             QPoint((s.width() - w->countdown_page->width()) / 2, (s.height() - w->countdown_page->height()) / 2));
    if (main_text == QStringLiteral("a")) {
        QCOMPARE(w->red_bar->x(), 0);
        QVERIFY(w->BigWindow_text_label->x() > 0);
    } else {
        // A main text wider than "还剩" and the bar: laid out from the page's left edge.
        QCOMPARE(w->BigWindow_text_label->pos(), QPoint(0, 0));
    }
}

void tst_reminder::long_main_text_shrinks_by_tenths_data()
{
    QTest::addColumn<QString>("main_text");

    QTest::newRow("ten characters") << QStringLiteral("距离期末考试结束还有");
    QTest::newRow("twenty characters") << QString(QStringLiteral("距离期末考试结束还有")).repeated(2);
    QTest::newRow("forty Latin letters") << QString(QStringLiteral("COUNTDOWN ")).repeated(4);
}

void tst_reminder::long_main_text_shrinks_by_tenths()
{
    QFETCH(QString, main_text);

    TempWorkDir work;
    auto w = quiet_object({{QStringLiteral("BigWindow_text"), main_text}});
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const int h = s.height();
    w->days_label->setText(QStringLiteral("10"));
    const QSize bar_size = w->red_bar->size();

    w->layout_countdown_page(1.0);

    QVERIFY(w->countdown_page->width() <= s.width());
    int steps = -1;
    for (int n = 0; n <= 9; ++n)
        if (pixel_size(w->days_label) == int(h * 0.5 * factor_after(n)))
            steps = n;
    QVERIFY2(steps >= 1, "the page was shrunk");
    const double f = factor_after(steps);
    QCOMPARE(pixel_size(w->BigWindow_text_label), int(h * 0.2 * f));
    QCOMPARE(pixel_size(w->remaining_label), int(h * 0.2 * f));
    QCOMPARE(pixel_size(w->days_unit_label), int(h * 0.2 * f));
    QCOMPARE(pixel_size(w->BigWindow_small_text_label), int(h * 0.05 * f));
    // The vertical offset and the small text's indent keep their full-size values.
    verify_page_layout(*w);
    QCOMPARE(w->red_bar->size(), bar_size);

    // One step larger did not fit: started there, the layout goes on to the same factor.
    const int fitted_width = w->countdown_page->width();
    w->layout_countdown_page(factor_after(steps - 1));
    QCOMPARE(pixel_size(w->days_label), int(h * 0.5 * f));
    QCOMPARE(w->countdown_page->width(), fitted_width);
}

void tst_reminder::overlong_text_ends_the_shrink_data()
{
    QTest::addColumn<QString>("main_text");
    QTest::addColumn<QString>("small_text");

    const QString overlong = QString(QStringLiteral("很长")).repeated(2500);
    QTest::newRow("5000-character main text") << overlong << QStringLiteral("THE EXAM IN ");
    QTest::newRow("5000-character small text") << QStringLiteral("距会考") << overlong;
}

void tst_reminder::overlong_text_ends_the_shrink()
{
    QFETCH(QString, main_text);
    QFETCH(QString, small_text);

    TempWorkDir work;
    auto w = quiet_object(
        {{QStringLiteral("BigWindow_text"), main_text}, {QStringLiteral("BigWindow_small_text"), small_text}});
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const int h = s.height();
    w->days_label->setText(QStringLiteral("10"));
    w->BigWindow_small_text_label->setText(small_text + QStringLiteral("10 DAYS"));

    w->layout_countdown_page(1.0);

    // Accepted wider than the screen at the smallest factor with usable sizes.
    QVERIFY(w->countdown_page->width() > s.width());
    const double f = factor_after(9);
    QVERIFY(int(h * 0.05 * f) > 0);
    QCOMPARE(pixel_size(w->BigWindow_text_label), int(h * 0.2 * f));
    QCOMPARE(pixel_size(w->days_label), int(h * 0.5 * f));
    QCOMPARE(pixel_size(w->BigWindow_small_text_label), int(h * 0.05 * f));
    for (QLabel *label : {w->BigWindow_text_label, w->remaining_label, w->days_unit_label, w->days_label,
                          w->BigWindow_small_text_label})
        QVERIFY(pixel_size(label) > 0);
    verify_page_layout(*w);
}

void tst_reminder::user_texts_are_plain_text()
{
    TempWorkDir work;
    const QString main_text = QStringLiteral("<b>x</b>&lt;");
    const QString small_text = QStringLiteral("<i>y</i>&amp;");
    auto w = quiet_object(
        {{QStringLiteral("BigWindow_text"), main_text}, {QStringLiteral("BigWindow_small_text"), small_text}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);

    w->start_reminder();

    for (QLabel *label : {w->BigWindow_text_label, w->BigWindow_small_text_label})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(w->BigWindow_text_label->text(), main_text);
    QCOMPARE(w->BigWindow_small_text_label->text(), small_text + QStringLiteral("40 DAYS"));
    // Shown character by character, tags included.
    QVERIFY(w->BigWindow_text_label->width() >= w->BigWindow_text_label->fontMetrics().horizontalAdvance(main_text));
}

void tst_reminder::reminder_runs_in_order_data()
{
    QTest::addColumn<int>("to_target");
    QTest::addColumn<int>("flashes");
    QTest::addColumn<int>("expected_flashes");
    QTest::addColumn<bool>("sound_files");

    // The hour keeps the day count clear of a day boundary during the run.
    QTest::newRow("10 days: four flashes") << 10 * day + hour << 4 << 4 << false;
    QTest::newRow("3 days after the target: one flash, sound files present") << -3 * day - hour << 1 << 1 << true;
    QTest::newRow("40 days: beyond the countdown threshold") << 40 * day + hour << 4 << 0 << false;
    QTest::newRow("5 days with no flashes set") << 5 * day + hour << 0 << 0 << false;
}

void tst_reminder::reminder_runs_in_order()
{
    QFETCH(int, to_target);
    QFETCH(int, flashes);
    QFETCH(int, expected_flashes);
    QFETCH(bool, sound_files);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    if (sound_files)
        QVERIFY(copy_sound_files());
    auto w = quiet_object({{QStringLiteral("block_show_times"), flashes}});
    QCOMPARE(int(w->block_show_times), flashes);
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const qint64 days = to_target / day;
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);

    Timeline timeline;
    watch_reminder(timeline, *w);
    timeline.start();
    w->start_reminder();

    // At once: the window is up at full opacity, the page and backdrop wait
    // behind the panel, which enters from the left.
    QVERIFY(w->BigWindow->isVisible());
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(!w->backdrop_label->isVisible());
    QVERIFY(!w->countdown_page->isVisible());
    QVERIFY(!w->settings_page->isVisible());
    QVERIFY(w->sweep_label->isVisible());
    QCOMPARE(w->sweep_label->pos(), QPoint(-s.width(), 0));
    QCOMPARE(w->days_label->text(), QString::number(days));
    QCOMPARE(w->BigWindow_small_text_label->text(), QStringLiteral("THE EXAM IN %1 DAYS").arg(days));
    QCOMPARE(w->countdown_page->pos(),
             QPoint((s.width() - w->countdown_page->width()) / 2, (s.height() - w->countdown_page->height()) / 2));

    // By about 250 ms the panel covers the screen and the page is behind it.
    QVERIFY(QTest::qWaitFor([&] { return w->backdrop_label->isVisible() && w->countdown_page->isVisible(); }, 3000));
    QCOMPARE(w->days_label->text(), QString::number(days));

    QVERIFY(wait_for_hidden(w->BigWindow, 15000));
    const qint64 page_shown = timeline.first(QStringLiteral("countdown page"), true);
    const qint64 window_hidden = timeline.first(QStringLiteral("window"), false);
    QVERIFY(page_shown >= 0);
    QVERIFY(window_hidden > page_shown);

    // Every block flashes together, once per flash, all after the sweep.
    for (int i = 0; i < 4; ++i) {
        const QString block = QStringLiteral("block %1").arg(i);
        QCOMPARE(timeline.count(block, true), expected_flashes);
        QCOMPARE(timeline.count(block, false), expected_flashes);
        if (expected_flashes > 0) {
            QVERIFY(timeline.first(block, true) > page_shown);
            QVERIFY(timeline.first(block, true) >= 1000);
        }
    }

    // One fade, after the last block went out, ending in the window's hiding.
    QCOMPARE(timeline.fade_starts.size(), 1);
    const qint64 fade_start = timeline.fade_starts.first();
    QVERIFY(fade_start < window_hidden);
    if (expected_flashes > 0) {
        QVERIFY(fade_start >= timeline.last(QStringLiteral("block 0"), false));
        QVERIFY(fade_start >= 1000 + 900 * expected_flashes);
    } else {
        // The page stays three seconds after the sweep.
        QVERIFY(fade_start >= 4000);
    }
    QVERIFY(window_hidden >= fade_start + 900);

    // The closing step.
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(w->countdown_page->isHidden());
    QVERIFY(w->settings_page->isHidden());
    QVERIFY(!w->backdrop_label->isHidden());
    QCOMPARE(w->sweep_label->pos(), QPoint(s.width(), 0));
    QVERIFY(!any_block_visible(*w));
    QCOMPARE(timeline.count(QStringLiteral("settings page"), true), 0);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::settings_take_over_ends_running_reminder()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    Timeline timeline;
    watch_reminder(timeline, *w);
    timeline.start();
    w->start_reminder();
    QVERIFY(QTest::qWaitFor([&] { return any_block_visible(*w); }, 5000));

    // The tray's Settings action during the first flash.
    w->settings_action->trigger();
    QVERIFY(w->settings_open);

    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 5000));
    const qint64 taken_over = timeline.elapsed();
    QVERIFY(!w->countdown_page->isVisible());
    QVERIFY(!any_block_visible(*w));

    // Well after the reminder would have faded, the settings page still holds.
    QTest::qWait(int(qMax<qint64>(0, 7500 - timeline.elapsed())));
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(w->settings_page->isVisible());
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QCOMPARE(block_shows(timeline, taken_over), 0);
    QVERIFY(timeline.fade_starts.isEmpty());
    QCOMPARE(timeline.count(QStringLiteral("window"), false), 0);

    // Closing the settings fades the window out.
    w->close_settings_button->click();
    QVERIFY(!w->settings_open);
    QVERIFY(wait_for_hidden(w->BigWindow, 5000));
    QCOMPARE(timeline.fade_starts.size(), 1);
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(w->settings_page->isHidden());
    QCOMPARE(block_shows(timeline, taken_over), 0);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::settings_opened_as_fade_ends_still_holds()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object({{QStringLiteral("block_show_times"), 1}});
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    w->start_reminder();
    // Near the end of the fade, less than a sweep before the window would hide.
    QVERIFY(QTest::qWaitFor([&] { return w->BigWindow->windowOpacity() < 0.3; }, 8000));
    w->settings_action->trigger();

    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 5000));
    // Past the end of the sweep: the page holds.
    QTest::qWait(1200);
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(!w->countdown_page->isVisible());
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);

    w->close_settings_button->click();
    QVERIFY(wait_for_hidden(w->BigWindow, 5000));
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::settings_opened_during_sweep_out_comes_in()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    w->start_reminder();
    // The panel has covered the screen and is sliding out: the page swap is past.
    QVERIFY(QTest::qWaitFor([&] { return w->countdown_page->isVisible(); }, 5000));
    QCOMPARE(w->sweep_sequence->currentAnimation(), static_cast<QAbstractAnimation *>(w->sweep_out));
    w->settings_action->trigger();

    // Another sweep brings the settings page in, and it holds.
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 5000));
    QVERIFY(!w->countdown_page->isVisible());
    QTest::qWait(1500);
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(!any_block_visible(*w));

    w->close_settings_button->click();
    QVERIFY(wait_for_hidden(w->BigWindow, 5000));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::preview_during_sweep_out_sweeps_the_countdown_page_in()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->is_show_BigWindow_check->setChecked(true);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);

    // "预览" while the panel that brought the settings page in is still sliding out.
    w->settings_action->trigger();
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 5000));
    QCOMPARE(w->sweep_sequence->state(), QAbstractAnimation::Running);
    w->preview_button->click();

    QVERIFY(QTest::qWaitFor([&] { return w->countdown_page->isVisible(); }, 3000));
    QVERIFY(w->backdrop_label->isVisible());
    QVERIFY(!w->settings_page->isVisible());
    QVERIFY(wait_for_hidden(w->BigWindow, 15000));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::preview_replaces_settings_page_with_reminder()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    // Reminders on, so that the preview button can be pressed.
    w->is_show_BigWindow_check->setChecked(true);
    QVERIFY(w->is_show_BigWindow);
    QVERIFY(w->preview_button->isEnabled());
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);

    // Settings opened from the tray while nothing is on screen.
    w->settings_action->trigger();
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return w->sweep_sequence->state() == QAbstractAnimation::Stopped; }, 5000));
    QVERIFY(w->settings_page->isVisible());

    Timeline timeline;
    watch_reminder(timeline, *w);
    timeline.start();
    w->preview_button->click();

    QVERIFY(!w->settings_open);
    QVERIFY(!w->settings_page->isVisible());
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(!w->backdrop_label->isVisible());
    QVERIFY(!w->countdown_page->isVisible());
    QCOMPARE(w->days_label->text(), QStringLiteral("40"));

    QVERIFY(QTest::qWaitFor([&] { return w->countdown_page->isVisible(); }, 3000));
    QVERIFY(wait_for_hidden(w->BigWindow, 15000));
    QCOMPARE(timeline.count(QStringLiteral("settings page"), true), 0);
    QCOMPARE(block_shows(timeline), 0);
    QCOMPARE(timeline.fade_starts.size(), 1);
    QVERIFY(timeline.fade_starts.first() >= 4000);
    QVERIFY(w->settings_page->isHidden());
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    QVERIFY(boxes.boxes.isEmpty());
}

// Closing the settings page while the panel that brought it is still sliding
// out: the window fades away, and no flash, block or sound follows.
void tst_reminder::closing_settings_during_sweep_out_flashes_nothing()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    // Within 14 days: a reminder here would flash with both sounds.
    w->targetDateTime = QDateTime::currentDateTime().addSecs(10 * day + hour);

    w->settings_action->trigger();
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 3000));
    QCOMPARE(w->sweep_sequence->state(), QAbstractAnimation::Running);
    w->close_settings_button->click();

    // Well past the end of the sweep and of the fade: no block ever came up.
    QVERIFY(!QTest::qWaitFor([&] { return any_block_visible(*w) || !w->blocks.first()->isHidden(); }, 3000));
    QVERIFY(!w->BigWindow->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

// "设置" chosen again during the fade that closes the settings page: the page
// comes back and holds.
void tst_reminder::settings_again_during_closing_fade_come_back()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->targetDateTime = QDateTime::currentDateTime().addSecs(40 * day + hour);

    QAction *settings = w->settings_action;
    settings->trigger();
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 3000));
    w->close_settings_button->click();
    QTest::qWait(100);
    settings->trigger();

    QTest::qWait(2500);
    QVERIFY(w->BigWindow->isVisible());
    QVERIFY(w->settings_page->isVisible());
    QCOMPARE(w->BigWindow->windowOpacity(), 1.0);
    w->close_settings_button->click();
    QVERIFY(wait_for_hidden(w->BigWindow, 3000));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_reminder::welcome_page_shows_with_reminders_off_data()
{
    QTest::addColumn<bool>("settings_meanwhile");

    QTest::newRow("Start alone") << false;
    QTest::newRow("Settings chosen while the page is up") << true;
}

// "config.ini" removed, reminders off, "刷新": the welcome page comes up; its
// Start button leads to the settings page, asked for or not, and closing that
// takes the window away.
void tst_reminder::welcome_page_shows_with_reminders_off()
{
    QFETCH(bool, settings_meanwhile);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object();
    w->show();
    QVERIFY(QFile::remove(QStringLiteral("config.ini")));
    w->refresh_action->trigger();
    QVERIFY(!w->is_show_BigWindow);
    QVERIFY(w->welcome_open);
    QVERIFY(QTest::qWaitFor([&] { return w->welcome_label && w->welcome_label->isVisible(); }, 3000));

    if (settings_meanwhile) {
        w->settings_action->trigger();
        QTest::qWait(1500);
        QVERIFY(w->welcome_label->isVisible());
        QVERIFY(!w->settings_page->isVisible());
    }
    QVERIFY(QTest::qWaitFor([&] { return w->sweep_sequence->state() == QAbstractAnimation::Stopped; }, 3000));
    w->welcome_button->click();

    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 3000));
    QTest::qWait(1500);
    QVERIFY(w->settings_page->isVisible());
    QVERIFY(w->BigWindow->isVisible());
    w->close_settings_button->click();
    // No veil without a page is left on screen.
    QVERIFY(wait_for_hidden(w->BigWindow, 3000));
    QVERIFY(!w->countdown_page->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

// "config.ini" removed, "刷新", "开始": the floating bar is back on screen.
void tst_reminder::bar_returns_after_welcome_start()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    auto w = quiet_object({{QStringLiteral("is_show_BigWindow"), true}});
    w->timelist.clear();
    w->show();
    QVERIFY(w->is_show_SmallWindow);
    QVERIFY(QFile::remove(QStringLiteral("config.ini")));
    w->refresh_action->trigger();
    QVERIFY(QTest::qWaitFor([&] { return w->welcome_label && w->welcome_label->isVisible(); }, 3000));

    w->welcome_button->click();
    QVERIFY(!w->welcome_open);
    QVERIFY(w->isVisible());
    QVERIFY(w->SmallWindow_label->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return w->settings_page->isVisible(); }, 3000));
    w->close_settings_button->click();
    QVERIFY(wait_for_hidden(w->BigWindow, 15000));
    QVERIFY(w->isVisible());
}

void tst_reminder::countdown_page_shows_every_word_whole_data()
{
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("to_target");

    QTest::newRow("English, target long past")
        << QStringLiteral("Remaining") << QStringLiteral("days") << -534 * day - hour;
    QTest::newRow("English, five-digit days")
        << QStringLiteral("Remaining") << QStringLiteral("days") << 12345 * day + hour;
    QTest::newRow("Chinese, target long past") << QStringLiteral("还剩") << QStringLiteral("天") << -534 * day - hour;
    QTest::newRow("Chinese, five-digit days") << QStringLiteral("还剩") << QStringLiteral("天") << 12345 * day + hour;
    QTest::newRow("Chinese, 123 days") << QStringLiteral("还剩") << QStringLiteral("天") << 123 * day + hour;
}

// No label of the countdown page is narrower than its text or cut by the page.
void tst_reminder::countdown_page_shows_every_word_whole()
{
    QFETCH(QString, remaining);
    QFETCH(QString, unit);
    QFETCH(int, to_target);

    TempWorkDir work;
    auto w = quiet_object();
    w->remaining_label->setText(remaining);
    w->days_unit_label->setText(unit);
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);
    w->start_reminder();

    QVERIFY(w->countdown_page->width() <= QGuiApplication::primaryScreen()->geometry().width());
    const QRect page(QPoint(0, 0), w->countdown_page->size());
    for (QLabel *label : {w->BigWindow_text_label, w->remaining_label, w->days_label, w->days_unit_label,
                          w->BigWindow_small_text_label}) {
        const QString what = QStringLiteral("\"%1\" at %2,%3 width %4 in a page %5 wide")
                                 .arg(label->text())
                                 .arg(label->x())
                                 .arg(label->y())
                                 .arg(label->width())
                                 .arg(page.width());
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(what));
        QVERIFY2(label->x() >= 0 && label->x() + label->width() <= page.width(), qPrintable(what));
    }
    // The bar keeps its size; on a shrunk page its foot may go below the page.
    QVERIFY2(w->red_bar->x() >= 0 && page.intersects(w->red_bar->geometry()), "the red bar shows");
    verify_page_layout(*w);
    if (remaining == QStringLiteral("还剩"))
        QCOMPARE(w->BigWindow_text_label->pos(), QPoint(0, 0)); // as the Chinese reminder always looked
}

QTEST_MAIN(tst_reminder)
#include "tst_reminder.moc"
