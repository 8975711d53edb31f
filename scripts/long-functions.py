#!/usr/bin/env python3
"""Lists the functions longer than a limit (80 lines by default), longest first.

    scripts/long-functions.py [--limit N] [folder ...]

A function is a brace-enclosed body whose opening brace follows a parameter list (a free function,
a member function defined in or out of its class, a constructor with its initialiser list); lambdas
and control statements inside a body count towards the function around them. Its length is the
number of lines from the line of its opening brace to the line of its closing one. Comments,
string and character literals are stripped before braces are counted; the preprocessor is not
run, so a body split by #if counts as written. Folders default to the ones holding our code, and
tests/ folders are left out unless --tests is given.
"""

import argparse
import os
import re
import sys

DEFAULT_FOLDERS = ["vosk-core", "vosk-file-readers", "vosk-data", "vosk-data-zarn", "vosk-game-common",
                   "vosk-game-zarn", "vosk-network-common", "vosk-network-zarn", "engine", "src", "testing",
                   "tools", "bench", "fuzz"]
CONTROL = re.compile(r"\b(if|for|while|switch|catch|do|else)\s*(\(.*)?$", re.S)
SIGNATURE_END = re.compile(
    r"\)\s*(const|noexcept(\s*\([^()]*\))?|override|final|mutable|&|&&|->\s*[\w:<>,\s*&\[\]()]+|\s)*$", re.S)
LAMBDA = re.compile(r"\]\s*(<[^<>]*>)?\s*\([^()]*(\([^()]*\)[^()]*)*\)[^;{}]*$", re.S)


def strip_code(text):
    """The text with comments and literals blanked out (line breaks kept)."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def functions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_code(f.read())
    found = []
    stack = []  # per open brace: (is_function_body, line, name)
    statement_start = 0
    inside_function = 0
    line = 1
    for index, char in enumerate(text):
        if char == "\n":
            line += 1
        elif char == "{":
            prefix = text[statement_start:index].strip()
            is_body = (inside_function == 0 and "(" in prefix and SIGNATURE_END.search(prefix) is not None
                       and CONTROL.search(prefix) is None and LAMBDA.search(prefix) is None
                       and not prefix.lstrip().startswith(("#", "=")))
            name = ""
            if is_body:
                match = re.search(r"([~\w:]+(?:<[^<>]*>)?|operator\s*\S+)\s*\(", prefix)
                name = match.group(1) if match else prefix.splitlines()[-1][:60]
                inside_function += 1
            stack.append((is_body, line, name))
            statement_start = index + 1
        elif char == "}":
            if stack:
                is_body, start, name = stack.pop()
                if is_body:
                    inside_function -= 1
                    found.append((line - start + 1, start, name))
            statement_start = index + 1
        elif char == ";":
            statement_start = index + 1
        elif char == ":" and inside_function == 0 and text[statement_start:index].strip() in (
                "public", "private", "protected"):
            statement_start = index + 1
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=80)
    parser.add_argument("--tests", action="store_true", help="include tests/ folders")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = args.folders or [os.path.join(root, folder) for folder in DEFAULT_FOLDERS]
    rows = []
    for folder in folders:
        for directory, subfolders, files in os.walk(folder):
            subfolders[:] = sorted(d for d in subfolders if args.tests or d != "tests")
            for file in sorted(files):
                if file.endswith((".cpp", ".hpp")):
                    path = os.path.join(directory, file)
                    for length, start, name in functions(path):
                        if length > args.limit:
                            rows.append((length, os.path.relpath(path, root), start, name))
    for length, path, start, name in sorted(rows, reverse=True):
        print(f"{length:5d}  {path}:{start}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
