// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's version as the build gives it, e.g. "1.2.3-Beta.4": the
// project's version and its pre-release mark, both set once in the top-level
// CMakeLists.txt (app/version.cpp.in is filled in from them).
QString program_version();

// The license the program is shared under, as SPDX names it.
inline QString program_license()
{
    return QStringLiteral("GPL-3.0-or-later");
}
