"""Slips made from the tree by rules: every place a rule finds in the files
it covers, one slip each, so that the list follows the code and is never
written after the tests.

A slip is one small change to one file: an operator turned, a number moved
by one, a statement or a line dropped, a word of a text changed. It stands
as a span of the file's text and what replaces it; `line` and `before` /
`after` are the whole lines it touches, for a person to read. Its `id` comes
from the file, the rule, those lines' text and how many slips of the same
file, rule and text come before it, so that it stays the same when lines are
added above it and a judgement made of it once keeps to it.

Standard library only: python3 -m unittest discover -s tests/mutation
"""
import fnmatch
import hashlib
import pathlib
import random
import re
from dataclasses import dataclass, field

# --- what is slipped, and who sees it -----------------------------------------

# The files each kind covers (first match wins). The tests' own code is not
# slipped: tests/, with the Windows helpers of tests/platforms/windows/.
KINDS = [
    ("cpp", ["src/*.h", "src/*.cpp", "tools/*.h", "tools/*.cpp"]),
    ("cmake", ["CMakeLists.txt", "cmake/*.cmake", "packaging/*.cmake", "web/CMakeLists.txt", "web/*.cmake"]),
    ("packaging", ["packaging/debian/*", "src/rodheat.rc.in", "src/rodheat.manifest"]),
    ("gnuplot", ["tools/*.gp"]),
    ("text", ["README.md", "packaging/windows/README.txt", "man/*.1", "docs/*.md"]),
]

# The suites that see a file, in the order they are run; the first that fails
# catches the slip and the rest are not run. The README's test command sees
# everything; the Windows program and its zip (the x87, windows-i686 and
# platforms workflows) see what goes into them, the downloads (the release
# workflow) what is installed or packed, the web preset what builds the
# programs for WebAssembly and the page. First match wins.
SEEN_BY = [
    ("src/windows_user.h", ["platforms", "default"]),
    ("src/rodheat.rc.in", ["platforms", "default"]),
    ("src/rodheat.manifest", ["platforms", "default"]),
    ("cmake/mingw-w64-i686.cmake", ["platforms", "release", "default"]),
    ("cmake/emscripten.cmake", ["web", "default"]),
    ("web/*", ["web", "default"]),
    ("src/*", ["default", "sanitizers", "platforms", "web"]),
    ("tools/*.gp", ["default", "pictures", "platforms", "release"]),
    ("cmake/drawing.cmake", ["default", "pictures"]),
    ("tools/*", ["default", "sanitizers", "release", "web"]),
    ("CMakeLists.txt", ["default", "release", "platforms", "web"]),
    ("cmake/packaging.cmake", ["default", "release", "platforms"]),
    ("cmake/install_*.cmake", ["default", "release"]),
    ("cmake/uninstall.cmake", ["default", "release"]),
    ("cmake/*", ["default"]),
    ("packaging/windows/*", ["default", "platforms"]),
    ("packaging/debian/*", ["default", "release"]),
    ("packaging/*", ["default", "release", "platforms"]),
    ("man/*", ["default", "release"]),
    ("README.md", ["default", "release"]),
    ("docs/*", ["default"]),
]

RULES = {
    "cmp": "a comparison turned: < <=, > >=, == !=, and < >, <= >= swapped (gnuplot: eq ne too)",
    "logic": "a logical operator turned: && ||, a ! dropped",
    "arith": "an arithmetic operator turned: + -, * / (+= -=, *= /=)",
    "number": "a number moved by one, a decimal by one unit of its last digit",
    "drop": "a statement dropped (C++: a call, an assignment, a throw or a guard; "
            "CMake and gnuplot: a command; a line of a script or of a shell block)",
    "return": "a returned value replaced by the default, return {}",
    "text": "a word of a text a user reads changed (a string literal or a quoted value)",
    "option": "an option word changed (--preset, -static, \\-\\-help)",
    "word": "a command or keyword changed (a CMake keyword or variable, a gnuplot setting, "
            "a Debian field, a shell block's command)",
    "condition": "a condition turned: if (X) into if (NOT X), AND OR, NOT dropped, LESS GREATER",
}


def kind_of(path):
    for kind, patterns in KINDS:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            return kind
    return None


def suites_of(path):
    for pattern, suites in SEEN_BY:
        if fnmatch.fnmatchcase(path, pattern):
            return list(suites)
    return ["default"]


