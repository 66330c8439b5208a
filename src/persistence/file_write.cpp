// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "persistence/file_write_format.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#endif

namespace {

WriteRoomSeam &room_seam()
{
    static WriteRoomSeam seam;
    return seam;
}

ReadFailureSeam &read_seam()
{
    static ReadFailureSeam seam;
    return seam;
}

WriteStepSeam &step_seam()
{
    static WriteStepSeam seam;
    return seam;
}

void step(const char *what)
{
    if (step_seam())
        step_seam()(what);
}

// How many of `bytes` the storage takes before it is full.
qint64 bytes_that_fit(const WriteRoom &room, qint64 size)
{
    return room.bytes < 0 ? size : qMin(room.bytes, size);
}

quint64 random_part()
{
    return QRandomGenerator::system()->generate64();
}

// A file as the system names it: bytes on Linux, where a name need not be
// UTF-8; UTF-16 on Windows.
#ifdef Q_OS_WIN
using NativeName = QString;
const wchar_t *wide(const QString &name)
{
    return reinterpret_cast<const wchar_t *>(name.utf16());
}
QString shown(const NativeName &name)
{
    return QDir::toNativeSeparators(name);
}
#else
using NativeName = QByteArray;
QString shown(const NativeName &name)
{
    return QFile::decodeName(name);
}
#endif

// An existing file opened for reading and writing in place, without
// truncation.
class ExistingFile
{
public:
    ExistingFile() = default;
    ~ExistingFile()
    {
        close();
    }
    ExistingFile(const ExistingFile &) = delete;
    ExistingFile &operator=(const ExistingFile &) = delete;

    bool open(const NativeName &name);
    bool read_all(QByteArray &bytes);
    bool write_at(qint64 offset, const char *bytes, qint64 size);
    bool resize(qint64 size);
    bool sync();
    bool close();

private:
#ifdef Q_OS_WIN
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
};

#ifdef Q_OS_WIN

bool ExistingFile::open(const NativeName &name)
{
    handle = ::CreateFileW(wide(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE;
}

bool ExistingFile::read_all(QByteArray &bytes)
{
    bytes.clear();
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle, &size) || size.QuadPart > 256 * 1024 * 1024)
        return false;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        return false;
    bytes.resize(qsizetype(size.QuadPart));
    qint64 done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(handle, bytes.data() + done, DWORD(qMin<qint64>(bytes.size() - done, 1 << 20)), &n, nullptr))
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return true;
}

