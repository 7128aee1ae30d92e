#!/usr/bin/env bash
# fresh_machine.sh: the README's two commands on a new Debian 12 machine. A
# bookworm minbase is laid out with debootstrap, with only the base these
# machines come with (make, cmake, g++, GoogleTest, pkg-config, clang, tmux,
# python3); this tree is copied in; then `make play` (the sysop's keyboard
# ends at once: a scripted quit) and `make test` run inside, each timed. Run
# as root. The packed base is kept in TV2_FRESH_CACHE (a folder) between runs;
# TV2_FRESH_KEEP=1 keeps the machine's folder afterwards to look into.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

fail() { echo "fresh_machine: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: debootstrap and chroot need it"
command -v debootstrap >/dev/null || fail "debootstrap is missing (apt-get install debootstrap)"

# The mirror is this machine's own, read at run time.
sources=/etc/apt/sources.list.d/debian.sources
mirror=$(awk '$1 == "URIs:" { print $2; exit }' "$sources" 2>/dev/null || true)
[ -n "$mirror" ] || fail "no URIs: line in $sources to take the mirror from"

BASE=make,cmake,g++,libgtest-dev,pkg-config,clang,tmux,python3
JOBS=${JOBS:-$(nproc)}
cache=${TV2_FRESH_CACHE:-/var/cache/tv2-fresh}
key=$(printf '%s %s\n' "$mirror" "$BASE" | sha256sum | cut -c1-12)
packed=$cache/bookworm-minbase-$key.tar

machine=$(mktemp -d /var/tmp/tv2-fresh.XXXXXX)
cleanup() {
    if [ "${TV2_FRESH_KEEP:-0}" = 1 ]; then echo "fresh_machine: kept $machine"; else rm -rf "$machine"; fi
}
trap cleanup EXIT

elapsed() { echo "$(( $(date +%s) - $1 ))s"; }
began=$(date +%s)

step=$(date +%s)
if [ -f "$packed" ]; then
    tar -xf "$packed" -C "$machine"
    echo "== the base unpacked from $packed ($(elapsed "$step"))"
else
    debootstrap --variant=minbase --include="$BASE" bookworm "$machine" "$mirror" >"$machine.log" 2>&1 ||
        { tail -20 "$machine.log" >&2; rm -f "$machine.log"; fail "debootstrap failed"; }
    rm -f "$machine.log"
    # The base as it is, before this tree or its set-up step touch it.
    mkdir -p "$cache"
    tar -cf "$packed.part" -C "$machine" . && mv "$packed.part" "$packed"
    echo "== the base laid out by debootstrap from $mirror ($(elapsed "$step"))"
fi
# The machine's own / (a folder of mktemp's, 0700) lets every user pass, as
# any machine's does.
chmod 755 "$machine"
cp /etc/resolv.conf "$machine/etc/resolv.conf"

# The tree as git sees it: every file tracked or new, none that git ignores
# (no build tree, no run/).
mkdir -p "$machine/src/torvasken"
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - | tar -xf - -C "$machine/src/torvasken"

# One command inside the machine, with its own /dev and /proc that vanish with it.
inside() {
    unshare --mount --propagation private sh -c '
        mount --rbind /dev "$0/dev" && mount -t proc proc "$0/proc" &&
        exec chroot "$0" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root TERM=dumb LANG=C.UTF-8 sh -c "cd /src/torvasken && $1"' "$machine" "$1"
}

step=$(date +%s)
inside "make play JOBS=$JOBS </dev/null" >"$machine/play.out" 2>&1 ||
    { tail -30 "$machine/play.out" >&2; fail "make play failed ($(elapsed "$step"))"; }
grep -q "Returning you to your BBS" "$machine/play.out" ||
    { tail -30 "$machine/play.out" >&2; fail "make play did not play a game"; }
[ -f "$machine/src/torvasken/run/tv2/users.tvl" ] || fail "make play laid out no kingdom in run/"
echo "== make play: built, laid out run/ and played ($(elapsed "$step"))"

step=$(date +%s)
inside "make test JOBS=$JOBS" >"$machine/test.out" 2>&1 ||
    { grep -A12 "Failure$" "$machine/test.out" | head -80 >&2
      grep -E "tests passed|FAILED|Failed|Error" "$machine/test.out" | tail -30 >&2
      fail "make test failed ($(elapsed "$step"))"; }
grep -E "tests passed" "$machine/test.out"
if grep -qE "Not Run|Skipped|\*\*\*Skipped" "$machine/test.out"; then
    grep -E "Not Run|Skipped" "$machine/test.out" >&2
    fail "make test skipped tests"
fi
echo "== make test ($(elapsed "$step"))"
echo "== the fresh machine passed: $(elapsed "$began") in all"
