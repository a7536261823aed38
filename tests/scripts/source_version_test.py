#!/usr/bin/env python3
"""Which Debian source the Windows libraries are built from, given the
version installed for the native build and the versions the package sources
offer: the rule of scripts/source_version.py, without touching the machine's
packages."""
import os
import subprocess
import sys
import unittest

script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "source_version.py")
sys.path.insert(0, os.path.dirname(script))
import source_version  # noqa: E402


class Choice(unittest.TestCase):
    # installed, what the archive offers, the version to build (None: stop).
    cases = [
        ("equal", "3.100-6", ["3.100-6"], "3.100-6"),
        ("equal, with an epoch", "7:5.1.9-0+deb12u1", ["7:5.1.8-0+deb12u1", "7:5.1.9-0+deb12u1"],
         "7:5.1.9-0+deb12u1"),
        ("the image's version, gone from the archive: its newest of the same upstream", "5.4.1-1",
         ["5.4.1-1+deb12u1", "5.4.1-1+deb12u2"], "5.4.1-1+deb12u2"),
        ("newest by Debian's order, not by text", "5.4.1-1",
         ["5.4.1-1+deb12u10", "5.4.1-1+deb12u9"], "5.4.1-1+deb12u10"),
        ("a local rebuild of the same upstream", "5.4.1-1+local1", ["5.4.1-1+deb12u2"], "5.4.1-1+deb12u2"),
        ("a backport the archive lacks", "5.6.2-1~bpo12+1", ["5.4.1-1+deb12u2"], None),
        ("another upstream only", "3.99.5-1", ["3.100-6"], None),
        ("no source at all", "5.4.1-1", [], None),
    ]

    def test_rule(self):
        for name, installed, archive, expected in self.cases:
            with self.subTest(name):
                self.assertEqual(source_version.choose(installed, archive), expected)

    def test_command(self):
        """The script prints the choice, or stops with a message that names
        the package, both versions and the command that mends it."""
        ok = subprocess.run([sys.executable, script, "xz-utils", "liblzma-dev", "5.4.1-1",
                             "5.4.1-1+deb12u1", "5.4.1-1+deb12u2"], capture_output=True, text=True)
        self.assertEqual((ok.returncode, ok.stdout), (0, "5.4.1-1+deb12u2\n"))
        bad = subprocess.run([sys.executable, script, "xz-utils", "liblzma-dev", "5.6.2-1~bpo12+1",
                              "5.4.1-1+deb12u2"], capture_output=True, text=True)
        self.assertEqual((bad.returncode, bad.stdout), (1, ""))
        for part in ["liblzma-dev", "5.6.2-1~bpo12+1", "5.4.1-1+deb12u2", "xz-utils",
                     "apt-get install --allow-downgrades liblzma-dev=5.4.1-1+deb12u2"]:
            self.assertIn(part, bad.stderr)


if __name__ == "__main__":
    unittest.main()
