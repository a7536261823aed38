# bash completion for swf2mp3                              -*- shell-script -*-
# Installed as share/bash-completion/completions/swf2mp3, which bash-completion
# loads the first time Tab is pressed after "swf2mp3". Its options are those
# that "swf2mp3 --help" prints (tests/cli/completion_test.py holds the two to
# each other).

_swf2mp3()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o)
            _filedir -d
            return
            ;;
        --files-from)
            _filedir
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'mp3 wav flac' -- "$cur"))
            return
            ;;
        -j)
            COMPREPLY=($(compgen -W "$(seq 1 "$(_ncpus)")" -- "$cur"))
            return
            ;;
        --max-seconds)
            COMPREPLY=($(compgen -W '0 600 3600 21600' -- "$cur"))
            return
            ;;
        -h | --help | --version)
            return
            ;;
    esac
    $split && return

    # After "--" every word is a PATH, even one that starts with "-".
    local i options_done=false
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && options_done=true
    done

    if [[ $cur == -* ]] && ! $options_done; then
        COMPREPLY=($(compgen -W '-o -j -r --recursive --files-from -0 --null
            --skip-existing --soundtrack --cues --max-seconds --each --sprites --format
            --json --info -h --help --version' -- "$cur"))
        return
    fi

    # A PATH: movies (*.swf in any case) and folders; any file when no movie
    # name fits what is typed, since a movie's name need not end in .swf.
    _filedir swf
    [[ ${#COMPREPLY[@]} -gt 0 ]] || _filedir
} &&
    complete -F _swf2mp3 swf2mp3
