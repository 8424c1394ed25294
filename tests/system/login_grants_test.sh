#!/usr/bin/env bash
# The first login user of a server that scripts/db makes works in the
# Habitrack database and manages the office's users, and is no server
# administrator; a server made when that user held every privilege loses
# that grant at its next start. Runs a throwaway server of its own.
#
#   login_grants_test.sh <repository> <scratch folder>
set -euo pipefail

ROOT="$1"
export HT_DB_DIR="$2"
export HT_DB_SCHEMA=1 HT_DB_TEST=1
export HT_DB_SOCKET="/tmp/ht-grants-$(id -u)-$$.sock"
source "$ROOT/scripts/lib/test-server.sh"
rm -rf "$HT_DB_DIR"
mkdir -p "$HT_DB_DIR"
export HT_DB_PORT="$(pick_port)"
trap '"$ROOT/scripts/db" stop; rm -rf "$HT_DB_DIR"' EXIT

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
admin() { "$ROOT/scripts/db" sql -N -B "$@"; }
login_password() { sed -n 's/^password: //p' "$HT_DB_DIR/login.txt"; }
# Runs statements as the login user; prints the server's answer.
as_login() { mariadb --no-defaults --socket="$HT_DB_SOCKET" -uhabitrack -p"$(login_password)" -N -B "$@" 2>&1; }

# The grants of both accounts of the login user, one line each, sorted.
grants() {
  for host in localhost 127.0.0.1; do
    admin -e "SHOW GRANTS FOR 'habitrack'@'$host'" | sed -e 's/ IDENTIFIED BY PASSWORD .*WITH/ WITH/' \
      -e "s/ IDENTIFIED BY PASSWORD '[^']*'//"
  done | LC_ALL=C sort
}
expected="$(LC_ALL=C sort <<'TXT'
GRANT CREATE USER ON *.* TO `habitrack`@`localhost` WITH GRANT OPTION
GRANT CREATE USER ON *.* TO `habitrack`@`127.0.0.1` WITH GRANT OPTION
GRANT ALL PRIVILEGES ON `habitrack`.* TO `habitrack`@`localhost` WITH GRANT OPTION
GRANT ALL PRIVILEGES ON `habitrack`.* TO `habitrack`@`127.0.0.1` WITH GRANT OPTION
TXT
)"

check_grants() {
  local when="$1" actual
  actual="$(grants)"
  [ "$actual" = "$expected" ] || fail "$when: the login user's grants are
$actual
expected
$expected"
}

# What the users-and-permissions screens do, and what the login may not do.
check_login_can_manage_users() {
  local when="$1" out
  out="$(as_login Habitrack -e "CREATE USER 'ht_clerk'@'%' IDENTIFIED BY 'Clerk-pass-1';
GRANT INSERT, DELETE, SELECT, UPDATE, CREATE TEMPORARY TABLES ON Habitrack.* TO 'ht_clerk'@'%';
REVOKE GRANT OPTION ON Habitrack.* FROM ht_clerk;
GRANT ALL PRIVILEGES ON Habitrack.* TO 'ht_clerk'@'%' WITH GRANT OPTION;
GRANT CREATE USER ON *.* TO 'ht_clerk'@'%' WITH GRANT OPTION;
SELECT COUNT(*) FROM permissions WHERE UserName = 'habitrack';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM ht_clerk;
DROP USER ht_clerk;")" || fail "$when: the login user cannot manage a user: $out"
  [ "$out" = 599 ] || fail "$when: the login user does not read its rights: $out"
  for statement in "CREATE DATABASE ht_other" "SELECT LOAD_FILE('/etc/hostname')" "SELECT COUNT(*) FROM mysql.db" \
                   "GRANT ALL ON *.* TO 'habitrack'@'localhost'"; do
    out="$(as_login -e "$statement" || true)"
    case "$out" in
      *ERROR*|NULL) ;;
      *) fail "$when: the login user may run: $statement ($out)" ;;
    esac
  done
}

"$ROOT/scripts/db" start >/dev/null
check_grants "a new server"
check_login_can_manage_users "a new server"

# A server made before: the login user held every privilege on every database.
for host in localhost 127.0.0.1; do
  admin -e "GRANT ALL PRIVILEGES ON *.* TO 'habitrack'@'$host' WITH GRANT OPTION"
done
"$ROOT/scripts/db" stop
"$ROOT/scripts/db" start >/dev/null
check_grants "a server made before, started again"
check_login_can_manage_users "a server made before, started again"

[ "$failures" -eq 0 ] && echo "login grants: as expected"
exit $((failures > 0))
