#!/usr/bin/env python3
"""Times tavrin.dispersion per curve on the solver benchmark's models (the same models as
bench/solver_bench.cpp: 15 and 50 layers, Vs rising linearly from 120 to 600 m/s, 30 frequencies
from 5 to 50 Hz), so that the module's cost can be set beside the C++ benchmark and beside any
other dispersion code a user would call from Python.

    PYTHONPATH=build/python python3 bench/python_dispersion.py [--repeat N]
"""
import argparse
import time

import numpy as np

import tavrin


def gradient(n, depth_m):
    vs = 120.0 + (600.0 - 120.0) * np.arange(n) / (n - 1)
    thickness = np.full(n, depth_m / (n - 1))
    thickness[-1] = 0.0
    vp = tavrin.default_vp(vs)
    return thickness, vs, vp, tavrin.default_density(vp)


def per_curve_us(model, frequencies, modes, repeat, **options):
    tavrin.dispersion(*model, frequencies, modes=modes, **options)  # warm-up
    best = float('inf')
    for _ in range(5):
        start = time.perf_counter()
        for _ in range(repeat):
            tavrin.dispersion(*model, frequencies, modes=modes, **options)
        best = min(best, (time.perf_counter() - start) / repeat)
    return best * 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--repeat', type=int, default=200, help='curves per timing (default 200)')
    args = parser.parse_args()
    f = np.linspace(5.0, 50.0, 30)
    print(f'tavrin {tavrin.__version__}: microseconds per curve (best of 5 x {args.repeat})')
    print(f'{"model":<24}{"modes":>6}{"fast":>12}{"reference":>12}')
    for name, model in (('gradient 15 layers', gradient(15, 30.0)), ('gradient 50 layers', gradient(50, 50.0))):
        for modes in (1, 4):
            fast = per_curve_us(model, f, modes, args.repeat)
            ref = per_curve_us(model, f, modes, max(1, args.repeat // 10), reference_scan=True)
            print(f'{name:<24}{modes:>6}{fast:>12.1f}{ref:>12.1f}')


if __name__ == '__main__':
    main()
