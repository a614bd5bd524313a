#!/usr/bin/env bash
# run_guide.sh ZIP GUIDE WORK_DIR [ENV_FILE]
#
# A shipped guide is a test. The kit's zip is unpacked into a fresh folder
# (WORK_DIR) and every command block of GUIDE, as the unpacked kit holds it,
# runs from the kit's folder as the reader types it, one block after the
# other, each in a bash of its own that stops at its first failing command.
# A command block is a fence marked `sh`; other fences (listings, formulas)
# are marked `text`. After a block, comments say what it must do:
#
#   <!-- makes: FILE... -->   files (from the kit's folder) it writes
#   <!-- exit: N -->          its exit status, 0 unless said
#
# ENV_FILE (VAR=VALUE lines) adds to the environment, such as the SLURM_CONF
# of a private cluster. Fails, naming the block and showing its output, when
# a block ends otherwise or a file it makes is missing; also when the guide
# holds no command block, a fence without a language, or a command outside
# any block: a command that cannot run is a failure, not a skip.
set -uo pipefail
zip=$1 guide=$2 work=$3 env_file=${4:-}

fail() {
    echo "guide $guide: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/unzipped" "$work/blocks"
unzip -q "$zip" -d "$work/unzipped" || fail "cannot unpack $zip"
kit=$(find "$work/unzipped" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$kit" ] && [ -f "$kit/$guide" ] || fail "the kit in $zip holds no $guide"
if [ -n "$env_file" ]; then
    [ -s "$env_file" ] || fail "no environment in $env_file (is the cluster up?)"
    set -a
    # shellcheck disable=SC1090
    . "$env_file"
    set +a
fi

# The blocks: blocks/N.sh, with blocks/N.makes, blocks/N.exit and
# blocks/N.line (where the block starts in the guide).
count=0 number=0 inside="" indent="" after=0
while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [ -n "$inside" ]; then
        if [[ "$line" =~ ^[[:space:]]*\`\`\`[[:space:]]*$ ]]; then
            [ "$inside" = sh ] && after=1
            inside=""
        elif [ "$inside" = sh ]; then
            printf '%s\n' "${line#"$indent"}" >>"$work/blocks/$count.sh"
        fi
        continue
    fi
    if [[ "$line" =~ ^([[:space:]]*)\`\`\`([^[:space:]\`]*) ]]; then
        indent=${BASH_REMATCH[1]} inside=${BASH_REMATCH[2]} after=0
        case "$inside" in
            sh)
                count=$((count + 1))
                : >"$work/blocks/$count.sh"
                : >"$work/blocks/$count.makes"
                echo 0 >"$work/blocks/$count.exit"
                echo "$number" >"$work/blocks/$count.line"
                ;;
            text) ;;
            *) fail "line $number: a block marked '${inside}': mark commands sh and the rest text" ;;
        esac
        continue
    fi
    if [ "$after" = 1 ] && [ "$count" -gt 0 ]; then
        if [[ "$line" =~ ^\<\!--\ makes:\ (.*)\ --\>$ ]]; then
            echo "${BASH_REMATCH[1]}" >>"$work/blocks/$count.makes"
            continue
        elif [[ "$line" =~ ^\<\!--\ exit:\ ([0-9]+)\ --\>$ ]]; then
            echo "${BASH_REMATCH[1]}" >"$work/blocks/$count.exit"
            continue
        fi
    fi
    after=0
    if [[ "$line" =~ ^[[:space:]]{4,}(\./)?zenth-link[[:space:]] ]]; then
        fail "line $number: a command outside a block marked sh"
    fi
done <"$kit/$guide"
[ -z "$inside" ] || fail "a block is not closed"
[ "$count" -gt 0 ] || fail "no command block (a fence marked sh)"

failures=0
for ((block = 1; block <= count; ++block)); do
    at=$(cat "$work/blocks/$block.line")
    expected=$(cat "$work/blocks/$block.exit")
    (cd "$kit" && exec bash -e -o pipefail "$work/blocks/$block.sh") \
        >"$work/blocks/$block.out" 2>&1 </dev/null
    status=$?
    problem=""
    if [ "$status" != "$expected" ]; then
        problem="exit status $status, not $expected"
    else
        for file in $(cat "$work/blocks/$block.makes"); do
            [ -e "$kit/$file" ] || problem="$problem${problem:+; }it made no $file"
        done
    fi
    if [ -n "$problem" ]; then
        failures=$((failures + 1))
        {
            echo "guide $guide, the block of line $at: $problem"
            sed 's/^/    | /' "$work/blocks/$block.sh"
            echo "  its output (last 20 lines):"
            tail -n 20 "$work/blocks/$block.out" | sed 's/^/    > /'
        } >&2
    fi
done
[ "$failures" = 0 ] || fail "$failures of $count command blocks did not run as written"
echo "guide $guide: all $count command blocks ran as written in $kit"
