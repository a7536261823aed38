#!/usr/bin/env python3
"""Renders pages of docs/ as a manual page (roff) or as a page of the
Windows help file (HTML), so that what they say is written once, in docs/.

  markdown_page.py man OUT --source "Brindlepot 1.2" PAGE.md [PAGE.md...]
  markdown_page.py html OUT --template TEMPLATE [--link PAGE.md=PAGE.htm]... PAGE.md

The manual page takes its name and summary from the first page's title
("# swf2mp3: what it does"); its "##" headings become sections, "###" ones
subsections, or an option's entry when the heading is all code ("### `-o
FOLDER`"). A later page comes in as a section of its own ("#" a section,
"##" a subsection). A section "See also" ends the manual page, as is the
custom. The help page fills TEMPLATE's @TITLE@ and @BODY@; a link to
another page of docs/ becomes a link to its help page when --link names
one, else plain text.

The Markdown understood is the subset docs/ is written in: "#" headings,
paragraphs, "-" and "1." lists (nested by indenting, with paragraphs and
code blocks inside), fenced code blocks, pipe tables, HTML comments (left
out), and in text `code`, **bold**, *emphasis* and [links](target). Anything
else stops the generator with the file and line, so that a page never comes
out quietly wrong.
"""
import argparse
import html
import os
import re
import sys
import textwrap
import time


class PageError(Exception):
    pass


# Blocks: ("heading", level, text), ("para", text), ("code", lines),
# ("list", ordered, [[blocks]...]), ("table", header, [rows]).

LIST_ITEM = re.compile(r"^( *)(-|\d+\.) +(.*)$")
HEADING = re.compile(r"^(#{1,4}) +(.+?) *#* *$")
FENCE = re.compile(r"^( *)```([\w-]*) *$")
TABLE_RULE = re.compile(r"^\|? *:?-+:? *(\| *:?-+:? *)*\|? *$")
UNSUPPORTED = [
    (re.compile(r"^ *>"), "a quotation"),
    (re.compile(r"^ *(\*|\+) "), "a list marked with * or +: use -"),
    (re.compile(r"^ *#{5,} "), "a heading deeper than ####"),
    (re.compile(r"^ *<(?!!--)[A-Za-z/]"), "raw HTML"),
    (re.compile(r"^ *(={3,}|-{3,}) *$"), "an underlined heading or a rule"),
    (re.compile(r"^ {4}(?! *- | *\d+\. )\S"), "a block indented by four spaces outside a list: fence code with ```"),
]


def starts_list(line):
    """Whether a line ends the paragraph above it with a list, as Markdown
    online reads it: "- " or "1. ", but not "1,024" or "3. " within a sentence."""
    item = LIST_ITEM.match(line)
    return bool(item) and item.group(2) in ("-", "1.")


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def parse(lines, where, first=1, in_list=False):
    """The blocks of lines (their common indentation already removed).
    where(n) names line n of the file for a message."""
    blocks = []
    i = 0
    n = len(lines)

    def fail(k, what):
        raise PageError(f"{where(first + k)}: {what}")

    while i < n:
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if "\t" in line:
            fail(i, "a tab: indent with spaces")
        if line.lstrip().startswith("<!--"):
            while "-->" not in lines[i]:
                i += 1
                if i == n:
                    fail(i - 1, "an HTML comment that does not end")
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            body = []
            start = i
            i += 1
            while i < n and not re.match(r"^ *``` *$", lines[i]):
                body.append(lines[i][min(indent_of(lines[i]), len(fence.group(1))):])
                i += 1
            if i == n:
                fail(start, "a code block that does not end")
            blocks.append(("code", body))
            i += 1
            continue
        heading = HEADING.match(line)
        if heading:
            if in_list:
                fail(i, "a heading inside a list")
            blocks.append(("heading", len(heading.group(1)), heading.group(2)))
            i += 1
            continue
        item = LIST_ITEM.match(line)
        if item and indent_of(line) == 0:
            ordered = item.group(2) != "-"
            items = []
            while i < n:
                item = LIST_ITEM.match(lines[i])
                if not item or indent_of(lines[i]) != 0 or (item.group(2) != "-") != ordered:
                    break
                content = len(item.group(1)) + len(item.group(2)) + 1
                body = [item.group(3)]
                start = i
                i += 1
                while i < n:
                    nxt = lines[i]
                    if not nxt.strip():
                        # A blank line: the item goes on when the next
                        # line is indented into it.
                        j = i
                        while j < n and not lines[j].strip():
                            j += 1
                        if j < n and indent_of(lines[j]) >= content:
                            body.extend([""] * (j - i))
                            i = j
                            continue
                        break
                    if indent_of(nxt) >= content:
                        body.append(nxt[content:])
                    elif indent_of(nxt) == 0 and LIST_ITEM.match(nxt):
                        break
                    elif body[-1].strip() and not (HEADING.match(nxt) or FENCE.match(nxt)
                                                   or nxt.startswith("|")):
                        body.append(nxt.strip())  # a paragraph's lazy continuation
                    else:
                        break
                    i += 1
                items.append(parse(body, where, first + start, in_list=True))
            blocks.append(("list", ordered, items))
            continue
        if item:
            fail(i, "a list item indented less than its list's text")
        if line.startswith("|"):
            rows = []
            while i < n and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            if len(rows) < 2 or not TABLE_RULE.match(rows[1]):
                fail(i - len(rows), "a table without its header's rule (| --- |)")
            cells = [split_row(r) for r in rows[:1] + rows[2:]]
            if any(len(c) != len(cells[0]) for c in cells):
                fail(i - len(rows), "a table whose rows have unlike numbers of cells")
            blocks.append(("table", cells[0], cells[1:]))
            continue
        for pattern, what in UNSUPPORTED:
            if pattern.match(line):
                fail(i, what)
        text = [line.strip()]
        i += 1
        while i < n and lines[i].strip() and not (HEADING.match(lines[i]) or FENCE.match(lines[i])
                                                  or starts_list(lines[i]) or lines[i].startswith("|")):
            if "\t" in lines[i]:
                fail(i, "a tab: indent with spaces")
            # Read online, these would end the paragraph or make it a heading.
            for pattern, what in UNSUPPORTED[:2] + UNSUPPORTED[4:5]:
                if pattern.match(lines[i]):
                    fail(i, what + " (inside a paragraph: wrap the line elsewhere)")
            text.append(lines[i].strip())
            i += 1
        blocks.append(("para", " ".join(text)))
    return blocks


