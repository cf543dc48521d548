"""The CSV of vellicor-cli, read by Python's csv module as RFC 4180 has it, against the JSON
Lines of the same run: one row a character, each figure the one the JSON gives. A run with
--sex has a column "sex" after the name; one without has none.

    csv_test.py VELLICOR_CLI TABLES_DIR
"""
import csv
import io
import json
import subprocess
import sys

cli, tables = sys.argv[1], sys.argv[2]


def run(fmt, seed, level, extra):
    return subprocess.run([cli, "generate", "--tables", tables, "--count", "500", "--seed", seed,
                           "--level", level, "--format", fmt, *extra],
                          check=True, capture_output=True).stdout


checked = 0
for seed, level, extra in (("5", "1", ()), ("12", "30", ()), ("9", "8", ("--sex", "random"))):
    raw = run("csv", seed, level, extra)
    assert raw.endswith(b"\r\n"), "a row does not end in CR LF"
    assert b"\n" not in raw.replace(b"\r\n", b""), "a bare line end"
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline=""), strict=True))
    characters = [json.loads(line) for line in run("jsonl", seed, level, extra).splitlines()]
    header, rows = rows[0], rows[1:]
    assert header[:2] == (["name", "sex"] if extra else ["name", "race"]), header
    assert len(rows) == len(characters) == 500, (len(rows), len(characters))
    for n, (row, c) in enumerate(zip(rows, characters), 1):
        assert len(row) == len(header), f"row {n} has {len(row)} fields"
        got = dict(zip(header, row))
        a, s = c["abilities"], c["saving_throws"]
        exceptional = a["str"]["exceptional"]
        want = {
            "name": c["name"].strip(),
            "race": c["race"]["name"],
            "alignment": c["alignment"]["name"],
            "classes": "/".join(k["name"] for k in c["classes"]),
            "levels": "/".join(str(k["level"]) for k in c["classes"]),
            "level_position": str(c["choices"]["level_position"]),
            "hit_points": str(c["hit_points"]),
            "armour_class": str(c["armour_class"]),
            "armour_class_without_shield": str(c["armour_class_without_shield"]),
            "movement": str(c["movement"]),
            "thac0": str(c["thac0"]),
            "str_exceptional": "" if exceptional is None else str(exceptional),
            "seed": str(c["seed"]),
        }
        if extra:
            want["sex"] = c["sex"]
        for key in ("str", "int", "wis", "dex", "con", "chr", "cms"):
            want[key] = str(a[key]["score"])
        for key in ("poison", "petrification", "wands", "breath", "spells"):
            want["save_" + key] = str(s[key])
        assert set(want) == set(header), sorted(set(header) ^ set(want))
        for key, value in want.items():
            assert got[key] == value, f"seed {seed} row {n}: {key} is {got[key]!r}, not {value!r}"
        checked += 1
print(f"CSV: {checked} rows agree with the JSON Lines")
