#!/usr/bin/env bash
# Benchmark of the window under Wine: Add Folder over 1000 movies of ~50 KB
# (half compressed), and Convert to Mp3 of a ~100 MB stream movie compared with
# the console converter swf2mp3.exe converting the same movie under Wine and
# with the engine alone on it in the window's process. Each window run
# converts the movie several times and gives the median.
# The movies are the ones bench/run makes (bench/measure.py).
#     bench/window-run.sh [MEGABYTES] [REPEATS]        (default 100 3)
# Uses build/mingw (built when missing) and its Wine prefix; starts a virtual
# X display when none is reachable.
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

megabytes=${1:-100}
repeats=${2:-3}
bench=build/mingw/tests/ui/window_bench.exe
converter=build/mingw/tools/swf2mp3/swf2mp3.exe
[ -f "$bench" ] && [ -f "$converter" ] || ./scripts/build mingw

export WINEPREFIX="$top/build/mingw/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
loader=/usr/lib/wine/wine64
work=$(mktemp -d "${TMPDIR:-/tmp}/brindlepot-window-bench.XXXXXX")
xvfb_pid=""
cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 130 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
  done
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
# The prefix as the tests set it up (unmanaged windows and all).
cmake/wine-run cmd /c exit >/dev/null 2>&1 || true

echo "making the movies ..."
python3 - "$work" "$megabytes" <<'PY'
import sys
sys.path.insert(0, "bench")
import measure
measure.make_movies(sys.argv[1], int(sys.argv[2]))
PY
cp "$work/small/m0000.swf" "$work/tiny.swf"

calc() { awk "BEGIN { print $1 }"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { # command... : wall seconds of one run under Wine
  local start end
  start=$(date +%s.%N)
  "$loader" "$@" </dev/null >"$work/last.log" 2>&1
  end=$(date +%s.%N)
  calc "$end - $start"
}

: >"$work/window.txt"
for i in $(seq "$repeats"); do
  rm -rf "$work/out-window"; mkdir -p "$work/out-window"
  "$loader" "$bench" "$work/small" "$work/big.swf" "$work/out-window" </dev/null >>"$work/window.txt" 2>"$work/bench.log"
done
pick() { tr -d "\r" <"$work/window.txt" | grep "^$1 " | awk '{ print $2 }' | median; }

# Each pair times the movie and then a tiny one, so that both carry the same
# load; the median of the differences is the conversion without Wine's start-up.
console=(); startup=(); net=()
for i in $(seq $(( repeats * 3 ))); do
  rm -rf "$work/out-console"; mkdir -p "$work/out-console"
  big=$(seconds "$converter" -o "$work/out-console" "$work/big.swf")
  tiny=$(seconds "$converter" -o "$work/out-console" "$work/tiny.swf")
  console+=("$big"); startup+=("$tiny"); net+=("$(calc "$big - $tiny")")
done
console_s=$(printf '%s\n' "${console[@]}" | median)
startup_s=$(printf '%s\n' "${startup[@]}" | median)
net_s=$(printf '%s\n' "${net[@]}" | median)
window_s=$(pick convert_seconds)
engine_s=$(pick engine_seconds)
same=no
cmp -s "$work/out-window/big.mp3" "$work/out-console/big.mp3" && same=yes

printf 'movies: 1000 of %d KB (half compressed); stream movie %.1f MB; median of %d runs under Wine, each converting 5 times\n' \
  $(( $(stat -c %s "$work/small/m0000.swf") / 1000 )) "$(calc "$(stat -c %s "$work/big.swf") / 1000000")" "$repeats"
printf 'Add Folder, 1000 movies: %.2f s from the folder browser closing to the full list (%.2f s from its OK); target < 2 s\n' \
  "$(pick add_folder_seconds)" "$(pick add_folder_from_ok_seconds)"
printf 'Convert to Mp3 in the window: %.3f s from the click to the folder opening; window answered within %.1f ms at worst\n' \
  "$window_s" "$(pick convert_slowest_answer_ms)"
printf 'swf2mp3.exe: %.3f s (median of %d pairs: %.3f s for the movie less %.3f s for a tiny movie, Wine start-up)\n' \
  "$net_s" $(( repeats * 3 )) "$console_s" "$startup_s"
printf 'the engine alone, as swf2mp3 drives it, in the window'"'"'s process: %.3f s\n' "$engine_s"
printf 'window / console: %.2fx (start-up excluded), %.2fx (included); target <= 1.2x\n' \
  "$(calc "$window_s / $net_s")" "$(calc "$window_s / $console_s")"
printf 'window / engine alone: %.2fx\n' "$(calc "$window_s / $engine_s")"
echo "same MP3 from both: $same"
