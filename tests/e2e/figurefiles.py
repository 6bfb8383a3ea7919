"""Checks of the figure files that the program saves, for figures.sh.

  figurefiles.py size PNG            prints WIDTH HEIGHT of a PNG
  figurefiles.py complete FILE       succeeds once the file is whole (the
                                     program may still be writing it)
  figurefiles.py onscreen FIG W H SCREEN SW SH
                                     finds the raw RGB picture FIG (W x H) in
                                     the raw RGB screenshot SCREEN (SW x SH),
                                     pixel for pixel; prints X,Y of its place
  figurefiles.py svg FILE TEXT...   an SVG drawing with the curves as lines
                                     and each TEXT as text
  figurefiles.py pdf FILE            a PDF document with a page

Standard library only. A failed check says why on standard error and
exits 1."""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


def fail(message):
    sys.exit("%s: %s" % (sys.argv[1], message))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def png_size(data):
    if not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        fail("not a PNG")
    return struct.unpack(">II", data[16:24])


def complete(path):
    try:
        data = read(path)
    except OSError:
        return False
    if path.endswith(".png"):
        return data.startswith(PNG_SIGNATURE) and data.endswith(PNG_END)
    if path.endswith(".svg"):
        return data.rstrip().endswith(b"</svg>")
    if path.endswith(".pdf"):
        return data.rstrip().endswith(b"%%EOF")
    return bool(data)


def onscreen(figure, width, height, screen, screen_width, screen_height):
    """The figure's rows must lie one under the other in the screenshot, each
    byte equal. The row with the most different pixels is looked for first,
    so that a row of plain background does not match everywhere."""
    fig, shot = read(figure), read(screen)
    row, shot_row = 3 * width, 3 * screen_width
    if len(fig) != row * height or len(shot) != shot_row * screen_height:
        fail("the raw pictures are not %dx%d and %dx%d" % (width, height, screen_width, screen_height))
    if width > screen_width or height > screen_height:
        fail("a figure of %dx%d is larger than the screen" % (width, height))

    def distinct(y):
        line = fig[y * row:(y + 1) * row]
        return len({line[i:i + 3] for i in range(0, row, 3)})

    key = max(range(height), key=distinct)
    key_row = fig[key * row:(key + 1) * row]
    at = shot.find(key_row)
    while at >= 0:
        x, y = (at // 3) % screen_width, at // shot_row - key
        if at % 3 == 0 and x + width <= screen_width and 0 <= y and y + height <= screen_height:
            if all(fig[k * row:(k + 1) * row] == shot[(y + k) * shot_row + 3 * x:(y + k) * shot_row + 3 * x + row]
                   for k in range(height)):
                print("%d,%d" % (x, y))
                return
        at = shot.find(key_row, at + 1)
    if shot.find(key_row) < 0:
        fail("the figure's pixels are nowhere on the screen: its row %d is not there whole" % key)
    fail("row %d of the figure is on the screen, but the rows around it differ" % key)


def svg(path, captions):
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        fail("not XML: %s" % error)
    if not root.tag.endswith("svg"):
        fail("the root element is <%s>, not <svg>" % root.tag)
    number = re.compile(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")
    curves = 0
    for element in root.iter():
        tag = element.tag.rsplit("}", 1)[-1]
        points = element.get("d") if tag == "path" else element.get("points") if tag in ("polyline", "polygon") else None
        if points and len(number.findall(points)) > 200:  # more than 100 points, two numbers each
            curves += 1
    if curves < 3:
        fail("%d curve-like paths or polylines of more than 100 points, not 3 or more" % curves)
    texts = {" ".join(t.split()) for t in root.itertext()}
    missing = [c for c in captions if c not in texts]
    if missing:
        fail("no text %s among %s" % (missing, sorted(texts)))
    print("%d curves, %d texts" % (curves, len(texts)))


def pdf(path):
    data = read(path)
    if not data.startswith(b"%PDF-"):
        fail("does not begin with %PDF-")
    if not re.search(rb"/Type\s*/Page(?!s)", data):
        fail("has no page")
    if not data.rstrip().endswith(b"%%EOF"):
        fail("does not end with %%EOF")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "size":
        print("%d %d" % png_size(read(args[0])))
    elif command == "complete":
        sys.exit(0 if complete(args[0]) else 1)
    elif command == "onscreen":
        onscreen(args[0], int(args[1]), int(args[2]), args[3], int(args[4]), int(args[5]))
    elif command == "svg":
        svg(args[0], args[1:])
    elif command == "pdf":
        pdf(args[0])
    else:
        fail("unknown command")


main()
