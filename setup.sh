#!/usr/bin/env bash
# One entry point for a fresh Debian machine: installs what is missing, builds,
# and then runs the demo or the whole test suite.
#   bash setup.sh run    build, start the stand-in server with demo data (and its control
#                        route, for adding attendance records), open the client; the
#                        stand-in stops when the client ends
#   bash setup.sh test   build and run every test, then the store's sanitizer and fuzz
#                        run; fails when either failed
#   bash setup.sh build  install and build only
#   bash setup.sh deps [PACKAGE...]
#                        install what is missing only: all of the above, or the
#                        packages named (the store's bench asks for its own)
# DOVRELANT_BUILD_JOBS and DOVRELANT_TEST_JOBS set how many compilers and tests
# run at once (default: one per processor).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
build_dir="${DOVRELANT_BUILD_DIR:-$here/build}"
build_jobs="${DOVRELANT_BUILD_JOBS:-$(nproc)}"
test_jobs="${DOVRELANT_TEST_JOBS:-$(nproc)}"
demo_port=8765

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-httpserver-dev qt6-websockets-dev
  qt6-svg-dev qt6-pdf-dev qt6-image-formats-plugins librlottie-dev qtkeychain-qt6-dev
  poppler-utils xvfb xauth
  libgtest-dev libleveldb-dev libsqlite3-dev clang libclang-rt-14-dev
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_deps() {
  local missing=() wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${packages[@]}")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  # The fonts are fetched with npm. A Node.js that already brings its own npm
  # (and conflicts with Debian's npm package) is used as it is.
  if [ $# -eq 0 ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  install_deps
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$build_dir" -j "$build_jobs"
}

# True when something answers on 127.0.0.1 at the port.
port_answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The demo's two processes, stopped on every way out of the script: the client
# closed, failed or killed, Ctrl-C, or the script itself told to stop.
standin_pid=""
client_pid=""
under_xvfb=0
stop_demo() {
  if [ -n "$client_pid" ]; then
    if [ "$under_xvfb" = 1 ]; then
      # The client and its X server; xvfb-run then removes its files and ends.
      pkill -TERM -P "$client_pid" 2>/dev/null || true
    else
      kill -TERM "$client_pid" 2>/dev/null || true
    fi
    wait "$client_pid" 2>/dev/null || true
    client_pid=""
  fi
  if [ -n "$standin_pid" ]; then
    kill -TERM "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=""
  fi
}

run_demo() {
  build
  if port_answers "$demo_port"; then
    echo "Port $demo_port on 127.0.0.1 is taken (a stand-in of an earlier run?); stop what listens there and run again." >&2
    exit 1
  fi
  local data="${XDG_DATA_HOME:-$HOME/.local/share}/dovrelant-demo"
  mkdir -p "$data"
  chmod 700 "$data"
  # The control routes answer only requests that carry this secret, made anew
  # for each run; it reaches the stand-in through its environment, which
  # other users cannot read (its command line they can).
  local secret_file="$data/control-secret"
  rm -f "$secret_file"
  (umask 077 && od -An -tx1 -N32 /dev/urandom | tr -d ' \n' >"$secret_file")
  local secret
  secret="$(cat "$secret_file")"
  trap stop_demo EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # Its output comes through a pipe, so that the script hears it say it
  # listens: another program that took the port meanwhile would answer too.
  local pipe="$data/standin-output"
  rm -f "$pipe"
  mkfifo -m 600 "$pipe"
  DOVRELANT_CONTROL_SECRET="$secret" \
    "$build_dir/standin/dovrelant-standin" --port "$demo_port" --demo --control --db "$data/standin.sqlite" >"$pipe" &
  standin_pid=$!
  local output line listening=0
  exec {output}<"$pipe"
  rm -f "$pipe"
  while IFS= read -r -u "$output" line; do
    if [ "$line" = "LISTENING $demo_port" ]; then
      listening=1
      break
    fi
    echo "$line"
  done
  if [ "$listening" = 0 ]; then
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=""
    echo "The stand-in did not start (is port $demo_port taken?)." >&2
    exit 1
  fi
  # The rest of what it says (the one-time codes) goes to the console.
  cat <&"$output" &
  exec {output}<&-
  echo "The stand-in's control routes take the header X-Control-Secret: $secret"
  echo "(kept in $secret_file for this run; see 'Staff attendance in the demo' in README.md)"
  local client=("$build_dir/src/dovrelant")
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client under Xvfb."
    client=(xvfb-run -a "${client[@]}")
    under_xvfb=1
  fi
  # In a session of its own, out of reach of the terminal's Ctrl-C, which
  # the script hears and answers by stopping both; waited for in the
  # background, so that the script's traps run at once.
  setsid "${client[@]}" &
  client_pid=$!
  local status=0
  wait "$client_pid" || status=$?
  client_pid=""
  return "$status"
}

run_tests() {
  build
  local tests=0 sanitize=0
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$test_jobs" --timeout 600 || tests=$?
  # The store's own run goes ahead whatever ctest gave.
  if [ -f "$here/vessa/scripts/sanitize.sh" ]; then
    bash "$here/vessa/scripts/sanitize.sh" || sanitize=$?
  fi
  echo
  if [ "$tests" = 0 ]; then echo "ctest: every test passed"; else echo "ctest: FAILED (exit $tests)"; fi
  if [ -f "$here/vessa/scripts/sanitize.sh" ]; then
    if [ "$sanitize" = 0 ]; then
      echo "store under ASan/UBSan, and fuzzing: passed"
    else
      echo "store under ASan/UBSan, and fuzzing: FAILED (exit $sanitize)"
    fi
  fi
  [ "$tests" = 0 ] && [ "$sanitize" = 0 ]
}

case "${1:-}" in
  run) run_demo ;;
  test) run_tests ;;
  build) shift; build "$@" ;;
  deps) shift; install_deps "$@" ;;
  *) echo "usage: bash setup.sh run|test|build|deps [PACKAGE...]" >&2; exit 2 ;;
esac
