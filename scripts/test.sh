#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, checks the formatting, builds and runs every test: the normal
# build, then the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_format.sh

scripts/build.sh build
(cd build && ctest --output-on-failure --parallel 2)

# The packaging checks and the end-to-end run test the installed program and
# the real X session, not memory safety; the sanitizer pass skips them.
scripts/build.sh build-sanitize -DVORLIX_SANITIZE=ON -DVORLIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/ubsan.supp"
(cd build-sanitize && ctest --output-on-failure --parallel 2 -E 'e2e_|install_tree|deb_package|windows_resources')
