// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/all_users_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Finds the folders of an install for all users and gives a new user the starting files that are
// missing. The marker, the defaults and the user's folder are located from paths passed in, while
// the copying and the shared folder lookup test relative names against the working directory,
// which must therefore be set first.
bool installed_for_all_users(const QString &program_folder)
{
    return !program_folder.isEmpty() && QFileInfo(QDir(program_folder).filePath(QStringLiteral("all-users"))).isFile();
}

QString user_folder_in(const QString &roaming_app_data)
{
    // Without this an unknown folder would become "/Vorlix", a path at the root.
    if (roaming_app_data.isEmpty())
        return QString();
    return QDir::cleanPath(roaming_app_data + QStringLiteral("/Vorlix"));
}

QString defaults_folder_of(const QString &program_folder)
{
    return QDir::cleanPath(program_folder + QStringLiteral("/defaults"));
}

QStringList starting_file_names()
{
    return {QStringLiteral("config.ini"), QStringLiteral("timelist"), QStringLiteral("countdowns")};
}

PlacedStartingFiles place_starting_files(const QString &defaults)
{
    PlacedStartingFiles placed;
    const QDir source(defaults);
    for (const QString &name : starting_file_names()) {
        const QFileInfo mine(name);
        // exists() follows a link and is false for a broken one, so the link itself is asked about
        // as well.
        if (mine.exists() || mine.isSymLink())
            continue;
        const QFileInfo school(source.filePath(name));
        // A file the school did not prepare is no failure and goes unreported.
        if (!school.exists())
            continue;
        if (!school.isFile()) {
            placed.failed.append(name + QStringLiteral("：") + QStringLiteral("不是文件"));
            continue;
        }
        QFile file(school.filePath());
        // QFile::copy never replaces a file that appeared meanwhile.
        if (!file.copy(name)) {
            placed.failed.append(name + QStringLiteral("：") + file.errorString());
            continue;
        }
        // The copy carries the original's mode (on Windows its read-only
        // attribute); the user's own file must take the program's saves.
        QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadUser | QFileDevice::WriteUser);
        placed.copied.append(name);
    }
    return placed;
}

QString shared_folder(const QString &name, const QString &program_folder)
{
    const QString here = QStringLiteral("./") + name;
    if (QFileInfo(name).isDir() || program_folder.isEmpty())
        return here;
    const QString beside = QDir(program_folder).filePath(name);
    // With no "lang" in the working folder and the program in /opt/v, this gives /opt/v/lang if
    // that is a folder, else "./lang".
    return QFileInfo(beside).isDir() ? beside : here;
}
