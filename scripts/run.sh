#!/usr/bin/env bash
# Sets everything up and runs Tarvik's main job: with the stand-in video service on loopback (an HTTP proxy
# for the service's hosts and nginx-rtmp serving the sample clip), Tarvik downloads the example video into
# run/download/. With a display the window opens for you to press "Старт"; without one the real window runs
# offscreen, presses it itself and prints its log.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVIK_BUILD_DIR:-$top/build}
"$top/scripts/setup.sh"

run_dir=$top/run
mkdir -p "$run_dir/bin"
ln -sfn "$(readlink -f "$top/bin/rtmpdump")" "$run_dir/bin/rtmpdump"

service_out=$(mktemp)
"$build_dir/tests/standin_service" "$top/tests/data" vod/ mp4:clip.mp4 >"$service_out" &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null; rm -f "$service_out"' EXIT
for _ in $(seq 100); do
    grep -q '^page ' "$service_out" && break
    kill -0 "$service_pid" 2>/dev/null || { echo "The stand-in service did not start." >&2; exit 1; }
    sleep 0.1
done
proxy=$(awk '$1 == "proxy" { print $2 }' "$service_out")
echo "Stand-in video service: HTTP proxy $proxy, RTMP on port $(awk '$1 == "rtmp" { print $2 }' "$service_out")"

export http_proxy=$proxy no_proxy=127.0.0.1,localhost
unset HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY NO_PROXY
cd "$run_dir"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Press \"Старт\" in the window; the file lands in $run_dir/download/."
    "$build_dir/tarvik"
else
    picture=$run_dir/tarvik-window.png
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    echo "No display: the window runs offscreen. Its log:"
    "$build_dir/tests/offscreen_run" "$picture"
    echo
    echo "Downloaded files in $run_dir/download/:"
    ls -l "$run_dir/download/"
    echo "A picture of the window: $picture"
fi
