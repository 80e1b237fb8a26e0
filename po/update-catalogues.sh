#!/usr/bin/env bash
# Regenerates po/vindral.pot from the built-in texts and merges it into every
# catalogue, so that new identifiers show up untranslated and changed English
# texts lose their old translation. Usage: po/update-catalogues.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: po/update-catalogues.sh BUILD_DIR}"
cmake --build "$build" --target vindral-pot
"$build/tools/vindral-pot" all > "$here/vindral.pot.new"
mv "$here/vindral.pot.new" "$here/vindral.pot"
for po in "$here"/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --sort-output "$po" "$here/vindral.pot"
  msgfmt --check --statistics -o /dev/null "$po"
done
