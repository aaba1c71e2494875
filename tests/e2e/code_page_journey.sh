#!/bin/sh
# The code page journey, with zip: an archive of Russian names stored in
# Windows' code page (CP1251); C lists the pages, each beside the
# highlighted name as it reads it, and CP1251 is chosen by hand; the header
# marks it and the names show in their letters; another archive is
# selected, then this one again, and the choice is still in force (the
# settings file keeps it); an Extract writes the names in UTF-8.
# Usage: tests/e2e/code_page_journey.sh PATH/TO/quelby
# Runs its own tmux server and removes everything it made; every wait is
# bounded (journey_lib.sh). Exit status 0 when the journey passed.
set -eu

journey=code_page
. "$(dirname "$0")/journey_lib.sh"
journey_setup "$@"

# "письмо.txt" and "документы.doc" in CP1251 (octal escapes: printf's own),
# small letters alone, which KOI8-R reads as capitals: the guess cannot tell.
mkdir "$work/make" "$work/out" "$work/config"
letter=$(printf '\357\350\361\374\354\356.txt')
report=$(printf '\344\356\352\363\354\345\355\362\373.doc')
printf 'a letter\n' >"$work/make/$letter"
printf 'a report\n' >"$work/make/$report"
(cd "$work/make" && zip -q ../b-ru.zip "$letter" "$report")
printf 'plain\n' >"$work/make/plain.txt"
(cd "$work/make" && zip -q ../a-plain.zip plain.txt)
rm -r "$work/make"

start_program "XDG_CONFIG_HOME=$work/config"
pass_banner
wait_for "No archive selected"

# Select b-ru.zip (the second archive of the list).
select_archive "b-ru.zip" Down

# C: the pages, the highlighted name as each reads it (the guess took
# KOI8-R); CP1251 chosen.
keys c
wait_for "Code page of the archive's names"
wait_for "CP1251  Windows Cyrillic    документы.doc"
wait_for "KOI8-R  Unix Cyrillic       ДНЙСЛЕМРШ.doc"
keys Home Down Down Down Down Enter
wait_gone "Code page of the archive's names"
wait_line 3 "[CP1251]"
wait_for "письмо   txt"
wait_for "докумен~ doc"
grep -q "CP1251" "$work/config/quelby/settings" || fail "the choice is not in the settings file"

# Another archive, then this one again: the choice holds.
select_archive "$work/a-plain.zip" Home
shows_not "[CP1251]" || fail "the plain archive took the other's page"
select_archive "b-ru.zip [CP1251]" Down
wait_for "письмо   txt"

# Extract (Overwrite) of the highlighted member, документы.doc, into out/: its name in UTF-8.
menu_item "Extract files from archive and overwrite" Down
keys Enter
wait_for "Select files to Extract : ..."
keys Enter
wait_for "Enter destination directory :"
type_text "/out"
keys Enter
end_pause
[ "$(cat "$work/out/документы.doc")" = "a report" ] || fail "out/документы.doc should hold the report"
[ "$(ls "$work/out" | wc -l)" -eq 1 ] || fail "only the highlighted member, under its name in UTF-8"

quit_program
