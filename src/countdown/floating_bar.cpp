// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextLayout>
#include <QtMath>

#include "app/x11_requests.h"
#include "countdown/bar_layout.h"
#include "countdown/remaining_time.h"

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
    // The countdown the bar shows, its lead text and its time (what follows
    // the lead in the bar's text); with none left, the bar says so.
    follow_countdowns();
    const int shown = bar_countdown();
    const BarParts parts = shown < 0 ? none_left_bar_parts(countdown_texts)
                                     : countdown_bar_parts(shown_countdowns.at(shown), now, chosen_day_count(),
                                                           SmallWindow_days_only, countdown_texts);
    const QString &lead = parts.lead;
    const QString &time_text = parts.time;
    const QString previous_text = SmallWindow_label->text();
    update_bar_accessible_name(shown);
    // With none left, the bar's tooltip asks for a new date.
    const QString tip = shown < 0 ? countdown_texts.ask_new_date : QString();
    if (SmallWindow_label->toolTip() != tip)
        SmallWindow_label->setToolTip(tip);

    // From one second to the next only digits change. With a font whose digits
    // share one advance, a text of the same shape keeps the bar's size and
    // place; measuring it again (shaping with font fallback) would be nearly
    // all the cost of a tick.
    // The screen the bar lies on: the chosen one, or the primary one.
    const QRect place = bar_screen();
    const int height = bar_height();
    const auto key_of_layout = [&] {
        return bar_text_shape(QLatin1Char(' ') + lead + time_text) + QLatin1Char('\n') +
               SmallWindow_label->font().key() + QLatin1Char('\n') + SmallWindow_label->styleSheet() +
               QLatin1Char('\n') + QString::number(height) + QLatin1Char(' ') + QString::number(SmallWindow_position) +
               QLatin1Char(' ') + rect_key(place);
    };
    const auto follow_font = [this] {
        const QString font_key = SmallWindow_label->font().key();
        if (font_key != bar_font_key) {
            bar_font_key = font_key;
            bar_digits_tabular = digits_share_one_advance(SmallWindow_label->fontMetrics());
        }
    };
    follow_font();
    const QString layout_key = key_of_layout();
    if (bar_digits_tabular && layout_key == bar_layout_key && SmallWindow_label->geometry() == bar_label_geometry &&
        geometry() == bar_geometry) {
        const QString text = QLatin1Char(' ') + bar_lead_shown + time_text;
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

    // Never wider than its screen: the time alone gets a smaller font where
    // it would be (a tall bar on a narrow screen), then the lead is cut at
    // its end to the room the time leaves.
    const int max_width = place.width();
    const auto width_of = [this](const QString &text) {
        return QFontMetrics(SmallWindow_label->font()).horizontalAdvance(text) + 20 + 2;
    };
    const int platform_size = QFontInfo(QApplication::font()).pixelSize();
    QFont shown_font = SmallWindow_label->font();
    int size = bar_font_pixel_size(height);
    shown_font.setPixelSize(size);
    SmallWindow_label->setFont(shown_font);
    while (width_of(QLatin1Char(' ') + time_text) > max_width && size > platform_size) {
        size = qMax(platform_size, qMin(size - 1, size * max_width / width_of(QLatin1Char(' ') + time_text)));
        shown_font.setPixelSize(size);
        SmallWindow_label->setFont(shown_font);
    }
    bar_font_size_shown = size;
    const QFontMetrics metrics(shown_font);
    bar_lead_shown =
        bar_lead_that_fits(lead, time_text, max_width, width_of, [&metrics](const QString &text, int room) {
            return metrics.elidedText(text, Qt::ElideRight, room);
        });
    follow_font();

    SmallWindow_label->setText(QLatin1Char(' ') + bar_lead_shown + time_text);
    if (SmallWindow_label->minimumHeight() != height || SmallWindow_label->maximumHeight() != height)
        SmallWindow_label->setFixedHeight(height);
    SmallWindow_label->adjustSize();
    SmallWindow_label->resize(qMin(SmallWindow_label->width() + 20, max_width), height);
    // A bar wider than the desktop (a screen left of the primary one) keeps
    // only the part on the desktop as its window.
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

    bar_layout_key = key_of_layout();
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
    SmallWindow_label->setStyleSheet(bar_style_sheet(bar_radius()));
}

void Vorlix2::apply_bar_font()
{
    // The bounded height never gives a size below the platform's.
    font.setPixelSize(bar_font_pixel_size(bar_height()));
    SmallWindow_label->setFont(font);
}

// The bounds of the bar's height and radius, whatever the members hold.
int Vorlix2::bar_min_height() const
{
    return ::bar_min_height(QFontInfo(QApplication::font()).pixelSize());
}

int Vorlix2::bar_max_height() const
{
    return ::bar_max_height(bar_screen().height(), bar_min_height());
}

int Vorlix2::bar_height() const
{
    return bounded_bar_height(SmallWindow_height, bar_min_height(), bar_max_height());
}

int Vorlix2::bar_radius() const
{
    return bounded_bar_radius(border_radius, bar_height());
}

// The height as bounded now (on load, and when the bar's screen changes),
// with its font and its radius.
void Vorlix2::apply_bar_height()
{
    SmallWindow_label->setFixedHeight(bar_height());
    apply_bar_font();
    apply_bar_radius();
}

// The spin boxes' ranges are the bounds: the height's follows the bar's
// screen, the radius's the height. What they show is what the bar does;
// a range that shrinks changes no member (a screen plugged out for a
// while), only the user's own change does.
void Vorlix2::update_bar_size_ranges()
{
    if (!SmallWindow_height_spin)
        return;
    const QSignalBlocker quiet_height(SmallWindow_height_spin);
    const QSignalBlocker quiet_radius(border_radius_spin);
    SmallWindow_height_spin->setRange(bar_min_height(), bar_max_height());
    SmallWindow_height_spin->setValue(bar_height());
    border_radius_spin->setRange(0, bar_height() / 2);
    border_radius_spin->setValue(bar_radius());
    SmallWindow_height_spin->setAccessibleDescription(
        tr("%1 到 %2 像素").arg(SmallWindow_height_spin->minimum()).arg(SmallWindow_height_spin->maximum()));
}

void Vorlix2::set_bar_visible(bool visible)
{
    // Mapped once, at its place and size: laid out before it shows.
    if (visible && !isVisible()) {
        remaining_seconds = seconds_until(current_date_time(), targetDateTime);
        update_SmallWindow();
    }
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
