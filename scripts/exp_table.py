#!/usr/bin/env python3
"""Writes numeric/extended_exp_table.inc: the constants of the program's own
extended-precision exponential (numeric/extended_exp.cpp), computed to 60 digits
with Python's decimal module and rounded to the 64-bit significand of the
x87 extended format.

    python3 scripts/exp_table.py > numeric/extended_exp_table.inc
"""
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 80


def normalized(v):
    """A positive Fraction as m * 2**e with 1 <= m < 2."""
    e = 0
    while v >= 2:
        v /= 2
        e += 1
    while v < 1:
        v *= 2
        e -= 1
    return v, e


def split(value, bits=64):
    """value (Fraction) as a sum hi + lo of two numbers with `bits`-bit
    significands, each rounded to nearest (ties to even)."""
    def round_to(v):
        if v == 0:
            return Fraction(0)
        sign = -1 if v < 0 else 1
        m, e = normalized(abs(v))
        scaled = m * 2 ** (bits - 1)
        n = scaled.numerator // scaled.denominator
        rest = scaled - n
        if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
            n += 1
        return sign * Fraction(n) * Fraction(2) ** (e - bits + 1)
    hi = round_to(value)
    lo = round_to(value - hi)
    return hi, lo


def hexfloat(v):
    """A Fraction that fits 64 bits as a C hexadecimal floating literal."""
    if v == 0:
        return "0.0L"
    sign = "-" if v < 0 else ""
    m, e = normalized(abs(v))
    m *= 2 ** 63
    assert m.denominator == 1, v
    return "%s0x%016xp%+dL" % (sign, m.numerator, e - 63)


def exact(d):
    return Fraction(d)


def main():
    ln2 = Decimal(2).ln()
    # ln2/256 with its top bits only, so that N*L1 is exact for |N| < 2^23.
    step = exact(ln2 / 256)
    l1_bits = 64 - 24
    l1 = Fraction(int(step * 2 ** (l1_bits + 8)), 2 ** (l1_bits + 8))
    l2, _ = split(step - l1)

    print("// Written by scripts/exp_table.py; do not edit by hand.")
    print("// ln 2 / 256 as L1 + L2, L1 with its low bits clear so that N*L1 is exact.")
    print("constexpr long double kLn2By256Hi = %s;" % hexfloat(split(l1)[0]))
    print("constexpr long double kLn2By256Lo = %s;" % hexfloat(l2))
    print("constexpr long double k256ByLn2 = %s;" % hexfloat(split(exact(256 / ln2))[0]))
    print("// 2^(j/256) = kPow2[j][0] + kPow2[j][1], j = 0..255.")
    print("constexpr long double kPow2[256][2] = {")
    for j in range(256):
        v = exact((Decimal(j) / 256 * ln2).exp())
        hi, lo = split(v)
        print("    {%s, %s}," % (hexfloat(hi), hexfloat(lo)))
    print("};")


if __name__ == "__main__":
    main()
