#!/usr/bin/env python3
"""Runs the shell commands the README gives, as a new user types them in a
fresh copy of the sources: every line of its `sh` blocks and every inline
command that starts with ./scripts/run, in the order the README has them,
then those of each page under docs/ that the README links, in the order of
the links,
from a folder that holds only the scripts and the test data (the build
folder of the test run stands in for the one ./scripts/run would make).
Commands with placeholders (ARGS, DIR, LABEL) and the long-running scripts
(./scripts/test, bench, fuzz, sqldiff) are left out.  Every command must end with
status 0.  A command run from a subfolder with relative paths checks that
./scripts/run keeps the caller's folder.

usage: run_readme_commands.py SOURCE_ROOT BUILD_FOLDER
"""
import os
import re
import subprocess
import sys
import tempfile

LONG_RUNNING = ("./scripts/test", "./scripts/bench", "./scripts/fuzz", "./scripts/sqldiff")
PLACEHOLDER = re.compile(r"\b(ARGS|DIR|LABEL)\b")


def readme_commands(text):
    """The commands of the README in their order."""
    commands = []
    fence = re.compile(r"^```sh\n(.*?)^```", re.M | re.S)
    position = 0
    for block in list(fence.finditer(text)) + [None]:
        prose = text[position:block.start() if block else len(text)]
        # Inline code may run over a line break.
        for span in re.findall(r"`([^`]+)`", prose.replace("\n", " ")):
            if span.startswith("./scripts/") and "/--" not in span:
                commands.append(span)
        if block:
            commands += [line for line in block.group(1).splitlines() if line.strip()]
            position = block.end()
    return [c for c in commands if not c.startswith(LONG_RUNNING) and not PLACEHOLDER.search(c)]


def main():
    root, build = sys.argv[1], sys.argv[2]
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    commands = readme_commands(text)
    for page in dict.fromkeys(re.findall(r"\]\((docs/[^)]+\.md)\)", text)):
        with open(os.path.join(root, page), encoding="utf-8") as linked:
            commands += readme_commands(linked.read())
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZEMLATO_DATA")}
    env["ZEMLATO_BUILD"] = os.path.abspath(build)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="zemlato-readme-") as clone:
        for folder in ("scripts", "tests"):
            os.symlink(os.path.join(os.path.abspath(root), folder), os.path.join(clone, folder))
        os.mkdir(os.path.join(clone, "elsewhere"))
        runs = [(command, clone) for command in commands]
        runs.append(("../scripts/run --cli parse ../tests/data/pages/seikai-no-senki.htm",
                     os.path.join(clone, "elsewhere")))
        for command, folder in runs:
            result = subprocess.run(["bash", "-c", command], cwd=folder, env=env, capture_output=True,
                                    text=True, timeout=300)
            print(f"$ {command}\n{result.stdout}", end="")
            if result.returncode != 0:
                failed += 1
                print(f"FAILED with status {result.returncode}:\n{result.stderr}")
        print(f"{len(runs)} commands, {failed} failed")
    return 1 if failed or len(commands) < 10 else 0


if __name__ == "__main__":
    sys.exit(main())
