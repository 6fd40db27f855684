#!/usr/bin/env bash
# Checks the curated daily-word list: every line is one word of exactly five Hebrew letters,
# with a final form (ך ם ן ף ץ) always and only in the last place where the letter has one, no
# word appears twice, and the Hebrew dictionary (`hspell -a`) accepts every word.
# Usage: tools/check-words.sh [LIST] [--print-accepted]
#   LIST defaults to resources/Words/words.txt. With --print-accepted, the words that pass
#   every check are printed (one a line) instead of failing on the others.
# Exit status: 0 when every word passes, 1 when any fails, 2 when hspell or the list is missing.
set -euo pipefail
list="$(dirname "$0")/../resources/Words/words.txt"
print_accepted=0
for arg in "$@"; do
  case "$arg" in
    --print-accepted) print_accepted=1 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) list=$arg ;;
  esac
done
[ -r "$list" ] || { echo "cannot read $list" >&2; exit 2; }
command -v hspell >/dev/null || { echo "hspell is not installed" >&2; exit 2; }
command -v iconv >/dev/null || { echo "iconv is not installed" >&2; exit 2; }

# Work on ISO-8859-8 bytes: each Hebrew letter is one byte, alef 0xE0 to tav 0xFA; the final
# forms are 0xEA (ך), 0xED (ם), 0xEF (ן), 0xF3 (ף), 0xF5 (ץ), each followed by its usual form.
export LC_ALL=C
iso=$(mktemp)
trap 'rm -f "$iso"' EXIT
if ! iconv -f UTF-8 -t ISO-8859-8 "$list" >"$iso" 2>/dev/null; then
  echo "$list holds characters other than Hebrew letters that ISO-8859-8 cannot hold" >&2
  exit 1
fi

# Shape, final forms and repeats, line by line: "N<TAB>word<TAB>problem" for each failing line.
shape_report=$(awk '
  function problem(w,   i, c, n) {
    if (length(w) != 5 || w !~ /^[\340-\372]+$/) return "not five Hebrew letters"
    for (i = 1; i <= 4; i++) {
      c = substr(w, i, 1)
      if (c ~ /[\352\355\357\363\365]/) return "final form before the last letter"
    }
    c = substr(w, 5, 1)
    if (c ~ /[\353\356\360\364\366]/) return "last letter needs its final form"
    return ""
  }
  {
    sub(/\r$/, "")
    why = problem($0)
    if (why == "" && ($0 in seen)) why = "repeats line " seen[$0]
    if (why == "") seen[$0] = NR
    else print NR "\t" $0 "\t" why
  }' "$iso")

# The dictionary answers each word with one line ("*" known) and then an empty line.
dictionary_report=$(awk '/^[\340-\372]+$/' "$iso" | sort -u | hspell -a | awk '
  NR == 1 { next }
  /^$/ { next }
  /^[*+-]/ { next }
  { split($0, f, " "); print f[2] }')

if [ "$print_accepted" -eq 1 ]; then
  awk -v shape="$shape_report" -v dict="$dictionary_report" '
    BEGIN {
      n = split(shape, lines, "\n"); for (i = 1; i <= n; i++) { split(lines[i], f, "\t"); bad[f[1]] = 1 }
      n = split(dict, words, "\n"); for (i = 1; i <= n; i++) unknown[words[i]] = 1
    }
    { sub(/\r$/, "") }
    !(NR in bad) && !($0 in unknown) { print }' "$iso" | iconv -f ISO-8859-8 -t UTF-8
  exit 0
fi

failed=0
if [ -n "$shape_report" ]; then
  failed=1
  printf '%s\n' "$shape_report" | iconv -f ISO-8859-8 -t UTF-8 |
    awk -F '\t' -v list="$list" '{ print list ":" $1 ": " $2 ": " $3 }' >&2
fi
if [ -n "$dictionary_report" ]; then
  failed=1
  printf '%s\n' "$dictionary_report" | iconv -f ISO-8859-8 -t UTF-8 |
    awk -v list="$list" '{ print list ": " $0 ": not in the Hebrew dictionary" }' >&2
fi
count=$(grep -c . "$list" || true)
if [ "$failed" -eq 0 ]; then
  echo "$list: all $count words pass"
fi
exit "$failed"