@dataclass
class Slip:
    file: str
    rule: str
    start: int  # offsets into the file's text: text[start:end] becomes new
    end: int
    new: str
    line: int = 0  # 1-based, of the first line touched
    before: str = ""
    after: str = ""
    id: str = ""
    kind: str = ""
    suites: list = field(default_factory=list)

    def apply(self, text):
        return text[: self.start] + self.new + text[self.end :]

    def as_dict(self):
        return {k: getattr(self, k) for k in ("id", "file", "line", "rule", "before", "after", "kind")}


def normalised(text):
    return " ".join(text.split())


# --- small helpers shared by the rules ----------------------------------------

def changed_word(w):
    """A typo anyone makes: the last two different letters swapped; a single
    letter changes case. None where nothing would change."""
    for i in range(len(w) - 1, 0, -1):
        if w[i] != w[i - 1] and w[i].isalpha() and w[i - 1].isalpha():
            return w[: i - 1] + w[i] + w[i - 1] + w[i + 1 :]
    if len(w) == 1 and w.isalpha():
        return w.swapcase()
    return None


NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)([uUlLfF]*)(?![\w.]*\w)")


def moved_numbers(literal):
    """The literal moved by one up and down: an integer by 1, a decimal by
    one unit of its last digit, 1e-9 by one in its leading digits."""
    m = re.fullmatch(r"(0[xX])([0-9a-fA-F]+)([uUlL]*)", literal)
    if m:
        value, width = int(m.group(2), 16), len(m.group(2))
        upper = m.group(2) != m.group(2).lower()
        out = []
        for v in (value + 1, value - 1):
            if v >= 0:
                digits = format(v, "X" if upper else "x").rjust(width, "0")
                out.append(m.group(1) + digits + m.group(3))
        return out
    m = re.fullmatch(r"(\d+)(?:\.(\d+))?([eE][-+]?\d+)?([uUlLfF]*)", literal)
    if not m:
        return []
    whole, decimals, exponent, suffix = m.group(1), m.group(2), m.group(3) or "", m.group(4)
    digits = whole + (decimals or "")
    places = len(decimals) if decimals is not None else 0
    out = []
    for step in (1, -1):
        v = int(digits) + step
        if v < 0:
            continue
        s = str(v).rjust(places + 1, "0")
        if decimals is not None:
            s = s[: len(s) - places] + "." + s[len(s) - places :]
        if whole.startswith("0") and len(whole) > 1 and decimals is None:
            s = s.rjust(len(whole), "0")  # 0755 stays four digits
        out.append(s + exponent + suffix)
    return out


def words_in_literal(body):
    """Spans of the words (three letters or more) in a string's body, not
    counting escapes (\\n) and printf's conversions (%s, %.6f)."""
    mask = list(body)
    for m in re.finditer(r"\\.|%[-+ #0-9.*]*[a-zA-Z]|@\w+@|\$\{\w+\}|\$ENV\{\w+\}", body):
        for i in range(m.start(), m.end()):
            mask[i] = " "
    masked = "".join(mask)
    return [(m.start(), m.end()) for m in re.finditer(r"(?<![\w])[A-Za-z]{3,}(?![\w])", masked)]


def longest_word_change(body):
    """(start, end, new word) for the longest word of a text, or None."""
    spans = words_in_literal(body)
    best = None
    for s, e in spans:
        if best is None or e - s > best[1] - best[0]:
            best = (s, e)
    if best is None:
        return None
    new = changed_word(body[best[0] : best[1]])
    return None if new is None else (best[0], best[1], new)


OPTION = re.compile(r"(?<![\w\\/.-])((?:\\?-){1,2})([A-Za-z][A-Za-z0-9]*(?:(?:\\?-|_)[A-Za-z0-9]+)*)")


def option_slips(text, start, end, found):
    """Each option word (--preset, -static, \\-\\-help) in text[start:end]."""
    for m in OPTION.finditer(text, start, end):
        new = changed_word(m.group(2))
        if new is not None:
            found("option", m.start(2), m.end(2), new)


def number_slips(text, start, end, found):
    for m in NUMBER.finditer(text, start, end):
        for new in moved_numbers(m.group(0)):
            found("number", m.start(), m.end(), new)


# --- C++ ----------------------------------------------------------------------

