#!/usr/bin/env bash
# A Firebird 3 server of the tests' own on the loopback address: its own root (the installed engine's
# files, with a firebird.conf and a user database of its own), its own lock folder, and a SYSDBA
# password made at start and kept only in a file readable by the owner. Nothing of the machine's
# own server (its configuration, its users, its service state) is read or changed.
#
#   testserver.sh start DIR   starts it; prints "KVISTRA_TEST_SERVER=127.0.0.1/PORT" and
#                             "KVISTRA_TEST_SERVER_SECRET=FILE" for the tests' environment
#   testserver.sh stop DIR    stops the server started in DIR and removes DIR
#
# Fails (exit status not 0, with the reason) when the server does not answer within its time.
set -euo pipefail

action="${1:-}"
dir="${2:-}"
[ -n "$action" ] && [ -n "$dir" ] || { echo "Användning: $0 start|stop KATALOG" >&2; exit 2; }

system_root=""
for candidate in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
  if [ -f "$candidate/firebird.msg" ]; then system_root="$candidate"; break; fi
done
server_binary=""
for candidate in /usr/sbin/firebird "$system_root/bin/firebird"; do
  if [ -x "$candidate" ]; then server_binary="$candidate"; break; fi
done
security_template=""
for candidate in /var/lib/firebird/3.0/system/security3.fdb "$system_root/security3.fdb"; do
  if [ -f "$candidate" ]; then security_template="$candidate"; break; fi
done

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    local pid
    pid="$(cat "$dir/server.pid")"
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  # Only what this script made: the folder holds the root, the lock folder and the password file.
  if [ -f "$dir/kvistra-test-server" ]; then rm -rf "$dir"; fi
}

case "$action" in
  stop)
    stop_server
    exit 0
    ;;
  start) ;;
  *) echo "Användning: $0 start|stop KATALOG" >&2; exit 2 ;;
esac

if [ -z "$system_root" ] || [ -z "$server_binary" ] || [ -z "$security_template" ]; then
  echo "Firebirds server saknas (paketet firebird3.0-server): testservern kan inte startas." >&2
  exit 1
fi

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
touch "$dir/kvistra-test-server"
root="$dir/root"
lock="$dir/lock"
mkdir -p "$root" "$lock"
chmod 700 "$dir"
for name in firebird.msg plugins.conf fbintl.conf plugins intl lib UDF; do
  [ -e "$system_root/$name" ] && ln -sfn "$system_root/$name" "$root/$name"
done
: >"$root/databases.conf"
cp "$security_template" "$root/security3.fdb"
chmod 600 "$root/security3.fdb"

# A free port on the loopback address, chosen by the kernel.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo $((30000 + RANDOM % 20000)))"

cat >"$root/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
UdfAccess = None
EOF

password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
secret="$dir/secret"
(umask 077 && printf '%s' "$password" >"$secret")
# The statement reaches the engine on its standard input, never on a command line.
(umask 077 && printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" >"$dir/user.sql")
if ! FIREBIRD="$root" FIREBIRD_LOCK="$lock" isql-fb -q -user SYSDBA "$root/security3.fdb" <"$dir/user.sql" >"$dir/isql.log" 2>&1; then
  rm -f "$dir/user.sql"
  cat "$dir/isql.log" >&2
  echo "Testserverns användare kunde inte skapas." >&2
  exit 1
fi
rm -f "$dir/user.sql"

FIREBIRD="$root" FIREBIRD_LOCK="$lock" setsid "$server_binary" -p "$port" </dev/null >"$dir/server.log" 2>&1 &
echo $! >"$dir/server.pid"

for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "KVISTRA_TEST_SERVER=127.0.0.1/$port"
    echo "KVISTRA_TEST_SERVER_SECRET=$secret"
    exit 0
  fi
  if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then break; fi
  sleep 0.1
done
cat "$dir/server.log" >&2 || true
echo "Testservern svarar inte på 127.0.0.1/$port." >&2
stop_server
exit 1
