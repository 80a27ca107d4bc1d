#!/usr/bin/env bash
# Builds Tavrin (installing what the build needs on a fresh Debian machine) and makes the Debian
# package build/package/tavrin_VERSION_ARCH.deb. Install it with: sudo apt install ./build/package/tavrin_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cpack --config build/CPackConfig.cmake -B build/package
ls -1 build/package/*.deb
