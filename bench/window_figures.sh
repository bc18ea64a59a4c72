#!/usr/bin/env bash
# The window's figures side by side in one run, each on an Xvfb of its own:
# start to mapped window and peak resident size against a plain QMainWindow,
# CPU per poll cycle against a libmodbus poller process on the start page,
# "Главные переменные", the charts with their window full, the live grid
# following new rows, and the charts and the live grid both on (the pages in
# turn, the medians of their windows), and page switches timed to the pixels
# with the poll running. Each figure is given with the load average measured
# around it, as the figures climb with it. At the end, a table of the rows with
# their goals for each load.
#   bash bench/window_figures.sh [--beside WHAT[,WHAT...]] [build folder, default build/dev]
# WHAT is what else runs meanwhile:
#   0        nothing of ours (the default);
#   N        N busy loops of the shell's own;
#   window   another instance of the window, on line with its own simulator
#            on "Главные переменные" (KANTRELO_NEIGHBOUR_PAGE sets the page:
#            start, mainvars, charts, live, both), and three libmodbus
#            pollers, processes of their own with a simulator each.
# --beside 0,window,8 runs everything alone, then beside the other window,
# then beside 8 busy loops; what it started is stopped when it ends.
# (--busy is the former name of --beside. Configured with -DKANTRELO_BENCH=ON,
# best a release build with debug information; KANTRELO_BENCH_SECONDS sets the
# CPU benchmark's time a page, 60 by default, KANTRELO_BENCH_WINDOWS the
# windows it is cut into, 5; KANTRELO_FIGURES the benchmarks run, by default
# "bench_startup bench_online_cpu bench_page_switch".)
set -euo pipefail
cd "$(dirname "$0")/.."
loads=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --beside | --busy) loads=$2; shift 2 ;;
    --beside=* | --busy=*) loads=${1#*=}; shift ;;
    *) break ;;
  esac
done
bin=${1:-build/dev}/bin
benches=${KANTRELO_FIGURES:-bench_startup bench_online_cpu bench_page_switch}
unset DISPLAY

started=()
stop_started() {
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
}
trap stop_started EXIT

# Starts the other window and its pollers and waits until all of them poll.
start_neighbour() {
  local log
  log=$(mktemp)
  KANTRELO_BENCH_NEIGHBOUR=${KANTRELO_NEIGHBOUR_PAGE:-mainvars} "$bin/bench_online_cpu" >"$log" 2>&1 &
  started+=($!)
  for _ in $(seq 240); do
    if grep -q '^ready' "$log"; then
      grep '^ready' "$log"
      rm -f "$log"
      return
    fi
    if ! kill -0 "${started[-1]}" 2>/dev/null; then
      cat "$log" >&2
      echo "the other window did not start" >&2
      exit 1
    fi
    sleep 0.5
  done
  cat "$log" >&2
  echo "the other window did not poll in 2 minutes" >&2
  exit 1
}

tables=""
for what in ${loads//,/ }; do
  case $what in
    window)
      title="beside another instance of the window and three pollers"
      echo "== $title"
      start_neighbour
      ;;
    *)
      title="beside $what busy loops"
      [[ $what == 0 ]] && title="alone"
      echo "== $title"
      for _ in $(seq "$what"); do
        (while :; do :; done) &
        started+=($!)
      done
      ;;
  esac
  if [[ $what != 0 ]]; then
    sleep 10 # the load average climbs to them
  fi
  uptime
  out=$(mktemp)
  for b in $benches; do
    start_load=$(cut -d' ' -f1 /proc/loadavg)
    if ! "$bin/$b" 2>&1 | grep -v '^QStandardPaths' | tee -a "$out.$b"; then
      echo "$b did not end well: its rows are missing" | tee -a "$out.$b"
    fi
    end_load=$(cut -d' ' -f1 /proc/loadavg)
    # A row of a benchmark that gives no load of its own has the load around the benchmark.
    grep $'^figure\t' "$out.$b" | awk -F'\t' -v OFS='\t' -v l="$start_load-$end_load" \
      'NF < 7 { $7 = l } { print }' >>"$out" || true
    rm -f "$out.$b"
  done
  stop_started
  tables+=$'\n'"Figures $title:"$'\n'
  tables+="| page | program, ms a cycle or a click | anchor, ms a cycle | ratio | goal | load average (1 min) |"$'\n'
  tables+="|---|---|---|---|---|---|"$'\n'
  tables+=$(cut -f2- "$out" | sed 's/\t/ | /g; s/^/| /; s/$/ |/')$'\n'
  rm -f "$out"
done
echo "$tables"
