#!/usr/bin/env bash
# The whole exchange without a monitor: the C++ client composes each request
# through tarnik.dll and drops it into a folder, kirumsg simulate answers it
# there from its state file, and the client hands the reply to the DLL and
# prints the wall. tarnik.dll must be registered in the Wine prefix.
# Usage: simulated_wall.sh KIRUMSG MONITOR_CLIENT_EXE WINE_PREFIX
set -euo pipefail
kirumsg=$1 client=$2 prefix=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/.." && pwd)

folder=$(mktemp -d)
client_pid=
# A client still waiting for a reply when this script stops is stopped too.
stop() {
  [ -z "$client_pid" ] || kill "$client_pid" 2>/dev/null || true
  rm -rf "$folder"
}
trap stop EXIT
p=$(realpath "$folder")
"$root/tools/wine-run" "$prefix" "$client" --exchange "Z:${p//\//\\}" &
client_pid=$!

# The client sends two requests; each is answered once it is there whole.
for n in 1 2; do
  request=$folder/request-$n.xml
  for ((waited = 0; ; waited++)); do
    [ -e "$request" ] && break
    if ! kill -0 "$client_pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
      echo "simulated_wall: no request-$n.xml from the client" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "==== simulate: kirumsg simulate --state monitor.json request-$n.xml"
  "$kirumsg" simulate --state "$folder/monitor.json" -o "$folder/reply-$n.part" "$request"
  mv "$folder/reply-$n.part" "$folder/reply-$n.bin"
done
status=0
wait "$client_pid" || status=$?
client_pid=
exit "$status"
