#!/usr/bin/env bash
# One entry point for people and CI:
#   tools/quarvel.sh run   installs what is missing, builds, starts the window
#   tools/quarvel.sh test  installs what is missing, builds, runs every test; then builds again
#                          with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and
#                          runs every test there too, where any sanitizer report fails the test
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
case "$what" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"

if [ "$what" = run ]; then
  exec build/quarvel
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_SANITIZE=ON \
  -DQUARVEL_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
