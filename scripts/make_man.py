#!/usr/bin/env python3
"""Writes the library's reference from the public headers: one section-3 manual page for every
function declared with PSCREEN_API, named after the function, and an overview page pscreen(3).
Each page carries the function's synopsis, its contract comment, the errors that contract names
and its thread rule. With --html the same pages are also written as plain HTML.

  scripts/make_man.py --version V --man DIR [--html DIR] HEADER...

The contract of a declaration is the comment right above it; declarations that follow one another
without a comment between them share it. A comment standing apart (a blank line below it) is a
note on the declarations after it. A header whose first comment names a thread gives that rule to
every function in it that does not state its own. Exits 1, naming the declaration, when a public
function has no contract comment: the comment is the function's reference.
"""
import argparse
import html
import os
import re
import sys

# Functions that never reach the screen record, so no thread rule is implied for them when their
# header states none. Every other function works on the screen and belongs to the program's thread.
OFF_SCREEN = {"pscreen_last_error", "pscreen_error_text", "program_start", "screen_free_modes"}
DEFAULT_THREAD_RULE = "Call from the program's thread (the one that opened the screen)."

# Clauses of a contract that state what a call does with bad arguments, with no screen, or when it
# fails; they are repeated under ERRORS.
ERROR_CLAUSE = re.compile(
    r"\b[Ff]ail|\b[Ee]rror|\b(else|or|otherwise),? 1\b|(?<![-\w])1 \(|\b1 (with|when no|otherwise)|"
    r"\bNULL\b|\bnull\b|-1 when|-1 outside|\b[Hh]armless|\bignored|\brefused|\bno screen|\bnone is open|"
    r"\bno such\b|\boutside( the (page|view|text)|:)|out-of-range|\bout of range|\bunreadable|"
    r"\bnot a number|\bwithout a (window|screen)|\bno window|\bdraws nothing|\bchanges? nothing|"
    r"\bnothing changed|\bleaves? (that|it|the pointer)|\b[Oo]ther values|\bany other|\bmalformed|"
    r"\bnothing\)|: nothing|\bexceed")
# A contract that says the call can fail with a result of 1 also sets the error record.
SETS_ERROR = re.compile(
    r"\b(else|or) 1(?![/\w.])|(?<![-\w])1 \(|\b1 otherwise|(?:^|; )1[,: (]|0 on success|error text|pscreen_last_error|pscreen_error_text\(\)")
# Reading the error record is not itself an operation that can fail.
ERROR_RECORD = {"pscreen_last_error", "pscreen_error_text"}
THREAD = re.compile(r"\bthreads?\b", re.I)
API_NAME = re.compile(r"([A-Za-z_]\w*)\s*\(")
ATTRIBUTES = re.compile(r"\bPSCREEN_(API|NORETURN)\b|\bPSCREEN_\w+_LIKE\([^)]*\)")


class Function:
    def __init__(self, name, declaration, header, contract, notes):
        self.name = name
        self.declaration = declaration
        self.header = header
        self.contract = contract
        self.notes = notes
        self.errors = []
        self.thread = ""
        self.description = ""


def comment_text(raw):
    """The words of a /* */ comment, its stars and line breaks removed."""
    body = raw.strip()[2:-2]
    lines = [re.sub(r"^\s*\*?\s?", "", line) for line in body.split("\n")]
    return " ".join(" ".join(lines).split())


def items_of(source):
    """The header as a list of (kind, text), kind being comment, declaration, blank or code; runs
    of blank lines count once."""
    items = []
    lines = source.split("\n")
    i = 0
    while i < len(lines):
        stripped = lines[i].strip()
        end = i
        if not stripped:
            if not items or items[-1][0] != "blank":
                items.append(("blank", ""))
        elif stripped.startswith("/*"):
            while "*/" not in lines[end] and end + 1 < len(lines):
                end += 1
            text = "\n".join(lines[i:end + 1])
            items.append(("comment", comment_text(text[text.find("/*"):text.find("*/") + 2])))
        elif "PSCREEN_API" in stripped and not stripped.startswith("#"):
            while ";" not in lines[end] and end + 1 < len(lines):
                end += 1
            text = " ".join(lines[i:end + 1])
            items.append(("declaration", " ".join(text[:text.find(";") + 1].split())))
        else:
            items.append(("code", stripped))
        i = end + 1
    return items