CPP_TOKEN = re.compile(
    r"""(?P<ws>\s+)
      | (?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
      | (?P<char>'(?:\\.|[^'\\\n])*')
      | (?P<number>(?:0[xX][0-9a-fA-F]+|\d+(?:\.\d*)?(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?)[uUlLfF]*)
      | (?P<ident>[A-Za-z_]\w*)
      | (?P<op>->|\+\+|--|<<=|>>=|<=|>=|==|!=|&&|\|\||<<|>>|\+=|-=|\*=|/=|%=|&=|\|=|\^=|::
               |[-+*/%<>=!&|^~?:;,.(){}\[\]\#\\])""",
    re.X | re.S,
)

TYPE_WORDS = {
    "char", "int", "double", "float", "void", "long", "short", "unsigned", "signed", "bool",
    "auto", "const", "FILE", "DWORD", "HANDLE", "size_t", "string", "volatile",
}
KEYWORDS_BEFORE_OPERAND = {"return", "case", "throw", "sizeof", "co_return"}
CONTROL = {"if", "for", "while", "switch"}
SPECIFIERS = {"const", "constexpr", "static", "inline", "volatile", "unsigned", "signed", "long",
              "short", "struct", "typename", "mutable", "thread_local", "extern", "explicit"}
DEFAULT_VALUES = {"0", "{}", "nullptr", "false", "0.0", '""', "0u"}


@dataclass
class Tok:
    kind: str
    text: str
    start: int
    end: int


def cpp_tokens(text):
    """The tokens of C++ code, without comments and preprocessor lines."""
    toks = []
    line_start = True  # only blanks since the last line end
    skip_line = False
    pos = 0
    while pos < len(text):
        m = CPP_TOKEN.match(text, pos)
        if not m:
            pos += 1
            continue
        kind = m.lastgroup
        pos = m.end()
        if kind in ("ws", "comment"):
            if "\n" in m.group(0):
                ends_continued = skip_line and text[: m.start()].rstrip(" \t").endswith("\\")
                skip_line = skip_line and ends_continued
                line_start = True
            continue
        if line_start and m.group(0) == "#":
            skip_line = True
        line_start = False
        if not skip_line:
            toks.append(Tok(kind, m.group(0), m.start(), m.end()))
    return toks


def template_brackets(toks):
    """The indexes of < and > (and of >> as two) that are template brackets."""
    allowed_ops = {"::", ",", "*", "&", "(", ")", "<", ">", ">>"}
    inside = set()
    for i, t in enumerate(toks):
        if t.text != "<" or i == 0 or toks[i - 1].kind != "ident":
            continue
        depth, j = 1, i + 1
        while j < len(toks) and depth > 0:
            u = toks[j]
            if u.kind in ("ident", "number") or u.text in allowed_ops:
                depth += {"<": 1, ">": -1, ">>": -2}.get(u.text, 0)
                j += 1
            else:
                break
        if depth <= 0:
            inside.add(i)
            depth = 1
            for k in range(i + 1, j):
                if toks[k].text == "<":
                    inside.add(k)
                    depth += 1
                elif toks[k].text in (">", ">>"):
                    inside.add(k)
    return inside


def operand_end(t):
    return t is not None and (
        (t.kind in ("ident", "number", "string", "char") and t.text not in KEYWORDS_BEFORE_OPERAND)
        or t.text in (")", "]")
    )


CMP_TURNS = {"<": ["<=", ">"], "<=": ["<", ">="], ">": [">=", "<"], ">=": [">", "<="],
             "==": ["!="], "!=": ["=="]}
