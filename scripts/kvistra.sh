#!/usr/bin/env bash
# Sets up a Debian 12 machine for Kvistra, builds it, and then either starts the program
# ("run", after the first-time per-user setup), runs every test ("test") or runs a long kill test
# ("killtest", options as tests/killtest/killtest.sh takes them).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KVISTRA_BUILD_DIR:-$here/build}"
action="${1:-run}"
shift || true

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-charts-dev libgl-dev
  libqt6sql6-ibase firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  poppler-utils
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

build_all() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVISTRA_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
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
    install_packages
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
    ;;
  killtest)
    install_packages
    build_all
    exec bash "$here/tests/killtest/killtest.sh" --driver "$build/tests/killtest/kvistra-killdriver" "$@"
    ;;
  *)
    echo "Användning: $0 run|test|killtest" >&2
    exit 2
    ;;
esac
