#!/usr/bin/env bash
# Smoke test of the table demo: plays the standard break twice and checks that every ball comes to
# rest with none escaped, that the collisions are reported in time order, that the output and the
# trace repeat byte for byte, that the picture is written, and that the window stepping and a bad
# scene behave. Usage: smoke_test.sh TABLE_DEMO SCENE WORKDIR
set -uo pipefail
demo=$1
scene=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
# Fontconfig (through cairo's text) keeps caches it never frees; under LeakSanitizer they are its
# own, not the demo's.
printf 'leak:libfontconfig\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

run() {  # run NAME ARGS... -> exit code in $rc, output in $work/NAME.out
  local name=$1
  shift
  "$demo" --scene "$scene" --no-wall-clock "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
}

check_played() {  # check_played NAME: exit 0, nothing escaped, all at rest, events in time order
  local name=$1 out=$work/$1.out
  [[ $rc -eq 0 ]] || fail "$name: exit code $rc: $(cat "$work/$name.err")"
  grep -qx "escaped: 0" "$out" || fail "$name: a ball escaped"
  grep -Eq "^on the table: [0-9]+, all at rest$" "$out" || fail "$name: balls still moving"
  grep -Eq "^collisions: [1-9][0-9]* " "$out" || fail "$name: no collisions reported"
  awk '/^[0-9]+\.[0-9]+  / { if ($1 + 0 < last) { print "out of order: " $0; bad = 1 } last = $1 + 0 }
       END { exit bad }' "$out" || fail "$name: events out of time order"
  local events
  events=$(grep -Ec "^[0-9]+\.[0-9]+  ball-(ball|cushion) " "$out")
  grep -Eq "^collisions: $events " "$out" || fail "$name: $events event lines, summary says otherwise"
}

run first --trace "$work/first.jsonl" --picture "$work/break.png"
check_played first
run second --trace "$work/second.jsonl" --picture "$work/break.png"
check_played second
cmp -s "$work/first.out" "$work/second.out" || fail "the output differs between two runs"
cmp -s "$work/first.jsonl" "$work/second.jsonl" || fail "the trace differs between two runs"
[[ -s $work/first.jsonl ]] || fail "no trace written"
head -c 8 "$work/break.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || fail "break.png is not a PNG"

run window --update-mode MatchUpdate --window 0.5 --picture "$work/window.svg"
check_played window
grep -q "<svg" "$work/window.svg" || fail "window.svg is not an SVG"

printf '{"objects": [{"name": "Table", "components": [{"type": "VQPWorld", "fields": {"startSymOnAwake": true}}], "children": [{"name": "CueBall", "components": [{"type": "VQPBody", "fields": {"body": {"type": "DynamicBody"}}}, {"type": "VQPSphereCollider", "fields": {"sphere": {"radius": -0.03, "mass": 0.17}}}]}]}]}\n' >"$work/bad.json"
"$demo" --scene "$work/bad.json" >"$work/bad.out" 2>"$work/bad.err"
rc=$?
[[ $rc -eq 1 ]] || fail "a scene with a negative radius: exit code $rc, expected 1"
grep -q "radius" "$work/bad.err" || fail "a scene with a negative radius: the error does not name the field"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "table_demo smoke test passed: $(grep -E '^(collisions|pocketed):' "$work/first.out" | tr '\n' ' ')"
