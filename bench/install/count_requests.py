#!/usr/bin/env python3
"""Counts a program's Wine server requests in a wineserver trace (wineserver -d1).

  count_requests.py <trace> <files> <setup pid> <uninstall pid>

The driver marks the start and the end of Setup's run and of the uninstaller's replay by creating
the named events zv-bench-begin and zv-bench-end; the first pair belongs to Setup, the second to
the uninstaller. A thread belongs to the process whose first thread it is (init_first_thread) or
that created it (new_thread on the current process). Prints, for each program, its requests in the
marked part and in the whole process, each per file, and the requests that make up most of the
part, per file.
"""
import collections
import re
import sys

REQUEST = re.compile(r"^([0-9a-f]{4}): ([a-z_]+)\( (.*)$")
REPLY = re.compile(r"^([0-9a-f]{4}): ([a-z_]+)\(\) = \S+ \{ (.*)$")


def main():
    trace, files, pids = sys.argv[1], int(sys.argv[2]), [int(p) for p in sys.argv[3:5]]
    thread_pid = {}
    pending_new_thread = {}  # tid of a creator -> True when it creates a thread of its own process
    marks = []  # (line number, "begin" or "end")
    programs = {pid: {"whole": collections.Counter(), "part": [collections.Counter(), collections.Counter()]}
                for pid in pids}
    inside = [False]  # within a marked part
    part = -1
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = REQUEST.match(line)
            if m:
                tid, name, args = m.group(1), m.group(2), m.group(3)
                if name == "new_thread":
                    pending_new_thread[tid] = "process=ffffffff" in args
                elif name == "create_event" and 'name=L"zv-bench-' in args:
                    if 'zv-bench-begin"' in args:
                        part += 1
                        inside[0] = True
                    else:
                        inside[0] = False
                pid = thread_pid.get(tid)
                if pid in programs:
                    programs[pid]["whole"][name] += 1
                    if inside[0] and 0 <= part < 2:
                        programs[pid]["part"][part][name] += 1
                continue
            m = REPLY.match(line)
            if not m:
                continue
            tid, name, fields = m.group(1), m.group(2), m.group(3)
            if name == "init_first_thread":
                pid = re.search(r"\bpid=([0-9a-f]+)", fields)
                if pid:
                    thread_pid[tid] = int(pid.group(1), 16)
            elif name == "new_thread" and pending_new_thread.pop(tid, False):
                new = re.search(r"\btid=([0-9a-f]+)", fields)
                if new and tid in thread_pid:
                    thread_pid[new.group(1)] = thread_pid[tid]

    for label, what, pid, index in (("Setup.exe", "run", pids[0], 0), ("uninstall.exe", "replay", pids[1], 1)):
        whole = programs[pid]["whole"]
        counted = programs[pid]["part"][index]
        total, all_requests = sum(counted.values()), sum(whole.values())
        print(f"  {label:14s} {what} {total:8d} requests, {total / files:6.1f} a file;"
              f" whole process {all_requests:8d}, {all_requests / files:6.1f} a file")
        top = ", ".join(f"{name} {count / files:.1f}" for name, count in counted.most_common(12))
        print(f"    per file: {top}")


if __name__ == "__main__":
    main()
