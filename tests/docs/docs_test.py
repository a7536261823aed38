#!/usr/bin/env python3
"""The documentation: docs/ and the README link only to pages and headings
that exist, and scripts/markdown_page.py makes of docs/ a manual page that
groff reads without a warning and help pages whose links all lead
somewhere; its Markdown and its refusals, case by case."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "scripts"))
import markdown_page  # noqa: E402

DOCS = os.path.join(TOP, "docs")
PAGES = sorted(os.path.join(DOCS, f) for f in os.listdir(DOCS) if f.endswith(".md"))


def blocks(text):
    return markdown_page.parse(text.split("\n"), lambda k: f"page:{k}")


def man(*texts):
    return markdown_page.man([blocks(t) for t in texts], "Brindlepot 9", "2026-01-01")


def html(text, links=None):
    return markdown_page.help_page(blocks(text), "<t>@TITLE@</t>@BODY@", links or {}).decode("ascii")


def links(path):
    """The targets of a page's links, as the generator reads them."""
    found = []

    def walk(spans):
        for s in spans:
            if s[0] == "link":
                found.append(s[1])
            if s[0] in ("bold", "em", "link"):
                walk(s[-1])

    def texts(blocks):
        for b in blocks:
            if b[0] in ("heading", "para"):
                yield b[-1]
            elif b[0] == "list":
                for item in b[2]:
                    yield from texts(item)
            elif b[0] == "table":
                yield from (cell for row in [b[1]] + b[2] for cell in row)

    for text in texts(markdown_page.read_page(path)):
        walk(markdown_page.spans(text))
    return found


def anchors(path):
    seen = set()
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"```.*?```", "", f.read(), flags=re.S)
    for heading in re.findall(r"^#{1,4} +(.+?) *$", text, re.M):
        markdown_page.slug(heading, seen)
    return seen


class Markdown(unittest.TestCase):
    def test_manual_page(self):
        page = man("# tool: does things\n\n## Options\n\n### `-o FOLDER`\n\nWrites there.\n\nMore.\n\n"
                   "## See also\n\nls(1)\n\n## Exit status\n\n- 0: fine\n- 1: not\n",
                   "# The rules\n\nIntro.\n\n## Time\n\nNow.\n")
        for want in ['.TH TOOL 1 "2026-01-01" "Brindlepot 9"', "tool \\- does things", ".SH OPTIONS",
                     ".TP\n\\fB\\-o FOLDER\\fR\nWrites there.\n.IP\nMore.", ".IP \\(bu 2\n0: fine",
                     ".SH THE RULES\nIntro.", ".SS Time\nNow."]:
            self.assertIn(want, page)
        self.assertTrue(page.rstrip().endswith(".SH SEE ALSO\nls(1)"), "See also ends the page")

    def test_text(self):
        # Markdown in, what the manual page and the help page must hold.
        cases = [
            ("lines that would be requests", "x" * 76 + " .dot\n" + "y" * 76 + " 'quote",
             ["\n\\&.dot\n", "\n\\&'quote\n"], []),
            ("backslash and minus in code", r"`C:\music -o` and a-b", [r"\fBC:\emusic \-o\fR and a-b"],
             [r"<code>C:\music -o</code> and a-b"]),
            ("not ASCII", "été", [r"\[u00E9]t\[u00E9]"], ["&#233;t&#233;"]),
            ("stars that are not emphasis", "*.swf and a * b, **bold** *em*",
             [r"*.swf and a * b, \fBbold\fR \fIem\fR"], ["*.swf and a * b, <b>bold</b> <i>em</i>"]),
            ("markup in HTML", "a <b> & `<c>`", ["a <b> & \\fB<c>\\fR"], ["a &lt;b&gt; &amp; <code>&lt;c&gt;</code>"]),
            ("escapes", r"\*not\* \`x\`", ["*not* `x`"], ["*not* `x`"]),
            ("links", "[one](swf2mp3.md#-o-folder), [two](other.md), [three](#here), [four](http://x.example/)",
             ["one, two, three, four"],
             ['<a href="swf2mp3.htm#-o-folder">one</a>, two, <a href="#here">three</a>, '
              '<a href="http://x.example/">four</a>']),
            ("code block in a list", "- item\n\n  ```\n  .x -y\n  ```\n- next\n  lazy\nline",
             [".IP \\(bu 2\nitem\n.IP\n.RS\n.nf\n\\&.x \\-y\n.fi\n.RE\n.IP \\(bu 2\nnext lazy line"],
             ["<ul>\n<li><p>item</p>\n<pre>.x -y</pre></li>\n<li>next lazy line</li>\n</ul>"]),
            ("nested list", "1. a\n   - b\n2. c", [".IP 1. 4\na\n.RS\n.IP \\(bu 2\nb\n.RE\n.IP 2. 4\nc"],
             ["<ol>\n<li><p>a</p>\n<ul>\n<li>b</li>\n</ul></li>\n<li>c</li>\n</ol>"]),
            ("table", "| A | `b|c` |\n|---|---|\n| 1 | 2 |", [".TS", "A\t\\fBb|c\\fR", "T{\n1\nT}\tT{\n2\nT}"],
             ["<tr><th>A</th><th><code>b|c</code></th></tr>", "<tr><td>1</td><td>2</td></tr>"]),
            ("a number that starts a line", "a\n3. b\n\n- c\n1. d",
             ["a 3. b\n.IP \\(bu 2\nc\n.IP 1. 4\nd"], ["<p>a 3. b</p>"]),
            ("comment left out", "a\n\n<!-- not\nshown -->\n\nb", ["a\n.PP\nb"], ["<p>a</p>\n<p>b</p>"]),
        ]
        for name, text, roff, htm in cases:
            with self.subTest(name):
                page = man("# t: x\n\n## S\n\n" + text)
                for want in roff:
                    self.assertIn(want, page)
                self.assertEqual(page.startswith("'\\\" t"), name == "table", "tbl is asked for a table only")
                body = html("# T\n\n" + text, {"swf2mp3.md": "swf2mp3.htm"})
                for want in htm:
                    self.assertIn(want, body)

    def test_anchors(self):
        # As pages are read online, so that "page.md#anchor" works in the help file too.
        body = html("# T\n\n## `-r`, `--recursive`\n\n## What it prints\n\n## What it prints\n")
        for want in ['<a name="-r---recursive">', '<a name="what-it-prints">', '<a name="what-it-prints-1">']:
            self.assertIn(want, body)

    def test_refusals(self):
        # What would come out wrong stops the generator, naming the line.
        cases = [
            ("a tab", "a\n\tb", 2),
            ("a quotation", "a\n\n> b", 3),
            ("a quotation inside a paragraph", "a\n> b", 2),
            ("a list marked with *", "* a", 1),
            ("an underlined heading", "a\n---", 2),
            ("raw HTML", "<div>a</div>", 1),
            ("code indented by four spaces", "a\n\n    code", 3),
            ("a code block that does not end", "```\na", 1),
            ("a comment that does not end", "<!-- a\nb", 2),
            ("a table without its rule", "| a |\n| b |", 1),
            ("a heading inside a list", "- a\n  # b", 2),
            ("a code span that does not end", "a `b", None),
        ]
        for name, text, line in cases:
            with self.subTest(name):
                with self.assertRaises(markdown_page.PageError) as caught:
                    man("# t: x\n\n## S\n\n" + text)
                if line is not None:
                    self.assertIn(f"page:{line + 4}", str(caught.exception))
        for name, pages in [("a title without its summary", ["# t\n\n## S\n"]),
                            ("text between the title and a section", ["# t: x\n\nText.\n\n## S\n"])]:
            with self.subTest(name):
                self.assertRaises(markdown_page.PageError, man, *pages)


