// SPDX-License-Identifier: GPL-3.0-or-later
// The file writes, the clean-up after a killed copy and the single-copy
// channel's names as the Windows build does them, run under Wine by
// tests/e2e/windows_checks.sh (the Windows build has no QtTest). Each check
// prints "ok <what>" or "FAIL <what>: <why>"; the exit code is the number of
// failures. Run in an empty folder of its own.
//
// What Wine cannot show: Windows' own ACLs (Wine keeps none on the disk),
// another user's process at the other end of the pipe, and sessions.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

#include <windows.h>

#include "app/single_instance.h"
#include "persistence/file_write.h"
#include "persistence/file_write_format.h"

namespace {

int failures = 0;

void check(bool ok, const char *what, const QString &why = QString())
{
    if (ok) {
        std::printf("ok %s\n", what);
    } else {
        ++failures;
        std::printf("FAIL %s: %s\n", what, qPrintable(why));
    }
    std::fflush(stdout);
}

const wchar_t *wide(const QString &name)
{
    return reinterpret_cast<const wchar_t *>(name.utf16());
}

QByteArray bytes_of(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void put(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The file's identity on its volume: the same for a file written in place.
quint64 file_index(const QString &name)
{
    HANDLE handle = ::CreateFileW(wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    return ok ? (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

void make_old(const QString &name, int seconds)
{
    HANDLE handle = ::CreateFileW(wide(name), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= quint64(seconds) * 10000000ull;
    FILETIME then;
    then.dwLowDateTime = t.LowPart;
    then.dwHighDateTime = t.HighPart;
    ::SetFileTime(handle, nullptr, &then, &then);
    ::CloseHandle(handle);
}

QStringList entries()
{
    return QDir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString note_texts(const QList<FileNote> &notes)
{
    QStringList texts;
    for (const FileNote &note : notes)
        texts.append(note.level + QLatin1Char('|') + note.message);
    return texts.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // A hidden, archived file keeps its attributes through a save.
    {
        put(QStringLiteral("config.ini"), "[General]\nborder_radius=3\n");
        ::SetFileAttributesW(L"config.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        const DWORD before = ::GetFileAttributesW(L"config.ini");
        const QFileDevice::FileError error =
            write_file_whole(QStringLiteral("config.ini"), "[General]\nborder_radius=4\n");
        const DWORD after = ::GetFileAttributesW(L"config.ini");
        check(error == QFileDevice::NoError && bytes_of(QStringLiteral("config.ini")) == "[General]\nborder_radius=4\n",
              "a save writes the new bytes", QStringLiteral("error %1").arg(int(error)));
        check((after & FILE_ATTRIBUTE_HIDDEN) && after == before, "a hidden file stays hidden through a save",
              QStringLiteral("attributes 0x%1 before, 0x%2 after").arg(before, 0, 16).arg(after, 0, 16));
        check(entries() == QStringList{QStringLiteral("config.ini")}, "no scratch file is left",
              entries().join(QLatin1Char(' ')));
        ::SetFileAttributesW(L"config.ini", FILE_ATTRIBUTE_NORMAL);
    }

    // A read-only file is refused and stays as it was.
    {
        put(QStringLiteral("timelist"), "08:00:00\r\n");
        ::SetFileAttributesW(L"timelist", FILE_ATTRIBUTE_READONLY);
        const QFileDevice::FileError error = write_file_whole(QStringLiteral("timelist"), "09:00:00\r\n");
        check(error == QFileDevice::PermissionsError && bytes_of(QStringLiteral("timelist")) == "08:00:00\r\n",
              "a read-only file is refused and kept", QStringLiteral("error %1").arg(int(error)));
        ::SetFileAttributesW(L"timelist", FILE_ATTRIBUTE_NORMAL);
    }

    // A folder that takes no new file (the seam): written in place, the same
    // file with its attributes, through the record's steps.
    {
        put(QStringLiteral("timelist"), "08:00:00\r\n# mine\r\n");
        ::SetFileAttributesW(L"timelist", FILE_ATTRIBUTE_HIDDEN);
        const quint64 index = file_index(QStringLiteral("timelist"));
        QStringList steps;
        set_write_step_seam([&steps](const char *step) { steps.append(QString::fromLatin1(step)); });
        set_write_room_seam([](const QString &) {
            WriteRoom room;
            room.can_create = false;
            return room;
        });
        const QFileDevice::FileError error =
            write_file_whole(QStringLiteral("timelist"), "08:00:00\r\n# mine\r\n09:00:00\r\n");
        set_write_room_seam(nullptr);
        set_write_step_seam(nullptr);
        check(error == QFileDevice::NoError &&
                  bytes_of(QStringLiteral("timelist")) == "08:00:00\r\n# mine\r\n09:00:00\r\n",
              "a folder that takes no new file: the file is written in place",
              QStringLiteral("error %1").arg(int(error)));
        check(steps == QStringList{QStringLiteral("write record"), QStringLiteral("sync record"),
                                   QStringLiteral("write in place"), QStringLiteral("sync file")},
              "the write in place's steps", steps.join(QLatin1Char(',')));
        check(index != 0 && file_index(QStringLiteral("timelist")) == index &&
                  (::GetFileAttributesW(L"timelist") & FILE_ATTRIBUTE_HIDDEN),
              "the same file, still hidden");
        ::SetFileAttributesW(L"timelist", FILE_ATTRIBUTE_NORMAL);
    }

    // A write in place that a killed copy left: the next start finishes it.
    {
        const QByteArray old = "08:00:00\r\n";
        const QByteArray fresh = "08:00:00\r\n10:00:00\r\n";
        put(QStringLiteral("timelist"), old + fresh.mid(old.size()) + in_place_record(old.size(), fresh));
        const QList<FileNote> notes = finish_interrupted_writes({QStringLiteral("timelist")});
        check(bytes_of(QStringLiteral("timelist")) == fresh, "an interrupted write in place is finished",
              QString::fromLatin1(bytes_of(QStringLiteral("timelist")).toHex()));
        check(note_texts(notes) == QStringLiteral("INFO|上次运行未写完的文件已写完：timelist"), "one INFO line says so",
              note_texts(notes));
    }

    // Only the program's own scratch files are removed at a start.
    {
        const QStringList users{QStringLiteral("config.ini.backup"), QStringLiteral("timelist.spring"),
                                QStringLiteral("config.ini.ABCDEF"), QStringLiteral("timelist.new-term")};
        for (const QString &name : users) {
            put(name, "mine");
            make_old(name, 2 * 86400);
        }
        put(QStringLiteral("config.ini.vorlix-new-0123456789abcdef"), "half a save");
        make_old(QStringLiteral("config.ini.vorlix-new-0123456789abcdef"), 3600);
        const QList<FileNote> notes = clean_up_after_killed_copy(QDateTime::currentDateTime());
        bool kept = true;
        for (const QString &name : users)
            kept = kept && bytes_of(name) == "mine";
        check(kept, "the user's files that look like scratch names are kept", entries().join(QLatin1Char(' ')));
        check(!QFile::exists(QStringLiteral("config.ini.vorlix-new-0123456789abcdef")),
              "the program's own old scratch file is removed");
        check(note_texts(notes) ==
                  QStringLiteral("INFO|已删除上次运行留下的临时文件：config.ini.vorlix-new-0123456789abcdef"),
              "one INFO line for it", note_texts(notes));
    }

    // The channel: a pipe named by the session, a guard this copy holds.
    {
        DWORD session = 0;
        ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
        SingleInstance instance;
        const bool another = instance.another_copy_runs();
        check(!another && instance.trouble() == SingleInstance::Trouble::None, "the first copy takes the guard",
              QStringLiteral("trouble %1").arg(int(instance.trouble())));
        check(instance.channel().endsWith(QStringLiteral("-s") + QString::number(session)),
              "the pipe's name holds the session", instance.channel());
    }
    return failures;
}
