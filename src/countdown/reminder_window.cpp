#include "app/vorlix2.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

#include "countdown/reminder_math.h"

namespace {

const QString style_white =
    QStringLiteral("font-family: DIN1451, zihun59hao-chuangcuhei, Microsoft YaHei UI, Microsoft YaHei; color: white;");
const QString style_red =
    QStringLiteral("font-family: DIN1451, zihun59hao-chuangcuhei, Microsoft YaHei UI, Microsoft YaHei; color: red;");
const QString style_block = QStringLiteral("background: red");

} // namespace

// The full-screen window's contents. Creation order is stacking order.
void Vorlix2::create_reminder_window()
{
    const int w = screen_rect.width();
    const int h = screen_rect.height();

    backdrop_label = new QLabel(BigWindow);
    backdrop_label->setGeometry(0, 0, w, h);
    backdrop_label->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.75)"));

    settings_page = new QLabel(BigWindow);
    settings_page->hide();

    countdown_page = new QLabel(BigWindow);
    countdown_page->hide();

    const CountdownFontSizes sizes = countdown_font_sizes(h, 1.0);

    // User texts are shown as typed, never as markup.
    BigWindow_text_label = new QLabel(BigWindow_text, countdown_page);
    BigWindow_text_label->setTextFormat(Qt::PlainText);
    font.setPixelSize(sizes.text);
    BigWindow_text_label->adjustSize();
    BigWindow_text_label->setFont(font);
    BigWindow_text_label->setStyleSheet(style_white);
    BigWindow_text_label->show();

    remaining_label = new QLabel(countdown_page);
    remaining_label->setFont(font);
    remaining_label->setStyleSheet(style_white);
    remaining_label->adjustSize();
    remaining_label->show();

    days_unit_label = new QLabel(countdown_page);
    days_unit_label->setFont(font);
    days_unit_label->setStyleSheet(style_white);
    days_unit_label->adjustSize();
    days_unit_label->show();

    days_label = new QLabel(QStringLiteral("0"), countdown_page);
    font.setPixelSize(sizes.days);
    days_label->setFont(font);
    days_label->setStyleSheet(style_red);
    days_label->adjustSize();
    days_label->show();

    BigWindow_small_text_label = new QLabel(BigWindow_small_text, countdown_page);
    BigWindow_small_text_label->setTextFormat(Qt::PlainText);
    font.setPixelSize(sizes.small);
    BigWindow_small_text_label->setFont(font);
    BigWindow_small_text_label->setStyleSheet(style_white);
    BigWindow_small_text_label->adjustSize();
    BigWindow_small_text_label->show();

    // Sized once from the empty "还剩" label; it never follows the layout.
    red_bar = new QLabel(countdown_page);
    red_bar->setStyleSheet(style_block);
    red_bar->resize(screen_fraction(w, 0.01), remaining_label->height());
    red_bar->show();

    for (int i = 0; i < 4; ++i) {
        auto *block = new QLabel(backdrop_label);
        blocks.append(block);
        block->setStyleSheet(style_block);
        block->hide();
        block->setGeometry(block_rect(i, screen_rect.size()));
    }

    sweep_label = new QLabel(BigWindow);
    sweep_label->setGeometry(0, 0, w, h);
    sweep_label->setStyleSheet(style_block);
    // Opaque: Qt then stops painting what lies beneath the moving panel.
    sweep_label->setAutoFillBackground(true);

    // The flash and wait steps of the reminder.
    step_timer = new QTimer(this);
    step_timer->setSingleShot(true);
    connect(step_timer, &QTimer::timeout, this, &Vorlix2::step_elapsed);
}

void Vorlix2::layout_countdown_page(double factor)
{
    const int w = screen_rect.width();
    const int h = screen_rect.height();
    double f = factor;
    for (;;) {
        const CountdownFontSizes sizes = countdown_font_sizes(h, f);
        font.setPixelSize(sizes.text);
        BigWindow_text_label->setFont(font);
        remaining_label->setFont(font);
        days_unit_label->setFont(font);
        font.setPixelSize(sizes.small);
        BigWindow_small_text_label->setFont(font);
        font.setPixelSize(sizes.days);
        days_label->setFont(font);

        BigWindow_text_label->adjustSize();
        remaining_label->adjustSize();
        days_unit_label->adjustSize();
        BigWindow_small_text_label->adjustSize();
        days_label->adjustSize();

        // The main text and "还剩" share their right edge, where the number
        // starts. That column is as wide as the wider of the two, the red bar
        // left of "还剩" included, so that no word is cut by the page's edge.
        const int column = std::max(BigWindow_text_label->width(), remaining_label->width() + red_bar->width());
        BigWindow_text_label->move(column - BigWindow_text_label->width(), 0);
        remaining_label->move(column - remaining_label->width(), screen_fraction(h, 0.2));
        days_label->move(column, remaining_label->y() + remaining_label->height() - (4 * days_label->height()) / 5);
        days_unit_label->move(days_label->x() + days_label->width(), remaining_label->y());
        BigWindow_small_text_label->move(static_cast<int>(remaining_label->x() + 0.05 * h),
                                         remaining_label->y() + remaining_label->height());
        red_bar->move(remaining_label->x() - red_bar->width(),
                      remaining_label->y() + BigWindow_small_text_label->height());

        const int unit_right = days_unit_label->x() + days_unit_label->width();
        const int small_right = BigWindow_small_text_label->x() + BigWindow_small_text_label->width();
        countdown_page->resize(unit_right > small_right ? unit_right : small_right,
                               BigWindow_small_text_label->y() + BigWindow_small_text_label->height());

        // Shrink by tenths until the page fits; a text too long to fit even at
        // the smallest usable size is accepted wider than the screen.
        if (countdown_page->width() <= w || !countdown_sizes_usable(h, f - 0.1))
            break;
        f -= 0.1;
    }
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
