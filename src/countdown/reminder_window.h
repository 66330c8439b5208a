#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QScreen;
class QWidget;

// The widgets of the full-screen windows, made and laid out for any screen:
// the primary screen's BigWindow and the window each other screen gets
// while a reminder is on every screen.

// Makes `window` a full-screen reminder window over `geometry`: frameless,
// above every other window, in no task bar, see-through where its pages leave
// it bare, and shown without being activated. A window that never takes
// input refuses the keyboard from its first map; one that does (BigWindow,
// for the settings and welcome pages) is told when it may take it.
void make_reminder_window(QWidget *window, const QRect &geometry, bool refuses_keyboard);

// A countdown page: its container and the pieces laid out in it.
struct CountdownPageWidgets
{
    QLabel *page = nullptr;
    QLabel *text = nullptr;      // the main text
    QLabel *remaining = nullptr; // "还剩"
    QLabel *unit = nullptr;      // "天"
    QLabel *days = nullptr;      // the number of days
    QLabel *small = nullptr;     // the small text line
    QLabel *red_bar = nullptr;
};

// A hidden countdown page in `window`, for a screen of `screen`, with the
// main and small texts given. The pieces' pixel sizes go through `font`,
// which is left at the last of them.
CountdownPageWidgets create_countdown_page(QWidget *window, QFont &font, QSize screen, const QString &text,
                                           const QString &small_text);

// The red bar on a screen: a hundredth of its width, as tall as an empty
// "还剩" label in the main text's font. It keeps this size whatever the page's
// texts and shrinking.
QSize red_bar_size(QWidget *page, QFont font, QSize screen);

// Lays the page out for a screen of `screen`, from `factor` down by tenths
// until it fits the width (a text too long to fit even at the smallest usable
// size is accepted wider). The page is not moved; `font` is left at the days'
// size.
void lay_out_countdown_page(const CountdownPageWidgets &page, QFont &font, QSize screen, double factor);

// The dark backdrop over a whole screen, and its four corner blocks, hidden.
QLabel *create_backdrop(QWidget *window, QSize screen);
QList<QLabel *> create_blocks(QLabel *backdrop, QSize screen);

// The red panel that sweeps across a screen; opaque.
QLabel *create_sweep_panel(QWidget *window, QSize screen);

// The surface over a whole countdown page that takes the click ending a
// reminder; it takes no focus, so a click leaves the keyboard where it was.
QPushButton *create_click_surface(QWidget *window, QSize screen);

// The countdown page on one more screen while a reminder is on every screen:
// a window of that screen that shows what BigWindow shows of the reminder,
// laid out for that screen.
struct ScreenCompanion
{
    QScreen *screen = nullptr;
    QWidget *window = nullptr;
    QLabel *backdrop = nullptr;
    QList<QLabel *> blocks;
    CountdownPageWidgets page;
    QLabel *sweep = nullptr;
    QPushButton *click_surface = nullptr;
    QString layout_key; // the texts and the size of the page's last layout
};
