"""Checks book-mode characters against nine rules of the 1st-edition books.

    book_rules_check.py [FILE] [--any-mode] [--show N] [--single-class-extra N]

Reads JSON Lines, a JSON document ({"characters": [...]}), a list of characters or one
character, from FILE or standard input (no FILE or "-"). Only characters that carry
"rules": "book" are checked unless --any-mode is given. For each rule it prints how many
characters the rule applies to and how many break it, with the first few breaking characters
(name, seed and why). Exit status: 0 when nothing breaks, 1 when a character breaks a rule, 2
when there was nothing to check or the input could not be read.

The figures below are the books' own (Players Handbook, Dungeon Masters Guide, Unearthed
Arcana as noted), written down here so that the check does not lean on the table files or on
the program that wrote the characters.
"""
import argparse
import json
import math
import re
import sys

# Class numbers of the program's catalogue.
FIGHTER, PALADIN, CLERIC, DRUID, RANGER, BARBARIAN, CAVALIER = 1, 2, 3, 4, 5, 6, 7
MAGIC_USER, ILLUSIONIST, THIEF, ASSASSIN, MONK, THIEF_ACROBAT, MULTI_THIEF = (
    8, 9, 10, 11, 12, 13, 14)
THIEF_CLASSES = {THIEF, THIEF_ACROBAT, MULTI_THIEF}
CLASS_BY_NAME = {"fighter": FIGHTER, "paladin": PALADIN, "cleric": CLERIC, "druid": DRUID,
                 "ranger": RANGER, "barbarian": BARBARIAN, "cavalier": CAVALIER,
                 "magic-user": MAGIC_USER, "illusionist": ILLUSIONIST, "thief": THIEF,
                 "assassin": ASSASSIN, "monk": MONK, "thief-acrobat": THIEF_ACROBAT}
CLASS_NAMES = {v: k for k, v in CLASS_BY_NAME.items()} | {MULTI_THIEF: "thief"}

# Race numbers 1 to 18 by kind, for records whose race name says nothing we know.
RACE_BY_NUMBER = {1: "dwarf", 2: "dwarf", 3: "dwarf", 4: "elf", 5: "elf", 6: "elf", 7: "elf",
                  8: "elf", 9: "elf", 18: "elf", 10: "gnome", 11: "gnome", 12: "half-elf",
                  13: "halfling", 14: "halfling", 15: "halfling", 16: "half-orc", 17: "human"}

# Movement in inches: the race's base rate (Monster Manual entries) and the armour's limit
# (DMG armour table). Field and full plate are Unearthed Arcana's, slowest like plate.
RACE_MOVE = {"dwarf": 6, "gnome": 6, "halfling": 9}
OTHER_RACE_MOVE = 12
ARMOUR_MOVE = {"none": 12, "leather": 12, "elfin chain": 12, "padded": 9,
               "studded leather": 9, "ring": 9, "chain": 9, "banded": 9, "scale": 6,
               "splint": 6, "plate": 6, "field plate": 6, "full plate": 6}
# Names as equipment and magic items spell them, longest first so that "studded leather" is
# not read as leather nor "elfin chain mail" as chain mail.
ARMOUR_NAMES = [("elfin chain", "elfin chain"), ("studded leather", "studded leather"),
                ("padded", "padded"), ("leather", "leather"), ("ring mail", "ring"),
                ("scale mail", "scale"), ("chain mail", "chain"), ("banded mail", "banded"),
                ("splint mail", "splint"), ("field plate", "field plate"),
                ("full plate", "full plate"), ("plate mail", "plate")]
THIEF_ARMOUR = {"none", "leather", "padded", "studded leather", "elfin chain"}

# Monks Table II, levels 1 to 17: effective armour class and movement in inches.
MONK_TABLE = {1: (10, 15), 2: (9, 16), 3: (8, 17), 4: (7, 18), 5: (7, 19), 6: (6, 20),
              7: (5, 21), 8: (4, 22), 9: (3, 23), 10: (3, 24), 11: (2, 25), 12: (1, 26),
              13: (0, 27), 14: (-1, 28), 15: (-1, 29), 16: (-2, 30), 17: (-3, 32)}

