#!/bin/sh
# setup.sh KIND...: installs the Debian packages of tools/packages.txt whose
# kind is one of KIND (play, test, check) and that this machine lacks. As root
# it runs apt-get; as anyone else it prints the apt-get line to run and stops
# with status 1. Nothing missing: nothing is run, no network is touched.
set -eu
list=$(dirname "$0")/packages.txt
[ $# -gt 0 ] || { echo "usage: $0 KIND... (play, test, check)" >&2; exit 2; }

wanted=$(awk -v kinds=" $* " '
    /^[ \t]*(#|$)/ { next }
    index(kinds, " " $2 " ") { print $1 }' "$list")
[ -n "$wanted" ] || exit 0

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: not a Debian machine; install these by hand: $(echo $wanted)" >&2
    exit 1
fi
# One query for all: a package dpkg does not know, or knows but has not
# installed, is missing.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $wanted 2>/dev/null |
    awk '$1 == "ii" { printf "%s ", $2 }')"
missing=
for p in $wanted; do
    case $installed in *" $p "*) ;; *) missing="$missing $p" ;; esac
done
missing=${missing# }
[ -n "$missing" ] || exit 0

line="apt-get install -y --no-install-recommends $missing"
if [ "$(id -u)" -ne 0 ]; then
    echo "setup: this machine lacks $missing; as root, run:" >&2
    echo "    apt-get update && DEBIAN_FRONTEND=noninteractive $line" >&2
    exit 1
fi
echo "setup: installing $missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
$line