def split_row(row):
    row = row.strip()
    if row.startswith("|"):
        row = row[1:]
    if row.endswith("|") and not row.endswith("\\|"):
        row = row[:-1]
    cells, cell, code = [], "", False
    for k, c in enumerate(row):
        if c == "`":
            code = not code
        if c == "|" and not code and not (k and row[k - 1] == "\\"):
            cells.append(cell.strip())
            cell = ""
        else:
            cell += c
    cells.append(cell.strip())
    return [c.replace("\\|", "|") for c in cells]


def read_page(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    return parse(lines, lambda k: f"{path}:{k}")


# Text within a block: spans of ("text", s), ("code", s), ("bold", spans),
# ("em", spans), ("link", target, spans).

INLINE = re.compile(r"`+|\*\*|\*|\[|\\[\\`*_\[\]|#]")


def spans(text):
    out = []
    i = 0
    plain = ""
    while i < len(text):
        m = INLINE.search(text, i)
        if not m:
            plain += text[i:]
            break
        plain += text[i:m.start()]
        token = m.group(0)
        i = m.end()
        if token.startswith("\\"):
            plain += token[1]
            continue
        if token.startswith("`"):
            end = text.find(token, i)
            if end < 0:
                raise PageError(f"a code span that does not end: {text[m.start():m.start() + 40]!r}")
            inner = text[i:end]
            if inner.startswith(" ") and inner.endswith(" ") and inner.strip():
                inner = inner[1:-1]
            kind, content = "code", inner
            i = end + len(token)
        elif token == "[":
            link = re.compile(r"((?:[^\[\]`]|`[^`]*`)*)\]\(([^)\s]+)\)").match(text, i)
            if not link:
                plain += token
                continue
            kind, content = "link", (link.group(2), spans(link.group(1)))
            i = link.end()
        else:
            end = text.find(token, i)
            # Emphasis opens before a word and closes after one, so that
            # "a * b" and "*.swf" inside a sentence stay as they are.
            if end < 0 or text[i:i + 1] in (" ", "") or text[end - 1] == " ":
                plain += token
                continue
            kind, content = ("bold" if token == "**" else "em"), spans(text[i:end])
            i = end + len(token)
        if plain:
            out.append(("text", plain))
            plain = ""
        out.append((kind,) + (content if kind == "link" else (content,)))
    if plain:
        out.append(("text", plain))
    return out


def plain_text(text):
    def flat(ss):
        return "".join(s[1] if s[0] in ("text", "code") else flat(s[-1]) for s in ss)
    return flat(spans(text))


def slug(text, seen):
    """The anchor a heading gets where docs/ is read as Markdown online, so
    that a link "page.md#anchor" works there and in the help file alike."""
    s = re.sub(r"[^\w\- ]", "", plain_text(text).strip().lower()).replace(" ", "-")
    base, k = s, 1
    while s in seen:
        s = f"{base}-{k}"
        k += 1
    seen.add(s)
    return s


# The manual page.

def roff_escape(s, code=False):
    s = s.replace("\\", "\\e")
    if code:
        s = s.replace("-", "\\-")
    s = s.replace("'", "\\(aq") if code else s
    return "".join(c if ord(c) < 128 else f"\\[u{ord(c):04X}]" for c in s)


def roff_inline(ss, font="R"):
    out = ""
    for s in ss:
        kind = s[0]
        if kind == "text":
            out += roff_escape(s[1])
        elif kind == "code":
            out += "\\fB" + roff_escape(s[1], code=True) + "\\f" + font
        elif kind == "bold":
            out += "\\fB" + roff_inline(s[1], "B") + "\\f" + font
        elif kind == "em":
            out += "\\fI" + roff_inline(s[1], "I") + "\\f" + font
        else:  # a link reads as its text
            out += roff_inline(s[2], font)
    return out


def roff_lines(text):
    """Filled text as lines that no roff request can be read into."""
    lines = textwrap.wrap(text, 78, break_long_words=False, break_on_hyphens=False) or [""]
    return ["\\&" + l if l[:1] in (".", "'") else l for l in lines]


def roff_blocks(blocks, out, nested=False):
    """Blocks inside an entry or a list item: their paragraphs indented."""
    first = True
    for block in blocks:
        kind = block[0]
        if kind == "para":
            if not first:
                out.append(".IP" if nested else ".PP")
            out.extend(roff_lines(roff_inline(spans(block[1]))))
        elif kind == "code":
            out.extend([".PP" if not nested else ".IP", ".RS 4" if not nested else ".RS", ".nf"])
            out.extend("\\&" + roff_escape(l, code=True) for l in block[1])
            out.extend([".fi", ".RE"])
        elif kind == "list":
            if nested:
                out.append(".RS")
            for k, item in enumerate(block[2]):
                out.append(f".IP {k + 1}. 4" if block[1] else ".IP \\(bu 2")
                roff_blocks(item, out, nested=True)
            if nested:
                out.append(".RE")
        elif kind == "table":
            # Cells part at tabs, which text outside code never holds.
            out.extend([".PP", ".TS", " ".join(["lb"] * len(block[1])), " ".join(["lx"] * len(block[1])) + "."])
            out.append("\t".join(roff_inline(spans(c)) for c in block[1]))
            for row in block[2]:
                out.append("\t".join("T{\n" + "\n".join(roff_lines(roff_inline(spans(c)))) + "\nT}" for c in row))
            out.append(".TE")
        first = False


def man(pages, source, date):
    # Each page cut at its headings: (level, heading, the blocks under it),
    # a later page's levels one deeper than the first's.
    parts = []
    for number, blocks in enumerate(pages):
        k = 0
        while k < len(blocks):
            level = text = None
            if blocks[k][0] == "heading":
                level, text = blocks[k][1] + (number > 0), blocks[k][2]
                k += 1
            j = k
            while j < len(blocks) and blocks[j][0] != "heading":
                j += 1
            parts.append((level, text, blocks[k:j]))
            k = j
    if not parts or parts[0][0] != 1:
        raise PageError("the first page starts with its \"#\" title")
    out, see_also = [], []
    target = out
    title = None
    for level, text, body in parts:
        if level == 1:
            name, _, summary = plain_text(text).partition(":")
            if title is not None or not summary.strip():
                raise PageError(f"one title \"# NAME: what it does\" opens the first page, not {text!r}")
            if body:
                raise PageError("the manual page's first page goes from its title straight to a \"##\" section")
            title = name.strip()
            out.extend([f'.TH {title.upper()} 1 "{date}" "{source}" "User Commands"', ".SH NAME",
                        f"{roff_escape(title)} \\- {roff_escape(summary.strip())}"])
            continue
        if level == 2:
            target = see_also if plain_text(text).lower() == "see also" else out
            target.append(".SH " + roff_escape(plain_text(text).upper()))
            roff_blocks(body, target)
            continue
        if level is None:
            roff_blocks(body, target)
            continue
        code_only = all(s[0] == "code" or (s[0] == "text" and not s[1].strip(", ")) for s in spans(text))
        if level == 3 and not code_only:
            target.append(".SS " + roff_escape(plain_text(text)))
            roff_blocks(body, target)
        else:
            tag = roff_inline(spans(text)) if code_only else "\\fB" + roff_inline(spans(text), "B") + "\\fR"
            target.extend([".TP", tag])
            roff_blocks(body, target, nested=True)
    head = ["'\\\" t"] if any(b[0] == "table" for _, _, body in parts for b in body) else []
    head.append(f".\\\" {title}'s manual page, made from docs/ by scripts/markdown_page.py: edit those.")
    return "\n".join(head + out + see_also) + "\n"


# The help page.

def html_inline(ss, links):
    out = ""
    for s in ss:
        kind = s[0]
        if kind == "text":
            out += html.escape(s[1], quote=False)
        elif kind == "code":
            out += "<code>" + html.escape(s[1], quote=False) + "</code>"
        elif kind == "bold":
            out += "<b>" + html_inline(s[1], links) + "</b>"
        elif kind == "em":
            out += "<i>" + html_inline(s[1], links) + "</i>"
        else:
            target = help_target(s[1], links)
            inner = html_inline(s[2], links)
            out += f'<a href="{html.escape(target)}">{inner}</a>' if target else inner
    return out


def help_target(target, links):
    """Where a link goes in the help file, or None when it has no page there."""
    if re.match(r"^[a-z]+:", target):
        return target
    page, _, anchor = target.partition("#")
    if not page:
        return target
    name = os.path.basename(page)
    if name not in links:
        return None
    return links[name] + ("#" + anchor if anchor else "")


def html_blocks(blocks, links, seen):
    out = []
    for block in blocks:
        kind = block[0]
        if kind == "heading":
            level = block[1]
            inner = html_inline(spans(block[2]), links)
            out.append(f'<h{level}><a name="{slug(block[2], seen)}">{inner}</a></h{level}>')
        elif kind == "para":
            out.append("<p>" + html_inline(spans(block[1]), links) + "</p>")
        elif kind == "code":
            out.append("<pre>" + html.escape("\n".join(block[1]), quote=False) + "</pre>")
        elif kind == "list":
            tag = "ol" if block[1] else "ul"
            items = []
            for item in block[2]:
                inner = html_blocks(item, links, seen)
                if len(item) == 1 and item[0][0] == "para":
                    inner = inner[3:-4]  # a one-paragraph item needs no paragraph
                items.append("<li>" + inner + "</li>")
            out.append(f"<{tag}>\n" + "\n".join(items) + f"\n</{tag}>")
        elif kind == "table":
            rows = ["<tr>" + "".join("<th>" + html_inline(spans(c), links) + "</th>" for c in block[1]) + "</tr>"]
            rows += ["<tr>" + "".join("<td>" + html_inline(spans(c), links) + "</td>" for c in r) + "</tr>"
                     for r in block[2]]
            out.append("<table>\n" + "\n".join(rows) + "\n</table>")
    return "\n".join(out)


def help_page(blocks, template, links):
    if not blocks or blocks[0][0] != "heading" or blocks[0][1] != 1:
        raise PageError("a page starts with its \"#\" title")
    title = html.escape(plain_text(blocks[0][2]), quote=False)
    body = html_blocks(blocks, links, set())
    page = template.replace("@TITLE@", title).replace("@BODY@", body)
    # The help file's pages are in the Windows code page: every other
    # character as a reference.
    return page.encode("ascii", "xmlcharrefreplace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("form", choices=["man", "html"])
    parser.add_argument("out")
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--source", default="")
    parser.add_argument("--template")
    parser.add_argument("--link", action="append", default=[], help="PAGE.md=PAGE.htm")
    opts = parser.parse_args()
    try:
        pages = [read_page(p) for p in opts.pages]
        if opts.form == "man":
            # The date of the sources, or the one a package build fixes.
            stamp = int(os.environ.get("SOURCE_DATE_EPOCH") or max(os.path.getmtime(p) for p in opts.pages))
            data = man(pages, opts.source, time.strftime("%Y-%m-%d", time.gmtime(stamp))).encode("ascii")
        else:
            if len(pages) != 1 or not opts.template:
                parser.error("html takes one page and --template")
            with open(opts.template, encoding="ascii") as f:
                template = f.read()
            links = dict(pair.split("=", 1) for pair in opts.link)
            data = help_page(pages[0], template, links)
    except PageError as e:
        print(f"markdown_page: {e}", file=sys.stderr)
        return 1
    with open(opts.out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(opts.out + ".tmp", opts.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
