# What the test stages (scripts/stages/*) and scripts/check share: building and testing a CMake
# preset, the format check, and the note of what failed. A failure is written, one line each,
# to the file QUENLOR_STAGE_FAILURES names, which scripts/test shows in its table.
source scripts/packages.sh

logs=build/logs
mkdir -p "$logs"

# Notes one failure of the stage: in its output, and for the table.
failed() {
  echo "FAILED: $*" >&2
  [ -n "${QUENLOR_STAGE_FAILURES:-}" ] && echo "$*" >>"$QUENLOR_STAGE_FAILURES"
  return 0
}

# Configures the configure preset of the same name where it is not yet, and builds the build
# preset PRESET; the output goes to a log, whose end is shown when a step fails.
build_preset() {
  local preset=$1 log=$logs/$1.build.log
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)"; } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    failed "build of $preset (whole log: $log)"
    return 1
  fi
  echo "$preset: built"
}

# Runs the test preset PRESET, after checking that every test it runs has a time limit; names
# each failed or timed-out test. Ends with a line of counts. As many tests at once as there are
# processors, or QUENLOR_TEST_JOBS.
test_preset() {
  local preset=$1 output=$logs/$1.ctest.log status=0
  without_timeout "$preset" || return 1
  ctest --preset "$preset" -j"${QUENLOR_TEST_JOBS:-$(nproc)}" | tee "$output" || status=$?
  local total failed_tests skipped
  total=$(grep -oE 'tests failed out of [0-9]+' "$output" | grep -oE '[0-9]+$' || echo 0)
  failed_tests=$(sed -n '/^The following tests FAILED:/,$p' "$output" | grep -E '^[[:space:]]+[0-9]+ - ' |
    sed -E 's/^[[:space:]]+[0-9]+ - //' || true)
  skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$output" | grep -c '(Skipped)' || true)
  local failures=0
  [ -n "$failed_tests" ] && failures=$(wc -l <<<"$failed_tests")
  printf '%-20s %4d passed, %d failed, %d skipped\n' "$preset:" \
    "$((total - failures - skipped))" "$failures" "$skipped"
  if [ "$status" -ne 0 ]; then
    if [ -n "$failed_tests" ]; then
      while IFS= read -r test; do failed "$preset: $test"; done <<<"$failed_tests"
    else
      failed "$preset: ctest ended with status $status"
    fi
    return 1
  fi
}

# Fails, naming them, if any of the preset's tests has no TIMEOUT: a hung test would otherwise
# hold the run until CI gives up.
without_timeout() {
  local names
  names=$(ctest --preset "$1" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if not any(p["name"] == "TIMEOUT" for p in test.get("properties", [])):
        print(test["name"])
') || { failed "$1: the tests could not be listed"; return 1; }
  [ -z "$names" ] && return 0
  while IFS= read -r name; do failed "$1: $name has no TIMEOUT"; done <<<"$names"
  return 1
}

# Fails, naming them, if any of the given C++ files is not formatted as .clang-format says.
check_format() {
  local files=() file
  for file in "$@"; do
    [[ $file =~ \.(cpp|h)$ ]] && [ -f "$file" ] && [[ $file != build/* ]] && files+=("$file")
  done
  [ ${#files[@]} -eq 0 ] && { echo "format: no C++ file to check"; return 0; }
  local unformatted=()
  for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
  done
  if [ ${#unformatted[@]} -ne 0 ]; then
    failed "format: ${unformatted[*]} (clang-format -i puts them right)"
    return 1
  fi
  echo "format: ${#files[@]} files as .clang-format says"
}
