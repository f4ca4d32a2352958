#!/usr/bin/env bash
# Makes the screenshots of the README and the software-centre metainfo again, after any
# change to the screens: builds the screenshot tour (tools/screenshots), makes a sample
# recording with the ffmpeg tool, runs the tour under Xvfb in a throwaway home folder, then
# shrinks each picture to a 256-colour PNG.
# Usage: bash scripts/screenshots.sh [output folder]   (default: docs/screenshots)
# With TAVRIN_BUILD_DIR naming a configured build, that build is used as it is configured:
# only the tour's target is built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
build=${TAVRIN_BUILD_DIR:-build}
# The metainfo's screenshots are fetched by software centres: keep each one small.
largest_bytes=300000

for tool in xvfb-run ffmpeg convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "screenshots: $tool is missing: run scripts/install-deps.sh" >&2
        exit 1
    fi
done

if [ -n "${TAVRIN_BUILD_DIR:-}" ] && [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" --target tavrin-screenshots >/dev/null
else
    bash scripts/build.sh --target tavrin-screenshots >/dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/Videos" "$scratch/runtime" "$scratch/shots" "$out"
chmod 700 "$scratch/runtime"

# A portrait recording of a few seconds with a tone, as a phone would film a product. The
# gradient's seed is fixed: the same recording, hence the same pictures, in every run.
recording="$scratch/home/Videos/Desk lamp.mp4"
ffmpeg -hide_banner -loglevel error \
    -f lavfi -i "gradients=s=720x1280:d=8:speed=0.02:c0=0x3b1f5e:c1=0xf2a65a:c2=0xffe3b0:nb_colors=3:type=radial:seed=1" \
    -f lavfi -i "sine=frequency=220:duration=8" \
    -vf "drawtext=text='Aurora desk lamp':fontcolor=white:fontsize=56:x=(w-tw)/2:y=h*0.3" \
    -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$recording"

# Nothing of the user's own is read or written: home, settings, projects and keys are the
# tour's (keys stay in memory). No session bus: nothing reaches the user's keyring.
env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY \
    HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" \
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/tools/screenshots/tavrin-screenshots" "$recording" "$scratch/shots"

for shot in "$scratch"/shots/*.png; do
    name=$(basename "$shot")
    convert "$shot" -strip -dither None -colors 256 "PNG8:$out/$name"
    bytes=$(stat -c %s "$out/$name")
    if [ "$bytes" -gt "$largest_bytes" ]; then
        echo "screenshots: $out/$name is $bytes bytes, more than $largest_bytes" >&2
        exit 1
    fi
    echo "$out/$name: $bytes bytes"
done
