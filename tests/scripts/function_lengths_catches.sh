#!/usr/bin/env bash
# The function-length list would say nothing if it missed functions or
# miscounted them: run it on a small tree holding each kind of function,
# long and short, with braces in literals and comments, and compare the list
# it gives with the one it must give.
#
#   function_lengths_catches.sh path/to/function-lengths.py
set -euo pipefail
script=${1:?usage: function_lengths_catches.sh FUNCTION_LENGTHS}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cmake" "$work/storm" "$work/tests"
printf 'layer storm no-qt\nlayer export no-qt storm\n' > "$work/cmake/layers.txt"

statements() {  # count
  for ((k = 0; k < $1; ++k)); do printf '    x += %d;\n' "$k"; done
}

{
  printf 'namespace chicago {\nnamespace {\n'
  # lines 3-63: 61 lines, listed
  printf 'int SixtyOne()\n{\n    int x = 0;\n'; statements 56; printf '    return x;\n}\n'
  # 60 lines: not listed
  printf 'int Sixty()\n{\n    int x = 0;\n'; statements 55; printf '    return x;\n}\n'
  # kept by the comment above it
  printf '// The cases in the order of the rule.\n// Long on purpose: one table reads best in one piece.\n'
  printf 'int Marked()\n{\n    int x = 0;\n'; statements 70; printf '    return x;\n}\n'
  # a comment that does not say why keeps nothing
  printf '// Long, and no reason given.\n'
  printf 'int Unmarked()\n{\n    int x = 0;\n'; statements 60; printf '    return x;\n}\n'
  printf '}  // namespace\n'
  # a constructor with braces in its initialisers, in literals and in a
  # comment; a member defined in the class; a local lambda
  printf 'struct TThing {\n    int a_{1};\n    int b_;\n    TThing() : a_{2}, b_(3)\n    {\n'
  printf '        int x = 0;\n        const char* s = "{{{";\n        char c = '"'"'{'"'"';\n        // }\n'
  printf '        auto f = [&] { return x; };\n'
  statements 58; printf '    }\n    int Size() const { return a_; }\n};\n'
  # a lambda at namespace scope
  printf 'const auto kTable = [] {\n    int x = 0;\n'; statements 64; printf '    return x;\n}();\n'
  # a template with a raw string that holds braces
  printf 'template <class T>\nT Raw(T v)\n{\n    const char* r = R"x(}})x";\n    int x = 0;\n'
  statements 60; printf '    return v;\n}\n'
  printf '}  // namespace chicago\n'
} > "$work/storm/kinds.cpp"
# tests/ is not product code
cp "$work/storm/kinds.cpp" "$work/tests/test_kinds.cpp"

expected='storm/kinds.cpp:339: lambda: 68 lines
storm/kinds.cpp:407: Raw: 67 lines
storm/kinds.cpp:271: TThing: 66 lines
storm/kinds.cpp:202: Unmarked: 65 lines
storm/kinds.cpp:3: SixtyOne: 61 lines'
expected_marked='storm/kinds.cpp:126: Marked: 75 lines'

failed=0
status=0
out=$("$script" "$work") || status=$?
if [[ $status -ne 1 ]]; then
  echo "FAIL: status $status for a tree with long functions"; failed=1
fi
if [[ $(sort <<<"$out") != $(sort <<<"$expected") ]]; then
  printf 'FAIL: listed\n%s\n  instead of\n%s\n' "$out" "$expected"; failed=1
fi
marked=$("$script" --marked "$work" | sed -n '/with a comment/,$p' | tail -n +2) || true
if [[ $marked != "$expected_marked" ]]; then
  printf 'FAIL: --marked listed\n%s\n  instead of\n%s\n' "$marked" "$expected_marked"; failed=1
fi
if ! "$script" --limit 100 "$work" >/dev/null; then
  echo "FAIL: --limit 100 still found a function over it"; failed=1
fi
(( failed == 0 )) || exit 1
echo "PASS"
