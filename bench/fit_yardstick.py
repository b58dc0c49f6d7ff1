#!/usr/bin/env python3
# The yardstick of bench_fit: the single-return-period and overall forms
# fitted to the same table (rows of durations, mm/min) with scipy's
# curve_fit (Levenberg-Marquardt), as a script would do it.
import sys

import numpy as np
from scipy.optimize import curve_fit

data = np.genfromtxt(sys.argv[1], delimiter=',', names=True)
t = data['duration_min']
names = data.dtype.names[1:]
P = np.array([float(n[1:]) for n in names])
for name in names:
    curve_fit(lambda t, a, b, n: a / (t + b) ** n, t, data[name], p0=(20, 10, 0.7), maxfev=10000)
tt, PP = np.meshgrid(t, P, indexing='ij')
ii = np.column_stack([data[n] for n in names])
curve_fit(lambda x, a, b, c, n: a * (1 + c * np.log10(x[1])) / (x[0] + b) ** n,
          (tt.ravel(), PP.ravel()), ii.ravel(), p0=(20, 10, 1, 0.7), maxfev=10000)
