#include "app/vorlix2.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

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

    const CountdownFontSizes sizes = countdown_font_sizes(screen.height(), 1.0);

    // User texts are shown as typed, never as markup.
    p.text = new QLabel(text, p.page);
    p.text->setTextFormat(Qt::PlainText);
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
    font.setPixelSize(sizes.small);
    p.small->setFont(font);
    p.small->setStyleSheet(style_white);

    p.red_bar = new QLabel(p.page);
    p.red_bar->setStyleSheet(style_block);
    p.red_bar->resize(red_bar_size(p.page, font, screen));
    return p;
}

QSize red_bar_size(QWidget *page, QFont font, QSize screen)
{
    QLabel probe(page);
    probe.hide();
    font.setPixelSize(countdown_font_sizes(screen.height(), 1.0).text);
    probe.setFont(font);
    probe.setStyleSheet(style_white);
    probe.adjustSize();
    return QSize(screen_fraction(screen.width(), 0.01), probe.height());
}

void lay_out_countdown_page(const CountdownPageWidgets &p, QFont &font, QSize screen, double factor)
{
    const int h = screen.height();
    double f = factor;
    for (;;) {
        const CountdownFontSizes sizes = countdown_font_sizes(h, f);
        font.setPixelSize(sizes.text);
        p.text->setFont(font);
        p.remaining->setFont(font);
        p.unit->setFont(font);
        font.setPixelSize(sizes.small);
        p.small->setFont(font);
        font.setPixelSize(sizes.days);
        p.days->setFont(font);
        for (QLabel *label : {p.text, p.remaining, p.unit, p.small, p.days})
            label->adjustSize();

        const CountdownPiecePlaces places = countdown_piece_places(
            {p.text->size(), p.remaining->size(), p.unit->size(), p.days->size(), p.small->size(), p.red_bar->size()},
            h);
        p.text->move(places.text);
        p.remaining->move(places.remaining);
        p.days->move(places.days);
        p.unit->move(places.unit);
        p.small->move(places.small);
        p.red_bar->move(places.red_bar);
        p.page->resize(places.page);

        // Shrink by tenths until the page fits; a text too long to fit even at
        // the smallest usable size is accepted wider than the screen.
        if (p.page->width() <= screen.width() || !countdown_sizes_usable(h, f - 0.1))
            break;
        f -= 0.1;
    }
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
            days_label,     BigWindow_small_text_label, red_bar};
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