def functions_of(path):
    """The documented functions of one header, and the header's own description."""
    with open(path, encoding="utf-8") as f:
        items = items_of(f.read())
    header = "pscreen/" + os.path.basename(path)
    description = items[0][1] if items and items[0][0] == "comment" else ""
    functions = []
    notes = []
    contract = None
    for index, (kind, text) in enumerate(items):
        following = items[index + 1][0] if index + 1 < len(items) else "blank"
        if kind == "comment" and index > 0:
            if re.fullmatch(r"-+ .* -+", text):
                notes, contract = [], None
            elif following == "declaration":
                contract = text
            elif following == "blank":
                notes, contract = [text], None
            else:
                contract = None
        elif kind == "declaration":
            if contract is None:
                raise SystemExit(f"{path}: no contract comment above: {text}")
            declaration = " ".join(ATTRIBUTES.sub("", text).split()).replace("( ", "(").replace(" ;", ";")
            match = API_NAME.search(declaration)
            if not match:
                raise SystemExit(f"{path}: no function name in: {text}")
            functions.append(Function(match.group(1), declaration, header, contract, list(notes)))
        elif kind == "blank" and index > 0 and items[index - 1][0] == "declaration":
            notes, contract = [], None
        elif kind in ("blank", "code"):
            contract = None
    return header, description, functions


def sentences(text):
    return [s for s in re.split(r"(?<=[^.][.!?])\s+(?=[A-Z0-9(\"])", text) if s]


def clauses(text):
    """The sentences of text, each cut at its semicolons outside parentheses."""
    found = []
    for sentence in sentences(text):
        depth, start = 0, 0
        for i, c in enumerate(sentence):
            depth += {"(": 1, ")": -1}.get(c, 0)
            if c == ";" and depth == 0:
                found.append(sentence[start:i])
                start = i + 1
        found.append(sentence[start:])
    return [c.strip() for c in found if c.strip()]


def as_sentence(clause):
    clause = clause.strip()
    clause = clause[0].upper() + clause[1:]
    return clause if clause.endswith((".", "!", "?")) else clause + "."


def thread_rule(function, header_description):
    for text in (function.contract, " ".join(function.notes), header_description):
        found = [c for c in clauses(text) if THREAD.search(c)]
        if found:
            return " ".join(as_sentence(c) for c in found)
    return "" if function.name in OFF_SCREEN else DEFAULT_THREAD_RULE


def errors_of(function):
    if function.name in ERROR_RECORD:
        return ["None: reading the error record cannot fail and leaves it as it is."]
    found = [as_sentence(c) for c in clauses(function.contract) if ERROR_CLAUSE.search(c)]
    found = [c for c in found if not THREAD.search(c)]
    if SETS_ERROR.search(function.contract):
        found.append("A failure leaves 1 in pscreen_last_error() and its reason in pscreen_error_text().")
    return found or ["None: the call reports no failure."]


# --- page model: (section title, [(kind, text)]) with kind "text" or "code" ---

def page_of(function, names):
    mentioned = sorted({n for n in names if n != function.name and re.search(rf"\b{n}\b", function.contract)})
    siblings = [n for n in names if n != function.name and names[n] == function.header]
    see_also = mentioned + [n for n in siblings if n not in mentioned] + ["pscreen"]
    sections = [
        ("NAME", [("text", f"{function.name} - {short_description(function.contract)}")]),
        ("SYNOPSIS", [("code", f"#include <pscreen.h>    /* or <{function.header}> */\n\n{function.declaration}"),
                      ("text", "Link with -lpscreen (pkg-config --libs pscreen).")]),
        ("DESCRIPTION", [("text", function.contract)] + [("text", n) for n in function.notes]),
        ("ERRORS", [("text", e) for e in function.errors]),
    ]
    if function.thread:
        sections.append(("THREADS", [("text", function.thread)]))
    if function.description:
        sections.append(("NOTES", [("text", f"From <{function.header}>: {function.description}")]))
    sections.append(("SEE ALSO", [("refs", see_also)]))
    return function.name, sections


def short_description(contract):
    first = clauses(contract)[0]
    depth = 0
    for i, c in enumerate(first):
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == ":" and depth == 0:
            first = first[:i]
            break
    first = first.rstrip(".")
    return first[0].lower() + first[1:] if first[1:2].islower() else first


