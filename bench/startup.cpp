// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up driver: starts two programs alternately in the current directory,
// each with "--exit-when-exposed", and times every run from just before the
// fork to the moment the program reports its window exposed (both clocks are
// CLOCK_MONOTONIC). One warm-up run of each is discarded.
//
//   bench_startup RUNS PROGRAM_A PROGRAM_B
//
// Prints "a_ms=<median> b_ms=<median>" on stdout, with the medians of the CPU time
// (user + system) each process used from start to exit, and every run on stderr.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

long long monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Run
{
    double wall_ms = -1; // fork to "exposed"
    double cpu_ms = -1;  // user + system time of the whole process, start to exit
};

double cpu_ms_of(const rusage &usage)
{
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

Run run_once(const char *program)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const long long started = monotonic_ns();
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program, program, "--exit-when-exposed", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    long long exposed = -1;
    const long long deadline = started + 30LL * 1000000000;
    while (exposed < 0 && monotonic_ns() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        const size_t at = out.find("exposed ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos)
            exposed = std::atoll(out.c_str() + at + 8);
    }
    close(fds[0]);
    // The program quits by itself once it has reported; give it a moment.
    int status = 0;
    rusage usage{};
    Run run;
    if (exposed >= 0)
        run.wall_ms = (exposed - started) / 1e6;
    for (int i = 0; i < 100; ++i) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            run.cpu_ms = cpu_ms_of(usage);
            return run;
        }
        usleep(20000);
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    run.cpu_ms = cpu_ms_of(usage);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0)
        return -1;
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM_A PROGRAM_B\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    run_once(argv[2]);
    run_once(argv[3]);
    std::vector<double> a, b, a_cpu, b_cpu;
    for (int i = 0; i < runs; ++i) {
        const Run ra = run_once(argv[2]);
        const Run rb = run_once(argv[3]);
        std::fprintf(stderr, "run %2d: a %.1f ms (cpu %.1f ms), b %.1f ms (cpu %.1f ms)\n", i + 1, ra.wall_ms,
                     ra.cpu_ms, rb.wall_ms, rb.cpu_ms);
        if (ra.wall_ms < 0 || rb.wall_ms < 0) {
            std::fprintf(stderr, "a program did not report an exposed window\n");
            return 1;
        }
        a.push_back(ra.wall_ms);
        b.push_back(rb.wall_ms);
        a_cpu.push_back(ra.cpu_ms);
        b_cpu.push_back(rb.cpu_ms);
    }
    std::printf("a_ms=%.1f b_ms=%.1f a_cpu_ms=%.1f b_cpu_ms=%.1f\n", median(a), median(b), median(a_cpu),
                median(b_cpu));
    return 0;
}
