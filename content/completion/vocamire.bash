# bash completion for vocamire: its commands, their subcommands and options, and file names.
_vocamire() {
  local cur prev command
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  command="${COMP_WORDS[1]}"
  local commands="play export import edit record lib screens show menu-demo help"
  local host="--audio=device --audio=none --audio=wav: --volume="
  local screen="--window --adapter=vga --adapter=ega --adapter=cga --adapter=mda \
    --adapter=hercules --adapter=hercules-nodriver --screenshot="
  if [[ ${COMP_CWORD} -eq 1 ]]; then
    COMPREPLY=($(compgen -W "${commands} --help --version" -- "${cur}"))
    return
  fi
  case "${command}" in
    help) COMPREPLY=($(compgen -W "${commands}" -- "${cur}")); return ;;
    play) COMPREPLY=($(compgen -W "${host} --help" -- "${cur}")) ;;
    export) COMPREPLY=($(compgen -W "--volume= --help" -- "${cur}")) ;;
    import)
      COMPREPLY=($(compgen -W "--method=trellis --method=sigma-delta --method=comparator \
        --gain= --gate= --gate=off --trim --help" -- "${cur}")) ;;
    edit)
      # After select comes its range, FIRST..LAST or As..Bs: nothing to offer.
      [[ "${prev}" == select ]] && return
      if [[ ${COMP_CWORD} -gt 3 ]]; then
        COMPREPLY=($(compgen -W "select copy cut delete erase paste trim-leading trim-trailing \
          delete-all" -- "${cur}"))
        return
      fi
      COMPREPLY=($(compgen -W "--help" -- "${cur}")) ;;
    record) COMPREPLY=($(compgen -W "--port= --seconds= --method= --help" -- "${cur}")) ;;
    lib)
      if [[ ${COMP_CWORD} -eq 2 ]]; then
        COMPREPLY=($(compgen -W "list check extract new add remove" -- "${cur}"))
        return
      fi
      COMPREPLY=($(compgen -W "--force --replace --help" -- "${cur}")) ;;
    screens)
      if [[ ${COMP_CWORD} -eq 2 ]]; then
        COMPREPLY=($(compgen -W "build extract" -- "${cur}"))
        return
      fi ;;
    show)
      COMPREPLY=($(compgen -W "--mono --no-shadow --built-in=notice --built-in=message \
        --built-in=prompt ${screen} --help" -- "${cur}")) ;;
    menu-demo) COMPREPLY=($(compgen -W "--mono ${host} ${screen} --help" -- "${cur}")) ;;
  esac
  # Past the options: files.
  if [[ "${cur}" != -* ]]; then
    COMPREPLY+=($(compgen -f -- "${cur}"))
  fi
}
complete -o filenames -F _vocamire vocamire
