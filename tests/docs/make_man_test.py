#!/usr/bin/env python3
"""Checks the manual-page generator: how it reads contract comments from headers of known shape,
and that the library's own headers give a complete page, accepted by the formatter, for every
public function.

  make_man_test.py SOURCE_DIR GENERATED_INCLUDE_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, GENERATED = sys.argv[1], sys.argv[2]
del sys.argv[1:]
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import make_man  # noqa: E402  (found through the path set just above)

FIXTURE = """/* Widgets on the screen. Every call here belongs to the program's thread: it owns the widgets. */
#ifndef W_H
#define W_H
#include "pscreen/export.h"
/* A constant, not a function. */
enum { W_ONE = 1 };
PSCREEN_BEGIN_DECLS

/* --- making --- */
/* Makes a widget; 0 on success, else 1. */
PSCREEN_API int32_t widget_make(int32_t width,
                                int32_t height);
/* The widget's width, height and both; 0 when none is open. */
PSCREEN_API int32_t widget_width(void);
PSCREEN_API int32_t widget_height(void);

/* Widgets are kept in a list. */

/* Counts widgets; any thread may call it, as it reads a counter. */
PSCREEN_API int32_t widget_count(void);

/* Ends the process. */
PSCREEN_NORETURN PSCREEN_API void widget_end(int32_t status);
PSCREEN_END_DECLS
#endif
"""
PLAIN = """/* Screen things. */
PSCREEN_BEGIN_DECLS
/* Draws a thing; outside the page: nothing. */
PSCREEN_API void screen_thing(int32_t x);
/* Prepares the console. */
PSCREEN_API void program_start(void);
PSCREEN_END_DECLS
"""


def write(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class ReadingHeaders(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def functions(self, text):
        header, description, functions = make_man.functions_of(write(self.dir, "w.h", text))
        for f in functions:
            f.description = description
            f.thread = make_man.thread_rule(f, description)
            f.errors = make_man.errors_of(f)
        return header, {f.name: f for f in functions}

    def test_contracts_declarations_and_rules(self):
        header, functions = self.functions(FIXTURE)
        self.assertEqual(header, "pscreen/w.h")
        self.assertEqual(sorted(functions), ["widget_count", "widget_end", "widget_height", "widget_make",
                                             "widget_width"])
        cases = [  # name, declaration, contract, notes, thread rule
            ("widget_make", "int32_t widget_make(int32_t width, int32_t height);",
             "Makes a widget; 0 on success, else 1.", [], "Every call here belongs to the program's thread: it owns the widgets."),
            ("widget_height", "int32_t widget_height(void);", "The widget's width, height and both; 0 when none is open.",
             [], "Every call here belongs to the program's thread: it owns the widgets."),
            ("widget_count", "int32_t widget_count(void);", "Counts widgets; any thread may call it, as it reads a counter.",
             ["Widgets are kept in a list."], "Any thread may call it, as it reads a counter."),
            ("widget_end", "void widget_end(int32_t status);", "Ends the process.", [],
             "Every call here belongs to the program's thread: it owns the widgets."),
        ]
        for name, declaration, contract, notes, thread in cases:
            with self.subTest(name=name):
                f = functions[name]
                self.assertEqual(f.declaration, declaration)
                self.assertEqual(f.contract, contract)
                self.assertEqual(f.notes, notes)
                self.assertEqual(f.thread, thread)

    def test_errors_name_failures_and_the_error_record(self):
        _, functions = self.functions(FIXTURE)
        self.assertEqual(functions["widget_make"].errors,
                         ["0 on success, else 1.",
                          "A failure leaves 1 in pscreen_last_error() and its reason in pscreen_error_text()."])
        self.assertEqual(functions["widget_width"].errors, ["0 when none is open."])
        self.assertEqual(functions["widget_count"].errors, ["None: the call reports no failure."])

    def test_default_thread_rule_only_for_screen_work(self):
        _, functions = self.functions(PLAIN)
        self.assertEqual(functions["screen_thing"].thread, make_man.DEFAULT_THREAD_RULE)
        self.assertEqual(functions["program_start"].thread, "")
        self.assertEqual(functions["screen_thing"].errors, ["Outside the page: nothing."])

    def test_a_function_without_contract_is_refused_by_name(self):
        text = "PSCREEN_BEGIN_DECLS\n\nPSCREEN_API void undocumented(void);\n"
        with self.assertRaises(SystemExit) as raised:
            make_man.functions_of(write(self.dir, "u.h", text))
        self.assertIn("undocumented", str(raised.exception))


CONSTANTS = """/* Things. */
#ifndef T_H
#define T_H
#include "pscreen/export.h"

/* Kinds for thing_draw's kind. */
enum {
    PSCREEN_THING_DOT = 0, /* a dot */
    /* Lines of two kinds. */
    PSCREEN_THING_DASH = 1,
    PSCREEN_THING_RULE = 2
};
/* Value of thing_draw's colour meaning "the last one". */
#define PSCREEN_THING_LAST ((uint32_t)0xFFu)
/* clang-format off */
/* Makes a colour. */
#define PSCREEN_THING_RGB(r, g, b) \\
    ((r) | (g) << 8 | (b) << 16)
