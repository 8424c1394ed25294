# Sourced by scripts/test and scripts/bench: starts a private MariaDB server
# (scripts/db) for one build folder and stops it when the calling script exits.
#
#   start_test_server <data folder>
#
# Needs ROOT (the repository). Exports what scripts/db and the test support
# read: HT_DB_DIR, HT_DB_SCHEMA, HT_DB_TEST, HT_DB_SOCKET, HT_DB_PORT, HT_TEST_DB_PORT and
# HT_TEST_DB_CNF. The server keeps its port between runs while it stays up.

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
pick_port() {
  local p
  for _ in $(seq 1 100); do
    p=$(( 20000 + RANDOM % 20000 ))
    port_in_use "$p" || { echo "$p"; return; }
  done
  echo "$(basename "$0"): no free port" >&2; exit 1
}

start_test_server() {
  export HT_DB_DIR="$1"
  export HT_DB_SCHEMA=0
  # A server for tests and benchmarks only: fast, not durable.
  export HT_DB_TEST=1
  mkdir -p "$HT_DB_DIR"
  # Unix sockets have a short path limit.
  export HT_DB_SOCKET="$HT_DB_DIR/mariadb.sock"
  if [ "${#HT_DB_SOCKET}" -gt 100 ]; then
    export HT_DB_SOCKET="/tmp/ht-test-$(id -u)-$(printf %s "$HT_DB_DIR" | sha256sum | cut -c1-12).sock"
  fi
  if "$ROOT/scripts/db" status >/dev/null 2>&1; then
    export HT_DB_PORT="$(sed -n 's/^port=//p' "$HT_DB_DIR/my.cnf")"
  else
    export HT_DB_PORT="$(pick_port)"
  fi
  "$ROOT/scripts/db" start
  trap '"$ROOT/scripts/db" stop' EXIT

  export HT_TEST_DB_PORT="$HT_DB_PORT"
  export HT_TEST_DB_CNF="$HT_DB_DIR/admin.cnf"
}
