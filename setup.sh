#!/usr/bin/env bash
# One entry point for a fresh Debian machine: installs what is missing, builds,
# and then runs the demo or the whole test suite.
#   bash setup.sh run    build, start the stand-in server with demo data (and its control
#                        route, for adding attendance records), open the client
#   bash setup.sh test   build and run every test
#   bash setup.sh build  install and build only
#   bash setup.sh deps [PACKAGE...]
#                        install what is missing only: all of the above, or the
#                        packages named (the store's bench asks for its own)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
build_dir="${DOVRELANT_BUILD_DIR:-$here/build}"
demo_port=8765

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-httpserver-dev qt6-websockets-dev
  qt6-svg-dev qt6-pdf-dev qt6-image-formats-plugins librlottie-dev qtkeychain-qt6-dev
  poppler-utils xvfb xauth
  libgtest-dev libbenchmark-dev libleveldb-dev libsqlite3-dev clang libclang-rt-14-dev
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
  cmake --build "$build_dir" -j "$(nproc)"
}

run_demo() {
  build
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
  DOVRELANT_CONTROL_SECRET="$secret" \
    "$build_dir/standin/dovrelant-standin" --port "$demo_port" --demo --control --db "$data/standin.sqlite" &
  local standin=$!
  trap 'kill $standin 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$demo_port") 2>/dev/null && break
    sleep 0.1
  done
  echo "The stand-in's control routes take the header X-Control-Secret: $secret"
  echo "(kept in $secret_file for this run; see 'Staff attendance in the demo' in README.md)"
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client under Xvfb."
    xvfb-run -a "$build_dir/src/dovrelant"
  else
    "$build_dir/src/dovrelant"
  fi
}

run_tests() {
  build
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
  if [ -f "$here/vessa/scripts/sanitize.sh" ]; then
    bash "$here/vessa/scripts/sanitize.sh"
  fi
}

case "${1:-}" in
  run) run_demo ;;
  test) run_tests ;;
  build) shift; build "$@" ;;
  deps) shift; install_deps "$@" ;;
  *) echo "usage: bash setup.sh run|test|build|deps [PACKAGE...]" >&2; exit 2 ;;
esac
