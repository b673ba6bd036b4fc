#!/bin/bash
# Idle load of the built standalone program: starts it under xvfb-run with a private HOME (so no
# saved audio device), lets it settle, then reads over a window of seconds the CPU time of the
# process (utime + stime of /proc/<pid>/stat) and the context switches of all its threads
# (voluntary + nonvoluntary of /proc/<pid>/task/*/status), i.e. its wake-ups. Per thread figures
# are printed too, by thread name.
#
#   bench/tools/idle-load.sh <path to the standalone program> [window seconds, default 10] [runs, default 1]
#
# Figures (10 s windows, 3 runs each, baseline and change interleaved, load average 0.2-3.4 on
# the shared 15-core machine):
#   worker on a semaphore + idle vblank timer:  0.6-1.0 % of a core, 179-190 wake-ups/s
#                                               (JUCE_Timer 116-124/s, main thread 63-66/s)
#   + no carets in hidden overlays, tooltip window only while the pointer moves over the
#     editor and no global mouse listener:      0.5-0.7 %, 124-141 wake-ups/s
#                                               (JUCE_Timer 81-93/s, main thread 43-48/s)
# What still fires at idle (gdb on every timerCallback, 12 s): the editor's 50 ms refresh (20/s),
# a FileBrowserComponent's 2 s timer per file browser (1/s in all), TopLevelWindowManager and
# ImageCache now and then. JUCE's TimerThread costs ~4.5 wake-ups per firing (timer thread and
# message thread), so the 50 ms refresh alone is ~90/s: <= 60/s needs that tick off JUCE's
# TimerThread (e.g. a timerfd on the message loop), not done.
set -euo pipefail
program=${1:?"usage: $0 <standalone program> [seconds] [runs]"}
window=${2:-10}
runs=${3:-1}
settle=8 # the editor drops its tooltip window after the pointer has rested 5 s
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

thread_switches() # prints "tid name switches" for every thread
{
    for t in /proc/"$1"/task/*; do
        local name sw
        name=$(tr ' ' '_' < "$t/comm" 2>/dev/null) || continue
        sw=$(awk '/ctxt_switches/ { s += $2 } END { print s }' "$t/status" 2>/dev/null) || continue
        echo "${t##*/} $name $sw"
    done
}

descendant_named() # pid of the first process under $1 whose name is $2
{
    local child found
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        if [[ $(cat /proc/$child/comm 2>/dev/null) == "$2" ]]; then echo "$child"; return; fi
        found=$(descendant_named "$child" "$2")
        if [[ -n $found ]]; then echo "$found"; return; fi
    done
}

# Where the pointer rests: by default where Xvfb puts it (the middle of its 640 x 480 screen, over
# the program's window, so the editor's tooltip window exists); BV_IDLE_POINTER=away runs a larger
# screen with the pointer in its far corner, off the window (needs xdotool).
if [[ ${BV_IDLE_POINTER:-} == away ]]; then
    launch=(xvfb-run -a -s "-screen 0 2560x1600x24" sh -c 'xdotool mousemove 2559 1599 && exec "$0"' "$program")
else
    launch=(xvfb-run -a "$program")
fi

for ((r = 1; r <= runs; ++r)); do
    home=$(mktemp -d)
    mkdir -p "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    # A runtime folder of its own (where the program keeps its one-copy lock), so that another
    # copy running on the machine does not make this one hand over and quit.
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/runtime JACK_NO_START_SERVER=1 \
        JACK_DEFAULT_SERVER=bv-none-$$ "${launch[@]}" > "$home/out.log" 2>&1 &
    runner=$!
    pid=""
    want=$(basename "$program" | cut -c1-15)
    for _ in $(seq 100); do
        pid=$(descendant_named $runner "$want")
        [[ -n $pid ]] && break
        sleep 0.1
    done
    [[ -n $pid ]] || { echo "the program did not start"; cat "$home/out.log"; exit 1; }
    sleep "$settle"

    c0=$(cpu_ticks "$pid"); t0=$(thread_switches "$pid"); s0=$(date +%s.%N)
    sleep "$window"
    c1=$(cpu_ticks "$pid"); t1=$(thread_switches "$pid"); s1=$(date +%s.%N)

    kill "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    rm -rf "$home"

    awk -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" -v hz="$ticks" -v run="$r" \
        -v before="$t0" -v after="$t1" 'BEGIN {
        secs = s1 - s0
        n = split(before, b, "\n"); for (i = 1; i <= n; ++i) { split(b[i], f, " "); start[f[1]] = f[3] }
        n = split(after, a, "\n"); total = 0
        for (i = 1; i <= n; ++i) {
            split(a[i], f, " "); d = f[3] - ((f[1] in start) ? start[f[1]] : 0)
            byName[f[2]] += d; total += d
        }
        printf "run %d: cpu %.2f %% of a core, %.1f wake-ups/s over %.1f s\n", run, 100 * (c1 - c0) / hz / secs, total / secs, secs
        for (name in byName) if (byName[name] > 0) printf "    %-16s %8.1f /s\n", name, byName[name] / secs
    }'
done
