# Sourced by scripts/test and scripts/bench: starts a private MariaDB server
# (scripts/db) for one build folder and stops it when the calling script exits.
#
#   start_test_server <data folder>
#
# Needs ROOT (the repository). Exports what scripts/db and the test support
# read: HT_DB_DIR, HT_DB_SCHEMA, HT_DB_TEST, HT_DB_SOCKET, HT_DB_PORT, HT_DB_TLS_DIR,
# HT_TEST_DB_PORT, HT_TEST_DB_CNF, HT_TEST_DB_CA and HT_TEST_DB_OTHER_CA. The
# server keeps its port between runs while it stays up.
#
# The server offers TLS with a certificate for 127.0.0.1 and localhost, issued
# by a certificate authority of its own (HT_TEST_DB_CA); HT_TEST_DB_OTHER_CA is
# an authority that issued nothing the server shows.

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Certificates made once per data folder, kept while the server may run with them.
make_test_certificates() {
  local dir="$1"
  [ -s "$dir/server.pem" ] && [ -s "$dir/other-ca.pem" ] && return 0
  mkdir -p "$dir"
  (
    cd "$dir"
    umask 077
    local key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    openssl req -x509 "${key[@]}" -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Habitrack test authority"
    openssl req -x509 "${key[@]}" -keyout other-ca.key -out other-ca.pem -days 3650 -subj "/CN=Another authority"
    openssl req "${key[@]}" -keyout server.key -out server.csr -subj "/CN=127.0.0.1"
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' > server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
      -extfile server.ext -out server.pem
    chmod 644 ca.pem other-ca.pem server.pem
  ) >/dev/null 2>&1 || { echo "$(basename "$0"): cannot make the test server's certificates" >&2; exit 1; }
}

# A free port below the range the kernel hands out to outgoing connections:
# a port from that range, free when picked, can be taken by a connection
# (one node reaching another) before the server that was to listen on it binds it.
pick_port() {
  local p low=0 top=40000
  read -r low _ < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [ "${low:-0}" -gt 21000 ] 2>/dev/null && top="$low"
  for _ in $(seq 1 100); do
    p=$(( 20000 + RANDOM % (top - 20000) ))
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
  export HT_DB_TLS_DIR="$HT_DB_DIR/tls"
  make_test_certificates "$HT_DB_TLS_DIR"
  if "$ROOT/scripts/db" status >/dev/null 2>&1; then
    export HT_DB_PORT="$(sed -n 's/^port=//p' "$HT_DB_DIR/my.cnf")"
  else
    export HT_DB_PORT="$(pick_port)"
  fi
  "$ROOT/scripts/db" start
  trap '"$ROOT/scripts/db" stop' EXIT

  export HT_TEST_DB_PORT="$HT_DB_PORT"
  export HT_TEST_DB_CNF="$HT_DB_DIR/admin.cnf"
  export HT_TEST_DB_CA="$HT_DB_TLS_DIR/ca.pem"
  export HT_TEST_DB_OTHER_CA="$HT_DB_TLS_DIR/other-ca.pem"
}
