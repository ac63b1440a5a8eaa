#!/usr/bin/python3
"""Times quarvel-cli against the tools a user would pick instead, on the same photographs.

For each workload every tool converts the whole set into a fresh folder; the tools take turns
(A B C ... A B C ...) for several rounds. Printed per tool: median wall time, images per second,
peak resident memory, output bytes and, for lossy outputs, the mean PSNR against the source.
The last line is `worst-ratio: R`, quarvel's median over the fastest anchor's, worst workload.
With --baseline OTHER_CLI another build of quarvel-cli takes its turn in the same rounds ("quarvel
before"), so a change is timed against the code before it under the same conditions.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PILLOW_SCRIPT = r"""
import os, sys
from PIL import Image
mode, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
for f in files:
    name = os.path.splitext(os.path.basename(f))[0]
    im = Image.open(f)
    if mode == "png":
        im.save(os.path.join(out, name + ".png"), compress_level=6)
    elif mode == "fitjpg":
        im.draft("RGB", (600, 600))
        im = im.convert("RGB")
        im.thumbnail((600, 600), Image.LANCZOS)
        im.save(os.path.join(out, name + ".jpg"), quality=75, subsampling=2)
    elif mode == "jpg":
        im.convert("RGB").save(os.path.join(out, name + ".jpg"), quality=75, subsampling=2)
    elif mode == "tif":
        im.transpose(Image.ROTATE_270).save(os.path.join(out, name + ".tif"), compression="tiff_lzw")
    elif mode == "gif":
        # quantize() dithers only onto a given palette: pick the palette, then dither onto it.
        rgb = im.convert("RGB")
        rgb.quantize(palette=rgb.quantize(256), dither=Image.FLOYDSTEINBERG).save(
            os.path.join(out, name + ".gif"))
    elif mode == "bmp":
        im.convert("RGB").save(os.path.join(out, name + ".bmp"))
