#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository differs from its clang-format form
# (.clang-format). Fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -ne 0 ]; then
    printf 'not formatted (clang-format -i):\n' >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
