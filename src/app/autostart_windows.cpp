// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <iterator>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>
#endif

// Turns start at login on and off through a shortcut in the user's Startup folder, written and
// read with the shell's COM objects. Switching on saves a scratch shortcut, reads it back,
// compares it and only then moves it into place; switching off deletes the shortcut. Nothing is
// remembered between calls: whether the start is on is read from the disk each time. COM must be
// up before a shortcut is read or written, so the callers open a ComScope before they create any
// interface pointer.
QString windows_startup_shortcut(const QString &startup_folder)
{
    if (startup_folder.isEmpty())
        return QString();
    return QDir::cleanPath(startup_folder + QStringLiteral("/Vorlix.lnk"));
}

#ifdef Q_OS_WIN

namespace {

// Older builds started the program through a "Run" value; turning start at
// login off removes that too, so nothing is left behind.
const QString legacy_run_key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString legacy_run_value = QStringLiteral("Vorlix");

// COM is usually up already on Qt's GUI thread (OLE for drag and drop); pair
// our own initialisation with its release only when it was ours.
class ComScope
{
public:
    // A thread that already has COM in this mode answers S_FALSE, which is a success and needs its
    // own release; a thread in another mode answers with an error, which must not be released.
    ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(result))
            CoUninitialize();
    }
    // A copy would release COM a second time.
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

private:
    HRESULT result;
};

// Holds one reference to a COM object and releases it at the end of the scope, so the early
// returns below need no cleanup. It is null until a call fills it through address().
template <typename T> class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (pointer)
            pointer->Release();
    }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    T *operator->() const
    {
        return pointer;
    }
    // For calls that return an interface through a pointer. What was held before is not released,
    // so each object is filled once.
    T **address()
    {
        return &pointer;
    }
    T *get() const
    {
        return pointer;
    }

private:
    T *pointer = nullptr;
};

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// What the shortcut at `link` starts, and in which folder; empty on failure.
bool read_shortcut(const QString &link, QString *program, QString *folder)
{
    ComPtr<IShellLinkW> shell_link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(shell_link.address()))))
        return false;
    ComPtr<IPersistFile> file;
    // The same object seen as a file: loading through this interface fills the link read below.
    if (FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(file.address()))))
        return false;
    if (FAILED(file->Load(native(link).c_str(), STGM_READ)))
        return false;
    wchar_t buffer[MAX_PATH * 4] = {};
    // The raw path is the one stored in the shortcut, with environment variables left unexpanded.
    if (FAILED(shell_link->GetPath(buffer, int(std::size(buffer)), nullptr, SLGP_RAWPATH)))
        return false;
    *program = QDir::fromNativeSeparators(QString::fromWCharArray(buffer));
    // Cleared so that the program's path cannot be read as the folder.
    buffer[0] = 0;
    if (FAILED(shell_link->GetWorkingDirectory(buffer, int(std::size(buffer)))))
        return false;
    *folder = QDir::fromNativeSeparators(QString::fromWCharArray(buffer));
    return true;
}

} // namespace

QString windows_startup_folder()
{
    PWSTR path = nullptr;
    QString folder;
    // The folder is created when missing, since a shortcut may be written there next.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, KF_FLAG_CREATE, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}

bool windows_autostart_for_all_users(const QString &program)
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_CommonStartup, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    const QString link = windows_startup_shortcut(folder);
    // Without a shortcut there is nothing to compare, and COM is not started.
    if (link.isEmpty() || !QFileInfo::exists(link))
        return false;
    ComScope com;
    QString target, working_folder;
    // Canonical paths resolve links and dot parts, so two spellings of one file match; letter case
    // is ignored.
    return read_shortcut(link, &target, &working_folder) &&
           QFileInfo(target).canonicalFilePath().compare(QFileInfo(program).canonicalFilePath(), Qt::CaseInsensitive) ==
               0;
}

bool windows_autostart_enabled()
{
    // An unknown folder gives an empty path, which does not exist, so the answer is false.
    return QFileInfo::exists(windows_startup_shortcut(windows_startup_folder()));
}

long windows_set_autostart(bool enabled, const QString &program, const QString &working_directory)
{
    const QString link = windows_startup_shortcut(windows_startup_folder());
    if (link.isEmpty())
        return long(E_FAIL);
    // Declared before the interface pointers, so it is destroyed after them: they must be released
    // while COM is still up.
    ComScope com;
    if (!enabled) {
        QSettings run(legacy_run_key, QSettings::NativeFormat);
        run.remove(legacy_run_value);
        // A shortcut that is already gone counts as switched off.
        if (QFileInfo::exists(link) && !QFile::remove(link))
            return long(HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED));
        return 0;
    }

    // A shortcut, unlike a "Run" value through cmd, starts the program with
    // no console window flashing up at login, in the folder we name.
    ComPtr<IShellLinkW> shell_link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void **>(shell_link.address()));
    if (FAILED(result))
        return long(result);
    // The results of these setters are not looked at here; a wrong program or folder shows when
    // the file is read back.
    shell_link->SetPath(native(program).c_str());
    shell_link->SetWorkingDirectory(native(working_directory).c_str());
    shell_link->SetDescription(L"Vorlix");
    shell_link->SetIconLocation(native(program).c_str(), 0);
    ComPtr<IPersistFile> file;
    result = shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(file.address()));
    if (FAILED(result))
        return long(result);
    // Saved under a scratch name and moved over the old one, so a failed save
    // never leaves a broken shortcut in the Startup folder.
    const QString scratch = link + QStringLiteral(".new.lnk");
    result = file->Save(native(scratch).c_str(), TRUE);
    if (FAILED(result)) {
        QFile::remove(scratch);
        return long(result);
    }
    QString saved_program, saved_folder;
    // Read through a new link object, so the comparison is with what reached the disk and not with
    // what was set in memory.
    if (!read_shortcut(scratch, &saved_program, &saved_folder) ||
        QFileInfo(saved_program).canonicalFilePath() != QFileInfo(program).canonicalFilePath() ||
        QDir(saved_folder) != QDir(working_directory)) {
        QFile::remove(scratch);
        return long(E_FAIL);
    }
    // Replaces an existing shortcut, and returns only once the move is on the disk.
    if (!MoveFileExW(native(scratch).c_str(), native(link).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Fetched before the scratch file is removed, as that may change the thread's last error.
        const DWORD error = GetLastError();
        QFile::remove(scratch);
        return long(HRESULT_FROM_WIN32(error));
    }
    // Done last, so a failure further up leaves an older start at login working.
    QSettings run(legacy_run_key, QSettings::NativeFormat);
    run.remove(legacy_run_value);
    return 0;
}

#endif
