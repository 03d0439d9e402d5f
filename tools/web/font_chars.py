#!/usr/bin/env python3
"""Prints the characters the page's font subset keeps: every character of the game's data files
and of its source (the texts the program writes itself), printable ASCII, and the Hangul an input
field can produce (the compatibility letters and every syllable).
    font_chars.py SOURCE_FOLDER > chars.txt"""
import os
import sys

root = sys.argv[1]
chars = {chr(c) for c in range(0x20, 0x7F)}
chars.update(chr(c) for c in range(0x3131, 0x318F))  # Hangul letters, as typed one by one
chars.update(chr(c) for c in range(0xAC00, 0xD7A4))  # every Hangul syllable
for folder in ("assets", "src"):
    for path, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if name.endswith((".json", ".cpp", ".h", ".txt", ".csv")):
                with open(os.path.join(path, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0x20)
sys.stdout.write("".join(sorted(chars)))
