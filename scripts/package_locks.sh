# Sourced by bootstrap.sh. apt and dpkg hold these locks while they work;
# another one at work (an unattended upgrade, a package manager window)
# makes apt-get fail at once. So before installing, wait for them to be
# free, saying on stderr what holds them, and give up with a clear message
# after a while.
#
# PALMLEAF_PACKAGE_LOCKS (the lock files, separated by spaces) and
# PALMLEAF_LOCK_WAIT (seconds, 300 by default) may be set to choose others.

package_locks=(${PALMLEAF_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock
  /var/lib/apt/lists/lock /var/cache/apt/archives/lock})
package_lock_wait=${PALMLEAF_LOCK_WAIT:-300}

# The process holding a lock on file, as "process PID (NAME)"; nothing when
# none does. /proc/locks names every lock by its file's device and inode
# and can be read without root, where the lock files themselves cannot.
lock_holder() {
  local file=$1 inode major minor device
  read -r inode major minor < <(stat -L -c '%i %Hd %Ld' -- "$file" 2>/dev/null) || return 0
  device=$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")
  # "1: POSIX  ADVISORY  WRITE 1234 fe:00:10954195 0 EOF"; a waiter's line
  # has "->" after the number and is passed over.
  local _ kind _ _ pid where _
  while read -r _ kind _ _ pid where _; do
    if [[ $kind != "->" && $where == "$device" ]]; then
      local name
      name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "unknown")
      echo "process $pid ($name)"
      return 0
    fi
  done </proc/locks
}

# Waits until no package lock is held, up to package_lock_wait seconds.
# Says once what holds a lock, and again when the holder changes; fails
# with what still holds one when the time is up.
wait_for_package_locks() {
  local deadline=$((SECONDS + package_lock_wait)) told="" lock holder
  while :; do
    holder=""
    for lock in "${package_locks[@]}"; do
      holder=$(lock_holder "$lock")
      [[ -n $holder ]] && break
    done
    [[ -z $holder ]] && return 0
    if ((SECONDS >= deadline)); then
      echo "palmleaf: cannot install packages: the package lock $lock is still held by" \
           "$holder after ${package_lock_wait} s; let it finish, then try again" >&2
      return 1
    fi
    if [[ $told != "$lock $holder" ]]; then
      echo "palmleaf: waiting up to ${package_lock_wait} s for the package lock $lock," \
           "held by $holder (another apt or dpkg at work)" >&2
      told="$lock $holder"
    fi
    sleep 1
  done
}
