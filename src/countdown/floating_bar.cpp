#include "app/vorlix2.h"

#include <QFontMetrics>
#include <QLabel>

#include "countdown/countdown_math.h"

namespace {

bool digits_share_one_advance(const QFontMetrics &metrics)
{
    const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != advance)
            return false;
    }
    return true;
}

} // namespace

void Vorlix2::update_SmallWindow()
{
    const BarUnits units{tr("天", "Floating Bar"), tr("时"), tr("分"), tr("秒 ")};
    const QString text = bar_text(SmallWindow_text, remaining_seconds, units);
    SmallWindow_label->setText(text);

    // From one second to the next only digits change. With a font whose digits
    // share one advance, a text of the same shape keeps the bar's size and
    // place; measuring it again (shaping with font fallback) would be nearly
    // all the cost of a tick.
    const QString font_key = SmallWindow_label->font().key();
    if (font_key != bar_font_key) {
        bar_font_key = font_key;
        bar_digits_tabular = digits_share_one_advance(SmallWindow_label->fontMetrics());
    }
    const QString layout_key = bar_text_shape(text) + QLatin1Char('\n') + font_key + QLatin1Char('\n')
                               + SmallWindow_label->styleSheet() + QLatin1Char('\n')
                               + QString::number(SmallWindow_height) + QLatin1Char(' ')
                               + QString::number(SmallWindow_position);
    if (bar_digits_tabular && layout_key == bar_layout_key && SmallWindow_label->geometry() == bar_label_geometry
        && geometry() == bar_geometry)
        return;

    SmallWindow_label->adjustSize();
    SmallWindow_label->resize(SmallWindow_label->width() + 20, SmallWindow_height);
    adjustSize();
    move(bar_x(SmallWindow_position, screen_rect.width(), width()), 0);

    bar_layout_key = layout_key;
    bar_label_geometry = SmallWindow_label->geometry();
    bar_geometry = geometry();
}

void Vorlix2::apply_bar_layer()
{
    const Qt::WindowFlags layer = SmallWindow_on_top ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | layer;
    if (windowFlags() == flags)
        return;
    // Changing the flags hides a visible window; put it back on screen.
    const bool was_visible = isVisible();
    setWindowFlags(flags);
    if (was_visible)
        show();
}

void Vorlix2::apply_bar_radius()
{
    SmallWindow_label->setStyleSheet(bar_style_sheet(border_radius));
}

void Vorlix2::apply_bar_font()
{
    // A pixel size of 0 is no size at all: tiny heights keep the previous font size.
    const int pixel_size = bar_font_pixel_size(SmallWindow_height);
    if (pixel_size > 0)
        font.setPixelSize(pixel_size);
    SmallWindow_label->setFont(font);
}

void Vorlix2::set_bar_visible(bool visible)
{
    setVisible(visible);
    SmallWindow_label->setVisible(visible);
}
