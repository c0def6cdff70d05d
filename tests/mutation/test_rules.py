"""The rules that make the slips, each on a few lines of its own, and the
tables on the tree as it stands. Standard library only:

  python3 -m unittest discover -s tests/mutation
"""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import mutate  # noqa: E402
import rules  # noqa: E402


def changes(path, text, rule=None):
    """The slips of a text as (rule, the lines after), those of one rule
    alone when it is given."""
    return [(s.rule, s.after) if rule is None else s.after
            for s in rules.slips_of_text(path, text) if rule in (None, s.rule)]


class Cpp(unittest.TestCase):
    def test_each_comparison_turned_both_ways(self):
        self.assertEqual(changes("src/a.h", "bool f(int a) { return a < 2; }\n", "cmp"),
                         ["bool f(int a) { return a <= 2; }", "bool f(int a) { return a > 2; }"])
        self.assertEqual(changes("src/a.h", "bool f(int a) { return a != 2; }\n", "cmp"),
                         ["bool f(int a) { return a == 2; }"])

    def test_template_brackets_are_no_comparisons(self):
        text = "double f(int t) { return static_cast<double>(t) < std::vector<std::vector<int>>{}.size(); }\n"
        self.assertEqual(len(changes("src/a.h", text, "cmp")), 2)  # the one < alone
        self.assertEqual(changes("src/a.h", "std::unique_ptr<std::FILE, int (*)(std::FILE*)> in;\n", "cmp"), [])

    def test_logic_turned_and_not_dropped(self):
        self.assertEqual(changes("src/a.h", "bool f(bool a, bool b) { return !(a && b); }\n", "logic"),
                         ["bool f(bool a, bool b) { return (a && b); }",
                          "bool f(bool a, bool b) { return !(a || b); }"])

    def test_arithmetic_binary_only(self):
        got = changes("src/a.h", "int f(int a, char* p) { return -a * 2 + *p; }\n", "arith")
        self.assertEqual(got, ["int f(int a, char* p) { return -a / 2 + *p; }",
                               "int f(int a, char* p) { return -a * 2 - *p; }"])

    def test_text_joined_to_text_is_not_subtracted(self):
        text = 'std::string f(int n) { return "n = " + std::to_string(n) + x; }\n'
        self.assertEqual(changes("src/a.h", text, "arith"), [])

    def test_numbers_moved_by_one_unit_of_their_last_digit(self):
        self.assertEqual(rules.moved_numbers("20"), ["21", "19"])
        self.assertEqual(rules.moved_numbers("0"), ["1"])
        self.assertEqual(rules.moved_numbers("0.5"), ["0.6", "0.4"])
        self.assertEqual(rules.moved_numbers("100.0"), ["100.1", "99.9"])
        self.assertEqual(rules.moved_numbers("1e-9"), ["2e-9", "0e-9"])
        self.assertEqual(rules.moved_numbers("0x409"), ["0x40a", "0x408"])
        self.assertEqual(rules.moved_numbers("1u"), ["2u", "0u"])
        self.assertEqual(rules.moved_numbers("0755"), ["0756", "0754"])

    def test_comments_preprocessor_lines_and_blank_lines_are_left_alone(self):
        text = ('#include <vector>\n#pragma once\n#ifdef _WIN32\n// a < b, 2 + 2\n/* 3 - 1\n   4 */\n\n'
                '#define TWO (1 + 1) \\\n    + 0\n')
        self.assertEqual(changes("src/a.h", text), [])

    def test_calls_and_assignments_dropped_declarations_kept(self):
        text = "void f() {\n    int n = 1;\n    g(n);\n    n = 2;\n    const Guard held(n);\n}\n"
        self.assertEqual(changes("src/a.h", text, "drop"), ["    ;", "    ;", "    ;"])
        self.assertEqual([s.line for s in rules.slips_of_text("src/a.h", text) if s.rule == "drop"], [3, 4, 5])

    def test_a_comment_before_a_statement_is_not_part_of_it(self):
        [slip] = [s for s in rules.slips_of_text("src/a.h", "void f() {\n    // why\n    g();\n}\n")]
        self.assertEqual((slip.line, slip.before), (3, "    g();"))

    def test_the_body_of_an_if_dropped_keeps_the_if(self):
        text = "void f(int a) {\n    if (a > 1)\n        throw 1;\n    h();\n}\n"
        self.assertEqual(changes("src/a.h", text, "drop"), ["        ;", "    ;"])

    def test_a_statement_on_many_lines_dropped_whole(self):
        text = "void f() {\n    g(1,\n      2);\n}\n"
        [slip] = [s for s in rules.slips_of_text("src/a.h", text) if s.rule == "drop"]
        self.assertEqual((slip.line, slip.before, slip.after), (2, "    g(1,\n      2);", "    ;"))

    def test_returns_get_the_default_value(self):
        text = "int f() { return 7; }\nint g() { return 0; }\nvoid h() { return; }\n"
        self.assertEqual(changes("src/a.h", text, "return"), ["int f() { return {}; }"])
        self.assertEqual(changes("src/a.h", text, "drop"), ["void h() { ; }"])

    def test_members_and_initialisers_are_no_statements(self):
        text = "class T {\n    double k = 1.0;\n    std::vector<int> v{1, 2};\npublic:\n    T() { go(); }\n};\n"
        self.assertEqual(changes("src/a.h", text, "drop"), ["    T() { ; }"])

    def test_the_longest_word_of_a_text_changed(self):
        self.assertEqual(changes("src/a.h", 'const char* s = "cannot write %s\\n";\n', "text"),
                         ['const char* s = "cannto write %s\\n";'])
        self.assertEqual(changes("src/a.h", 'const char* s = "%s: %d\\n";\n', "text"), [])


