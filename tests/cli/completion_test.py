#!/usr/bin/env python3
"""The bash completion of swf2mp3, run in bash with bash-completion loaded.

    completion_test.py PROGRAM COMPLETION-FILE

It must offer exactly the options that PROGRAM --help prints, so that an
option added to the program and not to the completion fails here, and give
each option's argument its kind of word: folders for -o, files for
--files-from, the formats for --format, numbers for -j; movies and folders
for a PATH.
"""
import os
import re
import subprocess
import sys
import tempfile

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def help_options(program):
    """The options of the help text's option list: "  -r, --recursive"."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = set()
    for line in text.splitlines():
        m = re.match(r"  (-[-\w]+)(?:, (--[-\w]+))?", line)
        if m:
            options.update(o for o in m.groups() if o)
    return options


def complete(completion, line, cwd):
    """What the completion offers for the line's last word, with the cursor
    at the end. Words are split at spaces and, as bash does, around "="."""
    words = []
    for word in line.split(" "):
        words += re.split(r"(=)", word) if "=" in word else [word]
    script = (
        'line=$3; source "$1"; source "$2"; shift 3\n'
        'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))\n'
        'COMP_LINE=$line; COMP_POINT=${#COMP_LINE}\n'
        '_swf2mp3 swf2mp3 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"\n'
        'printf "%s\\n" "${COMPREPLY[@]}"\n'
    )
    result = subprocess.run(["bash", "-c", script, "bash", BASH_COMPLETION, completion, line] + words,
                            cwd=cwd, capture_output=True, text=True)
    check(result.returncode == 0, f"{line!r}: bash ended with {result.returncode}: {result.stderr}")
    return sorted(w for w in result.stdout.split("\n") if w)


def main():
    program, completion = sys.argv[1], os.path.abspath(sys.argv[2])
    if not os.path.exists(BASH_COMPLETION):
        print(f"{BASH_COMPLETION} is missing: run scripts/install-deps")
        return 1

    options = help_options(program)
    check({"-o", "-j", "--format", "--files-from", "--help"} <= options,
          f"the option list of --help was not read: {sorted(options)}")

    with tempfile.TemporaryDirectory() as folder:
        for name in ["a.swf", "B.SWF", "with space.swf", "notes.txt", "-odd.swf"]:
            open(os.path.join(folder, name), "wb").close()
        os.mkdir(os.path.join(folder, "sub"))
        everything = sorted(["-odd.swf", "B.SWF", "a.swf", "notes.txt", "sub", "with space.swf"])
        jobs = complete(completion, "swf2mp3 -j ", folder)
        cases = [
            ("swf2mp3 -", sorted(options)),
            ("swf2mp3 --", sorted(o for o in options if o.startswith("--"))),
            ("swf2mp3 -o out --json --s", sorted(o for o in options if o.startswith("--s"))),
            ("swf2mp3 --format ", ["flac", "mp3", "wav"]),
            ("swf2mp3 --format=f", ["flac"]),
            ("swf2mp3 -o ", ["sub"]),
            ("swf2mp3 --files-from ", everything),
            ("swf2mp3 ", sorted(["-odd.swf", "B.SWF", "a.swf", "sub", "with space.swf"])),
            ("swf2mp3 --info w", ["with space.swf"]),
            # No movie fits: any file, as a movie's name need not end in .swf.
            ("swf2mp3 no", ["notes.txt"]),
            # After "--" a word that starts with "-" is a PATH.
            ("swf2mp3 -- -", ["-odd.swf"]),
            ("swf2mp3 --version ", []),
        ]
        for line, want in cases:
            got = complete(completion, line, folder)
            check(got == want, f"{line!r}: offered {got}, expected {want}")
        check(jobs and all(w.isdigit() for w in jobs) and sorted(map(int, jobs)) == list(range(1, len(jobs) + 1)),
              f"-j: offered {jobs}, expected 1 to the number of cores")

    print(f"{len(failures)} failures" if failures else "completion: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
