#!/bin/sh
# play.sh: a local game for the sysop in run/: lays out the shipped kingdom on
# first use (and keeps it), writes a local drop file, starts the door.
set -e
build=${1:-build}
root=$(pwd)
mkdir -p run
if [ ! -f run/tv2/counties.tvl ] && [ -x "$build/tv2edit" ]; then
    "$build/tv2edit" new run
fi
cat > run/dorinfo1.def <<DROP
TORVASKEN TEST BBS
THE
SYSOP
COM0
0 BAUD,N,8,1
0
THE
SYSOP
CAMELOT
1
100
60
DROP
cd run
exec "$root/$build/torvasken"
