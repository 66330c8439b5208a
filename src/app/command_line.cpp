// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cstdio>

#include "app/version.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Answers a request for help or the version on standard output and tells the caller whether to go
// on. The arguments become a request, the request a text, and the success of writing it the exit
// code. An empty result means that the program should run, which differs from 0, an answer that
// was printed in full. The first help or version argument decides, and unknown arguments are
// passed over.
CommandLineRequest command_line_request(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // What follows "--" is not read as an option: "-- --help" runs the program, while
        // "--version --help" prints the version.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return CommandLineRequest::Help;
        if (argument == QLatin1String("--version"))
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Run;
}

QString help_text()
{
    QString text = QStringLiteral("Usage: vorlix [--help | --version]\n"
                                  "\n"
                                  "Vorlix counts down to one date, such as an exam: a small bar at the top of\n"
                                  "the screen shows the time left, and at the listed times of day a reminder\n"
                                  "covers the screen. Everything is set on its settings page, which the tray\n"
                                  "icon opens; it takes no options of its own.\n"
                                  "\n"
                                  "It keeps config.ini, timelist and Vorlix.log in the folder it is started in,\n"
                                  "and finds its translations in lang/ and its sounds in sound/ there.\n");
#ifdef Q_OS_WIN
    text += QStringLiteral("Started from its shortcut or from Explorer, that is the folder of vorlix.exe.\n");
#else
    text += QStringLiteral("The vorlix command of the installed package starts it in\n"
                           "${XDG_DATA_HOME:-~/.local/share}/vorlix.\n");
#endif
    text += QStringLiteral("\n"
                           "  -h, --help     print this help and end\n"
                           "      --version  print the version and the license and end\n");
#ifndef Q_OS_WIN
    text += QStringLiteral("\nSee vorlix(1) and /usr/share/doc/vorlix.\n");
#endif
    return text;
}

QString version_text()
{
    return QStringLiteral("Vorlix %1\n"
                          "License %2: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(program_version(), program_license());
}

namespace {

#ifdef Q_OS_WIN
// A program of the Windows GUI subsystem starts without a console: typed at a
// prompt, it writes into the prompt's console; sent to a file or a pipe, it
// writes there.
void reach_console()
{
    // A handle that is already there, such as a file or a pipe, is kept; attaching to the console
    // would take the output away from it.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        return;
    // Started from Explorer there is no console, and the answer is lost.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Attaching alone does not connect the C library's stdout, so it is reopened on the
        // console's screen.
        FILE *console = std::freopen("CONOUT$", "w", stdout);
        Q_UNUSED(console)
    }
}
#endif

} // namespace

std::optional<int> answer_command_line(int argc, char **argv)
{
    QStringList arguments;
    // Starts at 1, since argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineRequest request = command_line_request(arguments);
    // Leaves before the console is touched, so an ordinary start does not attach to the prompt it
    // came from.
    if (request == CommandLineRequest::Run)
        return std::nullopt;
#ifdef Q_OS_WIN
    // Has to come before the first write, which would otherwise go to a stdout without a console.
    reach_console();
#endif
    // Converted to the system's local encoding, as the arguments were converted from it.
    const QByteArray text = (request == CommandLineRequest::Help ? help_text() : version_text()).toLocal8Bit();
    // A short count is an error, but a full count only says that the bytes reached the buffer. The
    // flush below may be the first to meet a full disk, so both must succeed for exit code 0.
    const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size());
    // A closed or full output is a failure, as for any command that prints.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}
