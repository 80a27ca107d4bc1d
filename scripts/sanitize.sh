#!/usr/bin/env bash
# Builds the engine, tavrin-cli and the engine test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the suite there (the Python module and the
# desktop program are left out). A fault a sanitizer meets fails its test. Run after
# scripts/setup.sh (it needs the same packages); .ci/run runs it.
#   JOBS=N   parallel build and test jobs (default: all processors)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_SANITIZE=ON \
      -DTAVRIN_BUILD_APP=OFF -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_BUILD_PYTHON=OFF -DTAVRIN_BUILD_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
# A failed allocation returns null as it does without the sanitizer (the program reports it).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-asan --output-on-failure -j "$jobs"