ARITH_TURNS = {"+": "-", "-": "+", "*": "/", "/": "*", "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}


TEXT_MAKERS = {"string", "to_string", "shortest", "message", "folder_of", "windows_reason"}


def joins_text(toks, i):
    """Whether the + at i joins strings: a string literal, or a call that
    makes one, among the terms of its sum."""
    for step, stops in ((-1, {",", ";", "(", "?", ":", "=", "return", "{", "+="}),
                        (1, {",", ";", ")", "?", ":", "}"})):
        depth, j = 0, i + step
        while 0 <= j < len(toks):
            t = toks[j]
            opens, closes = ("(", "[") if step > 0 else (")", "]"), (")", "]") if step > 0 else ("(", "[")
            if t.text in opens:
                depth += 1
            elif t.text in closes:
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and t.text in stops:
                break
            if t.kind == "string" or (t.kind == "ident" and t.text in TEXT_MAKERS):
                return True
            j += step
    return False


def operator_slips(toks, found, templates=frozenset(), strings_join=True):
    """cmp, logic, arith, number and text over a list of tokens."""
    for i, t in enumerate(toks):
        prev = toks[i - 1] if i > 0 else None
        nxt = toks[i + 1] if i + 1 < len(toks) else None
        if t.text in CMP_TURNS and i not in templates:
            for new in CMP_TURNS[t.text]:
                found("cmp", t.start, t.end, new)
        elif t.text in ("&&", "||"):
            found("logic", t.start, t.end, "||" if t.text == "&&" else "&&")
        elif t.text == "!":
            found("logic", t.start, t.end, "")
        elif t.text in ARITH_TURNS and operand_end(prev):
            if strings_join and t.text in ("+", "+=") and joins_text(toks, i):
                continue  # text joined to text: "-" would not compile
            pointer = prev.text in TYPE_WORDS or (nxt is not None and nxt.text in (")", ",", ">", "&", "*"))
            if t.text == "*" and pointer:
                continue  # a pointer, not a product
            found("arith", t.start, t.end, ARITH_TURNS[t.text])
        elif t.kind == "number":
            for new in moved_numbers(t.text):
                found("number", t.start, t.end, new)
        elif t.kind == "string":
            q = min(k for k in (t.text.find('"'), t.text.find("'")) if k >= 0)
            change = longest_word_change(t.text[q + 1 : -1])
            if change:
                s, e, new = change
                found("text", t.start + q + 1 + s, t.start + q + 1 + e, new)


def matching(toks, i, open_, close):
    depth = 0
    for j in range(i, len(toks)):
        if toks[j].text == open_:
            depth += 1
        elif toks[j].text == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def statement_end(toks, i):
    depth = 0
    for j in range(i, len(toks)):
        t = toks[j].text
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
            if depth < 0:
                return None
        elif t == ";" and depth == 0:
            return j
    return None


def declared_name(stmt):
    """The name a statement declares, or None for an expression."""
    k = 0
    while k < len(stmt) and stmt[k].text in SPECIFIERS:
        k += 1
    if k >= len(stmt) or stmt[k].kind != "ident":
        return None
    k += 1
    while k < len(stmt):  # the rest of a qualified, templated type
        t = stmt[k].text
        if t == "::" and k + 1 < len(stmt) and stmt[k + 1].kind == "ident":
            k += 2
        elif t == "<":
            depth = 0
            while k < len(stmt):
                depth += {"<": 1, ">": -1, ">>": -2}.get(stmt[k].text, 0)
                k += 1
                if depth <= 0:
                    break
        elif t in ("*", "&", "const"):
            k += 1
        else:
            break
    if k < len(stmt) and stmt[k].kind == "ident" and k + 1 < len(stmt) and stmt[k + 1].text in "=({;[,":
        return stmt[k].text
    return None


def brace_kind(toks, i):
    """What a { opens: a block of statements ("code") or anything else."""
    prev = toks[i - 1].text if i > 0 else ""
    j = i - 1
    while j >= 0 and toks[j].text not in (";", "{", "}"):
        if toks[j].text in ("class", "struct", "namespace", "enum", "union"):
            return "type"
        j -= 1
    if prev in (")", "const", "noexcept", "override", "final", "else", "do", "try"):
        return "code"
    return "other"


def statement_slips(toks, found):
    """drop and return, over the statements of every block of code."""
    stack = []  # the kinds of the open braces
    i = 0
    at_start = False
    while i < len(toks):
        t = toks[i]
        in_code = bool(stack) and stack[-1] == "code"
        if t.text == "{":
            kind = brace_kind(toks, i) if not in_code or not at_start else "code"
            if kind == "other":
                i = matching(toks, i, "{", "}") + 1
                continue
            stack.append(kind)
            at_start = kind == "code"
            i += 1
            continue
        if t.text == "}":
            if stack:
                stack.pop()
            at_start = bool(stack) and stack[-1] == "code"
            i += 1
            continue
        if not in_code:
            at_start = False
            i += 1
            continue
        if not at_start:
            at_start = t.text == ";"
            i += 1
            continue
        # A statement starts here.
        if t.text in CONTROL:
            i = matching(toks, i + 1, "(", ")") + 1
            continue  # at_start stays: the body follows
        if t.text in ("else", "do", "try"):
            i += 1
            continue
        if t.text in ("case", "default", "public", "private", "protected"):
            while i < len(toks) and toks[i].text != ":":
                i += 1
            i += 1
            continue
        if t.text == "catch":
            i = matching(toks, i + 1, "(", ")") + 1
            continue
        end = statement_end(toks, i)
        if end is None:
            at_start = False
            i += 1
            continue
        stmt = toks[i:end]
        first = stmt[0].text if stmt else ";"
        if first == "return":
            value = "".join(x.text for x in stmt[1:])
            if not value:
                found("drop", t.start, toks[end].end, ";")
            elif value not in DEFAULT_VALUES:
                found("return", stmt[1].start, stmt[-1].end, "{}")
        elif first in ("throw", "break", "continue", "goto"):
            found("drop", t.start, toks[end].end, ";")
        elif first not in (";", "using", "typedef", "static_assert"):
            name = declared_name(stmt)
            if name is None or not any(x.kind == "ident" and x.text == name for x in toks[end:]):
                found("drop", t.start, toks[end].end, ";")
        i = end + 1
        at_start = True


def cpp_slips(text, found):
    toks = cpp_tokens(text)
    operator_slips(toks, found, template_brackets(toks))
    statement_slips(toks, found)


# --- CMake --------------------------------------------------------------------

CMAKE_TOKEN = re.compile(
    r"""(?P<comment>\#\[(?P<eq>=*)\[.*?\](?P=eq)\]|\#[^\n]*)
      | (?P<string>"(?:\\.|[^"\\])*")
      | (?P<open>\()
      | (?P<close>\))
      | (?P<ws>\s+)
      | (?P<word>(?:\\.|[^\s()#"\\])+)""",
    re.X | re.S,
)
CMAKE_BLOCKS = {"if", "elseif", "else", "endif", "foreach", "endforeach", "while", "endwhile",
                "function", "endfunction", "macro", "endmacro", "block", "endblock"}
CMAKE_OPERATORS = {"AND", "OR", "NOT", "STREQUAL", "EQUAL", "LESS", "GREATER", "LESS_EQUAL",
                   "GREATER_EQUAL", "MATCHES", "DEFINED", "EXISTS", "IS_DIRECTORY", "IS_SYMLINK",
                   "IS_ABSOLUTE", "IN_LIST", "COMMAND", "TARGET", "TEST", "POLICY", "VERSION_LESS",
                   "VERSION_GREATER", "VERSION_EQUAL", "STRLESS", "STRGREATER", "IS_NEWER_THAN"}
CMAKE_TURNS = {"AND": "OR", "OR": "AND", "LESS": "GREATER", "GREATER": "LESS",
               "LESS_EQUAL": "GREATER_EQUAL", "GREATER_EQUAL": "LESS_EQUAL"}
UPPER_WORD = re.compile(r"(?<![\w@])[A-Z][A-Z0-9_]+(?![\w@])|@[A-Z][A-Z0-9_]*@")


def cmake_commands(text):
    """(name, name token, the argument tokens, the close token) of each command."""
    toks = [(m.lastgroup, m.group(0), m.start(), m.end()) for m in CMAKE_TOKEN.finditer(text)]
    toks = [t for t in toks if t[0] not in ("ws", "comment")]
    commands = []
    i = 0
    while i < len(toks):
        if toks[i][0] == "word" and i + 1 < len(toks) and toks[i + 1][0] == "open":
            depth, j = 0, i + 1
            while j < len(toks):
                depth += {"open": 1, "close": -1}.get(toks[j][0], 0)
                if depth == 0:
                    break
                j += 1
            commands.append((toks[i][1].lower(), toks[i], toks[i + 2 : j], toks[min(j, len(toks) - 1)]))
            i = j + 1
        else:
            i += 1
    return commands


def whole_lines(text, start, end):
    """The span widened to whole lines where it has only blanks beside it."""
    s = text.rfind("\n", 0, start) + 1
    e = text.find("\n", end)
    e = len(text) if e < 0 else e
    if text[s:start].strip() == "" and text[end:e].strip() == "":
        return s, min(e + 1, len(text))
    return start, end


def cmake_slips(text, found):
    for name, name_tok, args, close in cmake_commands(text):
        if name in ("if", "elseif"):
            if args:
                found("condition", args[0][2], close[2], "NOT (" + text[args[0][2] : close[2]] + ")")
        if name not in CMAKE_BLOCKS:
            s, e = whole_lines(text, name_tok[2], close[3])
            found("drop", s, e, "")
        conditional = name in ("if", "elseif", "while")
        for kind, word, start, end in args:
            if kind == "word" and conditional and word in CMAKE_OPERATORS:
                if word in CMAKE_TURNS:
                    found("condition", start, end, CMAKE_TURNS[word])
                elif word == "NOT":
                    found("condition", start, end + 1 if text[end : end + 1] == " " else end, "")
                continue
            if kind == "string":
                change = longest_word_change(word[1:-1]) if " " in word else None
                if change:
                    found("text", start + 1 + change[0], start + 1 + change[1], change[2])
            number_slips(text, start, end, found)
            option_slips(text, start, end, found)
            for m in UPPER_WORD.finditer(text, start, end):
                if m.group(0) not in CMAKE_OPERATORS or not conditional:
                    w = m.group(0).strip("@")
                    off = 1 if m.group(0).startswith("@") else 0
                    found("word", m.start() + off, m.start() + off + len(w), changed_word(w))


# --- gnuplot ------------------------------------------------------------------

GP_TOKEN = re.compile(
    r"""(?P<ws>[ \t]+|\\\n)
      | (?P<comment>\#[^\n]*)
      | (?P<nl>\n)
      | (?P<string>"(?:\\.|[^"\\\n])*"|'[^'\n]*')
      | (?P<number>\d+(?:\.\d*)?(?:[eE][-+]?\d+)?|\.\d+)
      | (?P<ident>[A-Za-z_]\w*)
      | (?P<op><=|>=|==|!=|&&|\|\||\*\*|[-+*/%<>=!&|^~?:;,.(){}\[\]$])""",
    re.X,
)
GP_COMMANDS = {"set", "unset", "plot", "splot", "stats", "call"}


def gnuplot_slips(text, found):
    toks = [Tok(m.lastgroup, m.group(0), m.start(), m.end()) for m in GP_TOKEN.finditer(text)]
    code = [t for t in toks if t.kind not in ("ws", "comment")]
    lines, current = [], []
    for t in code:
        if t.kind == "nl":
            if current:
                lines.append(current)
            current = []
        else:
            current.append(t)
    if current:
        lines.append(current)
    variables = set()
    for line in lines:  # names given a value: "name =" and "name(args) ="
        for k, t in enumerate(line):
            if t.kind == "ident":
                rest = [u.text for u in line[k + 1 :]]
                function = rest[:1] == ["("] and ")" in rest and rest[rest.index(")") + 1 :][:1] == ["="]
                if rest[:1] == ["="] or function:
                    variables.add(t.text)
    for line in lines:
        operator_slips(line, found, strings_join=False)
        for t in line:
            if t.text in ("eq", "ne"):
                found("cmp", t.start, t.end, "ne" if t.text == "eq" else "eq")
        for statement in gnuplot_statements(line):
            first = statement[0].text
            if first == "if" and len(statement) > 1 and statement[1].text == "(":
                close = matching(statement, 1, "(", ")")
                found("condition", statement[1].start, statement[close].end,
                      "(!" + text[statement[1].start : statement[close].end] + ")")
            if first in GP_COMMANDS:
                depth = 0
                for k, t in enumerate(statement[1:], 1):
                    depth += {"(": 1, "[": 1, ")": -1, "]": -1}.get(t.text, 0)
                    nxt = statement[k + 1].text if k + 1 < len(statement) else ""
                    if (depth == 0 and t.kind == "ident" and t.text not in variables and nxt != "("
                            and t.text not in ("for", "in")):
                        found("word", t.start, t.end, changed_word(t.text))
            if first not in ("if", "do", "else", "while"):
                s, e = whole_lines(text, statement[0].start, statement[-1].end)
                found("drop", s, e, "")


def gnuplot_statements(line):
    """A line's statements: split at { } and ; outside brackets."""
    out, current, depth = [], [], 0
    for t in line:
        if t.text in ("(", "["):
            depth += 1
        elif t.text in (")", "]"):
            depth -= 1
        if depth == 0 and t.text in ("{", "}", ";"):
            if current:
                out.append(current)
            current = []
            continue
        current.append(t)
    if current:
        out.append(current)
    return out


# --- packaging: Debian's files, the version resource, the manifest -----------

# Field names, key=value pairs, a changelog entry's package and distribution,
# a lintian override's package and tag.
DEBIAN_WORDS = [r"^([A-Za-z][\w-]*):", r"\b(\w+)=(\w+)", r"^(\S+) \(\S+\) (\w+);",
                r"^([\w-]+): ([\w-]+)"]


def debian_slips(text, found, path):
    licence = False
    for m in re.finditer(r"[^\n]*\n?", text):
        line, s = m.group(0), m.start()
        body = line.rstrip("\n")
        if not body.strip() or body.lstrip().startswith("#"):
            continue
        if path.endswith("copyright"):
            if body.startswith("License:"):
                licence = True
            if licence and body.startswith(" "):
                continue  # the licence's text
        number_slips(text, s, s + len(body), found)
        option_slips(text, s, s + len(body), found)
        for pattern in DEBIAN_WORDS:
            for w in re.finditer(pattern, body):
                for g in range(1, w.re.groups + 1):
                    if w.group(g):
                        found("word", s + w.start(g), s + w.end(g), changed_word(w.group(g)))
        found("drop", s, m.end(), "")


def rc_slips(text, found):
    toks = cpp_tokens(text)
    operator_slips([t for t in toks if t.kind in ("number", "string")], found)
    structure = {"BEGIN", "END", "BLOCK", "VALUE", "VS_VERSION_INFO", "VERSIONINFO"}
    for t in toks:
        if t.kind == "ident" and re.fullmatch(r"[A-Z][A-Z0-9_]+", t.text) and t.text not in structure:
            found("word", t.start, t.end, changed_word(t.text))
    for m in re.finditer(r"@([A-Z_]+)@", text):
        found("word", m.start(1), m.end(1), changed_word(m.group(1)))
    code = {text.count("\n", 0, t.start) for t in toks}
    for m in re.finditer(r"[^\n]*\n?", text):
        body = m.group(0).strip()
        n = text.count("\n", 0, m.start())
        structure_line = body in ("BEGIN", "END") or body.startswith(("BLOCK", "VS_VERSION_INFO"))
        if n in code and body and not structure_line:
            found("drop", m.start(), m.end(), "")


def xml_slips(text, found):
    comments = [(m.start(), m.end()) for m in re.finditer(r"<!--.*?-->|<\?.*?\?>", text, re.S)]

    def outside(p):
        return not any(s <= p < e for s, e in comments)

    for m in re.finditer(r'(\w+)="([^"]*)"', text):
        if not outside(m.start()) or m.group(1) == "xmlns":
            continue
        vs, ve = m.start(2), m.end(2)
        if NUMBER.fullmatch(m.group(2)):
            number_slips(text, vs, ve, found)
        else:
            change = longest_word_change(m.group(2))
            if change:
                found("text", vs + change[0], vs + change[1], change[2])
    for m in re.finditer(r"^[ \t]*<\w[^>]*/>[ \t]*\n", text, re.M):
        if outside(m.start()):
            found("drop", m.start(), m.end(), "")


# --- the texts users read -----------------------------------------------------

SHELL_COMMAND = re.compile(r"(?:^|&&|\|\||;|\|)\s*(?:\$\s+)?(?:sudo\s+)?([A-Za-z][\w.-]*)")


def text_slips(text, found, path):
    markdown = path.endswith(".md")
    man = path.endswith(".1")
    fence = None
    for m in re.finditer(r"[^\n]*\n?", text):
        line, s = m.group(0), m.start()
        body = line.rstrip("\n")
        if not body.strip():
            continue
        if markdown and body.lstrip().startswith("```"):
            fence = None if fence is not None else body.strip()[3:]
            continue
        if man and (body.startswith('.\\"') or body.startswith("'\\\"")):
            continue  # a comment
        if markdown and fence is None and body.lstrip().startswith("<!--"):
            continue
        skip = [(x.start(), x.end()) for x in re.finditer(r"\]\([^)]*\)|<!--.*?-->", body)]
        if markdown and fence is None:
            marker = re.match(r"\s*\d+\.\s", body)
            if marker:
                skip.append((0, marker.end()))
        for x in NUMBER.finditer(body):
            if not any(a <= x.start() < b for a, b in skip):
                for new in moved_numbers(x.group(0)):
                    found("number", s + x.start(), s + x.end(), new)
        for x in OPTION.finditer(body):
            if not any(a <= x.start() < b for a, b in skip):
                new = changed_word(x.group(2))
                if new:
                    found("option", s + x.start(2), s + x.end(2), new)
        if markdown:
            shell = fence in ("sh", "console", "bash", "shell")
            if shell:
                spans = [(0, len(body))]
            elif fence is None:  # a command in running text: `cmake --build build`
                spans = [(x.start(1), x.end(1)) for x in re.finditer(r"`([^`]+ [^`]+)`", body)]
            else:
                spans = []
            for a, b in spans:
                for x in SHELL_COMMAND.finditer(body[a:b]):
                    if shell or x.start(1) == 0:
                        found("word", s + a + x.start(1), s + a + x.end(1), changed_word(x.group(1)))
            if shell and not body.lstrip().startswith("#"):
                found("drop", s, m.end(), "")


# --- the whole tree -----------------------------------------------------------

def slips_of_text(path, text):
    """Every slip of one file, in the order of the file, with ids."""
    kind = kind_of(path)
    raw = []

    def found(rule, start, end, new):
        if new is None or text[start:end] == new:
            return
        raw.append((start, end, new, rule))

    if kind == "cpp":
        cpp_slips(text, found)
    elif kind == "cmake":
        cmake_slips(text, found)
    elif kind == "gnuplot":
        gnuplot_slips(text, found)
    elif kind == "packaging":
        if path.endswith(".rc.in"):
            rc_slips(text, found)
        elif path.endswith(".manifest"):
            xml_slips(text, found)
        else:
            debian_slips(text, found, path)
    elif kind == "text":
        text_slips(text, found, path)
    else:
        return []

    slips, seen, counts = [], set(), {}
    for start, end, new, rule in sorted(set(raw), key=lambda r: (r[0], r[1], r[3], r[2])):
        ls = text.rfind("\n", 0, start) + 1
        le = text.find("\n", max(end - 1, start))
        le = len(text) if le < 0 else le
        before = text[ls:le]
        mutated = text[:start] + new + text[end:]
        after = mutated[ls : max(ls, le + len(new) - (end - start))]
        if normalised(before) == normalised(after) or (ls, le, after) in seen:
            continue  # no change once blanks are set aside, or the same slip by two rules
        seen.add((ls, le, after))
        key = (rule, normalised(before), normalised(after))
        counts[key] = counts.get(key, 0) + 1
        digest = hashlib.sha1("\0".join([path, *key, str(counts[key])]).encode()).hexdigest()[:10]
        slips.append(Slip(path, rule, start, end, new, text.count("\n", 0, start) + 1, before, after,
                          digest, kind, suites_of(path)))
    return slips


def tree_files(root):
    root = pathlib.Path(root)
    files = []
    for path in sorted(p for p in root.rglob("*") if p.is_file()):
        rel = path.relative_to(root).as_posix()
        if rel.split("/")[0].startswith(("build", ".")):
            continue
        if kind_of(rel):
            files.append(rel)
    return files


def slips_of_tree(root, files=None, rules=None):
    root = pathlib.Path(root)
    out = []
    for rel in tree_files(root):
        if files and not any(fnmatch.fnmatchcase(rel, f) for f in files):
            continue
        for slip in slips_of_text(rel, (root / rel).read_text(encoding="utf-8")):
            if not rules or slip.rule in rules:
                out.append(slip)
    return out


def sample(slips, n, draw=1):
    """n slips drawn at random (the same n for the same draw), in turn from
    each kind of file so that every kind has its share; in the order of the
    tree."""
    if n is None or n >= len(slips):
        return list(slips)
    rng = random.Random(draw)
    by_kind = {}
    for s in slips:
        by_kind.setdefault(s.kind, []).append(s)
    pools = []
    for kind in sorted(by_kind):
        pool = list(by_kind[kind])
        rng.shuffle(pool)
        pools.append(pool)
    chosen = []
    while len(chosen) < n:
        for pool in pools:
            if pool and len(chosen) < n:
                chosen.append(pool.pop())
    order = {id(s): k for k, s in enumerate(slips)}
    return sorted(chosen, key=lambda s: order[id(s)])
