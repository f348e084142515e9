#!/usr/bin/python3
# Writes the second opinion the per-pixel rotation fit is held against
# (fit_reference/):
#   rotations.bin  R rotation series of P pixels, uint8, series-major
#                  (pixel p's value at rotation k is byte k * P + p): grains
#                  of known c-axis azimuth, I = m - a cos(2(theta - theta_min)),
#                  a few with noise, one flat, and one whose minimum falls on
#                  rotation 0
#   expected.txt   per pixel: true azimuth, then numpy's azimuth, amplitude and
#                  deviation, fitted as the module does (np.polyfit of degree 2
#                  on the seven values around each extremum of the extended
#                  series), optical activity positive
import os

import numpy as np

R = 19
n = R - 1
step = 180 // n
rng = np.random.default_rng(7)
truth = [0.0, 12.0, 37.5, 44.0, 90.0, 123.3, 150.0, 179.0]
rows, true_az = [], []
for az in truth:
    for noisy in (False, True):
        tmin = (az + 45.0) % 180.0
        th = np.arange(R) * step
        m, a = 120.0, 50.0 + az / 4
        v = m - a * np.cos(np.radians(2 * (th - tmin)))
        if noisy:
            v = v + rng.normal(0, 2.0, R)
        rows.append(np.clip(np.round(v), 0, 255).astype(np.uint8))
        true_az.append(az)
rows.append(np.full(R, 77, np.uint8))  # flat: both fits flat
true_az.append(0.0)
P = len(rows)
data = np.stack(rows)  # P x R


def series(r):
    v = list(r[:n]) + [(int(r[0]) + int(r[n])) // 2] + list(r[1:n + 1])
    while len(v) < 2 * n + 4:
        v.append(v[len(v) - n])
    return np.array(v, dtype=float)


def fit(v, k):
    x = np.arange(k - 3, k + 4, dtype=float)
    y = v[k - 3:k + 4]
    a, b, c = np.polyfit(x, y, 2)
    if abs(a) < 1e-12:
        return 0.0, 0.0, float(np.sqrt(np.mean((y - (b * x + c)) ** 2)))
    rms = float(np.sqrt(np.mean((y - (a * x * x + b * x + c)) ** 2)))
    return -b / (2 * a), c - b * b / (4 * a), rms


out = []
for p in range(P):
    v = series(data[p])
    first = v[:n + 1]
    kmin, kmax = int(np.argmin(first)), int(np.argmax(first))
    kmin += n if kmin < 3 else 0
    kmax += n if kmax < 3 else 0
    xmin, ymin, rmin = fit(v, kmin)
    xmax, ymax, rmax = fit(v, kmax)
    tmin, tmax = step * xmin, step * xmax
    az = (tmin + tmax - 90) / 2 if xmax > xmin else (tmin + tmax + 90) / 2
    az -= 45
    if az < 0:
        az += 360
    if az > 180:
        az -= 180
    amp = min(max(ymax - ymin, 0), 255)
    out.append((true_az[p], az, amp, np.sqrt(rmax * rmin)))

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fit_reference")
os.makedirs(here, exist_ok=True)
data.T.copy().tofile(os.path.join(here, "rotations.bin"))
with open(os.path.join(here, "expected.txt"), "w") as f:
    f.write(f"{R} {P}\n")
    for t, az, amp, dev in out:
        f.write(f"{t:.4f} {az:.6f} {amp:.6f} {dev:.6f}\n")
