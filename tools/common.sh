# Shared by ./run and ./test: installs what is missing, then builds.
# shellcheck shell=bash

# What the program needs to build and run (Qt's own Spanish texts included).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev qt6-translations-l10n
  libxlsxwriter-dev libsqlite3-dev libpq-dev fonts-dejavu-core fonts-liberation xvfb xauth xdg-utils
)
# What the tests and benchmarks need besides.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
  postgresql poppler-utils unzip sqlite3
)

# ensure_packages NAME... : installs the packages of the list not yet installed.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Instalando: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_jobs: how many jobs compile (and run the tests) at once: VELKO_JOBS
# when set, so a shared or small machine can ask for fewer, otherwise one per
# processor.
build_jobs() {
  if [ -n "${VELKO_JOBS:-}" ]; then
    if ! [[ "$VELKO_JOBS" =~ ^[1-9][0-9]*$ ]]; then
      echo "VELKO_JOBS debe ser un número entero mayor que cero (ahora: \"$VELKO_JOBS\")." >&2
      exit 1
    fi
    echo "$VELKO_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}

# build_project TOP [program|all|sanitize]: "program" builds the program
# and its password tool alone (a new build folder is configured without
# tests and benchmarks);
# "all" builds the tests and benchmarks too; "sanitize" builds the program
# and the tests into build-asan under AddressSanitizer and
# UndefinedBehaviorSanitizer (no benchmarks: their timings would mean
# nothing there).
build_project() {
  local top="$1"
  local what="${2:-all}"
  local jobs
  jobs=$(build_jobs)
  local folder="$top/build"
  local options=()
  local type=Release
  if [ "$what" = program ]; then
    if [ ! -f "$top/build/CMakeCache.txt" ]; then
      options=(-DVELKO_BUILD_TESTS=OFF -DVELKO_BUILD_BENCH=OFF)
    fi
  elif [ "$what" = sanitize ]; then
    folder="$top/build-asan"
    # Line tables only: enough for the reports to name file and line.
    local flags="-fsanitize=address,undefined -fno-omit-frame-pointer -g1"
    type=RelWithDebInfo
    options=(-DVELKO_BUILD_TESTS=ON -DVELKO_BUILD_BENCH=OFF
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG $flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG $flags"
      "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
  else
    options=(-DVELKO_BUILD_TESTS=ON -DVELKO_BUILD_BENCH=ON)
  fi
  cmake -S "$top" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=$type "${options[@]}" >/dev/null
  if [ "$what" = program ]; then
    cmake --build "$folder" -j "$jobs" --target velko velko-clave
  else
    cmake --build "$folder" -j "$jobs"
  fi
}
