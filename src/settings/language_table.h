// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
// The built-in language table: codes in table order and, parallel to them, each language's name for itself.
QStringList builtin_language_codes();
QStringList builtin_language_names();
