// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include "countdown/bar_layout.h"

// What screen readers and the keyboard are given: the texts and orders as
// free functions that tests check directly, and the ring that marks the
// control with the keyboard.

// What a reminder announces, e.g. "距会考 还剩 12 天": the parts as the
// countdown page shows them, trimmed and joined by blanks, empty ones left out.
QString reminder_announcement(const QStringList &parts);

// The order in which Tab visits controls at `rects` (one coordinate system):
// the column left of `right_column_x` top to bottom, then the right one; a row
// left to right. Indices into `rects`.
QList<int> reading_order(const QList<QRect> &rects, int right_column_x);

// What the tray icon's activation asks of the program. A click, or Enter or
// Space on the icon chosen with the keyboard, opens the settings page. The
// menu key and the right click bring the menu; where the platform shows it
// without handing it the keyboard (Windows, with Qt's own menu), it is given
// the keyboard, so that the arrows and Enter work in it.
enum class TrayResponse {
    OpenSettings,
    GiveMenuTheKeyboard,
    Nothing,
};
TrayResponse tray_response(QSystemTrayIcon::ActivationReason reason, bool menu_lacks_keyboard);

// A ring around the control that has the keyboard, over the full-screen
// window's pages: the platform's own focus marks are faint or missing on
// their dark backdrop. It follows the control as it moves, and goes with it.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *window);
    void follow(QWidget *control); // nullptr: no ring
    QWidget *control() const
    {
        return target;
    }

    static constexpr int gap = 2;   // between the control and the ring
    static constexpr int width = 2; // of the ring's line

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QPointer<QWidget> target;
    QList<QPointer<QWidget>> watched_widgets;
};
