#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One running copy of the program per working folder. The first copy started
// in a folder answers the later ones: a later start asks it to show its
// settings page and ends without touching a file. Started in another folder,
// a copy runs on its own. The guard dies with its process (an abstract local
// socket on Linux, a named mutex on Windows), so a copy that crashed never
// blocks a start.
class SingleInstance : public QObject
{
public:
    SingleInstance(); // for the current working folder
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Whether a copy runs in this folder already; it has then been asked to
    // show its settings page. Otherwise this copy answers the later starts
    // from now on (what they ask waits for serve).
    bool another_copy_runs();

    // Each request of a later start runs `show_settings`; those that came in
    // before this call run at once.
    void serve(std::function<void()> show_settings);

private:
    bool ask_running_copy();
    bool take_guard();
    void take_request();

    QString key;
    QLocalServer *server = nullptr;
    std::function<void()> handler;
    int waiting_requests = 0;
#ifdef Q_OS_WIN
    void *mutex = nullptr;
#endif
};

// The name that the copies started in one folder share: the folder's
// canonical path (as the system spells it) and the user, hashed.
QString instance_key(const QByteArray &canonical_folder, const QByteArray &user);
