#!/usr/bin/env bash
# Builds the Debian package build/capyra_<version>_amd64.deb (installs what is missing
# first). The program is built in build-package/, a Release build without the tests and
# benchmarks, so that the package needs only what building the program needs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCAPYRA_WITH_APP=ON -DCAPYRA_WITH_TESTS=OFF \
  -DCAPYRA_WITH_BENCH=OFF -DCAPYRA_SANITIZE=OFF -DCAPYRA_TSAN=OFF > /dev/null
cmake --build build-package -j"$(nproc)"
rm -rf build-package/deb
cpack --config build-package/CPackConfig.cmake -B "$PWD/build-package/deb" > /dev/null
mkdir -p build
for deb in build-package/deb/capyra_*.deb; do
  mv -f "$deb" build/
  echo "build/$(basename "$deb")"
done
