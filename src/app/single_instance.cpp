#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include "app/vorlix2.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

const QByteArray request = QByteArrayLiteral("settings\n");
const QByteArray answer = QByteArrayLiteral("ok\n");

// A copy that has just taken the guard may not listen yet: a later start
// tries this long before it runs on its own.
constexpr int find_copy_ms = 3000;
// A copy still building its windows answers once its event loop runs.
constexpr int answer_ms = 10000;

QString key_of_current_folder()
{
#ifdef Q_OS_WIN
    // File names on Windows are the same in any case.
    const QByteArray folder = QFileInfo(QDir::currentPath()).canonicalFilePath().toLower().toUtf8();
    return instance_key(folder, qEnvironmentVariable("USERNAME").toLower().toUtf8());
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

void set_socket_options(QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#else
    Q_UNUSED(socket);
#endif
}

// Whether the copy at the other end runs as this user (Linux: the abstract
// socket's name is open to every user, who could take it first).
bool peer_is_this_user(const QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true;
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

SingleInstance::SingleInstance() : key(key_of_current_folder()) {}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    if (mutex)
        ::CloseHandle(static_cast<HANDLE>(mutex));
#endif
}

bool SingleInstance::another_copy_runs()
{
    const QDeadlineTimer deadline(find_copy_ms);
    for (;;) {
        if (take_guard())
            return false;
        if (ask_running_copy())
            return true;
        // The copy that holds the guard is starting, or just ended.
        if (deadline.hasExpired())
            return false; // it does not answer: run rather than not at all
        QThread::msleep(50);
    }
}

// The guard is the folder's name itself: on Linux the abstract socket, which
// only one process can hold and which goes with it; on Windows a named mutex
// (a pipe's name can be served by several processes at once).
bool SingleInstance::take_guard()
{
#ifdef Q_OS_WIN
    if (!mutex) {
        HANDLE handle = ::CreateMutexW(nullptr, FALSE,
                                       reinterpret_cast<const wchar_t *>((QStringLiteral("Local\\") + key).utf16()));
        if (!handle)
            return true; // no guard to be had: this copy runs
        if (::GetLastError() == ERROR_ALREADY_EXISTS) {
            ::CloseHandle(handle);
            return false;
        }
        mutex = handle;
    }
#endif
    if (!server) {
        server = new QLocalServer(this);
#ifdef Q_OS_LINUX
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
        server->setSocketOptions(QLocalServer::UserAccessOption);
#endif
    }
    if (server->listen(key)) {
        connect(server, &QLocalServer::newConnection, this, &SingleInstance::take_request);
        return true;
    }
#ifdef Q_OS_WIN
    return true; // the mutex is ours: no other copy, even without the pipe
#else
    // Taken by a running copy; anything else (no sockets here) leaves the
    // folder unguarded rather than the program unstarted.
    return server->serverError() != QAbstractSocket::AddressInUseError;
#endif
}

bool SingleInstance::ask_running_copy()
{
    QLocalSocket socket;
    set_socket_options(socket);
    socket.connectToServer(key);
    if (!socket.waitForConnected(1000) || !peer_is_this_user(socket))
        return false;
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

void SingleInstance::take_request()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            socket->write(answer);
            socket->flush();
            socket->disconnectFromServer();
            if (line != request)
                return;
            if (handler)
                handler();
            else
                ++waiting_requests;
        });
    }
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
