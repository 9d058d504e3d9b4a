#!/usr/bin/env bash
# Kills the kill driver with SIGKILL at random moments while it works on a diary through the
# application object. After every kill the diary is opened again the way the program opens it,
# and then checked: the driver's checker must find every session the driver saw committed, no
# half-written session and every session on a course matching its course, and the engine's own
# validation (gfix -v -full) must find nothing at all, neither errors nor warnings.
#
#   killtest.sh [--campaign mixed|course|samecourse] [--kills N] [--seed S] [--work DIR] [--small]
#               [--page-size BYTES] [--min-ms MS] [--max-ms MS] [--on-failure stop|fresh]
#               [--raw] [--split-cache] [--driver PATH]
#
# --campaign course makes nearly every change a course change that reaches hundreds of sessions;
# mixed saves, changes and removes sessions of every kind and changes a course now and then.
# samecourse is the quick way to the damage a course change can leave: a small diary, one course
# with hundreds of sessions, and nothing but changes of that course one after the other, so nearly
# every kill lands inside a change that rewrites the rows the previous change wrote.
# --small prepares a smaller diary (the test suite's runs). --page-size makes the first diary with
# pages of that size (older diaries have 8192), so the first openings convert it. --on-failure fresh
# goes on with a new diary after a failure instead of stopping, so a long run counts failures.
# --raw also validates a copy of the file as the kill left it, before the opening tidies it: once
# as it is and once after a sweep has removed the killed transaction's records (whose index
# entries were never written, which validation reports too); errors left after the sweep are
# damage. --split-cache rewrites the diary file in 4 KB pieces before every run, so the kernel holds
# it in 4 KB pieces as older kernels always do (newer ones keep a file written in large pieces in
# large pieces, and a kill then seldom cuts a write in two). Everything lives in --work (settings,
# lock files, diaries); the user's own settings and diaries are never touched.
# killpoints.sh beside this script checks every moment of a run instead of random ones.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
driver="${KVISTRA_BUILD_DIR:-$here/../../build}/tests/killtest/kvistra-killdriver"
campaign=mixed
kills=50
seed=1
work=""
small=0
page_size=""
min_ms=0
max_ms=1500
on_failure=stop
raw=0
split_cache=0

while [ $# -gt 0 ]; do
  case "$1" in
    --campaign) campaign="$2"; shift 2 ;;
    --kills) kills="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --small) small=1; shift ;;
    --page-size) page_size="$2"; shift 2 ;;
    --min-ms) min_ms="$2"; shift 2 ;;
    --max-ms) max_ms="$2"; shift 2 ;;
    --on-failure) on_failure="$2"; shift 2 ;;
    --raw) raw=1; shift ;;
    --split-cache) split_cache=1; shift ;;
    --driver) driver="$2"; shift 2 ;;
    *) echo "okänt val: $1" >&2; exit 2 ;;
  esac
done
case "$campaign" in mixed|course|samecourse) ;; *) echo "--campaign mixed, course eller samecourse" >&2; exit 2 ;; esac
case "$on_failure" in stop|fresh) ;; *) echo "--on-failure stop eller fresh" >&2; exit 2 ;; esac
[ -x "$driver" ] || { echo "drivrutinen saknas: $driver (bygg först)" >&2; exit 2; }
command -v gfix >/dev/null || { echo "gfix saknas (paketet firebird3.0-utils)" >&2; exit 2; }
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/kvistra-killtest.XXXXXX")"

rm -rf "$work"
mkdir -p "$work/failures"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_CONFIG_DIRS="$work/xdg" FIREBIRD_LOCK="$work/fblock" \
  QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$FIREBIRD_LOCK"
RANDOM=$seed

log="$work/killtest.log"
diary_dir="$work/diary"
diary="$diary_dir/Vitrak1.gdb"
journal="$work/journal"

# Sessions from the generator, and sessions bound to each of three courses (course campaign).
if [ "$small" = 1 ]; then
  case "$campaign" in course) sizes=(200 120) ;; samecourse) sizes=(60 150) ;; *) sizes=(400 0) ;; esac
else
  case "$campaign" in course) sizes=(500 300) ;; samecourse) sizes=(100 360) ;; *) sizes=(1500 0) ;; esac
fi

say() { echo "$*" | tee -a "$log"; }
oneline() { tr '\n\t' '  ' | cut -c1-"$1"; }

# The engine's validation; prints its findings, silent when the file is clean.
validate() {
  gfix -v -full "$@" -user SYSDBA 2>&1 | grep -v '^[[:space:]]*$'
}

# Validation errors (not warnings) in what validate printed.
errors_in() {
  grep -v 'Summary of validation errors' | grep -v 'Number of .* warnings'
}

# The file read whole, cut to nothing and written back 4 KB at a time: the same bytes, held by the
# kernel in 4 KB pieces.
split_cache() {
  python3 - "$1" <<'PY'
import os, sys
fd = os.open(sys.argv[1], os.O_RDWR)
data = b""
while True:
    chunk = os.read(fd, 1 << 20)
    if not chunk:
        break
    data += chunk
os.ftruncate(fd, 0)
for at in range(0, len(data), 4096):
    os.pwrite(fd, data[at:at + 4096], at)
os.fsync(fd)
os.close(fd)
PY
}

