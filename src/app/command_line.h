// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line, looked at before anything else: --help and --version are
// answered and the process ends before it reads or writes a file. Every other
// argument goes to the application object, which ignores what it does not know.
enum class CommandLineRequest { Run, Help, Version };

// What `arguments` (argv[1] on) ask for: the first of "--help" (or "-h") and
// "--version" wins; none after "--" counts.
CommandLineRequest command_line_request(const QStringList &arguments);

QString help_text();
QString version_text();

// The answer to --help or --version written to standard output, and the exit
// code; nothing for an ordinary start. Needs no application object.
std::optional<int> answer_command_line(int argc, char **argv);
