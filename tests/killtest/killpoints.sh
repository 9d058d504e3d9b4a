#!/usr/bin/env bash
# Every kill point of a run, instead of kills at random moments: the kill driver works on a new
# diary for a number of operations with WriteLog (built beside the driver) logging every write
# the engine makes to the diary, and killpoints.py then checks the file as a kill after each of
# those writes would have left it. A SIGKILL loses only what the process had not yet written, so
# these files are all a kill can leave (pages are no larger than the kernel's, so no write is cut
# in two). The first damaging kill point is kept and validated by the engine too.
#
#   killpoints.sh [--campaign mixed|course|samecourse] [--ops N] [--seed S] [--runs R]
#                 [--work DIR] [--driver PATH] [--writelog PATH]
#
# Each of the R runs starts from a new diary prepared with seed S, S+1, ...; the campaigns are
# those of killtest.sh (samecourse finds the damage of a course change soonest). The engine's
# settings come from the environment as for the program (FIREBIRD names another engine root with
# its own firebird.conf), so a setting can be measured without changing the program. Ends with 1
# when some kill point leaves damage.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${KVISTRA_BUILD_DIR:-$here/../../build}/tests/killtest"
driver="$build/kvistra-killdriver"
writelog="$build/libkvistra-writelog.so"
campaign=samecourse
ops=50
seed=1
runs=1
work=""

while [ $# -gt 0 ]; do
  case "$1" in
    --campaign) campaign="$2"; shift 2 ;;
    --ops) ops="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --driver) driver="$2"; shift 2 ;;
    --writelog) writelog="$2"; shift 2 ;;
    *) echo "okänt val: $1" >&2; exit 2 ;;
  esac
done
case "$campaign" in mixed|course|samecourse) ;; *) echo "--campaign mixed, course eller samecourse" >&2; exit 2 ;; esac
[ -x "$driver" ] || { echo "drivrutinen saknas: $driver (bygg först)" >&2; exit 2; }
[ -f "$writelog" ] || { echo "skrivloggen saknas: $writelog (bygg först)" >&2; exit 2; }
command -v gfix >/dev/null || { echo "gfix saknas (paketet firebird3.0-utils)" >&2; exit 2; }
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/kvistra-killpoints.XXXXXX")"
work="$(mkdir -p "$work" && cd "$work" && pwd)"

case "$campaign" in course) sizes=(500 300) ;; samecourse) sizes=(100 360) ;; *) sizes=(1500 0) ;; esac
log="$work/killpoints.log"
say() { echo "$*" | tee -a "$log"; }

say "dödningspunkter: $campaign, $runs körningar à $ops operationer, frö $seed, arbetsmapp $work"
damaged_runs=0
for ((r = 0; r < runs; r++)); do
  s=$((seed + r))
  run="$work/run-$s"
  rm -rf "$run"
  mkdir -p "$run/home" "$run/config" "$run/data" "$run/fblock" "$run/diary"
  (
    export HOME="$run/home" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" \
      XDG_CACHE_HOME="$run/cache" XDG_CONFIG_DIRS="$run/xdg" FIREBIRD_LOCK="$run/fblock" \
      QT_QPA_PLATFORM=offscreen
    diary="$run/diary/Vitrak1.gdb"
    "$driver" prepare "$diary" "$run/journal" "$campaign" "$s" "${sizes[0]}" "${sizes[1]}" >>"$log" 2>&1 || exit 3
    gfix -write sync -user SYSDBA "$diary" >>"$log" 2>&1
    cp "$diary" "$run/before.gdb"
    KVISTRA_WRITELOG_DIARY="$diary" KVISTRA_WRITELOG_JOURNAL="$run/journal" KVISTRA_WRITELOG_OUT="$run/writes.log" \
      KVISTRA_KILLDRIVER_OPS="$ops" LD_PRELOAD="$writelog" \
      "$driver" run "$diary" "$run/journal" "$campaign" "$((s * 100000))" >>"$log" 2>&1 || exit 3
  )
  case $? in 0) ;; *) say "körning $s: drivrutinen misslyckades, se $log"; exit 1 ;; esac
  python3 "$here/killpoints.py" "$run/before.gdb" "$run/writes.log" >"$run/result" 2>&1
  rc=$?
  sed "s/^/körning $s: /" "$run/result" | tee -a "$log"
  if [ "$rc" = 1 ]; then
    damaged_runs=$((damaged_runs + 1))
    # The engine's own validation of the first damaging kill point, as a check on the replay.
    point="$(sed -n 's/.*första vid punkt \([0-9]*\).*/\1/p' "$run/result" | head -1)"
    python3 "$here/killpoints.py" "$run/before.gdb" "$run/writes.log" --keep "$point" "$run/killed.gdb" >/dev/null
    found="$(FIREBIRD_LOCK="$run/fblock" gfix -v -full -n -user SYSDBA "$run/killed.gdb" 2>&1 | grep -i 'record level errors' || true)"
    say "körning $s: motorns validering av punkt $point: ${found:-inga postfel}"
  elif [ "$rc" != 0 ]; then
    say "körning $s: kontrollen misslyckades"
    exit 1
  fi
  rm -f "$run/writes.log"
done
say "resultat: $campaign, $runs körningar, med skada $damaged_runs"
[ "$damaged_runs" = 0 ]
