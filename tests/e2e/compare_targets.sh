#!/usr/bin/env bash
# compare_targets.sh REFERENCE_BUILD HOST TRANSMITTER RECEIVER [EMULATOR...]
#
# Runs a set of fixed links (transmitter, example channel with aggressor
# columns, receiver; the defaults and a spread of levels) in both flows with
# the host and libraries of a reference build and with the given ones (run
# under EMULATOR, if any), and requires the same bits from both: every
# returned impulse and waveform sample, the debug logs and the host's report
# of each link.
set -euo pipefail
reference_build=$1 host=$2 transmitter=$3 receiver=$4
shift 4
emulator=("$@")

dist=$(grep -o 'QZ_DIST_DIR:PATH=.*' "$reference_build/CMakeCache.txt" | cut -d= -f2)
reference_host=("$reference_build/tools/ami_host")
reference_libraries=("$dist/Foxglove_x64.so" "$dist/Larkspur_x64.so")
candidate_host=("${emulator[@]}" "$host")
candidate_libraries=("$transmitter" "$receiver")

# name | transmitter parameters | receiver parameters
links=(
  "defaults||"
  "lowest|(Foxglove (VOD_Level 0) (DE_Level 0))|(Larkspur (EQ_Level 0) (Limit 0))"
  "middle|(Foxglove (VOD_Level 3) (DE_Level 5) (gain_debugonly 0.8))|(Larkspur (EQ_Level 5) (Limit 1))"
  "steep|(Foxglove (VOD_Level 5) (DE_Level 4))|(Larkspur (EQ_Level 11) (Limit 1))"
  "highest|(Foxglove (VOD_Level 7) (DE_Level 7) (gain_debugonly 1.3))|(Larkspur (EQ_Level 15) (Limit 0))"
  "fractional|(Foxglove (VOD_Level 6.5) (DE_Level 2.5))|(Larkspur (EQ_Level 7.6) (Limit 0.4))"
  "waveform only|(Foxglove (VOD_Level 4) (DE_Level 6) (LTI_mode 0))|(Larkspur (EQ_Level 13) (LTI_mode 0))"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run <directory> <reference|candidate> <transmitter parameters> <receiver parameters>
run() {
  local -n command=$2_host libraries=$2_libraries
  mkdir -p "$1"
  (cd "$1" &&
    "${command[@]}" --link "${libraries[@]}" --aggressors 2 --rows 600 --bits 150 --block 1000 \
      --tx-params "$3" --rx-params "$4" --dump-impulse impulse.txt --dump-wave wave.txt |
    grep -v '^link: ' >report.txt)
}

status=0
for link in "${links[@]}"; do
  IFS='|' read -r name tx_params rx_params <<<"$link"
  run "$work/reference/$name" reference "$tx_params" "$rx_params"
  run "$work/candidate/$name" candidate "$tx_params" "$rx_params"
  verdict=identical
  for file in impulse.txt wave.txt tx_init_debug_log.txt rx_init_debug_log.txt report.txt; do
    reference="$work/reference/$name/$file" candidate="$work/candidate/$name/$file"
    if [ ! -s "$reference" ]; then
      echo "$name: the reference wrote no $file"
      verdict=incomplete
    elif ! cmp -s "$reference" "$candidate"; then
      echo "$name: $file differs (< reference, > this target):"
      diff "$reference" "$candidate" | head -n 8 || true
      verdict=different
    fi
  done
  samples=$(cat "$work/reference/$name"/{impulse,wave}.txt | wc -l)
  echo "$name: $samples samples, both logs and the report: $verdict"
  [ $verdict = identical ] || status=1
done
exit $status
