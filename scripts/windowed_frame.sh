#!/usr/bin/env bash
# The windowed game's own frame: scripts/windowed_frame.sh [RUNS] [FRAMES] [SCENE] [-- GAME ARGS...]
# Runs the built game RUNS times (default 5) in a real window on its own Xvfb display, FRAMES frames
# each (default 3000) at 1280x720, without the frame-rate hold or vsync (--uncapped), and reads the wall
# time of every frame (--frame-times). SCENE picks what is drawn:
#   brawl8   the autoplayed Brawl8 fight (the default)
#   boss     level 8 autoplayed, measured from the frame its bosses come in (the game logs it)
#   menu     the Level scene's menu with the shown hero
#   weapons  the menu with the weapon panel open (opened by the keyboard)
#   skills   the menu with the skill panel open, its live preview playing
# GAME ARGS replace the scene's arguments. The first 120 frames (loading, first appearances) are left
# out. Each run is followed by a run of the reference in the same conditions: KA_REF names another
# build of the game (such as an older tree's), otherwise the same game with --render-scale 1 (the
# GRAPHICS setting at HIGH; the game itself draws at AUTO, a new player's setting). Prints each
# run's median and 99th percentile frame for both, then for each the median of the runs' medians with
# their spread and the median 99th percentile, and the machine's load average. KA_CPUS=0 or KA_CPUS=0,1
# pins the games and their X server to those cores (taskset); KA_GAME names another build to measure.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 frames=3000 scene=brawl8
[[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]] && { runs="$1"; shift; }
[[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]] && { frames="$1"; shift; }
[[ $# -gt 0 && "$1" != "--" ]] && { scene="$1"; shift; }
[[ "${1:-}" == "--" ]] && shift
game="${KA_GAME:-build/dev/src/app/knuckle-alley}"
[[ -x "$game" ]] || { echo "windowed_frame.sh: build the game first (scripts/test.sh)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "windowed_frame.sh: needs xvfb-run (Debian: xvfb)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The menu's keyboard way to a panel: the first key shows the focus on PLAY, down goes to SKILLS.
printf '@100 tap Down\n@110 tap Down\n@120 tap Right\n@140 tap Return\n' >"$work/weapons.txt"
printf '@100 tap Down\n@110 tap Down\n@140 tap Return\n' >"$work/skills.txt"
case "$scene" in
brawl8) scene_args=(--scene Brawl8 --autoplay) ;;
boss) scene_args=(--level 8 --autoplay) ;;
menu) scene_args=(--scene Level) ;;
weapons) scene_args=(--scene Level --input "$work/weapons.txt") ;;
skills) scene_args=(--scene Level --input "$work/skills.txt") ;;
*) echo "windowed_frame.sh: no scene '$scene' (brawl8, boss, menu, weapons, skills)" >&2; exit 2 ;;
esac
args=("$@") from_boss=0
((${#args[@]})) || { args=("${scene_args[@]}"); [[ "$scene" == boss ]] && from_boss=1; }
if [[ -n "${KA_REF:-}" ]]; then
  [[ -x "$KA_REF" ]] || { echo "windowed_frame.sh: KA_REF '$KA_REF' is not a game to run" >&2; exit 2; }
  ref=("$KA_REF" "${args[@]}") ref_name="$KA_REF"
else
  ref=("$game")
  for ((a = 0; a < ${#args[@]}; ++a)); do
    [[ "${args[a]}" == --render-scale ]] && { ((++a)); continue; }
    ref+=("${args[a]}")
  done
  ref+=(--render-scale 1) ref_name="--render-scale 1"
fi
pin=()
[[ -n "${KA_CPUS:-}" ]] && pin=(taskset -c "$KA_CPUS")
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
skip=120
# One frame's time at a fraction of the way through the sorted list, in milliseconds.
at() { sort -n "$1" | awk -v q="$2" '{a[NR] = $1} END {i = int(q * (NR - 1)) + 1; printf "%.2f", a[i] / 1000}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# Runs one game (its command in the arguments) and leaves its measured frames in $work/frames.
measure() {
  local data="$1"; shift
  # Each run starts as a new player (a second start would greet him with the daily reward), with the
  # caches of sounds and clips kept warm.
  [[ -d "$data" ]] && find "$data" -mindepth 1 -maxdepth 1 ! -name '*-cache' -exec rm -rf {} +
  "${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$@" --uncapped --frames "$frames" --frame-times "$work/times" --data-dir "$data" \
    >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  local from=$skip
  if ((from_boss)); then
    # Line N+1 of the times is frame N's. An older build that does not say so takes the frame of the
    # game's run before it (the same seed brings the bosses in at about the same time).
    from="$(sed -n 's/.*the bosses come in at frame \([0-9]*\).*/\1/p' "$work/log" | head -n 1)"
    from="${from:-${boss_frame:-}}"
    [[ -n "$from" ]] || { echo "windowed_frame.sh: no boss came in within $frames frames" >&2; exit 1; }
    boss_frame="$from"
  fi
  tail -n +$((from + 1)) "$work/times" >"$work/frames"
}
medians=() p99s=() ref_medians=() ref_p99s=()
for ((i = 0; i < runs; ++i)); do
  measure "$work/data" "$game" "${args[@]}"
  medians+=("$(at "$work/frames" 0.5)") p99s+=("$(at "$work/frames" 0.99)")
  line="run $((i + 1)): $(wc -l <"$work/frames") frames, median ${medians[-1]} ms, p99 ${p99s[-1]} ms"
  measure "$work/ref-data" "${ref[@]}"
  ref_medians+=("$(at "$work/frames" 0.5)") ref_p99s+=("$(at "$work/frames" 0.99)")
  echo "$line | reference $(wc -l <"$work/frames") frames, median ${ref_medians[-1]} ms, p99 ${ref_p99s[-1]} ms"
done
summary() {
  local -n m="$1" p="$2"
  local sorted=($(printf '%s\n' "${m[@]}" | sort -g))
  echo "median $(median "${m[@]}") ms (runs' medians ${sorted[0]} to ${sorted[-1]} ms), p99 median $(median "${p[@]}") ms"
}
echo "windowed frame, $scene, over $runs runs (cores: ${KA_CPUS:-all}):"
echo "  game      ${args[*]}: $(summary medians p99s)"
echo "  reference $ref_name: $(summary ref_medians ref_p99s)"
echo "  load average $(cut -d' ' -f1-3 /proc/loadavg)"
