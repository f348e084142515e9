#!/usr/bin/python3
# Writes the second opinion the raw-stack corrections and the rotation
# registration are held against (rotation_reference/):
#   raw.bin       a raw stack of 128 x 128 slices, stored values (0 white):
#                 the flat field, 7 rotations from 0 to 180 degrees, 2 tilts
#   camera.txt    the camera table that undoes the camera's response
#   expected.bin  the 7 rotations as the corrections must leave them: the
#                 flat series I = a + b sin^2(theta - phi) scaled to the mean
#                 level of the flat field, before registration
#   shifts.txt    per rotation: the true move back onto the first rotation and
#                 the one scikit-image's phase_cross_correlation measures on
#                 the edges of the two images
import os

import numpy as np
from skimage.filters import sobel
from skimage.registration import phase_cross_correlation

N = 128
ROT = 7
rng = np.random.RandomState(79)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rotation_reference")
os.makedirs(out, exist_ok=True)

# Per-pixel amplitudes and directions of cells of 6 pixels, on a canvas with
# room for the shifts.
P = N + 32
cells = P // 6 + 1
a = np.kron(rng.uniform(30, 150, (cells, cells)), np.ones((6, 6)))[:P, :P]
b = np.kron(rng.uniform(20, 50, (cells, cells)), np.ones((6, 6)))[:P, :P]
phi = np.kron(rng.uniform(0, np.pi, (cells, cells)), np.ones((6, 6)))[:P, :P]
shifts = [(0, 0), (1, 0), (2, 1), (2, 2), (3, 2), (3, 3), (4, 3)]  # (dx, dy) of each rotation's content

yy, xx = np.mgrid[0:N, 0:N]
light = 0.75 + 0.25 * np.exp(-((xx - 70.0) ** 2 + (yy - 50.0) ** 2) / (2 * 60.0 ** 2))
flat_level = 230.0


def camera(v):  # the camera's response to linear grey values
    return 255.0 * (np.clip(v, 0, 255) / 255.0) ** 0.8


def halfaway(v):
    return np.sign(v) * np.floor(np.abs(v) + 0.5)


def recorded(linear):
    noisy = linear + rng.normal(0, 1.0, linear.shape)
    return np.clip(halfaway(camera(noisy)), 0, 255)


true = []
slices = [255 - recorded(flat_level * light)]
for k in range(ROT):
    theta = np.pi * k / (ROT - 1)
    dx, dy = shifts[k]
    window = (slice(16 - dy, 16 - dy + N), slice(16 - dx, 16 - dx + N))  # content moved by (dx, dy)
    t = a[window] + b[window] * np.sin(theta - phi[window]) ** 2
    true.append(t)
    slices.append(255 - recorded(t * light))
for k in range(2):
    slices.append(255 - recorded(true[0] * light * (0.9 + 0.1 * k)))
np.stack(slices).astype(np.uint8).tofile(os.path.join(out, "raw.bin"))

with open(os.path.join(out, "camera.txt"), "w") as f:
    f.write("Camera response table\n")
    for g in range(256):
        f.write("%d\t%d\n" % (g, int(halfaway(255.0 * (g / 255.0) ** (1 / 0.8)))))

mean_level = flat_level * light.mean()  # M, the flat field's mean grey value
expected = [255 - np.clip(halfaway(t * mean_level / flat_level), 1, 254) for t in true]
np.stack(expected).astype(np.uint8).tofile(os.path.join(out, "expected.bin"))

with open(os.path.join(out, "shifts.txt"), "w") as f:
    f.write("# rotation  true-dx true-dy  peer-dx peer-dy\n")
    # Both measure on edge images: the rotations differ in contrast, not in their edges.
    ref = sobel(true[0])
    for k in range(1, ROT):
        found, _, _ = phase_cross_correlation(ref, sobel(true[k]))
        f.write("%d %d %d %d %d\n" % (k + 1, -shifts[k][0], -shifts[k][1], int(round(found[1])), int(round(found[0]))))
