#include "persistence/file_write.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

WriteRoomSeam &room_seam()
{
    static WriteRoomSeam seam;
    return seam;
}

// How many of `bytes` the storage takes before it is full.
qint64 bytes_that_fit(const WriteRoom &room, qint64 size)
{
    return room.bytes < 0 ? size : qMin(room.bytes, size);
}

} // namespace

void set_write_room_seam(WriteRoomSeam seam)
{
    room_seam() = std::move(seam);
}

#ifdef Q_OS_WIN

QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    if (!room.can_create)
        return QFileDevice::OpenError;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() != QFileDevice::NoError ? file.error() : QFileDevice::OpenError;
    const qint64 fits = bytes_that_fit(room, bytes.size());
    // QSaveFile's commit ignores a failed flush: flush here, where it is seen.
    if (file.write(bytes.constData(), fits) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return QFileDevice::WriteError;
    }
    return file.commit() ? QFileDevice::NoError : QFileDevice::RenameError;
}

#else

// QSaveFile makes its names absolute through QString, which garbles a folder
// whose name is not valid UTF-8; the calls below keep the caller's bytes.
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    QByteArray target = QFile::encodeName(name);
    // A link is followed, so that the file it points at gets the new text.
    struct stat link_info;
    if (::lstat(target.constData(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
        QByteArray points_to(4096, '\0');
        const ssize_t n = ::readlink(target.constData(), points_to.data(), points_to.size());
        if (n <= 0 || n >= points_to.size())
            return QFileDevice::OpenError;
        points_to.truncate(n);
        const qsizetype slash = target.lastIndexOf('/');
        target = points_to.startsWith('/') || slash < 0 ? points_to : target.left(slash + 1) + points_to;
    }
    if (!room.can_create)
        return QFileDevice::OpenError;
    const QByteArray temporary = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return QFileDevice::OpenError;
    struct stat old_info;
    if (::stat(target.constData(), &old_info) == 0)
        ::fchmod(fd, old_info.st_mode & 07777);
    // A full disk shows as a short write or an error: either way the new file
    // is dropped and the old one stays.
    const qint64 fits = bytes_that_fit(room, bytes.size());
    qint64 done = 0;
    while (done < fits) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(fits - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed) {
        ::unlink(temporary.constData());
        return QFileDevice::WriteError;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return QFileDevice::RenameError;
    }
    return QFileDevice::NoError;
}

#endif
