# Sourced by scripts/test --cluster and scripts/bench: a private three-node
# MariaDB Galera cluster on loopback ports for one build folder, stopped (by
# its pids) when the calling script exits.
#
#   start_test_cluster <folder>
#
# Each node has its own data folder under <folder>/node<N>, its own client,
# cluster, incremental-transfer and state-transfer ports. Node 1 starts the
# cluster; nodes 2 and 3 join it and get their data by mariadb-backup. Exports
# HT_TEST_CLUSTER_DIR (the nodes' folders), HT_TEST_CLUSTER_LIB (this file, for
# tests that restart a node: restart_cluster_node <folder>/node<N>),
# HT_TEST_CLUSTER_PORTS (the nodes' client ports, comma-separated),
# HT_TEST_CLUSTER_CNF (the administrator's client options, host and port left
# out) and, for node 1 as the test server, what scripts/db and the test
# support read (HT_DB_DIR, HT_DB_PORT, HT_TEST_DB_PORT, HT_TEST_DB_CNF).
# Needs pick_port (scripts/lib/test-server.sh).

cluster_node_pid() {
  local pidfile="$1/started.pid" pid
  [ -f "$pidfile" ] || return 1
  pid="$(cat "$pidfile" 2>/dev/null || true)"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

write_cluster_node_config() {
  local dir="$1" port="$2" gcomm="$3" ist="$4" sst="$5" members="$6" auth="$7"
  mkdir -p "$dir/data" "$dir/tmp"
  cat > "$dir/my.cnf" <<CNF
[mariadbd]
datadir=$dir/data
tmpdir=$dir/tmp
socket=$dir/mariadb.sock
port=$port
bind-address=127.0.0.1
pid-file=$dir/mariadb.pid
log-error=$dir/server.log
lower_case_table_names=1
sql_mode=NO_ENGINE_SUBSTITUTION
explicit_defaults_for_timestamp=OFF
character_set_server=utf8mb4
collation_server=utf8mb4_general_ci
log_bin_trust_function_creators=1
skip-name-resolve
innodb_buffer_pool_size=128M
innodb_log_file_size=64M
innodb_flush_log_at_trx_commit=0
innodb_file_per_table=OFF
max_connections=200
max_allowed_packet=64M
binlog_format=ROW
innodb_autoinc_lock_mode=2
wsrep_on=ON
wsrep_provider=/usr/lib/galera/libgalera_smm.so
wsrep_cluster_name=ht_test
wsrep_cluster_address=gcomm://$members
wsrep_node_address=127.0.0.1:$gcomm
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:$gcomm;ist.recv_addr=127.0.0.1:$ist;gcache.size=64M"
wsrep_sst_receive_address=127.0.0.1:$sst
wsrep_sst_method=mariabackup
wsrep_sst_auth=$auth
[sst]
progress=0
CNF
}

# Waits until the node (process $2) answers and has joined the cluster (wsrep_ready ON).
wait_cluster_node() {
  local dir="$1" pid="$2"
  for _ in $(seq 1 3000); do
    if [ -S "$dir/mariadb.sock" ] \
       && [ "$(mariadb --no-defaults --socket="$dir/mariadb.sock" -uroot -N -B \
                 -e "SELECT VARIABLE_VALUE FROM information_schema.global_status WHERE VARIABLE_NAME='wsrep_ready'" \
                 2>/dev/null)" = "ON" ]; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$(basename "$0"): cluster node $dir did not start; see $dir/server.log" >&2
  tail -20 "$dir/server.log" >&2 || true
  return 1
}

start_cluster_node() {
  local dir="$1"; shift
  rm -f "$dir/mariadb.pid" "$dir/mariadb.sock"
  local user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  nohup mariadbd --defaults-file="$dir/my.cnf" "${user_opt[@]}" "$@" >/dev/null 2>&1 &
  echo $! > "$dir/started.pid"
  wait_cluster_node "$dir" "$!"
}

# Starts a node again that was stopped or killed, and waits until it has
# rejoined. A killed node leaves no position of its own: it first recovers the
# last one committed in its data, so that it catches up by an incremental
# transfer from another node instead of a full copy.
restart_cluster_node() {
  local dir="$1" user_opt=() position
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  rm -f "$dir/recover.log"
  mariadbd --defaults-file="$dir/my.cnf" "${user_opt[@]}" --wsrep-recover --log-error="$dir/recover.log" \
    >/dev/null 2>&1 || true
  position="$(sed -n 's/.*WSREP: Recovered position: *//p' "$dir/recover.log" 2>/dev/null | tail -1)"
  start_cluster_node "$dir" ${position:+"--wsrep-start-position=$position"}
}

stop_test_cluster() {
  local dir="$1" pids=() pid
  for n in 3 2 1; do
    pid="$(cluster_node_pid "$dir/node$n")" && { kill "$pid"; pids+=("$pid"); }
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
}

start_test_cluster() {
  local dir="$1"
  export HT_TEST_CLUSTER_DIR="$dir"
  HT_TEST_CLUSTER_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
  export HT_TEST_CLUSTER_LIB
  stop_test_cluster "$dir"
  # A fresh cluster every run: a node's data outlives no run.
  rm -rf "$dir"
  mkdir -p "$dir"
  # Twelve ports, none of them twice: none of them is bound before the nodes start.
  local picked=() port
  while [ ${#picked[@]} -lt 12 ]; do
    port="$(pick_port)"
    [[ " ${picked[*]} " == *" $port "* ]] || picked+=("$port")
  done
  local ports=("${picked[@]:0:3}") gcomms=("${picked[@]:3:3}") ists=("${picked[@]:6:3}") ssts=("${picked[@]:9:3}")
  local members="" n
  for n in 1 2 3; do
    members+="${members:+,}127.0.0.1:${gcomms[n-1]}"
  done
  local admin_pw; admin_pw="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
  for n in 1 2 3; do
    write_cluster_node_config "$dir/node$n" "${ports[n-1]}" "${gcomms[n-1]}" "${ists[n-1]}" "${ssts[n-1]}" \
      "$members" "ht_admin:$admin_pw"
  done
  mariadb-install-db --defaults-file="$dir/node1/my.cnf" --user="$(id -un)" --auth-root-authentication-method=socket \
    --skip-test-db >"$dir/node1/install.log" 2>&1
  trap 'stop_test_cluster "$HT_TEST_CLUSTER_DIR"' EXIT
  start_cluster_node "$dir/node1" --wsrep-new-cluster
  mariadb --no-defaults --socket="$dir/node1/mariadb.sock" -uroot <<SQL
CREATE USER 'ht_admin'@'localhost' IDENTIFIED BY '$admin_pw';
CREATE USER 'ht_admin'@'127.0.0.1' IDENTIFIED BY '$admin_pw';
GRANT ALL PRIVILEGES ON *.* TO 'ht_admin'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'ht_admin'@'127.0.0.1' WITH GRANT OPTION;
SQL
  # A full state transfer takes minutes on a loaded machine. The joiners start
  # from a copy of node 1 stopped cleanly instead: at the same cluster state,
  # they join without one. A node that falls behind later still gets one.
  stop_test_cluster "$dir"
  for n in 2 3; do cp -a "$dir/node1/data/." "$dir/node$n/data/"; done
  start_cluster_node "$dir/node1" --wsrep-new-cluster
  start_cluster_node "$dir/node2"
  start_cluster_node "$dir/node3"
  umask 077
  printf '[client]\nuser=ht_admin\npassword=%s\nhost=127.0.0.1\n' "$admin_pw" > "$dir/admin.cnf"
  # Node 1 as scripts/db's server: its client options name the port too.
  printf '[client]\nuser=ht_admin\npassword=%s\nhost=127.0.0.1\nport=%s\n' "$admin_pw" "${ports[0]}" \
    > "$dir/node1/admin.cnf"
  umask 022
  HT_TEST_CLUSTER_PORTS="$(IFS=,; echo "${ports[*]}")"
  export HT_TEST_CLUSTER_PORTS
  export HT_TEST_CLUSTER_CNF="$dir/admin.cnf"
  export HT_DB_DIR="$dir/node1" HT_DB_PORT="${ports[0]}" HT_TEST_DB_PORT="${ports[0]}"
  export HT_TEST_DB_CNF="$dir/node1/admin.cnf"
}
