#!/usr/bin/env bash
# The whole start with the real programs: the content tool packs a source folder holding a code
# module into both packages and serves them, next to a fixed version answer; the launcher then runs
# the first scene against them and must hand control to the module.
#   end_to_end.sh <launcher> <content_server> <module.so>
set -euo pipefail
launcher=$1
content_server=$2
module=$3
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/source/Common" "$work/root/svc"
cp "$module" "$work/source/Common/HotFix.dll.bytes"
echo '{"a": 1}' > "$work/source/Common/Config.json"
for package in HotResources AllPackage; do
  "$content_server" build --source "$work/source" --root "$work/root" --package "$package" --version 1.0.3 >/dev/null
done

# The log exists before the server starts: the background job opens its own redirection only once
# it runs, which on a loaded machine can be after the first look at the log below (sed would then
# fail on a missing file and end the script).
: > "$work/serve.log"
"$content_server" serve --root "$work/root" --port 0 > "$work/serve.log" 2>&1 &
server_pid=$!
# The server prints its address once it listens. On a loaded machine its start alone can take
# seconds, so the wait is bounded by the clock (well inside the test's own limit), not by a count of
# short sleeps; a server that has exited is not waited for.
url=""
for ((deadline = SECONDS + 30; SECONDS < deadline; )); do
  url=$(sed -n 's/^serving .* on \(http:\/\/[^ ]*\)\/$/\1/p' "$work/serve.log")
  [[ -n "$url" ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
[[ -n "$url" ]] || { echo "content server did not start"; cat "$work/serve.log"; exit 1; }

# The version service's answer is a plain file: the query's values are not needed to answer it.
cat > "$work/root/svc/version" <<JSON
{"resultCode": 0, "skipNoviceGuide": 0, "dimension2Or3": 0, "breakLevelOr1V1": 0, "direct1V1": 0,
 "pvpAgain": 0, "passToken": 0, "rank": 0, "recharge": 0, "ads": 0,
 "versionDetail": {"code": 0, "toVersion": "1.0.3"},
 "servers": {"hostName": "https://game.test", "socketIp": "10.0.0.1", "socketPort": 7001},
 "url": "https://download.test/app.apk", "cdnUrl": "$url", "imgCdnUrl": "https://img.test",
 "trade_type": "APP"}
JSON

export HOTSTART_MARKER="$work/marker"
out=$("$launcher" --version-service "$url/svc" --fallback1 "$url/none1" --fallback2 "$url/none2" \
  --content "$url" --data-dir "$work/player" --seconds 60)
echo "$out"
grep -q '"codeModuleLoaded":true' <<<"$out"
grep -q '"resourceVersion":"1.0.3"' <<<"$out"
[[ "$(cat "$work/marker")" == "Main" ]]
grep -q '"ApplicationVersion"' "$work/player/PlayerPrefs.json"
echo "end to end: ok"