# Thief skills: the highest the book prints, and the 17th-level row that higher levels read,
# with the racial and dexterity adjustments that may lift it (PH p.28).
SKILLS = ["PP", "OL", "F/RT", "MS", "HS", "HN", "CW", "RL"]
SKILL_CEILING = {"PP": 125, "OL": 99, "F/RT": 99, "MS": 99, "HS": 99, "HN": 99, "CW": 99,
                 "RL": 99}
ROW_17 = {"PP": 125, "OL": 99, "F/RT": 99, "MS": 99, "HS": 99, "HN": 55, "CW": 99, "RL": 80}
RACE_SKILLS = {"dwarf": (0, 15, 15, 0, 0, 0, -10, -5), "elf": (5, -5, 0, 5, 10, 5, 0, 0),
               "gnome": (0, 10, 10, 5, 5, 10, -15, 0), "half-elf": (10, 0, 0, 0, 5, 0, 0, 0),
               "halfling": (5, 5, 5, 10, 15, 5, -15, -5),
               "half-orc": (-5, 5, 5, 0, 0, 5, 5, -10), "human": (0,) * 8}
# PP, OL, F/RT, MS, HS by dexterity; above 18 the later edition's 19 (the PH stops at 18).
DEX_SKILLS = {9: (-15, -10, -10, -20, -10), 10: (-10, -5, -10, -15, -5),
              11: (-5, 0, -5, -10, 0), 12: (0, 0, 0, -5, 0), 16: (0, 5, 0, 0, 0),
              17: (5, 10, 0, 5, 5), 18: (10, 15, 5, 10, 10), 19: (15, 20, 10, 15, 15)}

# Level limits that hang on an ability (PH p.14 Character Race Table II): race, class ->
# (ability, [(lowest score, limit), ...] best first). Where the sources disagree the kinder
# reading is taken: gnome illusionists reach 6th with intelligence or dexterity 17, all
# halflings reach 6th with strength 18.
STRENGTH_18 = 18
LEVEL_LIMITS = {
    ("dwarf", FIGHTER): ("str", [(18, 9), (17, 8), (0, 7)]),
    ("elf", FIGHTER): ("str", [(18, 7), (17, 6), (0, 5)]),
    ("gnome", FIGHTER): ("str", [(18, 6), (0, 5)]),
    ("half-elf", FIGHTER): ("str", [(18, 8), (17, 7), (0, 6)]),
    ("halfling", FIGHTER): ("str", [(18, 6), (17, 5), (0, 4)]),
    ("elf", MAGIC_USER): ("int", [(18, 11), (17, 10), (0, 9)]),
    ("half-elf", MAGIC_USER): ("int", [(18, 8), (17, 7), (0, 6)]),
    ("gnome", ILLUSIONIST): ("int+dex", None),
}

# Small folk (PH p.19): under 5 ft no long bow and no weapon over 12 ft; under 100 lb no heavy
# crossbow and no two-handed sword. Without a height or weight in the record, the race's book
# figures (DMG p.102, PH p.38) decide: dwarves, gnomes and halflings are under 5 ft, gnomes
# and halflings under 100 lb. Elves are judged only by a height the record gives, since most
# elven women but few men are under 5 ft.
SHORT_RACES = {"dwarf", "gnome", "halfling"}
LIGHT_RACES = {"gnome", "halfling"}
TOO_LONG = ["composite long bow", "long bow", "awl pike", "heavy lance"]
TOO_HEAVY = ["heavy crossbow", "two-handed sword"]

# Spells a day of paladins (cleric spells from 9th) and rangers (druid spells from 8th,
# magic-user spells from 9th), by class level and spell level; later levels keep the last row.
PALADIN_SPELLS = {9: (1,), 10: (2,), 11: (2, 1), 12: (2, 2), 13: (2, 2, 1), 14: (3, 2, 1),
                  15: (3, 2, 1, 1), 16: (3, 3, 1, 1), 17: (3, 3, 2, 1), 18: (3, 3, 3, 1),
                  19: (3, 3, 3, 2), 20: (3, 3, 3, 3)}
