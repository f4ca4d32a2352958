#!/usr/bin/env bash
# Installs a finished build into a scratch prefix and checks the desktop integration there:
# every file in its standard place, each icon rendering at its size, the entry starting the
# installed program, and the entry and metainfo accepted by the freedesktop validators.
# Usage: check-desktop-install.sh <build dir> <application identifier> <program version>
set -euo pipefail
build_dir=$1
app_id=$2
version=$3
icon_sizes=(16 32 48 64 128 256 512)
problems=0

problem() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}

# A validator that is not there must fail the check, never pass it unseen.
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing: run scripts/install-deps.sh" >&2
        exit 1
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A space in the prefix shows that the entry quotes the program's path.
prefix="$scratch/home dir/.local"
"${CMAKE_COMMAND:-cmake}" --install "$build_dir" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
expected=("$prefix/bin/tavrin" "$entry" "$metainfo"
    "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg")
for size in "${icon_sizes[@]}"; do
    expected+=("$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -s "$file" ] || problem "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/tavrin" ] || problem "bin/tavrin is not executable"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_dimensions() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
for size in "${icon_sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -s "$png" ] || continue
    actual=$(png_dimensions "$png")
    [ "$actual" = "${size}x${size}" ] || problem "${size}x${size} icon is $actual"
done

if [ -s "$entry" ]; then
    exec_line=$(grep '^Exec=' "$entry" || true)
    # The program opens no files it is given, so the entry neither passes any nor claims a type.
    [ "$exec_line" = "Exec=\"$prefix/bin/tavrin\"" ] || problem "entry starts: $exec_line"
    ! grep -q '^MimeType=' "$entry" || problem "entry claims file types the program does not open"
    grep -qx "Icon=$app_id" "$entry" || problem "entry does not name the icon $app_id"
    # Hints and warnings count too: the entry is ours to keep clean.
    report=$(desktop-file-validate "$entry" 2>&1) || problem "desktop-file-validate rejected the entry"
    [ -z "$report" ] || problem "desktop-file-validate: $report"
fi

if [ -s "$metainfo" ]; then
    grep -q "<id>$app_id</id>" "$metainfo" || problem "metainfo id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        problem "metainfo does not launch $app_id.desktop"
    # Software centres show the newest release as the installed version.
    newest_release=$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2 || true)
    [ "$newest_release" = "$version" ] || problem "metainfo's newest release is '$newest_release', not $version"
    appstreamcli validate --no-net "$metainfo" || problem "appstreamcli rejected the metainfo"
    # The installed tree as a software centre reads it: metainfo, entry and icons together.
    appstreamcli validate-tree --no-net "$prefix" || problem "appstreamcli rejected the installed tree"
fi

if [ "$problems" -ne 0 ]; then
    echo "$problems problem(s) with the desktop install" >&2
    exit 1
fi
echo "desktop install: every check passed"
