// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "app/all_users_files.h"

class Vorlix2;

// The folders "lang" and "sound" as the running program reads them: the
// working folder's own, else the ones beside the program (shared_folder).
QString lang_folder();
QString sound_folder();

// The start of a copy installed for all users (app/all_users_files.h): it
// makes the user's own folder and works there, and gives a new user the
// school's starting files. main() calls the three steps in order; in any
// other copy each of them does nothing, and the program stays in the folder
// it was started in.
class AllUsersStart
{
public:
    // The copy as installed: the folder of the running program and, on
    // Windows, the user's roaming application data folder.
    AllUsersStart();
    // Any program folder and roaming folder (the tests).
    AllUsersStart(const QString &program_folder, const QString &roaming_app_data);

    bool active() const
    {
        return is_active;
    }
    QString user_folder() const
    {
        return folder;
    }

    // Makes the user's folder when it is missing and makes it the working
    // folder. False, after a message box that says why, when it cannot: the
    // program then ends, since it has nowhere to keep the user's files.
    bool enter_user_folder();
    // Copies the school's starting files that the user has none of.
    void place_starting_files();
    // The log lines of what the first two steps did.
    void report(Vorlix2 &window) const;

private:
    bool is_active = false;
    bool created = false;
    QString program_folder;
    QString folder;
    PlacedStartingFiles placed;
};