RANGER_DRUID_SPELLS = {8: (1,), 9: (1,), 10: (2,), 11: (2,), 12: (2, 1), 13: (2, 1),
                       14: (2, 2), 15: (2, 2), 16: (2, 2, 1), 17: (2, 2, 2)}
RANGER_MAGIC_SPELLS = {9: (1,), 10: (1,), 11: (2,), 12: (2,), 13: (2, 1), 14: (2, 1),
                       15: (2, 2), 16: (2, 2), 17: (2, 2)}
# The reversed forms that harm, which good clerics, druids and paladins leave alone.
HARMFUL_REVERSED = {
    "curse", "cause light wounds", "cause fear", "putrefy food & drink",
    "protection from good", "cause blindness", "cause disease", "bestow curse",
    "cause serious wounds", "poison", "protection from good 10' radius",
    "cause critical wounds", "dispel good", "slay living", "harm", "lose the path",
    "unholy word", "wither", "energy drain", "destruction"}

# Racial saves: +1 per full 3.5 points of constitution, against wands and spells for these
# races and against poison too for dwarves and halflings (PH p.15-17).
SAVE_BONUS_SAVES = {"dwarf": ("wands", "spells", "poison"), "gnome": ("wands", "spells"),
                    "halfling": ("wands", "spells", "poison")}
# Sub-races with a bonus of their own in place of the constitution steps, by save: deep gnomes
# (Unearthed Arcana) save at +3, against poison at +2, whatever their constitution. The one
# place to change when the book mode reads a sub-race otherwise.
SUB_RACE_SAVES = {"deep gnome": {"poison": 2, "petrification": 3, "wands": 3, "breath": 3,
                                 "spells": 3}}
# DMG p.79 saving throws: (last level of the band, poison, petrification, wands, breath,
# spells); the last band has no end.
SAVE_TABLES = {
    "cleric": [(3, 10, 13, 14, 16, 15), (6, 9, 12, 13, 15, 14), (9, 7, 10, 11, 13, 12),
               (12, 6, 9, 10, 12, 11), (15, 5, 8, 9, 11, 10), (18, 4, 7, 8, 10, 9),
               (None, 2, 5, 6, 8, 7)],
    "fighter": [(0, 16, 17, 18, 20, 19), (2, 14, 15, 16, 17, 17), (4, 13, 14, 15, 16, 16),
                (6, 11, 12, 13, 13, 14), (8, 10, 11, 12, 12, 13), (10, 8, 9, 10, 9, 11),
                (12, 7, 8, 9, 8, 10), (14, 5, 6, 7, 5, 8), (16, 4, 5, 6, 4, 7),
                (None, 3, 4, 5, 4, 6)],
    "magic-user": [(5, 14, 13, 11, 15, 12), (10, 13, 11, 9, 13, 10), (15, 11, 9, 7, 11, 8),
                   (20, 10, 7, 5, 9, 6), (None, 8, 5, 3, 7, 4)],
    "thief": [(4, 13, 12, 14, 16, 15), (8, 12, 11, 12, 15, 13), (12, 11, 10, 10, 14, 11),
              (16, 10, 9, 8, 13, 9), (20, 9, 8, 6, 12, 7), (None, 8, 7, 4, 11, 5)],
}
SAVE_GROUP = {FIGHTER: "fighter", PALADIN: "fighter", RANGER: "fighter", BARBARIAN: "fighter",
              CAVALIER: "fighter", CLERIC: "cleric", DRUID: "cleric",
              MAGIC_USER: "magic-user", ILLUSIONIST: "magic-user", THIEF: "thief",
              ASSASSIN: "thief", MONK: "thief", THIEF_ACROBAT: "thief", MULTI_THIEF: "thief"}
SAVES = ["poison", "petrification", "wands", "breath", "spells"]
LOWEST_SAVE = 2  # a natural 1 always fails


class Lacking(Exception):
    """The record lacks a field the rule needs."""


def need(mapping, key):
    if not isinstance(mapping, dict) or key not in mapping or mapping[key] is None:
        raise Lacking(key)
    return mapping[key]


