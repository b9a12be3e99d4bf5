#!/bin/bash
# Usage: completion-test.sh PROGRAM_DIR COMPLETION_FILE
# Calls the completion functions as bash does on Tab (COMP_WORDS, COMP_CWORD) with the programs
# of PROGRAM_DIR on PATH, and compares what they offer with what each case expects.
set -u
program_dir=$1
source "$2" || exit 1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/systems" "$work/sheets"
touch "$work/sheet.vlt" "$work/system.txt"

failures=0
# complete FUNCTION WORD... : the offers for the last word, sorted, on one line.
complete_words() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

# check EXPECTED FUNCTION WORD...
check() {
    local expected=$1 got
    shift
    got=$(PATH="$program_dir:$PATH" complete_words "$@" 2>&1)
    if [[ $got != "$expected" ]]; then
        printf 'completion of "%s": got "%s", expected "%s"\n' "${*:2}" "$got" "$expected"
        failures=$((failures + 1))
    fi
}

cd "$work" || exit 1
all_commands=$(PATH="$program_dir:$PATH" kronkugel-cli --help | sed -n '/^Commands:$/,/^$/{/^  [^ ]/s/^  \([^ ]*\).*/\1/p}' | sort | paste -sd' ')

# The command names and the options of the command typed.
check "wheel" _kronkugel_cli kronkugel-cli wh
check "$all_commands" _kronkugel_cli kronkugel-cli ""
check "--help --version" _kronkugel_cli kronkugel-cli --
check "--seconds --seed --settings" _kronkugel_cli kronkugel-cli wheel --se
check "--seconds --settings" _kronkugel_cli kronkugel-cli wheel --seed 3 --se
check "--kind" _kronkugel_cli kronkugel-cli stats --ki
check "language-check" _kronkugel_cli kronkugel-cli lang
check "" _kronkugel_cli kronkugel-cli nosuchcommand --
# Values: a FILE as a file name, a DIR as a folder, nothing for other values.
check "sheet.vlt sheets" _kronkugel_cli kronkugel-cli check --tips she
check "sheet.vlt sheets" _kronkugel_cli kronkugel-cli check --tips = she
check "systems" _kronkugel_cli kronkugel-cli wheel --out-dir sys
check "" _kronkugel_cli kronkugel-cli show --date 20
check "--json" _kronkugel_cli kronkugel-cli show --db x --date 2024-01-01 --js
# A path to the program is used as typed.
check "wheel" _kronkugel_cli "$program_dir/kronkugel-cli" wh
# The service's options.
check "--scripts --seed" _kronkugel_service kronkugel-service --s
check "systems" _kronkugel_service kronkugel-service --scripts sys
check "--help --help-all" _kronkugel_service kronkugel-service --bind 127.0.0.1 --he

# Without the program nothing is offered, and nothing is said.
saved_path=$PATH
for words in "kronkugel-cli wh" "kronkugel-cli wheel --se" "./kronkugel-cli wh"; do
    read -ra COMP_WORDS <<<"$words"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    PATH=/nonexistent
    said=$(_kronkugel_cli 2>&1)
    _kronkugel_cli 2>/dev/null
    PATH=$saved_path
    if ((${#COMPREPLY[@]} > 0)) || [[ -n $said ]]; then
        printf 'completion of "%s" without the program: offered "%s", said "%s"\n' "$words" "${COMPREPLY[*]}" "$said"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    echo "completion-test: $failures case(s) failed"
    exit 1
fi
echo "completion-test: every case passed"