prepare() {
  rm -rf "$diary_dir" "$journal"
  rm -f "$XDG_CONFIG_HOME/Orvel/Vitrak.ini"
  mkdir -p "$diary_dir"
  "$driver" prepare "$diary" "$journal" "$campaign" "$seed" "${sizes[0]}" "${sizes[1]}" $page_size \
    >>"$log" 2>&1 || { say "förberedelsen misslyckades"; exit 1; }
  # A diary writes through to disk at every commit, as the program's own diaries do.
  gfix -write sync -user SYSDBA "$diary" >>"$log" 2>&1
  local found
  found="$(validate "$diary")"
  [ -z "$found" ] || { say "en ny dagbok är inte felfri: $found"; exit 1; }
}

say "dödstest: $campaign, $kills dödningar, frö $seed, arbetsmapp $work"
start=$(date +%s)
prepare

raw_errors=0 raw_damage=0 refused=0 damaged=0 unclean=0 lost=0 failures=0 diaries=1 done_kills=0
for ((i = 1; i <= kills; i++)); do
  # Most kills come while the driver works; one in ten while it opens the diary (and converts or
  # tidies it, when it has to).
  span=$((max_ms - min_ms))
  delay_ms=$((min_ms + (RANDOM * 32768 + RANDOM) % (span > 0 ? span : 1)))
  during_open=$((RANDOM % 10 == 0))
  out="$work/run.out"
  [ "$split_cache" = 1 ] && split_cache "$diary"
  "$driver" run "$diary" "$journal" "$campaign" "$((seed * 100000 + i))" >"$out" 2>&1 &
  pid=$!
  after="öppning"
  if [ "$during_open" = 1 ]; then
    delay_ms=$((RANDOM % 3000))
    after="start"
  else
    for ((w = 0; w < 6000; w++)); do
      grep -q '^ready' "$out" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
  fi
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  killed=1
  kill -KILL "$pid" 2>/dev/null || killed=0
  wait "$pid" 2>/dev/null
  rc=$?
  done_kills=$i

  problem=""
  if [ "$killed" = 0 ] && [ "$rc" != 0 ]; then
    problem=" drivrutinen slutade själv ($rc): $(oneline 300 <"$out")"
  fi
  if [ "$raw" = 1 ]; then
    cp "$diary" "$work/raw.gdb"
    found="$(validate -n "$work/raw.gdb" | errors_in)"
    if [ -n "$found" ]; then
      raw_errors=$((raw_errors + 1))
      gfix -sweep -user SYSDBA "$work/raw.gdb" >/dev/null 2>&1
      lasting="$(validate -n "$work/raw.gdb" | errors_in)"
      echo "kill $i: som dödningen lämnade filen: $(echo "$found" | oneline 300)" \
        "efter sopning: $(echo "$lasting" | oneline 300)" >>"$log"
      [ -n "$lasting" ] && raw_damage=$((raw_damage + 1))
    fi
    rm -f "$work/raw.gdb"
  fi

  result="$("$driver" reopen "$diary" "$journal" 2>&1)"
  crc=$?
  summary="$(echo "$result" | grep '^sessions' || true)"
  n_lost="$(echo "$summary" | sed -n 's/.* lost \([0-9]*\).*/\1/p')"
  lost=$((lost + ${n_lost:-0}))
  if [ "$crc" = 4 ]; then
    refused=$((refused + 1))
    problem="$problem öppnades inte: $(echo "$result" | oneline 600)"
  elif [ "$crc" != 0 ]; then
    damaged=$((damaged + 1))
    problem="$problem kontroll: $(echo "$result" | oneline 600)"
  fi
  found="$(validate "$diary")"
  if [ -n "$found" ]; then
    unclean=$((unclean + 1))
    problem="$problem validering: $(echo "$found" | oneline 400)"
  fi
  echo "kill $i: ${delay_ms} ms efter $after, $summary" >>"$log"
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    say "dödning $i (${delay_ms} ms efter $after): FEL$problem"
    if [ "$failures" -le 5 ]; then
      cp "$diary" "$work/failures/kill-$i.gdb"
      cp "$journal" "$work/failures/kill-$i.journal"
    fi
    [ "$on_failure" = fresh ] || break
    prepare
    diaries=$((diaries + 1))
  fi
done

elapsed=$(($(date +%s) - start))
rawtext=""
[ "$raw" = 1 ] && rawtext=" direkt efter dödningen: validering med fel $raw_errors, kvar efter sopning $raw_damage;"
say "resultat: $campaign, $done_kills dödningar på $diaries dagböcker;$rawtext efter öppning:" \
  "öppnades inte $refused, kontroll ej felfri $damaged, förlorade sessioner $lost," \
  "validering ej felfri $unclean; $elapsed s"
[ "$failures" = 0 ]