class ThePages(unittest.TestCase):
    def test_links(self):
        """Every link of the README and docs/ to a page of the repository
        leads to a file, and to a heading of it when it names one."""
        for page in [os.path.join(TOP, "README.md")] + PAGES:
            for target in links(page):
                if re.match(r"^[a-z]+:", target):
                    continue
                with self.subTest(page=os.path.relpath(page, TOP), link=target):
                    path, _, anchor = target.partition("#")
                    path = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                    self.assertTrue(os.path.exists(path), "no such file")
                    if anchor:
                        self.assertIn(anchor, anchors(path))

    def test_every_page_reads(self):
        for page in PAGES:
            with self.subTest(os.path.basename(page)):
                markdown_page.read_page(page)

    def generate(self, *args):
        result = subprocess.run([sys.executable, os.path.join(TOP, "scripts", "markdown_page.py")] + list(args),
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    @unittest.skipUnless(shutil.which("groff"), "no groff")
    def test_manual_page(self):
        """The manual page as the build makes it: groff finds nothing to
        warn of, and it holds every option and the soundtrack's rules."""
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "swf2mp3.1")
            self.generate("man", out, "--source", "Brindlepot", os.path.join(DOCS, "swf2mp3.md"),
                          os.path.join(DOCS, "soundtrack.md"))
            check = subprocess.run(["groff", "-t", "-man", "-ww", "-z", out], capture_output=True, text=True)
            self.assertEqual((check.returncode, check.stderr), (0, ""))
            shown = subprocess.run(["groff", "-t", "-man", "-Tascii", "-P", "-cbou", out],
                                   capture_output=True, text=True).stdout
        for want in ["NAME", "SYNOPSIS", "OPTIONS", "--skip-existing", "--max-seconds S", "EXIT STATUS",
                     "THE SOUNDTRACK", "Frame scripts", "SEE ALSO"]:
            self.assertIn(want, shown)

    def test_help_pages(self):
        """The help file's pages, those made from docs/ and those written by
        hand, link only to its pages and to anchors they hold."""
        # The pages and links as the Windows build makes them.
        with open(os.path.join(TOP, "help", "CMakeLists.txt"), encoding="utf-8") as f:
            build = f.read()
        pages = re.search(r"set\(help_from_docs ([^)]*)\)", build).group(1).split()
        links = [f"{p}.md={p}.htm" for p in pages] + re.findall(r"--link (\w+\.md=\w+\.htm)", build)
        self.assertIn("soundtrack.md=soundtrack.htm", links)
        made = {}
        with tempfile.TemporaryDirectory() as tmp:
            for page in pages:
                out = os.path.join(tmp, page + ".htm")
                self.generate("html", out, os.path.join(DOCS, page + ".md"), "--template",
                              os.path.join(TOP, "help", "docs-page.htm.in"), *[a for l in links for a in ("--link", l)])
                with open(out, encoding="ascii") as f:
                    made[page + ".htm"] = f.read()
        help_dir = os.path.join(TOP, "help")
        for name in os.listdir(help_dir):
            if name.endswith(".htm"):
                with open(os.path.join(help_dir, name), encoding="ascii") as f:
                    made[name] = f.read()
        for name, text in made.items():
            for target in re.findall(r'href="([^"]+)"', text):
                if re.match(r"^[a-z]+:", target):
                    continue
                with self.subTest(page=name, link=target):
                    path, _, anchor = target.partition("#")
                    self.assertIn(path or name, made, "no such help page")
                    if anchor:
                        self.assertRegex(made[path or name], f'name="{re.escape(anchor)}"')


if __name__ == "__main__":
    unittest.main()
