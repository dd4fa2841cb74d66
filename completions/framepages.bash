# bash completion for framepages                           -*- shell-script -*-

_framepages() {
    local cur prev words cword split
    _init_completion -s || return

    local i command=
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == measure ]] && command=measure && break
    done

    case $prev in
        -o | --output)
            _filedir
            return
            ;;
        --outer-width | --outer-height | --inner-width | --inner-height | \
            --offset-x | --offset-y | --line-width | --text | --pages | --tolerance | \
            --bleed | --slug)
            # A number or free text: nothing to offer.
            return
            ;;
        --marks)
            # A comma-separated list: offer the names after the last comma.
            local prefix=${cur%"${cur##*,}"}
            COMPREPLY=($(compgen -P "$prefix" -W 'trim registration ladders centre scale info code all' -- "${cur##*,}"))
            compopt -o nospace
            return
            ;;
    esac
    $split && return

    if [[ $command == measure ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-h --help --json --tolerance --outer-width
                --outer-height --inner-width --inner-height --offset-x --offset-y' -- "$cur"))
        else
            _filedir pdf
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version -o --output --outer-width
            --outer-height --inner-width --inner-height --offset-x --offset-y
            --line-width --text --pages --chop-decimals --bleed --slug --boxes
            --marks --actual-size --pdfx' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    else
        COMPREPLY=($(compgen -W 'measure' -- "$cur"))
    fi
} &&
    complete -F _framepages framepages

# ex: filetype=sh
