#!/usr/bin/env python3
"""Times a command against a reference command in the same run.

    compare.py [--runs N] [--setup CMD] NAME 'COMMAND' 'REFERENCE'

The two run in turn (A B A B ...) after one warm-up each, through /bin/sh;
--setup runs before every single run (for example to restore a file). Prints
the median wall time of each, the median of the pair-by-pair ratios, and the
peak resident memory of each command's process tree."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(command):
    # GNU time reports the peak memory of the command itself, not of the
    # Python process that forked it.
    with tempfile.NamedTemporaryFile("r") as memory:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", memory.name, "/bin/sh", "-c", command],
                                stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit(f"failed: {command}")
        return elapsed, int(memory.read().split()[-1])  # KiB


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--setup", default=None)
    parser.add_argument("name")
    parser.add_argument("command")
    parser.add_argument("reference")
    args = parser.parse_args()

    a_times, b_times, ratios, a_mem, b_mem = [], [], [], [], []
    for i in range(args.runs + 1):
        if args.setup:
            subprocess.run(["/bin/sh", "-c", args.setup], check=True)
        a, am = run(args.command)
        if args.setup:
            subprocess.run(["/bin/sh", "-c", args.setup], check=True)
        b, bm = run(args.reference)
        if i == 0:
            continue  # warm-up
        a_times.append(a), b_times.append(b), ratios.append(a / b), a_mem.append(am), b_mem.append(bm)

    print(f"{args.name}: command {statistics.median(a_times):.3f}s, reference {statistics.median(b_times):.3f}s, "
          f"ratio {statistics.median(ratios):.2f} (min {min(ratios):.2f}, max {max(ratios):.2f}); "
          f"peak memory {max(a_mem) / 1024:.1f} MiB vs {max(b_mem) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
