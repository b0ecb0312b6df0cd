# Sourced by the bench scripts: timing of rounds and their summary, the same everywhere.
#
# timed NAME COMMAND...: runs the command and appends its wall and CPU (user + system) seconds to
# wall[NAME] and cpu[NAME] (declare -A wall cpu first).
timed() {
  local name=$1; shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@"
  local e u s
  read -r e u s < "$work/time"
  wall[$name]+="$e "
  cpu[$name]+="$(python3 -c "print(f'{$u + $s:.2f}')") "
}

# in_turn ROUND A B ...: the names in the order of this round, reversed in every other round, so
# that neither side always meets the warmer cache or the quieter moment.
in_turn() {
  local round=$1; shift
  if (( round % 2 == 0 )); then printf '%s\n' "$@"; else printf '%s\n' "$@" | tac; fi
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# spread VALUES...: "min / median / max".
spread() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%s / %s / %s", a[1], a[int((NR+1)/2)], a[NR]}'
}

# ratio A B: A / B to two decimals.
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
