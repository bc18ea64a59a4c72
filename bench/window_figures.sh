#!/usr/bin/env bash
# The window's figures side by side in one run, each on an Xvfb of its own:
# start to mapped window and peak resident size against a plain QMainWindow,
# CPU per poll cycle against a libmodbus poller process on the start page,
# "Главные переменные", the charts with their window full, the live grid
# following new rows, and the charts and the live grid both on, and page
# switches timed to the pixels with the poll running. About ten minutes a
# load; the load average is printed with each, as the figures climb with it.
# At the end, a table of the rows with their goals for each load.
#   bash bench/window_figures.sh [--busy N[,N...]] [build folder, default build/dev]
# --busy 0,8 runs everything idle, then again beside 8 busy loops of the
# shell's own (stopped when it ends); the default is 0, idle alone.
# (configured with -DKANTRELO_BENCH=ON; KANTRELO_BENCH_SECONDS sets the CPU
# benchmark's time a page, 60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
loads=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --busy) loads=$2; shift 2 ;;
    --busy=*) loads=${1#--busy=}; shift ;;
    *) break ;;
  esac
done
bin=${1:-build/dev}/bin
unset DISPLAY

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  busy=()
}
trap stop_busy EXIT

tables=""
for n in ${loads//,/ }; do
  echo "== $n busy loops"
  for _ in $(seq "$n"); do
    (while :; do :; done) &
    busy+=($!)
  done
  if [[ $n -gt 0 ]]; then
    sleep 10 # the load average climbs to them
  fi
  uptime
  out=$(mktemp)
  for b in bench_startup bench_online_cpu bench_page_switch; do
    if ! "$bin/$b" 2>&1 | grep -v '^QStandardPaths' | tee -a "$out"; then
      echo "$b did not end well: its rows are missing" | tee -a "$out"
    fi
  done
  load=$(uptime | sed 's/.*load average: //')
  stop_busy
  tables+=$'\n'"Figures beside $n busy loops (load average at the end: $load):"$'\n'
  tables+="| page | program, ms a cycle or a click | anchor, ms a cycle | ratio | goal |"$'\n'
  tables+="|---|---|---|---|---|"$'\n'
  tables+=$(grep $'^figure\t' "$out" | cut -f2- | sed 's/\t/ | /g; s/^/| /; s/$/ |/')$'\n'
  rm -f "$out"
done
echo "$tables"
