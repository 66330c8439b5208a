// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Room under the main countdown for more of them, smaller: a widget whose
    // size hint the layout keeps free below the page's pieces, centred, when
    // it is shown. A label of the other countdowns' lines, hidden while there
    // are none.
    QWidget *others = nullptr;
};

// A hidden countdown page in `window`, for a screen of `screen`, with the
// main and small texts given. The pieces' pixel sizes go through `font`,
// which is left at the last of them.
CountdownPageWidgets create_countdown_page(QWidget *window, QFont &font, QSize screen, const QString &text,
                                           const QString &small_text);

// The red bar on a screen: a hundredth of its width, as tall as an empty
// "还剩" label in the main text's font at `factor`.
QSize red_bar_size(QWidget *page, QFont font, QSize screen, double factor = 1.0);

// Lays the page out for a screen of `screen`, inside its room
// (countdown_room). The number of days, "还剩" and the unit keep their sizes
// at `factor` (0.5 and 0.2 of the screen's height at 1.0) where they fit side
// by side with room for a main text of three characters, and get smaller
// together where they do not (a narrow or a portrait screen, a long count;
// on a portrait screen they then keep 0.02 of its width off each edge):
// the number stays the largest thing on the page whatever the texts. The
// main text takes the room left of the number, wrapped where it is longer,
// and smaller where even that does not fit the screen's height or a word is
// wider than its room; so does the small text under the number, in the room
// to the screen's edge. Neither gets a font below the platform's; a text too
// long even then is cut at its end with "…". The page is not moved; `font` is
// left at the days' size.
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
