#!/usr/bin/env bash
# The man pages against the programs' own --help: every option, key, mouse action and
# environment variable that wangtiles --help lists, and every option of tilegen --help, has its
# entry in the man page (an entry is a tagged paragraph of the formatted page).
set -euo pipefail
source "$(dirname "$0")/lib/common.bash" "$@"
TILEGEN=$3/tools/tilegen/tilegen

# man_entries PAGE: the names the page's tagged paragraphs stand for, one a line: each tag split
# at its commas, the value after ":", "=", "[" or a blank cut off ("width:N, height:N" gives width
# and height; "Left drag" stays whole: two words with one blank are one name).
man_entries() {
  groff -man -Tascii "$SRC/docs/man/$1.1" 2>/dev/null | col -b |
    awk '/^       [^ ]/ { sub(/^       /, ""); sub(/  .*/, ""); print }' |
    tr ',' '\n' | sed -E 's/^ +//; s/[:=[].*//; s/^(--?[a-z][a-z-]*) .*/\1/' | sed '/^$/d' | sort -u
}

# has_entry PAGE NAME: the page has an entry for NAME, ignoring letter case.
has_entry() { grep -qixF -- "$2" "$WORK/$1.entries" || { echo "  man page $1 has no entry for [$2]" >&2; return 1; }; }

man_entries wangtiles >"$WORK/wangtiles.entries"
man_entries tilegen >"$WORK/tilegen.entries"

"$BIN" --help >"$WORK/help"
# Options: the lines of two blanks and a name in the options part ("  adapter:N, --adapter=N").
options=$(sed -n '/^Options/,/^$/p' "$WORK/help" | grep -E '^  [a-z-]' | sed -E 's/^  //; s/[:,[ ].*//')
# Keys, mouse actions and environment variables: the first column of their parts.
column() { sed -n "/^$1:/,/^\$/p" "$WORK/help" | grep -E '^  [^ ]' | sed -E 's/^  //; s/  .*//'; }
keys=$(column Keys)
mouse=$(column Mouse)
environment=$(column Environment)
check "--help lists options, keys, mouse actions and variables" test -n "$options" -a -n "$keys" -a -n "$mouse" -a -n "$environment"
check "--help lists mode: and Shift+F4 (the lists are read)" eq "$(grep -cxE 'mode|Shift\+F4' <<<"$options
$keys")" 2
while read -r name; do
  case $name in -h) continue ;; esac  # one entry with --help
  check "wangtiles(1) has option $name" has_entry wangtiles "$name"
done <<<"$options"
while read -r name; do check "wangtiles(1) has key $name" has_entry wangtiles "$name"; done <<<"$keys"
while read -r name; do check "wangtiles(1) has mouse action $name" has_entry wangtiles "$name"; done <<<"$mouse"
while read -r name; do check "wangtiles(1) has variable $name" has_entry wangtiles "$name"; done <<<"$environment"

# tilegen: every option its usage names.
"$TILEGEN" --help >"$WORK/tilegen.help"
tilegen_options=$(grep -oE '(^|[ [])--?[a-z][a-z-]*' "$WORK/tilegen.help" | sed -E 's/^[ []//' | sort -u)
check "tilegen --help lists its options" test "$(wc -l <<<"$tilegen_options")" -ge 8
while read -r name; do check "tilegen(1) has option $name" has_entry tilegen "$name"; done <<<"$tilegen_options"
finish
