#!/usr/bin/env python3
"""A record shaped like the game's own save: about 4.5 KB of JSON with 570 quote characters
(142 text members and a number), so escaping costs what it costs for real players. The
benchmarks use it in place of one long run of a single letter.

  game-record.py            the record
  game-record.py --form     the record URL-encoded for a form, split where its save number goes
                            (two lines: before the number, after it)
"""
import json
import sys
import urllib.parse

members = {"saveNum": 1}
for i in range(142):
    members["k%03d" % i] = ("v%03d-" % i) + "abcdefghijklmnopqrstuvw"[: 13 + i % 8]
text = json.dumps(members, separators=(",", ":"))
assert text.count('"') == 570, text.count('"')
if "--form" in sys.argv:
    head, tail = text.split('"saveNum":1', 1)
    print(urllib.parse.quote(head + '"saveNum":', safe=""))
    print(urllib.parse.quote(tail, safe=""))
else:
    print(text)
