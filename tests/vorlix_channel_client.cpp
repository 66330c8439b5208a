// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of tst_two_processes: a client of the single-copy channel that does
// what a well-behaved later start never does, so that the running copy's
// limits can be watched from another process (and as another user). Prints
// one line with what happened and exits 0; 2 on wrong arguments.
//
//   vorlix_channel_client <socket path> send <text>     sends the text (\n for a line end), prints
//                                                       "answer <what came back>" once the server closed
//                                                       the connection, "still open after 10 s", or
//                                                       "refused <errno text>"
//   vorlix_channel_client <socket path> flood <MiB>     sends that much without a line end, prints
//                                                       "closed after <bytes>" or "took all"
//   vorlix_channel_client <socket path> serve <seconds>  listens there (mode 0777) for that long, prints
//                                                       "listening", then "got <what came in>"
//   vorlix_channel_client <socket path> idle <count> <seconds>
//                                                       opens that many connections, sends nothing, and
//                                                       prints "open <n> closed <m>" after that long

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

int connect_to(const char *path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Whether the other end closed the connection.
bool closed_by_peer(int fd, int wait_ms)
{
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, wait_ms) <= 0)
        return false;
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

std::string unescaped(const char *text)
{
    std::string out;
    for (const char *c = text; *c; ++c) {
        if (c[0] == '\\' && c[1] == 'n') {
            out += '\n';
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    ::signal(SIGPIPE, SIG_IGN);
    const char *path = argv[1];
    const std::string mode = argv[2];
    if (mode == "send") {
        const int fd = connect_to(path);
        if (fd < 0) {
            std::printf("refused %s\n", std::strerror(errno));
            return 0;
        }
        // A server that closes first makes the send fail: that is its answer too.
        const std::string text = unescaped(argv[3]);
        if (!text.empty())
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[256];
        pollfd entry{fd, POLLIN, 0};
        bool closed = false;
        while (::poll(&entry, 1, 10000) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            answer.append(buffer, size_t(n));
        }
        if (!closed) {
            std::printf("still open after 10 s\n");
            return 0;
        }
        std::string shown;
        for (const char c : answer.substr(0, 16))
            shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("answer %s\n", shown.empty() ? "(none)" : shown.c_str());
        return 0;
    }
    if (mode == "flood") {
        const int fd = connect_to(path);
        if (fd < 0) {
            std::printf("refused %s\n", std::strerror(errno));
            return 0;
        }
        const long long total = std::atoll(argv[3]) * 1024 * 1024;
        const std::vector<char> chunk(65536, 'x');
        long long sent = 0;
        while (sent < total) {
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                break;
            sent += n;
        }
        if (sent < total)
            std::printf("closed after %lld\n", sent);
        else
            std::printf("took all\n");
        return 0;
    }
    if (mode == "serve") {
        // Listens at the path for that long (as a process of another user
        // that took the channel's name would) and tells what came in.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::strlen(path) >= sizeof address.sun_path)
            return 2;
        std::strcpy(address.sun_path, path);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::chmod(path, 0777) != 0 || ::listen(server, 16) != 0) {
            std::printf("cannot listen: %s\n", std::strerror(errno));
            return 0;
        }
        std::printf("listening\n");
        std::fflush(stdout);
        std::string got;
        timespec start;
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long left_ms = std::atol(argv[3]) * 1000 - (now.tv_sec - start.tv_sec) * 1000 -
                                 (now.tv_nsec - start.tv_nsec) / 1000000;
            pollfd entry{server, POLLIN, 0};
            if (left_ms <= 0 || ::poll(&entry, 1, int(left_ms)) <= 0)
                break;
            const int client = ::accept(server, nullptr, nullptr);
            if (client < 0)
                continue;
            pollfd data{client, POLLIN, 0};
            char buffer[256];
            while (::poll(&data, 1, 1000) > 0) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                got.append(buffer, size_t(n));
            }
            ::close(client);
        }
        std::printf("got %s\n", got.empty() ? "(nothing)" : got.c_str());
        return 0;
    }
    if (mode == "idle" && argc >= 5) {
        const int count = std::atoi(argv[3]);
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) {
            const int fd = connect_to(path);
            if (fd < 0)
                break;
            fds.push_back(fd);
        }
        const timespec pause{std::atoi(argv[4]), 0};
        ::nanosleep(&pause, nullptr);
        int closed = 0;
        for (const int fd : fds)
            if (closed_by_peer(fd, 0))
                ++closed;
        std::printf("open %d closed %d\n", int(fds.size()), closed);
        return 0;
    }
    return 2;
}
