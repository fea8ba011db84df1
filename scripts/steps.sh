# Sourced by scripts/test and .ci/run. `step NAME COMMAND...` runs the command
# and says how long it took, in wall time and in the CPU time (user + system)
# of everything it ran (scripts/reap), which does not depend on how busy the
# machine is; also when it fails (then with its exit status, which the step
# returns). With CINCH_STEP_TIMES naming a file, the times are also added to
# it, for the table at the end of a CI run.

# Sets children_cpu to the CPU seconds used so far by the shell's finished
# children, from bash's `times`, which has to run in this shell itself (a
# command substitution's subshell has no children yet).
read_children_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  children_cpu=$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%.0f\n", total
  }' "$file")
  rm -f "$file"
}

step() {
  local name=$1 started=$SECONDS cpu_before status=0
  shift
  read_children_cpu
  cpu_before=$children_cpu
  "$(dirname "${BASH_SOURCE[0]}")/reap" "$@" || status=$?
  read_children_cpu
  local took=$((SECONDS - started)) cpu=$((children_cpu - cpu_before)) outcome=""
  [ "$status" -eq 0 ] || outcome=" (failed, status $status)"
  echo "step: $name: $took s, CPU $cpu s$outcome" >&2
  if [ -n "${CINCH_STEP_TIMES:-}" ]; then printf '%s\t%s\t%s\t%s\n' "$name" "$took" "$cpu" "$outcome" >>"$CINCH_STEP_TIMES"; fi
  return "$status"
}
