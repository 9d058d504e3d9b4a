#!/usr/bin/env bash
# Checks the package metadata with the freedesktop validators ("metadata SOURCE_DIR") or builds the
# Debian package from a build tree and checks what it holds and depends on ("deb BUILD_DIR").
set -euo pipefail
mode="$1" where="$2"

need() {
  command -v "$1" >/dev/null || { echo "$1 saknas (Debianpaketet $2)"; exit 1; }
}

case "$mode" in
  metadata)
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    out="$(desktop-file-validate "$where/packaging/se.orvel.kvistra.desktop" 2>&1)"
    [ -z "$out" ] || { echo "$out"; exit 1; }
    appstreamcli validate --no-net --pedantic "$where/packaging/se.orvel.kvistra.metainfo.xml"
    ;;
  deb)
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    (cd "$where" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
    deb="$(ls "$work"/kvistra_*.deb)"
    depends="$(dpkg-deb -f "$deb" Depends)"
    echo "Depends: $depends"
    for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6charts6 libqt6printsupport6 \
             libqt6sql6-ibase libfbclient2 firebird3.0-server-core; do
      grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || { echo "Beroendet $p saknas"; exit 1; }
    done
    contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
    for f in ./usr/lib/kvistra/vitrak ./usr/lib/kvistra/Vitrak.rcc ./usr/lib/kvistra/install \
             ./usr/lib/kvistra/uninstall ./usr/share/applications/se.orvel.kvistra.desktop \
             ./usr/share/metainfo/se.orvel.kvistra.metainfo.xml \
             ./usr/share/icons/hicolor/scalable/apps/se.orvel.kvistra.svg; do
      grep -qx "$f" <<<"$contents" || { echo "$f saknas i paketet"; exit 1; }
    done
    # Nothing called install or uninstall may land on the command path.
    if grep -Eq '^\./usr/(s?bin|games)/' <<<"$contents"; then
      echo "Paketet lägger program på sökvägen:"; grep -E '^\./usr/(s?bin|games)/' <<<"$contents"; exit 1
    fi
    ;;
  *)
    echo "usage: $0 metadata SOURCE_DIR | deb BUILD_DIR"; exit 2 ;;
esac
