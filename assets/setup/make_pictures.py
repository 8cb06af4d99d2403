#!/usr/bin/env python3
"""Draws Setup's pictures and icons with ImageMagick. Run once after a design change and commit
the results; the build only embeds the committed files."""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DARK, LIGHT, GRAD = "#0058B3", "#4D96F0", "#C1E1FF"  # the button bar's colours


def hexagon(cx, cy, r, rotation=0.0):
    pts = []
    for k in range(6):
        a = math.radians(60 * k + rotation)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "polygon " + " ".join(pts)


def shell(cx, cy, r):
    """A turtle shell: one hexagon with its six neighbours."""
    cells = [(cx, cy)]
    d = r * math.sqrt(3)
    for k in range(6):
        a = math.radians(60 * k + 30)
        cells.append((cx + d * math.cos(a), cy + d * math.sin(a)))
    return [hexagon(x, y, r * 0.92) for x, y in cells]


def run(*args):
    subprocess.run(["convert", *args], check=True)


def banner(path):
    cmd = ["-size", "584x70", "xc:white",
           "(", "-size", "70x300", f"gradient:white-{GRAD}", "-rotate", "-90", ")",
           "-geometry", "+284+0", "-composite",
           "-fill", "none", "-stroke", LIGHT + "55", "-strokewidth", "1.5"]
    for d in shell(520, 35, 15) + shell(430, 62, 11) + shell(375, 8, 8):
        cmd += ["-draw", d]
    cmd += ["-stroke", "none", "-fill", DARK, "-font", "DejaVu-Sans-Bold", "-pointsize", "25",
            "-gravity", "East", "-annotate", "+20-8", "Zelvora Demo",
            "-fill", LIGHT, "-font", "DejaVu-Sans", "-pointsize", "11",
            "-annotate", "+22+17", "Kalvex Media",
            "(", "-size", "584x1", f"xc:{GRAD}", ")", "-gravity", "South", "-composite",
            "-quality", "92", path]
    run(*cmd)


def side(path):
    cx, cy = 120, 118
    cmd = ["-size", "241x277", f"gradient:#0A4A9C-{LIGHT}",
           "-fill", "#FFFFFF22", "-stroke", "#FFFFFF88", "-strokewidth", "2"]
    # Head, flippers and tail first, the shell over them.
    cmd += ["-draw", f"circle {cx},{cy - 78} {cx + 15},{cy - 78}"]
    for sx, sy, rot in ((-1, -1, -35), (1, -1, 35), (-1, 1, 35), (1, 1, -35)):
        cmd += ["-draw", f"translate {cx + sx * 60},{cy + sy * 46} rotate {rot} ellipse 0,0 24,11 0,360"]
    cmd += ["-draw", f"polygon {cx - 9},{cy + 68} {cx + 9},{cy + 68} {cx},{cy + 88}"]
    cmd += ["-fill", "#0A4A9C", "-draw", f"ellipse {cx},{cy} 64,72 0,360",
            "-fill", "#FFFFFF30", "-draw", f"ellipse {cx},{cy} 64,72 0,360",
            "-fill", "#FFFFFF18", "-stroke", "#FFFFFFAA", "-strokewidth", "1.5"]
    for d in shell(cx, cy, 21):
        cmd += ["-draw", d]
    cmd += ["-fill", "#FFFFFF", "-draw", f"circle {cx - 6},{cy - 84} {cx - 4},{cy - 84}",
            "-draw", f"circle {cx + 6},{cy - 84} {cx + 8},{cy - 84}",
            "-stroke", "none", "-font", "DejaVu-Sans-Bold", "-pointsize", "30", "-gravity", "South",
            "-annotate", "+0+34", "Zelvora",
            "-fill", GRAD, "-font", "DejaVu-Sans", "-pointsize", "13", "-kerning", "4",
            "-annotate", "+0+14", "DEMO", "-quality", "92", path]
    run(*cmd)


def program_icon(path):
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "icon.png")
        cmd = ["-size", "256x256", "xc:none", "-fill", DARK, "-draw", hexagon(128, 128, 124, 30),
               "-fill", LIGHT, "-draw", hexagon(128, 128, 104, 30),
               "-fill", "none", "-stroke", "white", "-strokewidth", "9"]
        for d in shell(128, 128, 34):
            cmd += ["-draw", d]
        run(*cmd, big)
        run(big, "-define", "icon:auto-resize=48,32,16", path)


def folder_glyph(path):
    # Drawn at its own size so that every pixel is placed, not scaled.
    run("-size", "16x16", "xc:none", "+antialias",
        "-fill", "#E0A93A", "-stroke", "#8A6515", "-draw", "rectangle 1,3 6,5",
        "-fill", "#F7D774", "-draw", "rectangle 1,5 14,13",
        "-stroke", "#FFF3C4", "-draw", "line 2,6 13,6",
        "-stroke", "#C79A2C", "-draw", "line 2,12 13,12", path)


if __name__ == "__main__":
    banner(os.path.join(HERE, "banner.jpg"))
    side(os.path.join(HERE, "side.jpg"))
    program_icon(os.path.join(HERE, "setup.ico"))
    folder_glyph(os.path.join(HERE, "browse.ico"))
