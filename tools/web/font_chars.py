#!/usr/bin/env python3
"""Prints the characters a font subset of the page keeps.
    font_chars.py SOURCE_FOLDER > chars.txt           the page's own fonts, loaded with the game
    font_chars.py --whole SOURCE_FOLDER > chars.txt   the fonts the page fetches when a text needs them
The page's own fonts hold every character of the game's data files and of its source (the texts
the program writes itself), printable ASCII, and the Hangul letters an input field shows while a
syllable is being composed. The whole fonts hold all that and every Hangul syllable, for what a
player types."""
import os
import sys

args = sys.argv[1:]
whole = "--whole" in args
root = [a for a in args if a != "--whole"][0]
chars = {chr(c) for c in range(0x20, 0x7F)}
chars.update(chr(c) for c in range(0x3131, 0x318F))  # Hangul letters, as typed one by one
if whole:
    chars.update(chr(c) for c in range(0xAC00, 0xD7A4))  # every Hangul syllable
for folder in ("assets", "src"):
    for path, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if name.endswith((".json", ".cpp", ".h", ".txt", ".csv")):
                with open(os.path.join(path, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0x20)
sys.stdout.write("".join(sorted(chars)))
