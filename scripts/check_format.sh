#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every tracked source file names its license in an SPDX line,
# and that every tracked C++ file is formatted as .clang-format says (skipped,
# with a message, where clang-format is not installed).
set -euo pipefail
cd "$(dirname "$0")/.."

# The line sits in the first two lines (after a #! line where there is one).
unlicensed=()
while IFS= read -r f; do
    head -n 2 -- "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || unlicensed+=("$f")
done < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.rc' '*.in' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' '*.nsi' '*.nsh' \
    packaging/linux/vorlix-launcher | grep -v '\.xml\.in$')
if ((${#unlicensed[@]})); then
    printf 'check_format: no SPDX line in its first two lines: %s\n' "${unlicensed[@]}" >&2
    echo "check_format: begin each new file with the line the others have (\"SPDX-License-Identifier: GPL-3.0-or-later\")" >&2
    exit 1
fi

if ! command -v clang-format >/dev/null 2>&1; then
    echo "check_format: clang-format not found, formatting not checked (scripts/setup.sh installs it)"
    exit 0
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if ((${#files[@]} == 0)); then
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check_format: the files above differ from .clang-format; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi
echo "check_format: ${#files[@]} files formatted as .clang-format says"
