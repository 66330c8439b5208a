// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <functional>

#include "countdown/reminder_math.h"
#include "countdown/reminder_window.h"

namespace {

const QString style_white =
    QStringLiteral("font-family: DIN1451, zihun59hao-chuangcuhei, Microsoft YaHei UI, Microsoft YaHei; color: white;");
const QString style_red =
    QStringLiteral("font-family: DIN1451, zihun59hao-chuangcuhei, Microsoft YaHei UI, Microsoft YaHei; color: red;");
const QString style_block = QStringLiteral("background: red");

// Above everything, in no task bar.
const Qt::WindowFlags reminder_window_flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

void make_reminder_window(QWidget *window, const QRect &geometry, bool refuses_keyboard)
{
    window->setGeometry(geometry);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setWindowFlags(reminder_window_flags | (refuses_keyboard ? Qt::WindowDoesNotAcceptFocus : Qt::Widget));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
}

CountdownPageWidgets create_countdown_page(QWidget *window, QFont &font, QSize screen, const QString &text,
                                           const QString &small_text)
{
    CountdownPageWidgets p;
    p.page = new QLabel(window);
    p.page->hide();
    // The labels show with the page. They are neither shown nor sized here:
    // either would polish them and lay out their text in three large fonts,
    // which the page's layout does anyway before it first shows (a second
    // after the start at the latest), and the start-up is quicker without.
    // The red bar's size, measured on a label of its own, waits as well.

    const CountdownFontSizes sizes = countdown_font_sizes(screen.height(), 1.0);

    // User texts are shown as typed, never as markup; a long one wraps.
    p.text = new QLabel(text, p.page);
    p.text->setTextFormat(Qt::PlainText);
    p.text->setWordWrap(true);
    p.text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    font.setPixelSize(sizes.text);
    p.text->setFont(font);
    p.text->setStyleSheet(style_white);

    for (QLabel **label : {&p.remaining, &p.unit}) {
        *label = new QLabel(p.page);
        (*label)->setFont(font);
        (*label)->setStyleSheet(style_white);
    }

    p.days = new QLabel(QStringLiteral("0"), p.page);
    font.setPixelSize(sizes.days);
    p.days->setFont(font);
    p.days->setStyleSheet(style_red);

    p.small = new QLabel(small_text, p.page);
    p.small->setTextFormat(Qt::PlainText);
    p.small->setWordWrap(true);
    p.small->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    font.setPixelSize(sizes.small);
    p.small->setFont(font);
    p.small->setStyleSheet(style_white);

    // Sized by the layout, from the main text's font at the page's factor.
    p.red_bar = new QLabel(p.page);
    p.red_bar->setStyleSheet(style_block);

    // The other countdowns, a line each, under the main one; hidden while
    // there are none.
    auto *others = new QLabel(p.page);
    others->setTextFormat(Qt::PlainText);
    others->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    others->setStyleSheet(style_white);
    others->hide();
    p.others = others;
    return p;
}

QSize red_bar_size(QWidget *page, QFont font, QSize screen, double factor)
{
    QLabel probe(page);
    probe.hide();
    font.setPixelSize(qMax(1, countdown_font_sizes(screen.height(), factor).text));
    probe.setFont(font);
    probe.setStyleSheet(style_white);
    probe.adjustSize();
    return QSize(screen_fraction(screen.width(), 0.01), probe.height());
}

namespace {

// A text label's size at its font, no wider than `width`: one line where it
// fits, wrapped at its words otherwise. `fits` is false where a word alone is
// wider than `width`; `line` is the height of one line.
struct TextMeasure
{
    QSize size;
    int line = 0;
    int ascent = 0;
    bool fits = false;
};

// The height and ascent of one line of the label's text as it lays it out,
// the fonts its characters fall back to included.
QPair<int, int> line_metrics(const QLabel *label)
{
    QTextLayout layout(label->text().isEmpty() ? QStringLiteral(" ") : label->text(), label->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {qCeil(line.height()), qRound(line.ascent())};
}

TextMeasure measure_text(QLabel *label, int width)
{
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    constexpr int far = 1 << 20;
    int natural = metrics.boundingRect(QRect(0, 0, far, far), Qt::AlignLeft, text).width();
    // A line's advance can reach past its ink's rectangle (a trailing blank).
    if (!text.contains(QLatin1Char('\n')))
        natural = qMax(natural, metrics.horizontalAdvance(text));
    TextMeasure m;
    const int shown = qMax(1, qMin(natural, width));
    m.fits = natural <= width ||
             metrics.boundingRect(QRect(0, 0, shown, far), Qt::AlignLeft | Qt::TextWordWrap, text).width() <= shown;
    // The rectangle of the wrapped lines by the font's metrics, and what the
    // label itself asks for; they differ by a pixel's rounding.
    const QRect lines = metrics.boundingRect(QRect(0, 0, shown, 2000), Qt::AlignLeft | Qt::TextWordWrap, text);
    m.size = QSize(shown, qMax(label->heightForWidth(shown), lines.height()));
    m.line = label->heightForWidth(far);
    const QPair<int, int> one_line = line_metrics(label);
    m.ascent = (m.line - one_line.first) / 2 + one_line.second;
    return m;
}

// The largest pixel size from `size` down to `floor` at which the label's
// text, wrapped to `width`, fits by `fits` (given the measure); at `floor`
// the text is cut at its end, with "…", until it does. The label is left at
// that size and text; its measure is returned.
TextMeasure fit_text(QLabel *label, QFont &font, int size, int floor, int width,
                     const std::function<bool(const TextMeasure &)> &fits)
{
    const auto at = [&](int pixel_size) {
        font.setPixelSize(pixel_size);
        label->setFont(font);
        return measure_text(label, width);
    };
    floor = qMin(floor, size);
    TextMeasure m = at(size);
    if (m.fits && fits(m))
        return m;
    // Sizes between: the largest that fits, halving the span each time.
    int low = floor;
    int high = size; // does not fit
    m = at(low);
    if (m.fits && fits(m)) {
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            const TextMeasure tried = at(middle);
            if (tried.fits && fits(tried))
                low = middle;
            else
                high = middle;
        }
        return at(low);
    }
    // Even the smallest size is too large for the whole text: as much of it
    // as fits, then "…".
    const QString text = label->text();
    int keep_low = 0;
    int keep_high = int(text.size());
    while (keep_high - keep_low > 1) {
        const int middle = (keep_low + keep_high) / 2;
        label->setText(text.left(middle) + QChar(0x2026));
        const TextMeasure tried = measure_text(label, width);
        if (tried.fits && fits(tried))
            keep_low = middle;
        else
            keep_high = middle;
    }
    label->setText(text.left(keep_low) + QChar(0x2026));
    return measure_text(label, width);
}

} // namespace

void lay_out_countdown_page(const CountdownPageWidgets &p, QFont &font, QSize screen, double factor)
{
    const int h = screen.height();
    QSize room = countdown_room(screen);
    const int floor = QFontInfo(QApplication::font()).pixelSize();
    const bool with_others = p.others && !p.others->isHidden();
    if (with_others) {
        // The other countdowns' lines in the small text's size.
        font.setPixelSize(qMax(floor, countdown_font_sizes(h, factor).small));
        p.others->setFont(font);
    }
    const QSize others = with_others ? p.others->sizeHint() : QSize();
    const int others_gap = with_others ? screen_fraction(h, 0.02) : 0;

    CountdownPieceSizes pieces;
    pieces.others = others;
    pieces.others_gap = others_gap;
    const auto page_of = [&pieces]() {
        return countdown_piece_places(pieces).page;
    };

    // The row of "还剩", the number and the unit, with room for a main text
    // of three characters before the number, at the factor that fits it on
    // the screen; the texts under their own rules below.
    double f = factor;
    CountdownFontSizes sizes;
    for (int pass = 0;; ++pass) {
        sizes = countdown_font_sizes(h, f);
        sizes.text = qMax(floor, sizes.text);
        sizes.small = qMax(floor, sizes.small);
        sizes.days = qMax(floor, sizes.days);
        font.setPixelSize(sizes.text);
        p.remaining->setFont(font);
        p.unit->setFont(font);
        p.text->setFont(font);
        font.setPixelSize(sizes.days);
        p.days->setFont(font);
        for (QLabel *label : {p.remaining, p.unit, p.days})
            label->adjustSize();
        pieces.red_bar = red_bar_size(p.page, font, screen, f);
        pieces.remaining = p.remaining->size();
        pieces.unit = p.unit->size();
        pieces.days = p.days->size();
        pieces.text_size = sizes.text;
        pieces.small_indent = screen_fraction(h, 0.05 * f);
        // A main text and a small text of one line each, for the height.
        const QPair<int, int> remaining_line = line_metrics(p.remaining);
        pieces.remaining_ascent = (p.remaining->height() - remaining_line.first) / 2 + remaining_line.second;
        pieces.text_line_height = p.remaining->height();
        pieces.text_ascent = pieces.remaining_ascent;
        const QPair<int, int> days_line = line_metrics(p.days);
        pieces.days_ascent = (p.days->height() - days_line.first) / 2 + days_line.second;
        pieces.text =
            QSize(qMax(p.remaining->width() + pieces.red_bar.width(), 3 * sizes.text), pieces.text_line_height);
        pieces.small = QSize(0, QFontMetrics(font).height() * sizes.small / qMax(1, sizes.days));
        const QSize page = page_of();
        // On a portrait screen, a row that has to be made smaller keeps off
        // the screen's edges (landscape ones keep the sizes they always had).
        if (pass == 0 && page.width() > room.width() && screen.height() > screen.width())
            room.setWidth(screen.width() - 2 * screen_fraction(screen.width(), 0.02));
        const double fitted = qMin(countdown_factor_for(f, page.width(), room.width()),
                                   countdown_factor_for(f, page.height(), room.height()));
        if (fitted >= f || pass == 8 || sizes.text == floor)
            break;
        // Widths follow the fonts nearly in proportion: a pass or two more
        // takes up what rounding leaves.
        f = fitted;
    }

    // The main text: right of it the number, so its room is what the row
    // leaves; its lines must leave the page within the screen's height.
    // What stands right of the text's column takes its width from the room
    // (the number and the unit, and their margins even when empty, as on the
    // page that says no countdown is left), and a pixel the measured text
    // may round up by.
    const int column = qMax(pieces.text.width(), pieces.remaining.width() + pieces.red_bar.width());
    const int text_room =
        room.width() - qMax(pieces.days.width() + pieces.unit.width(), page_of().width() - column + 1);
    const TextMeasure text = fit_text(p.text, font, sizes.text, floor, text_room, [&](const TextMeasure &m) {
        pieces.text = m.size;
        pieces.text_line_height = m.line;
        pieces.text_ascent = m.ascent;
        return page_of().height() <= room.height();
    });
    pieces.text = text.size;
    pieces.text_line_height = text.line;
    pieces.text_ascent = text.ascent;

    // The small text: from its place under "还剩" to the room's right edge.
    const CountdownPiecePlaces before_small = countdown_piece_places(pieces);
    const int small_room = room.width() - before_small.small.x();
    const TextMeasure small = fit_text(p.small, font, sizes.small, floor, small_room, [&](const TextMeasure &m) {
        pieces.small = m.size;
        return page_of().height() <= room.height();
    });
    pieces.small = small.size;

    const CountdownPiecePlaces places = countdown_piece_places(pieces);
    p.text->setGeometry(QRect(places.text, pieces.text));
    p.remaining->move(places.remaining);
    p.days->move(places.days);
    p.unit->move(places.unit);
    p.small->setGeometry(QRect(places.small, pieces.small));
    p.red_bar->setGeometry(QRect(places.red_bar, pieces.red_bar));
    if (with_others)
        p.others->setGeometry(QRect(places.others, others));
    p.page->resize(places.page);
    // The working font, left at the days' size as the callers expect.
    font.setPixelSize(sizes.days);
}

QLabel *create_backdrop(QWidget *window, QSize screen)
{
    auto *backdrop = new QLabel(window);
    backdrop->setGeometry(QRect(QPoint(0, 0), screen));
    backdrop->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.75)"));
    return backdrop;
}

