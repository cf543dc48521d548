"""Each character of a long JSON Lines run, rolled alone again from the seed and the choices its
line carries, gives the same line, byte for byte. A character with a sex is rolled again with
--sex and the sex its line carries, whatever the run asked for (female, male or random); a book
record with --rules book.

    reroll_test.py VELLICOR_CLI TABLES_DIR
"""
import json
import subprocess
import sys

cli, tables = sys.argv[1], sys.argv[2]


def generate(*args):
    return subprocess.run([cli, "generate", "--tables", tables, "--format", "jsonl", *args],
                          check=True, capture_output=True).stdout


checked = 0
# Random races and combinations, a weighted race list with a class list, a party's mix (600
# parties of 5), a chosen sex and book rules, at both ends of the level scale.
for seed, level, picks in (("7", "10", ("--count", "3000")),
                           ("4000000000", "30", ("--count", "3000")),
                           ("3", "1", ("--count", "3000")),
                           ("11", "20", ("--count", "3000", "--race", "human:4,half-elf",
                                         "--classes", "fighter:2,thief,cleric")),
                           ("5", "8", ("--count", "600", "--race", "human:2,high elf",
                                       "--mix", "fighter:2,cleric,magic-user,thief")),
                           ("5", "12", ("--count", "3000", "--sex", "random")),
                           ("6", "3", ("--count", "3000", "--sex", "female")),
                           ("8", "25", ("--count", "3000", "--sex", "male",
                                        "--race", "human,half-orc,hill dwarf")),
                           ("13", "25", ("--count", "3000", "--rules", "book"))):
    lines = generate("--seed", seed, "--level", level, *picks).splitlines()
    assert len(lines) == 3000, len(lines)
    seeds = set()
    # A sample from the middle of the run, far from the seed it started from.
    for n in range(1400, 1700, 23):
        c = json.loads(lines[n])
        choices = c["choices"]
        assert choices["level_position"] == int(level), choices
        sex = ("--sex", c["sex"]) if "sex" in c else ()
        assert ("sex" in c) == ("--sex" in picks), c
        rules = ("--rules", "book") if c.get("rules") == "book" else ()
        assert ("--rules" in picks) == bool(rules), c.get("rules")
        again = generate("--seed", str(c["seed"]), "--race", str(choices["race"]),
                         "--classes", str(choices["combination_line"]), "--level", level,
                         "--count", "1", *sex, *rules)
        assert again == lines[n] + b"\n", \
            f"run seed {seed}, character {n + 1}:\n{lines[n]}\n{again}"
        seeds.add(c["seed"])
        checked += 1
    assert len(seeds) > 1, "every character has the same seed"
print(f"{checked} characters rolled again alike")
