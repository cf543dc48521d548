"""Checks what vellicor-cli writes as JSON against docs/characters.schema.json.

    validate_schema.py SCHEMA DOCS_PAGE FILE...

A FILE ending in .jsonl is JSON Lines, and each of its lines is checked against the schema's
character definition; any other FILE is a JSON document, checked against the whole schema. The sample must show every optional part of a character, so
that no part of the schema goes unchecked, and a broken copy must fail, so that the check is
known to bite. Every field of the schema must be described on the documentation page.
"""
import copy
import json
import re
import sys

try:
    import jsonschema
except ImportError:
    sys.exit("python3-jsonschema is not installed (./setup.sh test installs it)")


def fail(message):
    sys.exit("FAIL: " + message)


def property_names(node, names):
    if isinstance(node, dict):
        for key, value in node.get("properties", {}).items():
            names.add(key)
        for value in node.values():
            property_names(value, names)
    elif isinstance(node, list):
        for value in node:
            property_names(value, names)
    return names


def main(schema_path, docs_path, *paths):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.Draft202012Validator
    validator_class.check_schema(schema)
    document_validator = validator_class(schema)
    character_validator = validator_class({"$ref": "#/$defs/character", "$defs": schema["$defs"]})

    def errors_of(validator, instance):
        return sorted(validator.iter_errors(instance), key=lambda e: list(e.path))

    characters = []
    document = None
    for path in paths:
        with open(path, encoding="utf-8") as f:
            if path.endswith(".jsonl"):
                for number, line in enumerate(f, 1):
                    character = json.loads(line)
                    for error in errors_of(character_validator, character):
                        fail("%s:%d: %s at %s" % (path, number, error.message,
                                                  "/".join(map(str, error.path))))
                    characters.append(character)
            else:
                document = json.load(f)
                for error in errors_of(document_validator, document):
                    fail("%s: %s at %s" % (path, error.message, "/".join(map(str, error.path))))
                characters.extend(document["characters"])
    if document is None or not document["characters"]:
        fail("no JSON document with characters to check")

    items = [item for c in characters for item in c["items"]]
    swords = [item["sword"] for item in items if item["sword"]]
    shown = {
        "a psionic character": any(c["psionics"] for c in characters),
        "an intelligent sword with a special purpose": any(s["special_purpose"] for s in swords),
        "an intelligent sword with languages": any(s["languages"] for s in swords),
        "a sword's abilities and powers": any(s["abilities"] for s in swords)
                                          and any(s["powers"] for s in swords),
        "a spell scroll": any(item["scroll"] for item in items),
        "a cursed item": any(item["cursed"] for item in items),
        "an item with charges": any(item["charges"] for item in items),
        "worn armour and a magic shield": {"armour", "shield"} <= {item["worn"] for item in items},
        "thief skills": any(c["thief_skills"] for c in characters),
        "turning undead": any(c["turning_undead"] for c in characters),
        "a spell failure chance": any(s["failure_chance"] for c in characters for s in c["spells"]),
        "exceptional strength": any(c["abilities"]["str"]["exceptional"] for c in characters),
    }
    for what, seen in shown.items():
        if not seen:
            fail("the sample of %d characters lacks %s: take other seeds" % (len(characters), what))

    broken = copy.deepcopy(document)
    broken["characters"][0]["hit_points"] = "many"
    broken["characters"][0]["items"].append({"name": "Stray"})
    if len(errors_of(document_validator, broken)) < 2:
        fail("a document with a text for hit points and an incomplete item passes the schema")

    with open(docs_path, encoding="utf-8") as f:
        page = f.read()
    undocumented = sorted(name for name in property_names(schema, set())
                          if not re.search(r"`%s`" % re.escape(name), page))
    if undocumented:
        fail("%s does not describe the fields %s" % (docs_path, ", ".join(undocumented)))

    print("%d characters match the schema" % len(characters))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