def race_name(record):
    return str(need(record, "race").get("name") or race_kind(record))


def race_kind(record):
    race = need(record, "race")
    name = str(race.get("name", "")).lower()
    for kind in ("half-elf", "half-orc", "dwarf", "gnome", "halfling", "elf", "human"):
        if kind in name:
            return kind
    if race.get("number") in RACE_BY_NUMBER:
        return RACE_BY_NUMBER[race["number"]]
    raise Lacking("race")


def classes_of(record):
    """[(class number, level)] in the record's order."""
    result = []
    for c in need(record, "classes"):
        number = c.get("number")
        if number is None:
            number = CLASS_BY_NAME.get(str(c.get("name", "")).lower())
        result.append((number, need(c, "level")))
    if not result:
        raise Lacking("classes")
    return result


def score(record, ability):
    return need(need(need(record, "abilities"), ability), "score")


def armour_name(text):
    text = text.lower()
    for words, armour in ARMOUR_NAMES:
        if words in text:
            return armour
    return None


def armour_of(record):
    """The armour worn: the magic armour if any, else the mundane armour the equipment names,
    else "none" (which takes in unnamed leather and padded armour as the sheet leaves them)."""
    for item in need(record, "items"):
        if item.get("worn") == "armour":
            armour = armour_name(item.get("name", ""))
            if armour:
                return armour, item.get("name", "")
    for entry in need(record, "equipment"):
        armour = armour_name(entry)
        if armour:
            return armour, entry
    return "none", "no armour"


def has_shield(record):
    if any(item.get("worn") == "shield" for item in need(record, "items")):
        return True
    return any(re.search(r"\bshield\b", entry, re.I) for entry in need(record, "equipment"))


def sheet_line(record, start):
    for line in record.get("lines") or []:
        if line.strip().lower().startswith(start.lower()):
            return line.strip()
    return None


def thief_skills_say_out_of_armour(record, armour):
    """Whether the record says that its thief skills work only out of the armour it wears.

    The one place to change when the book mode words it otherwise: for now the Thief Skills
    line, or any text field of the record or of a skill whose key names thieves or skills,
    that speaks of armour, names the armour or says "out of".
    """
    texts = []
    line = sheet_line(record, "Thief Skills")
    if line:
        texts.append(line)
    for key, value in record.items():
        if isinstance(value, str) and re.search(r"thief|skill", key):
            texts.append(value)
    for skill in record.get("thief_skills") or []:
        texts += [v for k, v in skill.items() if isinstance(v, str) and k != "skill"]
    pattern = re.compile(r"armou?r|out of|" + re.escape(armour), re.I)
    return any(pattern.search(t) for t in texts)


def body_size(record):
    """(height in inches or None, weight in pounds or None) as the record gives them."""
    height = weight = None
    for key in ("height_inches", "height_in", "height"):
        value = record.get(key)
        if isinstance(value, (int, float)):
            height = float(value)
        elif isinstance(value, dict) and "feet" in value:
            height = 12.0 * value.get("feet", 0) + value.get("inches", 0)
        elif isinstance(value, str):
            m = re.search(r"(\d+)\s*(?:'|ft|feet)\s*(?:(\d+)\s*(?:\"|in|inches)?)?", value)
            if m:
                height = 12.0 * int(m.group(1)) + int(m.group(2) or 0)
        if height is not None:
            break
    for key in ("weight_lb", "weight_pounds", "weight"):
        value = record.get(key)
        if isinstance(value, (int, float)):
            weight = float(value)
        elif isinstance(value, str):
            m = re.search(r"(\d+)", value)
            if m:
                weight = float(m.group(1))
        if weight is not None:
            break
    return height, weight


def protection_bonus(record, table_ac):
    """The most armour class that carried protective magic may take off the monk's own."""
    bonus = 0
    for item in record.get("items") or []:
        name = item.get("name", "")
        m = re.search(r"(?:Ring|Cloak) of Protection \+(\d+)", name)
        if m:
            bonus += int(m.group(1))
        m = re.search(r"Bracers of Defense, AC (-?\d+)", name)
        if m:
            bonus += max(0, table_ac - int(m.group(1)))
        if "Robe of the Archmagi" in name:
            bonus += 5
    return bonus


