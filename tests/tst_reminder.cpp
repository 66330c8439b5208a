// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen reminder window and the user's ways between its pages
// (docs/testing.md, "tst_reminder").

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSystemTrayIcon>
#include <QTest>

#include <functional>

#include "app/accessibility.h"
#include "countdown/reminder_math.h"
#include "fixture.h"
#include "walk_vocabulary.h"

namespace {

int pixel_size(QWidget *widget)
{
    return widget->font().pixelSize();
}

// Records, on the clock it is given, every time a watched widget is really
// shown or hidden and every time the fade starts. Show and hide events are
// sent synchronously by show() and hide() (and to visible children when their
// window changes), so nothing is missed however busy the machine is. The
// clock is real time for the one run in real time, and the walk's sum of the
// driven animations and steps otherwise.
class Timeline : public QObject
{
public:
    struct Entry
    {
        qint64 ms;
        QString who;
        bool shown;
    };

    explicit Timeline(std::function<qint64()> clock) : clock(std::move(clock)) {}

    void watch(QWidget *widget, const QString &name)
    {
        names.insert(widget, name);
        widget->installEventFilter(this);
    }
    void watch_fade(QPropertyAnimation *fade)
    {
        QObject::connect(fade, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
            if (state == QAbstractAnimation::Running)
                fade_starts.append(clock());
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
    int count(const QString &who, bool shown) const
    {
        return of(who, shown).size();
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

    QList<Entry> entries;
    QList<qint64> fade_starts;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous())
            entries.append({clock(), names.value(object), event->type() == QEvent::Show});
        return false;
    }

private:
    std::function<qint64()> clock;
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

// How often every block was shown, or -1 when the blocks were not shown
// together as often as each other.
int flashes_shown(const Timeline &timeline)
{
    const int n = timeline.count(QStringLiteral("block 0"), true);
    for (int i = 1; i < 4; ++i)
        if (timeline.count(QStringLiteral("block %1").arg(i), true) != n)
            return -1;
    return n;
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
// The text of a label wrapped as it shows it: the room its lines need by
// its font's metrics.
QSize text_needs(const QLabel *label)
{
    const int flags =
        int(label->alignment() & Qt::AlignHorizontal_Mask) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    return label->fontMetrics()
        .boundingRect(QRect(0, 0, label->wordWrap() ? label->width() : 1 << 20, 1 << 20), flags, label->text())
        .size();
}

void verify_page_layout(Vorlix2 &w)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int h = screen.height();
    QLabel *text = w.BigWindow_text_label;
    QLabel *remaining = w.remaining_label;
    QLabel *days = w.days_label;
    QLabel *unit = w.days_unit_label;
    QLabel *small = w.BigWindow_small_text_label;
    QLabel *bar = w.red_bar;

    // The main text and the remaining label end where the number starts; that
    // column holds the wider of the two, the red bar included.
    const int column = qMax(text->width(), remaining->width() + bar->width());
    QCOMPARE(text->x(), column - text->width());
    QCOMPARE(remaining->x() + remaining->width(), column);
    // "还剩" stands under the main text's last line.
    QVERIFY(remaining->y() + remaining->height() > text->y() + text->height());
    QCOMPARE(days->x(), column);
    QCOMPARE(days->y(), remaining->y() + remaining->height() - (4 * days->height()) / 5);
    QCOMPARE(unit->pos(), QPoint(days->x() + days->width(), remaining->y()));
    // Under "还剩", indented by 0.05 of the screen's height at the days' factor.
    const double factor = days->font().pixelSize() / (h * 0.5);
    QVERIFY(qAbs(small->x() - (remaining->x() + int(0.05 * h * factor))) <= 1);
    QVERIFY(small->y() >= remaining->y() + remaining->height());
    QCOMPARE(bar->pos(), QPoint(remaining->x() - bar->width(), remaining->y() + small->height()));
    // The page holds them all, from its top and left edges, and lies in the
    // screen's room.
    const QRect page(QPoint(0, 0), w.countdown_page->size());
    QRect all;
    for (QLabel *label : {text, remaining, days, unit, small, bar}) {
        QVERIFY2(page.contains(label->geometry()), qPrintable(label->text()));
        all |= label->geometry();
    }
    QCOMPARE(all.topLeft(), QPoint(0, 0));
    QCOMPARE(page.width(), qMax(unit->x() + unit->width(), small->x() + small->width()));
    QVERIFY(w.countdown_page->width() <= countdown_room(screen).width());
    QVERIFY(w.countdown_page->height() <= countdown_room(screen).height());
    // Each label takes the room its text needs: the fixed ones as much as
    // they ask for, the main and small texts at least what their lines need.
    for (QLabel *label : {remaining, days, unit})
        QCOMPARE(label->size(), label->sizeHint());
    for (QLabel *label : {text, small}) {
        const QSize needs = text_needs(label);
        QVERIFY2(needs.width() <= label->width() && needs.height() <= label->height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2x%3 in %4x%5")
                                .arg(label->text().left(20))
                                .arg(needs.width())
                                .arg(needs.height())
                                .arg(label->width())
                                .arg(label->height())));
    }
    // The number is the largest thing on the page.
    for (QLabel *label : {text, remaining, unit, small})
        QVERIFY(label->font().pixelSize() < days->font().pixelSize());
}

// A quiet main object driven in the walk's vocabulary, its animations on a
// clock that stands still: the start's reminder (with reminders on) has run
// out, and the driven clock, the timeline and the sound log count from here.
struct DrivenWindow
{
    DrivenWindow(bool reminders, int flashes, int to_target)
        : w(quiet_object(
              {{QStringLiteral("is_show_BigWindow"), reminders}, {QStringLiteral("block_show_times"), flashes}})),
          walk(*w, log, random), timeline([this] { return walk.elapsed_ms; })
    {
        log.attach(*w);
        w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);
        start_error = walk.run_out();
        walk.elapsed_ms = 0;
        log.calls.clear();
        watch_reminder(timeline, *w);
    }

