"""rodheat_verify against files that NumPy, pandas and C write here and now:
the README's own calls from "Check your own solver", for the layers of a
right solver of this script's own and of one with a slip, and the example
output the README shows, line for line; then more of the writers people use.

  python3 writers.py VERIFY README
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy
import pandas

verify, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
failures = []


def layers(F=0.04, nodes=20, steps=100):
    """The explicit scheme for the rod: the starting layer, then one layer a step."""
    v = numpy.array([500.0] * (nodes - 1) + [1000.0])
    u = [v.copy()]
    for _ in range(steps):
        v[1:-1] = v[1:-1] + F * (v[:-2] - 2 * v[1:-1] + v[2:])
        u.append(v.copy())
    return numpy.array(u)


def check(what, write, u, status, err=None, cause=None):
    """Writes u as write does, in a folder of its own, and runs the checker on it."""
    with tempfile.TemporaryDirectory() as folder:
        file = write(u, folder)
        run = subprocess.run([verify, os.path.basename(file)], cwd=folder, capture_output=True,
                             text=True)
    said = f"{what}: status {run.returncode}\n{run.stdout}{run.stderr}"
    if run.returncode != status:
        failures.append(said)
    elif status == 0 and "Every value of the 101 rows lies within half a unit" not in run.stdout:
        failures.append(said)
    elif err is not None and run.stderr != err:
        failures.append(f"{what}: not the README's lines:\n{run.stderr}")
    elif cause is not None and f"likely cause: {cause}" not in run.stderr:
        failures.append(f"{what}: not the cause '{cause}':\n{run.stderr}")
    else:
        print(f"{what}: status {run.returncode}, {(run.stderr or run.stdout).splitlines()[-1]}")


# The README's section, its calls for NumPy and pandas and its example.
text = open(readme, encoding="utf-8").read()
section = text[text.index("## Check your own solver"):]
section = section[:section.index("\n## ", 1)]
calls = dict(re.findall(r"^\| (NumPy|pandas) \| `([^`]+)` \|$", section, re.M))
example = re.search(r"```text\n(.*?)```", section, re.S).group(1)
if set(calls) != {"NumPy", "pandas"}:
    sys.exit(f"FAIL: the README's section gives no call for NumPy and pandas: {calls}")


def readme_call(tool):
    call = calls[tool]
    name = re.search(r'"([^"]+)"', call).group(1)

    def write(u, folder):
        cwd = os.getcwd()
        os.chdir(folder)
        try:
            exec(call, {"numpy": numpy, "pandas": pandas, "u": u})
        finally:
            os.chdir(cwd)
        return os.path.join(folder, name)
    return write


def call(f):
    def write(u, folder):
        return f(u, os.path.join(folder, "layers"))
    return write


c_calls = re.search(r"^\| C \| `([^`]+)` for each node, `([^`]+)` after each layer \|$", section, re.M)
if not c_calls:
    sys.exit("FAIL: the README's section gives no C calls for each node and each layer")


def readme_c_calls(u, folder):
    """A C program of the README's two calls, u[j][i] the layers as this
    script made them, compiled and run in the folder."""
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if compiler is None:
        sys.exit("FAIL: no C compiler for the README's C calls")
    rows = ",\n".join("{" + ", ".join(f"{v!r}" for v in layer) + "}" for layer in u)
    source = os.path.join(folder, "writer.c")
    with open(source, "w") as c:
        c.write(f"""#include <stdio.h>
static const double u[{len(u)}][{len(u[0])}] = {{{rows}}};
int main(void) {{
    FILE *f = fopen("layers.txt", "w");
    for (int j = 0; j < {len(u)}; ++j) {{
        for (int i = 0; i < {len(u[0])}; ++i)
            {c_calls.group(1)};
        {c_calls.group(2)};
    }}
    return fclose(f) != 0;
}}
""")
    subprocess.run([compiler, "-std=c99", "-Werror=implicit-function-declaration", "-o",
                    os.path.join(folder, "writer"), source], check=True)
    subprocess.run([os.path.join(folder, "writer")], cwd=folder, check=True)
    return os.path.join(folder, "layers.txt")


right, F005 = layers(), layers(F=0.05)
for tool in calls:
    check(f"the README's {tool} call", readme_call(tool), right, 0)
check("the README's C calls", readme_c_calls, right, 0)
check("the README's NumPy call, F = 0.05", readme_call("NumPy"), F005, 1, err=example)

cases = [
    ("numpy.savetxt, tabs", lambda u, f: numpy.savetxt(f, u, delimiter="\t") or f, right, 0, None),
    ("numpy.savetxt, commas", lambda u, f: numpy.savetxt(f, u, delimiter=",") or f, right, 0, None),
    ("numpy.savetxt, %g", lambda u, f: numpy.savetxt(f, u, fmt="%g") or f, right, 0, None),
    ("numpy.savetxt, %.2f", lambda u, f: numpy.savetxt(f, u, fmt="%.2f") or f, right, 1,
     "its values keep fewer than six significant digits"),
    ("numpy.savetxt, the array turned", lambda u, f: numpy.savetxt(f, u.T) or f, right, 1,
     "nodes and layers swapped"),
    ("numpy.savetxt, a run of 21 nodes", lambda u, f: numpy.savetxt(f, u) or f,
     layers(nodes=21), 1, "a node at x = L as well"),
    ("numpy.savetxt, from the first step on", lambda u, f: numpy.savetxt(f, u[1:]) or f,
     right, 1, "the starting layer is left out"),
    ("pandas to_csv, with its index", lambda u, f: pandas.DataFrame(u).to_csv(f) or f, right, 1,
     "the first column numbers the rows, from 0"),
    ("pandas to_csv, semicolons and decimal commas", lambda u, f: pandas.DataFrame(u).to_csv(
        f, sep=";", decimal=",", index=False) or f, right, 0, None),
    ("pandas to_csv, a byte-order mark and \\r\\n", lambda u, f: pandas.DataFrame(u).to_csv(
        f, index=False, encoding="utf-8-sig", lineterminator="\r\n") or f, right, 0, None),
    ("pandas to_csv, the nodes' places as names", lambda u, f: pandas.DataFrame(
        u, columns=[5 * i for i in range(20)]).to_csv(f, index=False) or f, right, 0, None),
    ("pandas to_csv, two runs appended", lambda u, f: (
        pandas.DataFrame(u).to_csv(f, index=False, header=False),
        pandas.DataFrame(u).to_csv(f, index=False, header=False, mode="a")) and f, right, 1,
     "two runs' rows in one file"),
]
for what, write, u, status, cause in cases:
    check(what, call(write), u, status, cause=cause)

if failures:
    print("FAIL:\n" + "\n".join(failures))
    sys.exit(1)
print("every writer's file has the answer it should")
