#!/usr/bin/python3
# By hand, not in CI: the bacterial analyses' low-pass (BM_Bacterialowpass of
# bench_all) beside scipy's cosine transforms of the same sizes (a type-2
# transform forward and back of a float32 image, as the low-pass makes).
#   bench/lowpass_vs_scipy.py build/release/bench_all
# Prints per size the wall and CPU times of each and their ratios (scipy runs
# on one core; the low-pass spreads its lines over the cores, so on a busy
# machine its wall time is the less steady figure), and the CPU time per
# pixel of the low-pass against the 512 x 512 run's.
import json, os, subprocess, sys, tempfile, time

import numpy as np
import scipy.fft as fft

bench = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench_all"
with tempfile.TemporaryDirectory() as tmp:
    report = os.path.join(tmp, "lowpass.json")
    subprocess.run([bench, "--benchmark_filter=BM_Bacterialowpass/", "--benchmark_out=" + report,
                    "--benchmark_out_format=json", "--benchmark_repetitions=3",
                    "--benchmark_report_aggregates_only=true"], capture_output=True, check=True)
    with open(report) as f:
        results = json.load(f)["benchmarks"]
ours = {}
for b in results:
    if b.get("aggregate_name") != "median":
        continue
    w, h = (int(v) for v in b["run_name"].split("/")[1:3])
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    ours[(w, h)] = (b["real_time"] * scale, b["cpu_time"] * scale)


def scipy_ms(w, h, runs=7):
    a = np.random.default_rng(1).random((h, w), dtype=np.float32)
    wall = cpu = 1e9
    for _ in range(runs):
        t, c0 = time.perf_counter(), time.process_time()
        c = fft.dctn(a, type=2, workers=1)
        c[h // 8:, :] = 0
        fft.idctn(c, type=2, workers=1)
        wall = min(wall, time.perf_counter() - t)
        cpu = min(cpu, time.process_time() - c0)
    return wall * 1e3, cpu * 1e3


base = ours.get((512, 512))
print("%-11s %9s %9s %6s %9s %9s %6s %8s" % ("size", "wall ms", "scipy", "ratio", "CPU ms", "scipy", "ratio", "CPU/px"))
for (w, h), (wall, cpu) in sorted(ours.items(), key=lambda kv: kv[0][0] * kv[0][1]):
    sw, sc = scipy_ms(w, h)
    rel = (cpu / (w * h)) / (base[1] / (512 * 512)) if base else float("nan")
    print("%-11s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f %8.2f" % ("%dx%d" % (w, h), wall, sw, wall / sw, cpu, sc, cpu / sc, rel))
