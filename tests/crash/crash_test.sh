#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays and saves, and checks after
# every kill that the next start loads the last completed save (or the save in flight, when its
# transaction committed): never an older profile, never a damaged one.
#
#   crash_test.sh VELMORA RUNS [LANES]     (VELMORA_CRASH_KEEP=1 keeps the lanes' folders)
#
# The runs are shared out over LANES data folders played side by side (8 by default). In each
# run the headless host plays 60 steps: set Деньги to a value of its own, pause (the save),
# print the saved profile, resume.
#
# The host saves as the window does, through the writer thread, so a kill during a save kills
# the writer mid-flush. The lanes take turns at three ways of saving:
# - plain: each save returns once the writer has committed it, so each step's lines are printed
#   only once its save is on disk: the last whole step names the last completed save, the step
#   after it the one in flight;
# - slow disk (--slow-disk: each write and sync of the save file waits first): the same, but
#   most moments of a run fall inside a commit, between the pages of its transaction;
# - the window's way (--background-saves on the slow disk): a save returns at once and the
#   commits queue up behind the frame loop. Every tenth step a restart waits for the queue and
#   prints what the disk holds, which must be the last save handed over; a kill may land with
#   saves queued, so the next start may load any save from the last confirmed one to the one in
#   flight, in order, never one before it.
set -u
velmora=${1:?the velmora program}
runs=${2:?the number of kills}
lanes=${3:-8}
steps=60
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-crash-XXXXXX")
trap '[[ -n ${VELMORA_CRASH_KEEP:-} ]] || rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The kind of lane ID: plain, slow or window.
kind() {
    case $(($1 % 3)) in
        0) echo plain ;;
        1) echo slow ;;
        *) echo window ;;
    esac
}

# One lane: RUNS_OF_LANE kills on one data folder, each run going on from what the last left.
# Prints "kills lost damaged inflight queued early late" at the end; the reasons of failures go to stderr.
lane() {
    local id=$1 count=$2 dir="$work/lane$1" expected_vl="" expected_money="" lost=0 damaged=0 inflight=0 queued=0 early=0 late=0
    local kind options=()
    kind=$(kind "$id")
    [[ $kind != plain ]] && options+=(--slow-disk 5)
    [[ $kind == window ]] && options+=(--background-saves)
    mkdir -p "$dir/data"
    for ((run = 1; run <= count; ++run)); do
        local base=$(((id * 100000 + run) * 100))
        local script="$dir/play.script"
        : >"$script"
        for ((step = 1; step <= steps; ++step)); do
            if [[ $kind == window ]]; then
                printf 'set Деньги %d\npause\nprofile Деньги\nresume\nadvance 0.05\n' $((base + step)) >>"$script"
                ((step % 10 == 0)) && printf 'restart\npref VL\nprofile Деньги\n' >>"$script"
            else
                printf 'set Деньги %d\npause\nprofile Деньги\npref VL\nresume\nadvance 0.05\n' $((base + step)) >>"$script"
            fi
        done
        # Emptied here, not by the redirection below: a kill that lands before the child has
        # opened the file would otherwise leave the last run's lines to be read as this run's.
        : >"$dir/out"
        : >"$dir/err"
        "$velmora" --headless --script "$script" --data-dir "$dir/data" "${options[@]}" >"$dir/out" 2>"$dir/err" &
        local pid=$!
        # One kill in four anywhere in the start-up; the others once the saves run, anywhere up
        # to past the last of them (in the window's way, where restarts wait for the slow disk,
        # up to the sixth restart).
        if ((RANDOM % 4 == 0)); then
            sleep "0.$(printf '%03d' $((RANDOM % 100)))"
        else
            local tries=0 ms=$((RANDOM % 250))
            [[ $kind == window ]] && ms=$((RANDOM % 2000))
            while [[ ! -s "$dir/out" ]] && ((++tries < 400)); do sleep 0.005; done
            sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
        fi
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null

        # What the run printed: the last completed save (its Деньги and VL) and the newest save
        # handed over. A whole step's lines name a completed save, except in the window's way,
        # where they name a save handed over and a restart's lines the save the disk holds.
        local money="" line last_money="" last_vl="" newest="" restart=0
        while IFS= read -r line; do
            case "$line" in
                "Деньги	"*)
                    money=${line#*	}
                    if ((restart)); then
                        restart=0
                        if [[ $money != "$last_money" ]]; then
                            echo "lane $id run $run: the restart found Деньги=$money, not the last save handed over, $last_money" >&2
                            lost=$((lost + 1))
                        fi
                    else
                        newest=$money
                    fi
                    ;;
                "VL	"*)
                    last_money=$money
                    last_vl=${line#*	}
                    [[ $kind == window ]] && restart=1
                    ;;
            esac
        done <"$dir/out"
        # Where each save waits for its commit, a step printed only in part may have committed
        # too: it is the one in flight after the last whole step.
        [[ $kind != window ]] && newest=$last_money
        [[ -z $newest ]] && early=$((early + 1))
        [[ $newest == $((base + steps)) ]] && late=$((late + 1))
        if [[ -n $last_vl ]]; then
            expected_vl=$last_vl
            expected_money=$last_money
        fi
        local flight=$((base + 1))
        [[ -n $newest && $newest -ge $base ]] && flight=$((newest + 1))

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
        elif [[ $kind == window && $got_money =~ ^[0-9]+$ && $got_money -gt $base && $got_money -gt ${expected_money:-0} &&
                $got_money -lt $flight ]]; then
            queued=$((queued + 1))  # a save queued behind the frame loop, committed in its turn
        else
            echo "lane $id run $run: loaded Деньги=$got_money, expected $expected_money (or a later one up to $flight in flight)" >&2
            lost=$((lost + 1))
        fi
        expected_vl=$got_vl
        expected_money=$got_money
    done
    echo "$count $lost $damaged $inflight $queued $early $late" >"$dir/result"
}

start=$(date +%s%N)
for ((l = 0; l < lanes; ++l)); do
    share=$((runs / lanes + (l < runs % lanes ? 1 : 0)))
    lane "$l" "$share" &
done
wait
kills=0 lost=0 damaged=0 inflight=0 queued=0 early=0 late=0
declare -A by_kind=([plain]=0 [slow]=0 [window]=0)
for ((l = 0; l < lanes; ++l)); do
    read -r k x d f q e a <"$work/lane$l/result" || { echo "lane $l gave no result" >&2; exit 1; }
    kills=$((kills + k)) lost=$((lost + x)) damaged=$((damaged + d)) inflight=$((inflight + f)) queued=$((queued + q))
    early=$((early + e)) late=$((late + a))
    kind=$(kind "$l")
    by_kind[$kind]=$((by_kind[$kind] + k))
done
ms=$((($(date +%s%N) - start) / 1000000))
echo "kills: $kills, profiles lost: $lost, damaged: $damaged, in-flight saves kept: $inflight, killed before the first save: $early, after the last: $late, lanes: $lanes, time: $((ms / 1000)).$(printf '%03d' $((ms % 1000))) s"
echo "kills by lane: plain ${by_kind[plain]}, slow disk ${by_kind[slow]}, the window's way ${by_kind[window]} (queued saves kept: $queued)"
[[ -n ${VELMORA_CRASH_KEEP:-} ]] && echo "the lanes' folders are kept in $work"
[[ $kills -eq $runs && $lost -eq 0 && $damaged -eq 0 ]]
