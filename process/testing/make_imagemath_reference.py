#!/usr/bin/python3
# Writes imagemath_reference.txt: Image Math's results worked out with numpy
# on random pixel pairs, for the tests to hold the engines against.
#   8 op gain offset a b result     the 8-bit engine
#   R op gain offset a b result     the real engine (a and b are values)
import numpy as np

rng = np.random.RandomState(56)
a = rng.randint(0, 256, 48).astype(np.int64)
b = rng.randint(0, 256, 48).astype(np.int64)
b[:4] = 0  # quotients by zero


def halfaway(x):
    return np.sign(x) * np.floor(np.abs(x) + 0.5)


def eight(op, gain, offset):
    G = halfaway(np.float64(gain) * 10000).astype(np.int64)
    O = np.int64(halfaway(np.float64(offset)))
    scaled = gain != 1 or offset != 0
    v = {0: a + b, 1: a - b, 2: a * b, 4: a & b, 5: a | b, 6: a ^ b, 7: np.maximum(a, b), 8: np.minimum(a, b),
         9: a * b, 10: a}.get(op)
    if op == 3:
        with np.errstate(divide='ignore', invalid='ignore'):
            q = np.where(b == 0, 0, halfaway(gain * a / np.where(b == 0, 1, b))).astype(np.int64)
        r = q + O
    elif op in (0, 1, 2, 9) or scaled:
        n = v * G
        r = np.sign(n) * (np.abs(n) // 10000) + O  # integer division toward zero
    else:
        r = v
    return np.clip(r, 0, 255)


def real(op, gain, offset, x, y):
    with np.errstate(divide='ignore', invalid='ignore'):
        v = {0: (x + y) * gain, 1: (x - y) * gain, 2: x * y * gain, 3: np.where(y == 0, 0, x / np.where(y == 0, 1, y) * gain),
             7: np.maximum(x, y) * gain, 8: np.minimum(x, y) * gain, 9: x * y * gain, 10: x * gain}[op]
    return v + offset


with open(__file__.replace('make_imagemath_reference.py', 'imagemath_reference.txt'), 'w') as f:
    for op in range(11):
        for gain, offset in [(1, 0), (0.5, 0), (0.5, 128), (1 / 255, 0), (255, 0), (-1.25, 200), (5, 0), (12.5, -7)]:
            for x, y, r in zip(a, b, eight(op, gain, offset)):
                f.write('8 %d %.17g %.17g %d %d %d\n' % (op, gain, offset, x, y, r))
    xs = a.astype(np.float64) * 0.5 - 3
    ys = b.astype(np.float64) * -0.25 + 1
    for op in (0, 1, 2, 3, 7, 8, 9, 10):
        for gain, offset in [(1, 0), (2.5, -1), (-0.001, 1000)]:
            for x, y, r in zip(xs, ys, real(op, gain, offset, xs, ys)):
                f.write('R %d %.17g %.17g %.17g %.17g %.17g\n' % (op, gain, offset, x, y, r))
