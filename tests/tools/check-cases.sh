# The harness of the source checks' tests (tools/check-layers, tools/check-test-names): each case
# writes a small tree of files, runs the check over it and compares its exit status and a line it
# prints. Sourced by a test that sets
#   cases=("<case> | <files: path=content, separated by ";", content with \n> | <exit status> | <a line it prints>" ...)
# (file_separator, when set, separates the files in place of ";", for contents that hold one) and
# defines run_check <tree>, which runs the check over the tree; then run_cases <check name>
# runs them all and exits 1 when any case came out otherwise.

run_cases() {
  local work failures=0 entry name files status expected tree file output actual
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  for entry in "${cases[@]}"; do
    IFS='|' read -r name files status expected <<<"$entry"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree"
    IFS="${file_separator:-;}" read -r -a written <<<"$files"
    for file in "${written[@]}"; do
      mkdir -p "$tree/$(dirname "${file%%=*}")"
      printf '%b\n' "${file#*=}" >"$tree/${file%%=*}"
    done
    output="$(run_check "$tree" 2>&1)"
    actual=$?
    if [ "$actual" != "$status" ]; then
      echo "FAIL $name: exit $actual, expected $status"; echo "$output" | sed 's/^/  /'
      failures=$((failures + 1))
    elif [ -n "$expected" ] && ! grep -qF -- "$expected" <<<"$output"; then
      echo "FAIL $name: expected the line: $expected"; echo "$output" | sed 's/^/  /'
      failures=$((failures + 1))
    elif [ "$status" = 0 ] && [ -n "$output" ]; then
      echo "FAIL $name: passed but printed:"; echo "$output" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  done
  [ "$failures" -eq 0 ] && echo "$1: every case as expected"
  exit $((failures > 0))
}
