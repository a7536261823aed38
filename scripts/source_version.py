#!/usr/bin/env python3
"""Which Debian source package version the Windows libraries are built from.

The rule, so that the native and Windows builds use one upstream version:
  1. the source of the version installed for the native build (the -dev
     package's source version) when the archive has it;
  2. else the archive's newest source of the same upstream version (a
     package installed from an image older than the archive, a rebuild, or a
     security update that only changed Debian's revision);
  3. else nothing: the caller stops with a message that names the package,
     both versions and the command that mends it.

  source_version.py SOURCE DEV_PACKAGE INSTALLED [ARCHIVE_VERSION...]
prints the version to build, or the message on standard error (exit 1).
"""
import functools
import re
import subprocess
import sys


def upstream(version):
    """Debian version less its epoch and its Debian revision."""
    v = version.split(":", 1)[1] if re.match(r"^\d+:", version) else version
    return v.rsplit("-", 1)[0] if "-" in v else v


def compare(a, b):
    """Debian's version order, as dpkg itself defines it."""
    if a == b:
        return 0
    lt = subprocess.run(["dpkg", "--compare-versions", a, "lt", b]).returncode == 0
    return -1 if lt else 1


def choose(installed, archive):
    """The version to build, or None when the archive has none that fits."""
    if installed in archive:
        return installed
    same = [v for v in archive if upstream(v) == upstream(installed)]
    if not same:
        return None
    return max(same, key=functools.cmp_to_key(compare))


def failure(source, dev, installed, archive):
    ordered = sorted(set(archive), key=functools.cmp_to_key(compare))
    if not ordered:
        return (f"{dev} {installed} is installed, but the package sources offer no "
                f"{source} source at all: add a deb-src-capable Debian archive to "
                f"the machine's package sources, or build it yourself into a folder "
                f"and set BRINDLEPOT_MINGW_DEPS (see docs/licences.md, Relinking)")
    newest = ordered[-1]
    return (f"{dev} {installed} is installed, but the package sources offer no "
            f"{source} source of upstream version {upstream(installed)} "
            f"(sources of {source} found: {', '.join(ordered)}). Install the "
            f"archive's version for the native build too, so that both builds use "
            f"one version: sudo apt-get install --allow-downgrades {dev}={newest}")


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, dev, installed, archive = argv[1], argv[2], argv[3], argv[4:]
    chosen = choose(installed, archive)
    if chosen is None:
        print(failure(source, dev, installed, archive), file=sys.stderr)
        return 1
    print(chosen)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
