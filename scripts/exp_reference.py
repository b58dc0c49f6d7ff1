#!/usr/bin/env python3
"""Writes tests/numeric/extended_exp_reference.inc: arguments x (extended values)
and e^x rounded to the nearest extended value, from Python's decimal module
at 80 digits, for the test of the program's own exponential.

    python3 scripts/exp_reference.py > tests/numeric/extended_exp_reference.inc
"""
import random
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

sys.path.insert(0, __import__("os").path.dirname(__file__))
from exp_table import hexfloat, split  # noqa: E402

getcontext().prec = 80
rng = random.Random(20261221)


def extended(v):
    return split(Fraction(v))[0]


args = []
for low, high, count in [(-1, 1, 400), (-0.01, 0.01, 200), (-50, 50, 400), (-700, 700, 200),
                         (-11300, 11300, 200)]:
    args += [extended(rng.uniform(low, high)) for _ in range(count)]
# The exponents of a storm's power: n*ln(t/s + b).
for _ in range(600):
    n = rng.choice([0.5, 0.6, 0.65, 0.7, 0.75, 0.8, 1.2])
    base = rng.uniform(5, 1e6)
    args.append(extended(Fraction(n) * Fraction(Decimal(base).ln())))
args += [Fraction(0), extended(1e-30), extended(-1e-30), extended(Fraction(1, 1024))]

print("// Written by scripts/exp_reference.py; do not edit by hand.")
print("// {x, e^x rounded to the nearest extended value}")
print("constexpr long double kExpReference[][2] = {")
for x in args:
    d = Decimal(x.numerator) / Decimal(x.denominator)
    print("    {%s, %s}," % (hexfloat(x), hexfloat(extended(Fraction(d.exp())))))
print("};")
