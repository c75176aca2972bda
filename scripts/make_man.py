#!/usr/bin/env python3
"""Writes the library's reference from the public headers: one section-3 manual page for every
function declared with PSCREEN_API, named after the function, and an overview page pscreen(3).
Each page carries the function's synopsis, its contract comment, the errors that contract names
and its thread rule. With --html the same pages are also written as plain HTML.

  scripts/make_man.py --version V --man DIR [--html DIR] HEADER...
  scripts/make_man.py --scan-table HEADER...    the guide's table of scan codes, to paste

The contract of a declaration is the comment right above it; declarations that follow one another
without a comment between them share it. A comment standing apart (a blank line below it) is a
note on the declarations after it. A header whose first comment names a thread gives that rule to
every function in it that does not state its own. Exits 1, naming the declaration, when a public
function has no contract comment: the comment is the function's reference.

Constants are read the same way: an enum, or #defines with no blank line between them, make a
group, whose comment is the one right above it. A comment after a constant on its line is that
constant's meaning; a comment line inside an enum is the meaning of the constants after it. A
group whose comment names a function's argument ("Kinds for screen_line's kind") is listed under
VALUES on that function's page, and so is a group the contract names by a constant or by its
family (PSCREEN_PUT_*). Each family (constants sharing a prefix, or a lone constant) gets a page
of its own, and every other constant a page that points there.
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
    r"\b(else|or) 1(?![/\w.])|(?<![-\w])1 \(|\b1 otherwise|(?:^|; )1(?! wh)[,: (]|0 on success|error text|pscreen_last_error|pscreen_error_text\(\)")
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
            words = comment_text(text[text.find("/*"):text.find("*/") + 2])
            if not TOOLING.match(words):  # formatter switches are no one's contract
                items.append(("comment", words))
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
    if re.search(r"\bScreen thread\b", function.contract + " " + function.thread):
        found.append(other_thread_error(function))
    elif found and not SETS_ERROR.search(function.contract) and \
            re.search(r"\bAny thread\b", function.contract + " " + function.thread):
        found.append("The call leaves pscreen_last_error() and pscreen_error_text() as they were.")
    return found or ["None: the call reports no failure."]


def other_thread_error(function):
    """What a screen-thread call does when another thread makes it while a screen is open."""
    returns = function.declaration.split("(")[0].rsplit(" ", 1)[0].strip()
    if SETS_ERROR.search(function.contract):
        result = "returns 1"
    elif returns == "void":
        result = "returns"
    else:
        result = 'returns its empty result (0, -1, NULL or "", outputs set to 0)'
    return (f"Called from another thread than the screen's while a screen is open, it does nothing, {result}, "
            "and pscreen_error_text() on the calling thread says so.")


# --- constants: the named values of enums and #defines, in groups ---

# Macros that are linkage, guards or attributes, not values a program passes.
NOT_A_VALUE = re.compile(r"^PSCREEN_(API|BEGIN_DECLS|END_DECLS|NORETURN)$|_H$|_LIKE$|_$")
TOOLING = re.compile(r"^clang-format (on|off)$")


class ConstantGroup:
    """Constants declared together under one comment: an enum, or #defines with no blank line
    between them. members: (name, value, meaning) with meaning "" where the source gives none."""

    def __init__(self, description, header):
        self.description = description
        self.header = header
        self.members = []
        self.page = ""


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def enum_members(body):
    """(name, value, meaning) of an enum's body. A comment after a member on its line is that
    member's meaning; a comment on a line of its own is the meaning of the members after it."""
    members, heading = [], ""
    for line in body.split("\n"):
        comments = [comment_text(c) for c in re.findall(r"/\*.*?\*/", line)]
        code = strip_comments(line)
        found = re.findall(r"\b(PSCREEN_\w+)\s*(?:=\s*([^,]+?))?\s*(?:,|$)", code)
        if not found:
            if comments:
                heading = comments[-1]
            elif not line.strip():
                heading = ""
            continue
        for name, value in found:
            meaning = comments[-1] if comments and len(found) == 1 else heading
            members.append((name, " ".join(value.split()), meaning))
    return members


