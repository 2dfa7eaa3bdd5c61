#!/usr/bin/env bash
# The bootstrap waits for a package lock that another process holds, says
# which process holds it, and gives up with a clear message when it stays
# held. The locks are files of the test's own, held as apt holds its own
# (a POSIX write lock), so no root is needed and apt is never run.
# Usage: package_locks_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d)
holder=""
trap '[[ -z $holder ]] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
lock=$work/lock-frontend
: >"$lock"
: >"$work/free-lock"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# hold SECONDS: a process that holds the lock for SECONDS; its id in holder.
hold() {
  rm -f "$work/held"
  python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$lock" "$1" >"$work/held" &
  holder=$!
  until [[ -s $work/held ]]; do sleep 0.05; done
}

# Held all along: the bootstrap (a package missing, so it must install)
# says who holds the lock, waits, then fails naming the holder.
hold 60
start=$SECONDS
if PALMLEAF_PACKAGE_LOCKS="$work/free-lock $lock" PALMLEAF_LOCK_WAIT=2 \
   "$root/scripts/bootstrap.sh" palmleaf-absent-package 2>"$work/err"; then
  fail "the bootstrap went on while the lock was held"
fi
cat "$work/err"
grep -qF "waiting up to 2 s for the package lock $lock, held by process $holder (" "$work/err" ||
  fail "no word of the wait and the holder"
grep -qF "the package lock $lock is still held by process $holder (" "$work/err" ||
  fail "no word of why it gave up"
((SECONDS - start >= 2)) || fail "gave up before the time was up"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# Freed during the wait: the wait ends then, after one message.
hold 2
if ! (PALMLEAF_PACKAGE_LOCKS="$lock" PALMLEAF_LOCK_WAIT=30
      source "$root/scripts/package_locks.sh"
      wait_for_package_locks) 2>"$work/err"; then
  fail "the wait did not end when the lock was freed"
fi
[[ $(grep -c "waiting up to 30 s" "$work/err") -eq 1 ]] || fail "not one message: $(cat "$work/err")"
wait "$holder" 2>/dev/null || true
holder=""

# Free from the start: no wait, nothing said.
(PALMLEAF_PACKAGE_LOCKS="$lock" source "$root/scripts/package_locks.sh"
 wait_for_package_locks) 2>"$work/err" || fail "a free lock was waited for"
[[ ! -s $work/err ]] || fail "said something of a free lock: $(cat "$work/err")"
echo "package locks: ok"
