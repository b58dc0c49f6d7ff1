"""The yardstick of the record benchmark: pandas reading a rain record
(.csv, .csv.xz or .csv.gz), its rolling sums at the eleven default
durations and each calendar year's maxima, and nothing more (no storms, no
fit, no files written). Prints the number of maxima it found."""
import sys

import pandas as pd

durations = [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180]
record = pd.read_csv(sys.argv[1], parse_dates=["time"])
depth = record["depth_mm"].fillna(0.0)
step = int((record["time"].iloc[1] - record["time"].iloc[0]).total_seconds() // 60)
year = record["time"].dt.year
count = 0
for t in durations:
    # The window starting at each row: the sum of the k rows from it on.
    sums = depth.rolling(t // step).sum().shift(-(t // step - 1))
    count += len(sums.groupby(year).max())
print(count)
