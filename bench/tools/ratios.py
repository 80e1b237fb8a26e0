#!/usr/bin/env python3
"""Runs the benchmarks that measure against a floor and prints their ratio
counters side by side: median and range over several runs of each program,
beside the limit where the benchmark reports one."""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

# Program, then the benchmark filter (empty: all of its benchmarks).
PROGRAMS = [
    ("bench_editor_open", ""),
    ("bench_startup", ""),
    ("bench_library_import", ""),
    ("bench_library_duplicate", ""),
    ("bench_library_listing", ""),
    ("bench_measure_render", ""),
    ("bench_glyph_atlas", "AgainstFloor|AgainstStroker"),
    ("bench_gl_thumbnails", ""),
    ("bench_bluetooth_matching", ""),
    ("bench_sync_entity_tree", ""),
    ("bench_sync_plan", ""),
    ("bench_table_export", ""),
    ("bench_pdf_report", ""),
    ("bench_report_memory", ""),
    ("bench_xlsx_export", ""),
    ("bench_audio_note_blocks", ""),
]
LIMIT_NAMES = ("limit", "ratio_limit")
RATIO_NAME = re.compile(r"(^|_)ratio($|_)")


def run_once(path, flt, timeout):
    # The results go to a file of their own: some programs print traces on
    # their standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        args = [path, "--benchmark_out_format=json", "--benchmark_out=" + out.name]
        if flt:
            args.append("--benchmark_filter=" + flt)
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise RuntimeError(done.stderr.strip()[-400:] or "exit %d" % done.returncode)
        with open(out.name) as f:
            return json.load(f)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build_dir", help="a Release build with VINDRAL_BENCH=ON")
    parser.add_argument("--runs", type=int, default=3, help="runs of each program (default 3)")
    parser.add_argument("--only", default="", help="comma-separated program names to run")
    parser.add_argument("--timeout", type=int, default=1800, help="seconds per run of one program")
    opts = parser.parse_args()
    only = {p for p in opts.only.split(",") if p}
    rows = []  # (program, benchmark, counter, values, limit)
    for program, flt in PROGRAMS:
        if only and program not in only:
            continue
        path = os.path.join(opts.build_dir, "bench", program)
        if not os.access(path, os.X_OK):
            rows.append((program, "-", "not built", [], None))
            continue
        seen = {}
        failed = None
        for _ in range(opts.runs):
            try:
                report = run_once(path, flt, opts.timeout)
            except (RuntimeError, subprocess.TimeoutExpired, json.JSONDecodeError) as e:
                failed = str(e).splitlines()[-1] if str(e) else type(e).__name__
                break
            for b in report.get("benchmarks", []):
                if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                    continue
                name = b.get("run_name", b["name"])
                limit = next((b[k] for k in LIMIT_NAMES if k in b), None)
                for key, value in b.items():
                    if RATIO_NAME.search(key) and key not in LIMIT_NAMES and isinstance(value, (int, float)):
                        entry = seen.setdefault((name, key), [[], limit])
                        entry[0].append(float(value))
        if failed and not seen:
            rows.append((program, "-", "failed: " + failed, [], None))
        for (name, key), (values, limit) in seen.items():
            rows.append((program, name, key, values, limit))
    width = max([len(r[1]) for r in rows] + [9])
    print("%-24s %-*s %-20s %8s %17s %6s %s" % ("program", width, "benchmark", "counter", "median", "range", "limit", "n"))
    for program, name, key, values, limit in rows:
        if not values:
            print("%-24s %-*s %s" % (program, width, name, key))
            continue
        rng = "%.3f-%.3f" % (min(values), max(values))
        lim = "%.2f" % limit if limit is not None else ""
        print("%-24s %-*s %-20s %8.3f %17s %6s %d"
              % (program, width, name, key, statistics.median(values), rng, lim, len(values)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
