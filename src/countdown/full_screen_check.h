// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QtGlobal>

// Whether a full-screen window the program shows is on screen as it asked:
// what the X server says (mapped or not), what the window manager did (a
// minimize, another place or size), against what the program thinks (shown).
// Pure decisions; the main object feeds them what it last heard.

// How long a window may take to be mapped after it was shown before the
// window manager counts as having refused it.
constexpr int full_screen_map_deadline_ms = 5000;

// How often a window's place and size are asked for again after a window
// manager put it elsewhere, per showing: a window manager that insists keeps
// its way.
constexpr int full_screen_geometry_requests = 2;

// What the program knows of one full-screen window since it last showed it.
struct FullScreenWatch
{
    QRect wanted;        // the screen it is for
    qint64 shown_ms = 0; // when it was shown (monotonic clock)
    bool mapped_since_shown = false;
    int geometry_requests = 0;        // asked for again since it was shown
    quint32 keyboard_owner = 0;       // the other program's window that had the keyboard as it was shown
    bool full_screen_pending = false; // the full-screen state is asked for once it is mapped
};

struct FullScreenFacts
{
    bool shown = false;     // the program shows it
    bool mapped = false;    // mapped, as the server last said
    bool minimized = false; // the window manager minimized it
    qint64 ms_since_shown = 0;
    QRect geometry; // where the window manager has it
};

enum class FullScreenVerdict {
    Fine,        // on screen as asked, or not shown at all
    Waiting,     // shown, not mapped yet: look again later
    AskGeometry, // on screen elsewhere or in another size: ask for the screen again
    TakenAway,   // the window manager withdrew or minimized it: the program's state follows
};

FullScreenVerdict full_screen_verdict(const FullScreenWatch &watch, const FullScreenFacts &facts);
