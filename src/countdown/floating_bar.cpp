#include "app/vorlix2.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include "app/x11_requests.h"
#include "countdown/bar_layout.h"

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

QString rect_key(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

void Vorlix2::update_SmallWindow()
{
    const BarUnits units{tr("天", "Floating Bar"), tr("时"), tr("分"), tr("秒 ")};
    const QString text = bar_text(SmallWindow_text, remaining_seconds, units);
    const QString previous_text = SmallWindow_label->text();
    update_bar_accessible_name(units);

    // From one second to the next only digits change. With a font whose digits
    // share one advance, a text of the same shape keeps the bar's size and
    // place; measuring it again (shaping with font fallback) would be nearly
    // all the cost of a tick.
    const QString font_key = SmallWindow_label->font().key();
    // The screen the bar lies on: the chosen one, or the primary one.
    const QRect place = bar_screen();
    if (font_key != bar_font_key) {
        bar_font_key = font_key;
        bar_digits_tabular = digits_share_one_advance(SmallWindow_label->fontMetrics());
    }
    const QString layout_key = bar_text_shape(text) + QLatin1Char('\n') + font_key + QLatin1Char('\n') +
                               SmallWindow_label->styleSheet() + QLatin1Char('\n') +
                               QString::number(SmallWindow_height) + QLatin1Char(' ') +
                               QString::number(SmallWindow_position) + QLatin1Char(' ') + rect_key(place);
    if (bar_digits_tabular && layout_key == bar_layout_key && SmallWindow_label->geometry() == bar_label_geometry &&
        geometry() == bar_geometry) {
        if (text == previous_text)
            return;
        // Repaint the changed digits alone: a whole-bar repaint costs in
        // proportion to the bar's area (background and large glyphs), which a
        // tall bar makes dozens of times dearer than the text change itself.
        // The seconds, which change every tick, come from pixmaps of the
        // label's own rendering, kept per place and digit: after their first
        // minute no tick paints style sheets or glyphs for them again.
        const CharSpan changed = changed_chars(previous_text, text);
        const CharSpan seconds = last_digit_run(text);
        SmallWindow_label->setAttribute(Qt::WA_UpdatesDisabled, true);
        SmallWindow_label->setText(text);
        SmallWindow_label->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (changed.first < seconds.first)
            SmallWindow_label->update(bar_chars_rect({changed.first, qMin(changed.last, seconds.first)}, true));
        for (int i = qMax(changed.first, seconds.first); i < qMin(changed.last, seconds.last); ++i)
            show_bar_digit(i, i - seconds.first);
        return;
    }

    // A new layout: the label paints everything again and the kept digits
    // belong to the old one.
    for (QLabel *digit : std::as_const(bar_digit_labels))
        digit->hide();
    bar_digit_pixmaps.clear();
    bar_digit_baseline = -1;
    bar_digit_cells.clear();
    SmallWindow_label->setText(text);
    SmallWindow_label->adjustSize();
    SmallWindow_label->resize(SmallWindow_label->width() + 20, SmallWindow_height);
    // A tall bar runs far past the screen's edges. The window covers only the
    // part on the desktop: a backing store the size of the whole bar (about
    // 9700x1000 px at a height of 1000) would be reallocated, cleared and
    // painted whole each time the text changes length. The label keeps its
    // full size and place; the window clips it.
    // Its screen need not start at the desktop's origin (a projector made
    // primary to the right of a laptop): the bar sits on its top edge.
    const QRect bar(place.x() + bar_x(SmallWindow_position, place.width(), SmallWindow_label->width()), place.y(),
                    SmallWindow_label->width(), SmallWindow_label->height());
    QRect desktop = place;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        desktop = desktop.united(primary->virtualGeometry());
    const QRect window = bar_window_rect(bar, desktop);
    SmallWindow_label->move(bar.x() - window.x(), 0);
    setGeometry(window);

    bar_layout_key = layout_key;
    bar_label_geometry = SmallWindow_label->geometry();
    bar_geometry = geometry();
    bar_prefix_advances.clear();
}

// The part of the bar's label that shows characters [first, last) of its
// text, the full height. Padded, it is widened on both sides for glyphs that
// reach past their advance; unpadded, by one pixel for the rounding of the
// centred text's position (digits keep inside their advance).
QRect Vorlix2::bar_chars_rect(const CharSpan &span, bool padded)
{
    const QString shape = bar_text_shape(SmallWindow_label->text());
    const QFontMetricsF metrics(SmallWindow_label->font());
    if (bar_prefix_advances.size() != shape.size() + 1)
        bar_prefix_advances = QList<qreal>(shape.size() + 1, -1.0);
    // Digits share one advance, so the offsets hold for every text of this shape.
    auto advance_to = [&](int index) {
        qreal &cached = bar_prefix_advances[index];
        if (cached < 0)
            cached = metrics.horizontalAdvance(shape.left(index));
        return cached;
    };
    const qreal text_left = (SmallWindow_label->width() - advance_to(shape.size())) / 2.0;
    const qreal pad = padded ? qMax(metrics.horizontalAdvance(QLatin1Char('0')), metrics.height() / 4.0) + 2.0 : 1.0;
    const int left = qFloor(text_left + advance_to(span.first) - pad);
    const int right = qCeil(text_left + advance_to(span.last) + pad);
    return QRect(left, 0, right - left, SmallWindow_label->height()) & SmallWindow_label->rect();
}

// Shows character `index` of the bar's text, a digit of the seconds, through
// the digit label `place` laid over the bar: a pixmap of exactly what the
// bar's label paints there, made once per place and digit.
void Vorlix2::show_bar_digit(int index, int place)
{
    // Measured once per layout: each tick would otherwise measure the text
    // and the digits' ink again.
    if (bar_digit_cells.size() <= index)
        bar_digit_cells.resize(index + 1);
    QRect cell = bar_digit_cells.at(index);
    if (cell.isNull()) {
        // Only the rows the digits' ink can reach: the rest of the cell is the
        // bar's background, the same for every digit.
        cell = bar_chars_rect({index, index + 1}, false);
        // The line's height and ascent come from every font the text falls back
        // to, as when the label lays its text out; measured once per layout.
        if (bar_digit_baseline < 0) {
            QTextLayout layout(SmallWindow_label->text(), SmallWindow_label->font());
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            bar_digit_baseline = (SmallWindow_label->height() - line.height()) / 2.0 + line.ascent();
        }
        const qreal baseline = bar_digit_baseline;
        const QRectF ink = QFontMetricsF(SmallWindow_label->font()).tightBoundingRect(QStringLiteral("0123456789"));
        cell.setTop(qMax(cell.top(), qFloor(baseline + ink.top()) - 2));
        cell.setBottom(qMin(cell.bottom(), qCeil(baseline + ink.bottom()) + 2));
        bar_digit_cells[index] = cell;
    }
    // A tall bar's seconds may lie past the screen's edge, outside the window:
    // nothing to show, and no pixmap to make for them.
    if (!rect().intersects(cell.translated(SmallWindow_label->pos()))) {
        if (place < bar_digit_labels.size())
            bar_digit_labels.at(place)->hide();
        return;
    }
    const QString key = QString::number(index) + QLatin1Char(' ') + SmallWindow_label->text().at(index);
    QPixmap pixmap = bar_digit_pixmaps.value(key);
    if (pixmap.isNull()) {
        const qreal ratio = SmallWindow_label->devicePixelRatioF();
        pixmap = QPixmap(cell.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        SmallWindow_label->render(&pixmap, QPoint(), QRegion(cell), QWidget::RenderFlags());
        bar_digit_pixmaps.insert(key, pixmap);
    }
    while (bar_digit_labels.size() <= place) {
        // Opaque to the window's repaint: the label beneath is not painted
        // again, and the cleared backing store takes the pixmap as it is.
        auto *digit = new QLabel(this);
        digit->setAttribute(Qt::WA_OpaquePaintEvent);
        digit->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar_digit_labels.append(digit);
    }
    QLabel *digit = bar_digit_labels.at(place);
    digit->setGeometry(cell.translated(SmallWindow_label->pos()));
    digit->setPixmap(pixmap);
    digit->show();
}

void Vorlix2::apply_bar_layer()
{
    const Qt::WindowFlags flags = bar_window_flags(SmallWindow_on_top);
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

// Qt asks no window manager to leave a tool window out of its task bar, pager
// or window switcher (icewm's task bar, fluxbox's icon bar, Alt+Tab): the bar
// asks for itself before each map, since a window manager forgets the states
// of a window it withdrew.
void Vorlix2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    x11_skip_task_lists(windowHandle());
    x11_offer_no_focus(windowHandle());
}

// The window manager's close (a task list's or a switcher's "Close") would
// hide the bar until a restart. Qt's own closes of every window as the
// program ends are not spontaneous, and go through.
void Vorlix2::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// At start the bar comes up only when enabled, and not under the first
// start's welcome page, where it would show through the page's veil; the
// page's start button brings it.
void Vorlix2::show_bar_at_start()
{
    if (is_show_SmallWindow && !welcome_open)
        set_bar_visible(true);
}