"""


def vips_pair(files, out, op):
    """Two vips processes, each walking one half of the set."""
    halves = [files[0::2], files[1::2]]
    scripts = []
    for half in halves:
        lines = []
        for f in half:
            name = os.path.splitext(os.path.basename(f))[0]
            lines.append(op(f, os.path.join(out, name)))
        scripts.append("; ".join(lines) if lines else "true")
    return ["bash", "-c", "(" + scripts[0] + ") & (" + scripts[1] + ") & wait"]


def gm(files, out, *opts):
    """gm mogrify puts the whole input path under -output-directory: run it beside the inputs."""
    folder = os.path.dirname(files[0])
    names = " ".join(q(os.path.basename(f)) for f in files)
    return ["bash", "-c", f"cd {q(folder)} && gm mogrify -output-directory {q(out)} "
            + " ".join(q(o) for o in opts) + " " + names]


def q(s):
    return "'" + s.replace("'", "'\\''") + "'"


def workloads(corpus, cli):
    jpg = sorted(os.path.join(corpus, "jpg", f) for f in os.listdir(os.path.join(corpus, "jpg")))
    jpg3 = sorted(os.path.join(corpus, "jpg3", f) for f in os.listdir(os.path.join(corpus, "jpg3")))
    png = sorted(os.path.join(corpus, "png", f) for f in os.listdir(os.path.join(corpus, "png")))
    pil = lambda mode, files: lambda out: ["/usr/bin/python3", "-c", PILLOW_SCRIPT, mode, out] + files

    return [
        ("W1 JPG->PNG full size", "png", jpg3, {
            "quarvel": lambda out: [cli, "-f", "png", "-o", out] + jpg3,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-format", "png"] + jpg3,
            "graphicsmagick": lambda out: gm(jpg3, out, "-format", "png"),
            "vips x2": lambda out: vips_pair(jpg3, out, lambda f, o: f"vips copy {q(f)} {q(o + '.png')}"),
            "pillow": pil("png", jpg3),
        }),
        # quarvel fits the longer side into the smaller of the two numbers (800x600 gives a
        # 4000x3000 photo 600x450), so the anchors fit into 600x600 to make the same pictures.
        ("W2 JPG->JPG fit 800x600", "jpg", jpg, {
            "quarvel": lambda out: [cli, "-f", "jpg", "--fit", "800x600", "-o", out] + jpg,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-resize", "600x600", "-quality", "75",
                                        "-sampling-factor", "4:2:0", "-format", "jpg"] + jpg,
            "graphicsmagick": lambda out: gm(jpg, out, "-resize", "600x600",
                                           "-quality", "75", "-sampling-factor", "2x2", "-format", "jpg"),
            "vipsthumbnail": lambda out: ["vipsthumbnail", "--size", "600x600", "-o",
                                          os.path.join(out, "%s.jpg[Q=75]")] + jpg,
            "vips x2": lambda out: vips_pair(jpg, out, lambda f, o:
                                             f"vips thumbnail {q(f)} {q(o + '.jpg[Q=75]')} 600 --height 600"),
            "pillow": pil("fitjpg", jpg),
        }),
        ("W3 PNG->JPG full size", "jpg", png, {
            "quarvel": lambda out: [cli, "-f", "jpg", "-o", out] + png,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-quality", "75", "-sampling-factor", "4:2:0",
                                        "-format", "jpg"] + png,
            "graphicsmagick": lambda out: gm(png, out, "-quality", "75",
                                           "-sampling-factor", "2x2", "-format", "jpg"),
            "vips x2": lambda out: vips_pair(png, out, lambda f, o: f"vips copy {q(f)} {q(o + '.jpg[Q=75]')}"),
            "pillow": pil("jpg", png),
        }),
        ("W4 JPG->TIFF rotated", "tif", jpg, {
            "quarvel": lambda out: [cli, "-f", "tif", "-r", "270", "-o", out] + jpg,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-rotate", "90", "-compress", "LZW",
                                        "-format", "tif"] + jpg,
            "graphicsmagick": lambda out: gm(jpg, out, "-rotate", "90",
                                           "-compress", "LZW", "-format", "tif"),
            "vips x2": lambda out: vips_pair(jpg, out, lambda f, o:
                                             f"vips rot {q(f)} {q(o + '.tif[compression=lzw]')} d90"),
            "pillow": pil("tif", jpg),
        }),
        ("W5 JPG->GIF full size", "gif", jpg3, {
            "quarvel": lambda out: [cli, "-f", "gif", "-o", out] + jpg3,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-colors", "256", "-dither", "FloydSteinberg",
                                        "-format", "gif"] + jpg3,
            "graphicsmagick": lambda out: gm(jpg3, out, "-colors", "256",
                                           "-dither", "-format", "gif"),
            "vips x2": lambda out: vips_pair(jpg3, out, lambda f, o: f"vips copy {q(f)} {q(o + '.gif')}"),
            "pillow": pil("gif", jpg3),
        }),
        ("W6 JPG->BMP full size", "bmp", jpg, {
            "quarvel": lambda out: [cli, "-f", "bmp", "-o", out] + jpg,
            "imagemagick": lambda out: ["mogrify", "-path", out, "-type", "TrueColor", "-define",
                                        "bmp:format=bmp3", "-format", "bmp"] + jpg,
            "graphicsmagick": lambda out: gm(jpg, out, "-type", "TrueColor",
                                           "-format", "bmp"),
            "vips x2": lambda out: vips_pair(jpg, out, lambda f, o: f"vips copy {q(f)} {q(o + '.bmp')}"),
            "pillow": pil("bmp", jpg),
        }),
        # AVIF and JPEG XL at the settings quarvel uses by default, given to the reference encoders
        # as they take them: libaom at speed 7, quantizer 22 (quality 65), 4:2:0, 8 bits; libjxl at
        # distance 2.5, effort 7. quarvel converts two pictures at once (two threads each for
        # libaom, the pool's threads for libjxl); the reference encoders run as two processes of
        # one thread. vips goes through libheif, which maps Q to the quantizer its own way.
        ("W7 JPG->AVIF full size", "avif", jpg3, {
            "quarvel": lambda out: [cli, "-f", "avif", "-o", out] + jpg3,
            "avifenc x2": lambda out: vips_pair(jpg3, out, lambda f, o:
                                                f"avifenc -j 1 -c aom -s 7 --min 22 --max 22 -y 420 "
                                                f"-d 8 {q(f)} {q(o + '.avif')} >/dev/null"),
            "vips x2": lambda out: vips_pair(jpg3, out, lambda f, o:
                                             f"vips copy {q(f)} {q(o + '.avif[Q=65,effort=2]')}"),
        }),
        ("W8 JPG->JXL from the pixels", "jxl", jpg3, {
            "quarvel": lambda out: [cli, "-f", "jxl", "--no-jxl-lossless-jpeg", "-o", out] + jpg3,
            "cjxl x2": lambda out: vips_pair(jpg3, out, lambda f, o:
                                             f"cjxl --num_threads=1 -d 2.5 -e 7 --lossless_jpeg=0 "
                                             f"{q(f)} {q(o + '.jxl')} >/dev/null 2>&1"),
        }),
        ("W9 JPG->JXL repacked without loss", "jxl", jpg3, {
            "quarvel": lambda out: [cli, "-f", "jxl", "-o", out] + jpg3,
            "cjxl x2": lambda out: vips_pair(jpg3, out, lambda f, o:
                                             f"cjxl --num_threads=1 -e 7 --lossless_jpeg=1 "
                                             f"{q(f)} {q(o + '.jxl')} >/dev/null 2>&1"),
        }),
    ]


def run(cmd):
    """Runs one command; returns (seconds, peak resident KiB of its process tree)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{cmd[0]} failed ({os.waitstatus_to_exitcode(status)}): {err.strip()[:400]}")
    return seconds, usage.ru_maxrss


