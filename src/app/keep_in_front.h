// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Puts a box or dialog back in front whenever the window it watches comes up
// or is activated (a reminder's sweep over a box that is waiting). Installed
// as an event filter on the program's full-screen window.
class KeepInFront : public QObject
{
public:
    explicit KeepInFront(QWidget *front, QObject *parent = nullptr) : QObject(parent), front(front) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
            const QPointer<QWidget> guard(front);
            QTimer::singleShot(0, front, [guard] {
                if (guard && guard->isVisible())
                    guard->raise();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> front;
};
