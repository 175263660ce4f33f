#!/usr/bin/env python3
"""The level check on two small trees: one that keeps to the levels, one that
breaks them in every way the check knows (an include upward, one sideways, a
folder without a level). Each problem must be named with its file and line."""
import pathlib
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
check = here.parent / "scripts" / "check-levels"
trees = here / "fixtures" / "levels"


def run(tree):
    done = subprocess.run([sys.executable, str(check), str(trees / tree)], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


failures = []
code, out = run("good")
if code != 0:
    failures.append(f"the good tree fails: {out}")
code, out = run("bad")
expected = [
    "src/gizmo/g.h: folder 'gizmo' has no level in scripts/check-levels",
    'src/model/a.h:2: includes "rom/b.h" upward (model is level 0, rom is level 2)',
    'src/rom/b.cpp:1: includes "palette/p.h" sideways (rom is level 2, palette is level 2)',
]
if code == 0:
    failures.append("the bad tree passes")
if out != expected:
    failures.append("the bad tree's problems:\n  " + "\n  ".join(out))
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