bool ExistingFile::write_at(qint64 offset, const char *bytes, qint64 size)
{
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN))
        return false;
    qint64 done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!::WriteFile(handle, bytes + done, DWORD(qMin<qint64>(size - done, 1 << 20)), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool ExistingFile::resize(qint64 size)
{
    LARGE_INTEGER at;
    at.QuadPart = size;
    return ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

bool ExistingFile::sync()
{
    return ::FlushFileBuffers(handle);
}

bool ExistingFile::close()
{
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    const bool closed = ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

#else

bool ExistingFile::open(const NativeName &name)
{
    fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))
        close();
    return fd >= 0;
}

bool ExistingFile::read_all(QByteArray &bytes)
{
    bytes.clear();
    char buffer[65536];
    for (qint64 offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
        offset += n;
    }
}

bool ExistingFile::write_at(qint64 offset, const char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool ExistingFile::resize(qint64 size)
{
    return ::ftruncate(fd, off_t(size)) == 0;
}

bool ExistingFile::sync()
{
    return ::fsync(fd) == 0;
}

bool ExistingFile::close()
{
    if (fd < 0)
        return true;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    return closed;
}

#endif

// The new bytes written into the old file itself, which so keeps its
// identity, owner, ACL and attributes. The old bytes stay untouched until
// the new content, whole, is on disk behind them (file_write_format.h); a
// failure after that puts them back from memory, and where even that fails
// the record stays for the next start to finish.
QFileDevice::FileError write_in_place(const NativeName &target, const QByteArray &bytes, const WriteRoom &room)
{
    ExistingFile file;
    if (!room.can_write_file || !file.open(target))
        return QFileDevice::OpenError;
    QByteArray old;
    if (!file.read_all(old))
        return QFileDevice::ReadError;
    const qint64 old_size = old.size();
    const qint64 new_size = bytes.size();
    const qint64 at = in_place_record_offset(old_size, new_size);
    const QByteArray record = in_place_record(old_size, bytes);
    // What goes beyond the old end: the new bytes' tail and the record.
    const qint64 beyond = at - old_size + record.size();
    const bool fits = room.bytes < 0 || room.bytes >= beyond;
    step("write record");
    bool written =
        file.write_at(at, record.constData(), fits ? record.size() : qMax<qint64>(0, room.bytes)) && fits &&
        (new_size <= old_size || file.write_at(old_size, bytes.constData() + old_size, new_size - old_size)) &&
        file.sync();
    if (!written) {
        // The old bytes were not touched: only what lies behind them goes.
        file.resize(old_size);
        file.sync();
        return QFileDevice::WriteError;
    }
    step("sync record");
    step("write in place");
    written = file.write_at(0, bytes.constData(), qMin(old_size, new_size)) && file.resize(new_size) && file.sync();
    if (!written) {
        // The old bytes on disk first, then the file cut back to them.
        if (file.write_at(0, old.constData(), old_size) && file.sync() && file.resize(old_size))
            file.sync();
        return QFileDevice::WriteError;
    }
    step("sync file");
    return file.close() ? QFileDevice::NoError : QFileDevice::WriteError;
}

// The record of an interrupted write in place of `target` finished or cut
// off; a note when there was one.
void finish_interrupted_write(const NativeName &target, QList<FileNote> &notes)
{
    ExistingFile file;
    QByteArray bytes;
    if (!file.open(target) || !file.read_all(bytes))
        return;
    const InterruptedWrite found = find_interrupted_write(bytes);
    if (found.state == InterruptedWrite::State::None)
        return;
    const bool complete = found.state == InterruptedWrite::State::Complete;
    const bool mended = complete ? file.write_at(0, found.new_bytes.constData(), found.new_bytes.size()) &&
                                       file.resize(found.new_bytes.size()) && file.sync()
                                 : file.resize(found.old_size) && file.sync();
    if (!mended)
        notes.append({QStringLiteral("WARNING"), QStringLiteral("上次运行未写完的文件无法修复：") + shown(target)});
    else if (complete)
        notes.append({QStringLiteral("INFO"), QStringLiteral("上次运行未写完的文件已写完：") + shown(target)});
    else
        notes.append({QStringLiteral("INFO"), QStringLiteral("上次运行未写完的文件已恢复原样：") + shown(target)});
}

} // namespace

void set_write_room_seam(WriteRoomSeam seam)
{
    room_seam() = std::move(seam);
}

void set_write_step_seam(WriteStepSeam seam)
{
    step_seam() = std::move(seam);
}

void set_read_failure_seam(ReadFailureSeam seam)
{
    read_seam() = std::move(seam);
}

QList<FileNote> clean_up_after_killed_copy(const QDateTime &started)
{
    const QStringList files{QStringLiteral("config.ini"), QStringLiteral("timelist"), QStringLiteral("countdowns")};
    return finish_interrupted_writes(files) + remove_stale_scratch_files(files, started);
}

QFileDevice::FileError read_file_whole(const QString &name, QByteArray &bytes)
{
    bytes.clear();
    if (read_seam()) {
        const QFileDevice::FileError error = read_seam()(name);
        if (error != QFileDevice::NoError)
            return error;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() != QFileDevice::NoError ? file.error() : QFileDevice::OpenError;
    QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.error();
    bytes = std::move(read);
    return QFileDevice::NoError;
}

#ifdef Q_OS_WIN

namespace {

// The scratch file beside `target`.
QString scratch_beside(const QString &target)
{
    const QFileInfo info(target);
    const QString name = QString::fromUtf8(scratch_name(info.fileName().toUtf8(), random_part()));
    const QString folder = info.path();
    return folder == QLatin1String(".") && !target.startsWith(QLatin1String(".")) ? name : folder + u'/' + name;
}

bool write_handle(HANDLE handle, const char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!::WriteFile(handle, bytes + done, DWORD(qMin<qint64>(size - done, 1 << 20)), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

// ReplaceFileW moves the old file's attributes, security, streams and
// creation time onto the new one as it takes the old one's place (QSaveFile's
// rename would drop them).
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes,
                                        const std::function<bool()> &still_current)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    const QString target = QDir::toNativeSeparators(name);
    const DWORD attributes = ::GetFileAttributesW(wide(target));
    const bool had_old = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A read-only file stays as it is.
    if (had_old && (attributes & FILE_ATTRIBUTE_READONLY))
        return QFileDevice::PermissionsError;
    const QString temporary = QDir::toNativeSeparators(scratch_beside(name));
    HANDLE handle = room.can_create ? ::CreateFileW(wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr)
                                    : INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE) {
        if (!had_old)
            return QFileDevice::OpenError;
        if (still_current && !still_current())
            return QFileDevice::AbortError;
        return write_in_place(target, bytes, room);
    }
    step("made scratch");
    const qint64 fits = bytes_that_fit(room, bytes.size());
    bool written = write_handle(handle, bytes.constData(), fits) && fits == bytes.size() && ::FlushFileBuffers(handle);
    if (written)
        step("sync file");
    written = ::CloseHandle(handle) && written;
    if (!written) {
        ::DeleteFileW(wide(temporary));
        return QFileDevice::WriteError;
    }
    if (still_current && !still_current()) {
        ::DeleteFileW(wide(temporary));
        return QFileDevice::AbortError;
    }
    if (had_old) {
        if (room.keeps_attributes &&
            ::ReplaceFileW(wide(target), wide(temporary), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            step("rename");
            return QFileDevice::NoError;
        }
        // Without a backup name, this failure has taken the old file away
        // already: the new one goes where it was.
        if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            ::GetFileAttributesW(wide(target)) == INVALID_FILE_ATTRIBUTES) {
            if (!::MoveFileExW(wide(temporary), wide(target), MOVEFILE_WRITE_THROUGH))
                return QFileDevice::RenameError;
            step("rename");
            return QFileDevice::NoError;
        }
        ::DeleteFileW(wide(temporary));
        return write_in_place(target, bytes, room);
    }
    if (!::MoveFileExW(wide(temporary), wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(wide(temporary));
        return QFileDevice::RenameError;
    }
    step("rename");
    return QFileDevice::NoError;
}

QByteArray final_link_target(const QByteArray &name)
{
    return name;
}

QList<FileNote> remove_stale_scratch_files(const QStringList &names, const QDateTime &started)
{
    QList<FileNote> notes;
    const QDateTime before = started.addMSecs(-scratch_age_ms);
    for (const QString &name : names) {
        const QFileInfo target(name);
        const QDir folder = target.absoluteDir();
        const QByteArray base = target.fileName().toUtf8();
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!is_scratch_name(entry.fileName().toUtf8(), base) || entry.isSymLink() ||
                entry.lastModified() >= before)
                continue;
            if (QFile::remove(entry.filePath()))
                notes.append({QStringLiteral("INFO"),
                              QStringLiteral("已删除上次运行留下的临时文件：") +
                                  QDir::toNativeSeparators(target.path() == QLatin1String(".") ? entry.fileName()
                                                                                               : entry.filePath())});
        }
    }
    return notes;
}

QList<FileNote> finish_interrupted_writes(const QStringList &names)
{
    QList<FileNote> notes;
    for (const QString &name : names)
        finish_interrupted_write(QDir::toNativeSeparators(name), notes);
    return notes;
}

#else

namespace {

QByteArray folder_of(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The scratch file beside `target`, in the same folder as it names it.
QByteArray scratch_beside(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + scratch_name(target.mid(slash + 1), random_part());
}

bool sync_folder(const QByteArray &path)
{
    const int fd = ::open(folder_of(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    step("sync folder");
    return synced;
}

// Every byte of `bytes` written to `fd` from its current offset; false on an
// error or a full disk.
bool write_all(int fd, const char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A file the user marked read-only (no write bit at all), or one this user may
// not write.
bool read_only(const QByteArray &path, const struct stat &info)
{
    return (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0;
}

#ifdef Q_OS_LINUX
// The old file's extended attributes (its ACL among them) on the new file,
// where they differ. False when one cannot be set.
bool copy_extended_attributes(const QByteArray &old_path, int fd)
{
    ssize_t size = ::listxattr(old_path.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them: nothing to keep
    QByteArray names(size, '\0');
    size = ::listxattr(old_path.constData(), names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t value_size = ::getxattr(old_path.constData(), name.constData(), nullptr, 0);
        if (value_size < 0)
            return false;
        QByteArray value(value_size, '\0');
        if (::getxattr(old_path.constData(), name.constData(), value.data(), size_t(value.size())) != value_size)
            return false;
        QByteArray present(value_size, '\0');
        if (::fgetxattr(fd, name.constData(), present.data(), size_t(present.size())) == value_size && present == value)
            continue; // inherited already (a default ACL, the folder's security label)
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}
#endif

// Gives the new file the old one's owner, group, ACL, extended attributes and
// permissions. False when any of them cannot be given.
bool keep_attributes(int fd, const QByteArray &old_path, const struct stat &old_info, const WriteRoom &room)
{
    if (!room.keeps_attributes)
        return false;
    struct stat new_info;
    if (::fstat(fd, &new_info) != 0)
        return false;
    if ((new_info.st_uid != old_info.st_uid || new_info.st_gid != old_info.st_gid) &&
        ::fchown(fd, old_info.st_uid, old_info.st_gid) != 0)
        return false;
#ifdef Q_OS_LINUX
    if (!copy_extended_attributes(old_path, fd))
        return false;
#else
    Q_UNUSED(old_path);
#endif
    // Last: a change of owner clears the set-user-ID bits, and the ACL's mask
    // is the group bits.
    return ::fchmod(fd, old_info.st_mode & 07777) == 0;
}

// Where the scratch files of `names` lie: beside each name, and beside the
// file its links lead to.
QList<QByteArray> write_places(const QStringList &names)
{
    QList<QByteArray> places;
    for (const QString &name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        const QByteArray target = final_link_target(encoded);
        for (const QByteArray &place : {encoded, target})
            if (!place.isEmpty() && !places.contains(place))
                places.append(place);
    }
    return places;
}

} // namespace

QByteArray final_link_target(const QByteArray &name)
{
    QByteArray path = name;
    for (int hops = 0; hops <= max_link_hops; ++hops) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray points_to(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), points_to.data(), size_t(points_to.size()));
        if (n <= 0 || n >= points_to.size())
            return QByteArray();
        points_to.truncate(n);
        const qsizetype slash = path.lastIndexOf('/');
        path = points_to.startsWith('/') || slash < 0 ? points_to : path.left(slash + 1) + points_to;
    }
    return QByteArray(); // a loop, or a chain too long to be meant
}

// QSaveFile makes its names absolute through QString, which garbles a folder
// whose name is not valid UTF-8; the calls below keep the caller's bytes.
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes,
                                        const std::function<bool()> &still_current)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    // Links are followed, so that the file they lead to gets the new text.
    const QByteArray target = final_link_target(QFile::encodeName(name));
    if (target.isEmpty())
        return QFileDevice::OpenError;
    struct stat old_info;
    const bool had_old = ::stat(target.constData(), &old_info) == 0 && S_ISREG(old_info.st_mode);
    if (had_old && read_only(target, old_info))
        return QFileDevice::PermissionsError;
    const QByteArray temporary = scratch_beside(target);
    // Never readable by more users than the old file, not even for a moment;
    // a first file as any new file of this user.
    const mode_t mode = had_old ? mode_t(old_info.st_mode & 0777) : mode_t(0666);
    const int fd = room.can_create ? ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode) : -1;
    if (fd < 0) { // a folder that takes no new file: the old one written in place
        if (!had_old)
            return QFileDevice::OpenError;
        if (still_current && !still_current())
            return QFileDevice::AbortError;
        return write_in_place(target, bytes, room);
    }
    step("made scratch");
    // A full disk shows as a short write or an error: either way the new file
    // is dropped and the old one stays.
    const qint64 fits = bytes_that_fit(room, bytes.size());
    bool written = write_all(fd, bytes.constData(), fits) && fits == bytes.size();
    const bool kept = !had_old || keep_attributes(fd, target, old_info, room);
    // On disk before the rename: a power cut after it leaves the new file
    // whole, not empty, on every file system.
    written = written && ::fsync(fd) == 0;
    if (written)
        step("sync file");
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.constData());
        return QFileDevice::WriteError;
    }
    if (still_current && !still_current()) {
        ::unlink(temporary.constData());
        return QFileDevice::AbortError;
    }
    if (!kept) {
        ::unlink(temporary.constData());
        return write_in_place(target, bytes, room);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return QFileDevice::RenameError;
    }
    step("rename");
    // The rename itself on disk.
    sync_folder(target);
    return QFileDevice::NoError;
}

QList<FileNote> remove_stale_scratch_files(const QStringList &names, const QDateTime &started)
{
    QList<FileNote> notes;
    const qint64 before_ms = started.toMSecsSinceEpoch() - scratch_age_ms;
    for (const QByteArray &target : write_places(names)) {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = folder_of(target);
        const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray entry_name(entry->d_name);
            if (!is_scratch_name(entry_name, base))
                continue;
            const QByteArray path = slash < 0 ? entry_name : folder + '/' + entry_name;
            struct stat info;
            if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
                continue;
            const qint64 modified_ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
            if (modified_ms < before_ms && ::unlink(path.constData()) == 0)
                notes.append({QStringLiteral("INFO"), QStringLiteral("已删除上次运行留下的临时文件：") + shown(path)});
        }
        ::closedir(dir);
    }
    return notes;
}

QList<FileNote> finish_interrupted_writes(const QStringList &names)
{
    QList<FileNote> notes;
    QList<QByteArray> done;
    for (const QString &name : names) {
        const QByteArray target = final_link_target(QFile::encodeName(name));
        if (target.isEmpty() || done.contains(target))
            continue;
        done.append(target);
        finish_interrupted_write(target, notes);
    }
    return notes;
}

#endif
