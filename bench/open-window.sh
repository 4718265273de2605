#!/usr/bin/env bash
# Starts the program with one of its windows open, for the whole-process benchmarks
# (../shared/bench/move-cost.sh COMMAND, idle measurements): fresh XDG folders and a private
# session bus, then execs the program so that its process id is the caller's.
# usage: open-window.sh welcome|about|settings|none [PROGRAM]
#   welcome: a first launch, which opens the welcome window by itself;
#   about, settings: a later launch, the window asked for over D-Bus once the program runs;
#   none: a later launch with no window.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
window=${1:-welcome}
prog=${2:-$here/build/bin/lumaro}
app_id=app.lumaro.Lumaro
[ -x "$prog" ] || { echo "no program at $prog" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/lumaro-window-XXXXXX")
mkdir -p "$tmp/config/lumaro" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
[ "$window" = welcome ] || cat > "$tmp/config/lumaro/defaults.json" <<'JSON'
{
    "values": {
        "appLaunches": {"t": "int", "v": "1"},
        "showOnboardingWindowOnLaunch": {"t": "bool", "v": false}
    },
    "version": 1
}
JSON
# The bus lives as long as the program: it ends when its last client goes.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
bus_pid=$(echo "$bus" | sed -n 2p)
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache \
    XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='*.debug=false'
unset WAYLAND_DISPLAY
object=/${app_id//.//}
case $window in
    about) call=(ActivateAction about '[]' '{}') ;;
    settings) call=(Activate '{}') ;;
    *) call=() ;;
esac
self=$$
(
    if [ ${#call[@]} -gt 0 ]; then
        for _ in $(seq 50); do
            sleep 0.1
            gdbus call --session --dest "$app_id" --object-path "$object" \
                --method "org.freedesktop.Application.${call[0]}" "${call[@]:1}" \
                >/dev/null 2>&1 && break
        done
    fi
    # Clean up once the program is gone.
    while kill -0 "$self" 2>/dev/null; do sleep 0.5; done
    kill "$bus_pid" 2>/dev/null
    rm -rf "$tmp"
) &
exec "$prog"
