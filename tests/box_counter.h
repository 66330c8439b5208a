// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one message-box answerer: every box is answered (Ok) as soon as its own
// event loop runs, and remembered, so that code which shows one blocks neither
// a test nor a program driven without a user (the two-process save loop, the
// soak). The tests use it as MessageBoxCatcher (fixture.h); those programs as
// BoxCounter, which also prints each box and whose count tells the caller
// what happened.

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <cstdio>

// A message box seen and answered.
struct SeenBox
{
    QString title;
    QString text;
    bool has_parent = false;
};

class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(bool print = false) : print(print)
    {
        qApp->installEventFilter(this);
    }
    ~BoxAnswerer() override
    {
        qApp->removeEventFilter(this);
    }
    BoxAnswerer(const BoxAnswerer &) = delete;
    BoxAnswerer &operator=(const BoxAnswerer &) = delete;

    QList<SeenBox> boxes;
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box)
            return false;
        ++seen;
        boxes.append({box->windowTitle(), box->text(), box->parentWidget() != nullptr});
        if (print)
            std::fprintf(stderr, "message box: %s\n", qPrintable(box->text()));
        QPointer<QMessageBox> guard(box);
        QMetaObject::invokeMethod(
            box,
            [guard] {
                if (guard)
                    guard->done(QMessageBox::Ok);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool print;
};

class BoxCounter : public BoxAnswerer
{
public:
    BoxCounter() : BoxAnswerer(true) {}
};
