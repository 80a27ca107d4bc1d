#!/usr/bin/env bash
# Takes the user's guide's pictures (docs/pictures/) from the screenshot tour of the desktop
# program, in English and in Japanese, so that they show the program as it is. Run it after a
# build; commit the pictures with the change that alters what they show.
#   bash scripts/guide_pictures.sh [LINE.pvs]
# LINE.pvs is the survey line of the 2D pictures (default: the shared field data's Garner Valley
# line when it is there; without one the 2D pictures are left as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
tests=build/tests/tavrin_app_tests
[ -x "$tests" ] || { echo "build first: bash scripts/setup.sh" >&2; exit 1; }
line=${1:-$(sed -n 's/^TAVRIN_SHARED_DATA_DIR:PATH=//p' build/CMakeCache.txt)/GVDA_das_line1.pvs}
out=docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

tour() {  # tour LANGUAGE FOLDER [TOUR_FILE]
  local lang=$1 dir=$2 file=${3:-}
  mkdir -p "$dir"
  env -u LC_ALL -u LC_MESSAGES LANGUAGE="$lang" LANG="$([ "$lang" = ja ] && echo ja_JP.UTF-8 || echo en_US.UTF-8)" \
    QT_QPA_PLATFORM=offscreen TAVRIN_SCREENSHOT_DIR="$dir" TAVRIN_TOUR_FILE="$file" \
    "$tests" --gtest_filter="ScreenshotTour.${file:+OneDimensional}*" > "$dir.log" 2>&1 ||
    { cat "$dir.log" >&2; exit 1; }
}

for lang in en ja; do
  tour "$lang" "$work/$lang"
  cp "$work/$lang"/*.png "$out"/
  if [ -f "$line" ]; then
    tour "$lang" "$work/${lang}_line" "$line"
    for f in "$work/${lang}_line"/*.png; do
      name=$(basename "$f")
      cp "$f" "$out/${lang}_line_${name#"${lang}"_}"
    done
  fi
done
# The colour section of the inverted line, as the batch program draws it.
if [ -f "$line" ]; then
  build/tavrin-cli analyze2d "$line" --out "$work/line" > "$work/line.log" 2>&1 || { cat "$work/line.log" >&2; exit 1; }
  build/tavrin-cli plot "$work/line/$(basename "${line%.pvs}")_2d.pvs" --mode section --out "$out/line_section.png"
fi
ls -1 "$out"
