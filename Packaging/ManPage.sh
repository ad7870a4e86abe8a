#!/bin/sh
# Usage: ManPage.sh PROGRAM TEMPLATE OUT [NAME=VALUE ...]
# Writes a manual page: TEMPLATE's prose with every @NAME@ replaced by its VALUE, and its line
# "@TABLE@" replaced by the switches or subcommands PROGRAM's --help lists. The help is printed
# from the table the program reads its command line with, so the page cannot drift from it.
# Two kinds of help lines are read: a switch, "  --name [VALUE]  what it does" (the columns at
# least two spaces apart), and a subcommand, "  name ARGUMENTS" with "      what it does" below.
set -eu
program=$1 template=$2 out=$3
shift 3

help=$("$program" --help)

# In roff a backslash starts an escape, a line starting with a dot or quote is a request, and a
# switch's dashes are minus signs (a plain "-" is a hyphen, which may be set as another character).
table=$(printf '%s\n' "$help" | awk '
  function escape(text) { gsub(/\\/, "\\e", text); return text }
  function minus(text) { gsub(/-/, "\\-", text); return text }
  function prose(text) { gsub(/--/, "\\-\\-", text); return "\\&" text }
  /^  --/ {
    line = substr($0, 3)
    gap = index(line, "  ")
    if (gap == 0) { print "a switch line without its two spaces: " $0 > "/dev/stderr"; failed = 1; exit }
    left = substr(line, 1, gap - 1)
    what = substr(line, gap); sub(/^ +/, "", what)
    space = index(left, " ")
    print ".TP"
    if (space == 0)
      print ".B " minus(escape(left))
    else
      print ".BI \"" minus(escape(substr(left, 1, space))) "\" \"" minus(escape(substr(left, space + 1))) "\""
    print prose(escape(what))
    count++
    next
  }
  /^  [a-z]/ {
    line = substr($0, 3)
    space = index(line, " ")
    print ".TP"
    print "\\fB" minus(escape(substr(line, 1, space - 1))) "\\fR \\fI" minus(escape(substr(line, space + 1))) "\\fR"
    count++
    next
  }
  /^      [^ ]/ && count > 0 { line = $0; sub(/^ +/, "", line); print prose(escape(line)); next }
  END { if (failed || count == 0) { if (!failed) print "no switch or subcommand in the help" > "/dev/stderr"; exit 1 } }
')

temporary="$out.new"
# The table goes through the environment: awk would read escapes in a -v value.
TABLE=$table awk '$0 == "@TABLE@" { print ENVIRON["TABLE"]; next } { print }' "$template" >"$temporary"
for pair in "$@"; do
  name=${pair%%=*} value=${pair#*=}
  # The value goes into a sed replacement, where "\", "&" and the "|" delimiter are special.
  value=$(printf '%s' "$value" | sed 's/[\\&|]/\\&/g')
  sed -i "s|@$name@|$value|g" "$temporary"
done
if grep -n '@[A-Z_]*@' "$temporary" >&2; then
  echo "$template: a placeholder without a value" >&2
  rm -f "$temporary"
  exit 1
fi
mv "$temporary" "$out"
