#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix: /S installs the
# programs into %LOCALAPPDATA%\Programs\chicago-storm with the Start-menu
# shortcut, the Apps & features entry and "Open with" for .toml; the
# installed command line writes the Linux program's raindata.txt byte for
# byte; the uninstaller (/S) leaves no file or key of the install, and the
# user's settings as they were.
set -euo pipefail
setup=${1:?usage: windows_installer.sh SETUP.exe LINUX-CLI}
linux_cli=$(realpath "${2:?usage: windows_installer.sh SETUP.exe LINUX-CLI}")
[[ -f $setup ]] || { echo "SKIP: no $setup (scripts/package-windows.sh makes it)"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine (scripts/setup-windows.sh installs it)"; exit 77; }
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
wine wineboot --init >/dev/null 2>&1
wineserver -w
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -1)
home=$WINEPREFIX/drive_c/users/$user
install=$home/AppData/Local/Programs/chicago-storm
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/芝加哥雨型生成器.lnk"
# The user's settings, which the uninstaller must leave.
mkdir -p "$home/AppData/Roaming/chicago-storm"
printf '[export]\nstep=5\n' >"$home/AppData/Roaming/chicago-storm/chicago-storm.ini"
find "$WINEPREFIX/drive_c" | LC_ALL=C sort >"$work/before"
# Windows always has the user's file classes; a fresh Wine prefix not yet.
wine reg add 'HKCU\Software\Classes' /f >/dev/null 2>&1
classes() { wine reg export 'HKCU\Software\Classes' "$work/classes.reg" /y >/dev/null 2>&1; iconv -f UTF-16 -t UTF-8 "$work/classes.reg"; }
classes >"$work/classes-before"
reg_before=$(wine reg export 'HKCU\Software' "$work/hkcu-before.reg" >/dev/null 2>&1; iconv -f UTF-16 -t UTF-8 "$work/hkcu-before.reg" | grep -ci chicago || true)

status=0
fail() { echo "FAIL: $*"; status=1; }
wine "$setup" /S </dev/null >/dev/null 2>&1
wineserver -w
for f in chicago-storm.exe chicago-storm-cli.exe chicago-storm-fit.exe uninstall.exe LICENSE.txt README-Windows.txt; do
  [[ -f $install/$f ]] || fail "no $f in AppData/Local/Programs/chicago-storm"
done
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
query() { wine reg query "$@" 2>/dev/null | tr -d '\r'; }
query 'HKCU\Software\Classes\.toml\OpenWithProgids' | grep -q ChicagoStorm.FormulaFile ||
  fail ".toml's OpenWithProgids does not name the program"
query 'HKCU\Software\Classes\ChicagoStorm.FormulaFile\shell\open\command' | grep -qi 'chicago-storm.exe" "%1"' ||
  fail "no open command for formula files"
query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\chicago-storm' /v DisplayVersion |
  grep -q "$("$linux_cli" --version | sed 's/.* //')" || fail "no uninstall entry with the version"

mkdir "$work/linux" "$home/storm"
# The README's first storm.
(cd "$work/linux" && "$linux_cli" --smooth 1000 10 1 0.5 10 10 0.4 >/dev/null)
(cd "$home/storm" && wine "$install/chicago-storm-cli.exe" --smooth 1000 10 1 0.5 10 10 0.4 </dev/null >/dev/null 2>&1)
for f in raindata.txt Total_raindata.txt; do
  cmp -s "$work/linux/$f" "$home/storm/$f" ||
    fail "the installed chicago-storm-cli.exe does not write the Linux program's $f"
done
rm -rf "$home/storm"

wine "$install/uninstall.exe" /S </dev/null >/dev/null 2>&1
wineserver -w
# The uninstaller runs from a copy in the temporary folder, which Wine
# may keep until its next start; what the install made must be gone.
find "$WINEPREFIX/drive_c" -path '*/Temp/*' -prune -o -print | LC_ALL=C sort >"$work/after"
grep -v '/Temp/' "$work/before" >"$work/before-kept"
left=$(comm -13 "$work/before-kept" "$work/after" | grep -v '/Temp$' || true)
[[ -z $left ]] || fail "the uninstaller leaves: $left"
[[ -f $home/AppData/Roaming/chicago-storm/chicago-storm.ini ]] || fail "the uninstaller removed the user's settings"
wine reg export 'HKCU\Software' "$work/hkcu-after.reg" >/dev/null 2>&1
reg_after=$(iconv -f UTF-16 -t UTF-8 "$work/hkcu-after.reg" | grep -ci chicago || true)
[[ $reg_after == "$reg_before" ]] ||
  { fail "keys of the install are left:"; iconv -f UTF-16 -t UTF-8 "$work/hkcu-after.reg" | grep -i chicago; }
classes >"$work/classes-after"
diff "$work/classes-before" "$work/classes-after" >"$work/classes-diff" ||
  { fail "the file classes differ after the uninstall:"; head -20 "$work/classes-diff"; }
[[ $status -eq 0 ]] && echo PASS
exit $status
