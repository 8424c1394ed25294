#!/usr/bin/env bash
# The program as a new user meets it: a database made by the steps scripts/run
# takes (scripts/install-database) on the test server, then the real program,
# headless, worked by the system driver (system_driver.cpp) through the
# landlord's month from the login to the exit, and started again to find it
# all there. Passes when the program ends by itself both times and the driver
# found nothing wrong.
#
#   first_run_test.sh <repository> <program> <driver> <module files, "," between> <scratch folder>
#
# Needs the test server of scripts/test (HT_DB_DIR, HT_DB_SOCKET, HT_DB_PORT).
set -euo pipefail

ROOT="$1" PROGRAM="$2" DRIVER="$3" MODULES="$4" SCRATCH="$5"
: "${HT_DB_DIR:?run through scripts/test}"

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/home"

# A new installation's database and first login user, made as for the user's own server.
"$ROOT/scripts/db" sql -e "DROP DATABASE IF EXISTS Habitrack;
  DROP USER IF EXISTS 'habitrack'@'localhost', 'habitrack'@'127.0.0.1'"
HT_LOGIN_FILE="$SCRATCH/login.txt" "$ROOT/scripts/install-database" >/dev/null

# The user's own folders, as on a machine where Habitrack never ran.
export HOME="$SCRATCH/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A temporary folder of the run's own, beside the home and not above it: the
# program never suggests keeping a file in its temporary folder, and that check
# must mean the same wherever the checkout lies (under /tmp too).
export TMPDIR="$SCRATCH/tmp"
mkdir -p "$TMPDIR" && chmod 700 "$TMPDIR"
# "This Computer" reaches the server through its socket, as scripts/run sets it.
export MYSQL_UNIX_PORT="$HT_DB_SOCKET"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# As on a machine without a printer: prints go into the PDF files the steps choose.
export HT_NO_PRINTER=1
export HT_TEST_DRIVER="$DRIVER" HT_SYSTEM_MODULES="$MODULES"
# A picture of each step, kept with the run unless a folder is named.
export HT_SCREENSHOTS="${HT_SCREENSHOTS:-$SCRATCH/screenshots}"
export HT_SYSTEM_USER="$(sed -n 's/^user: //p' "$SCRATCH/login.txt")"
export HT_SYSTEM_PASSWORD="$(sed -n 's/^password: //p' "$SCRATCH/login.txt")"

# One start of the program as the user starts it; the driver's outcome for `phase`.
run_phase() {
  local phase="$1" status=0
  export HT_SYSTEM_PHASE="$phase" HT_SYSTEM_RESULT="$SCRATCH/result_$phase.txt"
  rm -f "$HT_SYSTEM_RESULT"
  timeout --kill-after=10 420 "$PROGRAM" || status=$?
  if [ ! -f "$HT_SYSTEM_RESULT" ]; then
    echo "FAILED ($phase): the program ended (status $status) before the driver was done" >&2
    return 1
  fi
  if [ "$(cat "$HT_SYSTEM_RESULT")" != passed ]; then
    echo "FAILED ($phase):" >&2
    cat "$HT_SYSTEM_RESULT" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "FAILED ($phase): the program ended with status $status" >&2
    return 1
  fi
}

# The month, then a restart that finds everything there.
run_phase month
run_phase restart
echo "the landlord's month went as a user expects, and it was all there after a restart"
