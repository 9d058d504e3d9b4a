#!/usr/bin/env bash
# Sets up a Debian 12 machine for Kvistra, builds it, and then either starts the program
# ("run", after the first-time per-user setup), runs every check CI runs ("test": the test suite,
# the same suite built with the address and undefined-behaviour sanitizers, and a short run of
# every fuzz target over its corpus, the database tests again against a loopback Firebird server;
# "servertest" runs only those), fuzzes for as long as asked ("fuzz SECONDS") or runs a long
# kill test ("killtest", options as tests/killtest/killtest.sh takes them).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KVISTRA_BUILD_DIR:-$here/build}"
asan_build="${build}-asan"
fuzz_build="${build}-fuzz"
action="${1:-run}"
shift || true

# Seconds each fuzz target runs in the test action; the corpus is replayed first in any case.
fuzz_smoke_seconds="${KVISTRA_FUZZ_SECONDS:-45}"
fuzz_targets=(fuzz_formats fuzz_numedit fuzz_repsedit fuzz_sessions fuzz_settings fuzz_tracks)

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev libgl-dev
  libqt6sql6-ibase firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qtkeychain-qt6-dev
  poppler-utils appstream desktop-file-utils dpkg-dev
  clang libclang-rt-14-dev llvm
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installerar paket: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Följande paket behövs. Kör som root:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

jobs="$(nproc 2>/dev/null || echo 2)"
# Paths inside the checkout are hashed relative to it, so a fresh clone anywhere reuses what an
# earlier build compiled; CI builds three trees and stays within its time only with the cache.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
# The sanitizer builds are only run, never shipped: light optimisation and line tables keep the
# build quick and the reports readable.
checked_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")

build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVISTRA_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
}

# The whole suite once more with gcc's address and undefined-behaviour sanitizers; any report
# ends the test program, so the test fails.
build_sanitized() {
  cmake -S "$here" -B "$asan_build" -G Ninja "${checked_flags[@]}" -DKVISTRA_BUILD_TESTS=ON \
    -DKVISTRA_SANITIZE=address,undefined -DKVISTRA_KILL_TESTS=OFF >/dev/null
  cmake --build "$asan_build" -j "$jobs"
}

sanitizer_environment() {
  # intercept_tls_get_addr=0: the runtime of GCC 12 (and LLVM up to 16) takes a dynamic thread-local
  # block that happens to start 16 bytes into a page for an old glibc's header and reads the words
  # before it; the leak checker's tracer then dies at exit ("Tracer caught signal 11") now and then,
  # in whichever program's blocks land there.
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
}

build_fuzzers() {
  CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja "${checked_flags[@]}" \
    -DKVISTRA_BUILD_TESTS=OFF -DKVISTRA_BUILD_FUZZ=ON >/dev/null
  cmake --build "$fuzz_build" -j "$jobs" --target fuzz_all
}

# Runs every fuzz target for the given seconds over a working copy of its corpus, so the corpus in
# the repository only changes when someone adds to it. A finding is kept in
# <build>-fuzz/findings/<target>/ and fails the run.
run_fuzzers() {
  local seconds="$1" failed=0 target work findings log executed found kind
  sanitizer_environment
  # Findings are rule breaks and sanitizer reports; the targets keep their Qt objects for speed.
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
  for target in "${fuzz_targets[@]}"; do
    work="$fuzz_build/corpus/$target"
    findings="$fuzz_build/findings/$target"
    log="$findings/log.txt"
    mkdir -p "$work" "$findings" "$here/fuzz/corpus/$target"
    rm -f "$findings"/crash-* "$findings"/timeout-* "$findings"/leak-* "$findings"/oom-* "$log"
    (cd "$findings" && QT_QPA_PLATFORM=offscreen "$fuzz_build/fuzz/$target" "$work" "$here/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1) || true
    executed="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
    found=""
    for kind in crash timeout leak oom; do
      compgen -G "$findings/$kind-*" >/dev/null && found="$found $kind"
    done
    if [ -n "$found" ]; then
      tail -n 60 "$log" >&2
      echo "$target: $executed körningar, fel hittat ($found ); indata i $findings" >&2
      failed=1
    else
      echo "$target: $executed körningar, inga fel"
    fi
  done
  return "$failed"
}

# The database tests once more against a Firebird server of their own on the loopback address
# (scripts/testserver.sh), stopped again however the run ends. A server that does not start fails
# the run: the tests are never skipped for want of one.
server_dir=""
stop_test_server() {
  if [ -n "$server_dir" ]; then
    bash "$here/scripts/testserver.sh" stop "$server_dir" || true
    server_dir=""
  fi
}

run_server_tests() {
  local line
  server_dir="$build/test-server"
  trap stop_test_server EXIT
  bash "$here/scripts/testserver.sh" stop "$server_dir" || true
  local settings
  if ! settings="$(bash "$here/scripts/testserver.sh" start "$server_dir")"; then
    echo "Testservern för databastesterna startade inte." >&2
    return 1
  fi
  while IFS= read -r line; do
    case "$line" in
      KVISTRA_TEST_SERVER=*|KVISTRA_TEST_SERVER_SECRET=*) export "${line?}" ;;
    esac
  done <<<"$settings"
  echo "Databastesterna mot servern $KVISTRA_TEST_SERVER"
  local rc=0
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -L db "$@") || rc=$?
  unset KVISTRA_TEST_SERVER KVISTRA_TEST_SERVER_SECRET
  stop_test_server
  return "$rc"
}

stage_start=0
stage() {
  local now
  now="$(date +%s)"
  [ "$stage_start" -ne 0 ] && echo "-- $stage_name: $((now - stage_start)) s"
  stage_name="$1"
  stage_start="$now"
}

case "$action" in
  run)
    install_packages
    build_all
    "$build/apps/firstsetup/kvistra-setup"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      case " $* " in
        *" --screenshot "*|*" --screenshots "*) export QT_QPA_PLATFORM=offscreen ;;
        *) echo "Ingen skärm hittades (DISPLAY saknas). Starta från en grafisk session."; exit 1 ;;
      esac
    fi
    exec "$build/apps/vitrak/vitrak" "$@"
    ;;
  test)
    started="$(date +%s)"
    stage "paket"
    install_packages
    stage "bygge"
    build_all
    stage "tester"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@")
    stage "databastester mot server"
    run_server_tests "$@"
    stage "bygge med sanerare"
    build_sanitized
    stage "tester med sanerare"
    (sanitizer_environment && cd "$asan_build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@")
    stage "bygge av fuzzmål"
    build_fuzzers
    stage "fuzzning"
    run_fuzzers "$fuzz_smoke_seconds"
    stage "klart"
    echo "-- totalt: $(($(date +%s) - started)) s"
    ;;
  fuzz)
    install_packages
    build_fuzzers
    run_fuzzers "${1:-3600}"
    ;;
  servertest)
    install_packages
    build_all
    run_server_tests "$@"
    ;;
  killtest)
    install_packages
    build_all
    exec bash "$here/tests/killtest/killtest.sh" --driver "$build/tests/killtest/kvistra-killdriver" "$@"
    ;;
  *)
    echo "Användning: $0 run|test|servertest|fuzz [sekunder]|killtest [flaggor]" >&2
    exit 2
    ;;
esac
