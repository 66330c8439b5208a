// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "app/keep_in_front.h"

// A critical box without a parent widget, with a single Ok, as
// QMessageBox::critical shows it; on top of every other window, and, while
// the full-screen window is up, its transient, which window managers keep
// above it.
void Vorlix2::show_message_box(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (BigWindow && BigWindow->isVisible() && BigWindow->windowHandle()) {
        box.winId();
        box.windowHandle()->setTransientParent(BigWindow->windowHandle());
    }
    // Qt hands the keyboard back only to a box's parent widget.
    const QPointer<QWidget> had_keyboard = QApplication::activeWindow();
    KeepInFront keeper(&box);
    if (BigWindow)
        BigWindow->installEventFilter(&keeper);
    open_boxes.append(&box);
    box.exec();
    open_boxes.removeOne(&box);
    if (BigWindow)
        BigWindow->removeEventFilter(&keeper);
    if (had_keyboard && had_keyboard->isVisible() && !QApplication::activeWindow())
        had_keyboard->activateWindow();
    if (open_boxes.isEmpty() && settings_after_boxes) {
        settings_after_boxes = false;
        QTimer::singleShot(0, this, &Vorlix2::request_settings_page);
    }
}

// A box waits for its answer: it comes to the front, and the settings page
// waits for it.
bool Vorlix2::hold_settings_for_open_box()
{
    if (open_boxes.isEmpty())
        return false;
    settings_after_boxes = true;
    QMessageBox *box = open_boxes.last();
    box->raise();
    box->activateWindow();
    return true;
}
