#!/usr/bin/env python3
# Writes the pictures of the help page's resize modes (dist/help/images/mode-*.svg): the source
# picture on the left, what the mode makes of it on the right, drawn at one tenth of their pixels.
# Run it by hand when a picture changes; the SVG files are kept in the tree.
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")

# The picture: sky, a hill and a sun, 150 x 100 (1500 x 1000 pixels at one tenth).
# Plain attributes and xlink:href only, so that simple SVG renderers (SVG Tiny) draw them too.
PHOTO = """<g id="photo">
  <rect width="150" height="100" fill="#8ec5ef"/>
  <circle cx="112" cy="28" r="14" fill="#ffd23f"/>
  <path d="M0 100 L0 70 Q40 38 78 64 Q110 84 150 58 L150 100 Z" fill="#4f9d4a"/>
  <path d="M0 100 L0 86 Q60 70 150 90 L150 100 Z" fill="#3b7d37"/>
</g>"""

BOX = 'fill="none" stroke="#c0392b" stroke-width="1.5" stroke-dasharray="5,3"'
EDGE = 'fill="none" stroke="#555555" stroke-width="1"'
DIM = 'stroke="#c0392b" stroke-width="1.2"'
FADE = 'fill="#ffffff" fill-opacity="0.65"'

RIGHT = 230  # left edge of the result
TOP = 18


def picture(x, y, w, h):
    return (f'<use xlink:href="#photo" transform="translate({x} {y}) scale({w / 150:g} {h / 100:g})"/>'
            f'<rect {EDGE} x="{x}" y="{y}" width="{w}" height="{h}"/>')


def hdim(x, y, w, label):
    return (f'<line {DIM} x1="{x}" y1="{y}" x2="{x + w}" y2="{y}"/>'
            f'<line {DIM} x1="{x}" y1="{y - 4}" x2="{x}" y2="{y + 4}"/>'
            f'<line {DIM} x1="{x + w}" y1="{y - 4}" x2="{x + w}" y2="{y + 4}"/>'
            f'<text x="{x + w / 2}" y="{y - 4}" text-anchor="middle">{label}</text>')


def vdim(x, y, h, label):
    return (f'<line {DIM} x1="{x}" y1="{y}" x2="{x}" y2="{y + h}"/>'
            f'<line {DIM} x1="{x - 4}" y1="{y}" x2="{x + 4}" y2="{y}"/>'
            f'<line {DIM} x1="{x - 4}" y1="{y + h}" x2="{x + 4}" y2="{y + h}"/>'
            f'<text x="{x + 6}" y="{y + h / 2 + 4}">{label}</text>')


def box(x, y, w, h):
    return f'<rect {BOX} x="{x}" y="{y}" width="{w}" height="{h}"/>'


def svg(name, title, right, caption, width=460):
    body = f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{width}" height="150" viewBox="0 0 {width} 150">
<title>{title}</title>
<defs>{PHOTO}</defs>
<rect width="{width}" height="150" fill="#fbfbfb"/>
{picture(10, TOP, 150, 100)}
<g font-family="Tahoma, DejaVu Sans, sans-serif" font-size="11" fill="#222222">
<text x="85" y="136" text-anchor="middle">исходное 1500×1000</text>
<path d="M175 68 L210 68 M202 62 L210 68 L202 74" stroke="#555" stroke-width="2" fill="none"/>
{right}
<text x="{RIGHT}" y="142">{caption}</text>
</g>
</svg>
"""
    with open(os.path.join(HERE, f"mode-{name}.svg"), "w", encoding="utf-8") as f:
        f.write(body)


svg("classic", "Как раньше: длинная сторона",
    box(RIGHT, TOP, 120, 90) + picture(RIGHT, TOP, 90, 60) +
    hdim(RIGHT, TOP + 104, 90, "900"),
    "поля 1200 и 900: итог 900×600")
svg("fit", "Вписать в размер",
    box(RIGHT, TOP, 120, 100) + picture(RIGHT, TOP, 120, 80),
    "рамка 1200×1000: итог 1200×800")
svg("long", "По длинной стороне",
    picture(RIGHT, TOP + 10, 120, 80) + hdim(RIGHT, TOP + 4, 120, "1200"),
    "длинная сторона 1200: итог 1200×800")
svg("short", "По короткой стороне",
    picture(RIGHT, TOP, 90, 60) + vdim(RIGHT + 98, TOP, 60, "600"),
    "короткая сторона 600: итог 900×600")
svg("width", "По ширине",
    picture(RIGHT, TOP + 10, 80, 53) + hdim(RIGHT, TOP + 4, 80, "800"),
    "ширина 800: итог 800×533")
svg("height", "По высоте",
    picture(RIGHT, TOP, 120, 80) + vdim(RIGHT + 128, TOP, 80, "800"),
    "высота 800: итог 1200×800")
svg("percent", "В процентах",
    box(RIGHT, TOP, 150, 100) + picture(RIGHT, TOP, 75, 50) +
    '<text x="%d" y="%d">50 %%</text>' % (RIGHT + 84, TOP + 30),
    "50 %: итог 750×500")
svg("fill", "Заполнить и обрезать",
    picture(RIGHT, TOP, 150, 100) +
    f'<rect {FADE} x="{RIGHT}" y="{TOP}" width="25" height="100"/>' +
    f'<rect {FADE} x="{RIGHT + 125}" y="{TOP}" width="25" height="100"/>' +
    box(RIGHT + 25, TOP, 100, 100),
    "рамка 1000×1000: края обрезаны")
svg("pad", "Вписать с полями",
    f'<rect x="{RIGHT}" y="{TOP}" width="100" height="100" fill="#d8d8d8"/>' +
    picture(RIGHT, TOP + 17, 100, 67) + box(RIGHT, TOP, 100, 100),
    "рамка 1000×1000: поля цветом полей")
svg("exact", "Точный размер",
    picture(RIGHT, TOP, 100, 100) + box(RIGHT, TOP, 100, 100),
    "1000×1000: пропорции не сохраняются")
