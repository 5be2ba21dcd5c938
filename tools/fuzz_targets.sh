#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a given time each and
# prints what each did.  Normally started by `bash tools/quickstart.sh fuzz`.
#
#   bash tools/fuzz_targets.sh BUILD SECONDS
#
# New inputs go to BUILD/fuzz-corpus/<target> (kept for the next run), next to
# the seeds in fuzz/corpus/<target>; an input that fails is saved as
# BUILD/fuzz-crashes/<target>-crash-*.  QUORVEL_FUZZ_PARALLEL=N runs N targets
# at a time (default 1).  Exit status 1 when any target found something.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: $0 BUILD SECONDS}"
secs="${2:-600}"
parallel="${QUORVEL_FUZZ_PARALLEL:-1}"
programs=("$build"/fuzz/*_fuzz)
if [ ! -x "${programs[0]}" ]; then
  echo "no fuzz targets in $build/fuzz (configure with -DQUORVEL_FUZZ=ON)" >&2
  exit 2
fi
# The scratch folders of the targets are busy: memory is fastest.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$build/fuzz-corpus" "$build/fuzz-crashes" "$build/fuzz-logs"

run_one() {
  local program="$1" name
  name="$(basename "$program" _fuzz)"
  local max_len=4096
  case "$name" in bitmap|picture|play) max_len=70000 ;; esac
  mkdir -p "$build/fuzz-corpus/$name"
  "$program" -max_total_time="$secs" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$name-" \
    "$build/fuzz-corpus/$name" "$here/fuzz/corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1
  echo $? >"$build/fuzz-logs/$name.status"
}

running=0
for program in "${programs[@]}"; do
  run_one "$program" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

found=0
printf '%-14s %12s %9s %7s %7s %8s  %s\n' target inputs "inputs/s" cov ft corpus result
for program in "${programs[@]}"; do
  name="$(basename "$program" _fuzz)"
  log="$build/fuzz-logs/$name.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corpus="$(find "$build/fuzz-corpus/$name" -type f | wc -l)"
  crashes="$(find "$build/fuzz-crashes" -name "$name-*" -type f | wc -l)"
  result="clean"
  if [ "$(cat "$build/fuzz-logs/$name.status")" != 0 ] || [ "$crashes" -gt 0 ]; then
    result="FOUND $crashes input(s), see $log"
    found=1
  fi
  printf '%-14s %12s %9s %7s %7s %8s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$result"
done
exit "$found"
