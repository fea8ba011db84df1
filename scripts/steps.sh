# Sourced by scripts/test and .ci/run. `step NAME COMMAND...` runs the command
# and says how long it took; with CINCH_STEP_TIMES naming a file, the time is
# also added to it, for the table at the end of a CI run.
step() {
  local name=$1 started=$SECONDS
  shift
  "$@"
  local took=$((SECONDS - started))
  echo "step: $name: $took s" >&2
  if [ -n "${CINCH_STEP_TIMES:-}" ]; then printf '%s\t%s\n' "$name" "$took" >>"$CINCH_STEP_TIMES"; fi
}
