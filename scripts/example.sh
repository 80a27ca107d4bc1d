#!/usr/bin/env bash
# The main job on the bundled example: a 1D analysis of a synthetic curve whose true model is
# known. Prints the recovered model beside the true one and the RMSE of every iteration; the
# result file and the diagnostic files go to build/example/.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/tavrin-cli analyze examples/synthetic_4layer.pv --out build/example
