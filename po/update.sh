#!/usr/bin/env bash
# update.sh: extracts the texts marked for translation (_() and N_()) from the C++ sources and the
# labels of the protocol table (protocol/protocol.json) into po/kovi.pot and merges every po/<language>.po with it and with the movies' texts (t(), nt() and N_(),
# extracted from movies/src and movies/templates the same way each time, see movies/tests/catalogue.test.ts). Run after changing a marked text, then
# translate the entries msgmerge left empty or marked fuzzy.
set -euo pipefail
cd "$(dirname "$0")/.."
# The sources of every program; tests, fuzzers and benchmarks show nothing to the author.
mapfile -t sources < <(find Kovidesk Kovirun Kovileaf KoviPriview KoviRender Kovibase Kovithreads moviehost skin \
  format language platform \
  -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --keyword=_ --keyword=N_ --from-code=UTF-8 --language=C++ --sort-by-file \
  --package-name=Kovi --msgid-bugs-address= --add-comments=Translators: \
  --output=po/kovi.pot.new "${sources[@]}"
protocol_pot=$(mktemp)
python3 protocol/generate.py --pot "$protocol_pot"
msgcat --use-first --sort-by-file --output-file=po/kovi.pot.new po/kovi.pot.new "$protocol_pot"
rm -f "$protocol_pot"
# The header's creation date changes on every run: keep the old file when nothing else did.
if [ -f po/kovi.pot ] && diff -q <(grep -v '^"POT-Creation-Date' po/kovi.pot) \
    <(grep -v '^"POT-Creation-Date' po/kovi.pot.new) >/dev/null; then
  rm po/kovi.pot.new
else
  mv po/kovi.pot.new po/kovi.pot
fi
movies_pot=$(mktemp)
all_pot=$(mktemp)
trap 'rm -f "$movies_pot" "$all_pot"' EXIT
mapfile -t movie_sources < <(find movies/src movies/templates -name '*.ts' | LC_ALL=C sort)
xgettext --language=JavaScript --keyword=t --keyword=nt:1,2 --keyword=N_ --from-code=UTF-8 --sort-by-file \
  --package-name=Kovi --msgid-bugs-address= --output="$movies_pot" "${movie_sources[@]}" 2>/dev/null
msgcat --use-first --output-file="$all_pot" po/kovi.pot "$movies_pot"
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --update --backup=none "$po" "$all_pot"
done
