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

all=$work/all
mkdir -p "$all"
for lang in en ja; do
  tour "$lang" "$work/$lang"
  cp "$work/$lang"/*.png "$all"/
  if [ -f "$line" ]; then
    tour "$lang" "$work/${lang}_line" "$line"
    for f in "$work/${lang}_line"/*.png; do
      name=$(basename "$f")
      cp "$f" "$all/${lang}_line_${name#"${lang}"_}"
    done
  fi
done
# Only the pictures the guides show are kept.
missing=0
for p in $(grep -ho '](pictures/[^)]*)' docs/guide.md docs/guide_ja.md | sed 's/^](pictures\///; s/)$//' | sort -u); do
  if [ -f "$all/$p" ]; then
    cp "$all/$p" "$out/$p"
  elif [ -f "$out/$p" ]; then
    echo "kept the old $p (the tour did not take it this time)" >&2
  else
    echo "the guides show $p, which the tour does not take" >&2
    missing=1
  fi
done
ls -1 "$out"
exit $missing
