#!/usr/bin/env bash
# The bash completion offers what the command takes: usage: completion_test.sh COMPLETION COMMAND
set -euo pipefail
completion=$1
command=$2
source "$completion"
failures=0

# Completes the words as typed (the last one is being completed) in a directory of a few files;
# prints the offers sorted, on one line.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  (cd "$files" && _kaltrovin && printf '%s\n' "${COMPREPLY[@]}") | sort | paste -sd ' ' -
}

expect() {
  local want=$1
  shift
  local got
  got=$(offers "$@")
  if [[ $got != "$want" ]]; then
    echo "completing '$*': got '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/board.drl" "$files/board-tools.txt" "$files/plova.ini" "$files/-x.drl" "$files/check.drl"
mkdir "$files/boards"

expect '--tools' kaltrovin --to
expect '' kaltrovin --setings
expect '--settings' kaltrovin --set
expect 'check check.drl' kaltrovin ch
expect 'prepare' kaltrovin pr
expect 'board-tools.txt board.drl boards' kaltrovin -t bo
expect 'board-tools.txt board.drl boards' kaltrovin --preview=x.svg -s plova.ini bo
expect 'plova.ini' kaltrovin -t board-tools.txt -s pl
expect 'plova.ini' kaltrovin --settings = pl
expect 'check.drl' kaltrovin -t board-tools.txt ch
expect '--format=' kaltrovin check --fo
expect '--output-format=' kaltrovin check --ou
expect 'json text' kaltrovin check --output-format =
expect '--optimise --origin --output' kaltrovin --o
expect 'x y' kaltrovin --prepare --mirror ''
expect '--quiet' kaltrovin prepare --q
expect 'json text' kaltrovin check --format =
expect 'json' kaltrovin check --format = j
expect '--list' kaltrovin check --li
expect '--rotate' kaltrovin prepare --ro
expect 'inch mm' kaltrovin prepare --machine-units ''
expect '180 270 90' kaltrovin prepare --rotate ''
expect 'lz tz' kaltrovin prepare --zeros ''
expect '-x.drl' kaltrovin -t board-tools.txt -- -
expect '' kaltrovin prepare --format ''
expect 'fail leave' kaltrovin prepare --rack-missing ''
expect 'file rack size' kaltrovin prepare --tool-order ''
expect '' kaltrovin prepare --panel ''
expect 'plova.ini' kaltrovin prepare --rack pl

# Every option that the help of each subcommand names is offered for it.
for subcommand in '' check prepare; do
  words=(kaltrovin ${subcommand:+"$subcommand"})
  help=$("$command" ${subcommand:+"$subcommand"} --help)
  # The options its lines of options name; other lines may name another subcommand's.
  for option in $(grep -E '^ +-' <<<"$help" | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*([ ,=]|$)' |
    tr -d ' ,=' | sort -u); do
    got=$(offers "${words[@]}" "$option")
    [[ " $got " == *" $option "* || " $got " == *" $option= "* ]] || {
      echo "the help of '${words[*]}' names $option, the completion does not offer it"
      failures=$((failures + 1))
    }
  done
done

[[ $failures -eq 0 ]] && echo "completion: every case offers what it should"
exit $((failures > 0))