    StillAnimationClock still; // first: the object's animations start on it
    std::unique_ptr<Vorlix2> w;
    SoundLog log;
    QRandomGenerator random{1}; // the walk's, unused by actions given by name
    Walk walk;
    Timeline timeline;
    QString start_error; // what broke while the start's reminder ran out
};

// What the window shows the moment a reminder starts: it is up at full
// opacity, the page and backdrop wait behind the panel, which enters from the
// left.
void verify_reminder_start(Vorlix2 &w, qint64 days)
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(w.BigWindow->isVisible());
    QCOMPARE(w.BigWindow->windowOpacity(), 1.0);
    QVERIFY(!w.backdrop_label->isVisible());
    QVERIFY(!w.countdown_page->isVisible());
    QVERIFY(!w.settings_page->isVisible());
    QVERIFY(w.sweep_label->isVisible());
    QCOMPARE(w.sweep_label->pos(), QPoint(-s.width(), 0));
    QCOMPARE(w.days_label->text(), QString::number(days));
    QCOMPARE(w.BigWindow_small_text_label->text(), QStringLiteral("THE EXAM IN %1 DAYS").arg(days));
    // The page is laid out and centred as the panel covers the screen, not
    // before the panel's first frame.
}

// A reminder's whole run as the timeline saw it, the window hidden again:
// every block flashes together, once per flash, all after the sweep; one fade
// after the last block went out ends in the window's hiding; the closing step
// leaves the window as a new reminder needs it.
void verify_reminder_run(const Timeline &timeline, Vorlix2 &w, int expected_flashes)
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const qint64 page_shown = timeline.first(QStringLiteral("countdown page"), true);
    const qint64 window_hidden = timeline.first(QStringLiteral("window"), false);
    QVERIFY(page_shown >= 0);
    QVERIFY(window_hidden > page_shown);

    for (int i = 0; i < 4; ++i) {
        const QString block = QStringLiteral("block %1").arg(i);
        QCOMPARE(timeline.count(block, true), expected_flashes);
        QCOMPARE(timeline.count(block, false), expected_flashes);
        if (expected_flashes > 0) {
            QVERIFY(timeline.first(block, true) > page_shown);
            QVERIFY(timeline.first(block, true) >= 1000);
        }
    }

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

    QCOMPARE(w.BigWindow->windowOpacity(), 1.0);
    QVERIFY(w.countdown_page->isHidden());
    QVERIFY(w.settings_page->isHidden());
    QVERIFY(!w.backdrop_label->isHidden());
    QCOMPARE(w.sweep_label->pos(), QPoint(s.width(), 0));
    QVERIFY(!any_block_shown(w));
    QCOMPARE(timeline.count(QStringLiteral("settings page"), true), 0);
}

