"""The book-rules checker on hand-made characters, and on classic characters, whose known
simplifications it must find.

    book_rules_check_test.py VELLICOR_CLI TABLES_DIR
"""
import copy
import json
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import book_rules_check as check  # noqa: E402

cli, tables = sys.argv[1], sys.argv[2]
checker = os.path.join(here, "book_rules_check.py")
with open(os.path.join(here, "book_rules_fixture.jsonl"), encoding="utf-8") as f:
    fixture = [json.loads(line) for line in f]
by_name = {r["name"]: r for r in fixture}


def run(args, text=None):
    done = subprocess.run([sys.executable, checker, *args], input=text, capture_output=True,
                          text=True)
    rules = {}
    current = None
    for line in done.stdout.splitlines():
        m = re.match(r"rule (\d) .*: applies to (\d+), breaks (\d+)", line)
        if m:
            current = m.group(1)
            rules[current] = {"applies": int(m.group(2)), "breaks": int(m.group(3)),
                              "shown": []}
        elif current and re.match(r"    \S.* \(seed \d+\): ", line):
            rules[current]["shown"].append(line.strip())
    return done, rules


# The fixture: each bad character breaks its own rule and no other, the good ones none; the
# classic one is left out, the one without equipment is reported and not counted.
done, rules = run([os.path.join(here, "book_rules_fixture.jsonl")])
assert done.returncode == 1, done
assert "1 skipped" in done.stdout, done.stdout
assert re.search(r"rule 1 .*1 lack what it needs", done.stdout), done.stdout
assert sorted(rules) == [str(n) for n in range(1, 10)], done.stdout
for number, rule in rules.items():
    assert rule["breaks"] == 1 and len(rule["shown"]) == 1, (number, done.stdout)
    assert rule["shown"][0].startswith(f"Bad {number} "), (number, rule["shown"])
    assert rule["applies"] >= 2, (number, rule)

# The good characters alone, as a JSON document on standard input, keep every rule.
good = [r for r in fixture if r["name"].startswith("Good")]
done, rules = run([], json.dumps({"version": "x", "seed": 1, "characters": good}))
assert done.returncode == 0, done.stdout
assert all(r["breaks"] == 0 for r in rules.values()), done.stdout

# Nothing in book mode: nothing checked, unless every mode is asked for.
classic = [r for r in fixture if "rules" not in r]
done, _ = run([], "".join(json.dumps(r) + "\n" for r in classic))
assert done.returncode == 2 and "nothing to check" in done.stdout, done
done, rules = run(["--any-mode"], "".join(json.dumps(r) + "\n" for r in classic))
assert rules["3"]["breaks"] == 1, done.stdout  # a hill dwarf in studded leather at 9"


def changed(name, **changes):
    r = copy.deepcopy(by_name[name])
    for path, value in changes.items():
        keys = path.split("__")
        target = r
        for k in keys[:-1]:
            target = target[int(k)] if k.isdigit() else target[k]
        target[keys[-1]] = value
    return r


def skills(**percent):
    return [{"skill": k.replace("FRT", "F/RT"), "percent": v} for k, v in percent.items()]


