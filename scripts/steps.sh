# Sourced by scripts/test and .ci/run. `step NAME COMMAND...` runs the command
# and says how long it took, also when it fails (then with its exit status,
# which the step returns); with CINCH_STEP_TIMES naming a file, the time is
# also added to it, for the table at the end of a CI run.
step() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" || status=$?
  local took=$((SECONDS - started)) outcome=""
  [ "$status" -eq 0 ] || outcome=" (failed, status $status)"
  echo "step: $name: $took s$outcome" >&2
  if [ -n "${CINCH_STEP_TIMES:-}" ]; then printf '%s\t%s\t%s\n' "$name" "$took" "$outcome" >>"$CINCH_STEP_TIMES"; fi
  return "$status"
}