// The facts a scenario step lists after its state, separated by "; ": the
// one page on screen ("shows countdown", "shows nothing"), whether the
// settings are asked for ("asked", "not asked"), the welcome page's request
// ("welcome open", "welcome closed"), "backdrop" or "no backdrop", "bar" (the
// floating bar on screen), "reminders off", "days 40", and what the timeline
// counted so far: "flashes 1", "fades 1", "sounds 2", "settings page shown 1",
// "window hidden 0", "fade at 5500" (the first fade's start on the driven
// clock).
QString fact_broken(const QString &fact, Vorlix2 &w, const Timeline &timeline, const SoundLog &log)
{
    const auto is = [&fact](const char *text) {
        return fact == QLatin1String(text);
    };
    if (fact.startsWith(QLatin1String("shows "))) {
        QStringList shown;
        if (w.countdown_page->isVisible())
            shown.append(QStringLiteral("countdown"));
        if (w.settings_page->isVisible())
            shown.append(QStringLiteral("settings"));
        if (w.welcome_label && w.welcome_label->isVisible())
            shown.append(QStringLiteral("welcome"));
        const QString seen = shown.isEmpty() ? QStringLiteral("nothing") : shown.join(QLatin1Char(' '));
        return seen == fact.mid(6) ? QString() : QStringLiteral("shows ") + seen;
    }
    bool holds = false;
    if (is("asked") || is("not asked"))
        holds = w.settings_open == is("asked");
    else if (is("welcome open") || is("welcome closed"))
        holds = w.welcome_open == is("welcome open");
    else if (is("backdrop") || is("no backdrop"))
        holds = w.backdrop_label->isVisible() == is("backdrop");
    else if (is("bar"))
        holds = w.isVisible() && w.SmallWindow_label->isVisible();
    else if (is("reminders off"))
        holds = !w.is_show_BigWindow;
    else {
        static const QRegularExpression counted(QStringLiteral("^(.+) (-?\\d+)$"));
        const QRegularExpressionMatch match = counted.match(fact);
        if (!match.hasMatch())
            return QStringLiteral("no such fact");
        const QString what = match.captured(1);
        const qint64 n = match.captured(2).toLongLong();
        qint64 seen = -1;
        if (what == QLatin1String("days"))
            seen = w.days_label->text().toLongLong();
        else if (what == QLatin1String("flashes"))
            seen = flashes_shown(timeline);
        else if (what == QLatin1String("fades"))
            seen = timeline.fade_starts.size();
        else if (what == QLatin1String("fade at"))
            seen = timeline.fade_starts.value(0, -1);
        else if (what == QLatin1String("sounds"))
            seen = log.calls.size();
        else if (what == QLatin1String("settings page shown"))
            seen = timeline.count(QStringLiteral("settings page"), true);
        else if (what == QLatin1String("window hidden"))
            seen = timeline.count(QStringLiteral("window"), false);
        else
            return QStringLiteral("no such fact");
        return seen == n ? QString() : QStringLiteral("%1 %2").arg(what).arg(seen);
    }
    return holds ? QString() : QStringLiteral("not so");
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
    void long_main_text_keeps_the_digits_data();
    void long_main_text_keeps_the_digits();
    void overlong_text_is_cut_at_its_end_data();
    void overlong_text_is_cut_at_its_end();
    void user_texts_are_plain_text();
    void reminder_runs_in_order_data();
    void reminder_runs_in_order();
    void reminder_runs_in_real_time();
    void scenarios_data();
    void scenarios();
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

    // Sized by the layout from the empty "还剩" label in the full-size font.
    QLabel reference;
    QFont font;
    font.setPixelSize(text);
    reference.setFont(font);
    reference.setStyleSheet(w->remaining_label->styleSheet());
    reference.adjustSize();
    const QSize bar_size(bar_width, reference.height());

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
    // At full size the bar is as it always was.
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
    // bottom; above them all the click surface, hidden but with the countdown
    // page. The ring around the control with the keyboard lies over the pages,
    // under the panel.
    QList<QWidget *> stack;
    for (QObject *child : w->BigWindow->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            stack.append(widget);
    QCOMPARE(stack, (QList<QWidget *>{w->backdrop_label, w->settings_page, w->countdown_page, w->focus_ring,
                                      w->sweep_label, w->dismiss_button}));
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

void tst_reminder::long_main_text_keeps_the_digits_data()
{
    QTest::addColumn<QString>("main_text");

    QTest::newRow("ten characters") << QStringLiteral("距离期末考试结束还有");
    QTest::newRow("twenty characters") << QString(QStringLiteral("距离期末考试结束还有")).repeated(2);
    QTest::newRow("thirty-five characters")
        << QString(QStringLiteral("距离期末考试结束还有")).repeated(3) + QStringLiteral("五个字符。");
    QTest::newRow("forty Latin letters") << QString(QStringLiteral("COUNTDOWN ")).repeated(4);
    QTest::newRow("a Latin word too long for its room") << QString(QLatin1Char('W')).repeated(40);
}

// A main text longer than the room left of the number wraps there, and
// takes a smaller font where even so it does not fit the screen; the number
// keeps the size it has with the built-in text.
void tst_reminder::long_main_text_keeps_the_digits()
{
    QFETCH(QString, main_text);

    TempWorkDir work;
    auto reference = quiet_object();
    reference->days_label->setText(QStringLiteral("10"));
    reference->layout_countdown_page(1.0);
    const int days_size = pixel_size(reference->days_label);
    const int text_size = pixel_size(reference->BigWindow_text_label);
    reference.reset();

    auto w = quiet_object({{QStringLiteral("BigWindow_text"), main_text}});
    w->days_label->setText(QStringLiteral("10"));
    w->layout_countdown_page(1.0);

    QCOMPARE(pixel_size(w->days_label), days_size);
    QCOMPARE(pixel_size(w->remaining_label), text_size);
    QCOMPARE(w->BigWindow_text_label->text(), main_text); // all of it
    const QFontMetrics metrics = w->BigWindow_text_label->fontMetrics();
    const bool wrapped = w->BigWindow_text_label->height() > metrics.height() * 3 / 2;
    QVERIFY2(wrapped || pixel_size(w->BigWindow_text_label) < text_size, "wrapped or smaller");
    verify_page_layout(*w);
}

void tst_reminder::overlong_text_is_cut_at_its_end_data()
{
    QTest::addColumn<QString>("main_text");
    QTest::addColumn<QString>("small_text");

    const QString overlong = QString(QStringLiteral("很长")).repeated(2500);
    QTest::newRow("5000-character main text") << overlong << QStringLiteral("THE EXAM IN ");
    QTest::newRow("5000-character small text") << QStringLiteral("距会考") << overlong;
}

// A text too long for the screen even at the platform's font size shows
// as much as fits, and "…".
void tst_reminder::overlong_text_is_cut_at_its_end()
{
    QFETCH(QString, main_text);
    QFETCH(QString, small_text);

    TempWorkDir work;
    auto w = quiet_object(
        {{QStringLiteral("BigWindow_text"), main_text}, {QStringLiteral("BigWindow_small_text"), small_text}});
    w->days_label->setText(QStringLiteral("10"));
    w->BigWindow_small_text_label->setText(small_text + QStringLiteral("10 DAYS"));

    w->layout_countdown_page(1.0);

    QLabel *cut = main_text.size() > small_text.size() ? w->BigWindow_text_label : w->BigWindow_small_text_label;
    QVERIFY(cut->text().endsWith(QChar(0x2026)));
    QVERIFY(cut->text().size() < 5000);
    QCOMPARE(pixel_size(cut), QFontInfo(QApplication::font()).pixelSize());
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
    QVERIFY(run_out_sweep_in(*w)); // the page laid out under the panel

    for (QLabel *label : {w->BigWindow_text_label, w->BigWindow_small_text_label})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(w->BigWindow_text_label->text(), main_text);
    QCOMPARE(w->BigWindow_small_text_label->text(), small_text + QStringLiteral("40 DAYS"));
    // Shown character by character, tags included (wrapped, where the room
    // left of the number is narrower than the text).
    const QSize needs = text_needs(w->BigWindow_text_label);
    QVERIFY(needs.width() <= w->BigWindow_text_label->width() && needs.height() <= w->BigWindow_text_label->height());
}

void tst_reminder::reminder_runs_in_order_data()
{
    QTest::addColumn<int>("to_target");
    QTest::addColumn<int>("flashes");
    QTest::addColumn<int>("expected_flashes");
    QTest::addColumn<qint64>("fade_at"); // on the driven clock

    // The hour keeps the day count clear of a day boundary during the run.
    QTest::newRow("10 days: four flashes") << 10 * day + hour << 4 << 4 << qint64(5250);
    QTest::newRow("3 days: one flash") << 3 * day + hour << 1 << 1 << qint64(2250);
    QTest::newRow("40 days: beyond the countdown threshold") << 40 * day + hour << 4 << 0 << qint64(4250);
    QTest::newRow("5 days with no flashes set") << 5 * day + hour << 0 << 0 << qint64(4250);
}

// A reminder from its listed time to its end, driven step by step.
void tst_reminder::reminder_runs_in_order()
{
    QFETCH(int, to_target);
    QFETCH(int, flashes);
    QFETCH(int, expected_flashes);
    QFETCH(qint64, fade_at);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    DrivenWindow driven(true, flashes, to_target);
    QCOMPARE(driven.start_error, QString());
    const std::unique_ptr<Vorlix2> &w = driven.w;
    Walk &walk = driven.walk;
    const Timeline &timeline = driven.timeline;
    QCOMPARE(int(w->block_show_times), flashes);
    const qint64 days = to_target / day;
    QString detail;

    QVERIFY(walk.run_named(QStringLiteral("tick at a listed time"), detail));
    verify_reminder_start(*w, days);
    if (QTest::currentTestFailed())
        return;
    // Once the panel covers the screen, the page and backdrop are behind it.
    QVERIFY(walk.run_named(QStringLiteral("sweep-in ends"), detail));
    QVERIFY(w->backdrop_label->isVisible() && w->countdown_page->isVisible());
    QCOMPARE(w->days_label->text(), QString::number(days));
    QCOMPARE(walk.run_out(), QString());
    QCOMPARE(w->window_state, WindowState::Hidden);

    verify_reminder_run(timeline, *w, expected_flashes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(timeline.fade_starts.first(), fade_at);
    QCOMPARE(timeline.first(QStringLiteral("window"), false), fade_at + 1000);
    QVERIFY(boxes.boxes.isEmpty());
}

// The one run in real time: the timers and animations wired as the program
// runs them, with the real sound files in place.
void tst_reminder::reminder_runs_in_real_time()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    QVERIFY(copy_sound_files());
    auto w = quiet_object({{QStringLiteral("block_show_times"), 1}});
    const int to_target = 3 * day + hour;
    w->targetDateTime = QDateTime::currentDateTime().addSecs(to_target);
    QElapsedTimer clock;
    Timeline timeline([&clock] { return clock.elapsed(); });
    watch_reminder(timeline, *w);

    clock.start();
    w->start_reminder();
    verify_reminder_start(*w, to_target / day);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QTest::qWaitFor([&] { return w->backdrop_label->isVisible() && w->countdown_page->isVisible(); }, 3000));
    QCOMPARE(w->days_label->text(), QString::number(to_target / day));
    QVERIFY(wait_for_hidden(w->BigWindow, 15000));
    verify_reminder_run(timeline, *w, 1);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(boxes.boxes.isEmpty());
}

// The user's ways between the pages while a reminder, the settings page or
// the welcome page is up, as rows: each step is an action of the walk's
// vocabulary ("everything runs out" lets every animation and step run to its
// end), then the state it leads to and the facts that hold then (see
// fact_broken). After every step, what the walk checks always must hold too.
void tst_reminder::scenarios_data()
{
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<int>("flashes");
    QTest::addColumn<int>("to_target");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("settings take over a flashing reminder")
        << true << 4 << 10 * day + hour
        << QStringList{
               "tick at a listed time -> sweeping in; shows nothing",
               "sweep-in ends -> countdown page; shows countdown", "sweep ends -> flashing; flashes 1; sounds 2",
               "tray Settings -> sweeping in; asked; shows countdown", "sweep-in ends -> settings page; shows settings",
               // Long after the reminder would have faded, the page holds.
               "everything runs out -> settings page; shows settings; flashes 1; fades 0; window hidden 0",
               "click Close -> fading out; not asked; fades 1",
               "everything runs out -> hidden; shows nothing; flashes 1; fades 1; sounds 2"};
    QTest::newRow("settings as the reminder's fade ends")
        << true << 1 << 10 * day + hour
        << QStringList{"tick at a listed time -> sweeping in", "sweep ends -> flashing; flashes 1",
                       "step fires -> flashing", "step fires -> fading out; fades 1", "fade runs 900 ms -> fading out",
                       "tray Settings -> sweeping in; asked; shows countdown",
                       // The fade's end, due meanwhile, arrives late.
                       "stale fade end -> sweeping in; asked", "sweep-in ends -> settings page; shows settings",
                       "everything runs out -> settings page; shows settings; window hidden 0",
                       "click Close -> fading out", "everything runs out -> hidden; shows nothing; fades 2; flashes 1"};
    QTest::newRow("settings during the reminder's sweep-out")
        << true << 4 << 10 * day + hour
        << QStringList{"tick at a listed time -> sweeping in",
                       "sweep-in ends -> countdown page; shows countdown",
                       "sweep runs 300 ms -> countdown page; shows countdown",
                       "tray Settings -> sweeping in; asked; shows countdown",
                       "sweep-in ends -> settings page; shows settings",
                       "everything runs out -> settings page; shows settings; flashes 0; sounds 0",
                       "click Close -> fading out",
                       "everything runs out -> hidden; shows nothing; flashes 0; sounds 0"};
    QTest::newRow("preview during the settings page's sweep-out")
        << true << 4 << 40 * day + hour
        << QStringList{"tray Settings -> sweeping in",
                       "sweep-in ends -> settings page; shows settings",
                       "sweep runs 800 ms -> settings page; shows settings",
                       "click Preview -> sweeping in; not asked; shows nothing",
                       "sweep-in ends -> countdown page; shows countdown; backdrop",
                       "everything runs out -> hidden; shows nothing; settings page shown 1; fades 1"};
    QTest::newRow("preview from the settings page")
        << true << 4 << 40 * day + hour
        << QStringList{"tray Settings -> sweeping in", "everything runs out -> settings page; shows settings",
                       "click Preview -> sweeping in; not asked; shows nothing; no backdrop; days 40",
                       "sweep-in ends -> countdown page; shows countdown; backdrop",
                       "everything runs out -> hidden; settings page shown 1; flashes 0; fades 1; fade at 5500"};
    QTest::newRow("close during the settings page's sweep-out")
        << true << 4 << 10 * day + hour
        << QStringList{"tray Settings -> sweeping in", "sweep-in ends -> settings page; shows settings",
                       "sweep runs 800 ms -> settings page", "click Close -> fading out; not asked",
                       "everything runs out -> hidden; shows nothing; flashes 0; sounds 0; fades 1"};
    QTest::newRow("settings again during the closing fade")
        << true << 4 << 40 * day + hour
        << QStringList{"tray Settings -> sweeping in",
                       "sweep-in ends -> settings page; shows settings",
                       "sweep runs 800 ms -> settings page",
                       "click Close -> fading out; not asked",
                       "fade runs 100 ms -> fading out",
                       "tray Settings -> sweeping in; asked; shows settings",
                       "everything runs out -> settings page; shows settings; window hidden 0",
                       "click Close -> fading out",
                       "everything runs out -> hidden; shows nothing"};
    QTest::newRow("welcome page with reminders off: Start")
        << false << 4 << 10 * day + hour
        << QStringList{"Refresh without config.ini -> sweeping in; reminders off; welcome open",
                       "sweep-in ends -> welcome page; shows welcome",
                       "everything runs out -> welcome page; shows welcome",
                       "click welcome Start -> sweeping in; asked; welcome closed",
                       "sweep-in ends -> settings page; shows settings",
                       "everything runs out -> settings page; shows settings",
                       "click Close -> fading out",
                       "everything runs out -> hidden; shows nothing; bar"};
    QTest::newRow("welcome page with reminders off: Settings, then Start")
        << false << 4 << 10 * day + hour
        << QStringList{"Refresh without config.ini -> sweeping in; reminders off; welcome open",
                       "sweep-in ends -> welcome page; shows welcome",
                       "tray Settings -> welcome page; shows welcome",
                       "everything runs out -> welcome page; shows welcome",
                       "click welcome Start -> sweeping in; asked; welcome closed",
                       "sweep-in ends -> settings page; shows settings",
                       "everything runs out -> settings page; shows settings",
                       "click Close -> fading out",
                       "everything runs out -> hidden; shows nothing; bar"};
    QTest::newRow("welcome page with reminders on: the bar comes back")
        << true << 4 << 10 * day + hour
        << QStringList{"Refresh without config.ini -> sweeping in; welcome open",
                       "everything runs out -> welcome page; shows welcome",
                       "click welcome Start -> sweeping in; welcome closed; bar",
                       "sweep-in ends -> settings page; shows settings; bar",
                       "everything runs out -> settings page",
                       "click Close -> fading out",
                       "everything runs out -> hidden; shows nothing; bar"};
}

void tst_reminder::scenarios()
{
    QFETCH(bool, reminders);
    QFETCH(int, flashes);
    QFETCH(int, to_target);
    QFETCH(QStringList, steps);

    TempWorkDir work;
    MessageBoxCatcher boxes;
    DrivenWindow driven(reminders, flashes, to_target);
    QCOMPARE(driven.start_error, QString());
    const std::unique_ptr<Vorlix2> &w = driven.w;
    Walk &walk = driven.walk;

    QStringList done;
    for (const QString &step : steps) {
        const QStringList parts = step.split(QStringLiteral(" -> "));
        QVERIFY2(parts.size() == 2, qPrintable(QStringLiteral("a step reads \"action -> state\": ") + step));
        QString error;
        QString detail;
        if (parts.at(0) == QLatin1String("everything runs out"))
            error = walk.run_out();
        else if (!walk.run_named(parts.at(0), detail))
            error = detail.isEmpty() ? QStringLiteral("it could not run") : detail;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (error.isEmpty())
            error = walk.key_error.isEmpty() ? walk.broken() : walk.key_error;
        QStringList facts = parts.at(1).split(QStringLiteral("; "));
        const QString state = QString::fromLatin1(window_state_name(w->window_state));
        if (error.isEmpty() && facts.takeFirst() != state)
            error = QStringLiteral("in state ") + state;
        for (const QString &fact : facts) {
            const QString seen = error.isEmpty() ? fact_broken(fact, *w, driven.timeline, driven.log) : QString();
            if (!seen.isEmpty())
                error = QStringLiteral("not \"%1\": %2").arg(fact, seen);
        }
        done.append(step);
        if (!error.isEmpty())
            QFAIL(qPrintable(error + QStringLiteral("\n  after ") + done.join(QStringLiteral("\n  "))));
    }
    QVERIFY(boxes.boxes.isEmpty());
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
    QVERIFY(run_out_sweep_in(*w)); // the page laid out under the panel
    QVERIFY(w->countdown_page->isVisible());
    QCOMPARE(w->countdown_page->pos(), centred_position(current_screen(), w->countdown_page->size()));

    QVERIFY2(w->countdown_page->width() <= QGuiApplication::primaryScreen()->geometry().width(),
             qPrintable(QStringLiteral("a page %1 px wide, its main text \"%2\" %3 px, the small text %4 px")
                            .arg(w->countdown_page->width())
                            .arg(w->BigWindow_text_label->text())
                            .arg(w->BigWindow_text_label->width())
                            .arg(w->BigWindow_small_text_label->width())));
    const QRect page(QPoint(0, 0), w->countdown_page->size());
    for (QLabel *label : {w->BigWindow_text_label, w->remaining_label, w->days_label, w->days_unit_label,
                          w->BigWindow_small_text_label}) {
        const QString what = QStringLiteral("\"%1\" at %2,%3 width %4 in a page %5 wide")
                                 .arg(label->text())
                                 .arg(label->x())
                                 .arg(label->y())
                                 .arg(label->width())
                                 .arg(page.width());
        QVERIFY2(text_needs(label).width() <= label->width(), qPrintable(what));
        QVERIFY2(label->x() >= 0 && label->x() + label->width() <= page.width(), qPrintable(what));
    }
    QVERIFY2(page.contains(w->red_bar->geometry()), "the red bar shows");
    verify_page_layout(*w);
    if (remaining == QStringLiteral("还剩"))
        QCOMPARE(w->BigWindow_text_label->x(), 0); // as the Chinese reminder always looked
}

QTEST_MAIN(tst_reminder)
#include "tst_reminder.moc"
