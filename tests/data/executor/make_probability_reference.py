#!/usr/bin/python3
# Writes probability_reference.csv: reference values of the engine's
# probability and queuing routines, computed once with scipy (Erlang and the
# finite-source queue by their closed forms). The tests read the CSV only.
import math
from scipy import stats, special

rows = []
def add(name, args, value):
    rows.append("%s,%s,%.17g" % (name, ",".join("%.17g" % a for a in args), value))

for x in [-8, -3.5, -1.96, -1, -0.25, 0, 0.3, 1, 1.6449, 2.5, 4, 6]:
    add("normal", [x], stats.norm.cdf(x))
for n in [1, 2, 3, 4, 5, 7, 10, 29, 100]:
    for x in [-3, -1.2, -0.4, 0, 0.7, 2.1, 4.5]:
        add("student", [x, n], stats.t.cdf(x, n))
for n in [1, 2, 3, 4, 7, 10, 25, 60]:
    for x in [0.3, 1, 2.5, 6, 11, 30, 55, 70]:
        add("chisquare", [n, x], stats.chi2.cdf(x, n))
for m in [1, 2, 3, 5, 8]:
    for n in [1, 2, 3, 4, 9, 20]:
        for x in [0.2, 0.9, 1.5, 3.7]:
            add("f", [m, n, x], stats.f.cdf(x, m, n))
for n, p in [(10, 0.3), (25, 0.5), (40, 0.05), (200, 0.7), (7, 0.9)]:
    for x in sorted(set([0, 1, int(n * p) - 1, int(n * p), int(n * p) + 2, n - 1])):
        if 0 <= x < n:
            add("binomial", [n, p, x], stats.binom.cdf(x, n, p))
for N, K, n in [(50, 10, 8), (100, 40, 30), (20, 7, 12), (500, 120, 60)]:
    lo = max(0, n - (N - K))
    for x in sorted(set([lo, lo + 1, n * K // N - 1, n * K // N, n * K // N + 2, min(n, K) - 1])):
        if lo <= x < min(n, K):
            add("hypergeometric", [N, K, n, x], stats.hypergeom.cdf(x, N, K, n))
for lam in [0.5, 2, 7.3, 30, 120]:
    for x in sorted(set([0, 1, int(lam) - 2, int(lam), int(lam) + 3, int(2 * lam)])):
        if x >= 0:
            add("poisson", [lam, x], stats.poisson.cdf(x, lam))
            k = range(0, int(x) + 1)
            loss = lam - x + sum((x - i) * stats.poisson.pmf(i, lam) for i in k)
            add("poissonloss", [lam, x], max(0.0, loss))

def erlang_b(A, c):
    b = 1.0
    for k in range(1, c + 1):
        b = A * b / (k + A * b)
    return b
def erlang_c(A, c):
    b = erlang_b(A, c)
    return c * b / (c - A * (1 - b))
for A, c in [(1, 2), (2, 3), (5, 8), (10, 12), (0.5, 1), (3.5, 6)]:
    add("erlangloss", [A, c], erlang_b(A, c))
    add("erlangwait", [A, c], erlang_c(A, c))

def finite_source(c, N, A):
    # Machine-repair queue: p(k+1)/p(k) = A (1 - k/N) / min(k+1, c).
    p = [1.0]
    for k in range(0, N):
        p.append(p[-1] * A * (1 - k / N) / min(k + 1, c))
    s = sum(p)
    return sum(k * v for k, v in enumerate(p)) / s
for c, N, A in [(1, 5, 2), (2, 10, 3), (3, 20, 4.5), (5, 40, 6)]:
    add("finitesource", [c, N, A], finite_source(c, N, A))

for x in [0.5, 1.5, 3, 6.5, 10, 55.5, 1000]:
    add("loggamma", [x], special.gammaln(x))

with open("probability_reference.csv", "w") as f:
    f.write("\n".join(rows) + "\n")
