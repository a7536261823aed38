#!/usr/bin/env python3
"""Debian's package of the console converter, as a user gets it.

    deb_test.py PACKAGE.deb

lintian finds no error in it (its whole output is printed); it holds the
program, its compressed manual page (made from docs/, with the options and
the soundtrack's rules), the README with the pages of docs/ it links to, the
copyright file and the bash completion; its Depends name the packages of the libraries swf2mp3
links and its Recommends those it loads with dlopen; and swf2mp3 run from
the unpacked package converts the sample movies (MP3 copied, ADPCM decoded
with libavcodec, LZMA read with liblzma, FLAC written), as mpg123 and ffprobe
read the files.
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def lintian(deb):
    result = run("lintian", "--fail-on", "error", deb)
    print("lintian " + os.path.basename(deb) + ":\n" + (result.stdout + result.stderr or "(nothing)\n"))
    check(result.returncode == 0, f"lintian finds errors (status {result.returncode})")


def contents(deb):
    listing = run("dpkg-deb", "--contents", deb).stdout
    paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
    for path in ["/usr/bin/swf2mp3", "/usr/share/man/man1/swf2mp3.1.gz",
                 "/usr/share/bash-completion/completions/swf2mp3",
                 "/usr/share/doc/brindlepot/copyright", "/usr/share/doc/brindlepot/changelog.Debian.gz"]:
        check(path in paths, f"the package lacks {path}")
    for doc in ["README.md", "docs/swf2mp3.md", "docs/soundtrack.md", "docs/large-collections.md"]:
        path = "/usr/share/doc/brindlepot/" + doc
        check({path, path + ".gz"} & paths, f"the package lacks {doc}")


def needed_packages(program):
    """The packages of the shared libraries the program links."""
    needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", program).stdout)
    multiarch = run("gcc", "-print-multiarch").stdout.strip()
    packages = set()
    for soname in needed:
        owner = run("dpkg-query", "-S", f"*/{multiarch}/{soname}").stdout
        check(owner != "", f"no package holds {soname}")
        packages.add(owner.split(":")[0])
    return packages


def relations(deb, field):
    text = run("dpkg-deb", "--field", deb, field).stdout
    return {re.split(r"[ (]", alternative.strip())[0] for alternative in re.split(r"[,|]", text) if alternative.strip()}


def dependencies(deb, program):
    depends, recommends = relations(deb, "Depends"), relations(deb, "Recommends")
    linked = needed_packages(program)
    check(linked <= depends, f"Depends {sorted(depends)} lacks linked {sorted(linked - depends)}")
    check({"zlib1g", "liblzma5", "libmp3lame0"} <= linked,
          f"swf2mp3 does not link the shared zlib, liblzma and LAME: {sorted(linked)}")
    loaded = {p for p in recommends if re.match(r"lib(avcodec|avutil|swresample)\d+$", p)}
    check(len(loaded) == 3, f"Recommends {sorted(recommends)} lacks libavcodec, libavutil or libswresample")
    check(not loaded & depends, f"the libraries loaded with dlopen are in Depends: {sorted(loaded & depends)}")


def converts(program, folder):
    out = os.path.join(folder, "out")
    movies = [os.path.join(TOP, "samples", m) for m in ["tone-and-chime.swf", "tone-stream-zws.swf", "voice-adpcm.swf"]]
    result = run(program, "-o", out, *movies)
    print(result.stdout + result.stderr)
    check(result.returncode == 0, f"swf2mp3 from the package ended with {result.returncode}")
    for name in ["tone-and-chime.mp3", "tone-and-chime_event.mp3", "tone-stream-zws.mp3", "voice-adpcm.mp3"]:
        path = os.path.join(out, name)
        decoded = subprocess.run(["mpg123", "-q", "-s", path], capture_output=True)
        check(os.path.exists(path) and decoded.returncode == 0 and len(decoded.stdout) > 10000,
              f"{name}: missing or not MP3 that mpg123 decodes")
    flac = run(program, "--format", "flac", "-o", out, movies[2])
    check(flac.returncode == 0, f"--format flac ended with {flac.returncode}: {flac.stderr}")
    probe = run("ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                os.path.join(out, "voice-adpcm.flac"))
    check(probe.stdout.strip() == "flac", f"voice-adpcm.flac: ffprobe reads {probe.stdout.strip()!r}")


def main():
    deb = sys.argv[1]
    lintian(deb)
    contents(deb)
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        program = os.path.join(root, "usr", "bin", "swf2mp3")
        dependencies(deb, program)
        converts(program, folder)
        with gzip.open(os.path.join(root, "usr/share/man/man1/swf2mp3.1.gz"), "rt", encoding="ascii") as page:
            manual = page.read()
        for section in [".SH OPTIONS", ".SH EXIT STATUS", ".SH THE SOUNDTRACK"]:
            check(section in manual, f"the manual page lacks {section}")
        with open(os.path.join(root, "usr/share/bash-completion/completions/swf2mp3"), "rb") as packed, \
                open(os.path.join(TOP, "tools/swf2mp3/swf2mp3-completion.bash"), "rb") as source:
            check(packed.read() == source.read(), "the package's completion is not tools/swf2mp3/swf2mp3-completion.bash")
    print(f"{len(failures)} failures" if failures else "package: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
