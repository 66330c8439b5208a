#include "app/vorlix2.h"

#include <QLabel>

#include "countdown/countdown_math.h"

void Vorlix2::update_SmallWindow()
{
    const BarUnits units{tr("天", "Floating Bar"), tr("时"), tr("分"), tr("秒 ")};
    SmallWindow_label->setText(bar_text(SmallWindow_text, remaining_seconds, units));
    SmallWindow_label->adjustSize();
    SmallWindow_label->resize(SmallWindow_label->width() + 20, SmallWindow_height);
    adjustSize();
    move(bar_x(SmallWindow_position, screen_rect.width(), width()), 0);
}

void Vorlix2::apply_bar_layer()
{
    const Qt::WindowFlags layer = SmallWindow_on_top ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | layer;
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
