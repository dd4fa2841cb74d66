# bash completion for framepages                           -*- shell-script -*-

_framepages() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output)
            _filedir
            return
            ;;
        --outer-width | --outer-height | --inner-width | --inner-height | \
            --offset-x | --offset-y | --line-width | --text | --pages)
            # A number or free text: nothing to offer.
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version -o --output --outer-width
            --outer-height --inner-width --inner-height --offset-x --offset-y
            --line-width --text --pages --chop-decimals' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _framepages framepages

# ex: filetype=sh
