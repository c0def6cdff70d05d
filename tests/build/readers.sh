#!/usr/bin/env bash
# The README's recipe for NumPy and pandas (its first Python block, wherever
# it stands) reads the approved Zapis.txt, and the same file with Windows'
# line ends, as 101 rows of 20 values, each the file's own: every array and
# table it makes, one of NumPy and one of pandas at least.
#
#   env SOURCE=... APPROVED=... PYTHON=... bash readers.sh
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
recipe=$(awk '/^```python[ \t]*$/ && !done { inside = 1; next }
              inside && /^```/ { inside = 0; done = 1 }
              inside' "$SOURCE/README.md")
[ -n "$recipe" ] || { echo "FAIL: README.md has no Python block"; exit 1; }
printf '%s\n' "$recipe"

mkdir "$scratch/lf" "$scratch/crlf"
cp "$APPROVED/Zapis.txt" "$scratch/lf/"
sed 's/$/\r/' "$APPROVED/Zapis.txt" >"$scratch/crlf/Zapis.txt"
for ends in lf crlf; do
  # What the recipe read, whatever it names it, against the values as the
  # file writes them, split by hand: no reader of a library.
  (cd "$scratch/$ends" && "$PYTHON" -c "$recipe
import numpy as _numpy, pandas as _pandas
_read = {name: value for name, value in dict(globals()).items()
         if isinstance(value, (_numpy.ndarray, _pandas.DataFrame))}
assert any(isinstance(v, _numpy.ndarray) for v in _read.values()), 'the recipe reads nothing with NumPy'
assert any(isinstance(v, _pandas.DataFrame) for v in _read.values()), 'the recipe reads nothing with pandas'
_values = [[float(v) for v in line.split()] for line in open('Zapis.txt', newline='')]
assert len(_values) == 101 and all(len(row) == 20 for row in _values), 'the file is not 101 x 20'
for name, value in _read.items():
    value = _numpy.asarray(value)
    assert value.shape == (101, 20), (name, value.shape)
    assert (value == _values).all(), name + ' holds other values than the file'
print('$ends:', ', '.join(sorted(_read)), 'read as 101 x 20, the values of the file')") ||
    { echo "FAIL: the recipe with $ends line ends"; exit 1; }
done
