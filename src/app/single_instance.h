// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// How much the channel takes from a later start. A request is one line of
// at most max_request_bytes, complete within request_ms of the connection;
// at most max_connections are open at once; a server that Qt closed (after
// a failed accept) is opened again within listen_check_ms.
struct ChannelLimits
{
    int max_request_bytes = 64;
    int request_ms = 3000;
    int max_connections = 8;
    int listen_check_ms = 2000;
};

// One running copy of the program per working folder and user. The first
// copy started in a folder answers the later ones: a later start asks it to
// show its settings page and ends without touching a file. Started in
// another folder, a copy runs on its own. The guard dies with its process,
// so a copy that crashed never blocks a start, and only the same user can
// take it or reach the channel:
// - Linux: a lock file and a socket in the user's private runtime folder
//   ($XDG_RUNTIME_DIR when it is a folder of this user's alone, mode 0700,
//   else "vorlix-<uid>" of that kind in $TMPDIR or /tmp, made when missing);
//   the peer's user is checked on both ends.
// - Windows: a named mutex in the session's own namespace and a named pipe
//   whose name holds the session, which only the user's own account may
//   open; each end checks that the process at the other runs as this user.
class SingleInstance : public QObject
{
public:
    // Why this copy runs without the guard; it says so (an ERROR line and a
    // box, Vorlix2::report_unguarded_start). The numbers are the error codes.
    enum class Trouble {
        None = 0,
        NoPrivateFolder = 1,    // Linux: no folder of this user's alone for the channel
        TakenByAnotherUser = 2, // the name is held or served by another user's process
        NoAnswer = 3,           // the copy holding the guard never answered
        CannotListen = 4,       // the guard is ours, but the channel could not be opened
    };

    explicit SingleInstance(ChannelLimits limits = ChannelLimits());
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Whether a copy runs in this folder already; it has then been asked to
    // show its settings page. Otherwise this copy answers the later starts
    // from now on (what they ask waits for serve), or runs unguarded and
    // trouble() says why.
    bool another_copy_runs();

    // Each request of a later start runs `show_settings`; those that came in
    // before this call run at once.
    void serve(std::function<void()> show_settings);

    Trouble trouble() const;

    // The channel's full name (the socket's path on Linux, the pipe's name on
    // Windows); empty before another_copy_runs or without a private folder.
    QString channel() const;

private:
    bool ask_running_copy();
    bool take_guard();
    bool listen();
    void keep_listening();
    void take_connections();
    void read_request(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    ChannelLimits limits;
    QString key;
    QString channel_name;
    Trouble problem = Trouble::None;
    QLocalServer *server = nullptr;
    QTimer *listen_check = nullptr;
    QList<QLocalSocket *> connections;
    std::function<void()> handler;
    int waiting_requests = 0;
#ifdef Q_OS_WIN
    void *mutex = nullptr;
#else
    QByteArray lock_path;
    int lock_fd = -1;
#endif
};

// The name that the copies started in one folder share: the folder's
// canonical path (as the system spells it) and the user, hashed.
QString instance_key(const QByteArray &canonical_folder, const QByteArray &user);

#ifndef Q_OS_WIN
// Linux: the folder for the channel of user `uid`: `runtime` ($XDG_RUNTIME_DIR)
// when it is a folder (no link) owned by the user with mode 0700, else
// "<temp>/vorlix-<uid>" ($TMPDIR, or /tmp when that is unset or too long for
// a socket's path), made with mode 0700 when missing and taken only when it
// is such a folder too. Empty when neither is.
QByteArray private_channel_folder(const QByteArray &runtime, const QByteArray &temp, uint uid);

// The socket's and the lock file's paths in that folder.
QByteArray channel_socket_path(const QByteArray &folder, const QString &key);
QByteArray channel_lock_path(const QByteArray &folder, const QString &key);
#endif
