// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <tuple>

#include "app/vorlix2.h"
#include "countdown/countdown_texts.h"

QString reminder_announcement(const QStringList &parts)
{
    QStringList words;
    for (const QString &part : parts) {
        const QString word = part.simplified();
        if (!word.isEmpty())
            words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

QList<int> reading_order(const QList<QRect> &rects, int right_column_x)
{
    QList<int> order;
    for (int i = 0; i < rects.size(); ++i)
        order.append(i);
    auto key = [&](int i) {
        const QRect &r = rects.at(i);
        return std::make_tuple(r.x() >= right_column_x, r.y(), r.x());
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

TrayResponse tray_response(QSystemTrayIcon::ActivationReason reason, bool menu_lacks_keyboard)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayResponse::OpenSettings;
    case QSystemTrayIcon::Context:
        return menu_lacks_keyboard ? TrayResponse::GiveMenuTheKeyboard : TrayResponse::Nothing;
    default:
        // A double click was a click first, which opened the page already.
        return TrayResponse::Nothing;
    }
}

// The label's own name stays the spoken text: a label without a name of its
// own tells screen readers of every new text, which the bar sets each second.
void Vorlix2::update_bar_accessible_name(int shown)
{
    const QString name = shown < 0 ? countdown_texts.none_left
                                   : countdown_bar_spoken(shown_countdowns.at(shown), now, chosen_day_count(),
                                                          SmallWindow_days_only, countdown_texts);
    if (name == SmallWindow_label->accessibleName())
        return;
    SmallWindow_label->setAccessibleName(name);
    setAccessibleName(name);
}

// Once per reminder, as its page comes: the page is named by what it shows,
// and an alert tells screen readers of it.
void Vorlix2::announce_reminder()
{
    // The other countdowns under the nearest one are named after it.
    countdown_page->setAccessibleName(reminder_announcement(
        {BigWindow_text_label->text(), remaining_label->text(), days_label->text(), days_unit_label->text(),
         other_countdowns_label->isHidden() ? QString() : other_countdowns_label->text()}));
    QAccessibleEvent alert(countdown_page, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Outside a dialog a push button ignores Return; on these pages it presses
// the button, as Space does.
void Vorlix2::let_return_press_buttons(QWidget *page)
{
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->focusPolicy() & Qt::TabFocus)
            button->setAutoDefault(true);
    }
}

// Tab follows the page as it is read: the left column's groups top to
// bottom, then the right column's, each row left to right. Taken from the
// laid-out page, so that every control finds its place. A group of radio
// buttons is one stop, at its checked button, as on every desktop (the arrow
// keys choose within it; Qt then keeps the stop on the button chosen).
void Vorlix2::order_settings_tab_chain()
{
    QList<QWidget *> controls;
    QList<QRect> places;
    for (QWidget *widget : settings_page->findChildren<QWidget *>()) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        // A part of a control (a list's viewport) goes with the control.
        bool part = false;
        for (QWidget *up = widget->parentWidget(); up && up != settings_page; up = up->parentWidget())
            part = part || (!qobject_cast<QGroupBox *>(up) && up->focusPolicy() != Qt::NoFocus);
        if (part)
            continue;
        controls.append(widget);
        places.append(QRect(widget->mapTo(settings_page, QPoint(0, 0)), widget->size()));
    }
    const QList<int> order = reading_order(places, reminder_group->x());
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(controls.at(order.at(i - 1)), controls.at(order.at(i)));

    for (QButtonGroup *group : settings_page->findChildren<QButtonGroup *>()) {
        if (!group->exclusive() || !group->checkedButton())
            continue;
        for (QAbstractButton *button : group->buttons()) {
            const Qt::FocusPolicy policy = button->focusPolicy();
            button->setFocusPolicy(button->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                       : Qt::FocusPolicy(policy & ~Qt::TabFocus));
        }
    }
}

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::follow(QWidget *control)
{
    for (const QPointer<QWidget> &widget : std::as_const(watched_widgets)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    watched_widgets.clear();
    target = control;
    // The control and every widget between it and the window: a move of its
    // group or page moves it too.
    for (QWidget *widget = control; widget && widget != parentWidget(); widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_widgets.append(widget);
    }
    place();
}

void FocusRing::place()
{
    if (!target || !target->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    const int margin = gap + width;
    setGeometry(
        QRect(target->mapTo(parentWidget(), QPoint(0, 0)), target->size()).adjusted(-margin, -margin, margin, margin));
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 204, 0), width));
    painter.setBrush(Qt::NoBrush);
    const qreal half = width / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), gap + width, gap + width);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    case QEvent::Destroy:
        if (watched == target)
            follow(nullptr);
        break;
    default:
        break;
    }
    return false;
}

// Over the pages that take input, under the red panel that sweeps across.
void Vorlix2::create_focus_ring()
{
    focus_ring = new FocusRing(BigWindow);
    focus_ring->stackUnder(sweep_label);
    connect(qApp, &QApplication::focusChanged, this, &Vorlix2::follow_focus);
}

void Vorlix2::follow_focus(QWidget *, QWidget *now)
{
    const bool on_a_page = now && now->window() == BigWindow &&
                           (settings_page->isAncestorOf(now) || (welcome_label && welcome_label->isAncestorOf(now)));
    focus_ring->follow(on_a_page ? now : nullptr);
}
