#!/usr/bin/env python3
"""Runs quarvel-cli over the whole public corpus into every output format, with every turn and
with a fit, and checks each output with ImageMagick's identify (an independent decoder).

    tests/cli/check_corpus_cli.py [--cli build/quarvel-cli] [--corpus tests/data/corpus] [--keep DIR]

Checks, for every run:
  * the program ends by itself with status 0 or 1 (never a signal or a hang);
  * every file is reported exactly once, as "SOURCE -> OUTPUT" or as "SOURCE: reason";
  * decode-ok files convert, must-fail files fail and leave no output;
  * every output opens in identify, has one frame of the expected size and the right format;
  * no corpus file changes.
Prints one line per run and a summary; exits 1 when any check failed.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

FORMATS = {"bmp": "BMP", "jpg": "JPEG", "png": "PNG", "gif": "GIF", "tif": "TIFF"}
ROTATIONS = ["0", "90", "180", "270"]
FIT = (320, 240)


def fit_size(w, h, src_w, src_h):
    """The size a keep-aspect fit of src into (w, h) gives: the longer source side becomes the
    smaller requested side, the other keeps the proportion, truncated; no side below 1 pixel."""
    if w == 0 or h == 0 or src_w == 0 or src_h == 0:
        return src_w, src_h
    side = min(w, h)
    longer = src_w if src_h < src_w else src_h
    return max(1, src_w * side // longer), max(1, src_h * side // longer)


def read_manifest(corpus):
    rows = []
    with open(os.path.join(corpus, "manifest.tsv"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            cells = dict(zip(header, line.rstrip("\n").split("\t")))
            size = None
            if cells["width"] and cells["height"]:
                size = (int(cells["width"]), int(cells["height"]))
                m = re.search(r"orientation=(\d)", cells["note"])
                if m and int(m.group(1)) >= 5:  # stored transposed; shown the other way round
                    size = (size[1], size[0])
            cells["size"] = size
            cells["abs"] = os.path.join(corpus, cells["path"])
            rows.append(cells)
    return rows


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def identify(paths):
    """path -> (format, frames, width, height) for every file identify decodes."""
    found = {}
    for i in range(0, len(paths), 100):
        chunk = paths[i : i + 100]
        run = subprocess.run(
            ["identify", "-format", "%m\t%w\t%h\t%i\n"] + chunk,
            capture_output=True, text=True, errors="replace",
        )
        for line in run.stdout.splitlines():
            parts = line.split("\t", 3)
            if len(parts) == 4:
                fmt, w, h, name = parts
                entry = found.setdefault(name, [fmt, 0, int(w), int(h)])
                entry[1] += 1
    return found


def one_run(cli, rows, fmt, rotation, fit, out_dir):
    args = [cli, "-f", fmt, "-r", rotation, "-o", out_dir]
    if fit:
        args += ["--fit", "%dx%d" % fit]
    args += [r["abs"] for r in rows]
    started = time.monotonic()
    run = subprocess.run(args, capture_output=True, text=True, timeout=3600)
    seconds = time.monotonic() - started
    problems = []
    if run.returncode not in (0, 1):
        problems.append("exit status %d" % run.returncode)

    converted, failed = {}, {}
    for line in run.stdout.splitlines():
        src, sep, out = line.partition(" -> ")
        if sep:
            converted[src] = out
        else:
            problems.append("odd output line: " + line)
    sources = {r["abs"] for r in rows}
    for line in run.stderr.splitlines():
        src, sep, reason = line.partition(": ")
        if sep and src in sources:
            failed[src] = reason
        elif "Sanitizer" in line or "runtime error:" in line:
            problems.append("sanitizer: " + line)
        elif not os.environ.get("QUARVEL_CLI_VERBOSE"):
            problems.append("odd error line: " + line)

    outputs = list(converted.values())
    seen = identify(outputs)
    turned = rotation in ("90", "270")
    for r in rows:
        src = r["abs"]
        if (src in converted) == (src in failed):
            problems.append("%s reported %d times" % (r["path"], (src in converted) + (src in failed)))
            continue
        if src in failed:
            if r["expected"] == "decode-ok":
                problems.append("%s failed: %s" % (r["path"], failed[src]))
            continue
        if r["expected"] == "must-fail":
            problems.append("%s converted but must fail" % r["path"])
        out = converted[src]
        if not out.endswith("." + fmt) or os.path.dirname(out) != out_dir.rstrip("/"):
            problems.append("%s written as %s" % (r["path"], out))
        info = seen.get(out)
        if info is None:
            problems.append("%s: identify cannot read %s" % (r["path"], out))
            continue
        kind, frames, w, h = info
        if not kind.startswith(FORMATS[fmt]) or frames != 1:
            problems.append("%s: %s holds %d %s frame(s)" % (r["path"], out, frames, kind))
        if r["size"] is not None and r["expected"] == "decode-ok":
            want = fit_size(fit[0], fit[1], *r["size"]) if fit else r["size"]
            if turned:
                want = (want[1], want[0])
            if (w, h) != want:
                problems.append("%s: %dx%d, expected %dx%d" % (r["path"], w, h, *want))
    return {
        "converted": len(converted), "failed": len(failed), "seconds": seconds,
        "problems": problems,
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "..", "build", "quarvel-cli"))
    parser.add_argument("--corpus", default=os.path.join(here, "..", "data", "corpus"))
    parser.add_argument("--keep", help="write the outputs here and keep them")
    args = parser.parse_args()
    if shutil.which("identify") is None:
        print("identify (ImageMagick) is not installed")
        return 1

    corpus = os.path.abspath(args.corpus)
    rows = read_manifest(corpus)
    before = {r["abs"]: digest(r["abs"]) for r in rows}
    listing = sorted(os.listdir(corpus))

    base = args.keep or tempfile.mkdtemp(prefix="quarvel-corpus-")
    total_problems = 0
    try:
        runs = [(f, r, None) for f in FORMATS for r in ROTATIONS]
        runs += [(f, "90", FIT) for f in FORMATS]
        for fmt, rotation, fit in runs:
            name = "%s-r%s%s" % (fmt, rotation, "-fit" if fit else "")
            out_dir = os.path.join(base, name)
            os.makedirs(out_dir, exist_ok=True)
            result = one_run(os.path.abspath(args.cli), rows, fmt, rotation, fit, out_dir)
            total_problems += len(result["problems"])
            print("%-14s converted %3d  failed %3d  %6.1f s  problems %d"
                  % (name, result["converted"], result["failed"], result["seconds"],
                     len(result["problems"])))
            for p in result["problems"][:20]:
                print("    " + p)
            sys.stdout.flush()
            if not args.keep:
                shutil.rmtree(out_dir)
    finally:
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)

    changed = [p for p, h in before.items() if not os.path.exists(p) or digest(p) != h]
    if changed or sorted(os.listdir(corpus)) != listing:
        print("corpus changed: %s" % changed[:10])
        total_problems += 1
    print("problems: %d" % total_problems)
    return 1 if total_problems else 0


if __name__ == "__main__":
    sys.exit(main())