class Scripts(unittest.TestCase):
    def test_cmake_condition_turned_across_lines(self):
        text = "if(A AND\n   NOT B)\n  set(x 1)\nendif()\n"
        got = changes("CMakeLists.txt", text, "condition")
        self.assertIn("if(NOT (A AND\n   NOT B))", got)
        self.assertIn("if(A OR", got)  # the lines it touches
        self.assertIn("   B)", got)

    def test_cmake_command_dropped_whole_but_not_its_blocks(self):
        text = "# set(y 2)\nif(A)\n  message(STATUS\n          \"a b\")\nendif()\n"
        [slip] = [s for s in rules.slips_of_text("cmake/x.cmake", text) if s.rule == "drop"]
        self.assertEqual((slip.line, slip.after), (3, ""))
        self.assertEqual(slip.apply(text), "# set(y 2)\nif(A)\nendif()\n")

    def test_cmake_numbers_options_and_keywords(self):
        got = changes("cmake/x.cmake", "target_link_options(p PRIVATE -static ${PV})\n")
        self.assertIn(("option", "target_link_options(p PRIVATE -statci ${PV})"), got)
        self.assertIn(("word", "target_link_options(p PRIVAET -static ${PV})"), got)
        self.assertIn(("word", "target_link_options(p PRIVATE -static ${VP})"), got)
        self.assertIn(("number", "cmake_minimum_required(VERSION 3.21)"),
                      changes("CMakeLists.txt", "cmake_minimum_required(VERSION 3.20)\n"))

    def test_gnuplot_conditions_operators_settings_and_lines(self):
        text = 'H = 5.0\nif (ARGC < 2) {\n    exit status 1\n}\nset terminal png size 1600, 800 # wide\n'
        got = changes("tools/x.gp", text)
        self.assertIn(("condition", "if (!(ARGC < 2)) {"), got)
        self.assertIn(("cmp", "if (ARGC <= 2) {"), got)
        self.assertIn(("word", "set terminal png siez 1600, 800 # wide"), got)
        self.assertIn(("number", "set terminal png size 1601, 800 # wide"), got)
        self.assertIn(("drop", ""), got)
        self.assertNotIn(("word", "set terminal png size 1600, 800 # wdie"), got)
        self.assertEqual([s.line for s in rules.slips_of_text("tools/x.gp", text) if s.rule == "drop"], [1, 3, 5])

    def test_gnuplot_variables_are_not_settings(self):
        text = "xmax = 95\npicture = ARG2\nset xrange [0 : xmax]\nset output picture\n"
        words = changes("tools/x.gp", text, "word")
        self.assertEqual(words, ["set xraneg [0 : xmax]", "set outptu picture"])


