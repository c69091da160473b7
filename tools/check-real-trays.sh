#!/usr/bin/env bash
# Checks Meterly's tray icon against real hosts that nobody here wrote: waybar's tray under sway
# (Wayland, headless) and xfce4-panel's status tray under Xvfb (X11). For each host, Meterly is
# started after the host, before it, and kept running across a restart of the host; each time the
# item must be in the watcher's RegisteredStatusNotifierItems exactly once and the tray area of a
# screenshot must change. Screenshots and logs go to build/real-trays/.
#
# Needs root (sway refuses root, so the Wayland half runs as the user "meterlycheck", created
# here) and Debian's sway, waybar, grim, xfce4-panel, xvfb, imagemagick and dbus. It takes about
# two minutes, too long and too timing-bound for the suite, which models these hosts' order of
# events with meterly-fake-tray-watcher instead.
#
# Usage: tools/check-real-trays.sh [path to meterly]   (default: build/bin/meterly)
set -uo pipefail
cd "$(dirname "$0")/.."

meterly=$(realpath "${1:-build/bin/meterly}")
out=$(realpath -m build/real-trays)
user=meterlycheck
failures=0

[[ $(id -u) -eq 0 ]] || { echo "Run as root." >&2; exit 2; }
[[ -x "$meterly" ]] || { echo "No meterly at $meterly." >&2; exit 2; }
for tool in sway waybar grim xfce4-panel Xvfb import dbus-run-session busctl; do
    command -v "$tool" > /dev/null || { echo "Missing $tool." >&2; exit 2; }
done
rm -rf "$out"
mkdir -p "$out"
chmod 777 "$out"

report() { # name, ok (0/1), detail
    if [[ $2 -eq 0 ]]; then echo "PASS  $1  $3"; else echo "FAIL  $1  $3"; failures=$((failures + 1)); fi
}

# Polls `$@` every half second for up to $timeout seconds.
timeout=20
eventually() {
    local tries=$((timeout * 2))
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}

# Process groups started here, ended by id on exit.
groups=()
started() { groups+=("$1"); }
stop_group() { kill -TERM -- "-$1" 2> /dev/null; sleep 1; kill -KILL -- "-$1" 2> /dev/null; true; }
cleanup() { for group in "${groups[@]}"; do stop_group "$group"; done; }
trap cleanup EXIT

# The session this half runs in: `in_session CMD…` runs CMD there.
session_env=()
in_session() { env -i "${session_env[@]}" "$@"; }

items() {
    in_session busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2> /dev/null
}
# How often the watcher lists an item of process $1, whichever of its bus names the item is under.
item_count() {
    local names item count=0
    names=$(in_session busctl --user list --no-legend 2> /dev/null | awk -v pid="$1" '$2 == pid {print $1}')
    for item in $(items | grep -o '"[^"]*"' | tr -d '"'); do
        grep -qxF "${item%%/*}" <<< "$names" && count=$((count + 1))
    done
    echo "$count"
}
has_one_item() { [[ $(item_count "$1") -eq 1 ]]; }
host_registered() {
    in_session busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2> /dev/null | grep -q true
}

# Distinct colours in the tray's corner of a screenshot: an empty bar has two or three.
tray_colours() { convert "$1" -crop "$2" +repage -format %k info:; }

start_meterly() { # log name; sets meterly_pid and meterly_group
    setsid env -i "${session_env[@]}" QT_LOGGING_RULES="qt.qpa.tray*=true" "$meterly" \
        > "$out/$1.log" 2>&1 &
    meterly_group=$!
    started "$meterly_group"
    # runuser runs it as a child: find it in the group.
    timeout=5 eventually pgrep -g "$meterly_group" -x meterly > /dev/null
    meterly_pid=$(pgrep -g "$meterly_group" -x meterly)
}

check_item() { # case name, screenshot command…
    local name=$1
    shift
    eventually has_one_item "$meterly_pid"
    report "$name: registered once" $? "items: $(items)"
    sleep 1
    "$@" "$out/$name.png"
    local colours
    colours=$(tray_colours "$out/$name.png" "$tray_crop")
    [[ $colours -gt 8 ]]
    report "$name: icon in the screenshot" $? "$colours colours in $tray_crop ($out/$name.png)"
}