QList<QLabel *> create_blocks(QLabel *backdrop, QSize screen)
{
    QList<QLabel *> blocks;
    for (int i = 0; i < 4; ++i) {
        auto *block = new QLabel(backdrop);
        blocks.append(block);
        block->setStyleSheet(style_block);
        block->hide();
        block->setGeometry(block_rect(i, screen));
    }
    return blocks;
}

QLabel *create_sweep_panel(QWidget *window, QSize screen)
{
    auto *sweep = new QLabel(window);
    sweep->setGeometry(QRect(QPoint(0, 0), screen));
    sweep->setStyleSheet(style_block);
    // Opaque: Qt then stops painting what lies beneath the moving panel.
    sweep->setAutoFillBackground(true);
    return sweep;
}

QPushButton *create_click_surface(QWidget *window, QSize screen)
{
    auto *surface = new QPushButton(window);
    surface->setGeometry(QRect(QPoint(0, 0), screen));
    surface->setFlat(true);
    surface->setFocusPolicy(Qt::NoFocus);
    surface->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    surface->hide();
    return surface;
}

// The full-screen window's contents. Creation order is stacking order.
void Vorlix2::create_reminder_window()
{
    const QSize screen = screen_rect.size();
    backdrop_label = create_backdrop(BigWindow, screen);

    settings_page = new QLabel(BigWindow);
    settings_page->hide();

    const CountdownPageWidgets page =
        create_countdown_page(BigWindow, font, screen, BigWindow_text, BigWindow_small_text);
    countdown_page = page.page;
    BigWindow_text_label = page.text;
    remaining_label = page.remaining;
    days_unit_label = page.unit;
    days_label = page.days;
    BigWindow_small_text_label = page.small;
    red_bar = page.red_bar;
    other_countdowns_label = static_cast<QLabel *>(page.others);

    blocks = create_blocks(backdrop_label, screen);
    sweep_label = create_sweep_panel(BigWindow, screen);

    // The flash and wait steps of the reminder.
    step_timer = new QTimer(this);
    step_timer->setSingleShot(true);
    connect(step_timer, &QTimer::timeout, this, &Vorlix2::step_elapsed);
}

