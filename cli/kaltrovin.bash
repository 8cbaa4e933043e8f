# Bash completion for kaltrovin: subcommands, options, their values, and file names.

_kaltrovin() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local subcommand=
  if ((COMP_CWORD > 1)); then
    case ${COMP_WORDS[1]} in
      check | prepare) subcommand=${COMP_WORDS[1]} ;;
    esac
  fi

  # How prepare reads a drill file; the conversion's --prepare takes the same options.
  local reading='--format --units --zeros --machine-units --mirror --rotate --origin --slots
                 --slot-cusp --max-holes --optimise'
  local options
  case $subcommand in
    check)
      options='-t --tools -s --settings --output-format= --format= --list -v --verbose --strict
               --max-holes -h --help' ;;
    prepare)
      options="-s --settings -o --output --tools-out --report $reading --rack --undersize
               --oversize --rack-missing --plating --merge-plating --panel --gap --pitch
               --tool-order --strict -q --quiet -h --help" ;;
    *)
      options="-t --tools -s --settings -o --output --preview --prepare $reading --force --strict
               -q --quiet -h --help -V --version" ;;
  esac

  # An option's value stands in the next word or behind "=", which bash may make a word of its own.
  local option=$prev value=$cur prefix=
  if [[ $cur == --*=* ]]; then
    option=${cur%%=*} value=${cur#*=} prefix=$option=
  elif [[ $cur == = ]]; then
    value=
  elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  local values=
  case $subcommand:$option in
    check:--format | check:--output-format) values='text json' ;;
    check:*) ;;
    *:--units | *:--machine-units) values='mm inch' ;;
    *:--zeros) values='lz tz' ;;
    *:--mirror) values='x y' ;;
    *:--rotate) values='90 180 270' ;;
    *:--origin) values='min' ;;
    *:--slots) values='drill leave' ;;
    *:--slot-cusp) return 0 ;;  # a length: nothing to offer
    *:--format) return 0 ;;  # I.D: nothing to offer
    prepare:--rack-missing) values='fail leave' ;;
    prepare:--tool-order) values='size file rack' ;;
    # lengths, CxR, DX,DY: nothing to offer
    prepare:--undersize | prepare:--oversize | prepare:--plating | prepare:--panel | \
      prepare:--gap | prepare:--pitch) return 0 ;;
    *:--max-holes) return 0 ;;    # a count: nothing to offer
    *:-t | *:--tools | *:-s | *:--settings | *:-o | *:--output | *:--preview | \
      *:--tools-out | *:--report | *:--rack)
      _kaltrovin_files "$value" "$prefix"
      return 0
      ;;
  esac
  if [[ -n $values ]]; then
    mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "$values" -- "$value")
    return 0
  fi

  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _kaltrovin_files "$cur"  # behind "--" every word is a file
      return 0
    fi
  done
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi
  _kaltrovin_files "$cur"
  if ((COMP_CWORD == 1)); then
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W 'check prepare' -- "$cur")
  fi
  return 0
}

# File and directory names that begin with $1, each behind the prefix $2 (such as "--tools=").
_kaltrovin_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -P "${2-}" -f -- "$1")
}

complete -F _kaltrovin kaltrovin
