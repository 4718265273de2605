#!/usr/bin/env bash
# What the running program costs at rest, and how long it takes to show the highlight.
# Starts PROGRAM (default: build/bin/lumaro) on a private Xvfb with a private session bus and
# fresh XDG folders (not a first launch, so no welcome window; -w: a first launch, with the
# welcome window open and the pointer beside it), measures the time from start to
# the overlay window being mapped, lets it settle, then leaves it alone for SECONDS (default 60)
# and prints its CPU time, context switches (every wakeup of any of its threads is one),
# resident memory, and the X server's CPU time over the same span.
# usage: idle-cost.sh [-c] [-w] [-p] [-l] [-s WxH] [-d DPI] [SECONDS] [PROGRAM]
#   -c  with xcompmgr            -w  a first launch, welcome window open
#   -p  the attention pulse on   -l  the largest look (cyberpunk glow, extra large, dashed,
#                                    large lens)
#   -s  screen size (default 1920x1080)   -d  Xft.dpi (default none: scale 1; 144 is 1.5)
# needs xvfb, x11-utils, x11-xserver-utils (xrdb) and dbus
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
comp=0 welcome=0 pulse=0 largest=0 size=1920x1080 dpi=""
while getopts cwpls:d: opt; do
    case $opt in
    c) comp=1 ;;
    w) welcome=1 ;;
    p) pulse=1 ;;
    l) largest=1 ;;
    s) size=$OPTARG ;;
    d) dpi=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
secs=${1:-60}
prog=${2:-$here/build/bin/lumaro}
[ -x "$prog" ] || { echo "no program at $prog" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/lumaro-idle-XXXXXX")
cleanup() {
    [ -n "${ap:-}" ] && kill "$ap" 2>/dev/null
    [ -n "${cp:-}" ] && kill "$cp" 2>/dev/null
    [ -n "${bp:-}" ] && kill "$bp" 2>/dev/null
    [ -n "${xp:-}" ] && kill "$xp" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/config/lumaro" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
# The settings, one JSON member a line.
values=()
[ $welcome = 1 ] || values+=('"appLaunches": {"t": "int", "v": "1"}'
    '"showOnboardingWindowOnLaunch": {"t": "bool", "v": false}')
[ $pulse = 1 ] && values+=('"pulseBehavior": {"t": "int", "v": "0"}')
[ $largest = 1 ] && values+=('"circleGlow": {"t": "real", "v": 14}'
    '"circleLength": {"t": "real", "v": 210}' '"circleStyle": {"t": "int", "v": "1"}'
    '"magnifierLength": {"t": "real", "v": 310}')
if [ ${#values[@]} -gt 0 ]; then
    {
        echo '{"version": 1, "values": {'
        (IFS=,; echo "${values[*]}")
        echo '}}'
    } > "$tmp/config/lumaro/defaults.json"
fi

Xvfb -displayfd 3 -screen 0 "${size}x24" +extension Composite -nolisten tcp -noreset \
    3>"$tmp/display" >/dev/null 2>&1 & xp=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$tmp/display")"
[ -n "$dpi" ] && echo "Xft.dpi: $dpi" | xrdb -merge
dbus-daemon --session --nofork --print-address=4 4>"$tmp/bus" >/dev/null 2>&1 & bp=$!
for _ in $(seq 100); do [ -s "$tmp/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache \
    XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='*.debug=false'
unset WAYLAND_DISPLAY
cp=""; [ $comp = 1 ] && { xcompmgr >/dev/null 2>&1 & cp=$!; }

overlay_mapped() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Overlay": \("lumaro"/{print $1; exit}')
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'
}

t0=$(date +%s.%N)
"$prog" >/dev/null 2>&1 & ap=$!
shown=""
for _ in $(seq 1000); do
    overlay_mapped && { shown=$(date +%s.%N); break; }
    sleep 0.01
done

cpu() { awk '{print $14+$15}' "/proc/$1/stat"; }
# Per thread, so threads that come or go between the two readings count only while both saw them.
switches() {
    for t in /proc/"$1"/task/*; do
        awk -v t="${t##*/}" '/ctxt_switches/{s+=$2} END{print t, s}' "$t/status" 2>/dev/null
    done
}
# Pulsing starts once the pointer has rested 4.5 s.
sleep $((pulse ? 6 : 3))
# Beside the welcome window, not over it.
[ $welcome = 1 ] && command -v xdotool >/dev/null && xdotool mousemove 100 100
sleep 1
a0=$(cpu $ap); x0=$(cpu $xp); switches $ap >"$tmp/w0"
sleep "$secs"
kill -0 $ap 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
a1=$(cpu $ap); x1=$(cpu $xp); switches $ap >"$tmp/w1"
wakeups=$(awk 'NR==FNR{before[$1]=$2; next} ($1 in before){s+=$2-before[$1]} END{print s+0}' \
    "$tmp/w0" "$tmp/w1")
rss=$(awk '/VmRSS/{printf "%.1f", $2/1024}' "/proc/$ap/status")
threads=$(ls /proc/$ap/task | wc -l)

if [ -n "$shown" ]; then
    awk -v s="$t0" -v e="$shown" 'BEGIN{printf "start to overlay shown: %.2f s\n", e-s}'
else
    echo "start to overlay shown: never (within 10 s)"
fi
awk -v a=$((a1-a0)) -v x=$((x1-x0)) -v w="$wakeups" -v t="$secs" -v r="$rss" -v n="$threads" \
    'BEGIN{printf "at rest for %d s: program %.2f s CPU, %d wakeups (%.2f/s), RSS %s MB, %d threads; X server %.2f s CPU\n", t, a/100, w, w/t, r, n, x/100}'
