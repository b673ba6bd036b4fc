#!/bin/bash
# Renders the same inputs with two builds of tools/render and compares the outputs byte for byte:
# every model (A, B, C), channel (1, 2), oversampling factor (1x..8x), block size (17, 64, 512,
# 1000), mono and stereo input. Usage:
#   tools/compare/compare_renders.sh BASE_RENDER CANDIDATE_RENDER [WORKDIR]
# The baseline's outputs are kept in WORKDIR/base and reused while the baseline binary is unchanged.
# Exit status 0 when every pair is identical.
set -u
base=$1
cand=$2
work=${3:-/tmp/compare_renders}
jobs=${JOBS:-6}
mkdir -p "$work/base" "$work/cand"

# Two inputs: a mono and a stereo 16-bit WAV of decaying plucks with a noise floor (1.2 s, 48 kHz).
if [ ! -f "$work/mono.wav" ] || [ ! -f "$work/stereo.wav" ]; then
    python3 - "$work" <<'PY'
import math, random, struct, sys, wave
work = sys.argv[1]
rate, n = 48000, int(1.2 * 48000)
def signal(seed, base):
    rng = random.Random(seed)
    out, ph = [], [0.0] * 6
    for i in range(n):
        t = (i % 12000) / rate
        if i % 12000 == 0:
            ph = [rng.uniform(0, 2 * math.pi) for _ in range(6)]
        v = sum(math.sin(2 * math.pi * base * k * t + ph[k - 1]) * math.exp(-t * 4.0 * k) / k for k in range(1, 7))
        v = 0.45 * v + rng.uniform(-1e-3, 1e-3)
        out.append(max(-32768, min(32767, int(round(v * 32767)))))
    return out
left, right = signal(1, 82.4), signal(2, 110.0)
for name, chans in (("mono", [left]), ("stereo", [left, right])):
    w = wave.open(f"{work}/{name}.wav", "wb")
    w.setnchannels(len(chans)); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<" + "h" * len(chans), *f) for f in zip(*chans)))
    w.close()
PY
fi

stamp=$(sha256sum "$base" | cut -c1-16)
if [ "$(cat "$work/base/stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -f "$work/base/"*.wav
    echo "$stamp" > "$work/base/stamp"
fi

list=$work/cases
: > "$list"
for model in A B C; do
    for channel in 1 2; do
        for factor in 1 2 4 8; do
            for block in 17 64 512 1000; do
                for input in mono stereo; do
                    echo "$model $channel $factor $block $input" >> "$list"
                done
            done
        done
    done
done

renderOne() {
    local bin=$1 dir=$2 model=$3 channel=$4 factor=$5 block=$6 input=$7
    local name=$model-ch$channel-${factor}x-b$block-$input.wav
    [ "$dir" = "$work/base" ] && [ -f "$dir/$name" ] && return 0
    local routing="inputChannel=Input L"
    [ "$input" = stereo ] && routing="inputChannel=Stereo"
    "$bin" --in "$work/$input.wav" --block "$block" --out "$dir/$name" ampType=$model ampChannel=$channel \
        "oversampling=$factor x" "$routing" > /dev/null
}
export -f renderOne
export work
for pair in "$base:$work/base" "$cand:$work/cand"; do
    bin=${pair%%:*}
    dir=${pair#*:}
    xargs -P "$jobs" -L 1 bash -c 'renderOne "$0" "$1" "$2" "$3" "$4" "$5" "$6"' "$bin" "$dir" < "$list"
done

differ=0
total=0
while read -r model channel factor block input; do
    name=$model-ch$channel-${factor}x-b$block-$input.wav
    total=$((total + 1))
    if ! cmp -s "$work/base/$name" "$work/cand/$name"; then
        echo "DIFFERS: $name"
        differ=$((differ + 1))
    fi
done < "$list"
echo "$((total - differ)) of $total renders byte-identical"
[ "$differ" -eq 0 ]