# Each rule takes a record and returns None when it does not apply, else a list of what the
# record breaks (empty when it keeps the rule); it raises Lacking when a field is missing.

def rule_thief_armour(record):
    classes = [c for c, _ in classes_of(record)]
    armour, shown = armour_of(record)
    if len(classes) == 1 and classes[0] in (THIEF, THIEF_ACROBAT, ASSASSIN):
        faults = []
        if armour not in THIEF_ARMOUR:
            faults.append(f"single-class {'assassin' if classes[0] == ASSASSIN else 'thief'}"
                          f" in {shown}")
        if classes[0] != ASSASSIN and has_shield(record):
            faults.append("single-class thief with a shield")
        return faults
    if any(c in THIEF_CLASSES for c in classes):
        if armour in THIEF_ARMOUR:
            return []
        if thief_skills_say_out_of_armour(record, armour):
            return []
        line = sheet_line(record, "Thief Skills") or "no thief-skills line"
        return [f"multi-class thief in {shown}, skills not limited: {line}"]
    return None


def rule_monk(record):
    levels = [level for c, level in classes_of(record) if c == MONK]
    if not levels:
        return None
    table_ac, table_move = MONK_TABLE[max(1, min(levels[0], 17))]
    faults = []
    bonus = protection_bonus(record, table_ac)
    for key in ("armour_class", "armour_class_without_shield"):
        ac = need(record, key)
        if not table_ac - bonus <= ac <= table_ac:
            faults.append(f"{key} {ac}, the table gives {table_ac} at level {levels[0]}"
                          + (f" (less up to {bonus} for protective magic)" if bonus else ""))
    move = need(record, "movement")
    if move != table_move:
        faults.append(f"movement {move}\", the table gives {table_move}\"")
    armour, shown = armour_of(record)
    if armour != "none":
        faults.append(f"wears {shown}")
    if has_shield(record):
        faults.append("carries a shield")
    return faults


def rule_movement(record):
    classes = [c for c, _ in classes_of(record)]
    if MONK in classes:
        return None  # the monk table sets the monk's movement
    race = race_kind(record)
    armour, shown = armour_of(record)
    expected = min(RACE_MOVE.get(race, OTHER_RACE_MOVE), ARMOUR_MOVE[armour])
    move = need(record, "movement")
    if move != expected:
        return [f"{race_name(record)} in {shown} moves {move}\", the lower of race and armour is "
                f"{expected}\""]
    return []


def thief_skill_level(record):
    """The level of the thief table the character reads, or None."""
    best = None
    for c, level in classes_of(record):
        if c in THIEF_CLASSES:
            row = level
        elif c == ASSASSIN:
            row = level - 2
        elif c == MONK:
            row = level
        else:
            continue
        best = row if best is None else max(best, row)
    return best


def rule_thief_skills(record):
    skills = need(record, "thief_skills")
    if not skills:
        return None
    level = thief_skill_level(record)
    above_17 = level is not None and level > 17
    if above_17:
        race = RACE_SKILLS[race_kind(record)]
        dex_adjust = DEX_SKILLS.get(min(score(record, "dex"), 19), (0,) * 5)
    faults = []
    for s in skills:
        name, percent = need(s, "skill"), need(s, "percent")
        ceiling = SKILL_CEILING.get(name, 99)
        if percent > ceiling:
            faults.append(f"{name} {percent}% over the book's {ceiling}%")
        elif above_17 and name in ROW_17:
            k = SKILLS.index(name)
            most = ROW_17[name] + race[k] + (dex_adjust[k] if k < 5 else 0)
            if percent > most:
                faults.append(f"{name} {percent}% at level {level}, the 17th row with the "
                              f"adjustments gives at most {most}%")
    return faults


