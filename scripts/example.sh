#!/usr/bin/env bash
# The main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/tavrin-cli curve examples/two_layer_gradient.pv