def define_member(text):
    """(name, value, "") of one #define, its continuation lines joined; None for a macro that is
    not a value."""
    match = re.match(r"#\s*define\s+(PSCREEN_\w+)(\([^)]*\))?\s*(.*)", text, re.S)
    if not match or NOT_A_VALUE.search(match.group(1)) or not match.group(3).strip():
        return None
    value = " ".join(match.group(3).replace("\\\n", " ").split())
    return (match.group(1) + (match.group(2) or ""), value, "")


def constant_groups(path):
    """The constant groups of one header, each with the comment standing right above it."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = "pscreen/" + os.path.basename(path)
    groups, comment, group, i = [], "", None, 0
    while i < len(lines):
        line = lines[i].strip()
        end = i
        if line.startswith("/*"):
            while "*/" not in lines[end] and end + 1 < len(lines):
                end += 1
            text = comment_text("\n".join(lines[i:end + 1]))
            if not TOOLING.match(text):
                comment, group = text, None
        elif line.startswith("enum"):
            while "}" not in lines[end] and end + 1 < len(lines):
                end += 1
            text = "\n".join(lines[i:end + 1])
            group = ConstantGroup(comment, header)
            group.members = enum_members(text[text.find("{") + 1:text.rfind("}")])
            groups.append(group)
            comment, group = "", None
        elif line.startswith("#") and re.match(r"#\s*define\s+PSCREEN_", line):
            while lines[end].rstrip().endswith("\\") and end + 1 < len(lines):
                end += 1
            member = define_member("\n".join(lines[i:end + 1]).strip())
            if member and group is None:
                group = ConstantGroup(comment, header)
                groups.append(group)
            if member:
                group.members.append(member)
            comment = ""
        elif not line or not line.startswith("#"):
            comment, group = "", None
        i = end + 1
    return [g for g in groups if g.members]


def bare_name(member_name):
    return member_name.split("(")[0]


def page_name(group):
    """A family's common prefix (PSCREEN_SCAN, PSCREEN_PUT), else its first constant's name."""
    names = [bare_name(m[0]) for m in group.members]
    words = [n.split("_") for n in names]
    common = []
    for parts in zip(*words):
        if len(set(parts)) != 1:
            break
        common.append(parts[0])
    if len(names) > 1 and len(common) >= 2 and "_".join(common) not in names[1:]:
        return "_".join(common)
    return names[0]


def parameters_of(declaration):
    """The parameter names of a declaration, in order ("..." and void give none)."""
    inner = declaration[declaration.find("(") + 1:declaration.rfind(")")]
    names = []
    for part in inner.split(","):
        match = re.search(r"(\w+)\s*(\[[^\]]*\])?\s*$", part.strip())
        if match and match.group(1) != "void" and len(part.split()) > 1:
            names.append(match.group(1))
    return names


def serves(group, function):
    """Whether a constant group belongs on a function's page: its comment names the function, or
    the function's contract names one of its constants or its family (PSCREEN_PUT_*)."""
    if re.search(rf"\b{function.name}\b", group.description):
        return True
    names = [bare_name(m[0]) for m in group.members]
    return any(re.search(rf"\b{n}\b(?!_)", function.contract) for n in names) or \
        f"{group.page}_*" in function.contract


def argument_of(group, function):
    """The parameter a group's values are for: "screen_line's kind" in its comment, else a
    parameter its comment names; "" for results and other values."""
    parameters = parameters_of(function.declaration)
    match = re.search(rf"\b{function.name}'s (\w+)", group.description)
    if match and match.group(1) in parameters:
        return match.group(1)
    if re.search(rf"\b{function.name}\b", group.description):
        for p in parameters:
            if re.search(rf"\b{p}\b", group.description, re.I):
                return p
    return ""


def meaning_of(group, member):
    _, value, meaning = member
    if meaning:
        return meaning
    return group.description if len(group.members) == 1 else ""


def values_of(function, groups):
    """The VALUES of a function's page: (argument or "", group) for each group serving it."""
    found = [(argument_of(g, function), g) for g in groups if serves(g, function)]
    return sorted(found, key=lambda pair: (pair[0] == "", pair[0]))


