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
# each failed or timed-out test, as CTest's JUnit file gives them. Ends with a line of counts.
# As many tests at once as there are processors, or QUENLOR_TEST_JOBS.
test_preset() {
  local preset=$1 listing=$logs/$1.tests.json junit=$PWD/$logs/$1.junit.xml status=0
  rm -f "$junit"
  ctest --preset "$preset" --show-only=json-v1 >"$listing" || { failed "$preset: the tests could not be listed"; return 1; }
  without_timeout "$preset" "$listing" || return 1
  ctest --preset "$preset" -j"${QUENLOR_TEST_JOBS:-$(nproc)}" --output-junit "$junit" | tee "$logs/$preset.ctest.log" ||
    status=$?
  local counts passed failures skipped failed_tests=()
  if [ ! -s "$junit" ] || ! mapfile -t failed_tests < <(python3 scripts/ctest_results.py "$junit" "$listing"); then
    failed "$preset: ctest ended with status $status and wrote no results"
    return 1
  fi
  counts=${failed_tests[0]}
  failed_tests=("${failed_tests[@]:1}")
  read -r passed failures skipped <<<"$counts"
  printf '%-20s %4d passed, %d failed, %d skipped\n' "$preset:" "$passed" "$failures" "$skipped"
  local test
  for test in "${failed_tests[@]}"; do failed "$preset: $test"; done
  if [ "$status" -ne 0 ] || [ "$failures" -ne 0 ]; then
    [ ${#failed_tests[@]} -eq 0 ] && failed "$preset: ctest ended with status $status"
    return 1
  fi
  return 0
}

# Fails, naming them, if any test of the preset's LISTING (ctest --show-only=json-v1) has no
# TIMEOUT: a hung test would otherwise hold the run until CI gives up.
without_timeout() {
  local names
  names=$(python3 -c '
import json, sys
for test in json.load(open(sys.argv[1]))["tests"]:
    if not any(p["name"] == "TIMEOUT" for p in test.get("properties", [])):
        print(test["name"])
' "$2") || { failed "$1: the tests could not be listed"; return 1; }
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
