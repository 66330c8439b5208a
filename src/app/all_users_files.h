// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// An install for every user of a computer: the setup program puts a file
// "all-users" beside the program. Such a copy keeps each user's files in a
// folder of their own (on Windows %APPDATA%\Vorlix), and a new user's first
// files may come from the folder "defaults" beside the program, where the
// school's IT placed them. Any other copy (the portable folder, the install
// for one user) works in the folder it is started in, as always.

// Whether `program_folder` holds the marker "all-users" (a file).
bool installed_for_all_users(const QString &program_folder);

// The user's own folder below the roaming application data folder
// ("<roaming>/Vorlix"); empty when that folder is unknown.
QString user_folder_in(const QString &roaming_app_data);

// Where the school's starting files lie: "<program_folder>/defaults".
QString defaults_folder_of(const QString &program_folder);

// The names of the starting files a school may prepare, in the order they
// are copied: "config.ini", "timelist", "countdowns".
QStringList starting_file_names();

// What place_starting_files did: the names copied, and one line for each
// starting file that is there but could not be copied (name and reason).
struct PlacedStartingFiles
{
    QStringList copied;
    QStringList failed;
};

// Copies into the working folder each starting file of `defaults` whose name
// the working folder does not hold yet (as a file, a folder or a link, even a
// broken one): never over a user's own file. A copy is made writable for its
// user, whatever the original's mode, so that the program can save it.
PlacedStartingFiles place_starting_files(const QString &defaults);

// The folder "lang" or "sound" as the program reads it: "./<name>" when the
// working folder has such a folder (as always), else the one beside the
// program when that exists, else "./<name>" again.
QString shared_folder(const QString &name, const QString &program_folder);