def value_entries(group):
    """The list of a group's constants as (term, meaning) pairs."""
    entries = []
    for member in group.members:
        value = member[1] if len(member[1]) <= 24 else ""
        term = member[0] if not value or "(" in member[0] else f"{member[0]} = {value}"
        entries.append((term, meaning_of(group, member)))
    return entries


# --- page model: (section title, [(kind, text)]) with kind "text" or "code" ---

SYNOPSIS_WIDTH = 72  # a terminal of 80 columns less the page's indent


def wrapped_declaration(declaration, width=SYNOPSIS_WIDTH):
    """The declaration broken after commas, continuations under the first parameter (or indented
    by 8 when that column is far right), so no line passes width."""
    if len(declaration) <= width:
        return declaration
    open_at = declaration.find("(") + 1
    indent = " " * (open_at if open_at <= 36 else 8)
    lines, line = [], declaration[:open_at]
    for i, part in enumerate(declaration[open_at:].split(", ")):
        piece = part if i == 0 else " " + part
        if i > 0 and len(line) + len(piece) + 1 > width:
            lines.append(line + ",")
            line = indent + part
        else:
            line += ("," if i > 0 else "") + piece
    return "\n".join(lines + [line])


def values_section(values):
    body, last_title = [], None
    for argument, group in values:
        title = argument or f"{group.page} (see {group.page}(3))"
        if title != last_title:
            body.append(("sub", title))
        last_title = title
        if group.description and len(group.members) > 1:  # a lone constant's meaning is the comment
            body.append(("text", group.description))
        body.append(("entries", value_entries(group)))
    return body


def page_of(function, names, groups):
    mentioned = sorted({n for n in names if n != function.name and re.search(rf"\b{n}\b", function.contract)})
    siblings = [n for n in names if n != function.name and names[n] == function.header]
    values = values_of(function, groups)
    pages = sorted({g.page for _, g in values})
    see_also = mentioned + [n for n in siblings if n not in mentioned] + pages + ["pscreen"]
    sections = [
        ("NAME", [("text", f"{function.name} - {short_description(function.contract)}")]),
        ("SYNOPSIS", [("code", f"#include <pscreen.h>    /* or <{function.header}> */\n\n"
                               f"{wrapped_declaration(function.declaration)}"),
                      ("text", "Link with -lpscreen (pkg-config --libs pscreen).")]),
        ("DESCRIPTION", [("text", function.contract)] + [("text", n) for n in function.notes]),
    ]
    if values:
        sections.append(("VALUES", values_section(values)))
    sections.append(("ERRORS", [("text", e) for e in function.errors]))
    if function.thread:
        sections.append(("THREADS", [("text", function.thread)]))
    if function.description:
        sections.append(("NOTES", [("text", f"From <{function.header}>: {function.description}")]))
    sections.append(("SEE ALSO", [("refs", see_also)]))
    return function.name, sections


def constant_page(page, members_groups, functions):
    """The page of one constant family: its groups' comments and constants, and the functions
    they serve."""
    header = members_groups[0].header
    served = sorted({f.name for f in functions for g in members_groups if serves(g, f)})
    first = members_groups[0].description or page
    synopsis = [f"#include <pscreen.h>    /* or <{header}> */", ""]
    synopsis += ["#define " + m[0] for g in members_groups for m in g.members if "(" in m[0]]
    sections = [("NAME", [("text", f"{page} - {short_description(first)}")]),
                ("SYNOPSIS", [("code", "\n".join(synopsis).rstrip())])]
    body = []
    for g in members_groups:
        if g.description and len(g.members) > 1:
            body.append(("text", g.description))
        body.append(("entries", value_entries(g)))
    sections.append(("DESCRIPTION", body))
    sections.append(("SEE ALSO", [("refs", served + ["pscreen"])]))
    return page, sections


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


def overview_page(headers, names, version, families=()):
    sections = [("NAME", [("text", "pscreen - a paletted graphics screen with pages, lines, pixels, text and keys")]),
                ("SYNOPSIS", [("code", "#include <pscreen.h>"),
                              ("text", "cc prog.c $(pkg-config --cflags --libs pscreen)")])]
    for header, description, functions in headers:
        constants = sorted({page for page, groups in families if groups[0].header == header})
        if not functions and not constants:
            continue
        body = [("text", description)] if description else []
        if functions:
            body.append(("refs", [f.name for f in functions]))
        if constants:
            body += [("text", "Constants:"), ("refs", constants)]
        sections.append((f"<{header}>", body))
    sections.append(("VERSION", [("text", f"This reference describes pscreen {version}; pscreen_version() "
                                          "gives the version of the library a program runs with.")]))
    return "pscreen", sections