class Texts(unittest.TestCase):
    def test_markdown_numbers_options_and_shell_lines(self):
        text = ("1. Run it 100 times, [see](docs/a2.md)\n\n```sh\ncmake --workflow --preset default\n```\n"
                "<!-- 7 -->\n")
        got = changes("docs/x.md", text)
        self.assertIn(("number", "1. Run it 101 times, [see](docs/a2.md)"), got)
        self.assertNotIn(("number", "2. Run it 100 times, [see](docs/a2.md)"), got)
        self.assertIn(("option", "cmake --workflwo --preset default"), got)
        self.assertIn(("word", "cmaek --workflow --preset default"), got)
        self.assertIn(("drop", ""), got)
        self.assertEqual(len(got), 6)  # 101, 99; two options, the command, the line

    def test_manual_page_options_and_comments(self):
        got = changes("man/x.1", '.\\" 5 comments\n.B \\-\\-help\nexit status 2\n')
        self.assertEqual(got, [("option", ".B \\-\\-hepl"), ("number", "exit status 1"),
                               ("number", "exit status 3")])

    def test_the_licence_text_is_left_alone(self):
        text = "Files: *\nLicense: Expat\n Permission is hereby granted 1\n"
        lines = {s.line for s in rules.slips_of_text("packaging/debian/copyright", text)}
        self.assertEqual(lines, {1, 2})


class Ids(unittest.TestCase):
    text = "void f(int a) {\n    g(a < 1);\n    g(a < 1);\n}\n"

    def test_ids_are_unique_and_stay_when_lines_are_added_above(self):
        first = rules.slips_of_text("src/a.h", self.text)
        again = rules.slips_of_text("src/a.h", "// a line more\n" + self.text)
        self.assertEqual(len({s.id for s in first}), len(first))
        self.assertEqual([s.id for s in first], [s.id for s in again])
        self.assertEqual([s.line + 1 for s in first], [s.line for s in again])

    def test_a_slip_that_changes_nothing_but_blanks_is_skipped(self):
        def blanks(text, found, path):
            found("word", 1, 2, "  ")  # "a b" into "a  b"
            found("word", 0, 1, "c")
        kept = rules.text_slips
        rules.text_slips = blanks
        try:
            self.assertEqual(changes("docs/x.md", "a b\n"), [("word", "c b")])
        finally:
            rules.text_slips = kept

    def test_sample_is_the_same_every_time_and_takes_every_kind(self):
        slips = [rules.Slip("f", "cmp", k, k + 1, "x", kind=kind, id=str(k))
                 for k, kind in enumerate(["cpp"] * 50 + ["text"] * 50)]
        one = rules.sample(slips, 10, draw=4)
        self.assertEqual([s.id for s in one], [s.id for s in rules.sample(slips, 10, draw=4)])
        self.assertEqual(sum(s.kind == "cpp" for s in one), 5)
        self.assertEqual(one, sorted(one, key=lambda s: s.start))


