#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays and saves, and checks after
# every kill that the next start loads the last completed save (or the save in flight, when its
# transaction committed): never an older profile, never a damaged one.
#
#   crash_test.sh VELMORA RUNS [LANES]
#
# The runs are shared out over LANES data folders played side by side (8 by default). In each
# run the headless host plays 60 steps: set Деньги to a value of its own, pause (the save),
# print the saved profile, resume. Each line is printed only once its save has returned, so the
# last whole line names the last completed save and the step after it the one in flight.
#
# The host saves as the window does, through the writer thread (each save returns once that
# thread has committed it), so a kill during a save kills the writer mid-flush. Every other lane
# plays on a slow disk (--slow-disk: each write and sync of the save file waits first), where
# most moments of a run fall inside a commit, between the pages of its transaction.
set -u
velmora=${1:?the velmora program}
runs=${2:?the number of kills}
lanes=${3:-8}
steps=60
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-crash-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One lane: RUNS_OF_LANE kills on one data folder, each run going on from what the last left.
# Prints "kills lost damaged inflight" at the end; the reasons of failures go to stderr.
lane() {
    local id=$1 count=$2 dir="$work/lane$1" expected_vl="" expected_money="" lost=0 damaged=0 inflight=0 early=0 late=0
    local disk=()
    ((id % 2)) && disk=(--slow-disk 5)
    mkdir -p "$dir/data"
    for ((run = 1; run <= count; ++run)); do
        local base=$(((id * 100000 + run) * 100))
        local script="$dir/play.script"
        : >"$script"
        for ((step = 1; step <= steps; ++step)); do
            printf 'set Деньги %d\npause\nprofile Деньги\npref VL\nresume\nadvance 0.05\n' $((base + step)) >>"$script"
        done
        # Emptied here, not by the redirection below: a kill that lands before the child has
        # opened the file would otherwise leave the last run's lines to be read as this run's.
        : >"$dir/out"
        : >"$dir/err"
        "$velmora" --headless --script "$script" --data-dir "$dir/data" "${disk[@]}" >"$dir/out" 2>"$dir/err" &
        local pid=$!
        # One kill in four anywhere in the start-up; the others once the saves run, anywhere up
        # to past the last of them.
        if ((RANDOM % 4 == 0)); then
            sleep "0.$(printf '%03d' $((RANDOM % 100)))"
        else
            local tries=0
            while [[ ! -s "$dir/out" ]] && ((++tries < 400)); do sleep 0.005; done
            sleep "0.$(printf '%03d' $((RANDOM % 250)))"
        fi
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null

        # The last completed save: the last whole "VL" line and the Деньги line before it.
        local money="" vl="" line last_money="" last_vl=""
        while IFS= read -r line; do
            case "$line" in
                "Деньги	"*) money=${line#*	} ;;
                "VL	"*) vl=${line#*	}; last_money=$money; last_vl=$vl ;;
            esac
        done <"$dir/out"
        [[ -z $last_vl ]] && early=$((early + 1))
        [[ $last_money == $((base + steps)) ]] && late=$((late + 1))
        if [[ -n $last_vl ]]; then
            expected_vl=$last_vl
            expected_money=$last_money
        fi
        local flight=$((base + 1))
        [[ -n $last_money && $last_money -ge $base ]] && flight=$((last_money + 1))

        # The next start: what it loads, and whether anything was found damaged.
        printf 'pref VL\nprofile Деньги\npref VL.damaged\n' >"$dir/check.script"
        if ! "$velmora" --headless --script "$dir/check.script" --data-dir "$dir/data" >"$dir/check" 2>"$dir/check.err"; then
            echo "lane $id run $run: the next start failed: $(cat "$dir/check.err")" >&2
            lost=$((lost + 1))
            continue
        fi
        local got_vl got_money got_damaged
        got_vl=$(sed -n 's/^VL\t//p' "$dir/check")
        got_money=$(sed -n 's/^Деньги\t//p' "$dir/check")
        got_damaged=$(sed -n 's/^VL\.damaged\t//p' "$dir/check")
        if [[ -n $got_damaged ]] || compgen -G "$dir/data/*.corrupt*" >/dev/null; then
            echo "lane $id run $run: the store was found damaged" >&2
            damaged=$((damaged + 1))
        fi
        if [[ $got_vl == "$expected_vl" ]]; then
            :
        elif [[ $got_money == "$flight" ]]; then
            inflight=$((inflight + 1))  # killed after its commit, before the line was printed
        else
            echo "lane $id run $run: loaded Деньги=$got_money, expected $expected_money (or $flight in flight)" >&2
            lost=$((lost + 1))
        fi
        expected_vl=$got_vl
        expected_money=$got_money
    done
    echo "$count $lost $damaged $inflight $early $late" >"$dir/result"
}

start=$(date +%s%N)
for ((l = 0; l < lanes; ++l)); do
    share=$((runs / lanes + (l < runs % lanes ? 1 : 0)))
    lane "$l" "$share" &
done
wait
kills=0 lost=0 damaged=0 inflight=0 early=0 late=0 slow_kills=0 slow_inflight=0
for ((l = 0; l < lanes; ++l)); do
    read -r k x d f e a <"$work/lane$l/result" || { echo "lane $l gave no result" >&2; exit 1; }
    kills=$((kills + k)) lost=$((lost + x)) damaged=$((damaged + d)) inflight=$((inflight + f))
    early=$((early + e)) late=$((late + a))
    ((l % 2)) && slow_kills=$((slow_kills + k)) slow_inflight=$((slow_inflight + f))
done
ms=$((($(date +%s%N) - start) / 1000000))
echo "kills: $kills, profiles lost: $lost, damaged: $damaged, in-flight saves kept: $inflight, killed before the first save: $early, after the last: $late, lanes: $lanes, time: $((ms / 1000)).$(printf '%03d' $((ms % 1000))) s"
echo "of them on a slow disk: $slow_kills kills, in-flight saves kept: $slow_inflight"
[[ $kills -eq $runs && $lost -eq 0 && $damaged -eq 0 ]]
