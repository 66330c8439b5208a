#pragma once

// For programs that drive the main object outside QtTest (the two-process save
// loop, the soak): a message box would block them, so every box is answered at
// once, printed and counted, and the count tells the caller what happened.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

class BoxCounter : public QObject
{
public:
    BoxCounter()
    {
        qApp->installEventFilter(this);
    }
    ~BoxCounter() override
    {
        qApp->removeEventFilter(this);
    }
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                ++seen;
                std::fprintf(stderr, "message box: %s\n", qPrintable(box->text()));
                QPointer<QMessageBox> guard(box);
                QMetaObject::invokeMethod(
                    box,
                    [guard] {
                        if (guard)
                            guard->done(QMessageBox::Ok);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};