class Runner(unittest.TestCase):
    """mutate.py's clone at work, with suites of plain commands in place of
    the project's."""

    def setUp(self):
        import tempfile
        self.scratch = tempfile.TemporaryDirectory()
        self.clone = pathlib.Path(self.scratch.name)
        (self.clone / "src").mkdir()
        (self.clone / "src/a.h").write_text("bool f(int a, int b) { return a < b; }\n")
        for cmd in (["init", "-q"], ["add", "."], ["-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "a"]):
            subprocess.run(["git", "-C", str(self.clone), *cmd], check=True)
        self.kept = dict(mutate.SUITES), dict(mutate.CONFIGURE)
        mutate.CONFIGURE["default"] = []
        self.runner = mutate.Clone(self.clone, None, ["default"], 1, lambda text: None)

    def tearDown(self):
        mutate.SUITES.clear()
        mutate.SUITES.update(self.kept[0])
        mutate.CONFIGURE.update(self.kept[1])
        self.scratch.cleanup()

    def slip(self, after):
        [slip] = [s for s in rules.slips_of_text("src/a.h", (self.clone / "src/a.h").read_text())
                  if s.after.endswith(after)]
        slip.suites = ["default"]
        return slip

    def test_caught_missed_and_not_built_and_the_tree_put_back(self):
        mutate.SUITES["default"] = [("build", "! grep -q '<=' src/a.h"),
                                    ("test", "touch tests.received left; grep -q 'a < b' src/a.h")]
        results = [self.runner.try_slip(self.slip(after), 60)["result"]
                   for after in ("a <= b; }", "a > b; }", "{ return {}; }")]
        self.assertEqual(results, ["not built", "caught", "caught"])
        mutate.SUITES["default"] = [("build", "true"), ("test", "true")]
        self.assertEqual(self.runner.try_slip(self.slip("a <= b; }"), 60)["result"], "missed")
        status = subprocess.run(["git", "-C", str(self.clone), "status", "--porcelain", "--ignored"],
                                capture_output=True, text=True).stdout
        self.assertEqual(status, "")

    def test_a_slip_in_the_cmake_code_is_built_in_a_new_folder(self):
        (self.clone / "CMakeLists.txt").write_text("cmake_minimum_required(VERSION 3.20)\nproject(p NONE)\n")
        (self.clone / "CMakePresets.json").write_text(
            '{"version": 6, "configurePresets": [{"name": "base", "binaryDir": "${sourceDir}/build"},'
            ' {"name": "default", "inherits": "base"}]}')
        (self.clone / ".gitignore").write_text("/build/\n/build-*/\n")  # as the project's
        subprocess.run(["git", "-C", str(self.clone), "add", "."], check=True)
        subprocess.run(["git", "-C", str(self.clone), "-c", "user.name=t", "-c", "user.email=t@t", "commit",
                        "-qm", "b"], check=True)
        (self.clone / "build").mkdir()
        (self.clone / "build/made-before").write_text("")
        mutate.CONFIGURE["default"] = ["default"]
        mutate.SUITES["default"] = [("build", "test -e build/CMakeCache.txt"), ("test", "test -e build/made-before")]
        [slip] = [s for s in rules.slips_of_text("CMakeLists.txt", (self.clone / "CMakeLists.txt").read_text())
                  if s.rule == "number" and "3.21" in s.after]
        slip.suites = ["default"]
        self.assertEqual(self.runner.try_slip(slip, 60)["result"], "caught")
        self.assertEqual(sorted(p.name for p in (self.clone / "build").iterdir()), ["made-before"])

    def test_a_slip_past_its_time_is_caught_by_a_hang(self):
        mutate.SUITES["default"] = [("build", "true"), ("test", "sleep 1000")]
        record = self.runner.try_slip(self.slip("a <= b; }"), 1)
        self.assertEqual((record["result"], record["caught_by"]), ("hung", "default"))

    def test_the_failed_tests_read_from_ctest(self):
        out = ("50% tests passed\nThe following tests FAILED:\n\t  3 - Rod.Ends (Failed)\n"
               "\t 12 - memcheck (Timeout)\nErrors while running CTest\n")
        self.assertEqual(mutate.failed_tests(out), ["Rod.Ends (Failed)", "memcheck (Timeout)"])


class Tree(unittest.TestCase):
    """The tables against the tree as it stands."""
    root = HERE.parent.parent

    def test_every_kind_of_file_yields_slips_and_every_slip_applies(self):
        slips = rules.slips_of_tree(self.root)
        self.assertEqual({s.kind for s in slips}, {k for k, _ in rules.KINDS})
        self.assertEqual(set(rules.RULES), {s.rule for s in slips})
        texts = {}
        for s in slips:
            text = texts.setdefault(s.file, (self.root / s.file).read_text())
            self.assertNotEqual(s.apply(text), text, s.id)
        self.assertEqual(len({s.id for s in slips}), len(slips))

    def test_the_tests_are_not_slipped(self):
        files = rules.tree_files(self.root)
        self.assertFalse([f for f in files if f.startswith("tests/")])
        self.assertIn("src/temp.h", files)

    def test_windows_and_packaging_code_is_seen_by_their_workflows(self):
        self.assertEqual(rules.suites_of("src/windows_user.h")[0], "platforms")
        self.assertIn("platforms", rules.suites_of("src/temp.h"))
        self.assertIn("release", rules.suites_of("packaging/debian/changelog"))
        self.assertIn("release", rules.suites_of("cmake/packaging.cmake"))
        self.assertEqual(rules.suites_of("docs/method.md"), ["default"])
        for suite in {x for _, suites in rules.SEEN_BY for x in suites}:
            self.assertIn(suite, mutate.SUITES)

    def test_every_judgement_is_an_id_and_a_reason(self):
        # mutate.py run names the judgements the tree no longer has a slip of.
        for slip_id, why in mutate.read_judgements(mutate.JUDGEMENTS).items():
            self.assertRegex(slip_id, "^[0-9a-f]{10}$")
            self.assertTrue(why, slip_id)

    def test_help_prints_a_usage(self):
        for command in ([], ["list"], ["run"], ["report"]):
            done = subprocess.run([sys.executable, str(HERE / "mutate.py"), *command, "--help"],
                                  capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            self.assertTrue(done.stdout.startswith("usage: tests/mutation/mutate.py"), done.stdout)


if __name__ == "__main__":
    unittest.main()
