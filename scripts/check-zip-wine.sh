#!/usr/bin/env bash
# The Windows programs unpacked from the zip, in the Wine prefix WINEPREFIX
# as a fresh one is (no fonts added: Wine's own only, no Chinese face), on a
# virtual display under openbox:
#   - chicago-storm-cli.exe --plot and --report: the PDF's text must read
#     back with pdftotext (the title and the total's digits) and the PNG
#     must have ink where its title is;
#   - chicago-storm.exe driven by keys: the parameter window, the result
#     window, its menu, the SWMM export's dialog, the error box of a step
#     that cannot be used and the success line of a saved picture, each
#     saved as a picture in SHOTS_DIR (zip-*.png) to be looked at.
#
#   check-zip-wine.sh UNPACKED_DIR SHOTS_DIR GRAB_SCREEN PICTURE_INK
set -uo pipefail

if [[ ${1-} != --on-display ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" --on-display "$@"
fi
shift
unpacked=$(realpath "$1") shots=$(realpath -m "$2") grab=$(realpath "$3") ink=$(realpath "$4")
mkdir -p "$shots"
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'wineserver -k 2>/dev/null; kill $wm 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "check-zip-wine: FAILED: $*" >&2
  "$grab" 0 0 1024 768 "$shots/zip-failure-screen.png" 2>/dev/null &&
    echo "check-zip-wine: the screen as it was: $shots/zip-failure-screen.png" >&2
  xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null >&2
  exit 1
}
await() {
  local i
  for ((i = 0; i < 600; ++i)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
window() {  # the id of the visible window titled exactly $1
  local i id
  for ((i = 0; i < 600; ++i)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Saves window $1 with its frame (the ancestor just below the root) as
# $shots/$2; with $3 = screen, the whole screen.
shoot() {
  local frame=$1 parent root x y w h
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -tree -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $parent != "$root" ]]; do
    frame=$parent
  done
  sleep 1  # let it finish drawing: a picture, not a check
  if [[ ${3-} == screen ]]; then
    x=0 y=0 w=1024 h=768
  else
    read -r x y w h < <(xwininfo -id "$frame" |
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  fi
  "$grab" "$x" "$y" "$w" "$h" "$shots/$2" || fail "could not save $shots/$2"
  echo "check-zip-wine: saved $shots/$2"
}
await xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
# A session of the prefix begun without this display (wineboot, say) would
# keep its windows off it: wait for it to end.
wineserver -w

# --- the command line's picture and report --------------------------------
cd "$work"
LANG=C.UTF-8 wine "$unpacked/chicago-storm-cli.exe" --plot p.png --report r.pdf 1000 10 1 0.5 10 120 0.4 \
  </dev/null >cli.out 2>cli.err || fail "--plot --report: status $? ($(cat cli.err))"
text=$(pdftotext -enc UTF-8 r.pdf - 2>/dev/null)
grep -q '芝加哥' <<<"$text" || fail "the report's text does not read back: no 芝加哥"
grep -q '126\.7397' <<<"$text" || fail "the report's text does not read back: no total 126.7397"
title=$("$ink" p.png 250 0 300 40)
(( title > 100 )) || fail "the picture has no ink where its title is ($title pixels)"
echo "check-zip-wine: --report reads back (芝加哥, 126.7397), --plot has its title ($title pixels of ink)"
pdftoppm -png -r 96 -f 1 -l 1 -singlefile r.pdf "$shots/zip-report-page" || fail "pdftoppm"
cp p.png "$shots/zip-plot.png"

# --- the window program, by keys ------------------------------------------
LANG=C.UTF-8 wine "$unpacked/chicago-storm.exe" </dev/null >gui.out 2>&1 &
app=$!
main=$(window '芝加哥雨型生成器') || fail "the parameter window did not open ($(tail -3 gui.out))"
timeout 20 xdotool windowactivate --sync "$main" || fail "could not activate the parameter window"
sleep 1
for field in 10 120 0.4 1000 10 1 0.5; do
  xdotool type --delay 30 "$field"
  xdotool key Tab
done
shoot "$main" zip-parameter-window.png
xdotool key space
result=$(window '雨型数据') || fail "the result window did not open"
shoot "$result" zip-result-window.png
timeout 20 xdotool windowactivate --sync "$result" || fail "could not activate the result window"
sleep 0.5
xdotool key shift+F10
sleep 1
shoot "$result" zip-result-menu.png screen
xdotool key w  # 导出 SWMM(&W)…
dialog=$(window '导出 SWMM') || fail "the SWMM export's dialog did not open"
shoot "$dialog" zip-export-dialog.png
xdotool key Tab Tab  # past 浏览… to the step
xdotool type --delay 30 "7"  # 120 minutes are no whole number of 7-minute blocks
xdotool key Return
box=$(window 'Olmaren芝加哥雨型生成器') || fail "the error box did not open"
shoot "$box" zip-error-box.png
xdotool key Return
await sh -c "! xdotool search --onlyvisible --name '^Olmaren芝加哥雨型生成器\$'" || fail "Enter did not close the error box"
window '导出 SWMM' >/dev/null || fail "the dialog did not stay open after the error"
xdotool key Escape
sleep 0.5
timeout 20 xdotool windowactivate --sync "$result" || fail "could not activate the result window"
xdotool key ctrl+s
dialog=$(window '保存图表为图片') || fail "the picture's dialog did not open"
xdotool key Return
await test -s storm.png || fail "the picture was not saved"
shoot "$result" zip-success-line.png
timeout 20 xdotool windowactivate --sync "$result" || fail "could not activate the result window"
xdotool key alt+F4
timeout 60 tail --pid=$app -f /dev/null
echo "check-zip-wine: the windows from the zip, each saved in $shots"