#define PSCREEN_THING_HELPER_(x) (x)
/* clang-format on */

PSCREEN_BEGIN_DECLS
/* Draws a thing (PSCREEN_THING_RGB colours); nothing when none is open. Screen thread. */
PSCREEN_API void thing_draw(int32_t kind, uint32_t colour, int32_t flags);
PSCREEN_END_DECLS
#endif
"""


class ReadingConstants(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.path = write(self.dir, "t.h", CONSTANTS)

    def test_groups_members_and_meanings(self):
        groups = make_man.constant_groups(self.path)
        self.assertEqual([make_man.page_name(g) for g in groups],
                         ["PSCREEN_THING", "PSCREEN_THING_LAST", "PSCREEN_THING_RGB"])
        self.assertEqual(groups[0].members, [("PSCREEN_THING_DOT", "0", "a dot"),
                                             ("PSCREEN_THING_DASH", "1", "Lines of two kinds."),
                                             ("PSCREEN_THING_RULE", "2", "Lines of two kinds.")])
        self.assertEqual(groups[1].members, [("PSCREEN_THING_LAST", "((uint32_t)0xFFu)", "")])
        self.assertEqual(groups[2].description, "Makes a colour.")
        self.assertEqual([m[0] for m in groups[2].members], ["PSCREEN_THING_RGB(r, g, b)"])

    def test_values_go_to_the_arguments_they_serve(self):
        _, _, functions = make_man.functions_of(self.path)
        groups = make_man.constant_groups(self.path)
        for g in groups:
            g.page = make_man.page_name(g)
        values = make_man.values_of(functions[0], groups)
        self.assertEqual([(argument, g.page) for argument, g in values],
                         [("colour", "PSCREEN_THING_LAST"), ("kind", "PSCREEN_THING"), ("", "PSCREEN_THING_RGB")])

    def test_long_declarations_wrap_after_commas(self):
        declaration = "int32_t a_function(" + ", ".join(f"int32_t argument_{i}" for i in range(8)) + ");"
        lines = make_man.wrapped_declaration(declaration).split("\n")
        self.assertGreater(len(lines), 1)
        self.assertTrue(all(len(line) <= make_man.SYNOPSIS_WIDTH for line in lines))
        self.assertEqual(" ".join(" ".join(lines).split()), declaration)


# Arguments that choose among named values: every function taking one lists them on its page.
CHOICE_ARGUMENTS = {"kind", "mode", "flags", "style", "coordinate_mode", "cursor", "scan", "port", "border"}


def rendered(page):
    """The page as man shows it on a terminal 80 columns wide."""
    run = subprocess.run(["groff", "-man", "-Tutf8", "-rLL=78n", "-P-cbou", page], capture_output=True, text=True,
                         cwd=os.path.dirname(os.path.dirname(page)))  # where man resolves .so
    return run.stdout


def section(page, title):
    match = re.search(rf'\.SH "?{re.escape(title)}"?\n(.*?)(?=\n\.SH |\Z)', page, re.S)
    return match.group(1) if match else ""


class LibraryPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        headers = glob.glob(os.path.join(SOURCE, "include", "pscreen", "*.h"))
        headers += glob.glob(os.path.join(GENERATED, "pscreen", "*.h"))
        cls.declared = set()
        cls.functions = [f for path in headers for f in make_man.functions_of(path)[2]]
        for path in headers:
            with open(path, encoding="utf-8") as f:
                cls.declared |= set(re.findall(r"^(?:PSCREEN_NORETURN )?PSCREEN_API[^(]*?[ *](\w+)\(", f.read(), re.M))
        make_man.main(["--version", "9.8.7", "--man", os.path.join(cls.dir, "man3"),
                       "--html", os.path.join(cls.dir, "html")] + headers)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_every_public_function_has_a_complete_page(self):
        self.assertGreaterEqual(len(self.declared), 30)
        self.assertIn("pscreen_version", self.declared)
        pages = {os.path.splitext(p)[0] for p in os.listdir(os.path.join(self.dir, "man3"))}
        self.assertEqual({p for p in pages if not p.startswith("PSCREEN_")}, self.declared | {"pscreen"})
        for name in sorted(self.declared):
            with self.subTest(name=name):
                with open(os.path.join(self.dir, "man3", name + ".3"), encoding="utf-8") as f:
                    page = f.read()
                self.assertTrue(page.startswith(f'.TH {name.upper()} 3 "" "pscreen 9.8.7"'))
                for section in (".SH NAME\n" + name + " \\- ", ".SH SYNOPSIS", ".SH DESCRIPTION",
                                ".SH ERRORS", '.SH "SEE ALSO"'):
                    self.assertIn(section, page)
                self.assertRegex(page, rf"\n[^\n]*\b{name}\([^;]*\);\n")
                self.assertTrue(os.path.exists(os.path.join(self.dir, "html", name + ".html")))
        with open(os.path.join(self.dir, "man3", "pscreen.3"), encoding="utf-8") as f:
            overview = f.read()
        for name in self.declared:
            self.assertIn(f".BR {name} (3)", overview)

    def test_screen_functions_state_a_thread_rule(self):
        for name in ("screen_open", "screen_line", "key_poll", "port_in"):
            with self.subTest(name=name):
                with open(os.path.join(self.dir, "man3", name + ".3"), encoding="utf-8") as f:
                    self.assertIn(".SH THREADS\n.PP\n", f.read())

    def page(self, name):
        with open(os.path.join(self.dir, "man3", name + ".3"), encoding="utf-8") as f:
            return f.read()

    def test_every_choice_argument_lists_its_values(self):
        for name in sorted(self.declared):
            page = self.page(name)
            declaration = re.search(r"\n([^\n]*\b" + name + r"\((?:[^;]|\n)*\);)", page).group(1)
            for argument in make_man.parameters_of(" ".join(declaration.replace("\\", "").split())):
                if argument in CHOICE_ARGUMENTS:
                    with self.subTest(name=name, argument=argument):
                        self.assertIn(f'.SS "{argument}"', section(page, "VALUES"),
                                      f"{name}'s {argument}: name it in the comment of its constants "
                                      f"(\"Kinds for {name}'s {argument}.\")")

    def test_every_listed_value_has_its_meaning(self):
        headers = glob.glob(os.path.join(SOURCE, "include", "pscreen", "*.h"))
        for path in headers:
            for group in make_man.constant_groups(path):
                with self.subTest(group=make_man.page_name(group)):
                    self.assertTrue(group.description, "a constant group needs a comment above it")
                    self.assertTrue(self.declared & set(re.findall(r"\w+", group.description)) or
                                    any(make_man.serves(group, f) for f in self.functions),
                                    "its comment names no public function")
                    if "named" in group.description:
                        continue
                    for member in group.members:
                        self.assertTrue(make_man.meaning_of(group, member),
                                        f"{member[0]}: no meaning (a comment after it, above it, or "
                                        "\"each named after ...\" in its group's comment)")

    def test_every_constant_has_a_page(self):
        headers = glob.glob(os.path.join(SOURCE, "include", "pscreen", "*.h"))
        pages = {os.path.splitext(p)[0] for p in os.listdir(os.path.join(self.dir, "man3"))}
        for path in headers:
            for group in make_man.constant_groups(path):
                for member in group.members:
                    self.assertIn(make_man.bare_name(member[0]), pages)
        for name in ("PSCREEN_RGB", "PSCREEN_MODE", "PSCREEN_SCAN", "PSCREEN_PUT", "PSCREEN_LINE"):
            with self.subTest(name=name):
                self.assertIn('.SH DESCRIPTION', self.page(name))
        self.assertEqual(self.page("PSCREEN_BOX_FILLED"), ".so man3/PSCREEN_LINE.3\n")

    def test_no_stray_text_and_errors_add_to_the_description(self):
        for name in sorted(self.declared):
            with self.subTest(name=name):
                page = self.page(name)
                self.assertNotRegex(page, r"clang(\\)?-format")  # roff writes a dash as \-
                def plain(text):
                    return " ".join(text.split()).lower().rstrip(".")
                description = plain(section(page, "DESCRIPTION"))
                errors = [e for e in section(page, "ERRORS").split(".PP\n") if e.strip()]
                self.assertTrue(any(plain(e) not in description for e in errors),
                                "ERRORS only repeats the description")

    def test_the_guide_tables_every_scan_code(self):
        with open(os.path.join(SOURCE, "docs", "guide.md"), encoding="utf-8") as f:
            guide = f.read()
        keys = os.path.join(SOURCE, "include", "pscreen", "keys.h")
        scans = [m for g in make_man.constant_groups(keys) for m in g.members
                 if m[0].startswith("PSCREEN_SCAN_") and m[0] != "PSCREEN_SCAN_COUNT"]
        self.assertGreater(len(scans), 100)
        for name, value, _ in scans:
            with self.subTest(name=name):
                self.assertIn(f"| `{name}` | {value} |", guide,
                              "the scan-code table of docs/guide.md misses it: "
                              "scripts/make_man.py --scan-table include/pscreen/keys.h prints the table")

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_no_line_passes_80_columns(self):
        for page in sorted(glob.glob(os.path.join(self.dir, "man3", "*.3"))):
            with self.subTest(page=os.path.basename(page)):
                lines = rendered(page).split("\n")
                self.assertGreater(len(lines), 3)
                self.assertEqual([line for line in lines if len(line) > 80], [])

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_the_formatter_accepts_every_page(self):
        for page in sorted(glob.glob(os.path.join(self.dir, "man3", "*.3"))):
            with self.subTest(page=os.path.basename(page)):
                run = subprocess.run(["groff", "-man", "-ww", "-z", page], capture_output=True, text=True,
                                     cwd=self.dir)
                self.assertEqual((run.returncode, run.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main(verbosity=1)
