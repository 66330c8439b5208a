// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/window_state.h"

WindowState next_window_state(WindowState from, WindowEvent event, const WindowConditions &c)
{
    using S = WindowState;
    switch (event) {
    case WindowEvent::Reminder:
        // A running sweep carries on; the welcome page holds until its button.
        if (from == S::SweepingIn || (from == S::WelcomePage && c.welcome_open))
            return from;
        return S::SweepingIn;
    case WindowEvent::Settings:
        // The page comes with the running sweep, is up already, or follows the
        // welcome page (settings_open stays set until then).
        if (from == S::SweepingIn || from == S::SettingsPage || from == S::WelcomePage)
            return from;
        return S::SweepingIn;
    case WindowEvent::Welcome:
        if (from == S::SweepingIn || from == S::WelcomePage)
            return from;
        return S::SweepingIn;
    case WindowEvent::WelcomeStart:
        // The configuration load has started no reminder: a settings request
        // made meanwhile is served now, otherwise the window goes.
        if (from != S::WelcomePage || c.welcome_open)
            return from;
        return c.settings_open ? S::SweepingIn : S::FadingOut;
    case WindowEvent::Close:
        return from == S::SettingsPage ? S::FadingOut : from;
    case WindowEvent::Dismiss:
        if (from == S::CountdownPage || from == S::Flashing || from == S::Waiting)
            return S::FadingOut;
        return from;
    case WindowEvent::SweepCovered:
        if (from != S::SweepingIn)
            return from;
        if (c.welcome_open)
            return S::WelcomePage;
        if (c.settings_open)
            return S::SettingsPage;
        // A sweep whose page was closed meanwhile shows no reminder that
        // nobody asked for: the window goes.
        return c.reminder_due ? S::CountdownPage : S::FadingOut;
    case WindowEvent::SweepDone:
        if (from != S::CountdownPage)
            return from;
        return c.flashes ? S::Flashing : S::Waiting;
    case WindowEvent::FlashesDone:
        return from == S::Flashing ? S::FadingOut : from;
    case WindowEvent::WaitDone:
        return from == S::Waiting ? S::FadingOut : from;
    case WindowEvent::FadeDone:
        return from == S::FadingOut ? S::Hidden : from;
    case WindowEvent::TakenAway:
        // What the screen no longer shows is over; the tray brings a page back.
        return S::Hidden;
    }
    return from;
}

CloseRequest window_close_meaning(WindowState state)
{
    switch (state) {
    case WindowState::SettingsPage:
        return CloseRequest::CloseSettings;
    case WindowState::WelcomePage:
        return CloseRequest::StartWelcome;
    case WindowState::CountdownPage:
    case WindowState::Flashing:
    case WindowState::Waiting:
        return CloseRequest::EndReminder;
    case WindowState::Hidden:
    case WindowState::SweepingIn: // the old page takes no input
    case WindowState::FadingOut:  // going already
        break;
    }
    return CloseRequest::Refused;
}

bool window_shown_in(WindowState state)
{
    return state != WindowState::Hidden;
}

const char *window_state_name(WindowState state)
{
    switch (state) {
    case WindowState::Hidden:
        return "hidden";
    case WindowState::SweepingIn:
        return "sweeping in";
    case WindowState::CountdownPage:
        return "countdown page";
    case WindowState::Flashing:
        return "flashing";
    case WindowState::Waiting:
        return "waiting";
    case WindowState::FadingOut:
        return "fading out";
    case WindowState::SettingsPage:
        return "settings page";
    case WindowState::WelcomePage:
        return "welcome page";
    }
    return "?";
}
