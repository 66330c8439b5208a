// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the user is busy with full-screen work in another program: the
// active window of the X11 desktop is full screen (_NET_WM_STATE_FULLSCREEN of
// _NET_ACTIVE_WINDOW), or Windows reports a full-screen program, a
// presentation or the user as busy. The program's own windows never count.
// Without a window manager that keeps those properties, or on another
// platform, the answer is no.
bool other_window_full_screen();
