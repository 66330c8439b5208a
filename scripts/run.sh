#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts the program. It runs in build/run, which holds
# its "lang/" and "sound/" folders and where it keeps "config.ini",
# "timelist" and "Vorlix.log".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
cd build/run
exec ../vorlix
