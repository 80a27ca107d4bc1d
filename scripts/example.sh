#!/usr/bin/env bash
# The main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/tavrin-cli curve examples/synthetic_4layer.pv
