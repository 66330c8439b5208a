// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The life of the full-screen window as one explicit state. Every event that
// can change what the window shows goes through next_window_state, so that an
// animation end or a timer step that belongs to a state already left changes
// nothing.

enum class WindowState {
    Hidden,        // nothing on screen
    SweepingIn,    // the red panel moving in; the page is chosen when it covers the screen
    CountdownPage, // the countdown page, the panel sliding out
    Flashing,      // the countdown page with the blocks flashing and the sounds
    Waiting,       // the countdown page, standing for a while
    FadingOut,     // the whole window fading away
    SettingsPage,  // the settings page, until it is closed or a preview starts
    WelcomePage,   // the first-run welcome page, until its start button
};

enum class WindowEvent {
    Reminder,     // start_reminder: a listed time, a configuration load, a preview
    Settings,     // the tray's Settings action
    Welcome,      // the first-run branch has built the welcome page
    WelcomeStart, // the welcome page's start button, after its configuration load
    Close,        // the settings page's close button (or the window manager's close there)
    Dismiss,      // the user ends a reminder on its countdown page
    SweepCovered, // the panel covers the screen
    SweepDone,    // the panel has left the screen
    FlashesDone,  // the last flash's off-phase is over
    WaitDone,     // the countdown page has stood its time
    FadeDone,     // the fade has ended
    TakenAway,    // the window manager withdrew or minimized the window
};

// What the next state depends on besides the current one.
struct WindowConditions
{
    bool welcome_open = false;
    bool settings_open = false;
    bool flashes = false;      // the reminder flashes the blocks (days and thresholds)
    bool reminder_due = false; // a reminder asked for the countdown page since the last page came
};

// The one transition table. An event that does not apply in a state leaves it
// unchanged.
WindowState next_window_state(WindowState from, WindowEvent event, const WindowConditions &conditions);

// What the window manager's close (Alt+F4, the title bar's button) means in a
// state: the page's own way out, or nothing while the window is between pages.
enum class CloseRequest {
    Refused,       // the window stays as it is
    CloseSettings, // the settings page's close button
    StartWelcome,  // the welcome page's start button
    EndReminder,   // a click on the countdown page
};

CloseRequest window_close_meaning(WindowState state);

// Whether the window is on screen in a state.
bool window_shown_in(WindowState state);

const char *window_state_name(WindowState state);
