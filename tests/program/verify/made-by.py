# NumPy 1.24.2 and pandas 1.5.3 (python3 made-by.py): a right explicit scheme
# for the rod, its 101 layers in the rows of u, written with tabs, and as a
# CSV for Windows: a byte-order mark, "\r\n", the columns' numbers first.
import numpy, pandas
v = numpy.array([500.0] * 19 + [1000.0])
u = []
for j in range(101):
    u.append(v.copy())
    v[1:-1] = v[1:-1] + 0.04 * (v[:-2] - 2 * v[1:-1] + v[2:])
u = numpy.array(u)
numpy.savetxt("numpy-savetxt-tab.txt", u, delimiter="\t", fmt="%.17g")
pandas.DataFrame(u).to_csv("pandas-to-csv-bom-crlf.csv", index=False, encoding="utf-8-sig", lineterminator="\r\n")
