#!/usr/bin/env bash
# The Windows window program under Wine, on a virtual display under openbox,
# used as a person uses it, by keys alone:
#   1. the worked storm typed into the parameter window, the button pressed:
#      raindata.txt must be the Linux program's byte for byte, the result
#      window must open, and closing it must end the program with status 0;
#   2. a parameter that is no number: the error box must open, Enter must
#      close it, and closing the parameter window must end the program
#      with status 0;
#   3. the command line started as Explorer starts it on a double-click (a
#      console window of its own, no arguments): it must wait, with its
#      help on the screen, until Enter is pressed, then end with status 0.
# With SHOTS_DIR the windows are saved there as they look
# (wine-parameter-window.png, wine-result-window.png, wine-error-box.png,
# wine-cli-double-click.png).
#
#   window_walk.sh LINUX_CLI WINDOWS_BUILD_DIR GRAB_SCREEN [SHOTS_DIR]
# Exit status 77 (skipped) when the Windows build, Wine, Xvfb, openbox or
# xdotool is not there. With CHICAGO_WALK_DEBUG=FILE.png a failure saves the
# whole screen there and lists the windows.
set -uo pipefail

if [[ ${1-} != --on-display ]]; then
  linux_cli=$(realpath "$1")
  windows_build=$(realpath -m "$2")
  grab=$(realpath "$3")
  shots=${4:+$(realpath -m "$4")}
  exe=$windows_build/ui/chicago-storm.exe
  if [[ ! -f $exe ]]; then
    echo "SKIPPED: no $exe (scripts/build-windows.sh builds it)"
    exit 77
  fi
  for tool in xvfb-run openbox xdotool xprop xwininfo; do
    if ! command -v $tool >/dev/null; then
      echo "SKIPPED: no $tool (scripts/setup-windows.sh installs it)"
      exit 77
    fi
  done
  if ! "$windows_build/wine-run.sh" --init >/dev/null 2>&1; then
    echo "SKIPPED: Wine cannot run $exe (scripts/setup-windows.sh installs it)"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" --on-display "$linux_cli" "$windows_build" "$grab" "$shots"
fi

shift
linux_cli=$1 windows_build=$2 grab=$3 shots=$4
exe=$windows_build/ui/chicago-storm.exe
work=$(mktemp -d)
# A Wine prefix and session of its own, on this display (the other tests'
# session may be running, bound to no display, its registry being written).
export CHICAGO_WINEPREFIX=$work/prefix
"$windows_build/wine-run.sh" --init || { echo "FAILED: no Wine prefix"; exit 1; }
openbox >/dev/null 2>&1 &
wm=$!
trap '"$windows_build/wine-run.sh" --end; kill $wm 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  [[ -n ${CHICAGO_WALK_DEBUG-} ]] && "$grab" 0 0 1024 768 "$CHICAGO_WALK_DEBUG" && xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
  exit 1
}

# Waits (up to a minute) until the command succeeds.
await() {
  local i
  for ((i = 0; i < 600; ++i)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
await xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"

# The id of the window titled exactly $1, once it is mapped (up to a
# minute). Polled: xdotool's own --sync ends with an X error when a window
# goes away during its search.
window() {
  local i id
  for ((i = 0; i < 600; ++i)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Saves window $1 with its frame as $shots/$2: the window manager's frame
# is the window's ancestor just below the root.
shoot() {
  [[ -n $shots ]] || return 0
  local frame=$1 parent root x y w h
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -tree -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $parent != "$root" ]]; do
    frame=$parent
  done
  sleep 1  # let the window finish drawing; this is a picture, not a check
  read -r x y w h < <(xwininfo -id "$frame" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  mkdir -p "$shots"
  "$grab" "$x" "$y" "$w" "$h" "$shots/$2" || fail "could not save $shots/$2"
}

# Types the texts into the fields in their tab order (P, T, r, A, b, c, n),
# one Tab after each, which leaves the focus on the button.
type_fields() {
  local text
  for text in "$@"; do
    xdotool type --delay 30 "$text"
    xdotool key Tab
  done
}

start_program() {  # in folder $1; sets app and main
  (cd "$1" && LANG=C.UTF-8 exec "$windows_build/wine-run.sh" "$exe" </dev/null >"$1/.out" 2>&1) &
  app=$!
  main=$(window '芝加哥雨型生成器') || fail "the parameter window did not open"
  timeout 20 xdotool windowactivate --sync "$main" || fail "could not activate window $main"
  # Keys sent the moment the window is active can arrive before Wine has
  # given it the keyboard, and are lost; give it a moment.
  sleep 1
}

ended_with_0() {  # the program's status
  local status
  timeout 60 tail --pid=$app -f /dev/null
  wait $app
  status=$?
  [[ $status -eq 0 ]] || fail "the program ended with status $status ($(cat "$1/.out"))"
}

# --- 1. the worked storm -----------------------------------------------------
mkdir -p "$work/linux" "$work/windows" "$work/error"
(cd "$work/linux" && "$linux_cli" 1000 10 1 0.5 10 120 0.4 >/dev/null) || fail "the Linux program failed"

start_program "$work/windows"
type_fields 10 120 0.4 1000 10 1 0.5
shoot "$main" wine-parameter-window.png
xdotool key space
result=$(window '雨型数据') || fail "the result window did not open"
await test -s "$work/windows/raindata.txt"
cmp "$work/linux/raindata.txt" "$work/windows/raindata.txt" || fail "raindata.txt differs from the Linux program's"
shoot "$result" wine-result-window.png
timeout 20 xdotool windowactivate --sync "$result" || fail "could not activate window $result"
xdotool key alt+F4
ended_with_0 "$work/windows"
echo "the worked storm: raindata.txt as on Linux, the result window closed, status 0"

# --- 2. the error box --------------------------------------------------------
start_program "$work/error"
type_fields 1O 120 0.4 1000 10 1 0.5
xdotool key space
box=$(window 'Olmaren芝加哥雨型生成器') || fail "the error box did not open"
shoot "$box" wine-error-box.png
timeout 20 xdotool windowactivate --sync "$box" || fail "could not activate window $box"
xdotool key Return
await sh -c "! xdotool search --onlyvisible --name '^Olmaren芝加哥雨型生成器\$'" || fail "Enter did not close the error box"
[[ ! -e $work/error/raindata.txt ]] || fail "a failed run wrote raindata.txt"
timeout 20 xdotool windowactivate --sync "$main" || fail "could not activate window $main"
xdotool key alt+F4
ended_with_0 "$work/error"
echo "a parameter that is no number: the error box, closed by Enter, status 0"

# --- 3. the command line double-clicked --------------------------------------
# start /wait opens it as Explorer does (ShellExecute, a new console) and
# ends with its status.
cli=$windows_build/cli/chicago-storm-cli.exe
(cd "$work/error" && exec "$windows_build/wine-run.sh" start /wait /unix "$cli" </dev/null >"$work/error/.cli" 2>&1) &
app=$!
for ((i = 0; i < 600; ++i)); do
  console=$(xdotool search --onlyvisible --class conhost 2>/dev/null | head -1)
  [[ -n $console ]] && break
  sleep 0.1
done
[[ -n $console ]] || fail "the command line opened no console window"
shoot "$console" wine-cli-double-click.png
kill -0 $app 2>/dev/null || fail "the command line did not wait for Enter"
timeout 20 xdotool windowactivate --sync "$console" || fail "could not activate window $console"
xdotool key Return
ended_with_0 "$work/error"
echo "the command line double-clicked: its help until Enter, status 0"