def overview_page(headers, names, version):
    sections = [("NAME", [("text", "pscreen - a paletted graphics screen with pages, lines, pixels, text and keys")]),
                ("SYNOPSIS", [("code", "#include <pscreen.h>"),
                              ("text", "cc prog.c $(pkg-config --cflags --libs pscreen)")])]
    for header, description, functions in headers:
        if not functions:
            continue
        body = [("text", description)] if description else []
        body.append(("refs", [f.name for f in functions]))
        sections.append((f"<{header}>", body))
    sections.append(("VERSION", [("text", f"This reference describes pscreen {version}; pscreen_version() "
                                          "gives the version of the library a program runs with.")]))
    return "pscreen", sections


# --- roff ---

def roff_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join("\\&" + line if line.startswith((".", "'")) else line for line in text.split("\n"))


def roff(name, sections, version):
    out = [f'.TH {name.upper()} 3 "" "pscreen {version}" "pscreen Library Functions"']
    for title, body in sections:
        out.append(f'.SH "{title}"' if " " in title or "<" in title else f".SH {title}")
        for kind, content in body:
            if kind == "code":
                out += [".PP", ".nf", roff_escape(content), ".fi"]
            elif kind == "refs":
                out += [".PP", ".na"] + [f".BR {roff_escape(r)} (3){',' if i + 1 < len(content) else ''}"
                                         for i, r in enumerate(content)] + [".ad"]
            elif title == "NAME":
                out.append(roff_escape(content))
            else:
                out += [".PP", roff_escape(content)]
    return "\n".join(out) + "\n"


# --- HTML ---

def html_page(name, sections, version, names):
    def linked(text):
        escaped = html.escape(text)
        return re.sub(r"\b(" + "|".join(map(re.escape, sorted(names, key=len, reverse=True))) + r")\b",
                      lambda m: f'<a href="{m.group(1)}.html">{m.group(1)}</a>', escaped) if names else escaped

    out = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
           f"<title>{html.escape(name)}(3) - pscreen {html.escape(version)}</title>", "</head>", "<body>",
           f"<h1>{html.escape(name)}(3)</h1>"]
    for title, body in sections:
        out.append(f"<h2>{html.escape(title)}</h2>")
        for kind, content in body:
            if kind == "code":
                out.append(f"<pre>{html.escape(content)}</pre>")
            elif kind == "refs":
                out.append("<p>" + ", ".join(f'<a href="{r}.html">{html.escape(r)}</a>(3)' for r in content) + "</p>")
            else:
                out.append(f"<p>{linked(content)}</p>")
    out += [f"<p><small>pscreen {html.escape(version)}</small></p>", "</body>", "</html>"]
    return "\n".join(out) + "\n"


def write_pages(directory, suffix, pages):
    os.makedirs(directory, exist_ok=True)
    for old in os.listdir(directory):
        if old.endswith(suffix):
            os.remove(os.path.join(directory, old))
    for name, text in pages:
        with open(os.path.join(directory, name + suffix), "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--man", required=True, help="directory for the section-3 pages")
    parser.add_argument("--html", help="directory for the HTML pages")
    parser.add_argument("headers", nargs="+")
    args = parser.parse_args(argv)

    headers = [functions_of(path) for path in sorted(args.headers, key=os.path.basename)]
    names = {}
    for header, _, functions in headers:
        for f in functions:
            if f.name in names:
                raise SystemExit(f"{f.name} is declared in both {names[f.name]} and {header}")
            names[f.name] = header
    pages = []
    for header, description, functions in headers:
        for f in functions:
            f.description = description
            f.thread = thread_rule(f, description)
            f.errors = errors_of(f)
            pages.append(page_of(f, names))
    pages.append(overview_page(headers, names, args.version))

    write_pages(args.man, ".3", [(n, roff(n, s, args.version)) for n, s in pages])
    if args.html:
        write_pages(args.html, ".html", [(n, html_page(n, s, args.version, names)) for n, s in pages])
        index = [("index", html_page("pscreen", overview_page(headers, names, args.version)[1], args.version, names))]
        with open(os.path.join(args.html, "index.html"), "w", encoding="utf-8") as f:
            f.write(index[0][1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
