#!/usr/bin/env python3
"""Times commands in rounds, each round one hyperfine run of every command (RUNS times each)
in an order that rotates from round to round, so that a machine whose speed drifts (a shared
one does, by half within a minute) weighs on every command alike. Prints each command's
median over all rounds and its ratio to the last command's.

usage: alternate.py ROUNDS RUNS COMMAND... (the last is the one the others are measured by)
"""
import json
import statistics
import subprocess
import sys
import tempfile


def main():
    rounds, runs, commands = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    times = {c: [] for c in commands}
    for k in range(rounds):
        turn = k % len(commands)
        order = commands[turn:] + commands[:turn]
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            # -i: check gives status 1 for the real findings of Freedoom's maps.
            subprocess.run(["hyperfine", "-N", "-i", "-w", "3", "-r", str(runs), "--style", "none",
                            "--export-json", out.name] + order,
                           check=True, stdout=subprocess.DEVNULL)
            for result in json.load(open(out.name))["results"]:
                times[result["command"]] += result["times"]
    base = statistics.median(times[commands[-1]])
    for c in commands:
        median = statistics.median(times[c])
        print("%9.2f ms  %5.2f  %s" % (median * 1e3, median / base, c))


if __name__ == "__main__":
    main()
