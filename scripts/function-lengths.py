#!/usr/bin/env python3
"""Lists the product's functions that are longer than a limit (60 lines).

    scripts/function-lengths.py [--limit N] [--marked] [SOURCE_DIR]

A function's length is counted from the first line of its declaration
(its template line, if any) to its closing brace, both included. The
folders read are the layers of cmake/layers.txt; tests/, bench/ and fuzz/
are not. A lambda or a local class counts as part of the function around
it; a lambda at namespace scope counts as a function of its own.

A function may stay long where a comment right above it says why, with a
line that begins

    // Long on purpose: WHY

(the comment may go on over more lines, and other comment lines may come
before it). Such functions are listed only with --marked, after the others.

Prints one line a function, "file:line: name: N lines", longest first, and
exits 1 when an unmarked function is over the limit.
"""

import argparse
import os
import re
import sys

MARKER = re.compile(r'^\s*//\s*Long on purpose:\s*\S')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
NOT_FUNCTION_HEADS = re.compile(
    r'^(?:template\s*<.*>\s*)?(?:class|struct|union|enum|namespace|extern\s*"[^"]*")\b')
QUALIFIERS = re.compile(
    r'(?:\s*(?:const|volatile|noexcept(?:\s*\([^()]*\))?|override|final|mutable|&&|&|'
    r'try|constexpr|->\s*[\w:<>,\s*&]+))*\s*$')


def blank_out(text):
    """The text with comments, string and character literals and
    preprocessor lines replaced by spaces (line breaks kept), so that
    braces and parentheses in them count for nothing."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == '#':
            # a preprocessor line, with its continuations
            j = i
            while j < n and (text[j] != '\n' or text[j - 1] == '\\'):
                j += 1
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        if c == '\n':
            at_line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')) \
                or (c in 'uUL8' and re.match(r'(?:u8|u|U|L)R"', text[i:i + 4])
                    and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_'))):
            start = text.index('"', i)
            paren = text.index('(', start)
            delimiter = ')' + text[start + 1:paren] + '"'
            j = text.find(delimiter, paren)
            j = n if j < 0 else j + len(delimiter)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not re.search(r"(?<![\w.'])\.?\d[\w.']*$", text[max(0, i - 40):i])):
            # a literal; a quote inside a number is a digit separator (1'000)
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(' ' * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def function_name(head):
    """The name in front of the outermost parameter list of a head, or ''."""
    text = head
    # cut a constructor's initialiser list: the first ':' at depth 0 after
    # a ')' that is not part of '::'
    depth = 0
    for k, ch in enumerate(text):
        if ch in '(<[':
            depth += 1
        elif ch in ')>]':
            depth -= 1
        elif ch == ':' and depth == 0 and text[k - 1:k] != ':' and text[k + 1:k + 2] != ':' \
                and text[:k].rstrip().endswith(')'):
            text = text[:k]
            break
    text = QUALIFIERS.sub('', text.rstrip())
    if re.search(r'=\s*\[[^\]]*\]$', text):
        return 'lambda'  # without a parameter list
    if not text.endswith(')'):
        return ''
    depth = 0
    for k in range(len(text) - 1, -1, -1):
        if text[k] == ')':
            depth += 1
        elif text[k] == '(':
            depth -= 1
            if depth == 0:
                before = text[:k].rstrip()
                m = re.search(r'(operator\s*(?:\(\)|[^\s\w(]+|\w[\w\s:<>*&]*)|~?[\w:]+(?:<[^()]*>)?|\])\s*$', before)
                if not m:
                    return ''
                name = m.group(1)
                return 'lambda' if name == ']' else re.sub(r'\s+', ' ', name)
    return ''


LEADING_LABELS = re.compile(
    r'^\s*(?:(?:(?:public|private|protected)\s*(?:slots|Q_SLOTS)?|signals|Q_SIGNALS)\s*:(?!:)'
    r'|[A-Z][A-Z0-9_]+(?:\([^()]*\))?[ \t]*\n)')


def functions(text):
    """(first line, last line, name) of each function defined in a text."""
    clean = blank_out(text)
    line_of = []
    line = 1
    for ch in clean:
        line_of.append(line)
        if ch == '\n':
            line += 1
    line_of.append(line)
    found = []
    # the open braces: 'function' bodies, 'init' braces of a constructor's
    # initialiser list, 'other' (namespaces, classes, tables)
    stack = []
    depth_in_function = 0
    head_start = 0
    paren = 0
    for i, ch in enumerate(clean):
        if ch == '(':
            paren += 1
        elif ch == ')':
            paren -= 1
        elif ch == ';' and paren == 0 and not depth_in_function:
            head_start = i + 1
        elif ch == '{':
            if depth_in_function or paren:
                stack.append(('other', 0, ''))
                depth_in_function += bool(depth_in_function)
                continue
            head = clean[head_start:i]
            while True:
                label = LEADING_LABELS.match(head)
                if not label:
                    break
                head_start += label.end()
                head = clean[head_start:i]
            flat = re.sub(r'\s+', ' ', head).strip()
            name = '' if NOT_FUNCTION_HEADS.match(flat) else function_name(flat)
            in_initialisers = re.search(r'\)\s*(?:noexcept\s*)?:(?!:)', flat) is not None
            before = clean[:i].rstrip()[-1:]
            if name and (not in_initialisers or before in (')', '}')):
                first = head_start + len(head) - len(head.lstrip())
                stack.append(('function', line_of[first], name))
                depth_in_function = 1
            elif name and in_initialisers:
                stack.append(('init', 0, ''))
            else:
                stack.append(('other', 0, ''))
                head_start = i + 1
        elif ch == '}':
            if not stack:
                continue
            kind, first_line, name = stack.pop()
            if depth_in_function:
                depth_in_function -= 1
            if kind == 'function':
                found.append((first_line, line_of[i], name))
                head_start = i + 1
            elif kind == 'other' and not depth_in_function:
                head_start = i + 1
    return found


def marked(lines, first_line):
    """Whether the comment right above a function's first line says why it
    is long."""
    k = first_line - 2
    while k >= 0 and lines[k].strip().startswith('//'):
        if MARKER.match(lines[k]):
            return True
        k -= 1
    return False


def product_folders(root):
    folders = []
    with open(os.path.join(root, 'cmake', 'layers.txt'), encoding='utf-8') as statement:
        for entry in statement:
            words = entry.split()
            if len(words) >= 2 and words[0] == 'layer':
                folders.append(words[1])
    return folders


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--limit', type=int, default=60)
    parser.add_argument('--marked', action='store_true', help='list the marked long functions too')
    parser.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(__file__), '..'))
    arguments = parser.parse_args()
    root = arguments.root
    long_ones, marked_ones = [], []
    for folder in product_folders(root):
        for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding='utf-8') as source:
                    text = source.read()
                lines = text.split('\n')
                shown = os.path.relpath(path, root)
                for first, last, function in functions(text):
                    length = last - first + 1
                    if length <= arguments.limit:
                        continue
                    entry = (length, shown, first, function or '?')
                    (marked_ones if marked(lines, first) else long_ones).append(entry)
    for length, shown, first, function in sorted(long_ones, key=lambda e: (-e[0], e[1], e[2])):
        print(f'{shown}:{first}: {function}: {length} lines')
    if arguments.marked and marked_ones:
        print(f'-- over {arguments.limit} lines, with a comment that says why:')
        for length, shown, first, function in sorted(marked_ones, key=lambda e: (-e[0], e[1], e[2])):
            print(f'{shown}:{first}: {function}: {length} lines')
    return 1 if long_ones else 0


if __name__ == '__main__':
    sys.exit(main())