CountdownPageWidgets Vorlix2::countdown_page_widgets() const
{
    return {countdown_page, BigWindow_text_label,       remaining_label, days_unit_label,
            days_label,     BigWindow_small_text_label, red_bar,         other_countdowns_label};
}

void Vorlix2::layout_countdown_page(double factor)
{
    lay_out_countdown_page(countdown_page_widgets(), font, screen_rect.size(), factor);
}

void Vorlix2::centre_countdown_page()
{
    countdown_page->move(centred_position(screen_rect.size(), countdown_page->size()));
}

// Done once, a second after start-up (so that the bar comes up no later), so
// that the first reminder's first frame is as quick as a later one's: the
// full-screen window's native window exists (the first show only maps it),
// and the page's style sheets and large fonts have been through one layout.
// No pixels are allocated until the window shows.
void Vorlix2::prepare_reminder_window()
{
    QTimer::singleShot(1000, this, [this] {
        BigWindow->winId();
        // The backdrop, blocks and panels take their style sheets now, not
        // at the first show.
        BigWindow->ensurePolished();
        if (BigWindow->isVisible())
            return; // a reminder or page is up: the page is laid out already
        const int font_size = font.pixelSize();
        layout_countdown_page(1.0);
        centre_countdown_page();
        // The working font is shared: leave it as it was found.
        if (font_size > 0)
            font.setPixelSize(font_size);
    });
}