# --- Wayland: sway 1.7 with waybar 0.9 ---------------------------------------------------------
wayland() {
    id "$user" &> /dev/null || useradd --create-home --shell /bin/bash "$user"
    local home runtime
    home=$(getent passwd "$user" | cut -d: -f6)
    runtime=$(mktemp -d /tmp/meterly-sway.XXXXXX)
    chown "$user" "$runtime"
    chmod 700 "$runtime"
    install -d -o "$user" "$home/.config/sway" "$home/.config/waybar"
    # The README's rule for the panel.
    cat > "$home/.config/sway/config" << 'EOF'
output HEADLESS-1 resolution 1280x720
for_window [app_id="dev.meterly.Meterly" title="^Meterly$"] floating enable, sticky enable, move position mouse
EOF
    cat > "$home/.config/waybar/config" << 'EOF'
{ "layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
  "tray": { "icon-size": 22, "spacing": 6 } }
EOF
    chown -R "$user" "$home/.config"

    setsid runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        dbus-run-session -- sh -c "echo \$DBUS_SESSION_BUS_ADDRESS > $runtime/bus; exec sway" \
        > "$out/sway.log" 2>&1 &
    started $!
    timeout=10 eventually compgen -G "$runtime/sway-ipc.*.sock" > /dev/null ||
        { report "sway starts" 1 "$out/sway.log"; return; }
    session_env=(/usr/sbin/runuser -u "$user" -- env HOME="$home" PATH=/usr/bin:/bin
                 XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland
                 SWAYSOCK="$(compgen -G "$runtime/sway-ipc.*.sock")"
                 DBUS_SESSION_BUS_ADDRESS="$(cat "$runtime/bus")")
    tray_crop=200x30+1080+0
    local bar
    start_bar() {
        setsid env -i "${session_env[@]}" waybar > "$out/waybar-$1.log" 2>&1 &
        bar=$!
        started "$bar"
        eventually host_registered
    }
    screenshot() { in_session grim "$1"; }

    start_bar first
    start_meterly wayland-bar-first
    check_item wayland-bar-first screenshot
    stop_group "$meterly_group"

    stop_group "$bar"
    start_meterly wayland-meterly-first
    sleep 3
    start_bar second
    check_item wayland-meterly-first screenshot

    stop_group "$bar"
    sleep 1
    start_bar third
    check_item wayland-bar-restarted screenshot
    # The type of Meterly's window in sway's tree: none, con (tiled) or floating_con.
    panel_in_tree() {
        in_session swaymsg -t get_tree 2> /dev/null | python3 -c '
import json, sys
def nodes(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from nodes(child)
print(next((n["type"] for n in nodes(json.load(sys.stdin))
            if n.get("app_id") == "dev.meterly.Meterly"), "none"))'
    }
    [[ $(panel_in_tree) == none ]]
    report "wayland: no fallback window while the bar shows the icon" $? "$(panel_in_tree)"
    # A second start asks for the panel: it carries Meterly's app id, so the rule floats it.
    in_session "$meterly" > "$out/wayland-second-start.log" 2>&1
    panel_floats() { [[ $(panel_in_tree) == floating_con ]]; }
    timeout=10 eventually panel_floats
    report "wayland: the panel carries its app id and the README's rule floats it" $? \
        "$(panel_in_tree)"
    sleep 1
    screenshot "$out/wayland-panel.png"
    stop_group "$meterly_group"
}

# --- X11: xfce4-panel 4.18 under Xvfb ----------------------------------------------------------
x11() {
    local home display=:73 panel
    home=$(mktemp -d /tmp/meterly-xfce.XXXXXX)
    mkdir -p "$home/.config/xfce4/xfconf/xfce-perchannel-xml"
    # One panel along the top with only the status tray.
    cat > "$home/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
    setsid Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
    started $!
    timeout=10 eventually test -e "/tmp/.X11-unix/X${display#:}"
    local bus
    bus=$(mktemp /tmp/meterly-xfce-bus.XXXXXX)
    session_env=(HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" QT_QPA_PLATFORM=xcb
                 XDG_RUNTIME_DIR="$home")
    # The bus starts xfconfd, which must read this home's panel.
    setsid env -i "${session_env[@]}" dbus-run-session -- \
        sh -c "echo \$DBUS_SESSION_BUS_ADDRESS > $bus; exec sleep infinity" &
    started $!
    timeout=10 eventually test -s "$bus"
    session_env+=(DBUS_SESSION_BUS_ADDRESS="$(cat "$bus")")
    # The status tray is the panel's only plug-in, at its left end.
    tray_crop=200x30+0+0
    start_panel() {
        setsid env -i "${session_env[@]}" xfce4-panel --disable-wm-check > "$out/panel-$1.log" 2>&1 &
        panel=$!
        started "$panel"
        eventually host_registered
    }
    screenshot() { in_session import -window root "$1"; }

    start_panel first
    start_meterly x11-panel-first
    check_item x11-panel-first screenshot
    stop_group "$meterly_group"

    stop_group "$panel"
    start_meterly x11-meterly-first
    sleep 3
    start_panel second
    check_item x11-meterly-first screenshot

    stop_group "$panel"
    sleep 1
    start_panel third
    check_item x11-panel-restarted screenshot
    stop_group "$meterly_group"
}

wayland
cleanup
groups=()
x11
echo "$failures failed; screenshots and logs in $out"
[[ $failures -eq 0 ]]
