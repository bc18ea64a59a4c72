#!/usr/bin/env bash
# The window's figures side by side in one run, each on an Xvfb of its own:
# start to mapped window and peak resident size against a plain QMainWindow,
# CPU per poll cycle against libmodbus on the start page, "Главные
# переменные", the charts with their window full and the live values, and
# page switches with the poll running. About eight minutes; the load average
# is printed with each, as the figures climb with it.
#   bash bench/window_figures.sh [build folder, default build/dev]
# (configured with -DKANTRELO_BENCH=ON; KANTRELO_BENCH_SECONDS sets the CPU
# benchmark's time a page, 60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/dev}/bin
unset DISPLAY
uptime
"$bin/bench_startup" 2>&1 | grep -v '^QStandardPaths'
"$bin/bench_online_cpu" 2>&1 | grep -v '^QStandardPaths'
"$bin/bench_page_switch" 2>&1 | grep -v '^QStandardPaths'
uptime
