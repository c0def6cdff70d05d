"""The rod's run as a NumPy user would write it: the same grid, the same
explicit steps and the same Zapis.txt, byte for byte, each row appended by
opening and closing the file."""

import numpy as np


def main():
    k, c = 1.0, 1.0
    T1, T2 = 500.0, 1000.0
    L, H, J = 100.0, 5.0, 1.0
    N = int(L / H)
    F = (k * J) / ((c * H) * H)

    u = np.full(N, T1)
    u[-1] = T2

    open("Zapis.txt", "w").close()

    def zapis(layer):
        with open("Zapis.txt", "a") as fout:
            fout.write("".join("%g        " % v for v in layer) + "\n")

    t = 0
    while t < J * 100:
        nxt = u.copy()
        nxt[1:-1] = ((u[:-2] - 2 * u[1:-1]) + u[2:]) * F + u[1:-1]
        zapis(u)
        u = nxt
        t = int(t + J)
    zapis(u)


if __name__ == "__main__":
    main()