def level_limit(race, cls, record):
    ability, steps = LEVEL_LIMITS[(race, cls)]
    if ability == "int+dex":
        intelligence, dex = score(record, "int"), score(record, "dex")
        if intelligence >= 18 and dex >= 18:
            return 7, f"Int {intelligence}, Dex {dex}"
        if max(intelligence, dex) >= 17:
            return 6, f"Int {intelligence}, Dex {dex}"
        return 5, f"Int {intelligence}, Dex {dex}"
    value = score(record, ability)
    for lowest, limit in steps:
        if value >= lowest:
            return limit, f"{ability.capitalize()} {value}"
    raise AssertionError("no step")


def rule_level_limits(record, single_class_extra=0):
    race = race_kind(record)
    classes = classes_of(record)
    faults = []
    applies = False
    for c, level in classes:
        if (race, c) not in LEVEL_LIMITS:
            continue
        applies = True
        limit, why = level_limit(race, c, record)
        if len(classes) == 1:
            limit += single_class_extra
        if level > limit:
            faults.append(f"{race_name(record)} {CLASS_NAMES[c]} level {level} over {limit} "
                          f"with {why}")
    return faults if applies else None

def rule_small_weapons(record):
    race = race_kind(record)
    height, weight = body_size(record)
    short = height < 60 if height is not None else race in SHORT_RACES
    light = weight < 100 if weight is not None else race in LIGHT_RACES
    if not short and not light:
        return None
    carried = list(need(record, "equipment")) + [i.get("name", "") for i in need(record, "items")]
    faults = []
    for thing in carried:
        text = thing.lower()
        if short:
            barred = next((w for w in TOO_LONG if w in text), None)
            if barred:
                faults.append(f"{race_name(record)} under 5 ft with {thing}")
        if light:
            barred = next((w for w in TOO_HEAVY if w in text), None)
            if barred:
                faults.append(f"{race_name(record)} under 100 lb with {thing}")
    return faults


def spell_counts(section):
    return {need(lv, "level"): len(need(lv, "spells")) for lv in need(section, "levels")}


def rule_spells(record):
    sections = need(record, "spells")
    levels = dict(classes_of(record))
    alignment = str(need(record, "alignment").get("name", "")).lower()
    faults = []
    applies = False
    for section in sections:
        cls = need(section, "class")
        level = levels.get(cls)
        if cls in (PALADIN, RANGER) and level is not None:
            applies = True
            if cls == PALADIN:
                table, last = PALADIN_SPELLS, 20
            elif section.get("caster") == "magical":
                table, last = RANGER_MAGIC_SPELLS, 17
            else:
                table, last = RANGER_DRUID_SPELLS, 17
            row = table.get(min(level, last), ())
            for spell_level, count in sorted(spell_counts(section).items()):
                allowed = row[spell_level - 1] if spell_level <= len(row) else 0
                if count > allowed:
                    faults.append(f"{CLASS_NAMES[cls]} {level} has {count} spells of level "
                                  f"{spell_level}, the table gives {allowed} (Wis "
                                  f"{score(record, 'wis')})")
        good_caster = (cls == CLERIC and "good" in alignment) or cls in (DRUID, PALADIN)
        if good_caster:
            applies = True
            for lv in need(section, "levels"):
                for spell in need(lv, "spells"):
                    if spell.lower() in HARMFUL_REVERSED:
                        who = f"{alignment} cleric" if cls == CLERIC else CLASS_NAMES[cls]
                        faults.append(f"{who} memorises {spell}")
    return faults if applies else None


def save_base(cls, level):
    for band in SAVE_TABLES[SAVE_GROUP[cls]]:
        if band[0] is None or level <= band[0]:
            return dict(zip(SAVES, band[1:]))
    raise AssertionError("no band")


def rule_racial_saves(record):
    race = race_kind(record)
    if race not in SAVE_BONUS_SAVES:
        return None
    base = {s: 20 for s in SAVES}
    for c, level in classes_of(record):
        for s, v in save_base(c, level).items():
            base[s] = min(base[s], v)
    con = score(record, "con")
    bonus = math.floor(con / 3.5)
    own = SUB_RACE_SAVES.get(race_name(record).lower())
    saves = need(record, "saving_throws")
    faults = []
    for s in SAVES:
        if own is not None:
            expected = base[s] - own[s]
        else:
            expected = base[s] - (bonus if s in SAVE_BONUS_SAVES[race] else 0)
        expected = max(expected, LOWEST_SAVE)
        if need(saves, s) != expected:
            why = "" if own is not None else f" with Con {con}"
            faults.append(f"{s} {saves[s]}, {race_name(record)}{why} saves at {expected}")
    return faults


