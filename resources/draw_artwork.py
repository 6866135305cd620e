#!/usr/bin/python3
"""Draws Quorlin's icons and toolbar pictures into PNG files next to this script.

    python3 resources/draw_artwork.py

icon128-{16,32,48}.png  the application icon: three stacked letter blocks
icon129-{16,32}.png     the document icon: a page with a folded corner
toolbar.png             the eight toolbar images, 16 x 15 each, side by side (128 x 15)
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
BLACK = (0, 0, 0, 255)
GRAY = (128, 128, 128, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (255, 210, 0, 255)
BLUE = (0, 64, 192, 255)


def letter_block(draw, box, fill, letter, font):
    x0, y0, x1, y1 = box
    draw.rectangle(box, fill=fill, outline=BLACK)
    if font is not None:
        w = draw.textlength(letter, font=font)
        draw.text(((x0 + x1 - w) / 2 + 0.5, y0 + (y1 - y0) * 0.08), letter, fill=WHITE, font=font)
    else:
        draw.line([(x0 + 2, y1 - 2), ((x0 + x1) / 2, y0 + 2), (x1 - 2, y1 - 2)], fill=WHITE)


def app_icon(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    side = size // 2 - 1
    try:
        font = ImageFont.truetype("DejaVuSans-Bold.ttf", int(side * 0.8)) if size >= 32 else None
    except OSError:
        font = None
    bottom = size - 1
    letter_block(draw, (0, bottom - side, side, bottom), (200, 40, 40, 255), "Q", font)
    letter_block(draw, (side + 1, bottom - side, 2 * side + 1, bottom), (40, 140, 40, 255), "R", font)
    left = side // 2 + 1
    letter_block(draw, (left, bottom - 2 * side - 1, left + side, bottom - side - 1), BLUE, "L", font)
    return image


def page_icon(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = size // 8, 0, size - size // 8 - 1, size - 1
    fold = size // 4
    draw.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=WHITE, outline=BLACK)
    draw.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=(192, 192, 192, 255), outline=BLACK)
    for y in range(y0 + fold + 2, y1 - 1, max(2, size // 8)):
        draw.line([(x0 + 2, y), (x1 - 3, y)], fill=GRAY)
    return image


def sheet(draw, x0, y0, x1, y1):
    draw.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], fill=WHITE, outline=BLACK)
    draw.line([(x1 - 3, y0), (x1 - 3, y0 + 3), (x1, y0 + 3)], fill=BLACK)


def toolbar():
    image = Image.new("RGBA", (128, 15), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def at(index):
        return index * 16

    # 1 New: a blank sheet.
    x = at(0)
    sheet(draw, x + 3, 1, x + 12, 14)
    # 2 Open: an opening folder.
    x = at(1)
    draw.polygon([(x + 1, 4), (x + 5, 4), (x + 6, 5), (x + 11, 5), (x + 11, 13), (x + 1, 13)], fill=YELLOW, outline=BLACK)
    draw.polygon([(x + 3, 8), (x + 15, 8), (x + 12, 13), (x + 1, 13)], fill=(255, 235, 120, 255), outline=BLACK)
    draw.line([(x + 10, 1), (x + 13, 1), (x + 14, 3)], fill=BLUE)
    # 3 Save: a floppy disk.
    x = at(2)
    draw.rectangle((x + 1, 1, x + 14, 14), fill=BLUE, outline=BLACK)
    draw.rectangle((x + 4, 2, x + 11, 6), fill=WHITE)
    draw.rectangle((x + 4, 9, x + 11, 14), fill=(192, 192, 192, 255))
    draw.rectangle((x + 8, 10, x + 9, 13), fill=BLACK)
    # 4 Cut: scissors.
    x = at(3)
    draw.line([(x + 5, 1), (x + 9, 9)], fill=GRAY, width=1)
    draw.line([(x + 10, 1), (x + 6, 9)], fill=GRAY, width=1)
    draw.ellipse((x + 2, 9, x + 6, 13), outline=BLACK)
    draw.ellipse((x + 9, 9, x + 13, 13), outline=BLACK)
    # 5 Copy: two sheets.
    x = at(4)
    sheet(draw, x + 1, 1, x + 9, 10)
    sheet(draw, x + 6, 4, x + 14, 14)
    # 6 Paste: a clipboard with a sheet.
    x = at(5)
    draw.rectangle((x + 1, 2, x + 11, 14), fill=(160, 110, 40, 255), outline=BLACK)
    draw.rectangle((x + 4, 1, x + 8, 3), fill=GRAY, outline=BLACK)
    sheet(draw, x + 7, 6, x + 15, 14)
    # 7 Print: a printer.
    x = at(6)
    sheet(draw, x + 4, 0, x + 11, 6)
    draw.rectangle((x + 1, 6, x + 14, 11), fill=(192, 192, 192, 255), outline=BLACK)
    draw.rectangle((x + 3, 10, x + 12, 14), fill=WHITE, outline=BLACK)
    draw.point((x + 12, 8), fill=(0, 160, 0, 255))
    # 8 About: a yellow question mark.
    x = at(7)
    draw.arc((x + 4, 1, x + 11, 8), 180, 90, fill=YELLOW, width=2)
    draw.line([(x + 8, 8), (x + 8, 10)], fill=YELLOW, width=2)
    draw.rectangle((x + 7, 12, x + 8, 13), fill=YELLOW)
    draw.arc((x + 3, 0, x + 12, 9), 180, 90, fill=(128, 96, 0, 255), width=1)
    return image


def main():
    for size in (16, 32, 48):
        app_icon(size).save(os.path.join(HERE, f"icon128-{size}.png"))
    for size in (16, 32):
        page_icon(size).save(os.path.join(HERE, f"icon129-{size}.png"))
    toolbar().save(os.path.join(HERE, "toolbar.png"))


if __name__ == "__main__":
    main()
