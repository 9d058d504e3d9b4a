#!/usr/bin/env bash
# Kills the kill driver with SIGKILL at random moments while it works on a diary, and after every
# kill checks the diary: the engine's own validation (gfix -v -full) must be clean, and the driver's
# checker must find every session the driver saw committed, no half-written session, and every
# session on a course matching its course.
#
#   killtest.sh [--campaign mixed|course] [--kills N] [--seed S] [--work DIR] [--small]
#               [--page-size BYTES] [--min-ms MS] [--max-ms MS] [--on-failure stop|fresh]
#               [--split-cache] [--driver PATH]
#
# --campaign course makes every course change reach hundreds of sessions; --small prepares a
# smaller diary (the test suite's runs); --page-size makes the diary with that page size (older
# diaries had 8192); --on-failure fresh starts a new diary after a failure instead of stopping, so
# a long run counts how often a kill damages a diary. --split-cache rewrites the diary file in
# 4 KB pieces before every run, so the kernel holds it in 4 KB pieces as older kernels always did
# (newer ones keep a file written in large pieces in large pieces, and a kill then seldom cuts a
# write in two). Everything lives in --work (settings, lock
# files, diaries); the user's own settings and diaries are never touched.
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
max_ms=2000
on_failure=stop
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
    --driver) driver="$2"; shift 2 ;;
    --split-cache) split_cache=1; shift ;;
    *) echo "okänt val: $1" >&2; exit 2 ;;
  esac
done
case "$campaign" in mixed|course) ;; *) echo "--campaign mixed eller course" >&2; exit 2 ;; esac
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

if [ "$small" = 1 ]; then
  if [ "$campaign" = course ]; then sizes=(300 150); else sizes=(600 0); fi
else
  if [ "$campaign" = course ]; then sizes=(500 300); else sizes=(1500 0); fi
fi

say() { echo "$*" | tee -a "$log"; }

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

# Errors the engine's validation still finds after a sweep has removed the records of the killed
# transaction (whose index entries were never written, which validation reports as well).
lasting_errors() {
  local copy="$work/sweep.gdb"
  cp "$1" "$copy"
  gfix -sweep -user SYSDBA "$copy" 2>&1 | grep -v '^[[:space:]]*$'
  gfix -v -full -n -user SYSDBA "$copy" 2>&1 | grep -v '^[[:space:]]*$' | grep -v 'Summary of validation errors' |
    grep -v 'Number of .* warnings'
  rm -f "$copy"
}

# The engine's validation; prints its findings, silent when the file is clean.
validate() {
  gfix -v -full -user SYSDBA "$1" 2>&1 | grep -v '^[[:space:]]*$'
}

prepare() {
  rm -rf "$diary_dir" "$journal"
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

damaged=0 unopened=0 invalid=0 lasting_damage=0 warned=0 lost=0 failures=0 diaries=1
for ((i = 1; i <= kills; i++)); do
  # Most kills come while the driver works; one in ten while it opens the diary.
  span=$((max_ms - min_ms))
  delay_ms=$((min_ms + (RANDOM * 32768 + RANDOM) % (span > 0 ? span : 1)))
  during_open=$((RANDOM % 10 == 0))
  out="$work/run.out"
  [ "$split_cache" = 1 ] && split_cache "$diary"
  "$driver" run "$diary" "$journal" "$campaign" "$((seed * 100000 + i))" >"$out" 2>&1 &
  pid=$!
  if [ "$during_open" = 1 ]; then
    delay_ms=$((RANDOM % 1500))
  else
    for ((w = 0; w < 3000; w++)); do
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
  ready=0
  grep -q '^ready' "$out" && ready=1

  problem=""
  if [ "$killed" = 0 ] && [ "$rc" != 0 ]; then
    unopened=$((unopened + 1))
    problem="drivrutinen slutade själv ($rc): $(tr '\n' ' ' <"$out" | cut -c1-300)"
  fi
  found="$(validate "$diary")"
  if [ -n "$found" ]; then
    if echo "$found" | grep -v 'Summary of validation errors' | grep -qv 'Number of .* warnings'; then
      invalid=$((invalid + 1))
      problem="$problem validering: $(echo "$found" | tr '\n' ' ' | cut -c1-400)"
      lasting="$(lasting_errors "$diary")"
      if [ -n "$lasting" ]; then
        lasting_damage=$((lasting_damage + 1))
        problem="$problem; efter sopning: $(echo "$lasting" | tr '\n' ' ' | cut -c1-300)"
      else
        problem="$problem; efter sopning felfri"
      fi
    else
      warned=$((warned + 1))
      echo "kill $i: varningar: $(echo "$found" | tr '\n\t' '  ')" >>"$log"
    fi
  fi
  result="$("$driver" check "$diary" "$journal" 2>&1)"
  crc=$?
  summary="$(echo "$result" | grep '^sessions' || true)"
  n_lost="$(echo "$summary" | sed -n 's/.* lost \([0-9]*\).*/\1/p')"
  lost=$((lost + ${n_lost:-0}))
  if [ "$crc" != 0 ]; then
    damaged=$((damaged + 1))
    problem="$problem kontroll: $(echo "$result" | tr '\n' ' ' | cut -c1-600)"
  fi
  after="öppning"
  [ "$during_open" = 1 ] && after="start"
  echo "kill $i: ${delay_ms} ms efter $after, öppnad $ready, $summary" >>"$log"
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    say "dödning $i (${delay_ms} ms, öppnad $ready): FEL$problem"
    [ "$failures" -le 5 ] && cp "$diary" "$work/failures/kill-$i.gdb" && cp "$journal" "$work/failures/kill-$i.journal"
    if [ "$on_failure" = fresh ]; then
      prepare
      diaries=$((diaries + 1))
    else
      break
    fi
  fi
done

elapsed=$(($(date +%s) - start))
say "resultat: $campaign, $((i > kills ? kills : i)) dödningar på $diaries dagböcker, validering med fel $invalid (kvar efter sopning $lasting_damage), med varningar $warned," \
  "kontroll ej felfri $damaged, förlorade sessioner $lost, drivrutinen slutade själv $unopened, $elapsed s"
[ "$failures" = 0 ]
