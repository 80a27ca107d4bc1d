#!/usr/bin/env bash
# The manual page of tavrin-cli against the program's own --help: every command the help lists
# has its subsection under COMMANDS, every option the help gives a command is described in that
# subsection, and no subsection describes a command the program no longer has. Both pages carry
# the build's version.
#   man_page_test.sh TAVRIN_CLI MAN_DIR SOURCE_DIR
set -euo pipefail
cli=$1 man=$2 source=$3
page=$man/tavrin-cli.1
source_page=$source/packaging/man/tavrin-cli.1.in
errors=0
fail() { echo "FAIL: $*" >&2; errors=$((errors + 1)); }

version=$(sed -n 's/^project(Tavrin VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
for p in "$man/tavrin.1" "$page"; do
  grep -q "^\.TH .* \"Tavrin $version\"" "$p" || fail "$(basename "$p") does not name version $version"
done

help=$("$cli" --help 2>&1)
# roff's escaped minus signs read as plain ones.
text=$(sed 's/\\-/-/g' "$page")

# The subsection of one command: from ".SS name" to the next .SS or .SH.
section() { awk -v name="$1" '/^\.S[SH] /{on = ($0 == ".SS " name)} on' <<<"$text"; }

# The help, one command per block: "  name ..." starts one, deeper-indented lines continue it.
commands=$(sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' <<<"$help")
[ -n "$commands" ] || fail "no command in tavrin-cli --help"
for c in $commands; do
  body=$(section "$c")
  if [ -z "$body" ]; then
    fail "command $c has no subsection '.SS $c' in $source_page"
    continue
  fi
  options=$(awk -v name="$c" '/^  [a-z]/{on = ($1 == name)} /^[^ ]/{on = 0} on' <<<"$help" |
            grep -o -- '--[a-z][a-z0-9-]*' | sort -u || true)
  for o in $options; do
    grep -Eq -- "${o}([^a-z0-9-]|\$)" <<<"$body" ||
      fail "option $o of $c is not described under '.SS $c' in $source_page"
  done
done
# The page's own subsections: each a command the program has, described once.
for c in $(sed -n 's/^\.SS \([a-z0-9-]*\)$/\1/p' <<<"$text" | sort | uniq -d); do
  fail "$source_page describes '$c' more than once"
done
# The page's own subsections: each a command the program has.
for c in $(sed -n 's/^\.SS \([a-z0-9-]*\)$/\1/p' <<<"$text"); do
  grep -qx "$c" <<<"$commands" || fail "$source_page describes '$c', which tavrin-cli --help does not list"
done
# The global options of the usage lines.
for o in $(sed -n '1,/^commands:/p' <<<"$help" | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
  awk '/^\.SH OPTIONS/{on = 1; next} /^\.SH /{on = 0} on' <<<"$text" | grep -Eq -- "${o}([^a-z0-9-]|\$)" ||
    fail "global option $o is not described under OPTIONS in $source_page"
done
# The synopsis is the help itself.
while IFS= read -r line; do
  [ -z "$line" ] && continue
  grep -qF -- "$line" <<<"$text" || fail "the page's synopsis lacks the help line: $line"
done <<<"$help"
# Both pages format without a warning where groff is at hand.
if command -v groff > /dev/null; then
  for p in "$man/tavrin.1" "$page"; do
    w=$(groff -man -ww -z -Tutf8 "$p" 2>&1) || true
    [ -z "$w" ] || fail "$(basename "$p"): $w"
  done
fi
[ $errors -eq 0 ] || exit 1
echo "manual pages match tavrin-cli --help ($(wc -w <<<"$commands") commands)"
