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
        --overlay)
            _filedir png
            return
            ;;
        --against)
            _filedir '@(pdf|PDF)'
            return
            ;;
        --outer-width | --outer-height | --inner-width | --inner-height | \
            --offset-x | --offset-y | --line-width | --text | --pages | --tolerance | \
            --bleed | --slug | --margin | --dpi | --scanner-scale | --copies | --print-option)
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
        --duplex)
            COMPREPLY=($(compgen -W 'long short' -- "$cur"))
            return
            ;;
        --print)
            # The CUPS queues, as lpstat names them.
            COMPREPLY=($(compgen -W "$(lpstat -e 2>/dev/null)" -- "$cur"))
            return
            ;;
        --geometry)
            local prefix=${cur%"${cur##*,}"}
            COMPREPLY=($(compgen -P "$prefix" -W 'rotate90 rotate180 rotate270 origin cropbox userunit cm all' -- "${cur##*,}"))
            compopt -o nospace
            return
            ;;
        --size)
            # A comma-separated list of names, each perhaps with -landscape.
            local prefix=${cur%"${cur##*,}"}
            COMPREPLY=($(compgen -P "$prefix" -W 'a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 b0 b1 b2 b3 b4 b5 b6 b7 b8 b9 b10 c4 c5 c6 dl ra0 ra1 ra2 ra3 ra4 sra0 sra1 sra2 sra3 sra4 letter legal tabloid ledger executive ansi-a ansi-b ansi-c ansi-d ansi-e' -- "${cur##*,}"))
            compopt -o nospace
            return
            ;;
    esac
    $split && return

    if [[ $command == measure ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-h --help --json --json-lines --csv --against --tolerance --outer-width
                --outer-height --inner-width --inner-height --offset-x --offset-y
                --duplex --dpi --scan --scanner-scale --overlay' -- "$cur"))
        else
            # Told by content, so any file may be one; offer the usual names first.
            _filedir '@(pdf|PDF|tif|TIF|tiff|TIFF|png|PNG|jpg|JPG|jpeg|JPEG|pwg|PWG|ras|RAS)'
            [[ ${#COMPREPLY[@]} -eq 0 ]] && _filedir
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version -o --output --outer-width
            --outer-height --inner-width --inner-height --offset-x --offset-y
            --line-width --text --pages --chop-decimals --bleed --slug --boxes
            --marks --actual-size --pdfx --duplex --size --margin --geometry --list-sizes
            --print --copies --print-option --list-queues' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    else
        COMPREPLY=($(compgen -W 'measure' -- "$cur"))
    fi
} &&
    complete -F _framepages framepages

# ex: filetype=sh
