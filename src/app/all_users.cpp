// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/all_users.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "app/vorlix2.h"
#include "settings/settings_math.h"

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <windows.h>
#endif

namespace {

// Moves a copy installed for all users out of its program folder and into the user's own one. The
// constructor settles whether the copy is such an install and which folder is meant. Entering that
// folder changes the working directory of the whole process, and the copying step writes to
// relative names, so it must come after a successful entry. What both steps did stays in members
// until a window exists to log it. The lang and sound lookups depend on the working directory too,
// so their answers can change once the folder is entered.
QString roaming_app_data()
{
#ifdef Q_OS_WIN
    // The known folder, not %APPDATA%: it follows a redirected profile.
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // The string is the caller's to free, also after a failed call; a null pointer is accepted.
    CoTaskMemFree(path);
    return folder;
#else
    // Elsewhere the installed launcher gives each user a folder.
    return QString();
#endif
}

// Before any configuration is read: in the system's language, as the first
// start chooses it (Chinese, else English when its file is there).
void tell_no_user_folder(const QString &folder)
{
    QTranslator translator;
    // The source texts are Chinese, so a Chinese system needs no file, and a failed load falls
    // back to them.
    const bool translated = QLocale::system().language() != QLocale::Chinese &&
                            translator.load(translation_file(QStringLiteral("en"), lang_folder()));
    if (translated)
        QCoreApplication::installTranslator(&translator);
    // The text is rich text, so the path is escaped: a folder named "A&B" or "<x>" shows as it is
    // spelled.
    const QString text =
        folder.isEmpty()
            ? QCoreApplication::translate("Vorlix2", "找不到你的应用程序数据文件夹，Vorlix 无处保存你的设置。")
            : QCoreApplication::translate("Vorlix2",
                                          "无法创建或打开你的 Vorlix 文件夹：<br>%1<br>Vorlix 无处保存你的设置。")
                  .arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
    QMessageBox::critical(nullptr, QCoreApplication::translate("Vorlix2", "错误"), text, QMessageBox::Ok,
                          QMessageBox::NoButton);
    // Removed before the local translator goes out of scope.
    if (translated)
        QCoreApplication::removeTranslator(&translator);
}

} // namespace

QString lang_folder()
{
    return shared_folder(QStringLiteral("lang"), QCoreApplication::applicationDirPath());
}

QString sound_folder()
{
    return shared_folder(QStringLiteral("sound"), QCoreApplication::applicationDirPath());
}

AllUsersStart::AllUsersStart() : AllUsersStart(QCoreApplication::applicationDirPath(), QString())
{
    // The system is asked for the roaming folder only when the marker was found; otherwise the
    // user folder stays empty.
    if (is_active)
        folder = user_folder_in(roaming_app_data());
}

AllUsersStart::AllUsersStart(const QString &program_folder, const QString &roaming_app_data)
    : is_active(installed_for_all_users(program_folder)), program_folder(program_folder),
      folder(user_folder_in(roaming_app_data))
{
}

bool AllUsersStart::enter_user_folder()
{
    if (!is_active)
        return true;
    if (!folder.isEmpty()) {
        // Looked up before mkpath, which also succeeds for a folder that is already there.
        created = !QFileInfo(folder).isDir();
        if (QDir().mkpath(folder) && QDir::setCurrent(folder))
            return true;
        // Cleared even when the folder was made but could not be entered, so that a failed start
        // never counts as a creation.
        created = false;
    }
    tell_no_user_folder(folder);
    return false;
}

void AllUsersStart::place_starting_files()
{
    // The leading "::" picks the free function; without it the name would mean this method.
    if (is_active)
        placed = ::place_starting_files(defaults_folder_of(program_folder));
}

void AllUsersStart::report(Vorlix2 &window) const
{
    if (!is_active)
        return;
    if (created)
        window.write_log(QStringLiteral("INFO"),
                         QStringLiteral("已创建用户文件夹：") + QDir::toNativeSeparators(folder));
    const QString defaults = QDir::toNativeSeparators(defaults_folder_of(program_folder));
    // Both values go into one arg call, so a "%2" inside the folder's path is not taken for a
    // place marker.
    if (!placed.copied.isEmpty())
        window.write_log(
            QStringLiteral("INFO"),
            QStringLiteral("已从 %1 复制起始文件：%2").arg(defaults, placed.copied.join(QStringLiteral(", "))));
    for (const QString &failure : placed.failed)
        window.write_log(QStringLiteral("WARNING"), QStringLiteral("无法从 %1 复制起始文件 %2").arg(defaults, failure));
}
