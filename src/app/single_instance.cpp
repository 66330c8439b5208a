// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include "app/vorlix2.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <sddl.h> // after windows.h, whose macros it takes
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray request = QByteArrayLiteral("settings\n");
const QByteArray answer = QByteArrayLiteral("ok\n");

// A copy that has just taken the guard may not listen yet: a later start
// tries this long before it gives up on the copy.
constexpr int find_copy_ms = 3000;
// A copy still building its windows answers once its event loop runs.
constexpr int answer_ms = 10000;

#ifdef Q_OS_WIN

// This process's user, as its token names it.
QByteArray token_user(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return QByteArray();
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), '\0');
    const bool ok = size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    if (!ok)
        return QByteArray();
    const PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    return QByteArray(static_cast<const char *>(sid), int(::GetLengthSid(sid)));
}

const QByteArray &own_sid()
{
    static const QByteArray sid = token_user(::GetCurrentProcess());
    return sid;
}

QString own_sid_text()
{
    if (own_sid().isEmpty())
        return QString();
    wchar_t *text = nullptr;
    if (!::ConvertSidToStringSidW(PSID(own_sid().data()), &text))
        return QString();
    const QString result = QString::fromWCharArray(text);
    ::LocalFree(text);
    return result;
}

bool process_runs_as_this_user(ULONG pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false; // another user's process, which this one may not look into
    const QByteArray sid = token_user(process);
    ::CloseHandle(process);
    return !sid.isEmpty() && sid == own_sid();
}

// Whether the process at the other end of the pipe runs as this user.
bool peer_is_this_user(const QLocalSocket &socket, bool server_end)
{
    const HANDLE pipe = HANDLE(socket.socketDescriptor());
    ULONG pid = 0;
    const bool known =
        server_end ? ::GetNamedPipeClientProcessId(pipe, &pid) : ::GetNamedPipeServerProcessId(pipe, &pid);
    return known && process_runs_as_this_user(pid);
}

DWORD session_id()
{
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return session;
}

#else

bool peer_is_this_user(const QLocalSocket &socket, bool)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

// A folder of `uid` alone: no link, its owner, mode 0700. Long names are
// refused: the socket's whole path must fit in 108 bytes.
bool private_folder(const QByteArray &path, uint uid)
{
    struct stat info;
    return path.startsWith('/') && path.size() <= 64 && ::lstat(path.constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 07777) == 0700;
}

#endif

QString key_of_current_folder()
{
#ifdef Q_OS_WIN
    // File names on Windows are the same in any case.
    const QByteArray folder = QFileInfo(QDir::currentPath()).canonicalFilePath().toLower().toUtf8();
    return instance_key(folder, own_sid_text().toUtf8());
#else
    // The folder as the kernel names it (links resolved), as bytes: a name
    // that is no UTF-8 stays itself.
    QByteArray folder(4096, '\0');
    if (!::getcwd(folder.data(), size_t(folder.size())))
        folder = QFile::encodeName(QDir::currentPath());
    else
        folder.truncate(qstrlen(folder.constData()));
    return instance_key(folder, QByteArray::number(::geteuid()));
#endif
}

} // namespace

QString instance_key(const QByteArray &canonical_folder, const QByteArray &user)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(user);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(canonical_folder);
    return QStringLiteral("vorlix-") + QString::fromLatin1(hash.result().toHex().left(32));
}

#ifndef Q_OS_WIN

QByteArray private_channel_folder(const QByteArray &runtime, const QByteArray &temp, uint uid)
{
    if (private_folder(runtime, uid))
        return runtime;
    const QByteArray name = "/vorlix-" + QByteArray::number(uid);
    // $TMPDIR where the socket's path fits in it.
    const QByteArray base = temp.startsWith('/') && temp.size() + name.size() <= 64 ? temp : QByteArrayLiteral("/tmp");
    const QByteArray own = base + name;
    // Made here, it is this user's; the mode is set whatever the umask. One
    // found is taken only as it is: another user may have made it.
    if (::mkdir(own.constData(), 0700) == 0)
        ::chmod(own.constData(), 0700);
    return private_folder(own, uid) ? own : QByteArray();
}

QByteArray channel_socket_path(const QByteArray &folder, const QString &key)
{
    return folder + '/' + key.toLatin1();
}

QByteArray channel_lock_path(const QByteArray &folder, const QString &key)
{
    return channel_socket_path(folder, key) + ".lock";
}

#endif

