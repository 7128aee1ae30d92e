#!/bin/sh
# install.sh install|uninstall BUILD DESTDIR PREFIX: puts what ships (the two
# programs, their manual pages, the docs) under DESTDIR/PREFIX, or takes it
# away again. Install keeps a record in BUILD of every file it wrote and every
# folder it made, so that uninstall removes exactly those and nothing the
# machine had before.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 install|uninstall BUILD DESTDIR PREFIX" >&2; exit 2; }
what=$1 build=$2 destdir=${3%/} prefix=$4
case $prefix in /*) ;; *) echo "install: PREFIX must be an absolute path, not '$prefix'" >&2; exit 2 ;; esac
record=$build/install-record.txt
where="$destdir$prefix"

case $what in
install)
    # A trial install into a folder of our own names every file and folder.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    made=$(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\.||' | sort | while read -r d; do
        [ -d "$destdir$d" ] || echo "d $destdir$d"
    done)
    files=$(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort | sed "s|^|f $destdir|")
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
    # A second install over the first keeps the folders the first one made.
    old=
    if [ -f "$record" ] && [ "$(sed -n 1p "$record")" = "# $where" ]; then
        old=$(grep '^d ' "$record" || true)
    fi
    { echo "# $where"; printf '%s\n' "$files"; printf '%s\n%s\n' "$old" "$made" | grep '^d ' | sort -u; } > "$record"
    ;;
uninstall)
    if [ ! -f "$record" ]; then
        echo "uninstall: $record is missing: nothing was installed from this build tree" >&2
        exit 1
    fi
    if [ "$(sed -n 1p "$record")" != "# $where" ]; then
        echo "uninstall: this build tree installed under $(sed -n '1s/^# //p' "$record"), not $where" >&2
        exit 1
    fi
    grep '^f ' "$record" | cut -c3- | while IFS= read -r f; do
        rm -f -- "$f" && echo "-- Removed: $f"
    done
    # The folders install made, deepest first, each only when it is empty.
    grep '^d ' "$record" | cut -c3- | sort -r | while IFS= read -r d; do
        rmdir -- "$d" 2>/dev/null || true
    done
    rm -f -- "$record"
    ;;
*)
    echo "usage: $0 install|uninstall BUILD DESTDIR PREFIX" >&2
    exit 2
    ;;
esac