def constant_families(paths):
    """Every header's constant groups, those of one family (one page name) together, in order."""
    families = {}
    for path in paths:
        for group in constant_groups(path):
            group.page = page_name(group)
            families.setdefault(group.page, []).append(group)
    return list(families.items())


def alias_pages(families, taken):
    """A page for each constant that its family's page holds, so "man 3 NAME" finds it."""
    aliases = []
    for page, groups in families:
        for g in groups:
            for m in g.members:
                name = bare_name(m[0])
                if name != page and name not in taken:
                    aliases.append((name, f".so man3/{page}.3\n"))
    return aliases


# --- roff ---

def roff_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join("\\&" + line if line.startswith((".", "'")) else line for line in text.split("\n"))


def roff_entries(entries):
    """Constants with a meaning as a tagged list; runs of bare names, one a line."""
    out, bare = [], []
    for term, meaning in entries + [("", "")]:
        if term and not meaning:
            bare.append(roff_escape(term))
            continue
        if bare:
            out += [".PP", ".nf"] + bare + [".fi"]
            bare = []
        if term:
            out += [".TP", f".B {roff_escape(term)}", roff_escape(meaning)]
    return out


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
            elif kind == "sub":
                out.append(f'.SS "{roff_escape(content)}"')
            elif kind == "entries":
                out += roff_entries(content)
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
            elif kind == "sub":
                out.append(f"<h3>{html.escape(content)}</h3>")
            elif kind == "entries":
                out.append("<dl>" + "".join(f"<dt><code>{html.escape(t)}</code></dt><dd>{linked(m)}</dd>"
                                            for t, m in content) + "</dl>")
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


def scan_table(paths, columns=3):
    """The guide's table of scan codes: every PSCREEN_SCAN_* constant but the count, with its
    code, in columns of name and code."""
    scans = [(bare_name(m[0]), m[1]) for path in paths for g in constant_groups(path) for m in g.members
             if m[0].startswith("PSCREEN_SCAN_") and m[0] != "PSCREEN_SCAN_COUNT"]
    scans.sort(key=lambda s: (int(s[1], 0), s[0]))
    rows = -(-len(scans) // columns)
    out = ["| " + " | ".join(["Name", "Code"] * columns) + " |", "|" + "---|" * (2 * columns)]
    for r in range(rows):
        cells = []
        for c in range(columns):
            i = c * rows + r
            cells += [f"`{scans[i][0]}`", scans[i][1]] if i < len(scans) else ["", ""]
        out.append("| " + " | ".join(cells) + " |")
    return "\n".join(out) + "\n"


def main(argv):
    if argv[:1] == ["--scan-table"]:  # the guide's table, printed to paste
        sys.stdout.write(scan_table(argv[1:]))
        return 0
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
    families = constant_families(sorted(args.headers, key=os.path.basename))
    groups = [g for _, family in families for g in family]
    functions = [f for _, _, fs in headers for f in fs]
    pages = []
    for header, description, fs in headers:
        for f in fs:
            f.description = description
            f.thread = thread_rule(f, description)
            f.errors = errors_of(f)
            pages.append(page_of(f, names, groups))
    pages += [constant_page(page, family, functions) for page, family in families]
    pages.append(overview_page(headers, names, args.version, families))

    taken = {n for n, _ in pages}
    write_pages(args.man, ".3", [(n, roff(n, s, args.version)) for n, s in pages] + alias_pages(families, taken))
    if args.html:
        linked_names = dict(names, **{page: "" for page, _ in families})
        write_pages(args.html, ".html", [(n, html_page(n, s, args.version, linked_names)) for n, s in pages])
        overview = overview_page(headers, names, args.version, families)[1]
        with open(os.path.join(args.html, "index.html"), "w", encoding="utf-8") as f:
            f.write(html_page("pscreen", overview, args.version, linked_names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
