"""A second Enchant client of enchant_velt.so: Python's enchant module.

Checks, suggests, and uses the personal and session word lists the way an
editor does; the personal words must land in VELT's .tlx (read back with
the velt tool) and outlive the process.
Usage: python_enchant_client.py PERSONAL_TLX VELT
"""
import os
import subprocess
import sys

import enchant

personal, velt = sys.argv[1], sys.argv[2]
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def open_english():
    broker = enchant.Broker()
    broker.set_ordering("en_US", "velt")
    d = broker.request_dict("en_US")
    expect(d.provider.name == "velt", "provider is %s" % d.provider.name)
    return broker, d


broker, d = open_english()
for word, correct in [("house", True), ("recieve", False),
                      ("caf\u00e9", True), ("cafe", False),
                      ("neighbours", False), ("London", True)]:
    expect(d.check(word) == correct, "check(%r) != %r" % (word, correct))
expect(d.suggest("recieve")[0] == "receive",
       "suggest(recieve) = %r" % d.suggest("recieve"))
expect(d.suggest("cafe")[0] == "caf\u00e9", "suggest(cafe) = %r" % d.suggest("cafe"))

# Outside Windows-1252: an error, not an answer.
try:
    d.check("\u65e5\u672c")
    expect(False, "a word outside Windows-1252 was answered")
except enchant.errors.Error as error:
    expect("Windows-1252" in str(error), "error text: %s" % error)

# Personal words: accepted, written to VELT's .tlx in Windows-1252.
expect(not os.path.exists(personal), "personal file made before an add")
d.add("Zorblax")
d.add("Zo\u00eb")
expect(d.check("Zorblax") and d.check("Zo\u00eb"), "personal words not accepted")
expect(d.is_added("Zorblax"), "is_added(Zorblax) is false")
listed = subprocess.run([velt, "dict", "list", personal], capture_output=True,
                        text=True).stdout
expect("Zorblax\ti" in listed and "Zo\u00eb\ti" in listed,
       "velt dict list: %r" % listed)

# Session words: accepted now, gone in a new dictionary.
d.add_to_session("Quuxly")
expect(d.check("Quuxly") and d.is_added("Quuxly"), "session word not accepted")

# Removing: a personal word and a main dictionary word become misspelled,
# and VELT's .tlx keeps them excluded.
d.remove("Zorblax")
d.remove("house")
expect(not d.check("Zorblax") and not d.check("house"), "removed words accepted")
expect(d.is_removed("house"), "is_removed(house) is false")
listed = subprocess.run([velt, "dict", "list", personal], capture_output=True,
                        text=True).stdout
expect("Zorblax\te" in listed and "house\te" in listed,
       "exclusions not in the .tlx: %r" % listed)
out = subprocess.run([velt, "check", "-d", personal, "-"], input="Zo\u00eb house\n",
                     capture_output=True, text=True).stdout
expect("house" in out and "Zo" not in out, "velt check with the .tlx: %r" % out)
del d
del broker

broker, d = open_english()
expect(not d.check("Quuxly"), "a session word outlived its dictionary")
expect(d.check("Zo\u00eb"), "a personal word did not outlive the process")
expect(not d.check("house"), "a removed word came back")

if failures:
    sys.exit(1)
print("python enchant client: all checks passed")
