#!/usr/bin/env bash
# The package on a new Debian 12: a minimal bookworm made by debootstrap
# (kept in the cache as a tarball; it needs Debian's mirror the first time),
# in a throwaway chroot of its own mount namespace. apt-get installs the
# .deb with its dependencies; the three programs run from PATH, the man
# page shows, completion completes --pat to --pattern; apt-get purge
# (with the dependencies it pulled in) leaves the file tree as it was.
set -euo pipefail
out=${1:?usage: deb_installs_and_purges.sh OUT}
deb=$(ls "$out"/chicago-storm_*.deb)
[[ $(id -u) -eq 0 ]] || { echo "SKIP: a chroot needs root"; exit 77; }
for tool in debootstrap unshare chroot; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh installs debootstrap)"; exit 77; }
done
cache=${XDG_CACHE_HOME:-$HOME/.cache}/chicago-storm
base=$cache/bookworm-minbase.tar
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
  flock 9
  if [[ ! -f $base ]]; then
    debootstrap --variant=minbase bookworm "$work/make" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1 ||
      { tail -20 "$work/debootstrap.log"; echo "SKIP: debootstrap could not reach Debian's mirror"; exit 77; }
    tar -C "$work/make" -cf "$base.tmp" . && mv "$base.tmp" "$base"
    rm -rf "$work/make"
  fi
) 9>"$cache/.bookworm.lock"
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

cat >"$root/tmp/check.sh" <<'CHECK'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt-get update -qq
apt-get install -y -qq --no-install-recommends man-db bash-completion >/dev/null
# What the tree holds before, leaving out what apt, dpkg and the caches keep.
tree() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
       -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
       -o -path /etc/ld.so.cache \) -prune -o -print | LC_ALL=C sort
}
tree >/tmp/before
apt-get install -y -qq --no-install-recommends /tmp/chicago-storm_*.deb >/dev/null
dpkg -L chicago-storm >/tmp/files
for program in chicago-storm chicago-storm-cli chicago-storm-fit; do
  [[ $(command -v $program) == /usr/bin/$program ]] || { echo "FAIL: $program is not on PATH"; exit 1; }
  $program --version
done
mkdir /tmp/run && cd /tmp/run
chicago-storm-cli 1000 10 1 0.5 10 10 0.4
[[ $(wc -l <raindata.txt) -eq 11 ]] || { echo "FAIL: no raindata.txt from the installed program"; exit 1; }
QT_QPA_PLATFORM=offscreen chicago-storm-cli --plot storm.png 1000 10 1 0.5 10 10 0.4 >/dev/null
[[ -s storm.png ]] || { echo "FAIL: no picture from the installed program"; exit 1; }
page=$(MANWIDTH=200 man -P cat chicago-storm-cli 2>/dev/null)
grep -q "^EXIT STATUS" <<<"$page" && grep -q -- "--pattern" <<<"$page" ||
  { echo "FAIL: man chicago-storm-cli shows no page"; exit 1; }
got=$(bash --norc -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader chicago-storm-cli
  function=$(complete -p chicago-storm-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
  COMP_WORDS=(chicago-storm-cli --pat); COMP_CWORD=1; COMP_LINE="chicago-storm-cli --pat"; COMP_POINT=${#COMP_LINE}
  $function chicago-storm-cli --pat chicago-storm-cli
  echo "${COMPREPLY[*]}"')
[[ $got == --pattern ]] || { echo "FAIL: --pat completes to '$got'"; exit 1; }
cd /
apt-get purge -y -qq --autoremove chicago-storm >/dev/null
while read -r f; do
  [[ $f == / || $f == /. ]] && continue
  if [[ -e $f || -L $f ]] && ! [[ -d $f ]]; then echo "FAIL: $f is left after the purge"; exit 1; fi
done </tmp/files
if ! diff /tmp/before <(tree) >/tmp/left; then
  echo "FAIL: the purge leaves the tree changed:"; head -40 /tmp/left; exit 1
fi
echo "installed, run, purged: $(wc -l </tmp/files) paths of the package, none left"
CHECK
unshare --mount --fork bash -c '
  set -e
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  chroot "$root" /bin/bash /tmp/check.sh' _ "$root"
echo PASS