thief = "Good Thief in Studded Leather"
dwarf_thief = "Good Dwarven Fighter/Thief in Chain"
monk = "Good Monk"
halfling = "Good Halfling Fighter"
paladin = "Good Paladin"
cleric = "Good Evil Cleric"
ring = {"name": "Ring of Protection +2", "worn": None, "sword": None}
# (rule, character, breaks?) for the edges of each rule.
cases = [
    (check.rule_thief_armour, changed(thief, equipment=["elfin chain mail", "dagger"]), False),
    (check.rule_thief_armour, changed(thief, equipment=["studded leather", "shield"]), True),
    (check.rule_thief_armour, changed(thief, classes=[{"number": 11, "level": 5}],
                                      equipment=["leather armour", "shield"]), False),
    (check.rule_thief_armour, changed(thief, classes=[{"number": 11, "level": 5}],
                                      equipment=["ring mail"]), True),
    (check.rule_thief_armour, changed(dwarf_thief, lines=[]), True),
    (check.rule_thief_armour, changed(dwarf_thief, items=[], equipment=["studded leather"],
                                      lines=[]), False),
    (check.rule_monk, changed(monk, items=[ring], armour_class=5,
                              armour_class_without_shield=5), False),
    (check.rule_monk, changed(monk, armour_class=6, armour_class_without_shield=6), True),
    (check.rule_monk, changed(monk, equipment=["shield", "quarterstaff"]), True),
    (check.rule_monk, changed(monk, classes=[{"number": 12, "level": 21}], armour_class=-3,
                              armour_class_without_shield=-3, movement=32), False),
    (check.rule_movement, changed(halfling, equipment=["padded armour"], movement=9), False),
    (check.rule_movement, changed(halfling, equipment=["splint mail"], movement=9), True),
    (check.rule_movement, changed(paladin, items=[{"name": "Bracers of Defense, AC 4",
                                                   "worn": "armour", "sword": None}],
                                  movement=12), False),
    (check.rule_movement, changed(paladin, items=[{"name": "Elfin Chain Mail +1",
                                                   "worn": "armour", "sword": None}],
                                  movement=12), False),
    (check.rule_thief_skills, changed(thief, thief_skills=skills(PP=125, CW=99)), False),
    (check.rule_thief_skills, changed(thief, thief_skills=skills(PP=126)), True),
    (check.rule_thief_skills, changed(thief, thief_skills=skills(CW=100)), True),
    (check.rule_thief_skills, changed(thief, classes=[{"number": 10, "level": 25}],
                                      race={"number": 13, "name": "hairfoot halfling"},
                                      thief_skills=skills(HN=60, RL=75)), False),
    (check.rule_level_limits, changed(dwarf_thief, classes__0__level=8), False),
    (check.rule_level_limits, changed(dwarf_thief, classes__0__level=8,
                                      abilities__str__score=16), True),
    (check.rule_level_limits,
     changed("Bad 5 Weak Elven Fighter", abilities__str__score=18, abilities__str__exceptional=40),
     False),
    (check.rule_level_limits,
     changed("Bad 5 Weak Elven Fighter", race={"number": 10, "name": "deep gnome"},
             classes=[{"number": 9, "level": 6}], abilities__int__score=17,
             abilities__dex__score=12), False),
    (check.rule_level_limits,
     changed("Bad 5 Weak Elven Fighter", race={"number": 10, "name": "deep gnome"},
             classes=[{"number": 9, "level": 7}], abilities__int__score=18,
             abilities__dex__score=17), True),
    (check.rule_small_weapons, changed(halfling, equipment=["two-handed sword"]), True),
    (check.rule_small_weapons, changed(halfling, equipment=["awl pike"]), True),
    (check.rule_small_weapons, changed(dwarf_thief, equipment=["composite short bow"]), False),
    (check.rule_small_weapons,
     changed("Bad 5 Weak Elven Fighter", height={"feet": 4, "inches": 7}), True),
    (check.rule_small_weapons, changed(halfling, weight_lb=104, height="4' 1\"",
                                       equipment=["heavy crossbow"]), False),
    (check.rule_spells, changed(cleric, alignment={"number": 3, "name": "Chaotic good"}), True),
    (check.rule_spells, changed(cleric, alignment={"number": 3, "name": "Chaotic good"},
                                spells__0__levels=[{"level": 1, "spells": ["Detect Good"]}]),
     False),
    (check.rule_spells, changed(cleric, classes=[{"number": 4, "level": 5}],
                                spells__0__class=4), True),
    (check.rule_spells, changed(paladin, classes=[{"number": 2, "level": 8}]), True),
    (check.rule_racial_saves, changed(dwarf_thief, abilities__con__score=18,
                                      saving_throws={"poison": 5, "petrification": 11,
                                                     "wands": 7, "breath": 12, "spells": 8}),
     False),
    (check.rule_racial_saves, changed(dwarf_thief, abilities__con__score=13), True),
    (check.rule_racial_saves, changed(dwarf_thief, classes=[{"number": 1, "level": 17}],
                                      saving_throws={"poison": 2, "petrification": 4,
                                                     "wands": 2, "breath": 4, "spells": 2}),
     False),
    # Deep gnomes save by their own bonus (3, 2 against poison), not by constitution.
    (check.rule_racial_saves, changed(dwarf_thief, race={"number": 10, "name": "deep gnome"},
                                      classes=[{"number": 1, "level": 1}],
                                      abilities__con__score=14,
                                      saving_throws={"poison": 12, "petrification": 12,
                                                     "wands": 13, "breath": 14, "spells": 14}),
     False),
    (check.rule_racial_saves, changed(dwarf_thief, race={"number": 10, "name": "deep gnome"},
                                      classes=[{"number": 1, "level": 1}],
                                      abilities__con__score=14,
                                      saving_throws={"poison": 14, "petrification": 15,
                                                     "wands": 12, "breath": 17, "spells": 13}),
     True),
    (check.rule_sword_languages,
     changed(paladin, items__1__sword__languages=["Lawful good", "elvish", "elvish "]), True),
]
for n, (rule, record, breaks) in enumerate(cases):
    faults = rule(record)
    assert faults is not None, (n, rule.__name__, "does not apply")
    assert bool(faults) == breaks, (n, rule.__name__, faults)

# Classic characters: the checker finds the simplifications of the classic rules.
run_out = subprocess.run([cli, "generate", "--tables", tables, "--format", "jsonl", "--seed",
                          "5", "--count", "3000", "--level", "12", "-q"],
                         check=True, capture_output=True, text=True).stdout
done, rules = run(["--any-mode", "--show", "100000"], run_out)
assert done.returncode == 1, done
shown = {n: "\n".join(r["shown"]) for n, r in rules.items()}
assert re.search(r"multi-class thief in (Banded|Plate|Chain) Mail", shown["1"]), shown["1"]
assert rules["2"]["breaks"] == rules["2"]["applies"] > 0, rules["2"]  # monks at 12"
assert re.search(r"dwarf in .* moves 12\"", shown["3"]), shown["3"][:2000]
assert re.search(r"halfling in .* moves 12\"", shown["3"]), shown["3"][:2000]
for number in ("4", "5", "6", "7", "8"):
    assert rules[number]["breaks"] > 0, (number, rules[number])
print(f"{len(cases)} cases and the fixture checked; classic: " +
      ", ".join(f"rule {n} {r['breaks']}/{r['applies']}" for n, r in sorted(rules.items())))

# Book characters keep every rule: a run over the level scale, and one of monks (their armour
# class with bracers and rings) and one of small folk (their weapons and saves).
for level, picks in (("1", ()), ("12", ()), ("30", ()),
                     ("20", ("--classes", "monk")),
                     ("8", ("--race", "deep gnome,surface gnome,hairfoot halfling,stout halfling"))):
    book_out = subprocess.run([cli, "generate", "--tables", tables, "--rules", "book", "--format",
                               "jsonl", "--seed", "17", "--count", "2000", "--level", level, "-q",
                               *picks], check=True, capture_output=True, text=True).stdout
    done, rules = run([], book_out)
    assert done.returncode == 0, (level, picks, done.stdout)
    assert all(r["breaks"] == 0 for r in rules.values()), (level, picks, rules)
print("book characters: no rule broken")