SingleInstance::SingleInstance(ChannelLimits limits) : limits(limits), key(key_of_current_folder())
{
#ifdef Q_OS_WIN
    // Pipe names are seen from every session: the session goes into the name.
    channel_name = key + QStringLiteral("-s") + QString::number(session_id());
#else
    const QByteArray folder = private_channel_folder(qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"), uint(::geteuid()));
    if (!folder.isEmpty()) {
        channel_name = QFile::decodeName(channel_socket_path(folder, key));
        lock_path = channel_lock_path(folder, key);
    }
#endif
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    if (mutex)
        ::CloseHandle(static_cast<HANDLE>(mutex));
#else
    if (lock_fd >= 0)
        ::close(lock_fd);
#endif
}

SingleInstance::Trouble SingleInstance::trouble() const
{
    return problem;
}

QString SingleInstance::channel() const
{
    return channel_name;
}

bool SingleInstance::another_copy_runs()
{
    if (channel_name.isEmpty()) {
        problem = Trouble::NoPrivateFolder;
        return false;
    }
    const QDeadlineTimer deadline(find_copy_ms);
    for (;;) {
        if (take_guard())
            return false;
        if (ask_running_copy())
            return true;
        if (problem == Trouble::TakenByAnotherUser)
            return false;
        // The copy that holds the guard is starting, or just ended.
        if (deadline.hasExpired()) {
            problem = Trouble::NoAnswer;
            return false;
        }
        QThread::msleep(50);
    }
}

// The guard: on Linux a lock on a file in the private folder, on Windows a
// mutex in the session's namespace that only this user may open. Both go
// with their process. True when this copy runs: the guard is its own, or it
// cannot be had (trouble() says why).
bool SingleInstance::take_guard()
{
#ifdef Q_OS_WIN
    if (!mutex) {
        // Only this user's account may open it.
        const QString descriptor = QStringLiteral("D:P(A;;GA;;;%1)").arg(own_sid_text());
        PSECURITY_DESCRIPTOR security = nullptr;
        if (own_sid().isEmpty() ||
            !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                reinterpret_cast<const wchar_t *>(descriptor.utf16()), SDDL_REVISION_1, &security, nullptr)) {
            problem = Trouble::CannotListen;
            return true;
        }
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), security, FALSE};
        HANDLE handle = ::CreateMutexW(&attributes, FALSE,
                                       reinterpret_cast<const wchar_t *>((QStringLiteral("Local\\") + key).utf16()));
        const DWORD error = ::GetLastError();
        ::LocalFree(security);
        if (!handle) {
            // Made by another user, whose mutex this one may not open.
            problem = error == ERROR_ACCESS_DENIED ? Trouble::TakenByAnotherUser : Trouble::CannotListen;
            return true;
        }
        if (error == ERROR_ALREADY_EXISTS) {
            ::CloseHandle(handle);
            return false;
        }
        mutex = handle;
    }
#else
    if (lock_fd < 0) {
        lock_fd = ::open(lock_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock_fd < 0) {
            problem = Trouble::CannotListen;
            return true;
        }
    }
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false; // another copy of this user holds it
        problem = Trouble::CannotListen;
        return true;
    }
#endif
    if (!listen())
        problem = Trouble::CannotListen;
    return true;
}

bool SingleInstance::listen()
{
    if (!server) {
        server = new QLocalServer(this);
#ifdef Q_OS_WIN
        server->setSocketOptions(QLocalServer::UserAccessOption);
#endif
        server->setMaxPendingConnections(limits.max_connections);
        connect(server, &QLocalServer::newConnection, this, &SingleInstance::take_connections);
        // Qt closes the server when an accept fails (no file descriptor
        // left, say); it is opened again.
        listen_check = new QTimer(this);
        listen_check->setInterval(limits.listen_check_ms);
        connect(listen_check, &QTimer::timeout, this, &SingleInstance::keep_listening);
        listen_check->start();
    }
#ifndef Q_OS_WIN
    // A socket left by a copy that crashed: the lock is this copy's now.
    QLocalServer::removeServer(channel_name);
#endif
    return server->listen(channel_name);
}

void SingleInstance::keep_listening()
{
    if (!server->isListening())
        listen();
}

bool SingleInstance::ask_running_copy()
{
    QLocalSocket socket;
    socket.connectToServer(channel_name);
    if (!socket.waitForConnected(1000))
        return false;
    // Never a request to a process of another user, who may have made the
    // name first.
    if (!peer_is_this_user(socket, false)) {
        problem = Trouble::TakenByAnotherUser;
        return false;
    }
    socket.write(request);
    socket.waitForBytesWritten(1000);
    // The answer tells that the request was taken; a copy that is still
    // starting may take a while. Without it the copy runs all the same.
    const QDeadlineTimer deadline(answer_ms);
    while (socket.bytesAvailable() < answer.size() && !deadline.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 500)));
    return true;
}

// Each connection gets request_ms for its one line; another user's, and any
// beyond max_connections, are closed at once.
void SingleInstance::take_connections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        if (connections.size() >= limits.max_connections || !peer_is_this_user(*socket, true)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connections.append(socket);
        // Never more than a request's worth in memory.
        socket->setReadBufferSize(limits.max_request_bytes + 1);
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket] { drop(socket); });
        timer->start(limits.request_ms);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_request(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        read_request(socket);
    }
}

void SingleInstance::read_request(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > limits.max_request_bytes)
            drop(socket);
        return;
    }
    if (socket->readLine(limits.max_request_bytes + 1) != request) {
        drop(socket);
        return;
    }
    connections.removeOne(socket);
    disconnect(socket, nullptr, this, nullptr);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(answer);
    // The answer is written before the connection closes.
    socket->disconnectFromServer();
    if (handler)
        handler();
    else
        ++waiting_requests;
}

// A connection that asked nothing in time, too much, or hung up.
void SingleInstance::drop(QLocalSocket *socket)
{
    if (!connections.removeOne(socket))
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::serve(std::function<void()> show_settings)
{
    handler = std::move(show_settings);
    for (; waiting_requests > 0; --waiting_requests)
        QTimer::singleShot(0, this, [this] { handler(); });
}

// Another start in this folder: the running copy shows its settings page (or
// the page the window is on, as the tray's "设置" would).
void Vorlix2::show_settings_for_another_start()
{
    write_log(QStringLiteral("INFO"), QStringLiteral("另一次启动请求显示设置页面"));
    settings_action->trigger();
}

void Vorlix2::report_unguarded_start(int code)
{
    report_failure(tr("无法确保此文件夹中只运行一份程序，本次照常运行<br>错误代码：") + QString::number(code),
                   QStringLiteral("无法确保此文件夹中只运行一份程序，本次照常运行，错误代码：") +
                       QString::number(code));
}