def folder_bytes(path):
    return sum(os.path.getsize(os.path.join(path, f)) for f in os.listdir(path))


def psnr(source, output):
    """Mean PSNR of an output against its source, the source fitted to the output's size first."""
    size = subprocess.run(["identify", "-format", "%wx%h", output + "[0]"], capture_output=True,
                          text=True).stdout.strip()
    r = subprocess.run(["convert", source, "-auto-orient", "-resize", size + "!", "-depth", "8", "png:-"],
                       capture_output=True)
    r2 = subprocess.run(["compare", "-metric", "PSNR", "png:-", output + "[0]", "null:"], input=r.stdout,
                        capture_output=True)
    m = re.match(r"\s*([0-9.]+|inf)", r2.stderr.decode())
    return float(m.group(1)) if m and m.group(1) != "inf" else 99.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--corpus", default=os.environ.get("QUARVEL_BENCH_DIR", "/tmp/quarvel-bench"))
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "quarvel-cli"))
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--only", default="", help="comma-separated workload prefixes, e.g. W1,W2")
    ap.add_argument("--no-psnr", action="store_true")
    ap.add_argument("--baseline", default="", help="another quarvel-cli to time in the same rounds")
    args = ap.parse_args()

    if not os.path.isdir(os.path.join(args.corpus, "jpg")):
        sys.exit(f"no bench corpus in {args.corpus}: run bench/make-corpus.sh first")
    if not os.access(args.cli, os.X_OK):
        sys.exit(f"no quarvel-cli at {args.cli}: build the project first")

    worst = 0.0
    work = tempfile.mkdtemp(prefix="quarvel-compare-")
    try:
        for title, ext, files, tools in workloads(args.corpus, args.cli):
            if args.only and not any(title.startswith(p) for p in args.only.split(",")):
                continue
            if args.baseline:
                tools = {"quarvel": tools["quarvel"],
                         "quarvel before": [w for w in workloads(args.corpus, args.baseline)
                                            if w[0] == title][0][3]["quarvel"],
                         **{t: m for t, m in tools.items() if t != "quarvel"}}
            times = {t: [] for t in tools}
            peak = {t: 0 for t in tools}
            size = {}
            quality = {}
            for rnd in range(args.rounds):
                for tool, make in tools.items():
                    out = os.path.join(work, re.sub(r"\W", "_", tool))
                    shutil.rmtree(out, ignore_errors=True)
                    os.makedirs(out)
                    try:
                        secs, rss = run(make(out))
                    except (RuntimeError, FileNotFoundError) as e:
                        print(f"  {tool}: {e}", file=sys.stderr)
                        times[tool].append(float("nan"))
                        continue
                    times[tool].append(secs)
                    peak[tool] = max(peak[tool], rss)
                    if rnd == 0:
                        outs = sorted(os.listdir(out))
                        size[tool] = folder_bytes(out)
                        if len(outs) != len(files):
                            print(f"  {tool}: {len(outs)} outputs for {len(files)} files", file=sys.stderr)
                        if ext in ("jpg", "gif") and not args.no_psnr and len(outs) == len(files):
                            quality[tool] = statistics.mean(
                                psnr(s, os.path.join(out, o)) for s, o in zip(sorted(files), outs))
            print(f"{title} ({len(files)} images, {args.rounds} rounds)")
            med = {t: statistics.median(v) for t, v in times.items() if v and all(x == x for x in v)}
            for tool in tools:
                if tool not in med:
                    print(f"  {tool:15s} failed")
                    continue
                line = (f"  {tool:15s} {med[tool]:7.2f} s  {len(files) / med[tool]:6.2f} img/s  "
                        f"peak {peak[tool] / 1024:7.1f} MiB  out {size.get(tool, 0) / 1e6:8.2f} MB")
                if tool in quality:
                    line += f"  PSNR {quality[tool]:5.2f} dB"
                print(line)
            anchors = {t: m for t, m in med.items() if not t.startswith("quarvel")}
            if "quarvel" in med and "quarvel before" in med:
                print(f"  quarvel against the baseline: {med['quarvel'] / med['quarvel before']:.2f}")
            if "quarvel" in med and anchors:
                fastest = min(anchors, key=anchors.get)
                ratio = med["quarvel"] / anchors[fastest]
                smallest = min(size[t] for t in anchors if t in size)
                memory = (f"; memory {peak['quarvel'] / peak['imagemagick']:.2f} x imagemagick"
                          if peak.get("imagemagick") else "")
                print(f"  ratio {ratio:.2f} to {fastest}; size {size['quarvel'] / smallest:.2f} x smallest"
                      + memory)
                worst = max(worst, ratio)
            else:
                worst = float("inf")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"worst-ratio: {worst:.2f}")


if __name__ == "__main__":
    main()
