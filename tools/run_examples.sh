#!/usr/bin/env bash
# Drives the deliverables in dist/ with our host on the built-in example
# channel: 64-bit Linux libraries natively, 32-bit ones under qemu-i386,
# 64-bit Windows ones under Wine. (This machine runs no 32-bit Windows
# programs: dist/windows-x86 is built, not driven.) The pass-through models
# run on their own; each target's transmitter and receiver run as a link in
# both flows; then the kit's files are checked against its SHA256SUMS and
# both full models run from the model kit in dist/kit as a simulator finds
# them there. Last, zenth-link draws the pictures of the 64-bit link over the
# kit's 20 dB example line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
# The models write their debug logs into the working directory.
mkdir -p "$build/run"
cd "$build/run"

host() {
  local target=$1
  shift
  case $target in
    x64) "$build/x64/tools/ami_host" "$@" ;;
    x86) qemu-i386 "$build/x86/tools/ami_host" "$@" ;;
    win64) "$build/win64/run-under-wine" "$build/win64/tools/ami_host.exe" "$@" ;;
  esac
}

for target in "x64 linux-x64 _x64.so" "x86 linux-x86 .so" "win64 windows-x64 _x64.dll"; do
  read -r build_name platform ending <<<"$target"
  dist="$root/dist/$platform"
  for library in "$dist"/Zenth_*; do
    [ -e "$library" ] || continue
    echo "== $(basename "$library") ($platform)"
    host "$build_name" "$library" | sed 's/^/   /'
  done
  tx="$dist/Foxglove$ending"
  rx="$dist/Larkspur$ending"
  if [ -e "$tx" ] && [ -e "$rx" ]; then
    echo "== link $(basename "$tx") -> channel -> $(basename "$rx") ($platform)"
    host "$build_name" --link "$tx" "$rx" --bits 300 \
      --tx-params "(Foxglove (VOD_Level 7) (DE_Level 2) (gain_debugonly 1) (LTI_mode 1))" \
      --rx-params "(Larkspur (EQ_Level 8) (Limit 0) (LTI_mode 1))" | sed 's/^/   /'
  fi
done
echo "== $(cd "$root/dist/windows-x86" 2>/dev/null && echo *.dll) (windows-x86): built, not run here"

kit="$root/dist/kit/quorvel_zenth.ibs"
if [ -e "$kit" ]; then
  echo "== dist/kit: checksums, datasheet"
  (cd "$root/dist/kit" && sha256sum -c --quiet SHA256SUMS && echo "   every file matches SHA256SUMS")
  echo "   datasheet: $root/dist/kit/datasheet.html"
  for width in x64 x86 win64; do
    for model in Foxglove Larkspur; do
      echo "== $model from dist/kit/$(basename "$kit") ($width)"
      host "$width" --ibs "$kit" --model "$model" --bits 300 | sed 's/^/   /'
    done
  done
fi

link="$build/run/link"
channel="$root/dist/kit/channel_20dB.s2p"
echo "== zenth-link: Foxglove -> $(basename "$channel") -> Larkspur from dist/kit, both flows"
"$root/dist/bin/zenth-link" link --tx-ibs "$kit" --tx-model Foxglove \
  --rx-ibs "$kit" --rx-model Larkspur --channel "$channel" --out "$link" | sed 's/^/   /'
echo "pictures of the link: $link/pulse.png, $link/eye.png, $link/bathtub.png"