def rule_sword_languages(record):
    swords = [i["sword"] for i in need(record, "items") if i.get("sword")]
    if not swords:
        return None
    faults = []
    for sword in swords:
        seen = set()
        for language in need(sword, "languages"):
            key = language.strip().lower()
            if key in seen:
                faults.append(f"a sword speaks {language} twice")
            seen.add(key)
    return faults


RULES = [
    ("1", "thieves' armour", rule_thief_armour),
    ("2", "monks' armour class and movement", rule_monk),
    ("3", "movement by race and armour", rule_movement),
    ("4", "thief-skill ceilings", rule_thief_skills),
    ("5", "level limits by ability", rule_level_limits),
    ("6", "small folk and large weapons", rule_small_weapons),
    ("7", "spells of paladins, rangers and good casters", rule_spells),
    ("8", "racial saving-throw bonus", rule_racial_saves),
    ("9", "swords' languages", rule_sword_languages),
]


def read_records(text):
    text = text.strip()
    if not text:
        return []
    try:
        data = json.loads(text)
    except json.JSONDecodeError:
        return [json.loads(line) for line in text.splitlines() if line.strip()]
    if isinstance(data, dict) and isinstance(data.get("characters"), list):
        return data["characters"]
    if isinstance(data, list):
        return data
    return [data]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", nargs="?", default="-",
                        help="JSON Lines or JSON document (default: standard input)")
    parser.add_argument("--any-mode", action="store_true",
                        help="check every character, not only those with \"rules\": \"book\"")
    parser.add_argument("--show", type=int, default=5, metavar="N",
                        help="breaking characters shown for each rule (default 5)")
    parser.add_argument("--single-class-extra", type=int, default=0, metavar="N",
                        help="levels allowed past the ability limit to a single class "
                             "(default 0, as the Players Handbook has it)")
    args = parser.parse_args(argv)

    try:
        if args.file == "-":
            text = sys.stdin.read()
        else:
            with open(args.file, encoding="utf-8") as f:
                text = f.read()
        records = read_records(text)
    except (OSError, ValueError) as e:
        print(f"book_rules_check: cannot read {args.file}: {e}", file=sys.stderr)
        return 2

    checked = [r for r in records
               if isinstance(r, dict) and (args.any_mode or r.get("rules") == "book")]
    skipped = len(records) - len(checked)
    print(f"{len(records)} characters read, {len(checked)} checked"
          + (f", {skipped} skipped (not book mode; --any-mode checks them)" if skipped else ""))
    if not checked:
        print("nothing to check")
        return 2

    sized = sum(1 for r in checked if body_size(r) != (None, None))
    broken_any = False
    for number, title, rule in RULES:
        applies = lacking = 0
        breaking = []
        for r in checked:
            try:
                if rule is rule_level_limits:
                    faults = rule(r, args.single_class_extra)
                else:
                    faults = rule(r)
            except (Lacking, KeyError, TypeError, AttributeError, ValueError):
                lacking += 1
                continue
            if faults is None:
                continue
            applies += 1
            if faults:
                breaking.append((r, faults))
        print(f"rule {number} {title}: applies to {applies}, breaks {len(breaking)}"
              + (f"; {lacking} lack what it needs" if lacking else ""))
        if number == "6":
            print(f"    sizes: {sized} from the records, {len(checked) - sized} "
                  "from the race (dwarves, gnomes, halflings under 5 ft; gnomes and halflings "
                  "under 100 lb; elves not judged)")
        for r, faults in breaking[:args.show]:
            print(f"    {r.get('name', '?')} (seed {r.get('seed', '?')}): {'; '.join(faults)}")
        broken_any = broken_any or bool(breaking)
    return 1 if broken_any else 0


if __name__ == "__main__":
    sys.exit(main())
